#pragma once
// The sound catalogue: one scan of the audio folder at start-up, and for each
// of the game's events the list of loaded streams whose paths carry one of the
// event's keywords. Every file is loaded at most once and shared by all the
// events it serves; files that serve no event are never loaded. Files added
// after the scan are never seen. Nothing here writes a message: a missing
// folder, a missing file or one that is no sound simply contributes nothing.
// The files are decoded side by side on a few helper threads. build() waits
// only for the files of the events it is told are needed at once (the loops
// that start with the service); the rest go on loading while start-up goes
// on (the window opens, the first scene loads), and the first question about
// any other event waits for the last of them, so no event is ever answered
// without its sounds.

#include "engine/audio/audio_stream.h"

#include <array>
#include <filesystem>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <thread>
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

    static constexpr const char* kAudioRoot = "audio";
    // The sounds of a change of scene (the click that leaves a level, the
    // loading screen's cues): decoded whole while the catalogue loads, where
    // other short sounds wait for their first play.
    static constexpr std::array<std::string_view, 5> kDecodedAhead = {
        "ui_click", "ui_hover", "loading_start", "loading_tick", "loading_complete"};

    AudioCatalogue() = default;
    ~AudioCatalogue(); // waits for the decoding helpers
    AudioCatalogue(const AudioCatalogue&) = delete;
    AudioCatalogue& operator=(const AudioCatalogue&) = delete;

    // Scans `root`'s audio folder and fills every event's list (nullptr: all
    // lists empty); the lists of `first_events` are complete when it returns.
    // Call once.
    void build(const rw::ResourceRoot* root, std::span<const std::string_view> first_events = {});

    // The event's candidates; nullptr for a name that is no event.
    const std::vector<Stream>* candidates(std::string_view event_name) const;
    // Every event in registration order, each with its list (maybe empty).
    const std::vector<std::pair<std::string, std::vector<Stream>>>& events() const {
        finish();
        return streams_by_event_;
    }
    // The resource paths the scan found, in the order they were first met.
    const std::vector<std::string>& paths() const { return paths_; }
    // The resource path a loaded stream came from ("" for none).
    static const std::string& path_of(const Stream& stream);
    size_t loaded_count() const {
        finish();
        return stream_cache_.size();
    }

private:
    // One wanted file: its resource path, its place on disk, and the stream
    // the helpers decoded (nullptr for no usable sound).
    struct Decode {
        std::string path;
        std::filesystem::path file;
        std::shared_ptr<rw::AudioStream> stream;
        bool whole = false; // decoded whole on the helper (kDecodedAhead)
    };

    void collect_audio_paths(const std::string& dir_path);
    void add_audio_path(const std::string& path);
    static void decode_side_by_side(std::vector<Decode>& decodes);
    // Moves the decoded streams into the cache.
    void keep(std::vector<Decode>& decodes) const;
    // Waits for the helpers and fills every event's list, once. The lists are
    // made on first use, hence the mutable members below (main thread only).
    void finish() const;
    static std::vector<std::vector<std::string_view>> event_keywords();
    std::vector<std::string> lowercase_paths() const;
    std::vector<Stream> streams_for(const std::vector<std::string_view>& keywords,
                                    const std::vector<std::string>& lower_paths) const;

    const rw::ResourceRoot* root_ = nullptr;
    std::vector<std::string> paths_;
    std::unordered_set<std::string> seen_paths_;
    // The helpers write only into decodes_ until _finish joins them.
    mutable std::vector<Decode> decodes_;
    mutable std::thread decoder_;
    mutable bool finished_ = false;
    // The lists of build()'s first events, answered until every list is made
    // (and kept, so what candidates() returned stays valid).
    mutable std::vector<std::pair<std::string, std::vector<Stream>>> first_lists_;
    mutable std::vector<std::pair<std::string, std::vector<Stream>>> streams_by_event_;
    mutable std::map<std::string, Stream, std::less<>> stream_cache_;
};

} // namespace rewild
