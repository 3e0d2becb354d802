#pragma once
// Eco ids choose the director's visual and sound variants by the keywords
// their text contains ("toxic", "oil", ...), case-sensitive.

#include <string>

namespace rewild {

inline bool id_has(const std::string& eco_id, const char* keyword) {
    return eco_id.find(keyword) != std::string::npos;
}

} // namespace rewild
