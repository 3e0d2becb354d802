/*
 * Checks how a request becomes a sound: play_event() picks a pool, takes a player from it, sets
 * pitch and volume and reports the outcome through event_resolved. A separate signal,
 * event_played, carries the options as the caller gave them. The PlayEvent tests share four tones
 * whose lengths are chosen so that some players fall idle while others still sound. The remaining
 * tests look at the mixer that start() prepares, on a fresh server and on one where buses and
 * effects were added beforehand.
 */
#include "engine/audio/audio_effect.h"
#include "tests/game/datas/audio/audio_service_fixture.h"

#include <algorithm>

namespace rewild::test {
namespace {

using Pool = AudioManager::Pool;

rw::Dictionary options(std::initializer_list<std::pair<const char*, rw::Variant>> entries) {
    rw::Dictionary d;
    for (const auto& [k, v] : entries) {
        d.set(k, v);
    }
    return d;
}

// The jump tone runs for 2 s so that a pool can be filled and stay full, while the thud lasts
// about three frames and frees its player almost at once.
class PlayEvent : public AudioServiceTest {
protected:
    void SetUp() override {
        write_ogg("audio/jump_1.ogg", 2.0);
        write_ogg("audio/thud_short.ogg", 0.05);
        write_ogg("audio/scroll_1.ogg", 0.5);
        write_ogg("audio/toggle_1.ogg", 0.5);
        start();
    }
    // The players of a pool that are sounding.
    int sounding(Pool pool) {
        auto players = audio_->pool(pool);
        return int(
            std::count_if(players.begin(), players.end(), [](auto* p) { return p->playing(); }));
    }
};

// Only "UI", "Ambient" and "Glitch" lead away from the SFX pool. Any other value, a real bus such
// as "Music", another spelling or a number, ends there, and the sound goes out on the pool's own
// bus rather than the one asked for. The nil entry stands for a call without the option.
TEST_F(PlayEvent, BusOptionChoosesOnlyThePool) {
    const struct {
        rw::Variant bus;
        Pool pool;
        const char* sounds_on;
    } cases[] = {
        {{}, Pool::Sfx, "SFX"},
        {"UI", Pool::Ui, "UI"},
        {"Music", Pool::Sfx, "SFX"},
        {"Master", Pool::Sfx, "SFX"},
        {"ui", Pool::Sfx, "SFX"},
        {"Ambient", Pool::Ambient, "Ambient"},
        {"Glitch", Pool::Glitch, "Glitch"},
        {"NoSuchBus", Pool::Sfx, "SFX"},
        {int64_t(3), Pool::Sfx, "SFX"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bus.to_string());
        // At the lowest random pitch, 0.96, the 2 s tone lasts about 125 frames, so 200 are
        // enough. With the whole pool idle, the next sound must land on player 0, which the checks
        // below rely on.
        h_.frames(200); // every earlier sound has ended
        plays_.clear();
        audio_->play_event("jump", c.bus.is_nil() ? rw::Dictionary{} : options({{"bus", c.bus}}));
        ASSERT_EQ(plays_.size(), 1u);
        EXPECT_TRUE(plays_[0].played);
        EXPECT_EQ(plays_[0].bus, c.sounds_on);
        rw::AudioStreamPlayer* first = audio_->pool(c.pool)[0];
        EXPECT_TRUE(first->playing());
        EXPECT_EQ(first->bus(), c.sounds_on);
    }
}

// A free player is searched for from the front of the pool, and when there is none player 0 is
// taken, whatever it is playing. The test makes player 0 hold the youngest sound, so that this
// rule and one that cuts the oldest sound would give different results.
TEST_F(PlayEvent, FullPoolCutsItsFirstPlayerNotTheOldestSound) {
    audio_->play_event("land"); // short: player 0 falls idle first
    // With the thud on player 0, nine jumps occupy players 1 to 9 and fill the pool of ten.
    for (int i = 0; i < 9; ++i) {
        audio_->play_event("jump");
    }
    EXPECT_EQ(sounding(Pool::Sfx), 10);
    h_.frames(10);
    auto sfx = audio_->pool(Pool::Sfx);
    ASSERT_FALSE(sfx[0]->playing());
    audio_->play_event("jump"); // the first idle player: player 0
    h_.frames(10);
    EXPECT_EQ(sounding(Pool::Sfx), 10);
    const double oldest = sfx[1]->get_playback_position();
    const double first = sfx[0]->get_playback_position();
    // Player 1 has run about 20 frames and player 0 about 10, a gap that the small spread of
    // random pitches cannot close. Without it the comparisons below would prove nothing.
    ASSERT_GT(oldest, first);

    audio_->play_event("jump");
    h_.frames(1);
    // Positions only grow while a sound plays, so a smaller one after a further frame means a
    // restart.
    EXPECT_LT(sfx[0]->get_playback_position(), first) << "player 0 started again";
    EXPECT_GT(sfx[1]->get_playback_position(), oldest) << "the oldest sound goes on";
    EXPECT_EQ(sounding(Pool::Sfx), 10);
    EXPECT_EQ(sounding(Pool::Ui), 0);
}

TEST_F(PlayEvent, PitchIsRandomPerPlayUnlessGivenAndVolumeDefaultsToZero) {
    // Twice the size of the pool: the later plays cut earlier ones short, yet each of them is
    // still reported with a pitch of its own.
    for (int i = 0; i < 20; ++i) {
        audio_->play_event("jump");
    }
    ASSERT_EQ(plays_.size(), 20u);
    for (const auto& p : plays_) {
        ASSERT_TRUE(p.pitch);
        EXPECT_GE(*p.pitch, 0.96);
        EXPECT_LE(*p.pitch, 1.05);
        EXPECT_EQ(p.volume_db, 0.0);
    }
    EXPECT_NE(*plays_[0].pitch, *plays_[1].pitch);

    // Empties the pool, so that the next two plays take players 0 and 1 in turn and can be
    // inspected there.
    h_.frames(200);
    plays_.clear();
    audio_->play_event("jump", options({{"pitch", 0.85}, {"volume_db", -6.5}, {"extra", true}}));
    rw::AudioStreamPlayer* player = audio_->pool(Pool::Sfx)[0];
    EXPECT_EQ(player->pitch_scale(), 0.85);
    EXPECT_EQ(player->volume_db(), -6.5);
    EXPECT_EQ(plays_[0].pitch, 0.85);
    // Unusable values count as absent; the player never keeps the last play's.
    audio_->play_event("jump", options({{"pitch", 0.0}, {"volume_db", "loud"}}));
    // A pitch of zero is replaced by a random one and a volume that is no number by 0 dB. Both are
    // written on every play, since players are reused and would otherwise carry over an earlier
    // sound's settings.
    rw::AudioStreamPlayer* next = audio_->pool(Pool::Sfx)[1];
    EXPECT_GE(next->pitch_scale(), 0.96);
    EXPECT_EQ(next->volume_db(), 0.0);
    EXPECT_TRUE(h_.log().lines().empty());
}

TEST_F(PlayEvent, UiHelpersUseTheUiPoolWithRandomPitch) {
    std::vector<std::pair<std::string, rw::Dictionary>> asked;
    // This signal hands over the request and event_resolved the result, so the two have to be
    // collected separately.
    audio_->event_played.connect_fn(nullptr, [&](std::string name, rw::Dictionary o) {
        asked.emplace_back(std::move(name), std::move(o));
    });
    audio_->play_ui_hover();
    audio_->play_ui_click();
    ASSERT_EQ(plays_.size(), 2u);
    EXPECT_EQ(plays_[0].event, "ui_hover");
    EXPECT_EQ(plays_[0].volume_db, -10.0);
    EXPECT_EQ(plays_[1].event, "ui_click");
    EXPECT_EQ(plays_[1].volume_db, -8.0);
    for (const auto& p : plays_) {
        EXPECT_TRUE(p.played);
        EXPECT_EQ(p.bus, "UI");
        EXPECT_GE(*p.pitch, 0.96);
        EXPECT_LE(*p.pitch, 1.05);
    }
    EXPECT_EQ(sounding(Pool::Ui), 2);
    ASSERT_EQ(asked.size(), 2u);
    // No pitch appears here: the random one is chosen for the play and not written back into the
    // caller's options.
    EXPECT_EQ(asked[1].second, options({{"bus", "UI"}, {"volume_db", -8.0}}))
        << "the options as given";
}

// An unknown name and a known event without files end alike: a report with played false, no sound
// and nothing in the log.
TEST_F(PlayEvent, UnknownOrEmptyEventsPlayNothing) {
    audio_->play_event("no_such_event");
    audio_->play_event("death"); // no file carries its keywords
    ASSERT_EQ(plays_.size(), 2u);
    EXPECT_FALSE(plays_[0].played);
    EXPECT_FALSE(plays_[1].played);
    // No pitch is drawn when there is nothing to play, so a listener must check the optional
    // before reading it.
    EXPECT_FALSE(plays_[1].pitch);
    EXPECT_EQ(sounding(Pool::Sfx), 0);
    EXPECT_TRUE(h_.log().lines().empty());
}

TEST_F(AudioServiceTest, FreshMixerGetsTheBusTable) {
    start();
    const std::pair<const char*, double> table[] = {
        {"Master", 0}, {"Music", -7}, {"SFX", -4}, {"UI", -8}, {"Ambient", -10}, {"Glitch", -13}};
    for (const auto& [name, db] : table) {
        ASSERT_GE(bus(name), 0) << name;
        EXPECT_EQ(bus_db(name), db) << name;
        // Master is bus 0, the end of the chain, and has no send to compare.
        if (bus(name) > 0) {
            EXPECT_EQ(server().get_bus_send(bus(name)), "Master") << name;
        }
    }
    ASSERT_EQ(server().get_bus_effect_count(bus("Glitch")), 1);
    auto compressor = std::dynamic_pointer_cast<rw::AudioEffectCompressor>(
        server().get_bus_effect(bus("Glitch"), 0));
    ASSERT_TRUE(compressor);
    EXPECT_EQ(compressor->threshold_db(), -16.0f);
    EXPECT_EQ(compressor->ratio(), 4.0f);
    EXPECT_EQ(compressor->attack_us(), 15.0f);
    EXPECT_EQ(compressor->release_ms(), 180.0f);
    ASSERT_EQ(server().get_bus_effect_count(0), 1);
    EXPECT_EQ(server().get_bus_effect(0, 0)->kind(), rw::AudioEffectKind::Limiter);
    EXPECT_EQ(audio_->child_count(), 46u);
}

// A project whose layout already has some of the buses keeps them and their
// effects, and only has sends and volumes set.
TEST_F(AudioServiceTest, ExistingBusLayoutIsReused) {
    // The buses must be in place before start(), since installing the service is what sets up the
    // mixer.
    rw::AudioServer& s = server();
    auto add = [&](const char* name, const char* send) {
        int i = s.add_bus();
        s.set_bus_name(i, name);
        s.set_bus_send(i, send);
        return i;
    };
    // Gives Music a send other than Master, so that the check further down can tell a rewritten
    // send from one that was right all along.
    add("Reverb", "Master");
    const int music = add("Music", "Reverb");
    s.set_bus_volume_db(music, 3.0);
    const int glitch = add("Glitch", "Master");
    auto own = std::make_shared<rw::AudioEffectCompressor>();
    // A threshold unlike the service's own -16 dB, so that replacing or retuning this compressor
    // would show.
    own->set_threshold_db(-30.0);
    s.add_bus_effect(glitch, own);
    s.add_bus_effect(0, std::make_shared<rw::AudioEffectCompressor>());
    // The limiter stands behind a compressor here, so it has to be found anywhere in the chain and
    // not just at its head.
    s.add_bus_effect(0, std::make_shared<rw::AudioEffectLimiter>());
    s.set_bus_volume_db(0, -3.0);
    start();

    EXPECT_EQ(bus("Music"), music) << "reused in place";
    EXPECT_EQ(s.get_bus_send(music), "Master");
    EXPECT_EQ(bus_db("Music"), -7.0);
    EXPECT_EQ(bus_db("Master"), 0.0);
    EXPECT_EQ(s.get_bus_effect_count(0), 2) << "no second limiter";
    ASSERT_EQ(s.get_bus_effect_count(glitch), 1) << "no second compressor";
    EXPECT_EQ(s.get_bus_effect(glitch, 0), own);
    EXPECT_EQ(own->threshold_db(), -30.0f);
    // SFX, UI and Ambient are the ones missing and are appended in the order of the table. Glitch
    // comes after Ambient there but already exists, which leaves Ambient last.
    EXPECT_EQ(s.get_bus_name(s.get_bus_count() - 1), "Ambient") << "new buses at the end";
}

// With effects on Master but no limiter among them, the new one is inserted at index 0 and the
// existing compressor moves to index 1 instead of being replaced.
TEST_F(AudioServiceTest, LimiterGoesAtTheHeadOfAnExistingChain) {
    auto compressor = std::make_shared<rw::AudioEffectCompressor>();
    server().add_bus_effect(0, compressor);
    start();
    ASSERT_EQ(server().get_bus_effect_count(0), 2);
    EXPECT_EQ(server().get_bus_effect(0, 0)->kind(), rw::AudioEffectKind::Limiter);
    EXPECT_EQ(server().get_bus_effect(0, 1), compressor);
}

} // namespace
} // namespace rewild::test
