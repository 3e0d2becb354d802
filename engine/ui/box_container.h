#pragma once
// Stacks its children in a row (HBoxContainer) or a column (VBoxContainer)
// with `separation` pixels between them. Each child gets its minimum length;
// children that expand share the spare length by their stretch ratios (a
// child whose minimum exceeds its share keeps its minimum and the rest share
// what is left). Without expanding children the row sits at the start,
// centre or end. Across the row each child fills the height (or width) unless
// its size flags say otherwise.

#include "engine/ui/container.h"

namespace rw {

enum class BoxAlignment : uint8_t { Begin, Center, End };

class BoxContainer : public Container {
public:
    explicit BoxContainer(bool vertical, std::string name = {});
    const char* type_name() const override { return "BoxContainer"; }

    bool is_vertical() const { return vertical_; }
    // Pixels between children; negative uses the theme's.
    int separation() const;
    void set_separation(int pixels);
    BoxAlignment alignment() const { return alignment_; }
    void set_alignment(BoxAlignment a);

    Vec2 get_minimum_size() const override;

protected:
    void _sort_children() override;

private:
    bool vertical_;
    int separation_ = -1;
    BoxAlignment alignment_ = BoxAlignment::Begin;
};

class VBoxContainer : public BoxContainer {
public:
    explicit VBoxContainer(std::string name = {}) : BoxContainer(true, std::move(name)) {}
    const char* type_name() const override { return "VBoxContainer"; }
};

class HBoxContainer : public BoxContainer {
public:
    explicit HBoxContainer(std::string name = {}) : BoxContainer(false, std::move(name)) {}
    const char* type_name() const override { return "HBoxContainer"; }
};

} // namespace rw
