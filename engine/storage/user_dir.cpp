/*
 * Turns relative paths made by the game into paths inside one per-user folder, and creates or
 * lists folders there. The folder is handed over at construction or asked of SDL by the first
 * path() call, which stores the answer under the mutex. file() checks the relative path before
 * joining it to path(), and the other two calls build on these, so an empty path carries a failure
 * up to the caller.
 */
#include "engine/storage/user_dir.h"

#include "engine/core/log.h"
#include "engine/storage/file_io.h"

#include <SDL.h>

namespace rw {

namespace fs = std::filesystem;

namespace {
bool is_safe_relative(std::string_view rel) {
    if (rel.empty() || rel.front() == '/' || rel.find('\0') != std::string_view::npos ||
        rel.find('\\') != std::string_view::npos) {
        return false;
    }
    size_t start = 0;
    // Walks the segments between slashes: "a//b" is refused for its empty middle, while the empty
    // rest of "saves/" passes because no slash follows it.
    while (start <= rel.size()) {
        size_t slash = rel.find('/', start);
        std::string_view seg =
            rel.substr(start, slash == std::string_view::npos ? rel.npos : slash - start);
        if (seg == ".." || (seg.empty() && slash != std::string_view::npos)) {
            return false;
        }
        if (slash == std::string_view::npos) {
            break;
        }
        start = slash + 1;
    }
    return true;
}

} // namespace

UserDir::UserDir(std::string organisation, std::string application)
    : organisation_(std::move(organisation)), application_(std::move(application)) {}

UserDir::UserDir(fs::path dir) : dir_(std::move(dir)), resolved_(true) {
    if (!dir_.empty() && !files::make_dirs(dir_)) {
        log::error("Cannot create the per-user folder '{}'", dir_.string());
    }
}

fs::path UserDir::path() const {
    std::lock_guard lock(mutex_);
    if (!resolved_) {
        // Set before the outcome is known, so a failed lookup is not repeated: later calls return
        // the empty dir_.
        resolved_ = true;
        if (application_.empty()) {
            return {};
        }
        if (char* p = SDL_GetPrefPath(organisation_.c_str(), application_.c_str())) {
            dir_ = p;
            SDL_free(p);
        } else {
            log::warning("No per-user data folder: {}", SDL_GetError());
        }
    } else if (!dir_.empty()) {
        // Makes the folder again if it was deleted since the last call.
        files::make_dirs(dir_);
    }
    return dir_;
}

fs::path UserDir::file(std::string_view relative) const {
    if (!is_safe_relative(relative)) {
        log::error("Refusing a per-user path outside the per-user folder: '{}'",
                   std::string(relative.substr(0, 200)));
        return {};
    }
    fs::path base = path();
    if (base.empty()) {
        return {};
    }
    return base / fs::path(std::string(relative));
}

bool UserDir::make_dir(std::string_view relative) const {
    fs::path p = file(relative);
    return !p.empty() && files::make_dirs(p);
}

std::vector<std::string> UserDir::list_files(std::string_view relative) const {
    // An empty name means the per-user folder itself; file() would refuse it.
    fs::path p = relative.empty() ? path() : file(relative);
    return p.empty() ? std::vector<std::string>{} : files::list_files(p);
}

} // namespace rw
