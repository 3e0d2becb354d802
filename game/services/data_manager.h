#pragma once
// The data service ("DataManager" at the top of the tree): keeps two shared
// records in memory, the player's and the ecosystem's, and reads JSON files.
// The cache holds the very records it is handed, so emptying it empties them
// for whoever handed them in too.
//
// load_json reads only inside the game's resources or the per-user folder,
// chosen by the caller, never by the path: a path that is absolute, climbs
// with "..", or is otherwise not a plain relative path is refused like a
// file that cannot be opened.

#include "engine/core/variant.h"
#include "engine/scene/node.h"
#include "game/services/game_service.h"
#include "game/services/shared_record.h"

#include <cstddef>
#include <filesystem>
#include <string>

namespace rw {
class ResourceRoot;
}

namespace rewild {

enum class JsonSource { Resources, UserFolder };

class DataManager : public rw::Node {
public:
    static constexpr const char* kServiceName = "DataManager";
    // The game's data records are a few kilobytes; larger files are refused.
    static constexpr size_t kMaxJsonBytes = size_t{1} << 20;

    // `resources` may be null (no resource can then be read); an empty
    // `user_folder` likewise refuses every per-user path.
    DataManager(const rw::ResourceRoot* resources, std::filesystem::path user_folder);
    const char* type_name() const override { return "DataManager"; }

    // A null record is kept as a fresh empty one.
    void cache_player_data(SharedRecord data);
    SharedRecord get_player_data() const { return player_data_; }
    void cache_ecosystem_state(SharedRecord state);
    SharedRecord get_ecosystem_state() const { return ecosystem_state_; }
    // Empties both kept records in place.
    void clear_cache();

    // The object the file holds; empty when the text is not a JSON object.
    // A file that cannot be opened (or a refused path) logs
    // "Не удалось загрузить JSON: <path>" and gives an empty record.
    rw::Dictionary load_json(const std::string& path,
                             JsonSource source = JsonSource::Resources) const;

private:
    std::filesystem::path resolve(const std::string& path, JsonSource source) const;

    const rw::ResourceRoot* resources_;
    std::filesystem::path user_folder_;
    SharedRecord player_data_ = make_record();
    SharedRecord ecosystem_state_ = make_record();
    ServiceEntry<DataManager> service_entry_{*this};
};

} // namespace rewild
