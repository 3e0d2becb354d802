// Sprite-frame files, then a sprite playing every animation they name.
#include "engine/render/animated_sprite_2d.h"
#include "engine/render/sprite_frames.h"
#include "tests/fuzz/fuzz_support.h"

// Parses the input as sprite frames and advances each animation by a small step, then a large one.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    rw::fuzz::InputScope scope;
    auto frames = rw::SpriteFrames::from_json(rw::fuzz::bytes_of(data, size), "fuzz.frames.json");
    if (!frames) {
        return 0;
    }
    rw::AnimatedSprite2D sprite("Fuzz");
    sprite.set_sprite_frames(frames);
    for (const std::string& name : frames->animation_names()) {
        sprite.play(name);
        sprite.advance(0.5);
        sprite.advance(10.0);
    }
    // Placed after the loop, so a name the file may not define is requested even when it lists no
    // animations.
    sprite.play("missing");
    return 0;
}
