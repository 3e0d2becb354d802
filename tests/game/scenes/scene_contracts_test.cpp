// Every scene the game ships gives its node classes the children they
// declare: a child renamed or retyped in a scene file is an error at load,
// not a feature that quietly stops working.

#include "engine/app/engine_types.h"
#include "engine/core/log.h"
#include "engine/render/font.h"
#include "engine/resources/packed_scene.h"
#include "engine/resources/resource_services.h"
#include "game/scenes/register_game_types.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace rewild::test {
namespace {

namespace fs = std::filesystem;

// Two asset roots are in play: scene files are listed and read as text from this source tree,
// while the fixture's services load from REWILD_TEST_ASSET_DIR, so an identifier found here must
// resolve there too. Both tests instance scenes and judge them by the Error lines logged
// meanwhile.
const fs::path kSourceAssets = REWILD_SOURCE_DIR "/assets";
constexpr std::string_view kSceneSuffix = ".scene.json";

// A file that cannot be opened gives an empty string, which the caller notices when its search
// text is not found.
std::string read_text(const fs::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Every scene file under assets/, by identifier.
std::vector<std::string> scene_ids() {
    std::vector<std::string> ids;
    for (const auto& entry : fs::recursive_directory_iterator(kSourceAssets)) {
        // The generic form has forward slashes on every platform, so "scenes/ui/ui.scene.json"
        // becomes the identifier "scenes/ui/ui".
        const std::string path = fs::relative(entry.path(), kSourceAssets).generic_string();
        if (entry.is_regular_file() && path.ends_with(kSceneSuffix)) {
            ids.push_back(path.substr(0, path.size() - kSceneSuffix.size()));
        }
    }
    // Directory iteration has no specified order; sorting keeps the order of ids, and of failures,
    // stable.
    std::sort(ids.begin(), ids.end());
    return ids;
}

class SceneContracts : public ::testing::Test {
protected:
    SceneContracts() : services_(REWILD_TEST_ASSET_DIR, registry_) {
        rw::register_engine_types(registry_);
        register_game_types(registry_);
        // Labels measure their texts in the built font as they are set.
        rw::Font::use_resources(&services_.root);
    }
    // Runs before the members are destroyed, so services_.root still exists when the font lets go
    // of it.
    ~SceneContracts() override { rw::Font::stop_using_resources(&services_.root); }
    // The errors of instancing `text` as the scene `scene_id`.
    std::vector<std::string> errors_of(const std::string& text, const std::string& scene_id) {
        // Capturing starts before the parse, so parse errors count as well. The scene must still
        // instance despite the broken child: that fault shows only in the log.
        rw::LogCapture log;
        auto scene = rw::PackedScene::parse(text, scene_id);
        EXPECT_TRUE(scene && services_.instancer.instance(*scene)) << scene_id << " instances";
        return log.texts(rw::LogLevel::Error);
    }

    // Declared before services_, whose constructor takes it: members are built in this order and
    // destroyed in reverse.
    rw::ClassRegistry registry_;
    rw::ResourceServices services_;
};

TEST_F(SceneContracts, EverySceneUnderAssetsGivesItsNodesTheChildrenTheyDeclare) {
    const std::vector<std::string> ids = scene_ids();
    // Without a minimum, an empty list would let the loop below pass having checked nothing.
    ASSERT_GE(ids.size(), 16u) << "the levels, the robot, the props and the screens";
    for (const std::string& id : ids) {
        // A fresh capture for each scene ties its errors to one id.
        rw::LogCapture log;
        EXPECT_TRUE(services_.instancer.instance(id)) << id;
        EXPECT_EQ(log.texts(rw::LogLevel::Error), std::vector<std::string>{}) << id;
    }
}

TEST_F(SceneContracts, ARenamedOrRetypedChildIsOneErrorLineNamingTheFileAndTheNode) {
    struct Case {
        const char* scene;
        const char* from;
        const char* to;
        const char* error;
    };
    for (const Case& c : {
             Case{"scenes/ui/ui", R"("name": "GlitchEffect")", R"("name": "GlitchOverlay")",
                  "Scene 'scenes/ui/ui.scene.json', node '.': required child 'GlitchEffect' "
                  "(ColorRect) is missing"},
             Case{"scenes/objects/time_object", R"("type": "CharacterBody2D")",
                  R"("type": "StaticBody2D")",
                  "Scene 'scenes/objects/time_object.scene.json', node '.': child 'PastBox' is "
                  "a StaticBody2D, not a CharacterBody2D"},
             Case{"scenes/ui/ending_screen", R"("name": "Sunlight")", R"("name": "Sunshine")",
                  "Scene 'scenes/ui/ending_screen.scene.json', node '.': required child "
                  "'%Sunlight' (ColorRect) is missing"},
         }) {
        std::string text = read_text(kSourceAssets / (std::string(c.scene) + ".scene.json"));
        // Only the first match is replaced, and only in memory, so each case breaks one child.
        const size_t at = text.find(c.from);
        ASSERT_NE(at, std::string::npos) << c.scene << " has " << c.from;
        text.replace(at, std::string_view(c.from).size(), c.to);
        // Comparing the whole list also rejects any additional error the edit sets off.
        EXPECT_EQ(errors_of(text, c.scene), std::vector<std::string>{c.error});
    }
}

} // namespace
} // namespace rewild::test
