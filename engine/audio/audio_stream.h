#pragma once
// A loaded sound: an Ogg Vorbis file, either decoded whole when loaded (short
// effects) or kept compressed and decoded while it plays (music, ambience).
// Immutable once loaded, so any number of players and the audio thread can
// share one. A stream loops when its Vorbis comments say so: LOOPSTART (and
// optionally LOOPLENGTH), in frames, or LOOP=1 for the whole file.

#include "engine/resources/resource.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace rw {

enum class AudioStreamMode {
    Auto,     // decoded whole up to kStreamAboveSeconds, streamed above
    Decoded,  // decoded whole (up to kMaxDecodedSeconds)
    Streamed, // decoded while it plays
};

class ResourceCache;

class AudioStream final : public Resource {
public:
    static constexpr double kStreamAboveSeconds = 5.0;
    static constexpr double kMaxDecodedSeconds = 120.0;
    static constexpr size_t kMaxFileBytes = size_t(64) << 20;

    // nullptr, with one error line naming `name`, when the bytes are not a
    // usable Ogg Vorbis file. A file that breaks off part-way keeps the part
    // that decodes (one warning line).
    static std::shared_ptr<AudioStream> load_ogg(std::span<const unsigned char> bytes,
                                                 std::string name,
                                                 AudioStreamMode mode = AudioStreamMode::Auto);
    static std::shared_ptr<AudioStream> load_ogg_file(const std::filesystem::path& path,
                                                      AudioStreamMode mode = AudioStreamMode::Auto);

    const char* resource_kind() const override { return "AudioStream"; }
    // The label log lines use: the resource path, or what the loader was given.
    const std::string& name() const { return name_; }
    int channels() const { return channels_; }
    int sample_rate() const { return rate_; }
    int64_t length_frames() const { return length_; }
    double length_seconds() const { return double(length_) / rate_; }
    bool is_looping() const { return loop_; }
    // Loop region [loop_start, loop_end) in frames; the whole file unless tagged.
    int64_t loop_start() const { return loop_start_; }
    int64_t loop_end() const { return loop_end_; }
    bool is_streamed() const { return streamed_; }

    // Decoded streams: length_frames() * channels() interleaved samples.
    const float* pcm() const { return pcm_.data(); }
    // Streamed: the compressed file.
    const std::vector<unsigned char>& encoded() const { return encoded_; }
    size_t memory_bytes() const { return pcm_.size() * sizeof(float) + encoded_.size(); }

private:
    AudioStream() = default;
    void read_loop_tags(const std::vector<std::pair<std::string, std::string>>& comments);

    std::string name_;
    int channels_ = 1;
    int rate_ = 48000;
    int64_t length_ = 0;
    bool loop_ = false;
    int64_t loop_start_ = 0;
    int64_t loop_end_ = 0;
    bool streamed_ = false;
    std::vector<float> pcm_;
    std::vector<unsigned char> encoded_;
};

// Teaches the resource cache to load ".ogg" files as AudioStreams (decoded
// whole or streamed by length, as load_ogg decides).
void register_audio_resources(ResourceCache& cache);

} // namespace rw
