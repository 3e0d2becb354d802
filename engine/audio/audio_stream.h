#pragma once
// A loaded sound: an Ogg Vorbis file, either decoded whole (short effects) or
// kept compressed and decoded while it plays (music, ambience). Short sounds
// loaded in Auto mode are decoded on first use, not at load: start-up only
// checks that they decode; the first play (or pcm()) waits for the decoding,
// so a sound is never played silent for not being ready.
// Immutable once loaded, so any number of players and the audio thread can
// share one. A stream loops when its Vorbis comments say so: LOOPSTART (and
// optionally LOOPLENGTH), in frames, or LOOP=1 for the whole file. A streamed
// loop up to LoopCache::kMaxBytes keeps its loop in memory once it has been
// decoded (the one part that changes, under the cache's own rules), so only
// its first lap is decoded.

#include "engine/audio/loop_cache.h"
#include "engine/resources/resource.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <vector>

namespace rw {

enum class AudioStreamMode {
    Auto,     // decoded whole on first use up to kStreamAboveSeconds, streamed above
    Decoded,  // decoded whole when loaded (up to kMaxDecodedSeconds)
    Streamed, // decoded while it plays
};

class OggReader;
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
    // From the file's header until decoded; a damaged sound shortens to the
    // part that decodes once it is.
    int64_t length_frames() const { return length_; }
    double length_seconds() const { return double(length_) / rate_; }
    bool is_looping() const { return loop_; }
    // Loop region [loop_start, loop_end) in frames; the whole file unless tagged.
    int64_t loop_start() const { return loop_start_; }
    int64_t loop_end() const { return loop_end_; }
    bool is_streamed() const { return streamed_; }

    // Decodes a sound left for its first use; at once when it is decoded.
    // Game thread (or any one thread at a time with the game's); the audio
    // thread reads a sound only after its play was submitted, which follows.
    void ensure_decoded() const;
    bool is_decoded() const { return !streamed_ && !pending_; }

    // Decoded streams: length_frames() * channels() interleaved samples.
    const float* pcm() const {
        ensure_decoded();
        return pcm_.data();
    }
    // Streamed: the compressed file.
    const std::vector<unsigned char>& encoded() const { return encoded_; }
    // Streamed loops that fit in memory: where their decoders keep the loop.
    LoopCache* loop_cache() const { return loop_cache_.get(); }
    size_t memory_bytes() const {
        return pcm_.size() * sizeof(float) + encoded_.size() +
               (loop_cache_ ? loop_cache_->memory_bytes() : 0);
    }

private:
    AudioStream() = default;
    void read_loop_tags(const std::vector<std::pair<std::string, std::string>>& comments);
    // Decodes the whole sound from `reader` into pcm_; false when nothing
    // decodes. A sound that breaks off keeps the part that decodes.
    bool decode_all(OggReader& reader) const;

    std::string name_;
    int channels_ = 1;
    int rate_ = 48000;
    bool loop_ = false;
    bool streamed_ = false;
    // Decoding on first use settles these (a damaged sound shortens).
    mutable int64_t length_ = 0;
    mutable int64_t loop_start_ = 0;
    mutable int64_t loop_end_ = 0;
    mutable bool pending_ = false; // decoded on first use, not yet
    mutable std::once_flag decoded_;
    mutable std::vector<float> pcm_;
    mutable std::vector<unsigned char> encoded_; // streamed, or waiting to be decoded
    std::unique_ptr<LoopCache> loop_cache_;
};

// Teaches the resource cache to load ".ogg" files as AudioStreams (decoded
// whole or streamed by length, as load_ogg decides).
void register_audio_resources(ResourceCache& cache);

} // namespace rw
