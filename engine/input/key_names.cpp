/*
 * Turns physical key codes into readable names, and names made of words into translation keys.
 * key_name takes the text from SDL's scancode table or builds a numbered fallback;
 * key_name_text_key works on that result letter by letter.
 */
#include "engine/input/keys.h"

#include <SDL.h>

#include <cctype>

namespace rw {

// key_name casts these codes straight to SDL_Scancode, so a checked constant that differs from
// SDL's stops the build instead of naming the wrong key.
static_assert(key::kA == SDL_SCANCODE_A && key::kZ == SDL_SCANCODE_Z);
static_assert(key::kNum1 == SDL_SCANCODE_1 && key::kNum0 == SDL_SCANCODE_0);
static_assert(key::kEnter == SDL_SCANCODE_RETURN && key::kEscape == SDL_SCANCODE_ESCAPE);
static_assert(key::kTab == SDL_SCANCODE_TAB && key::kSpace == SDL_SCANCODE_SPACE);
static_assert(key::kF1 == SDL_SCANCODE_F1 && key::kF12 == SDL_SCANCODE_F12);
static_assert(key::kRight == SDL_SCANCODE_RIGHT && key::kUp == SDL_SCANCODE_UP);
static_assert(key::kKeypadEnter == SDL_SCANCODE_KP_ENTER);
static_assert(key::kLeftCtrl == SDL_SCANCODE_LCTRL && key::kRightMeta == SDL_SCANCODE_RGUI);
static_assert(mouse::kLeft == SDL_BUTTON_LEFT && mouse::kRight == SDL_BUTTON_RIGHT);

std::string key_name(int physical_keycode) {
    if (physical_keycode <= 0) {
        return {};
    }
    if (physical_keycode < SDL_NUM_SCANCODES) {
        // A static table inside SDL: usable before SDL_Init and without a window.
        const char* name = SDL_GetScancodeName(static_cast<SDL_Scancode>(physical_keycode));
        if (name && *name) {
            return name;
        }
    }
    return "Key " + std::to_string(physical_keycode);
}

std::string key_name_text_key(int physical_keycode) {
    if (physical_keycode <= 0 || physical_keycode >= SDL_NUM_SCANCODES) {
        return {};
    }
    const std::string name = key_name(physical_keycode);
    bool has_word = false;
    std::string text_key = "KEY_";
    for (char c : name) {
        auto u = static_cast<unsigned char>(c);
        if (c == ' ') {
            text_key += '_';
        } else if (std::isalpha(u)) {
            // A lowercase letter marks a word: "Left" becomes KEY_LEFT, while "A" passes the loop
            // without one and gives an empty text.
            has_word = has_word || std::islower(u);
            text_key += char(std::toupper(u));
        } else {
            // One such character rejects the whole name, which also covers the "Key 300" fallback.
            return {}; // digits and signs: "F5", "Keypad 7", "'"
        }
    }
    return has_word ? text_key : std::string();
}

} // namespace rw
