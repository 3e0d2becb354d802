#pragma once
// The per-user data folder: where the continue point, key bindings, language
// choice and save slots live. By default SDL's pref path for organisation and
// application "Rewild" (on Linux ~/.local/share/Rewild/Rewild/); the app, the
// headless runner and tests can point it at a folder of their own.

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace rw::user_dir {

// The folder, created on first use. Empty when SDL cannot give one and no
// override is set (saving then fails quietly, loading yields defaults).
std::filesystem::path path();

// Uses `dir` instead of SDL's pref path (created if missing); an empty path
// returns to the default.
void set_override(std::filesystem::path dir);

// A file or folder inside the per-user folder. `relative` is a '/'-separated
// path made by the game ("saves/slot_1.json"); absolute paths, ".." segments,
// backslashes and NUL bytes are refused and give an empty path.
std::filesystem::path file(std::string_view relative);

// Creates a folder inside the per-user folder; true if it exists afterwards.
bool make_dir(std::string_view relative);

// Names of the regular files in a folder of the per-user folder, sorted.
std::vector<std::string> list_files(std::string_view relative);

} // namespace rw::user_dir
