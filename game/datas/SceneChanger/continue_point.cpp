#include "game/datas/SceneChanger/continue_point.h"

#include "engine/resources/packed_scene.h"
#include "engine/resources/resource_root.h"
#include "engine/storage/config_file.h"
#include "engine/storage/file_io.h"
#include "engine/storage/user_dir.h"

namespace rewild {

namespace {

constexpr int kMaxRootInstances = 8;

// The scene file of a path or an "id://" reference, or nothing when there is
// none; a damaged one names itself in one line.
std::shared_ptr<rw::PackedScene> read_scene(const rw::ResourceRoot& resources,
                                            const std::string& scene_id) {
    std::string id =
        scene_id.starts_with(rw::kIdScheme) ? resources.resolve_id(scene_id) : scene_id;
    if (id.empty() || !resources.scene_exists(id)) {
        return nullptr;
    }
    std::optional<std::filesystem::path> file = resources.resolve(resources.scene_path(id));
    if (!file) {
        return nullptr;
    }
    rw::files::ReadResult text = rw::files::read(*file, rw::kMaxSceneFileBytes);
    return text.ok() ? rw::PackedScene::parse(text.data, id) : nullptr;
}

} // namespace

ContinuePoint::ContinuePoint(const rw::UserDir& user) : ContinuePoint(user.file(kFileName)) {}

ContinuePoint::ContinuePoint(std::filesystem::path file) : file_(std::move(file)) {}

void ContinuePoint::store(const std::string& scene) const {
    rw::ConfigFile config;
    config.set_value(kSection, kKey, rw::Variant(scene));
    // Off the frame: the level exit must not wait for the disk.
    config.save_later(file_);
}

std::string ContinuePoint::load(const rw::ResourceRoot& resources) const {
    return stored_scene(resources).value_or(kFirstLevel);
}

std::optional<std::string> ContinuePoint::stored_scene(const rw::ResourceRoot& resources) const {
    // A missing file is no continue point; a damaged one also says why.
    rw::ConfigFile config;
    if (!exists() || config.load(file_) != rw::ConfigError::Ok) {
        return std::nullopt;
    }
    rw::Variant value = config.get_value(kSection, kKey);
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
    // A scene whose root is an instance extends that scene: its root type is
    // the instanced one's. A few steps at most, so a loop of them ends.
    std::string id = scene_id;
    for (int step = 0; step < kMaxRootInstances; ++step) {
        std::shared_ptr<rw::PackedScene> scene = read_scene(resources, id);
        if (!scene) {
            return false;
        }
        if (scene->root.instance.empty()) {
            return scene->root.type == kLevelRootType || scene->root.type == kEndingRootType;
        }
        id = scene->root.instance;
    }
    return false;
}

bool ContinuePoint::exists() const {
    return !file_.empty() && rw::files::exists(file_);
}

} // namespace rewild
