#pragma once
// The SDL audio device: SDL's audio thread calls the mixer for every buffer.
// The device may vanish (a headset unplugged); the owner asks is_lost() once
// a frame and reopens.

#include <cstdint>
#include <string>

namespace rw {

class Mixer;

class SdlAudioOutput {
public:
    SdlAudioOutput() = default;
    ~SdlAudioOutput();
    SdlAudioOutput(const SdlAudioOutput&) = delete;
    SdlAudioOutput& operator=(const SdlAudioOutput&) = delete;

    // Opens the default device for 48 kHz float stereo with a buffer of about
    // `buffer_frames` (SDL converts when the hardware wants another format)
    // and starts it. false with a reason in `error`.
    bool open(Mixer& mixer, int buffer_frames, std::string* error);
    void close();
    bool is_open() const { return device_ != 0; }
    // Opened, but SDL has stopped it (the device went away).
    bool is_lost() const;
    int buffer_frames() const { return buffer_frames_; }
    const std::string& driver() const { return driver_; }

private:
    static void callback(void* user, unsigned char* stream, int len);

    uint32_t device_ = 0;
    bool subsystem_ = false;
    int buffer_frames_ = 0;
    std::string driver_;
    Mixer* mixer_ = nullptr;
};

} // namespace rw
