/*
 * Each call to translate() takes one SDL event and gives back at most one engine event, picked by
 * a single switch on the event type. Finger events are the only ones with memory: finger_index()
 * keeps a small index for each SDL finger id from its first event to its lift, so events must be
 * passed in the order they arrived.
 */
#include "engine/app/sdl_input.h"

#include <SDL.h>

#include <algorithm>
#include <set>

namespace rw {

// Example: with fingers 0 and 1 down, lifting the first frees 0, the second keeps 1, and the next
// new finger gets 0.
int SdlInputTranslator::finger_index(int64_t finger_id, bool up) {
    auto it = fingers_.find(finger_id);
    if (it == fingers_.end()) {
        std::set<int> taken;
        for (const auto& [id, index] : fingers_) {
            taken.insert(index);
        }
        int index = 0;
        while (taken.count(index)) {
            ++index;
        }
        // Returned without being stored: an entry made here would have no later lift to free its
        // index.
        if (up) {
            return index; // a release we never saw go down
        }
        it = fingers_.emplace(finger_id, index).first;
    }
    int index = it->second;
    if (up) {
        fingers_.erase(it);
    }
    return index;
}

std::unique_ptr<InputEvent> SdlInputTranslator::translate(const SDL_Event& event) {
    switch (event.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
        auto k = std::make_unique<InputEventKey>(static_cast<int>(event.key.keysym.scancode),
                                                 event.type == SDL_KEYDOWN, event.key.repeat != 0);
        Uint16 mod = event.key.keysym.mod;
        k->shift = (mod & KMOD_SHIFT) != 0;
        k->ctrl = (mod & KMOD_CTRL) != 0;
        k->alt = (mod & KMOD_ALT) != 0;
        k->meta = (mod & KMOD_GUI) != 0;
        return k;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        if (event.button.which == SDL_TOUCH_MOUSEID) {
            return nullptr;
        }
        auto m = std::make_unique<InputEventMouseButton>(
            event.button.button, event.type == SDL_MOUSEBUTTONDOWN,
            view({static_cast<float>(event.button.x), static_cast<float>(event.button.y)}));
        // Exactly 2, so the third press of a quick triple click is not a double click.
        m->double_click = event.type == SDL_MOUSEBUTTONDOWN && event.button.clicks == 2;
        return m;
    }
    case SDL_MOUSEMOTION: {
        if (event.motion.which == SDL_TOUCH_MOUSEID) {
            return nullptr;
        }
        auto m = std::make_unique<InputEventMouseMotion>();
        Vec2 pos{static_cast<float>(event.motion.x), static_cast<float>(event.motion.y)};
        Vec2 rel{static_cast<float>(event.motion.xrel), static_cast<float>(event.motion.yrel)};
        m->position = view(pos);
        // Mapping both end points cancels any offset in the mapping. With x -> x / 2 + 100, a move
        // of 20 ending at 300 gives 250 - 240 = 10, while view(20) would give 110.
        m->relative = view(pos) - view(pos - rel);
        m->button_mask = event.motion.state;
        return m;
    }
    case SDL_FINGERDOWN:
    case SDL_FINGERUP: {
        bool down = event.type == SDL_FINGERDOWN;
        int index = finger_index(static_cast<int64_t>(event.tfinger.fingerId), !down);
        Vec2 pos{event.tfinger.x * window_size_.x, event.tfinger.y * window_size_.y};
        return std::make_unique<InputEventScreenTouch>(index, view(pos), down);
    }
    case SDL_FINGERMOTION: {
        // A drag is not a lift, so the finger keeps its index; one not seen before is given one
        // here.
        int index = finger_index(static_cast<int64_t>(event.tfinger.fingerId), false);
        Vec2 pos{event.tfinger.x * window_size_.x, event.tfinger.y * window_size_.y};
        Vec2 rel{event.tfinger.dx * window_size_.x, event.tfinger.dy * window_size_.y};
        return std::make_unique<InputEventScreenDrag>(index, view(pos),
                                                      view(pos) - view(pos - rel));
    }
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP: {
        auto b = std::make_unique<InputEventJoypadButton>(event.cbutton.button,
                                                          event.type == SDL_CONTROLLERBUTTONDOWN);
        b->device = static_cast<int>(event.cbutton.which);
        return b;
    }
    case SDL_CONTROLLERAXISMOTION: {
        // SDL's axis runs from -32768 to 32767, so the lowest value comes to just under -1 and is
        // clamped.
        double value = std::clamp(double(event.caxis.value) / 32767.0, -1.0, 1.0);
        auto m = std::make_unique<InputEventJoypadMotion>(event.caxis.axis, value);
        m->device = static_cast<int>(event.caxis.which);
        return m;
    }
    default:
        return nullptr;
    }
}

} // namespace rw
