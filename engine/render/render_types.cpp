/*
 * Connects the render module to the scene and resource systems: one function registers the node
 * types by calling each type's own registration, the other installs the step that turns decoded
 * PNG data into a Texture.
 */
#include "engine/render/render_types.h"

#include "engine/render/animated_sprite_2d.h"
#include "engine/render/camera_2d.h"
#include "engine/render/canvas_layer.h"
#include "engine/render/canvas_modulate.h"
#include "engine/render/parallax_background.h"
#include "engine/render/polygon_2d.h"
#include "engine/render/sprite_2d.h"
#include "engine/render/texture.h"
#include "engine/render/tile_layer.h"
#include "engine/resources/class_registry.h"
#include "engine/resources/image_data.h"
#include "engine/resources/resource_cache.h"

namespace rw {

void register_render_types(ClassRegistry& registry) {
    CanvasItem::register_type(registry);
    CanvasItem2D::register_type(registry);
    Sprite2D::register_type(registry);
    AnimatedSprite2D::register_type(registry);
    Polygon2D::register_type(registry);
    TileLayer::register_type(registry);
    Camera2D::register_type(registry);
    CanvasModulate::register_type(registry);
    CanvasLayer::register_type(registry);
    ParallaxBackground::register_type(registry);
    ParallaxLayer::register_type(registry);
}

void register_render_resources(ResourceCache& cache) {
    cache.set_finisher(".png", [](std::shared_ptr<Resource> decoded, const std::string& path) {
        auto image = std::dynamic_pointer_cast<ImageData>(decoded);
        if (!image) {
            // Anything that is not ImageData passes through unchanged, null included.
            return decoded;
        }
        // A decoded picture nobody else holds gives its pixels to the
        // texture instead of a copy of them.
        decoded.reset();
        if (image.use_count() == 1) {
            return std::shared_ptr<Resource>(
                Texture::from_pixels(image->width, image->height, std::move(image->pixels), path));
        }
        // Another owner still needs the pixels, so the image is left intact.
        return std::shared_ptr<Resource>(Texture::from_image(*image, path));
    });
}

} // namespace rw
