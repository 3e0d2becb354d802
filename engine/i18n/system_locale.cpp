/*
 * Asks SDL for the preferred locales and keeps only the first, copying its strings out before the
 * list is freed.
 */
#include "engine/i18n/system_locale.h"

#include <SDL.h>

namespace rw {

std::string system_locale() {
    SDL_Locale* list = SDL_GetPreferredLocales();
    if (!list) {
        return {};
    }
    std::string out;
    if (list[0].language) {
        out = list[0].language;
        if (list[0].country && *list[0].country) {
            out += '_';
            out += list[0].country;
        }
    }
    SDL_free(list);
    return out;
}

} // namespace rw
