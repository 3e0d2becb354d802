#pragma once
// One place that registers every engine module's scene types with a class
// registry. The app calls it once for its tree's registry; the game adds its
// own types after it.

namespace rw {

class ClassRegistry;

// Idempotent: registering twice with one registry is harmless.
void register_engine_types(ClassRegistry& registry);

} // namespace rw
