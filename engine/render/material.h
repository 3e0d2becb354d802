#pragma once
// Materials change how a canvas item is drawn. A ShaderMaterial names a
// screen effect that the renderer implements with render targets and carries
// its float parameters by name. An item with such a material draws the effect
// over what lies under its rectangle instead of its own content; the item's
// opacity mixes the effect in.
//
// Effects:
//   "screen_glitch": horizontal slices pushed sideways, an RGB split and scan
//       noise. `shake_power` (slice push, fraction of the width, 0.05 is
//       strong) and `shake_color_rate` (RGB split, fraction of the width).
//   "time_tunnel": radial zoom blur with a swirl and a bright rim.
//       `effect_power` 0..1; nothing at all is drawn at 0.

#include <map>
#include <string>

namespace rw {

class Material {
public:
    virtual ~Material() = default;
};

class ShaderMaterial : public Material {
public:
    static constexpr const char* kScreenGlitch = "screen_glitch";
    static constexpr const char* kTimeTunnel = "time_tunnel";

    ShaderMaterial() = default;
    explicit ShaderMaterial(std::string effect) : effect_(std::move(effect)) {}

    const std::string& effect() const { return effect_; }
    void set_effect(std::string effect) { effect_ = std::move(effect); }

    void set_shader_parameter(const std::string& name, float value) { params_[name] = value; }
    // The parameter's value, or `fallback` when it was never set.
    float get_shader_parameter(const std::string& name, float fallback = 0.0f) const {
        auto it = params_.find(name);
        return it == params_.end() ? fallback : it->second;
    }
    bool has_shader_parameter(const std::string& name) const { return params_.count(name) != 0; }
    const std::map<std::string, float>& parameters() const { return params_; }

private:
    std::string effect_;
    std::map<std::string, float> params_;
};

} // namespace rw
