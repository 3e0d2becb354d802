/*
 * Turns Ogg files into playable sounds. File loads and the resource cache both end in load_ogg,
 * which picks one of three forms: streamed, keeping the encoded bytes; decoded at once; or, for
 * short sounds in Auto mode, encoded until ensure_decoded unpacks them. That call must come before
 * the samples or the final length of such a sound are used, because damage found then can shorten
 * it. Loop points are read from the file's comments and kept inside the length known at the time.
 */
#include "engine/audio/audio_stream.h"

#include "engine/audio/ogg_reader.h"
#include "engine/core/log.h"
#include "engine/resources/resource_cache.h"

#include <algorithm>
#include <charconv>
#include <fstream>
#include <optional>

namespace rw {

namespace {

// Accepts only a whole, non-negative decimal number: "44100" passes, while "-5", "4a", an empty
// text or a value too large for int64_t gives nullopt.
std::optional<int64_t> parse_frames(const std::string& text) {
    int64_t v = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (ec != std::errc() || end != text.data() + text.size() || v < 0) {
        return std::nullopt;
    }
    return v;
}

} // namespace

void AudioStream::read_loop_tags(const std::vector<std::pair<std::string, std::string>>& comments) {
    std::optional<int64_t> start, length;
    bool whole = false, tagged = false, bad = false;
    for (const auto& [key, value] : comments) {
        if (key == "LOOP") {
            whole = value == "1" || value == "true" || value == "TRUE" || value == "True";
        } else if (key == "LOOPSTART") {
            tagged = true;
            start = parse_frames(value);
            bad |= !start;
        } else if (key == "LOOPLENGTH") {
            tagged = true;
            length = parse_frames(value);
            bad |= !length;
        }
    }
    loop_start_ = 0;
    loop_end_ = length_;
    // Either loop point tag turns looping on, whatever LOOP says, and it stays on when the points
    // prove unusable.
    loop_ = whole || tagged;
    if (!tagged) {
        return;
    }
    int64_t s = start.value_or(0);
    // The length is compared before it is added, so a huge tag cannot overflow.
    bool past_end = bad || s >= length_ || (length && *length > length_ - s);
    // A missing or zero length means up to the end. In a sound of 100000 frames, start 20000 with
    // length 50000 loops 20000 to 70000; length 90000 is more than the 80000 left, so the whole
    // sound loops.
    int64_t e = !past_end && length && *length > 0 ? s + *length : length_;
    if (past_end || e <= s) {
        log::warning("audio: '{}' has loop points outside the sound; looping the whole sound",
                     name_);
        return;
    }
    loop_start_ = s;
    loop_end_ = e;
}

std::shared_ptr<AudioStream> AudioStream::load_ogg(std::span<const unsigned char> bytes,
                                                   std::string name, AudioStreamMode mode) {
    if (bytes.size() > kMaxFileBytes) {
        log::error("audio: '{}' is too large to be a sound ({} bytes)", name, bytes.size());
        return nullptr;
    }
    OggReader reader;
    std::string why;
    if (!reader.open(bytes.data(), bytes.size(), &why)) {
        log::error("audio: cannot load '{}': {}", name, why);
        return nullptr;
    }
    std::shared_ptr<AudioStream> s(new AudioStream());
    s->name_ = std::move(name);
    s->channels_ = reader.channels();
    s->rate_ = reader.sample_rate();
    s->length_ = reader.length();
    double seconds = double(s->length_) / s->rate_;
    // The last test overrides the requested mode: a sound longer than kMaxDecodedSeconds is
    // streamed even when decoding was asked for.
    bool stream = mode == AudioStreamMode::Streamed ||
                  (mode == AudioStreamMode::Auto && seconds > kStreamAboveSeconds) ||
                  seconds > kMaxDecodedSeconds;
    if (stream || mode == AudioStreamMode::Auto) {
        // Probe the start, so a file whose audio is unreadable from the first
        // page is refused now rather than failing silently while it plays.
        float probe[2 * 256];
        if (reader.read(probe, 256, 2) <= 0) {
            log::error("audio: cannot load '{}': no decodable audio", s->name_);
            return nullptr;
        }
        s->streamed_ = stream;
        s->pending_ = !stream;
        s->read_loop_tags(reader.comments());
        // Copied because `bytes` is only a view of the caller's memory, while the sound is still
        // to be decoded after this call returns.
        s->encoded_.assign(bytes.begin(), bytes.end());
        if (stream && s->loop_ && LoopCache::fits(s->loop_end_ - s->loop_start_, s->channels_)) {
            s->loop_cache_ =
                std::make_unique<LoopCache>(s->loop_start_, s->loop_end_, s->channels_);
        }
        return s;
    }
    if (!s->decode_all(reader)) {
        log::error("audio: cannot load '{}': no decodable audio", s->name_);
        return nullptr;
    }
    // Read after decoding, since decode_all may shorten length_ and the loop points are checked
    // against it.
    s->read_loop_tags(reader.comments());
    return s;
}

// Fills pcm_ from a freshly opened reader, asking for at most 4096 frames at a time and accepting
// fewer: 10000 frames take three reads or more. If the reader gives out early, length_ shrinks to
// what was decoded; false means there was nothing at all.
bool AudioStream::decode_all(OggReader& reader) const {
    pcm_.resize(static_cast<size_t>(length_) * channels_);
    int64_t done = 0;
    while (done < length_) {
        int want = static_cast<int>(std::min<int64_t>(length_ - done, 4096));
        int n = reader.read(pcm_.data() + done * channels_, want, channels_);
        if (n <= 0) {
            break;
        }
        done += n;
    }
    if (done == 0) {
        pcm_.clear();
        return false;
    }
    if (done < length_) {
        log::warning("audio: '{}' is damaged; keeping the first {:.2f} s that decode", name_,
                     double(done) / rate_);
        length_ = done;
        pcm_.resize(static_cast<size_t>(done) * channels_);
        pcm_.shrink_to_fit();
    }
    return true;
}

void AudioStream::ensure_decoded() const {
    if (!pending_) {
        return;
    }
    std::call_once(decoded_, [this] {
        OggReader reader;
        std::string why;
        if (!reader.open(encoded_.data(), encoded_.size(), &why) || !decode_all(reader)) {
            // It decoded at load; only damage past the probed start gets here.
            log::error("audio: cannot decode '{}'; it stays silent", name_);
            // voice_play treats a length of 0 as nothing to play.
            length_ = 0;
        }
        // Loop points found at load stay inside what decoded.
        loop_end_ = std::min(loop_end_, length_);
        // With a loop of 20000 to 70000 and only 15000 frames decoded, the end drops to 15000,
        // before the start, so the loop becomes 0 to 15000.
        if (loop_start_ >= loop_end_) {
            loop_start_ = 0;
            loop_end_ = length_;
        }
        encoded_.clear();
        encoded_.shrink_to_fit();
        // Cleared last, because a caller that finds it false skips call_once and goes on to use
        // the decoded sound.
        pending_ = false;
    });
}

std::shared_ptr<AudioStream> AudioStream::load_ogg_file(const std::filesystem::path& path,
                                                        AudioStreamMode mode) {
    std::error_code ec;
    auto size = std::filesystem::file_size(path, ec);
    if (ec || !std::filesystem::is_regular_file(path, ec)) {
        log::error("audio: cannot open '{}'", path.string());
        return nullptr;
    }
    // Checked before the buffer below is allocated, so an oversized file costs no memory.
    if (size > kMaxFileBytes) {
        log::error("audio: '{}' is too large to be a sound ({} bytes)", path.string(), size);
        return nullptr;
    }
    std::ifstream in(path, std::ios::binary);
    std::vector<unsigned char> bytes(static_cast<size_t>(size));
    if (!in || !in.read(reinterpret_cast<char*>(bytes.data()), std::streamsize(size))) {
        log::error("audio: cannot read '{}'", path.string());
        return nullptr;
    }
    return load_ogg(bytes, path.string(), mode);
}

void register_audio_resources(ResourceCache& cache) {
    auto decode = [](std::string_view bytes, const std::string& path) -> std::shared_ptr<Resource> {
        auto data = reinterpret_cast<const unsigned char*>(bytes.data());
        // load_ogg copies or decodes what it needs, so the cache's bytes only have to last for
        // this call.
        return AudioStream::load_ogg({data, bytes.size()}, path);
    };
    // Suffixes match case-sensitively in the cache; sound files may shout.
    cache.set_decoder(".ogg", decode);
    cache.set_decoder(".OGG", decode);
}

} // namespace rw
