#include "game/datas/audio/audio_catalogue.h"

#include "engine/core/log.h"
#include "engine/resources/resource_root.h"
#include "game/datas/audio/audio_events.h"

#include <algorithm>
#include <cctype>

namespace rewild {

namespace {

constexpr std::string_view kOggSuffix = ".ogg";

std::string lower(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    return out;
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
    for (const AudioEventKeywords& event : kAudioEvents) {
        std::vector<std::string_view> keywords;
        for (std::string_view k : event.keywords) {
            if (!k.empty()) {
                keywords.push_back(k);
            }
        }
        _register(event.name, keywords, lower_paths);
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

std::string AudioCatalogue::path_of(const Stream& stream) const {
    for (const auto& [path, cached] : stream_cache_) {
        if (cached == stream) {
            return path;
        }
    }
    return {};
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

void AudioCatalogue::_register(std::string_view event_name,
                               const std::vector<std::string_view>& keywords,
                               const std::vector<std::string>& lower_paths) {
    std::vector<Stream> streams;
    for (size_t i = 0; i < paths_.size(); ++i) {
        const bool matches = std::any_of(keywords.begin(), keywords.end(), [&](std::string_view k) {
            return lower_paths[i].find(k) != std::string::npos;
        });
        if (matches) {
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
    if (!root_ || !root_->exists(path)) {
        return nullptr;
    }
    auto file = root_->resolve(path);
    if (!file) {
        return nullptr;
    }
    // A file that is no usable sound is skipped without a word; the decoder's
    // own complaint is kept off the log.
    std::shared_ptr<rw::AudioStream> stream;
    {
        rw::LogCapture quiet;
        stream = rw::AudioStream::load_ogg_file(*file);
    }
    if (!stream) {
        return nullptr;
    }
    stream_cache_.emplace(path, stream);
    return stream;
}

} // namespace rewild
