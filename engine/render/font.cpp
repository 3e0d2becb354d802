#include "engine/render/font.h"

#include "engine/core/log.h"
#include "engine/render/render_files.h"
#include "engine/render/texture.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>

namespace rw {

namespace {

bool ensure_ttf() {
    static bool ok = [] {
        if (TTF_WasInit() == 0 && TTF_Init() != 0) {
            log::error("text: cannot start SDL_ttf: {}", TTF_GetError());
            return false;
        }
        return true;
    }();
    return ok;
}

int clamp_size(int size) {
    return size < Font::kMinSize ? Font::kMinSize : (size > Font::kMaxSize ? Font::kMaxSize : size);
}

} // namespace

std::vector<std::string_view> split_lines(std::string_view text) {
    std::vector<std::string_view> lines;
    size_t start = 0;
    while (true) {
        size_t end = text.find('\n', start);
        std::string_view line = text.substr(start, end == text.npos ? text.npos : end - start);
        if (!line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }
        lines.push_back(line);
        if (end == text.npos) {
            break;
        }
        start = end + 1;
    }
    return lines;
}

namespace {
const ResourceRoot* g_font_root = nullptr;
} // namespace

void Font::use_resources(const ResourceRoot* root) {
    g_font_root = root;
}

void Font::stop_using_resources(const ResourceRoot* root) {
    if (g_font_root == root) {
        g_font_root = nullptr;
    }
}

Font& Font::default_font() {
    static Font f("fonts/DejaVuSans.ttf");
    return f;
}

Font& Font::bold_font() {
    static Font f("fonts/DejaVuSans-Bold.ttf");
    return f;
}

Font::Font(std::string resource_path) : path_(std::move(resource_path)) {}

Font::~Font() {
    // The process-wide fonts outlive SDL_ttf at exit; closing then is unsafe.
    if (TTF_WasInit() != 0) {
        for (auto& [size, f] : faces_) {
            TTF_CloseFont(f);
        }
    }
}

TTF_Font* Font::face(int size) {
    size = clamp_size(size);
    if (auto it = faces_.find(size); it != faces_.end()) {
        return it->second;
    }
    if (failed_ || !ensure_ttf()) {
        return nullptr;
    }
    std::string file = g_font_root ? resource_file(*g_font_root, path_) : std::string();
    TTF_Font* f = file.empty() ? nullptr : TTF_OpenFont(file.c_str(), size);
    if (!f) {
        log::error("text: cannot open font {}: {}", path_, TTF_GetError());
        failed_ = true;
        return nullptr;
    }
    TTF_SetFontHinting(f, TTF_HINTING_LIGHT);
    faces_[size] = f;
    return f;
}

FontMetrics Font::metrics(int size) {
    TTF_Font* f = face(size);
    if (!f) {
        // Without the font file layouts still get plausible numbers.
        float s = float(clamp_size(size));
        return {s * 0.76f, s * 0.24f, s * 1.17f};
    }
    return {float(TTF_FontAscent(f)), float(-TTF_FontDescent(f)), float(TTF_FontLineSkip(f))};
}

Vec2 Font::measure(std::string_view text, int size) {
    FontMetrics m = metrics(size);
    TTF_Font* f = face(size);
    float width = 0;
    auto lines = split_lines(text);
    std::string buf;
    for (std::string_view line : lines) {
        int w = 0, h = 0;
        if (f) {
            buf.assign(line);
            TTF_SizeUTF8(f, buf.c_str(), &w, &h);
        } else {
            w = int(float(line.size()) * float(clamp_size(size)) * 0.6f);
        }
        width = std::max(width, float(w));
    }
    float height = m.ascent + m.descent + float(lines.size() - 1) * m.line_height;
    return {width, height};
}

std::shared_ptr<Texture> Font::render_line(std::string_view line, int size) {
    if (line.empty()) {
        return nullptr;
    }
    size = clamp_size(size);
    auto key = std::make_pair(size, std::string(line));
    if (auto it = lines_.find(key); it != lines_.end()) {
        it->second.last_used = frame_;
        return it->second.texture;
    }
    TTF_Font* f = face(size);
    if (!f) {
        return nullptr;
    }
    SDL_Surface* s = TTF_RenderUTF8_Blended(f, key.second.c_str(), SDL_Color{255, 255, 255, 255});
    if (!s) {
        log::error("text: cannot render \"{}\": {}", line, TTF_GetError());
        return nullptr;
    }
    auto tex = texture_from_surface(s);
    SDL_FreeSurface(s);
    if (!tex) {
        return nullptr;
    }
    lines_[key] = {tex, frame_};
    return tex;
}

void Font::end_frame(uint64_t keep_frames) {
    ++frame_;
    for (auto it = lines_.begin(); it != lines_.end();) {
        if (frame_ - it->second.last_used > keep_frames) {
            it = lines_.erase(it);
        } else {
            ++it;
        }
    }
}

} // namespace rw
