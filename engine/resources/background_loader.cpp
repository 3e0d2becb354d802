#include "engine/resources/background_loader.h"

#include "engine/core/log.h"
#include "engine/core/thread_locale.h"
#include "engine/resources/packed_scene.h"
#include "engine/resources/tiled_map.h"
#include "engine/storage/file_io.h"

#include <SDL.h>
#include <SDL_image.h>

#include <set>

namespace rw {

namespace {
// The files a map or tileset names, as the tile layers will ask for them:
// a map's tileset files and embedded tilesets' pictures, a tileset's
// picture. Paths that would leave the resources are left to the layer,
// which reports them.
std::vector<std::string> tiled_dependencies(const TiledMapFile& file, const std::string& path) {
    std::vector<std::string> out;
    const std::string base = ResourceRoot::dir_of(path);
    auto add = [&](const json::Json& obj, const char* key) {
        auto it = obj.find(key);
        if (it != obj.end() && it->is_string()) {
            if (auto joined = ResourceRoot::join(base, it->get<std::string>())) {
                out.push_back(*joined);
            }
        }
    };
    if (!file.doc.is_object()) {
        return out;
    }
    add(file.doc, "image");
    if (auto sets = file.doc.find("tilesets"); sets != file.doc.end() && sets->is_array()) {
        for (const json::Json& ts : *sets) {
            if (ts.is_object()) {
                add(ts, "source");
                add(ts, "image");
            }
        }
    }
    return out;
}
} // namespace

const char* load_status_name(LoadStatus status) {
    switch (status) {
    case LoadStatus::Invalid:
        return "THREAD_LOAD_INVALID_RESOURCE";
    case LoadStatus::InProgress:
        return "THREAD_LOAD_IN_PROGRESS";
    case LoadStatus::Loaded:
        return "THREAD_LOAD_LOADED";
    case LoadStatus::Failed:
        return "THREAD_LOAD_FAILED";
    }
    return "?";
}

BackgroundLoader::BackgroundLoader(ResourceCache& cache) : cache_(cache) {
    // SDL_image sets its PNG decoder up on first use without a lock; the
    // thread and its owner (the window's icon) may decode at the same time,
    // so it is set up here, before either does.
    IMG_Init(IMG_INIT_PNG);
    thread_ = std::thread([this] {
        {
            ThreadCLocale c_numbers; // scene files' numbers, whatever the process's locale
            run();
        }
        // Picture decoding may leave SDL's per-thread error text behind;
        // this thread is not one of SDL's, so free it here.
        SDL_TLSCleanup();
    });
}

BackgroundLoader::~BackgroundLoader() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    finished_.notify_all();
    thread_.join();
}

std::string BackgroundLoader::file_for(std::string_view path) const {
    const ResourceRoot& root = cache_.root();
    if (path.starts_with(kIdScheme)) {
        return root.scene_path(path);
    }
    if (!ResourceRoot::is_scene_path(path) && !cache_.can_decode(path)) {
        return root.scene_path(path);
    }
    return std::string(path);
}

LoadError BackgroundLoader::request(std::string_view path) {
    std::lock_guard lock(mutex_);
    if (auto it = jobs_.find(path); it != jobs_.end()) {
        if (it->second->status != LoadStatus::Failed) {
            ++it->second->requests;
            return LoadError::Ok;
        }
        jobs_.erase(it); // a failed load is tried afresh
    }
    std::string file = file_for(path);
    auto resolved = file.empty() ? std::nullopt : cache_.root().resolve(file);
    if (!resolved || !files::exists(*resolved) || files::is_directory(*resolved)) {
        return LoadError::NoSuchResource;
    }
    if (!cache_.can_decode(file)) {
        return LoadError::NoLoader;
    }
    auto job = std::make_shared<Job>();
    job->key = std::string(path);
    job->path = file;
    jobs_.emplace(job->key, job);
    queue_.push_back(job);
    wake_.notify_one();
    return LoadError::Ok;
}

LoadStatus BackgroundLoader::status(std::string_view path, float* progress) const {
    std::lock_guard lock(mutex_);
    auto it = jobs_.find(path);
    if (it == jobs_.end()) {
        if (progress) {
            *progress = 0.0f;
        }
        return LoadStatus::Invalid;
    }
    const Job& job = *it->second;
    if (progress) {
        *progress = job.status == LoadStatus::Loaded
                        ? 1.0f
                        : std::min(0.99f, float(job.done) / float(std::max<size_t>(job.total, 1)));
    }
    return job.status;
}

bool BackgroundLoader::busy() const {
    std::lock_guard lock(mutex_);
    for (const auto& [key, job] : jobs_) {
        if (job->status == LoadStatus::InProgress) {
            return true;
        }
    }
    return false;
}

LoadStatus BackgroundLoader::wait(std::string_view path) const {
    std::unique_lock lock(mutex_);
    auto it = jobs_.find(path);
    if (it == jobs_.end()) {
        return LoadStatus::Invalid;
    }
    std::shared_ptr<Job> job = it->second;
    finished_.wait(lock, [&] { return stopping_ || job->status != LoadStatus::InProgress; });
    return job->status;
}

std::shared_ptr<Resource> BackgroundLoader::take(std::string_view path) {
    std::shared_ptr<Job> job;
    bool last = false;
    {
        std::lock_guard lock(mutex_);
        auto it = jobs_.find(path);
        if (it == jobs_.end() || it->second->status == LoadStatus::InProgress) {
            return nullptr;
        }
        if (it->second->status == LoadStatus::Failed) {
            jobs_.erase(it);
            return nullptr;
        }
        job = it->second;
        if (--job->requests <= 0) {
            jobs_.erase(it);
            last = true;
        }
    }
    // The thread is done with this job: its results are ours alone now. The
    // last request hands them over (a picture's pixels move, not copied).
    auto hand_over = [last](std::shared_ptr<Resource>& res) { return last ? std::move(res) : res; };
    // Dependencies first, so the main resource's finisher finds them cached.
    for (size_t i = job->decoded.size(); i-- > 1;) {
        auto& [p, res] = job->decoded[i];
        if (!cache_.is_cached(p)) {
            cache_.finish(p, hand_over(res));
        }
    }
    auto& [main_path, main_res] = job->decoded.front();
    if (auto hit = cache_.cached(main_path)) {
        return hit;
    }
    return cache_.finish(main_path, hand_over(main_res));
}

void BackgroundLoader::run() {
    while (true) {
        std::shared_ptr<Job> job;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
            if (stopping_) {
                return;
            }
            job = queue_.front();
            queue_.pop_front();
        }
        load_job(job);
    }
}

void BackgroundLoader::load_job(const std::shared_ptr<Job>& job) {
    const ResourceRoot& root = cache_.root();
    std::vector<std::pair<std::string, std::shared_ptr<Resource>>> decoded;
    std::deque<std::pair<std::string, bool>> todo{{job->path, true}}; // (path, required)
    std::set<std::string> seen{job->path};
    bool failed = false;
    while (!todo.empty() && !failed) {
        auto [path, required] = todo.front();
        todo.pop_front();
        {
            std::lock_guard lock(mutex_);
            if (stopping_) {
                return;
            }
        }
        std::shared_ptr<Resource> res = cache_.decode(path);
        if (!res) {
            // An instanced scene that cannot be read fails the load; a picture
            // or map is reported again by whoever asks for it later.
            failed = required;
        } else {
            if (auto* scene = dynamic_cast<PackedScene*>(res.get())) {
                for (const std::string& sub : scene->instanced_scenes()) {
                    std::string p = root.scene_path(sub);
                    if (p.empty() || !root.exists(p)) {
                        log::error("Scene '{}': instanced scene '{}' does not exist", scene->file(),
                                   sub);
                        failed = true;
                        break;
                    }
                    if (seen.insert(p).second) {
                        todo.emplace_back(p, true);
                    }
                }
                for (const std::string& text : scene->text_settings()) {
                    if (!ResourceRoot::is_scene_path(text) && cache_.can_decode(text) &&
                        root.exists(text) && seen.insert(text).second) {
                        todo.emplace_back(text, false);
                    }
                }
            } else if (auto* tiled = dynamic_cast<TiledMapFile*>(res.get())) {
                for (std::string& dep : tiled_dependencies(*tiled, path)) {
                    if (cache_.can_decode(dep) && root.exists(dep) && seen.insert(dep).second) {
                        todo.emplace_back(std::move(dep), false);
                    }
                }
            }
            decoded.emplace_back(path, std::move(res));
        }
        std::lock_guard lock(mutex_);
        job->done = seen.size() - todo.size();
        job->total = seen.size();
    }
    {
        std::lock_guard lock(mutex_);
        job->status = failed ? LoadStatus::Failed : LoadStatus::Loaded;
        if (!failed) {
            job->decoded = std::move(decoded);
        }
    }
    finished_.notify_all();
}

} // namespace rw
