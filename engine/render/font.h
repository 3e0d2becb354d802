#pragma once
// The interface's fonts (DejaVu Sans regular and bold, from <asset root>/fonts;
// they cover English, Russian and Kazakh), text measurement and a cache of
// rendered lines. Text is UTF-8; "\n" starts a new line. Measuring works
// without any renderer, so layout is the same in headless runs.

#include "engine/core/math.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <tuple>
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

    // Drops cached lines not drawn in the last `keep_frames` frames.
    void end_frame(uint64_t keep_frames = 120);
    size_t cached_lines() const { return lines_.size(); }

    // Sizes are clamped to this range.
    static constexpr int kMinSize = 1;
    static constexpr int kMaxSize = 512;

private:
    TTF_Font* face(int size);

    std::string path_;
    bool failed_ = false;
    std::map<int, TTF_Font*> faces_;
    struct Line {
        std::shared_ptr<Texture> texture;
        uint64_t last_used = 0;
    };
    std::map<std::pair<int, std::string>, Line, std::less<>> lines_;
    uint64_t frame_ = 0;
};

// Splits text at "\n" (a trailing "\r" is dropped from each line).
std::vector<std::string_view> split_lines(std::string_view text);

} // namespace rw
