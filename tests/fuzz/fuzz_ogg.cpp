// OGG files as the audio catalogue loads them: decoded whole, and kept
// compressed then read and sought as the streaming decoder does.
#include "engine/audio/audio_stream.h"
#include "engine/audio/ogg_reader.h"
#include "tests/fuzz/fuzz_support.h"

#include <span>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    rw::fuzz::InputScope scope;
    std::span<const unsigned char> bytes(data, size);
    rw::AudioStream::load_ogg(bytes, "fuzz.ogg", rw::AudioStreamMode::Decoded);
    auto streamed = rw::AudioStream::load_ogg(bytes, "fuzz.ogg", rw::AudioStreamMode::Streamed);
    if (!streamed || !streamed->is_streamed()) {
        return 0;
    }
    const std::vector<unsigned char>& encoded = streamed->encoded();
    rw::OggReader reader;
    std::string error;
    if (!reader.open(encoded.data(), encoded.size(), &error)) {
        return 0;
    }
    std::vector<float> out(1024 * 2);
    for (int i = 0; i < 64 && reader.read(out.data(), 1024, 2) > 0; ++i) {
    }
    if (reader.seek(streamed->loop_start())) {
        reader.read(out.data(), 1024, 2);
    }
    return 0;
}
