#include "game/datas/SceneChanger/continue_point.h"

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
    // Off the frame: the level exit must not wait for the disk.
    config.save_later(file_);
}

std::string ContinuePoint::load(const rw::ResourceRoot& resources) const {
    // A missing file is no continue point; a damaged one also says why.
    rw::ConfigFile config;
    if (!exists() || config.load(file_) != rw::ConfigError::Ok) {
        return FIRST_LEVEL;
    }
    rw::Variant value = config.get_value(SECTION, KEY);
    if (value.is_nil()) {
        return FIRST_LEVEL;
    }
    std::string scene = value.to_string();
    std::string id = scene.starts_with(rw::kIdScheme) ? resources.resolve_id(scene) : scene;
    return !id.empty() && resources.scene_exists(id) ? scene : FIRST_LEVEL;
}

bool ContinuePoint::exists() const {
    return !file_.empty() && rw::files::exists(file_);
}

} // namespace rewild
