/*
 * Holds two shared records and turns JSON files into dictionaries. load_json first has resolve map
 * the path to a file under the chosen root, then reads it with a size limit, parses it and
 * converts the result; a failure at any stage ends in an empty dictionary.
 */
#include "game/services/data_manager.h"

#include "engine/core/log.h"
#include "engine/resources/resource_root.h"
#include "engine/storage/file_io.h"
#include "engine/storage/json.h"

namespace rewild {

DataManager::DataManager(const rw::ResourceRoot* resources, std::filesystem::path user_folder)
    : rw::Node(kServiceName), resources_(resources), user_folder_(std::move(user_folder)) {}

void DataManager::cache_player_data(SharedRecord data) {
    // The kept record is never null, which clear_cache relies on when it calls through the
    // pointer.
    player_data_ = data ? std::move(data) : make_record();
}

void DataManager::cache_ecosystem_state(SharedRecord state) {
    ecosystem_state_ = state ? std::move(state) : make_record();
}

void DataManager::clear_cache() {
    player_data_->clear();
    ecosystem_state_->clear();
}

rw::Dictionary DataManager::load_json(const std::string& path, JsonSource source) const {
    std::filesystem::path file = resolve(path, source);
    // An empty path from resolve becomes a NotFound result, so refused paths and failed reads
    // share the error branch below.
    rw::files::ReadResult read = file.empty()
                                     ? rw::files::ReadResult{rw::files::ReadError::NotFound, {}}
                                     : rw::files::read(file, kMaxJsonBytes);
    if (!read.ok()) {
        rw::log::error("Не удалось загрузить JSON: {}", path);
        return {};
    }
    std::optional<rw::json::Json> parsed =
        rw::json::parse_file_text(read.data, path, {.max_bytes = kMaxJsonBytes});
    // An array or a bare value parses well but is turned away here, since as_dict needs an object.
    if (!parsed || !parsed->is_object()) {
        return {};
    }
    return rw::json::to_variant(*parsed).as_dict();
}

std::filesystem::path DataManager::resolve(const std::string& path, JsonSource source) const {
    // Both roots follow the resource rules: plain relative '/'-separated paths.
    if (path.empty() || !rw::ResourceRoot::is_confined(path)) {
        return {};
    }
    if (source == JsonSource::Resources) {
        return resources_ ? resources_->resolve(path).value_or(std::filesystem::path{})
                          : std::filesystem::path{};
    }
    return user_folder_.empty() ? std::filesystem::path{} : user_folder_ / path;
}

} // namespace rewild
