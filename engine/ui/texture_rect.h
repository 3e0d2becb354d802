#pragma once
// A picture in a rectangle. Textures are drawn with nearest filtering, so
// pixel art stays sharp at any scale. Unless `expand` is on, the picture's
// own size is the control's minimum size.

#include "engine/render/texture.h"
#include "engine/ui/control.h"

#include <memory>
#include <string>

namespace rw {

enum class StretchMode : uint8_t {
    Scale,              // fills the rectangle
    Tile,               // repeats at its own size from the top-left
    Keep,               // own size at the top-left
    KeepCentered,       // own size in the middle
    KeepAspect,         // as large as fits, at the top-left
    KeepAspectCentered, // as large as fits, in the middle
    KeepAspectCovered,  // covers the rectangle, cropped around the middle
};

class TextureRect : public Control {
public:
    explicit TextureRect(std::string name = {});
    const char* type_name() const override { return "TextureRect"; }

    const std::shared_ptr<Texture>& texture() const { return texture_; }
    void set_texture(std::shared_ptr<Texture> texture);
    // Loads a PNG by resource path; an empty path clears the texture, a
    // missing file logs one error and leaves none.
    void set_texture_path(const std::string& path);

    StretchMode stretch_mode() const { return stretch_; }
    void set_stretch_mode(StretchMode mode);
    bool is_expand() const { return expand_; }
    void set_expand(bool on);
    bool is_flipped_h() const { return flip_h_; }
    void set_flip_h(bool on);
    bool is_flipped_v() const { return flip_v_; }
    void set_flip_v(bool on);

    Vec2 get_minimum_size() const override;
    void draw_content(Canvas& canvas) override;

private:
    std::shared_ptr<Texture> texture_;
    StretchMode stretch_ = StretchMode::Scale;
    bool expand_ = false;
    bool flip_h_ = false;
    bool flip_v_ = false;
};

} // namespace rw
