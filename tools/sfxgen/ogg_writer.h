#pragma once
// Encodes float samples as an OGG Vorbis file. Loops carry the tags the
// game's mixer reads to repeat a stream: LOOPSTART=0 and LOOPLENGTH=<frames>.

#include "tools/sfxgen/synth.h"

#include <filesystem>
#include <string>
#include <vector>

namespace rw::sfx {

struct OggRequest {
    std::vector<const Mono*> channels; // all of the same length
    float quality = 0.3f;              // Vorbis VBR quality, -0.1 to 1
    bool loop = false;
    uint32_t serial = 1; // fixed per file so the output is byte-for-byte repeatable
};

// Writes through a temporary file and a rename, so an interrupted build never
// leaves half a file behind. Returns an error text, empty on success.
std::string write_ogg(const std::filesystem::path& path, const OggRequest& request);

} // namespace rw::sfx
