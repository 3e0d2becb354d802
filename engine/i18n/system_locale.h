#pragma once
// The player's preferred language as the system reports it.

#include <string>

namespace rw {

// The first preferred locale from SDL, as "kk_KZ" or "ru" (language, then
// "_" and the country when known); empty when unknown.
std::string system_locale();

} // namespace rw
