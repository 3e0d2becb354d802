#pragma once
// Registers the render module's node types for scene files:
//   CanvasItem: visible, modulate, self_modulate, z_index, z_as_relative,
//     material (effect name); signal visibility_changed; show, hide, queue_redraw
//   Node2D: position, rotation, rotation_degrees, scale
//   Sprite2D: texture, centered, offset, flip_h, flip_v, region_enabled,
//     region_position, region_size, hframes, vframes, frame
//   AnimatedSprite2D: frames (a sprite-frame file), animation, autoplay,
//     frame, speed_scale, centered, offset, flip_h, flip_v; signals
//     animation_finished, animation_looped, animation_changed, frame_changed
//   Polygon2D: polygon ([[x, y], ...]), color, offset
//   TileLayer: map, layer, enabled, shown
//   Camera2D: zoom, offset, limit_left/top/right/bottom, enabled, current
//   CanvasLayer: layer, visible, world_resolution, offset, rotation, scale
//   ParallaxBackground: scroll_offset, scroll_base_offset, scroll_base_scale,
//     scroll_ignore_camera_zoom
//   ParallaxLayer: motion_scale, motion_offset, motion_mirroring
//   CanvasModulate: color
// Bases come before the kinds that build on them; "Node" must already exist.

namespace rw {

class ClassRegistry;
class ResourceCache;

void register_render_types(ClassRegistry& registry);

// Teaches a resource cache to finish PNG images as textures (decoding stays
// on the loader thread, the texture is made on the main thread).
void register_render_resources(ResourceCache& cache);

} // namespace rw
