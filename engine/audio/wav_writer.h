#pragma once
// Writes the mix to a WAV file (16-bit PCM, 48 kHz stereo) as it is produced;
// the header's sizes are filled in when the file is closed.

#include <cstdint>
#include <cstdio>
#include <filesystem>

namespace rw {

class WavWriter {
public:
    WavWriter() = default;
    ~WavWriter();
    WavWriter(const WavWriter&) = delete;
    WavWriter& operator=(const WavWriter&) = delete;

    // false (one error line) when the file cannot be created.
    bool open(const std::filesystem::path& path);
    // Interleaved stereo in [-1, 1].
    void write(const float* samples, int frames);
    void close();
    bool is_open() const { return file_ != nullptr; }
    int64_t frames_written() const { return frames_; }

private:
    void write_header();

    std::FILE* file_ = nullptr;
    int64_t frames_ = 0;
    bool full_ = false;
};

} // namespace rw
