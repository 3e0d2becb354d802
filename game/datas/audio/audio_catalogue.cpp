#include "game/datas/audio/audio_catalogue.h"

#include "engine/core/log.h"
#include "engine/resources/resource_root.h"
#include "game/datas/audio/audio_events.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <system_error>
#include <thread>

namespace rewild {

namespace {

constexpr std::string_view kOggSuffix = ".ogg";

constexpr unsigned kMaxLoadThreads = 8;

std::string lower(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    return out;
}

std::vector<std::string_view> keywords_of(const AudioEventKeywords& event) {
    std::vector<std::string_view> out;
    for (std::string_view k : event.keywords) {
        if (!k.empty()) {
            out.push_back(k);
        }
    }
    return out;
}

bool has_keyword(const std::string& lower_path, const std::vector<std::string_view>& keywords) {
    return std::any_of(keywords.begin(), keywords.end(),
                       [&](std::string_view k) { return lower_path.find(k) != std::string::npos; });
}

// Decoder complaints stay off the log (the caller holds a LogCapture).
std::shared_ptr<rw::AudioStream> load_file(const rw::ResourceRoot& root, const std::string& path) {
    if (!root.exists(path)) {
        return nullptr;
    }
    auto file = root.resolve(path);
    auto stream = file ? rw::AudioStream::load_ogg_file(*file) : nullptr;
    if (stream) {
        stream->set_resource_path(path);
    }
    return stream;
}

// Runs work(0 .. count-1) on this thread and up to a few helpers; returns
// when all are done. Fewer helpers if the system will not start them.
template <class F> void run_side_by_side(size_t count, F&& work) {
    std::atomic<size_t> next{0};
    auto worker = [&] {
        for (size_t i = next++; i < count; i = next++) {
            work(i);
        }
    };
    const size_t cores =
        std::max(1u, std::min(std::thread::hardware_concurrency(), kMaxLoadThreads));
    std::vector<std::thread> helpers;
    try {
        for (size_t i = 1; i < std::min(cores, count); ++i) {
            helpers.emplace_back(worker);
        }
    } catch (const std::system_error&) {
    }
    worker();
    for (std::thread& t : helpers) {
        t.join();
    }
}

} // namespace

void AudioCatalogue::build(const rw::ResourceRoot* root) {
    root_ = root;
    if (root_) {
        _collect_audio_paths(AUDIO_ROOT);
    }
    std::vector<std::string> lower_paths;
    lower_paths.reserve(paths_.size());
    for (const std::string& path : paths_) {
        lower_paths.push_back(lower(path));
    }
    std::vector<std::vector<std::string_view>> keywords;
    for (const AudioEventKeywords& event : kAudioEvents) {
        keywords.push_back(keywords_of(event));
    }
    // Only the files some event takes are loaded, each once.
    std::vector<std::string> wanted;
    for (size_t i = 0; i < paths_.size(); ++i) {
        if (std::any_of(keywords.begin(), keywords.end(),
                        [&](const auto& k) { return has_keyword(lower_paths[i], k); })) {
            wanted.push_back(paths_[i]);
        }
    }
    _preload(wanted);
    for (size_t e = 0; e < kAudioEvents.size(); ++e) {
        _register(kAudioEvents[e].name, keywords[e], lower_paths);
    }
    root_ = nullptr; // the scan is done; the root need not outlive it
}

const std::vector<AudioCatalogue::Stream>*
AudioCatalogue::candidates(std::string_view event_name) const {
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
void AudioCatalogue::_collect_audio_paths(const std::string& dir_path) {
    for (const std::string& entry : root_->list(dir_path)) {
        if (entry.starts_with('.')) {
            continue;
        }
        if (entry.ends_with('/')) {
            _collect_audio_paths(dir_path + "/" + entry.substr(0, entry.size() - 1));
            continue;
        }
        const std::string path = dir_path + "/" + entry;
        const std::string name = lower(entry);
        if (name.ends_with(kOggSuffix)) {
            _add_audio_path(path);
            continue;
        }
        // A companion record ("x.ogg.import", "x.ogg.remap") stands for its
        // OGG file: the record's path without its last suffix.
        const size_t dot = name.rfind('.');
        if (dot != std::string::npos &&
            std::string_view(name).substr(0, dot).ends_with(kOggSuffix)) {
            _add_audio_path(path.substr(0, dir_path.size() + 1 + dot));
        }
    }
}

void AudioCatalogue::_add_audio_path(const std::string& path) {
    if (seen_paths_.insert(path).second) {
        paths_.push_back(path);
    }
}

void AudioCatalogue::_preload(const std::vector<std::string>& paths) {
    std::vector<std::shared_ptr<rw::AudioStream>> loaded(paths.size());
    {
        rw::LogCapture quiet;
        run_side_by_side(paths.size(), [&](size_t i) { loaded[i] = load_file(*root_, paths[i]); });
    }
    for (size_t i = 0; i < paths.size(); ++i) {
        if (loaded[i]) {
            stream_cache_.emplace(paths[i], std::move(loaded[i]));
        }
    }
}

void AudioCatalogue::_register(std::string_view event_name,
                               const std::vector<std::string_view>& keywords,
                               const std::vector<std::string>& lower_paths) {
    std::vector<Stream> streams;
    for (size_t i = 0; i < paths_.size(); ++i) {
        if (has_keyword(lower_paths[i], keywords)) {
            if (Stream stream = _get_stream(paths_[i])) {
                streams.push_back(std::move(stream));
            }
        }
    }
    streams_by_event_.emplace_back(std::string(event_name), std::move(streams));
}

AudioCatalogue::Stream AudioCatalogue::_get_stream(const std::string& path) {
    if (auto it = stream_cache_.find(path); it != stream_cache_.end()) {
        return it->second;
    }
    if (!root_) {
        return nullptr;
    }
    // A file that is no usable sound is skipped without a word.
    std::shared_ptr<rw::AudioStream> stream;
    {
        rw::LogCapture quiet;
        stream = load_file(*root_, path);
    }
    if (!stream) {
        return nullptr;
    }
    stream_cache_.emplace(path, stream);
    return stream;
}

} // namespace rewild
