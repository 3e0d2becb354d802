#include "game/datas/SceneChanger/continue_point.h"

#include "engine/resources/packed_scene.h"
#include "engine/resources/resource_root.h"
#include "engine/storage/config_file.h"
#include "engine/storage/file_io.h"
#include "engine/storage/user_dir.h"

namespace rewild {

ContinuePoint::ContinuePoint(const rw::UserDir& user) : ContinuePoint(user.file(FILE_NAME)) {}

ContinuePoint::ContinuePoint(std::filesystem::path file) : file_(std::move(file)) {}

void ContinuePoint::store(const std::string& scene) const {
    rw::ConfigFile config;
    config.set_value(SECTION, KEY, rw::Variant(scene));
    (void)config.save(file_);
}

std::string ContinuePoint::load(const rw::ResourceRoot& resources) const {
    return stored_scene(resources).value_or(FIRST_LEVEL);
}

std::optional<std::string> ContinuePoint::stored_scene(const rw::ResourceRoot& resources) const {
    // A missing file is no continue point; a damaged one also says why.
    rw::ConfigFile config;
    if (!exists() || config.load(file_) != rw::ConfigError::Ok) {
        return std::nullopt;
    }
    rw::Variant value = config.get_value(SECTION, KEY);
    if (value.is_nil()) {
        return std::nullopt;
    }
    std::string scene = rw::ResourceRoot::plain_scene_id(value.to_string());
    if (!is_journey_scene(resources, scene)) {
        return std::nullopt;
    }
    return scene;
}

bool ContinuePoint::is_journey_scene(const rw::ResourceRoot& resources,
                                     const std::string& scene_id) {
    std::string id =
        scene_id.starts_with(rw::kIdScheme) ? resources.resolve_id(scene_id) : scene_id;
    if (id.empty() || !resources.scene_exists(id)) {
        return false;
    }
    std::optional<std::filesystem::path> file = resources.resolve(resources.scene_path(id));
    if (!file) {
        return false;
    }
    rw::files::ReadResult text = rw::files::read(*file, rw::kMaxSceneFileBytes);
    if (!text.ok()) {
        return false;
    }
    // A damaged scene file names itself in one line and opens nothing.
    std::shared_ptr<rw::PackedScene> scene = rw::PackedScene::parse(text.data, id);
    return scene && (scene->root.type == LEVEL_ROOT_TYPE || scene->root.type == ENDING_ROOT_TYPE);
}

bool ContinuePoint::exists() const {
    return !file_.empty() && rw::files::exists(file_);
}

} // namespace rewild
