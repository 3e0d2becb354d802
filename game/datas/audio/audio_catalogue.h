#pragma once
// The sound catalogue: one scan of the audio folder at start-up, and for each
// of the game's events the list of loaded streams whose paths carry one of the
// event's keywords. Every file is loaded at most once and shared by all the
// events it serves; files that serve no event are never loaded. Files added
// after the scan are never seen. Nothing here writes a message: a missing
// folder, a missing file or one that is no sound simply contributes nothing.
// The files are decoded side by side on a few helper threads, all joined
// before build() returns, so start-up stays short.

#include "engine/audio/audio_stream.h"

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace rw {
class ResourceRoot;
}

namespace rewild {

class AudioCatalogue {
public:
    using Stream = std::shared_ptr<const rw::AudioStream>;

    static constexpr const char* AUDIO_ROOT = "audio";

    // Scans `root`'s audio folder and fills every event's list (nullptr: all
    // lists empty). Call once.
    void build(const rw::ResourceRoot* root);

    // The event's candidates; nullptr for a name that is no event.
    const std::vector<Stream>* candidates(std::string_view event_name) const;
    // Every event in registration order, each with its list (maybe empty).
    const std::vector<std::pair<std::string, std::vector<Stream>>>& events() const {
        return streams_by_event_;
    }
    // The resource paths the scan found, in the order they were first met.
    const std::vector<std::string>& paths() const { return paths_; }
    // The resource path a loaded stream came from ("" for none).
    static const std::string& path_of(const Stream& stream);
    size_t loaded_count() const { return stream_cache_.size(); }

private:
    void _collect_audio_paths(const std::string& dir_path);
    void _add_audio_path(const std::string& path);
    void _preload(const std::vector<std::string>& paths);
    void _register(std::string_view event_name, const std::vector<std::string_view>& keywords,
                   const std::vector<std::string>& lower_paths);
    Stream _get_stream(const std::string& path);

    const rw::ResourceRoot* root_ = nullptr;
    std::vector<std::string> paths_;
    std::unordered_set<std::string> seen_paths_;
    std::vector<std::pair<std::string, std::vector<Stream>>> streams_by_event_;
    std::map<std::string, Stream, std::less<>> stream_cache_;
};

} // namespace rewild
