#pragma once
// Loads resources on one loader thread while the game runs on. The thread
// reads files and decodes them (scene files with every scene they instance,
// pictures and maps their settings name, and the tilesets and pictures those
// maps name); the main thread polls status()
// and take()s the result, which finishes the decoded resources (texture
// upload and the like), stores them in the cache and hands the resource
// over. Nodes are only ever made on the main thread, by instancing the
// PackedScene that take() returns. Nothing of the game is shared with the
// thread: it sees the resource root and the cache's decoders, both read-only.

#include "engine/resources/resource_cache.h"

#include <condition_variable>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

namespace rw {

// Error codes of request(); the numbers are what error lines show.
enum class LoadError { Ok = 0, NoSuchResource = 1, NoLoader = 2 };
enum class LoadStatus { Invalid, InProgress, Loaded, Failed };
const char* load_status_name(LoadStatus status);

class BackgroundLoader {
public:
    // `cache` must outlive the loader and is used on the main thread only.
    explicit BackgroundLoader(ResourceCache& cache);
    ~BackgroundLoader(); // stops the thread after the file it is reading
    BackgroundLoader(const BackgroundLoader&) = delete;
    BackgroundLoader& operator=(const BackgroundLoader&) = delete;

    // Starts loading a scene identifier ("scenes/ui/main_menu"), an "id://"
    // reference or a resource path. Asking again for a path already asked for
    // is fine: each request is answered by one take().
    LoadError request(std::string_view path);
    // Invalid when the path was never requested (or all requests were taken).
    // `progress` gets the fraction done while in progress, 1 once loaded.
    LoadStatus status(std::string_view path, float* progress = nullptr) const;
    // Whether any requested load is still in progress.
    bool busy() const;
    // Blocks until the load of `path` is no longer in progress; returns its
    // status then (Invalid when it was never requested).
    LoadStatus wait(std::string_view path) const;
    // The loaded resource (a PackedScene for scenes), or nullptr while in
    // progress or after a failure. Ends one request for the path (unless it
    // is still in progress).
    std::shared_ptr<Resource> take(std::string_view path);
    template <class T> std::shared_ptr<T> take_as(std::string_view path) {
        return std::dynamic_pointer_cast<T>(take(path));
    }

private:
    struct Job {
        std::string key;  // as requested
        std::string path; // the file
        LoadStatus status = LoadStatus::InProgress;
        int requests = 1;
        size_t done = 0;
        size_t total = 1;
        // Everything decoded, the requested resource first.
        std::vector<std::pair<std::string, std::shared_ptr<Resource>>> decoded;
    };

    std::string file_for(std::string_view path) const;
    void run();
    void load_job(const std::shared_ptr<Job>& job);

    ResourceCache& cache_;
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    mutable std::condition_variable finished_; // a job left InProgress
    std::deque<std::shared_ptr<Job>> queue_;
    std::map<std::string, std::shared_ptr<Job>, std::less<>> jobs_;
    bool stopping_ = false;
    std::thread thread_;
};

} // namespace rw
