#pragma once
// The HUD's round charge gauge: a background ring and, over it, an arc that
// starts at the top and fills clockwise in proportion to value / max_value.
// Every setter asks for a redraw, even when the value does not change.
// `value` is clamped to [0, max_value] only when it is set: lowering
// `max_value` later leaves it as it was.

#include "engine/ui/control.h"

namespace rw {
class ClassRegistry;
}

namespace rewild {

class RoundProgressBar : public rw::Control {
public:
    static constexpr int kPointCount = 64;

    explicit RoundProgressBar(std::string name = "RoundProgressBar");
    const char* type_name() const override { return "RoundProgressBar"; }
    static void register_type(rw::ClassRegistry& registry);

    double value() const { return value_; }
    void set_value(double value);
    double max_value() const { return max_value_; }
    void set_max_value(double max_value);
    double radius() const { return radius_; }
    void set_radius(double radius);
    double line_width() const { return line_width_; }
    void set_line_width(double width);
    rw::Color progress_color() const { return progress_color_; }
    void set_progress_color(rw::Color color);
    rw::Color background_color() const { return background_color_; }
    void set_background_color(rw::Color color);

    // The progress arc's sweep in radians (0 draws no arc, 2π the full ring).
    double sweep() const;

    void _draw(rw::Canvas& canvas) override;

private:
    double value_ = 100.0;
    double max_value_ = 100.0;
    double radius_ = 40.0;
    double line_width_ = 8.0;
    rw::Color progress_color_{0.0f, 1.0f, 0.0f, 1.0f};
    rw::Color background_color_{0.2f, 0.2f, 0.2f, 0.5f};
};

} // namespace rewild
