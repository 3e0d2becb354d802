#pragma once
// The interface's fonts (DejaVu Sans regular and bold, from <asset root>/fonts;
// they cover English, Russian and Kazakh), text measurement and a cache of
// rendered lines. Text is UTF-8; "\n" starts a new line. Measuring works
// without any renderer, so layout is the same in headless runs.
//
// Shaping a string is dear, and the interface asks for the same few strings
// every frame: measurements and rendered lines are both kept by (size, text)
// and looked up without copying the text. A changed text, size or font is a
// different key, so nothing stale is ever returned; entries not asked for in
// a while are dropped at the end of a frame.

#include "engine/core/math.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

typedef struct _TTF_Font TTF_Font;

namespace rw {

class ResourceRoot;
class Texture;

enum class HAlign : uint8_t { Left, Center, Right };
enum class VAlign : uint8_t { Top, Center, Bottom };

struct FontMetrics {
    float ascent = 0;      // baseline below the line's top
    float descent = 0;     // below the baseline, positive
    float line_height = 0; // distance between baselines
};

class Font {
public:
    // DejaVuSans.ttf / DejaVuSans-Bold.ttf, opened on first use. Like SDL_ttf
    // under them, these two are shared by the whole process: the one place
    // left where trees share something. Their files are read from the root
    // given to use_resources (the app's, or a test's).
    static Font& default_font();
    static Font& bold_font();
    static void use_resources(const ResourceRoot* root);
    // Forgets `root` if it is the one in use (its owner is going away).
    static void stop_using_resources(const ResourceRoot* root);

    explicit Font(std::string resource_path);
    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    // Width of the widest line and height of all lines at `size` pixels.
    Vec2 measure(std::string_view text, int size);
    FontMetrics metrics(int size);
    // One line rendered white on transparent (tint it when drawing). Cached by
    // (text, size); nullptr for empty text or without the font file.
    std::shared_ptr<Texture> render_line(std::string_view line, int size);

    // Drops cached lines and measurements not used in the last `keep_frames`
    // frames.
    void end_frame(uint64_t keep_frames = 120);
    size_t cached_lines() const { return lines_.size(); }
    size_t cached_measures() const { return measures_.size(); }

    // Sizes are clamped to this range.
    static constexpr int kMinSize = 1;
    static constexpr int kMaxSize = 512;

    // Measurements kept at most; runs that never end a frame (headless
    // layout) start afresh past this.
    static constexpr size_t kMaxMeasures = 4096;

private:
    // (size, text) keys, found by a string_view without building a string.
    struct SizedText {
        int size;
        std::string_view text;
    };
    struct SizedTextHash {
        using is_transparent = void;
        size_t operator()(const SizedText& k) const;
        size_t operator()(const std::pair<int, std::string>& k) const {
            return (*this)(SizedText{k.first, k.second});
        }
    };
    struct SizedTextEqual {
        using is_transparent = void;
        static SizedText view(const SizedText& k) { return k; }
        static SizedText view(const std::pair<int, std::string>& k) { return {k.first, k.second}; }
        template <class A, class B> bool operator()(const A& a, const B& b) const {
            SizedText x = view(a), y = view(b);
            return x.size == y.size && x.text == y.text;
        }
    };
    template <class V>
    using SizedTextMap =
        std::unordered_map<std::pair<int, std::string>, V, SizedTextHash, SizedTextEqual>;

    TTF_Font* face(int size);
    Vec2 measure_uncached(std::string_view text, int size);

    std::string path_;
    // The font file's bytes, which every open size reads from; declared
    // before the faces so it outlives them.
    std::string file_bytes_;
    bool failed_ = false;
    std::map<int, TTF_Font*> faces_;
    struct Line {
        std::shared_ptr<Texture> texture;
        uint64_t last_used = 0;
    };
    SizedTextMap<Line> lines_;
    struct Measure {
        Vec2 size;
        uint64_t last_used = 0;
    };
    SizedTextMap<Measure> measures_;
    std::string buf_; // a line made NUL-terminated for SDL_ttf
    uint64_t frame_ = 0;
};

// Splits text at "\n" (a trailing "\r" is dropped from each line).
std::vector<std::string_view> split_lines(std::string_view text);

// Calls fn(line) for each line split_lines would give, without a list.
template <class Fn> void for_each_line(std::string_view text, Fn&& fn) {
    size_t start = 0;
    while (true) {
        size_t end = text.find('\n', start);
        std::string_view line = text.substr(start, end == text.npos ? text.npos : end - start);
        if (!line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }
        fn(line);
        if (end == text.npos) {
            return;
        }
        start = end + 1;
    }
}

} // namespace rw
