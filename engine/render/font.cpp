/*
 * Opens font faces per size through SDL_ttf, measures text and turns lines into textures, keeping
 * both results until they go unused. Measuring and rendering clamp the size, look in their cache,
 * and on a miss go through face(), which reads the font file once and opens sizes from those
 * bytes. Cache hits stamp the entry with frame_; end_frame advances that counter and drops stale
 * entries. A resource root must be set before the first face is asked for, since a failed open is
 * remembered for the Font's life.
 */
#include "engine/render/font.h"

#include "engine/core/log.h"
#include "engine/render/render_files.h"
#include "engine/render/texture.h"
#include "engine/storage/file_io.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <climits>

namespace rw {

namespace {

bool ensure_ttf() {
    // The static initialiser runs once per process, so a failed start is logged once and not tried
    // again.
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
    for_each_line(text, [&](std::string_view line) { lines.push_back(line); });
    return lines;
}

namespace {
const ResourceRoot* g_font_root = nullptr;
} // namespace

void Font::use_resources(const ResourceRoot* root) {
    g_font_root = root;
}

void Font::stop_using_resources(const ResourceRoot* root) {
    // The comparison keeps a root installed later by another owner in use when the earlier owner
    // leaves.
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
    // Clamping before the lookup lets requests for 600 and 512 share the one face kept under 512.
    size = clamp_size(size);
    if (auto it = faces_.find(size); it != faces_.end()) {
        return it->second;
    }
    // After one failed open, sizes not yet open return null at once, without another read or log
    // line.
    if (failed_ || !ensure_ttf()) {
        return nullptr;
    }
    if (file_bytes_.empty()) {
        // Read once and kept: every size opens from memory, and laying out
        // a new text loads its glyphs without a seek and a read of the file
        // for each.
        std::string file = g_font_root ? resource_file(*g_font_root, path_) : std::string();
        if (!file.empty()) {
            file_bytes_ = files::read(file).data;
        }
    }
    // SDL takes the length as an int, hence the INT_MAX check. It reads the bytes in place, so
    // file_bytes_ must stay unchanged while a face is open.
    SDL_RWops* source = file_bytes_.empty() || file_bytes_.size() > size_t(INT_MAX)
                            ? nullptr
                            : SDL_RWFromConstMem(file_bytes_.data(), int(file_bytes_.size()));
    // The 1 hands `source` over to SDL_ttf, which closes it, so it is not freed here.
    TTF_Font* f = source ? TTF_OpenFontRW(source, 1, size) : nullptr;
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
        // Size 100 gives an ascent of about 76, a descent of 24 and a line height of 117.
        return {s * 0.76f, s * 0.24f, s * 1.17f};
    }
    // SDL_ttf gives the descent as a negative number, while FontMetrics keeps it positive.
    return {float(TTF_FontAscent(f)), float(-TTF_FontDescent(f)), float(TTF_FontLineSkip(f))};
}

size_t Font::SizedTextHash::operator()(const SizedText& k) const {
    // Stored keys are hashed through this overload too; a view and a stored key with equal
    // contents must hash alike or lookups would miss.
    return std::hash<std::string_view>{}(k.text) ^ (size_t(k.size) * 0x9E3779B97F4A7C15ull);
}

Vec2 Font::measure(std::string_view text, int size) {
    size = clamp_size(size);
    if (auto it = measures_.find(SizedText{size, text}); it != measures_.end()) {
        it->second.last_used = frame_;
        return it->second.size;
    }
    Vec2 measured = measure_uncached(text, size);
    if (measures_.size() >= kMaxMeasures) {
        measures_.clear();
    }
    measures_.emplace(std::make_pair(size, std::string(text)), Measure{measured, frame_});
    return measured;
}

Vec2 Font::measure_uncached(std::string_view text, int size) {
    FontMetrics m = metrics(size);
    TTF_Font* f = face(size);
    float width = 0;
    size_t lines = 0;
    for_each_line(text, [&](std::string_view line) {
        ++lines;
        int w = 0, h = 0;
        if (f) {
            buf_.assign(line);
            TTF_SizeUTF8(f, buf_.c_str(), &w, &h);
        } else {
            w = int(float(line.size()) * float(size) * 0.6f);
        }
        width = std::max(width, float(w));
    });
    // for_each_line calls back at least once, even for empty text, so `lines - 1` cannot wrap and
    // empty text is one line high. Without a font, "ab\nabc" at size 100 measures about 180 by
    // 217.
    float height = m.ascent + m.descent + float(lines - 1) * m.line_height;
    return {width, height};
}

std::shared_ptr<Texture> Font::render_line(std::string_view line, int size) {
    if (line.empty()) {
        return nullptr;
    }
    size = clamp_size(size);
    if (auto it = lines_.find(SizedText{size, line}); it != lines_.end()) {
        it->second.last_used = frame_;
        return it->second.texture;
    }
    TTF_Font* f = face(size);
    if (!f) {
        return nullptr;
    }
    buf_.assign(line);
    SDL_Surface* s = TTF_RenderUTF8_Blended(f, buf_.c_str(), SDL_Color{255, 255, 255, 255});
    if (!s) {
        log::error("text: cannot render \"{}\": {}", line, TTF_GetError());
        return nullptr;
    }
    auto tex = texture_from_surface(s);
    SDL_FreeSurface(s);
    // Failures are not cached, so the next call for this line tries again.
    if (!tex) {
        return nullptr;
    }
    lines_.insert_or_assign(std::make_pair(size, std::string(line)), Line{tex, frame_});
    return tex;
}

void Font::end_frame(uint64_t keep_frames) {
    ++frame_;
    // With keep_frames 120, an entry last used at frame 10 survives frame 130 and is dropped at
    // 131. A caller still holding a dropped texture keeps it alive.
    auto stale = [&](const auto& entry) { return frame_ - entry.second.last_used > keep_frames; };
    std::erase_if(lines_, stale);
    std::erase_if(measures_, stale);
}

} // namespace rw
