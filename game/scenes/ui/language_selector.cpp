/*
 * Puts the language label and list into a settings box and remembers the box and the list. build
 * either adopts a complete pair or clears leftovers and creates a new one. refresh works on what
 * build stored, so it does nothing until build has been given a box.
 */
#include "game/scenes/ui/language_selector.h"

#include "engine/ui/label.h"
#include "engine/ui/option_button.h"
#include "game/systems/locale/locale_manager.h"

#include <memory>
#include <string>

namespace rewild {

namespace {

// Adds `node` to the box in BackButton's place (which moves one down), or
// at the end without one.
void add_before_back(rw::Node& box, std::unique_ptr<rw::Node> node) {
    // With children A and BackButton, the new node lands at index 2 and then moves to 1, so adding
    // the label before the list yields A, label, list, BackButton.
    rw::Node* added = box.add_child(std::move(node));
    if (rw::Node* back = box.find_child(LanguageSelector::kBackButtonName, false)) {
        box.move_child(added, back->index_in_parent());
    }
}

} // namespace

rw::OptionButton* LanguageSelector::build(rw::Node* box, const LocaleManager* locale) {
    box_ = box;
    if (!box) {
        return nullptr;
    }
    rw::Node* label = box->find_child(kLanguageLabelName, false);
    auto* option = dynamic_cast<rw::OptionButton*>(box->find_child(kLanguageOptionName, false));
    if (dynamic_cast<rw::Label*>(label) && option) {
        language_option_ = option;
        refresh(locale);
        return nullptr;
    }
    // A lone half, or a node of another type under either name, goes first, so that a later
    // find_child cannot return it instead of the new node.
    for (const char* name : {kLanguageLabelName, kLanguageOptionName}) {
        if (rw::Node* stale = box->find_child(name, false)) {
            box->remove_child(stale);
        }
    }
    auto new_label = std::make_unique<rw::Label>(kLanguageLabelName);
    new_label->set_text("SETTINGS_LANGUAGE");
    add_before_back(*box, std::move(new_label));

    auto new_option = std::make_unique<rw::OptionButton>(kLanguageOptionName);
    // The languages' own names are never translated.
    new_option->set_auto_translate(false);
    new_option->set_focus_mode(rw::FocusMode::All);
    for (const SupportedLocale& entry : kSupportedLocales) {
        new_option->add_item(std::string(entry.label));
    }
    new_option->select(locale ? locale->get_current_index() : 0);
    // Taken before the move below, which leaves new_option empty.
    language_option_ = new_option.get();
    add_before_back(*box, std::move(new_option));
    return language_option_.get();
}

void LanguageSelector::refresh(const LocaleManager* locale) {
    if (rw::Node* box = box_.get()) {
        if (auto* label = dynamic_cast<rw::Label*>(box->find_child(kLanguageLabelName, false))) {
            label->set_text("SETTINGS_LANGUAGE");
        }
    }
    if (rw::OptionButton* option = language_option_.get()) {
        option->select(locale ? locale->get_current_index() : 0);
    }
}

} // namespace rewild
