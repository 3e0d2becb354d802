#pragma once
// Decodes an Ogg Vorbis file held in memory (libvorbisfile with memory
// callbacks). The bytes must stay alive and unchanged while the reader is open.
// Only mono and stereo files are accepted.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace rw {

class OggReader {
public:
    OggReader();
    ~OggReader();
    OggReader(const OggReader&) = delete;
    OggReader& operator=(const OggReader&) = delete;

    // false with a short reason in `error` when the bytes are not a usable
    // Vorbis file.
    bool open(const unsigned char* data, size_t size, std::string* error);
    void close();
    bool is_open() const { return open_; }

    int channels() const { return channels_; }
    int sample_rate() const { return rate_; }
    // Length in frames as the file's last page states it.
    int64_t length() const { return length_; }
    // The file's comments as (upper-case key, value).
    const std::vector<std::pair<std::string, std::string>>& comments() const { return comments_; }

    // Reads up to `frames` frames into `out`, interleaved with `out_channels`
    // (1 or 2; mono is copied to both sides of a stereo output). Returns the
    // frames read; 0 at the end of the data or where the data breaks off
    // (damage, or a chained part with another format). After damage every
    // later read gives 0 and every seek fails.
    int read(float* out, int frames, int out_channels);
    // Next read starts at this frame. false when the file cannot seek there.
    bool seek(int64_t frame);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    bool open_ = false;
    int channels_ = 0;
    int rate_ = 0;
    int64_t length_ = 0;
    std::vector<std::pair<std::string, std::string>> comments_;
};

} // namespace rw
