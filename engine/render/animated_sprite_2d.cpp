/*
 * Plays sprite-sheet animations and draws the current frame. The position is the pair frame_ and
 * progress_: playing forwards a frame runs from 0 to 1, backwards from 1 to 0. play() chooses the
 * animation and direction, advance() moves the position and emits the signals, and get_rect() and
 * draw_content() read the result through current_frame(). Changes that may alter the frame's size
 * call draw_rect_changed().
 */
#include "engine/render/animated_sprite_2d.h"

#include "engine/core/log.h"
#include "engine/render/canvas.h"
#include "engine/resources/class_registry.h"
#include "engine/resources/resource_cache.h"

#include <cmath>

namespace rw {

void AnimatedSprite2D::set_sprite_frames(std::shared_ptr<SpriteFrames> frames) {
    frames_ = std::move(frames);
    missing_reported_.clear(); // a new sheet may lack other names
    // Keeps the current animation if the new set has it, else takes the first name listed. This
    // fallback does not emit animation_changed.
    if (frames_ && !frames_->has_animation(animation_)) {
        auto names = frames_->animation_names();
        if (!names.empty()) {
            animation_ = names.front();
        }
    }
    // Clamps the old index to the new frame count and resets progress; with no frames it becomes
    // 0.
    set_frame(frame_);
    draw_rect_changed(); // frames of another sheet may differ in size
}

// The name is not checked against frames_, so it can be set before a set is assigned. playing_ is
// left alone, and the position is reset before listeners run.
void AnimatedSprite2D::set_animation(const std::string& name) {
    if (name == animation_) {
        return;
    }
    animation_ = name;
    frame_ = 0;
    progress_ = 0.0;
    animation_changed.emit();
    draw_rect_changed();
    frame_changed.emit();
}

void AnimatedSprite2D::play(const std::string& name, double custom_speed) {
    std::string wanted = name.empty() ? animation_ : name;
    if (!frames_ || !frames_->has_animation(wanted)) {
        // Callers ask every frame; a damaged sheet is reported once per name.
        if (missing_reported_.insert(wanted).second) {
            log::error("AnimatedSprite2D {}: no animation \"{}\"", this->name(), wanted);
        }
        return;
    }
    bool same = wanted == animation_;
    if (!same) {
        set_animation(wanted);
    }
    // set_animation() has just put the position at the start of frame 0, which is the end for
    // backward play. Start at the end of the last frame instead.
    if (custom_speed < 0 && !same) {
        frame_ = frames_->frame_count(wanted) - 1;
        progress_ = 1.0;
        draw_rect_changed();
    }
    // Replaying a finished one-shot animation starts it over.
    int count = frames_->frame_count(animation_);
    // Only a one-shot that has reached its end in the requested direction restarts. With four
    // frames, frame 3 at progress 1 goes back to frame 0 for forward play, while play_backwards()
    // runs back from where it stands. A paused animation is not at its end and resumes.
    if (same && !playing_ && !frames_->animation_loop(animation_) && count > 0) {
        bool at_end = custom_speed >= 0 ? (frame_ == count - 1 && progress_ >= 1.0)
                                        : (frame_ == 0 && progress_ <= 0.0);
        if (at_end) {
            frame_ = custom_speed >= 0 ? 0 : count - 1;
            progress_ = custom_speed >= 0 ? 0.0 : 1.0;
            draw_rect_changed();
            frame_changed.emit();
        }
    }
    custom_speed_ = custom_speed;
    playing_ = true;
}

void AnimatedSprite2D::play_backwards(const std::string& name) {
    play(name, -1.0);
}

void AnimatedSprite2D::stop() {
    playing_ = false;
    frame_ = 0;
    progress_ = 0.0;
    draw_rect_changed();
}

void AnimatedSprite2D::pause() {
    playing_ = false;
}

// Clamps to the valid range: with four frames, 7 becomes 3 and -2 becomes 0. Progress restarts
// even when the index stays the same, but frame_changed is emitted only for a new index.
void AnimatedSprite2D::set_frame(int f) {
    int count = frames_ ? frames_->frame_count(animation_) : 0;
    int clamped = count <= 0 ? 0 : (f < 0 ? 0 : (f >= count ? count - 1 : f));
    bool changed = clamped != frame_;
    frame_ = clamped;
    progress_ = 0.0;
    if (changed) {
        draw_rect_changed();
        frame_changed.emit();
    }
}

void AnimatedSprite2D::_ready() {
    if (!autoplay_.empty()) {
        play(autoplay_);
    }
}

void AnimatedSprite2D::advance(double delta) {
    if (!playing_ || !frames_) {
        return;
    }
    const SpriteFrames::Animation* anim = frames_->animation(animation_);
    if (!anim || anim->frames.empty() || anim->fps <= 0.0) {
        return;
    }
    // The sign of the product gives the direction, so a negative speed_scale_ reverses what play()
    // asked for.
    double speed = anim->fps * speed_scale_ * custom_speed_;
    if (speed == 0.0) {
        return;
    }
    int count = int(anim->frames.size());
    double remaining = std::fabs(delta);
    bool forward = speed > 0;
    // Walk frame by frame so a long delta still reports every wrap and the end.
    for (int guard = 0; remaining > 0.0 && guard < 10000; ++guard) {
        // A frame's duration is counted in units of 1/fps. At 10 fps, scale 2 and duration 1 a
        // frame lasts 0.05 s, so a delta of 0.12 from progress 0 passes two frames and leaves
        // progress at 0.02 / 0.05 = 0.4.
        double frame_time = anim->frames[size_t(frame_)].duration / std::fabs(speed);
        double left = forward ? (1.0 - progress_) * frame_time : progress_ * frame_time;
        if (remaining < left) {
            progress_ += (forward ? 1.0 : -1.0) * remaining / frame_time;
            return;
        }
        remaining -= left;
        bool at_end = forward ? frame_ == count - 1 : frame_ == 0;
        if (at_end && !anim->loop) {
            // The end position and playing_ are set before the signal, so a listener can call
            // play() and restart the animation; returning at once leaves that new state untouched.
            progress_ = forward ? 1.0 : 0.0;
            playing_ = false;
            animation_finished.emit();
            return;
        }
        if (at_end) {
            frame_ = forward ? 0 : count - 1;
            progress_ = forward ? 0.0 : 1.0;
            animation_looped.emit();
        } else {
            frame_ += forward ? 1 : -1;
            // The new frame is entered from the side the playback comes from: its start going
            // forwards, its end going backwards.
            progress_ = forward ? 0.0 : 1.0;
        }
        draw_rect_changed();
        frame_changed.emit();
        // A listener may have stopped or switched the animation.
        if (!playing_ || frames_->animation(animation_) != anim) {
            return;
        }
    }
}

// Null when there is no set, the animation is unknown or the index is out of range. The pointer
// refers into the frame set, so use it at once rather than keeping it.
const SpriteFrames::Frame* AnimatedSprite2D::current_frame() const {
    if (!frames_) {
        return nullptr;
    }
    const SpriteFrames::Animation* anim = frames_->animation(animation_);
    if (!anim || frame_ < 0 || size_t(frame_) >= anim->frames.size()) {
        return nullptr;
    }
    return &anim->frames[size_t(frame_)];
}

Rect2 AnimatedSprite2D::get_rect() const {
    const SpriteFrames::Frame* f = current_frame();
    if (!f || !f->texture) {
        return {};
    }
    // A region without width stands for the whole texture. Centred, a 32x16 frame with no offset
    // starts at (-16, -8).
    Vec2 size = f->region.size.x > 0 ? f->region.size : f->texture->size();
    Vec2 pos = offset_;
    if (centered_) {
        pos -= size * 0.5f;
    }
    return {pos, size};
}

void AnimatedSprite2D::draw_content(Canvas& canvas) {
    const SpriteFrames::Frame* f = current_frame();
    if (!f || !f->texture) {
        return;
    }
    // Uses the same whole-texture rule as get_rect(); change both together or the picture is
    // stretched. Flips affect only the picture, not the rectangle.
    Rect2 src = f->region.size.x > 0 ? f->region : Rect2({}, f->texture->size());
    canvas.draw_texture_rect_region(*f->texture, get_rect(), src, {}, flip_h_, flip_v_);
}

void AnimatedSprite2D::set_sprite_frames_path(const std::string& path) {
    if (path.empty()) {
        set_sprite_frames(nullptr);
        return;
    }
    // The cache is looked up from the scene tree, so loading is left to a callback that receives
    // one. The path is captured by value because the caller's string may be gone by then.
    when_in_tree([this, path](SceneTree& tree) {
        ResourceCache* cache = ResourceCache::of(tree);
        if (!cache) {
            log::error("{}: no resources to load {} from", name(), path);
            return;
        }
        set_sprite_frames(load_sprite_frames(*cache, path));
    });
}

void AnimatedSprite2D::register_type(ClassRegistry& r) {
    // These strings are the names scene data uses, so renaming one breaks scenes that set it.
    r.add<AnimatedSprite2D>("AnimatedSprite2D", "Node2D")
        .resource("frames", &AnimatedSprite2D::set_sprite_frames_path)
        .setting("animation", &AnimatedSprite2D::set_animation)
        .setting("autoplay", &AnimatedSprite2D::set_autoplay)
        .setting("frame", &AnimatedSprite2D::set_frame)
        .setting("speed_scale", &AnimatedSprite2D::set_speed_scale)
        .setting("centered", &AnimatedSprite2D::set_centered)
        .setting("offset", &AnimatedSprite2D::set_offset)
        .setting("flip_h", &AnimatedSprite2D::set_flip_h)
        .setting("flip_v", &AnimatedSprite2D::set_flip_v)
        .signal("animation_finished", &AnimatedSprite2D::animation_finished)
        .signal("animation_looped", &AnimatedSprite2D::animation_looped)
        .signal("animation_changed", &AnimatedSprite2D::animation_changed)
        .signal("frame_changed", &AnimatedSprite2D::frame_changed)
        .handler("stop", &AnimatedSprite2D::stop)
        .handler("pause", &AnimatedSprite2D::pause);
}

} // namespace rw
