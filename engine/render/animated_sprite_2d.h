#pragma once
// A sprite that plays the named animations of a SpriteFrames set. It advances
// once per frame (not per physics step). play(name) on the animation that is
// already playing continues it; any other name starts that animation from its
// first frame. A non-looping animation stops on its last frame once that frame
// has been shown for its time, then emits animation_finished.

#include "engine/render/canvas_item_2d.h"
#include "engine/render/sprite_frames.h"

#include <memory>
#include <string>
#include <unordered_set>

namespace rw {

class ClassRegistry;

class AnimatedSprite2D : public CanvasItem2D {
public:
    using CanvasItem2D::CanvasItem2D;
    // Scene-file type and settings (see render_types.h).
    static void register_type(ClassRegistry& registry);
    const char* type_name() const override { return "AnimatedSprite2D"; }

    const std::shared_ptr<SpriteFrames>& sprite_frames() const { return frames_; }
    void set_sprite_frames(std::shared_ptr<SpriteFrames> frames);
    // Loads a sprite-frame file by resource path (scene data).
    void set_sprite_frames_path(const std::string& path);

    // The current animation; setting it shows its first frame without playing.
    const std::string& animation() const { return animation_; }
    void set_animation(const std::string& name);
    // Played when the node becomes ready (scene data).
    const std::string& autoplay() const { return autoplay_; }
    void set_autoplay(std::string name) { autoplay_ = std::move(name); }

    // Empty name: the current animation. An unknown name logs an error.
    void play(const std::string& name = {}, double custom_speed = 1.0);
    void play_backwards(const std::string& name = {});
    // Stops and rewinds to the first frame.
    void stop();
    // Stops where it stands; play() resumes from there.
    void pause();
    bool is_playing() const { return playing_; }

    int frame() const { return frame_; }
    void set_frame(int f);
    double frame_progress() const { return progress_; }
    double speed_scale() const { return speed_scale_; }
    void set_speed_scale(double s) { speed_scale_ = s; }

    bool is_centered() const { return centered_; }
    void set_centered(bool c) {
        centered_ = c;
        draw_rect_changed();
    }
    Vec2 offset() const { return offset_; }
    void set_offset(Vec2 o) {
        offset_ = o;
        draw_rect_changed();
    }
    bool is_flipped_h() const { return flip_h_; }
    void set_flip_h(bool f) { flip_h_ = f; }
    bool is_flipped_v() const { return flip_v_; }
    void set_flip_v(bool f) { flip_v_ = f; }

    // Advances the animation by `delta` seconds (called from the frame step).
    void advance(double delta);

    Rect2 get_rect() const;
    Rect2 get_draw_rect() const override { return get_rect(); }
    void draw_content(Canvas& canvas) override;

    Signal<> animation_finished;
    Signal<> animation_looped;
    Signal<> animation_changed;
    Signal<> frame_changed;

protected:
    bool content_inside_rect() const override { return true; }
    void _ready() override;
    void _process(double delta) override { advance(delta); }

private:
    const SpriteFrames::Frame* current_frame() const;

    std::shared_ptr<SpriteFrames> frames_;
    std::string animation_ = "default";
    std::string autoplay_;
    Vec2 offset_;
    int frame_ = 0;
    double progress_ = 0.0; // 0..1 through the current frame
    double speed_scale_ = 1.0;
    double custom_speed_ = 1.0;
    bool playing_ = false;
    bool centered_ = true;
    bool flip_h_ = false;
    bool flip_v_ = false;
    // Animation names already reported missing by play().
    std::unordered_set<std::string> missing_reported_;
};

} // namespace rw
