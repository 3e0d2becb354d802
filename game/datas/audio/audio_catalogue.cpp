/*
 * Finds the OGG files under the audio folder, matches their paths against each event's keywords
 * and decodes the matching ones on several threads. build() scans, sorts the wanted files into
 * those needed at once and the rest, decodes the first group before returning and hands the second
 * to a background thread. finish() joins that thread, moves its streams into the cache and makes
 * the full lists; the const queries call it on demand. Until then decodes_ belongs to the
 * background thread, and all other state is touched only by the caller's thread.
 */
#include "game/datas/audio/audio_catalogue.h"

#include "engine/core/log.h"
#include "engine/resources/resource_root.h"
#include "game/datas/audio/audio_events.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <optional>
#include <system_error>
#include <thread>

namespace rewild {

namespace {

constexpr std::string_view kOggSuffix = ".ogg";

// Upper limit on threads per batch, the calling thread included.
constexpr unsigned kMaxLoadThreads = 8;

std::string lower(std::string_view text) {
    std::string out(text);
    // The character goes through unsigned char because std::tolower is undefined for negative
    // values, which bytes of non-ASCII names can be.
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    return out;
}

// Drops the unused places of the fixed-size array. An empty keyword would be found in every path
// and so give the event every file.
std::vector<std::string_view> keywords_of(const AudioEventKeywords& event) {
    std::vector<std::string_view> out;
    for (std::string_view k : event.keywords) {
        if (!k.empty()) {
            out.push_back(k);
        }
    }
    return out;
}

// The whole path is searched, folders included, so a file in a folder called "Music" matches the
// keyword "music" whatever its own name is.
bool has_keyword(const std::string& lower_path, const std::vector<std::string_view>& keywords) {
    return std::any_of(keywords.begin(), keywords.end(),
                       [&](std::string_view k) { return lower_path.find(k) != std::string::npos; });
}

// Any thread. Decoder complaints stay off the log: a file that is no usable
// sound simply contributes nothing.
std::shared_ptr<rw::AudioStream> load_file(const std::filesystem::path& file,
                                           const std::string& path) {
    rw::LogQuiet quiet;
    auto stream = rw::AudioStream::load_ogg_file(file);
    if (stream) {
        stream->set_resource_path(path);
    }
    return stream;
}

// Runs work(0 .. count-1) on this thread and up to a few helpers; returns
// when all are done. Fewer helpers if the system will not start them.
template <class F> void run_side_by_side(size_t count, F&& work) {
    // The shared counter hands each index to exactly one thread, so work(i) may write to element i
    // without a lock.
    std::atomic<size_t> next{0};
    auto worker = [&] {
        for (size_t i = next++; i < count; i = next++) {
            work(i);
        }
    };
    // hardware_concurrency() may return 0 when the number is unknown, hence the lower bound of
    // one. The calling thread works too, so the loop below starts one helper fewer: with 8 cores
    // and 3 items, two helpers.
    const size_t cores =
        std::max(1u, std::min(std::thread::hardware_concurrency(), kMaxLoadThreads));
    std::vector<std::thread> helpers;
    try {
        for (size_t i = 1; i < std::min(cores, count); ++i) {
            helpers.emplace_back(worker);
        }
    } catch (const std::system_error&) {
    }
    // Runs even when no helper could be started, so the work is completed in any case. The helpers
    // use the counter and the callable by reference and must be joined before this function
    // returns.
    worker();
    for (std::thread& t : helpers) {
        t.join();
    }
}

} // namespace

// The thread reaches decodes_ through `this`, so it has to end before the members are destroyed.
// Destroying a std::thread that is still joinable would also terminate the program.
AudioCatalogue::~AudioCatalogue() {
    if (decoder_.joinable()) {
        decoder_.join();
    }
}

void AudioCatalogue::build(const rw::ResourceRoot* root,
                           std::span<const std::string_view> first_events) {
    if (root) {
        root_ = root;
        collect_audio_paths(kAudioRoot);
        root_ = nullptr; // the scan is done; the root need not outlive it
    }
    std::vector<std::vector<std::string_view>> keywords = event_keywords();
    std::vector<std::string> lower_paths = lowercase_paths();
    auto is_first = [&](std::string_view name) {
        return std::find(first_events.begin(), first_events.end(), name) != first_events.end();
    };
    // Three flags per path, gathered over all events: some event takes it, one of the first events
    // takes it, and it must be decoded whole. A file shared by several events gets the strictest
    // treatment: one with "switch" in its path serves time_switch_ok too, but is decoded whole
    // because of ui_click.
    std::vector<bool> wanted(paths_.size()), first(paths_.size()), whole(paths_.size());
    for (size_t e = 0; e < kAudioEvents.size(); ++e) {
        const bool ahead = std::find(kDecodedAhead.begin(), kDecodedAhead.end(),
                                     kAudioEvents[e].name) != kDecodedAhead.end();
        for (size_t i = 0; i < paths_.size(); ++i) {
            if (has_keyword(lower_paths[i], keywords[e])) {
                wanted[i] = true;
                first[i] = first[i] || is_first(kAudioEvents[e].name);
                whole[i] = whole[i] || ahead;
            }
        }
    }
    // Only the files some event takes are loaded, each once; their places
    // are found here, so the helpers need nothing of the root.
    std::vector<Decode> now;
    for (size_t i = 0; i < paths_.size(); ++i) {
        // A path the root does not have or cannot resolve gets no entry here and so never a
        // stream, though paths() still lists it.
        auto file =
            wanted[i] && root && root->exists(paths_[i]) ? root->resolve(paths_[i]) : std::nullopt;
        if (file) {
            (first[i] ? now : decodes_).push_back({paths_[i], *file, nullptr, whole[i]});
        }
    }
    // Decoded and cached before the lists are made, because streams_for() takes only what the
    // cache already holds.
    decode_side_by_side(now);
    keep(now);
    for (size_t e = 0; e < kAudioEvents.size(); ++e) {
        if (is_first(kAudioEvents[e].name)) {
            first_lists_.emplace_back(std::string(kAudioEvents[e].name),
                                      streams_for(keywords[e], lower_paths));
        }
    }
    if (decodes_.empty()) {
        finish();
        return;
    }
    try {
        // From here until finish() joins the thread, decodes_ must not be read or changed on this
        // side.
        decoder_ = std::thread([this] { decode_side_by_side(decodes_); });
    } catch (const std::system_error&) {
        finish(); // decodes here instead
    }
}

void AudioCatalogue::decode_side_by_side(std::vector<Decode>& decodes) {
    run_side_by_side(decodes.size(), [&](size_t i) {
        Decode& d = decodes[i];
        d.stream = load_file(d.file, d.path);
        // Before anyone can play it: no frame of a change of scene decodes
        // its sounds.
        if (d.stream && d.whole && !d.stream->is_streamed()) {
            d.stream->ensure_decoded();
        }
    });
}

void AudioCatalogue::keep(std::vector<Decode>& decodes) const {
    for (Decode& d : decodes) {
        if (d.stream) {
            // A file that gave no stream gets no cache entry, which is how streams_for() comes to
            // leave it out.
            stream_cache_.emplace(d.path, std::move(d.stream));
        }
    }
    decodes.clear();
}

void AudioCatalogue::finish() const {
    if (finished_) {
        return;
    }
    // The join also makes the thread's writes to decodes_ visible here. Without a thread to join,
    // because none was needed or none could be started, the remaining files are decoded on the
    // spot.
    if (decoder_.joinable()) {
        decoder_.join();
    } else {
        decode_side_by_side(decodes_);
    }
    finished_ = true;
    keep(decodes_);
    std::vector<std::vector<std::string_view>> keywords = event_keywords();
    std::vector<std::string> lower_paths = lowercase_paths();
    // The cache now holds both groups, so the first events get a second, equal list here, while
    // the earlier ones stay in place for pointers already handed out.
    for (size_t e = 0; e < kAudioEvents.size(); ++e) {
        streams_by_event_.emplace_back(std::string(kAudioEvents[e].name),
                                       streams_for(keywords[e], lower_paths));
    }
}

std::vector<std::vector<std::string_view>> AudioCatalogue::event_keywords() {
    std::vector<std::vector<std::string_view>> keywords;
    for (const AudioEventKeywords& event : kAudioEvents) {
        keywords.push_back(keywords_of(event));
    }
    return keywords;
}

std::vector<std::string> AudioCatalogue::lowercase_paths() const {
    std::vector<std::string> out;
    out.reserve(paths_.size());
    for (const std::string& path : paths_) {
        out.push_back(lower(path));
    }
    return out;
}

const std::vector<AudioCatalogue::Stream>*
AudioCatalogue::candidates(std::string_view event_name) const {
    // A first event is answered without waiting for the background thread. Any other name, even an
    // unknown one, falls through to finish() and may block.
    if (!finished_) {
        for (const auto& [name, streams] : first_lists_) {
            if (name == event_name) {
                return &streams;
            }
        }
    }
    finish();
    for (const auto& [name, streams] : streams_by_event_) {
        if (name == event_name) {
            return &streams;
        }
    }
    return nullptr;
}

const std::string& AudioCatalogue::path_of(const Stream& stream) {
    static const std::string none;
    return stream ? stream->resource_path() : none;
}

// Depth first, in listing order: a folder is collected completely before the
// entry after it. Names beginning with "." are skipped, folders included.
void AudioCatalogue::collect_audio_paths(const std::string& dir_path) {
    for (const std::string& entry : root_->list(dir_path)) {
        if (entry.starts_with('.')) {
            continue;
        }
        if (entry.ends_with('/')) {
            collect_audio_paths(dir_path + "/" + entry.substr(0, entry.size() - 1));
            continue;
        }
        const std::string path = dir_path + "/" + entry;
        const std::string name = lower(entry);
        if (name.ends_with(kOggSuffix)) {
            add_audio_path(path);
            continue;
        }
        // A companion record ("x.ogg.import", "x.ogg.remap") stands for its
        // OGG file: the record's path without its last suffix.
        const size_t dot = name.rfind('.');
        if (dot != std::string::npos &&
            std::string_view(name).substr(0, dot).ends_with(kOggSuffix)) {
            // The dot's place in the lowered name is also its place in the original, since
            // lowering keeps the length. For "audio/x.ogg.import" the dot is at 5, so 5 + 1 + 5 =
            // 11 characters remain: "audio/x.ogg".
            add_audio_path(path.substr(0, dir_path.size() + 1 + dot));
        }
    }
}

void AudioCatalogue::add_audio_path(const std::string& path) {
    // An OGG file and its companion record lead to the same path; the set lets it in once, while
    // the vector keeps the order of discovery.
    if (seen_paths_.insert(path).second) {
        paths_.push_back(path);
    }
}

std::vector<AudioCatalogue::Stream>
AudioCatalogue::streams_for(const std::vector<std::string_view>& keywords,
                            const std::vector<std::string>& lower_paths) const {
    // Follows the order of paths_, so a list's order depends on the scan and not on which thread
    // finished first.
    std::vector<Stream> streams;
    for (size_t i = 0; i < paths_.size(); ++i) {
        if (has_keyword(lower_paths[i], keywords)) {
            if (auto it = stream_cache_.find(paths_[i]); it != stream_cache_.end()) {
                streams.push_back(it->second);
            }
        }
    }
    return streams;
}

} // namespace rewild
