// Streamed sounds decoded on the decoder thread while mixing offline: the mix
// comes out sample for sample as when the mix decodes them itself, and a mix
// that waits for the thread never hangs on a sound that is gone or over.
#include "tests/engine/audio/ogg_fixture.h"

#include "engine/audio/mixer.h"
#include "engine/audio/stream_decoder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <map>

namespace rw::test {
namespace {

const std::vector<unsigned char>& wide_loop() {
    static const auto bytes =
        encode_tone({.seconds = 2.0, .frequency = 375.0, .channels = 2, .tags = {{"LOOP", "1"}}});
    return bytes;
}
const std::vector<unsigned char>& layer_loop() {
    static const auto bytes =
        encode_tone({.seconds = 1.5, .frequency = 500.0, .tags = {{"LOOPSTART", "12000"}}});
    return bytes;
}
const std::vector<unsigned char>& one_shot() {
    static const auto bytes = encode_tone({.seconds = 1.0, .frequency = 660.0});
    return bytes;
}

std::shared_ptr<AudioStream> streamed(const std::vector<unsigned char>& bytes) {
    return AudioStream::load_ogg(bytes, "music", AudioStreamMode::Streamed);
}

// Five seconds of two loops and a one-shot: a layer that goes quiet and comes
// back, a stop and a restart from a later point, a pitch change, a one-shot
// that ends and is played again over itself.
std::vector<float> render(bool decode_thread) {
    SceneTree tree;
    auto& server = tree.system<AudioServer>();
    server.set_offline_decode_thread(decode_thread);
    server.set_capture(true);
    auto add = [&](std::shared_ptr<const AudioStream> stream, double db) {
        auto* p = tree.root()->add_new<AudioStreamPlayer>();
        p->set_stream(std::move(stream));
        p->set_volume_db(db);
        p->play();
        return p;
    };
    auto* bed = add(streamed(wide_loop()), -6.0);
    auto* layer = add(streamed(layer_loop()), -60.0);
    auto* shot = add(streamed(one_shot()), -3.0);
    const std::map<int, std::function<void()>> script = {
        {30, [&] { layer->set_volume_db(-3.0); }},
        {60, [&] { bed->stop(); }},
        {61, [&] { bed->play(0.7); }},
        {75, [&] { bed->set_pitch_scale(1.3); }},
        {90, [&] { layer->set_volume_db(-60.0); }},
        {100, [&] { shot->play(); }},
        {110, [&] { shot->play(0.5); }},
        {200, [&] { layer->set_volume_db(0.0); }},
    };
    for (int frame = 0; frame < 300; ++frame) {
        if (auto at = script.find(frame); at != script.end()) {
            at->second();
        }
        tree.step_frame(1.0 / 60.0, 1);
    }
    return server.captured();
}

TEST(StreamDecoding, TheDecoderThreadMixesExactlyWhatTheMixDecodingItselfDoes) {
    const std::vector<float> inline_mix = render(false);
    ASSERT_EQ(inline_mix.size(), size_t(2 * 5 * 48000));
    EXPECT_GT(rms(inline_mix), 0.05f);
    for (int run = 0; run < 3; ++run) {
        const std::vector<float> threaded = render(true);
        ASSERT_EQ(threaded.size(), inline_mix.size());
        EXPECT_EQ(std::memcmp(threaded.data(), inline_mix.data(), sizeof(float) * threaded.size()),
                  0)
            << "run " << run << ", largest difference " << largest_difference(threaded, inline_mix);
    }
}

// The mixer on its own, fed by a decoder in either mode, for cases where it
// asks for chunks that never come: the sound was stopped before or while it
// mixed, or it ended.
class WaitingMixer {
public:
    explicit WaitingMixer(StreamDecoder::Mode mode) {
        EXPECT_TRUE(decoder.set_mode(mode));
        mixer.set_feed_filler(&decoder);
        graph.by_slot.push_back({&master, -1, {}});
        graph.order = {0};
        MixCommand c;
        c.type = MixCommand::Type::Graph;
        c.graph = &graph;
        mixer.push(c);
    }
    void play(std::shared_ptr<const AudioStream> s) {
        stream = std::move(s);
        decoder.start(&feed, 1, stream, 0);
        MixCommand c;
        c.type = MixCommand::Type::Play;
        c.seq = 1;
        c.stream = stream.get();
        c.feed = &feed;
        mixer.push(c);
    }
    void mix(int frames) {
        std::vector<float> block(2 * size_t(frames));
        mixer.mix(block.data(), frames);
        out.insert(out.end(), block.begin(), block.end());
    }
    bool ended() const { return mixer.voice(0).ended_seq.load() == 1; }

    StreamDecoder decoder;
    Mixer mixer;
    BusRuntime master;
    MixGraph graph;
    StreamFeed feed;
    std::shared_ptr<const AudioStream> stream;
    std::vector<float> out;
};

TEST(StreamDecoding, AMixWaitingForChunksThatNeverComeGoesOn) {
    struct Case {
        const char* name;
        bool stop_first;   // stopped before the mix could ask for anything
        bool stop_between; // stopped between two mixes
        bool ends;         // still playing when the mix gets past its end
    };
    const Case cases[] = {
        {"stopped before mixing", true, false, false},
        {"stopped while playing", false, true, false},
        {"played to its end", false, false, true},
    };
    for (const Case& c : cases) {
        std::vector<float> mixes[2];
        int i = 0;
        for (auto mode : {StreamDecoder::Mode::Inline, StreamDecoder::Mode::InStep}) {
            WaitingMixer m(mode);
            m.play(streamed(one_shot()));
            if (c.stop_first) {
                m.decoder.stop(&m.feed);
            }
            m.mix(4096);
            if (c.stop_between) {
                m.decoder.stop(&m.feed);
            }
            for (int block = 0; block < 16; ++block) {
                m.mix(4096); // ~1.4 s: past the end of what was decoded
            }
            EXPECT_EQ(m.ended(), c.ends) << c.name;
            mixes[i++] = std::move(m.out);
        }
        EXPECT_EQ(mixes[0], mixes[1]) << c.name;
        EXPECT_EQ(peak(mixes[1]) > 0.1f, !c.stop_first) << c.name;
    }
}

} // namespace
} // namespace rw::test
