#pragma once
// Physical key codes (the key's place on the keyboard, whatever the layout),
// mouse button indices, and gamepad buttons and axes. The numbering is SDL's
// (scancodes, game controller buttons and axes, by their place on a standard
// pad whatever its labels), so a stored code reads back as the same key;
// game code uses these names and never SDL.

#include <string>

namespace rw {

namespace key {
constexpr int kNone = 0;
constexpr int kA = 4, kB = 5, kC = 6, kD = 7, kE = 8, kF = 9, kG = 10, kH = 11, kI = 12, kJ = 13,
              kK = 14, kL = 15, kM = 16, kN = 17, kO = 18, kP = 19, kQ = 20, kR = 21, kS = 22,
              kT = 23, kU = 24, kV = 25, kW = 26, kX = 27, kY = 28, kZ = 29;
constexpr int kNum1 = 30, kNum2 = 31, kNum3 = 32, kNum4 = 33, kNum5 = 34, kNum6 = 35, kNum7 = 36,
              kNum8 = 37, kNum9 = 38, kNum0 = 39;
constexpr int kEnter = 40, kEscape = 41, kBackspace = 42, kTab = 43, kSpace = 44;
constexpr int kMinus = 45, kEquals = 46, kLeftBracket = 47, kRightBracket = 48, kBackslash = 49,
              kSemicolon = 51, kApostrophe = 52, kGrave = 53, kComma = 54, kPeriod = 55,
              kSlash = 56;
constexpr int kF1 = 58, kF2 = 59, kF3 = 60, kF4 = 61, kF5 = 62, kF6 = 63, kF7 = 64, kF8 = 65,
              kF9 = 66, kF10 = 67, kF11 = 68, kF12 = 69;
constexpr int kInsert = 73, kHome = 74, kPageUp = 75, kDelete = 76, kEnd = 77, kPageDown = 78;
constexpr int kRight = 79, kLeft = 80, kDown = 81, kUp = 82;
constexpr int kKeypadEnter = 88;
constexpr int kLeftCtrl = 224, kLeftShift = 225, kLeftAlt = 226, kLeftMeta = 227, kRightCtrl = 228,
              kRightShift = 229, kRightAlt = 230, kRightMeta = 231;
} // namespace key

namespace mouse {
constexpr int kLeft = 1, kMiddle = 2, kRight = 3, kWheelUp = 4, kWheelDown = 5;
} // namespace mouse

namespace pad {
// Face buttons by their place: South is A on one maker's pads, cross on another's.
constexpr int kSouth = 0, kEast = 1, kWest = 2, kNorth = 3, kBack = 4, kGuide = 5, kStart = 6,
              kLeftStick = 7, kRightStick = 8, kLeftShoulder = 9, kRightShoulder = 10, kDpadUp = 11,
              kDpadDown = 12, kDpadLeft = 13, kDpadRight = 14;
} // namespace pad

namespace pad_axis {
// Sticks run -1 (left, up) to 1 (right, down); triggers 0 to 1.
constexpr int kLeftX = 0, kLeftY = 1, kRightX = 2, kRightY = 3, kTriggerLeft = 4, kTriggerRight = 5;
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
