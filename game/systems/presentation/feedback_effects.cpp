/*
 * Plays short effects by handing start and end values to tweens, which then run without further
 * calls. Sparks and waves are new polygons whose own tweens move, fade and finally free them.
 * Pulses and shakes change a flash rect or camera that already exists and must bring it back to
 * rest. The motion setting scales pulses and shakes only.
 */
#include "game/systems/presentation/feedback_effects.h"

#include "engine/core/random.h"
#include "engine/render/camera_2d.h"
#include "engine/render/polygon_2d.h"
#include "engine/scene/tween.h"
#include "engine/ui/color_rect.h"
#include "game/systems/accessibility/motion_settings.h"

#include <cmath>
#include <numbers>

namespace rewild {

namespace {

const rw::Color kSparkColour{0.58f, 1.0f, 0.5f, 0.9f};
// In radians. Neighbouring sparks are 2 pi / 28, about 0.22, apart, so the jitter can bring two
// together or swap them but keeps the ring roughly even.
constexpr double kSparkAngleJitter = 0.16;
constexpr double kSparkMinDistance = 42.0;
constexpr double kSparkMaxDistance = 140.0;
constexpr double kSparkMinTravel = 0.45;
// Not longer than kBurstSeconds, so a spark has arrived by the time it has faded out.
constexpr double kSparkMaxTravel = 0.8;
// A wave's band starts 64 px wide at its top edge: half of that is its scale 1.
constexpr float kWaveHalfWidth = 32.0f;

// Each step reads the modulate again and replaces only its alpha, leaving the tint as it is.
void tween_opacity(rw::Tween& tween, rw::CanvasItem2D* item, float target, double duration) {
    tween.tween_property<float>(
        [item] { return item->modulate().a; },
        [item](float a) { item->set_modulate(item->modulate().with_alpha(a)); }, target, duration,
        item);
}

} // namespace

void spawn_restoration_burst(rw::Node2D& layer, rw::Vec2 origin, rw::Random& random) {
    for (int i = 0; i < kBurstParticles; ++i) {
        auto* spark = layer.add_new<rw::Polygon2D>("BurstParticle");
        spark->set_polygon({{0, -5}, {4, 0}, {0, 5}, {-4, 0}});
        spark->set_color(kSparkColour);
        spark->set_position(origin);
        // Spark 7 of 28 has a base angle of pi / 2; with no jitter and a distance of 100 it flies
        // to origin + (0, 100). The order of the three random draws decides what a given random
        // sequence produces.
        const double angle = 2.0 * std::numbers::pi * i / kBurstParticles +
                             random.randf_range(-kSparkAngleJitter, kSparkAngleJitter);
        const double distance = random.randf_range(kSparkMinDistance, kSparkMaxDistance);
        const double travel = random.randf_range(kSparkMinTravel, kSparkMaxTravel);
        const rw::Vec2 target =
            origin + rw::Vec2(float(std::cos(angle) * distance), float(std::sin(angle) * distance));
        rw::Tween* tween = spark->create_tween();
        tween->set_parallel(true);
        tween->tween_property(spark, &rw::Node2D::position, &rw::Node2D::set_position, target,
                              travel);
        tween_opacity(*tween, spark, 0.0f, kBurstSeconds);
        // chain() makes the callback wait for both parallel tweens, so the spark is freed only
        // when its flight and its fade have ended.
        tween->chain()->tween_callback([spark] { spark->queue_free(); }, spark);
    }
}

void spawn_wave(rw::Node2D& layer, rw::Vec2 origin, const RestorationWave& wave) {
    auto* band = layer.add_new<rw::Polygon2D>("RestorationWave");
    band->set_polygon({{-32, -6}, {32, -6}, {40, 6}, {-40, 6}});
    band->set_color(wave.color);
    band->set_position(origin);
    rw::Tween* tween = band->create_tween();
    tween->set_parallel(true);
    tween
        ->tween_property(band, &rw::Node2D::scale, &rw::Node2D::set_scale,
                         rw::Vec2(wave.radius / kWaveHalfWidth, 2.0f), kWaveSeconds)
        .from(rw::Vec2(1.0f, 1.0f));
    tween_opacity(*tween, band, 0.0f, kWaveSeconds);
    tween->chain()->tween_callback([band] { band->queue_free(); }, band);
}

void pulse_screen(rw::Node& owner, rw::ColorRect* flash, const ScreenPulse& pulse) {
    if (!flash) {
        return;
    }
    // Reduced motion dims the flash's peak; its timing stays.
    const float peak = float(double(pulse.color.a) * MotionSettings::scale_for(owner));
    // The peak is set at once and the tween only fades it out, so the flash has no rise. A peak of
    // 0.4 at a motion scale of 0.5 starts from 0.2.
    flash->set_color(pulse.color.with_alpha(peak));
    rw::Tween* tween = owner.create_tween();
    tween->tween_property<float>(
        [flash] { return flash->color().a; },
        [flash](float a) { flash->set_color(flash->color().with_alpha(a)); }, 0.0f, pulse.duration,
        flash);
}

void shake_camera(rw::Node& owner, rw::Camera2D* camera, const CameraShake& shake,
                  rw::Random& random) {
    if (!camera) {
        return;
    }
    const rw::Vec2 start = camera->offset();
    const double amount = double(shake.amount) * MotionSettings::scale_for(owner);
    const int steps = shake_steps(shake.duration);
    rw::Tween* tween = owner.create_tween();
    for (int i = 0; i < steps; ++i) {
        // The strength falls in equal parts: an amount of 6 over 4 steps gives limits of 6, 4.5, 3
        // and 1.5. With no steps the loop is skipped, so nothing is divided by zero and only the
        // return remains.
        const double strength = amount * (1.0 - double(i) / steps);
        const rw::Vec2 to(float(random.randf_range(-strength, strength)),
                          float(random.randf_range(-strength, strength)));
        tween->tween_property(camera, &rw::Camera2D::offset, &rw::Camera2D::set_offset, to,
                              shake.duration / steps);
    }
    tween->tween_property(camera, &rw::Camera2D::offset, &rw::Camera2D::set_offset, start,
                          kShakeReturnSeconds);
}

} // namespace rewild
