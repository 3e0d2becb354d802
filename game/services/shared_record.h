#pragma once
// A record that several holders share: handing it on passes the very map, so
// a change made by one holder (such as the data cache emptying it) is seen by
// every other. rw::Dictionary alone is a value and would be copied instead.

#include "engine/core/variant.h"

#include <memory>

namespace rewild {

using SharedRecord = std::shared_ptr<rw::Dictionary>;

inline SharedRecord make_record() {
    return std::make_shared<rw::Dictionary>();
}

} // namespace rewild
