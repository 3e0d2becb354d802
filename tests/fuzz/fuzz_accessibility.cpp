// The accessibility file as the reduced-motion setting reads it: the flag
// comes out on or off, and a change is stored and read back.
#include "engine/storage/file_io.h"
#include "game/systems/accessibility/motion_settings.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    rw::fuzz::InputScope scope;
    const auto file = rw::fuzz::scratch_dir() / rewild::MotionSettings::kSaveFileName;
    rw::files::write_atomic(file, rw::fuzz::bytes_of(data, size));
    rewild::MotionSettings settings(file);
    double scale = settings.motion_scale();
    if (scale != 1.0 && scale != rewild::MotionSettings::kReducedMotionScale) {
        __builtin_trap();
    }
    const bool wanted = !settings.reduced_motion();
    settings.set_reduced_motion(wanted);
    if (rewild::MotionSettings(file).reduced_motion() != wanted) {
        __builtin_trap();
    }
    return 0;
}
