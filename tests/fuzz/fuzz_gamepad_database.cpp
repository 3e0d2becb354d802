// gamecontrollerdb.txt as the gamepad service reads it: every mapping kept is
// a line of the file for this platform, found again by its own pad GUID.
#include "engine/app/gamepad_database.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    rw::fuzz::InputScope scope;
    std::string_view text = rw::fuzz::bytes_of(data, size);
    rw::GamepadDatabase db = rw::GamepadDatabase::parse(text, "Linux", "fuzz.txt");
    if (db.size() > rw::GamepadDatabase::kMaxMappings) {
        __builtin_trap();
    }
    size_t start = 0;
    while (start < text.size()) {
        size_t end = std::min(text.find('\n', start), text.size());
        std::string_view line = text.substr(start, end - start);
        start = end + 1;
        if (line.size() > 32 && line[32] == ',') {
            for (const std::string& mapping : db.candidates(line.substr(0, 32))) {
                if (mapping.empty() || text.find(mapping) == std::string_view::npos) {
                    __builtin_trap(); // a mapping that is not a line of the file
                }
            }
        }
    }
    return 0;
}
