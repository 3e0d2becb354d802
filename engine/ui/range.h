#pragma once
// A value between a minimum and a maximum, snapped to `step` (0: no
// snapping). Base of sliders and progress bars.

#include "engine/ui/control.h"

namespace rw {

class Range : public Control {
public:
    explicit Range(std::string name = {}) : Control(std::move(name)) {}
    const char* type_name() const override { return "Range"; }

    double min_value() const { return min_; }
    void set_min(double v);
    double max_value() const { return max_; }
    void set_max(double v);
    double step() const { return step_; }
    void set_step(double v);
    double value() const { return value_; }
    // Clamped and snapped; emits value_changed when the value changes.
    void set_value(double v);
    void set_value_no_signal(double v);
    // Where the value lies between min and max, 0..1.
    double ratio() const;
    void set_ratio(double r) { set_value(min_ + r * (max_ - min_)); }

    Signal<double> value_changed;

protected:
    double snapped(double v) const;

private:
    double min_ = 0.0;
    double max_ = 100.0;
    double step_ = 1.0;
    double value_ = 0.0;
    // The value last asked for: bounds and step set later (scene settings
    // come in any order) clamp and snap this, not an already snapped value.
    double requested_ = 0.0;
};

} // namespace rw
