#include "engine/storage/file_io.h"

#include "engine/core/log.h"
#include "engine/storage/file_writer.h"

#include <algorithm>
#include <cstdio>
#include <mutex>
#include <string>
#include <system_error>
#include <vector>

#include <csignal>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

namespace rw::files {

namespace fs = std::filesystem;

ReadResult read(const fs::path& path, size_t max_bytes) {
    wait_for_writes_of(path);
    ReadResult r;
    std::error_code ec;
    if (!fs::is_regular_file(path, ec)) {
        r.error = fs::exists(path, ec) ? ReadError::CantOpen : ReadError::NotFound;
        return r;
    }
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) {
        r.error = ReadError::CantOpen;
        return r;
    }
    char buf[1 << 16];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) {
        if (r.data.size() + n > max_bytes) {
            r.error = ReadError::TooLarge;
            r.data.clear();
            break;
        }
        r.data.append(buf, n);
    }
    if (r.error == ReadError::Ok && std::ferror(f)) {
        r.error = ReadError::CantOpen;
        r.data.clear();
    }
    std::fclose(f);
    return r;
}

namespace {

// Temporaries are "<file>.tmp-XXXXXX"; a kill between creating one and the
// rename leaves it behind.
constexpr const char* kTempInfix = ".tmp-";

// Removes what earlier writes of `path` left behind when they were killed,
// and the fixed "<file>.tmp" older versions used. Links are removed, never
// followed. The process replaces one file at a time (write_atomic holds
// g_replacing), so no temporary found here is in use.
void remove_stale_temporaries(const fs::path& path) {
    std::error_code ec;
    fs::path dir = path.has_parent_path() ? path.parent_path() : fs::path(".");
    std::string name = path.filename().string();
    std::string old_name = name + ".tmp";
    std::string prefix = name + kTempInfix;
    std::vector<fs::path> stale;
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        std::string entry = it->path().filename().string();
        if (entry == old_name || (entry.size() == prefix.size() + 6 && entry.starts_with(prefix))) {
            stale.push_back(it->path());
        }
    }
    for (const fs::path& p : stale) {
        fs::remove(p, ec);
    }
}

std::mutex g_replacing;

// In a browser page the files live in memory until the page copies them to
// its persistent storage (tools/web/pre.js), so every change is sent there
// at once: a reload or a closed tab then keeps it. A no-op elsewhere.
void persist_change() {
#ifdef __EMSCRIPTEN__
    MAIN_THREAD_ASYNC_EM_ASM({
        if (Module.rewildPersist) {
            Module.rewildPersist();
        }
    });
#endif
}

// Past a file-size limit (ulimit -f) the kernel kills the writer with
// SIGXFSZ; ignored, the write fails with EFBIG instead, and the save fails
// like any other full disk. Set at every write, so nothing that changed the
// signal's handling since can bring the kill back.
void survive_file_size_limit() {
    std::signal(SIGXFSZ, SIG_IGN);
}

} // namespace

bool write_atomic(const fs::path& path, std::string_view data) {
    survive_file_size_limit();
    // A direct write after queued ones of the same file lands after them.
    wait_for_writes_of(path);
    std::lock_guard replacing(g_replacing);
    std::error_code ec;
    if (path.has_parent_path() && !fs::is_directory(path.parent_path(), ec)) {
        log::error("Cannot save '{}': its folder does not exist", path.string());
        return false;
    }
    remove_stale_temporaries(path);
    // A fresh, unique name created exclusively: whatever already lies beside
    // the target (a planted file or symlink) is never opened or followed.
    std::string tmp_name = path.string() + kTempInfix + "XXXXXX";
    int fd = ::mkostemp(tmp_name.data(), O_CLOEXEC);
    if (fd < 0) {
        log::error("Cannot save '{}': the temporary file cannot be created", path.string());
        return false;
    }
    fs::path tmp = tmp_name;
    // mkostemp makes the file private; saves stay readable as before.
    ::fchmod(fd, 0644);
    bool ok = true;
    const char* p = data.data();
    size_t left = data.size();
    while (ok && left > 0) {
        ssize_t w = ::write(fd, p, left);
        if (w < 0) {
            ok = errno == EINTR;
            continue;
        }
        p += w;
        left -= static_cast<size_t>(w);
    }
    ok = ok && ::fsync(fd) == 0;
    ok = (::close(fd) == 0) && ok;
    if (ok) {
        fs::rename(tmp, path, ec);
        ok = !ec;
    }
    if (ok) {
        // The rename lives in the folder: flush it too, so a power cut right
        // after a save leaves the new file, not an empty name.
        fs::path dir = path.has_parent_path() ? path.parent_path() : fs::path(".");
        int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (dfd >= 0) {
            ::fsync(dfd);
            ::close(dfd);
        }
    }
    if (!ok) {
        fs::remove(tmp, ec);
        log::error("Cannot save '{}': writing failed, the old file is kept", path.string());
    }
    persist_change();
    return ok;
}

bool exists(const fs::path& path) {
    wait_for_writes_of(path);
    std::error_code ec;
    return fs::exists(path, ec);
}

bool is_directory(const fs::path& path) {
    std::error_code ec;
    return fs::is_directory(path, ec);
}

bool make_dirs(const fs::path& dir) {
    std::error_code ec;
    fs::create_directories(dir, ec);
    return fs::is_directory(dir, ec);
}

bool remove(const fs::path& path) {
    std::error_code ec;
    bool removed = fs::remove(path, ec);
    if (removed) {
        persist_change();
    }
    return removed;
}

namespace {
std::vector<std::string> list_entries(const fs::path& dir, bool want_dirs) {
    std::vector<std::string> out;
    std::error_code ec;
    fs::directory_iterator it(dir, ec), end;
    for (; !ec && it != end; it.increment(ec)) {
        std::error_code ec2;
        bool is_dir = it->is_directory(ec2);
        bool is_file = it->is_regular_file(ec2);
        if ((want_dirs && is_dir) || (!want_dirs && is_file)) {
            out.push_back(it->path().filename().string());
        }
    }
    std::sort(out.begin(), out.end());
    return out;
}
} // namespace

std::vector<std::string> list_files(const fs::path& dir) {
    return list_entries(dir, false);
}
std::vector<std::string> list_dirs(const fs::path& dir) {
    return list_entries(dir, true);
}

bool is_valid_utf8(std::string_view s) {
    size_t i = 0;
    const size_t n = s.size();
    while (i < n) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        if (c < 0x80) {
            ++i;
            continue;
        }
        size_t len;
        uint32_t cp;
        if ((c & 0xE0) == 0xC0) {
            len = 2;
            cp = c & 0x1F;
        } else if ((c & 0xF0) == 0xE0) {
            len = 3;
            cp = c & 0x0F;
        } else if ((c & 0xF8) == 0xF0) {
            len = 4;
            cp = c & 0x07;
        } else {
            return false;
        }
        if (i + len > n) {
            return false;
        }
        for (size_t k = 1; k < len; ++k) {
            unsigned char cc = static_cast<unsigned char>(s[i + k]);
            if ((cc & 0xC0) != 0x80) {
                return false;
            }
            cp = (cp << 6) | (cc & 0x3F);
        }
        static constexpr uint32_t kMin[5] = {0, 0, 0x80, 0x800, 0x10000};
        if (cp < kMin[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
            return false;
        }
        i += len;
    }
    return true;
}

} // namespace rw::files
