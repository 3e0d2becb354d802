/*
 * Runs the mixer from SDL's audio callback. open() starts the audio subsystem, opens the device
 * and then lets it run; close() undoes whichever of these steps were done, so it serves failed
 * opens, reopening and destruction alike.
 */
#include "engine/audio/sdl_audio_output.h"

#include "engine/audio/audio_format.h"
#include "engine/audio/mixer.h"

#include <SDL.h>

namespace rw {

SdlAudioOutput::~SdlAudioOutput() {
    close();
}

bool SdlAudioOutput::open(Mixer& mixer, int buffer_frames, std::string* error) {
    close();
    auto fail = [&](const char* what) {
        // The message is built before close(), whose SDL calls could replace the error text.
        if (error) {
            *error = std::string(what) + ": " + SDL_GetError();
        }
        close();
        return false;
    };
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        return fail("cannot start SDL audio");
    }
    subsystem_ = true;
    mixer_ = &mixer;
    SDL_AudioSpec want{};
    want.freq = kMixRate;
    want.format = AUDIO_F32SYS;
    want.channels = kMixChannels;
    want.samples = static_cast<Uint16>(buffer_frames > 0 ? buffer_frames : kMixBlockFrames);
    want.callback = &SdlAudioOutput::callback;
    want.userdata = this;
    SDL_AudioSpec have{};
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (device_ == 0) {
        return fail("no audio device");
    }
    buffer_frames_ = have.samples;
    const char* driver = SDL_GetCurrentAudioDriver();
    driver_ = driver ? driver : "";
    // SDL opens devices paused, so no callback runs before mixer_ and the other fields are set.
    SDL_PauseAudioDevice(device_, 0);
    return true;
}

void SdlAudioOutput::close() {
    if (device_ != 0) {
        // Closing the device waits for a running callback to finish, so mixer_ is cleared below
        // only after its last use.
        SDL_CloseAudioDevice(device_);
        device_ = 0;
    }
    if (subsystem_) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        subsystem_ = false;
    }
    mixer_ = nullptr;
}

bool SdlAudioOutput::is_lost() const {
    return device_ != 0 && SDL_GetAudioDeviceStatus(device_) == SDL_AUDIO_STOPPED;
}

void SdlAudioOutput::callback(void* user, unsigned char* stream, int len) {
    auto* self = static_cast<SdlAudioOutput*>(user);
    // len is in bytes: for float stereo, 4096 bytes are 512 frames.
    int frames = len / int(sizeof(float) * kMixChannels);
    self->mixer_->mix(reinterpret_cast<float*>(stream), frames);
}

} // namespace rw
