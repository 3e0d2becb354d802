/*
 * Streams float samples to disk as 16-bit PCM behind a 44-byte header that is written twice.
 * Opening writes it with zero sizes to reserve its place, each write appends converted samples and
 * counts their frames, and closing rewrites it with sizes taken from that count. The file handle
 * doubles as the open flag, so writing or closing without a file does nothing.
 */
#include "engine/audio/wav_writer.h"

#include "engine/audio/audio_format.h"
#include "engine/core/log.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace rw {

namespace {

constexpr int kBytesPerFrame = 2 * kMixChannels;
// RIFF sizes are 32-bit.
constexpr int64_t kMaxFrames = (int64_t(0xffffffffu) - 44) / kBytesPerFrame;

// Stores the low byte first whatever the machine's own byte order, as WAV requires: 0x1234 becomes
// 34 12.
void put16(unsigned char* p, uint32_t v) {
    p[0] = static_cast<unsigned char>(v);
    p[1] = static_cast<unsigned char>(v >> 8);
}
void put32(unsigned char* p, uint32_t v) {
    put16(p, v & 0xffff);
    put16(p + 2, v >> 16);
}

} // namespace

WavWriter::~WavWriter() {
    close();
}

bool WavWriter::open(const std::filesystem::path& path) {
    close();
    file_ = std::fopen(path.string().c_str(), "wb");
    if (!file_) {
        log::error("audio: cannot write '{}': {}", path.string(), std::strerror(errno));
        return false;
    }
    frames_ = 0;
    full_ = false;
    write_header();
    return true;
}

void WavWriter::write_header() {
    unsigned char h[44];
    uint32_t data_bytes = static_cast<uint32_t>(frames_ * kBytesPerFrame);
    std::memcpy(h, "RIFF", 4);
    // The RIFF size leaves out its own tag and size field, 8 of the 44 header bytes: 48000 stereo
    // frames give 192000 data bytes and 192036 here.
    put32(h + 4, 36 + data_bytes);
    std::memcpy(h + 8, "WAVEfmt ", 8);
    put32(h + 16, 16);
    put16(h + 20, 1); // PCM
    put16(h + 22, kMixChannels);
    put32(h + 24, kMixRate);
    put32(h + 28, kMixRate * kBytesPerFrame);
    put16(h + 32, kBytesPerFrame);
    put16(h + 34, 16);
    std::memcpy(h + 36, "data", 4);
    put32(h + 40, data_bytes);
    std::fseek(file_, 0, SEEK_SET);
    std::fwrite(h, 1, sizeof(h), file_);
    // Back to the end, so that the samples written next follow the header instead of overwriting
    // it.
    std::fseek(file_, 0, SEEK_END);
}

void WavWriter::write(const float* samples, int frames) {
    if (!file_ || frames <= 0) {
        return;
    }
    if (frames_ + frames > kMaxFrames) {
        if (!full_) {
            log::warning("audio: the WAV file is full; the rest of the mix is not written");
            full_ = true;
        }
        // Keeps only the frames that still fit; once the file is full this is 0 and nothing more
        // is written.
        frames = static_cast<int>(kMaxFrames - frames_);
    }
    unsigned char buf[4096];
    int n = 0;
    for (int i = 0; i < frames * kMixChannels; ++i) {
        float v = std::clamp(samples[i], -1.0f, 1.0f);
        // Scaling by 32767 keeps both ends in range: 1.0 gives 32767 and -1.0 gives -32767.
        auto s = static_cast<int16_t>(std::lrint(v * 32767.0f));
        put16(buf + n, static_cast<uint16_t>(s));
        n += 2;
        // Samples are two bytes and the buffer size is even, so n lands on it exactly.
        if (n == sizeof(buf)) {
            std::fwrite(buf, 1, size_t(n), file_);
            n = 0;
        }
    }
    std::fwrite(buf, 1, size_t(n), file_);
    frames_ += frames;
}

void WavWriter::close() {
    if (!file_) {
        return;
    }
    write_header();
    std::fclose(file_);
    file_ = nullptr;
}

} // namespace rw
