#pragma once
// The settings panel's language pair: LanguageLabel (SETTINGS_LANGUAGE) and
// LanguageOption, a list of LocaleManager's languages by their own names, in
// its table's order, showing the current one. Both sit just before the
// settings box's BackButton, the label first (at the end of the box without
// one). A pair the box already holds is reused as it is; half a pair is
// replaced. Selections made here are not a player's choice and emit nothing.

#include "engine/core/object.h"

namespace rw {
class Node;
class OptionButton;
} // namespace rw

namespace rewild {

class LocaleManager;

class LanguageSelector {
public:
    static constexpr const char* kLanguageLabelName = "LanguageLabel";
    static constexpr const char* kLanguageOptionName = "LanguageOption";
    static constexpr const char* kBackButtonName = "BackButton";

    // Finds or builds the pair in `box`. Returns the list when it was built
    // anew (the caller wires its choices), nullptr when it was reused or
    // there is no box.
    rw::OptionButton* build(rw::Node* box, const LocaleManager* locale);
    // The label shows SETTINGS_LANGUAGE again and the list the current language.
    void refresh(const LocaleManager* locale);

    rw::OptionButton* option() const { return language_option_.get(); }

private:
    rw::NodeRef<rw::Node> box_;
    rw::NodeRef<rw::OptionButton> language_option_;
};

} // namespace rewild
