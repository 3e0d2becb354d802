#pragma once
// Records every emission of a signal with its arguments, for tests:
//   test::SignalSpy<int> spy(ledger->eco_points_changed);
//   ... EXPECT_EQ(spy.count(), 1u); EXPECT_EQ(std::get<0>(spy.calls[0]), 50);

#include "engine/core/object.h"
#include "engine/core/signal.h"

#include <tuple>
#include <type_traits>
#include <vector>

namespace rw::test {

template <class... Args> class SignalSpy : public Object {
public:
    explicit SignalSpy(Signal<Args...>& signal) {
        signal.connect_fn(this, [this](Args... args) { calls.emplace_back(args...); });
    }
    size_t count() const { return calls.size(); }

    std::vector<std::tuple<std::decay_t<Args>...>> calls;
};

} // namespace rw::test
