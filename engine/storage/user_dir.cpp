#include "engine/storage/user_dir.h"

#include "engine/core/log.h"
#include "engine/storage/file_io.h"

#include <SDL.h>

#include <mutex>

namespace rw::user_dir {

namespace fs = std::filesystem;

namespace {
std::mutex g_mutex;
fs::path g_override;
fs::path g_default;
bool g_default_done = false;

bool is_safe_relative(std::string_view rel) {
    if (rel.empty() || rel.front() == '/' || rel.find('\0') != std::string_view::npos ||
        rel.find('\\') != std::string_view::npos) {
        return false;
    }
    size_t start = 0;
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

fs::path path() {
    std::lock_guard lock(g_mutex);
    if (!g_override.empty()) {
        files::make_dirs(g_override);
        return g_override;
    }
    if (!g_default_done) {
        g_default_done = true;
        if (char* p = SDL_GetPrefPath("Rewild", "Rewild")) {
            g_default = p;
            SDL_free(p);
        } else {
            log::warning("No per-user data folder: {}", SDL_GetError());
        }
    }
    return g_default;
}

void set_override(fs::path dir) {
    std::lock_guard lock(g_mutex);
    g_override = std::move(dir);
    if (!g_override.empty() && !files::make_dirs(g_override)) {
        log::error("Cannot create the per-user folder '{}'", g_override.string());
    }
}

fs::path file(std::string_view relative) {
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

bool make_dir(std::string_view relative) {
    fs::path p = file(relative);
    return !p.empty() && files::make_dirs(p);
}

std::vector<std::string> list_files(std::string_view relative) {
    fs::path p = relative.empty() ? path() : file(relative);
    return p.empty() ? std::vector<std::string>{} : files::list_files(p);
}

} // namespace rw::user_dir
