#pragma once
// Breaking text into lines that fit a width, for labels that wrap.

#include <string>
#include <string_view>
#include <vector>

namespace rw {

// Lines of `text` at `font_size` no wider than `width` where a break between
// words allows it (a word wider than the width keeps a line of its own).
// "\n" always breaks. Spaces at a break are dropped.
std::vector<std::string> wrap_text(std::string_view text, int font_size, float width,
                                   bool bold = false);

// Joins lines with "\n".
std::string join_lines(const std::vector<std::string>& lines);

} // namespace rw
