// PNG through the image loader the texture cache uses.
#include "engine/resources/image_data.h"
#include "tests/fuzz/fuzz_support.h"

// Decodes the input and traps if an accepted image has a non-positive side or the wrong pixel
// count: 3 by 2 must hold 24 elements.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    rw::fuzz::InputScope scope;
    auto image = rw::ImageData::decode(rw::fuzz::bytes_of(data, size), "fuzz.png");
    if (image && (image->width <= 0 || image->height <= 0 ||
                  image->pixels.size() != size_t(image->width) * image->height * 4)) {
        __builtin_trap();
    }
    return 0;
}
