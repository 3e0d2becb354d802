#pragma once
// Named animations for AnimatedSprite2D: frames (a texture and the region of
// it to show), frames per second and a loop flag.
//
// Sprite-frame files (*.frames.json) cut one sheet into a grid of equal
// frames, numbered row by row from 0:
//
//   {
//     "texture": "art/player/robot.png",      resource path of the sheet
//     "frame_size": [32, 32],                  width and height of one frame
//     "animations": {
//       "idle":  {"frames": [0, 1, 2, 3], "fps": 6, "loop": true},
//       "death": {"frames": [8, 9, [0, 64, 48, 32]], "fps": 10, "loop": false}
//     }
//   }
//
// A frame is a grid index or an explicit [x, y, w, h] region of the sheet.
// "columns" gives the grid's width in frames (by default the sheet's width
// divided by the frame width). An
// animation may name its own "texture" (with the same frame_size grid). "fps"
// defaults to 5 and "loop" to true. Unknown keys are ignored.

#include "engine/core/math.h"
#include "engine/render/texture.h"

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace rw {

class ResourceCache;

class SpriteFrames {
public:
    struct Frame {
        std::shared_ptr<Texture> texture;
        Rect2 region;          // texture pixels; empty means the whole texture
        float duration = 1.0f; // relative to 1 / fps
    };
    struct Animation {
        std::vector<Frame> frames;
        double fps = 5.0;
        bool loop = true;
    };

    bool has_animation(const std::string& name) const { return anims_.count(name) != 0; }
    void add_animation(const std::string& name) { anims_[name]; }
    void remove_animation(const std::string& name) { anims_.erase(name); }
    std::vector<std::string> animation_names() const;
    // nullptr for an unknown animation.
    const Animation* animation(const std::string& name) const;

    void add_frame(const std::string& name, std::shared_ptr<Texture> texture, Rect2 region = {},
                   float duration = 1.0f);
    void set_animation_speed(const std::string& name, double fps);
    void set_animation_loop(const std::string& name, bool loop);
    int frame_count(const std::string& name) const;
    double animation_speed(const std::string& name) const;
    bool animation_loop(const std::string& name) const;

    // Reads the JSON format above, loading its textures through `textures`
    // (without one the frames have no texture). On an error logs one line
    // naming `source` and returns nullptr.
    static std::shared_ptr<SpriteFrames> from_json(std::string_view json_text,
                                                   std::string_view source = "sprite frames",
                                                   ResourceCache* textures = nullptr);
    const std::string& path() const { return path_; }

private:
    friend std::shared_ptr<SpriteFrames> load_sprite_frames(ResourceCache&, std::string_view);
    std::map<std::string, Animation> anims_;
    std::string path_;
};

// Loads a sprite-frame file by resource path, with its textures, through
// `cache`; nullptr on error.
std::shared_ptr<SpriteFrames> load_sprite_frames(ResourceCache& cache,
                                                 std::string_view resource_path);

} // namespace rw
