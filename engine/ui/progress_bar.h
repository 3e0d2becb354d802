#pragma once
// A bar filled to its value's share of the range (the loading bar), with
// the percentage written on it unless that is switched off.

#include "engine/ui/range.h"

#include <optional>

namespace rw {

class ProgressBar : public Range {
public:
    explicit ProgressBar(std::string name = {});
    const char* type_name() const override { return "ProgressBar"; }

    bool is_percentage_shown() const { return show_percentage_; }
    void set_show_percentage(bool on);
    Color fill_color() const;
    void set_fill_color(Color c);
    Color background_color() const;
    void set_background_color(Color c);
    int font_size() const { return font_size_ > 0 ? font_size_ : 16; }
    void set_font_size(int size);

    Vec2 get_minimum_size() const override;
    void draw_content(Canvas& canvas) override;

private:
    bool show_percentage_ = true;
    std::optional<Color> fill_;
    std::optional<Color> background_;
    int font_size_ = 0;
};

} // namespace rw
