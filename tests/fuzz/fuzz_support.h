#pragma once
// Shared by the libFuzzer harnesses: a private folder for per-user files,
// log lines kept off the console (and dropped after every input, so memory
// stays flat), and the built assets the harnesses resolve resources against.

#include "engine/core/log.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

#ifndef REWILD_FUZZ_ASSET_DIR
#error "REWILD_FUZZ_ASSET_DIR names the built assets"
#endif

namespace rw::fuzz {

inline std::string_view bytes_of(const uint8_t* data, size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

inline std::filesystem::path asset_dir() {
    return REWILD_FUZZ_ASSET_DIR;
}

// A folder of this process's own under the system temp folder.
inline const std::filesystem::path& scratch_dir() {
    static const std::filesystem::path dir = [] {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "rewild-fuzz-XXXXXX").string();
        const char* made = ::mkdtemp(pattern.data());
        return made ? std::filesystem::path(made) : std::filesystem::temp_directory_path();
    }();
    return dir;
}

// Lives for the whole run; call forget() after each input.
inline LogCapture& quiet_log() {
    static LogCapture capture;
    return capture;
}

struct InputScope {
    InputScope() { quiet_log(); }
    ~InputScope() { quiet_log().clear(); }
};

} // namespace rw::fuzz
