/*
 * Wraps text greedily: each paragraph is cut at spaces, and words join the current line while the
 * measured result still fits.
 */
#include "engine/ui/text_layout.h"

#include "engine/render/canvas.h"
#include "engine/render/font.h"

namespace rw {

std::vector<std::string> wrap_text(std::string_view text, int font_size, float width, bool bold) {
    std::vector<std::string> out;
    for (std::string_view paragraph : split_lines(text)) {
        std::string line;
        size_t i = 0;
        while (i <= paragraph.size()) {
            size_t end = paragraph.find(' ', i);
            if (end == std::string_view::npos) {
                end = paragraph.size();
            }
            std::string_view word = paragraph.substr(i, end - i);
            i = end + 1;
            // Empty words come from leading, trailing or repeated spaces; skipping them leaves one
            // space between words.
            if (word.empty()) {
                continue;
            }
            std::string candidate =
                line.empty() ? std::string(word) : line + " " + std::string(word);
            // The whole candidate line is measured, not a sum of words. A first word is taken
            // whatever its width, so no empty line precedes an overlong one.
            if (!line.empty() && Canvas::get_string_size(candidate, font_size, bold).x > width) {
                out.push_back(std::move(line));
                line = std::string(word);
            } else {
                line = std::move(candidate);
            }
        }
        // Pushed even when empty, which keeps blank lines in the text.
        out.push_back(std::move(line));
    }
    return out;
}

std::string join_lines(const std::vector<std::string>& lines) {
    std::string out;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (i > 0) {
            out += '\n';
        }
        out += lines[i];
    }
    return out;
}

} // namespace rw
