/*
 * Binds the names that scene files use for settings, signals and handlers to the members of the
 * test node classes. Registration follows the inheritance, with scene types first, then Prop,
 * which names Node as its base, then SubProp, which names Prop.
 */
#include "tests/engine/resources/fixture.h"

namespace rw::testing {

void Prop::register_type(ClassRegistry& r) {
    // Both target and prop_target end in the same field, so the one applied last wins.
    r.add<Prop>("Prop", "Node")
        .setting("flag", &Prop::set_flag)
        .setting("count", &Prop::set_count)
        .setting("speed", &Prop::set_speed)
        .setting("label", &Prop::set_label)
        .setting("offset", &Prop::set_offset)
        .setting("tint", &Prop::set_tint)
        .enum_setting("mode", {"idle", "patrol", "chase"}, &Prop::set_mode)
        .resource("texture", &Prop::set_texture)
        .node_path("target", &Prop::set_target)
        .node_path("prop_target", &Prop::set_prop_target)
        .node_paths("targets", &Prop::set_targets)
        .signal("hit", &Prop::hit)
        .signal("poked", &Prop::poked)
        .handler("_on_hit", &Prop::_on_hit)
        .handler("_on_poked", &Prop::_on_poked)
        .handler("_on_text", &Prop::_on_text);
}

void SubProp::register_type(ClassRegistry& r) {
    r.add<SubProp>("SubProp", "Prop").setting("position", &SubProp::set_position);
}

void register_test_types(ClassRegistry& r) {
    register_scene_types(r);
    Prop::register_type(r);
    SubProp::register_type(r);
}

} // namespace rw::testing
