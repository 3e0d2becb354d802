// Translation catalogues (.po) as the language files are read.
#include "engine/i18n/po_catalogue.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    rw::fuzz::InputScope scope;
    rw::PoCatalogue::parse(rw::fuzz::bytes_of(data, size), "fuzz.po");
    return 0;
}
