/*
 * Blends a flat translucent wash into the background's own textures, then hides the wash, which
 * saves drawing it over the view every frame. bake_shade first checks that the scene is simple
 * enough for this and returns false, with nothing changed, when it is not.
 */
#include "game/scenes/ui/main_menu_backdrop.h"

#include "engine/render/parallax_background.h"
#include "engine/render/sprite_2d.h"
#include "engine/render/texture.h"
#include "engine/ui/color_rect.h"

#include <vector>

namespace rewild {

namespace {

// Pixels are four bytes each with alpha last, so the scan starts at byte 3. A texture without
// pixels counts as opaque.
bool opaque(const rw::Texture& t) {
    const std::vector<uint8_t>& px = t.pixels();
    for (size_t i = 3; i < px.size(); i += 4) {
        if (px[i] != 255) {
            return false;
        }
    }
    return true;
}

// A copy of `t` with every colour moved toward `shade` by its alpha.
std::shared_ptr<rw::Texture> shaded(const rw::Texture& t, rw::Color shade) {
    std::vector<uint8_t> px = t.pixels();
    const float keep = 1.0f - shade.a;
    // With a red of 1 and an alpha of 0.25, a red byte of 200 becomes 200 * 0.75 + 63.75 + 0.5 =
    // 214.25, stored as 214; the 0.5 rounds to nearest. Alpha bytes stay as they are.
    const float add[3] = {shade.r * shade.a * 255.0f, shade.g * shade.a * 255.0f,
                          shade.b * shade.a * 255.0f};
    for (size_t i = 0; i + 3 < px.size(); i += 4) {
        for (size_t c = 0; c < 3; ++c) {
            px[i + c] = uint8_t(float(px[i + c]) * keep + add[c] + 0.5f);
        }
    }
    return rw::Texture::from_pixels(t.width(), t.height(), std::move(px), t.path());
}

// The background's sprites in drawing order, or nothing when it holds
// anything else that draws (or a sprite out of z order).
std::vector<rw::Sprite2D*> plain_sprites(rw::ParallaxBackground& background) {
    std::vector<rw::Sprite2D*> sprites;
    for (const auto& layer_node : background.children()) {
        auto* layer = dynamic_cast<rw::ParallaxLayer*>(layer_node.get());
        if (!layer || layer->z_index() != 0 || layer->material()) {
            return {};
        }
        for (const auto& child : layer->children()) {
            auto* sprite = dynamic_cast<rw::Sprite2D*>(child.get());
            if (!sprite || !sprite->texture() || sprite->z_index() != 0 ||
                !sprite->children().empty() || sprite->material()) {
                return {};
            }
            sprites.push_back(sprite);
        }
    }
    return sprites;
}

} // namespace

bool MainMenuBackdrop::bake_shade(rw::ParallaxBackground& background, rw::ColorRect& shade,
                                  rw::Vec2 view_size) {
    rw::Color color = shade.color() * shade.inherited_modulate() * shade.self_modulate();
    rw::Rect2 area = shade.get_global_rect();
    // A wash smaller than the view would leave part of the background unwashed, which whole
    // textures cannot reproduce.
    bool covers = area.position.x <= 0 && area.position.y <= 0 && area.end().x >= view_size.x &&
                  area.end().y >= view_size.y;
    if (!shade.is_visible() || shade.material() || !covers || color.a <= 0.0f || color.a >= 1.0f) {
        return false;
    }
    std::vector<rw::Sprite2D*> sprites = plain_sprites(background);
    // Blending weights a sprite by a and what lies beneath by 1 - a. These sum to 1, so a wash in
    // both appears once, provided the bottom layer is opaque and fills the view.
    if (sprites.empty() || !opaque(*sprites.front()->texture())) {
        return false;
    }
    rw::Sprite2D& bottom = *sprites.front();
    rw::Vec2 bottom_size = bottom.get_rect().size * bottom.scale();
    if (bottom.modulate().a < 1.0f || bottom_size.x < view_size.x || bottom_size.y < view_size.y) {
        return false;
    }
    // Each sprite gets its own new texture, so two sprites sharing one are each washed once.
    for (rw::Sprite2D* sprite : sprites) {
        sprite->set_texture(shaded(*sprite->texture(), color));
    }
    // Hiding the shade also makes a second call return false instead of darkening the pictures
    // again.
    shade.hide();
    return true;
}

} // namespace rewild
