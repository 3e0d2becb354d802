#pragma once
// Registers the interface controls with their scene settings and signals.

namespace rw {

class ClassRegistry;

// Control and its kinds: containers (VBoxContainer, HBoxContainer,
// MarginContainer, CenterContainer, Panel, PanelContainer), Label, Button,
// CheckButton, OptionButton (its `items` are one per line), HSlider,
// ProgressBar, TextureRect and ColorRect. Call after the render types
// (Control builds on CanvasItem: visible, modulate, material, ...).
void register_ui_types(ClassRegistry& registry);

} // namespace rw
