/*
 * Gives each object an id, counted up atomically from 1, and its life token.
 */
#include "engine/core/object.h"

#include <atomic>

namespace rw {

namespace {
std::atomic<uint64_t> g_next_object_id{1};
}

Object::Object() : id_(g_next_object_id.fetch_add(1)), life_(std::make_shared<char>(0)) {}

Object::~Object() = default;

} // namespace rw
