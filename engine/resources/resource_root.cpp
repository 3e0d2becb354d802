#include "engine/resources/resource_root.h"

#include "engine/core/log.h"
#include "engine/resources/packed_scene.h"
#include "engine/storage/file_io.h"
#include "engine/storage/json.h"

#include <algorithm>
#include <optional>

namespace rw {

namespace fs = std::filesystem;

namespace {

// Finds the text of a scene file's top-level "id" without building the
// document, and stops reading there (scene files state it first): start-up
// indexes every scene, so this reads a few hundred bytes of each, not all.
class TopLevelId {
public:
    using Json = json::Json;
    std::optional<std::string> id;

    bool null() { return scalar(); }
    bool boolean(bool) { return scalar(); }
    bool number_integer(Json::number_integer_t) { return scalar(); }
    bool number_unsigned(Json::number_unsigned_t) { return scalar(); }
    bool number_float(Json::number_float_t, const Json::string_t&) { return scalar(); }
    bool binary(Json::binary_t&) { return scalar(); }
    // Finding the id also returns false, to stop the reading, so the result of sax_parse cannot
    // tell success from failure and top_level_id ignores it. Whatever follows the id goes
    // unchecked.
    bool string(Json::string_t& text) {
        if (id_next_ && depth_ == 1) {
            id = text;
            return false;
        }
        return scalar();
    }
    bool start_object(size_t) { return open(); }
    bool start_array(size_t) { return depth_ > 0 && open(); }
    bool end_object() { return close(); }
    bool end_array() { return close(); }
    // Set anew at each key, so a nested "id" does not count. In {"root":{"id":"a"},"id":"b"} the
    // inner key comes at depth 2 and clears the flag, the outer one at depth 1 sets it, and the
    // result is "b".
    bool key(Json::string_t& name) {
        id_next_ = depth_ == 1 && name == "id";
        return true;
    }
    // Returning false instead of throwing means that damage ahead of the id simply leaves it
    // unset.
    bool parse_error(size_t, const std::string&, const nlohmann::detail::exception&) {
        return false;
    }

private:
    // A top-level value that is no object, or an "id" that is no text: no id.
    bool scalar() { return depth_ > 0 && !(id_next_ && depth_ == 1); }
    // An "id" holding an object or array ends the search as well. The limit is tested before
    // counting, so depth_ never exceeds json::kMaxParseDepth.
    bool open() {
        if ((id_next_ && depth_ == 1) || depth_ >= json::kMaxParseDepth) {
            return false;
        }
        ++depth_;
        return true;
    }
    bool close() {
        --depth_;
        return true;
    }

    // Open objects and arrays; 1 means directly inside the outermost object.
    int depth_ = 0;
    bool id_next_ = false;
};

std::optional<std::string> top_level_id(std::string_view text) {
    TopLevelId reader;
    json::Json::sax_parse(text.begin(), text.end(), &reader);
    return reader.id;
}
} // namespace

ResourceRoot::ResourceRoot(fs::path dir) : dir_(std::move(dir)) {}

// Prefers "../assets" from the executable's folder, then the data_name folder in "../share". When
// neither exists the first is returned, so the caller may get a path that is not there.
fs::path ResourceRoot::find_beside(const fs::path& exe_dir, std::string_view data_name) {
    auto tidy = [](const fs::path& dir) {
        std::error_code ec;
        fs::path canonical = fs::weakly_canonical(dir, ec);
        return ec ? dir : canonical;
    };
    fs::path build_tree = tidy(exe_dir / ".." / "assets");
    std::error_code ec;
    if (fs::is_directory(build_tree, ec) || data_name.empty() || data_name == "." ||
        data_name.find('/') != data_name.npos || !is_confined(data_name)) {
        return build_tree;
    }
    fs::path installed = tidy(exe_dir / ".." / "share" / std::string(data_name));
    return fs::is_directory(installed, ec) ? installed : build_tree;
}

// Judges the text alone, without touching the disk. "." segments pass, ".." never does, even where
// it would stay inside, as in "a/../b"; join is the one that resolves those.
bool ResourceRoot::is_confined(std::string_view path) {
    if (path.find('\0') != std::string_view::npos || path.find('\\') != std::string_view::npos ||
        path.find(':') != std::string_view::npos) {
        return false;
    }
    if (!path.empty() && path.front() == '/') {
        return false;
    }
    if (path.empty() || path == ".") {
        return true;
    }
    // A trailing '/' names a folder and is allowed; empty segments elsewhere are not.
    if (path.back() == '/') {
        // Only one slash is taken off: "a//" becomes "a/", whose empty last segment is refused
        // below.
        path.remove_suffix(1);
    }
    size_t start = 0;
    while (true) {
        size_t slash = path.find('/', start);
        std::string_view seg = path.substr(start, slash == path.npos ? path.npos : slash - start);
        if (seg.empty() || seg == "..") {
            return false;
        }
        if (slash == path.npos) {
            return true;
        }
        start = slash + 1;
    }
}

std::optional<fs::path> ResourceRoot::resolve(std::string_view path) const {
    if (!is_confined(path) || dir_.empty()) {
        return std::nullopt;
    }
    if (path.empty() || path == ".") {
        return dir_;
    }
    return dir_ / fs::path(std::string(path));
}

// With base_dir "maps/town" and relative "../tiles/a.tsj", the parts are maps and town, ".." drops
// town, and the result is "maps/tiles/a.tsj". A ".." with no part left would leave the root and
// gives nullopt. The result can be empty, meaning the root itself.
std::optional<std::string> ResourceRoot::join(std::string_view base_dir,
                                              std::string_view relative) {
    // is_confined cannot be used on relative, because it refuses "..".
    if (relative.empty() || relative.front() == '/' || relative.find('\\') != relative.npos ||
        relative.find('\0') != relative.npos || relative.find(':') != relative.npos) {
        return std::nullopt;
    }
    std::vector<std::string_view> parts;
    auto push_all = [&parts](std::string_view p) {
        size_t start = 0;
        while (start <= p.size()) {
            size_t slash = p.find('/', start);
            std::string_view seg = p.substr(start, slash == p.npos ? p.npos : slash - start);
            if (seg == "..") {
                if (parts.empty()) {
                    return false;
                }
                parts.pop_back();
            } else if (!seg.empty() && seg != ".") {
                parts.push_back(seg);
            }
            if (slash == p.npos) {
                break;
            }
            start = slash + 1;
        }
        return true;
    };
    if (!is_confined(base_dir) || !push_all(base_dir) || !push_all(relative)) {
        return std::nullopt;
    }
    std::string out;
    for (std::string_view seg : parts) {
        if (!out.empty()) {
            out += '/';
        }
        out += seg;
    }
    return out;
}

// A path without '/' gives an empty text, the root folder, which join accepts as base_dir.
std::string ResourceRoot::dir_of(std::string_view path) {
    size_t slash = path.rfind('/');
    return slash == path.npos ? std::string() : std::string(path.substr(0, slash));
}

bool ResourceRoot::is_scene_path(std::string_view path) {
    return path.ends_with(kSceneSuffix);
}

std::string ResourceRoot::scene_path(std::string_view scene_id) const {
    std::string id = scene_id.starts_with(kIdScheme) ? resolve_id(scene_id) : std::string(scene_id);
    if (id.empty() || is_scene_path(id)) {
        return id;
    }
    return id + std::string(kSceneSuffix);
}

std::string ResourceRoot::scene_id_of(std::string_view scene_path) {
    if (is_scene_path(scene_path)) {
        scene_path.remove_suffix(kSceneSuffix.size());
    }
    return std::string(scene_path);
}

// "./scenes/./a" becomes "scenes/a". ".." and empty segments are kept, so is_confined can still
// refuse them.
std::string ResourceRoot::without_dot_segments(std::string_view path) {
    std::string out;
    size_t start = 0;
    while (start <= path.size()) {
        size_t slash = path.find('/', start);
        size_t end = slash == path.npos ? path.size() : slash;
        std::string_view seg = path.substr(start, end - start);
        const bool last = slash == path.npos;
        if (seg != ".") {
            out += seg;
            if (!last) {
                out += '/';
            }
        }
        if (last) {
            break;
        }
        start = slash + 1;
    }
    return out;
}

std::string ResourceRoot::plain_scene_id(std::string_view scene_id) {
    if (scene_id.starts_with(kIdScheme)) {
        return std::string(scene_id);
    }
    return scene_id_of(without_dot_segments(scene_id));
}

bool ResourceRoot::exists(std::string_view path) const {
    auto file = resolve(path);
    return file && files::exists(*file);
}

bool ResourceRoot::scene_exists(std::string_view scene_id) const {
    std::string p = scene_path(scene_id);
    return !p.empty() && exists(p);
}

std::vector<std::string> ResourceRoot::list(std::string_view folder) const {
    auto dir = resolve(folder);
    if (!dir) {
        return {};
    }
    std::vector<std::string> out = files::list_files(*dir);
    // The trailing '/' is how list_recursive tells folders from files.
    for (std::string& d : files::list_dirs(*dir)) {
        out.push_back(d + "/");
    }
    std::sort(out.begin(), out.end());
    return out;
}

std::vector<std::string> ResourceRoot::list_recursive(std::string_view folder) const {
    std::vector<std::string> out;
    std::string prefix(folder);
    if (!prefix.empty() && prefix.back() != '/') {
        prefix += '/';
    }
    for (const std::string& entry : list(folder)) {
        if (entry.back() == '/') {
            auto sub = list_recursive(prefix + entry.substr(0, entry.size() - 1));
            out.insert(out.end(), sub.begin(), sub.end());
        } else {
            out.push_back(prefix + entry);
        }
    }
    std::sort(out.begin(), out.end());
    return out;
}

// Paths come sorted, so which scene keeps a duplicated id does not depend on the order the disk
// lists them in.
void ResourceRoot::index_ids() {
    ids_.clear();
    for (const std::string& path : list_recursive("")) {
        if (!is_scene_path(path)) {
            continue;
        }
        files::ReadResult r = files::read(dir_ / path, kMaxSceneFileBytes);
        if (!r.ok()) {
            continue;
        }
        std::optional<std::string> id = top_level_id(r.data);
        if (!id || id->empty()) {
            continue; // a damaged file is reported when the scene is loaded
        }
        add_id(std::move(*id), scene_id_of(path));
    }
}

// The first scene to claim an id keeps it; the same pair given again is ignored without a warning.
void ResourceRoot::add_id(std::string id, std::string scene_id) {
    auto it = ids_.find(id);
    if (it != ids_.end()) {
        if (it->second != scene_id) {
            log::warning("Resource id '{}' is declared by both '{}' and '{}'; keeping the first",
                         id, it->second, scene_id);
        }
        return;
    }
    ids_.emplace(std::move(id), std::move(scene_id));
}

std::string ResourceRoot::resolve_id(std::string_view reference) const {
    if (!reference.starts_with(kIdScheme)) {
        return std::string(reference);
    }
    auto it = ids_.find(reference.substr(kIdScheme.size()));
    return it == ids_.end() ? std::string() : it->second;
}

} // namespace rw
