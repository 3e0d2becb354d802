#include "engine/render/renderer.h"

#include "engine/render/texture.h"

namespace rw {

Color PixelBuffer::at(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) {
        return {0, 0, 0, 0};
    }
    const uint8_t* p = &rgba[(size_t(y) * size_t(width) + size_t(x)) * 4];
    return Color::rgb8(p[0], p[1], p[2], p[3]);
}

Renderer::~Renderer() = default;

TextureId Renderer::texture_for(const Texture& texture) {
    auto it = uploads_.find(texture.serial());
    if (it != uploads_.end()) {
        Upload& up = it->second;
        if (up.revision == texture.revision() && !up.source.expired()) {
            return up.id;
        }
        destroy_texture(up.id);
        uploads_.erase(it);
    }
    TextureId id = create_texture(texture.width(), texture.height(), texture.pixels().data());
    if (id != 0) {
        uploads_[texture.serial()] = {texture.weak_from_this(), id, texture.revision()};
    }
    return id;
}

void Renderer::collect_garbage() {
    for (auto it = uploads_.begin(); it != uploads_.end();) {
        if (it->second.source.expired()) {
            destroy_texture(it->second.id);
            it = uploads_.erase(it);
        } else {
            ++it;
        }
    }
}

void Renderer::release_uploads() {
    for (auto& [serial, up] : uploads_) {
        destroy_texture(up.id);
    }
    uploads_.clear();
}

NullRenderer::~NullRenderer() {
    release_uploads();
}

TextureId NullRenderer::create_texture(int w, int h, const uint8_t*) {
    TextureId id = next_++;
    sizes_[id] = {w, h};
    return id;
}

TextureId NullRenderer::create_target(int w, int h) {
    return create_texture(w, h, nullptr);
}

void NullRenderer::destroy_texture(TextureId id) {
    sizes_.erase(id);
}

Size2i NullRenderer::texture_size(TextureId id) const {
    auto it = sizes_.find(id);
    return it == sizes_.end() ? Size2i{} : it->second;
}

} // namespace rw
