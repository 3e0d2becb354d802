#pragma once
// Physical key codes (the key's place on the keyboard, whatever the layout),
// mouse button indices, and gamepad buttons and axes. The numbering is SDL's
// (scancodes, game controller buttons and axes, by their place on a standard
// pad whatever its labels), so a stored code reads back as the same key;
// game code uses these names and never SDL.

#include <string>

namespace rw {

namespace key {
constexpr int None = 0;
constexpr int A = 4, B = 5, C = 6, D = 7, E = 8, F = 9, G = 10, H = 11, I = 12, J = 13, K = 14,
              L = 15, M = 16, N = 17, O = 18, P = 19, Q = 20, R = 21, S = 22, T = 23, U = 24,
              V = 25, W = 26, X = 27, Y = 28, Z = 29;
constexpr int Num1 = 30, Num2 = 31, Num3 = 32, Num4 = 33, Num5 = 34, Num6 = 35, Num7 = 36,
              Num8 = 37, Num9 = 38, Num0 = 39;
constexpr int Enter = 40, Escape = 41, Backspace = 42, Tab = 43, Space = 44;
constexpr int Minus = 45, Equals = 46, LeftBracket = 47, RightBracket = 48, Backslash = 49,
              Semicolon = 51, Apostrophe = 52, Grave = 53, Comma = 54, Period = 55, Slash = 56;
constexpr int F1 = 58, F2 = 59, F3 = 60, F4 = 61, F5 = 62, F6 = 63, F7 = 64, F8 = 65, F9 = 66,
              F10 = 67, F11 = 68, F12 = 69;
constexpr int Insert = 73, Home = 74, PageUp = 75, Delete = 76, End = 77, PageDown = 78;
constexpr int Right = 79, Left = 80, Down = 81, Up = 82;
constexpr int KeypadEnter = 88;
constexpr int LeftCtrl = 224, LeftShift = 225, LeftAlt = 226, LeftMeta = 227, RightCtrl = 228,
              RightShift = 229, RightAlt = 230, RightMeta = 231;
} // namespace key

namespace mouse {
constexpr int Left = 1, Middle = 2, Right = 3, WheelUp = 4, WheelDown = 5;
} // namespace mouse

namespace pad {
// Face buttons by their place: South is A on one maker's pads, cross on another's.
constexpr int South = 0, East = 1, West = 2, North = 3, Back = 4, Guide = 5, Start = 6,
              LeftStick = 7, RightStick = 8, LeftShoulder = 9, RightShoulder = 10, DpadUp = 11,
              DpadDown = 12, DpadLeft = 13, DpadRight = 14;
} // namespace pad

namespace pad_axis {
// Sticks run -1 (left, up) to 1 (right, down); triggers 0 to 1.
constexpr int LeftX = 0, LeftY = 1, RightX = 2, RightY = 3, TriggerLeft = 4, TriggerRight = 5;
} // namespace pad_axis

// The readable name of a physical key code ("A", "Space", "Left"); a code
// without a name reads as "Key <code>", and 0 as an empty text.
std::string key_name(int physical_keycode);
// The text key under which a translation of a key's name is looked up, for
// names made of words ("Left" -> "KEY_LEFT", "Left Shift" ->
// "KEY_LEFT_SHIFT"); empty for names that read the same in every language
// ("A", "F5", "7", "Key 300").
std::string key_name_text_key(int physical_keycode);

} // namespace rw
