/*
 * Synthesizes sine tones as in-memory Ogg Vorbis files, damages them on request, and measures
 * mixed float samples. encode_tone drives the libvorbis encoder and libogg's paging, while
 * corrupt_pages splits such a file back into pages; both assemble their result through
 * append_page. load_tone passes the encoded bytes straight to AudioStream. The measuring functions
 * read interleaved stereo and keep no state between calls, but their offsets differ: peak and rms
 * count frames, largest_difference counts single samples.
 */
#include "tests/engine/audio/ogg_fixture.h"

#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>

namespace rw::test {

namespace {

// Copies the bytes at once, because a page only points into buffers libogg owns and reuses on
// later calls.
void append_page(std::vector<unsigned char>& out, const ogg_page& page) {
    out.insert(out.end(), page.header, page.header + page.header_len);
    out.insert(out.end(), page.body, page.body + page.body_len);
}

} // namespace

std::vector<unsigned char> encode_tone(const Tone& tone) {
    vorbis_info vi;
    vorbis_info_init(&vi);
    if (vorbis_encode_init_vbr(&vi, tone.channels, tone.rate, 0.5f) != 0) {
        std::abort();
    }
    vorbis_comment vc;
    vorbis_comment_init(&vc);
    for (const auto& [key, value] : tone.tags) {
        vorbis_comment_add_tag(&vc, key.c_str(), value.c_str());
    }
    vorbis_dsp_state vd;
    vorbis_block vb;
    vorbis_analysis_init(&vd, &vi);
    vorbis_block_init(&vd, &vb);
    ogg_stream_state os;
    ogg_stream_init(&os, 1);

    std::vector<unsigned char> out;
    ogg_packet header, comments, codebooks;
    vorbis_analysis_headerout(&vd, &vc, &header, &comments, &codebooks);
    ogg_stream_packetin(&os, &header);
    ogg_stream_packetin(&os, &comments);
    ogg_stream_packetin(&os, &codebooks);
    ogg_page page;
    // Flushing, unlike pageout, emits pages that are not full yet, so the three header packets are
    // out before any audio and the first audio packet starts a fresh page, as Vorbis requires.
    while (ogg_stream_flush(&os, &page)) {
        append_page(out, page);
    }

    const long total = std::lround(tone.seconds * tone.rate);
    const double w = 2.0 * 3.14159265358979323846 * tone.frequency / tone.rate;
    long written = 0;
    bool eos = false;
    while (!eos) {
        // Once all samples are written n is 0, which marks the end of input below. The encoder
        // then flags its last packet, and the page carrying that flag ends the outer loop. A tone
        // of zero length goes there directly.
        long n = std::min<long>(1024, total - written);
        if (n > 0) {
            float** buf = vorbis_analysis_buffer(&vd, int(n));
            for (long i = 0; i < n; ++i) {
                // The phase comes from the absolute sample index, so the sine runs on without a
                // click across the 1024-frame chunks.
                float s = float(tone.amplitude * std::sin(w * double(written + i)));
                for (int c = 0; c < tone.channels; ++c) {
                    buf[c][i] = s;
                }
            }
            written += n;
        }
        vorbis_analysis_wrote(&vd, n > 0 ? int(n) : 0); // 0: the end of the sound
        // A chunk may yield no block or several, since the encoder holds samples back until it can
        // choose a block size.
        while (vorbis_analysis_blockout(&vd, &vb) == 1) {
            vorbis_analysis(&vb, nullptr);
            vorbis_bitrate_addblock(&vb);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&vd, &packet)) {
                ogg_stream_packetin(&os, &packet);
                while (ogg_stream_pageout(&os, &page)) {
                    append_page(out, page);
                    eos = eos || ogg_page_eos(&page) != 0;
                }
            }
        }
    }
    // The block and DSP state go before vi, which the DSP state still points to.
    ogg_stream_clear(&os);
    vorbis_block_clear(&vb);
    vorbis_dsp_clear(&vd);
    vorbis_comment_clear(&vc);
    vorbis_info_clear(&vi);
    return out;
}

std::vector<unsigned char> corrupt_pages(const std::vector<unsigned char>& file, uint32_t seed,
                                         int count) {
    ogg_sync_state sync;
    ogg_sync_init(&sync);
    char* buf = ogg_sync_buffer(&sync, long(file.size()));
    std::memcpy(buf, file.data(), file.size());
    ogg_sync_wrote(&sync, long(file.size()));
    std::vector<std::pair<std::vector<unsigned char>, std::vector<unsigned char>>> pages;
    ogg_page page;
    while (ogg_sync_pageout(&sync, &page) == 1) {
        // Deep copies, since the page points into the sync buffer that is cleared before the
        // bodies are edited.
        pages.push_back(
            {{page.header, page.header + page.header_len}, {page.body, page.body + page.body_len}});
    }
    ogg_sync_clear(&sync);
    std::mt19937 rng(seed);
    // The fixed seed makes the damage repeatable. Picks may hit the same byte twice or land on an
    // empty body, so count is an upper limit on changed bytes.
    for (int k = 0; k < count && !pages.empty(); ++k) {
        auto& body = pages[rng() % pages.size()].second;
        if (!body.empty()) {
            body[rng() % body.size()] = static_cast<unsigned char>(rng());
        }
    }
    std::vector<unsigned char> out;
    for (auto& [header, body] : pages) {
        page.header = header.data();
        page.header_len = long(header.size());
        page.body = body.data();
        page.body_len = long(body.size());
        // Writes the new checksum into the copied header, so it has to come before the page is
        // appended.
        ogg_page_checksum_set(&page);
        append_page(out, page);
    }
    return out;
}

std::shared_ptr<AudioStream> load_tone(const Tone& tone, AudioStreamMode mode) {
    return AudioStream::load_ogg(encode_tone(tone), "tone", mode);
}

namespace {
template <class F> void each_sample(const std::vector<float>& mix, long from, long to, F f) {
    long frames = long(mix.size() / 2);
    to = to < 0 ? frames : std::min(to, frames);
    // Frames become sample indices here: from 100 starts at sample 200. A range that is empty
    // after clamping never calls f.
    for (long i = std::max(0L, from) * 2; i < to * 2; ++i) {
        f(mix[size_t(i)]);
    }
}
} // namespace

float peak(const std::vector<float>& mix, long from, long to) {
    float p = 0.0f;
    each_sample(mix, from, to, [&](float v) { p = std::max(p, std::fabs(v)); });
    return p;
}

float rms(const std::vector<float>& mix, long from, long to) {
    double sum = 0.0;
    long n = 0;
    each_sample(mix, from, to, [&](float v) {
        sum += double(v) * v;
        ++n;
    });
    return n ? float(std::sqrt(sum / double(n))) : 0.0f;
}

// Either channel can make a frame count, and quiet gaps in between are included: loud samples 7
// and 12 lie in frames 3 and 6, giving 4.
long sounding_frames(const std::vector<float>& mix, float floor) {
    long first = -1, last = -1;
    for (size_t i = 0; i < mix.size(); ++i) {
        if (std::fabs(mix[i]) > floor) {
            last = long(i / 2);
            if (first < 0) {
                first = last;
            }
        }
    }
    return first < 0 ? 0 : last - first + 1;
}

float largest_difference(const std::vector<float>& a, const std::vector<float>& b, size_t from) {
    // Infinity makes any "less than" check fail instead of comparing only a common prefix.
    if (a.size() != b.size()) {
        return std::numeric_limits<float>::infinity();
    }
    float worst = 0.0f;
    // A start at or past the end compares nothing and returns 0, so callers should check their
    // offset first.
    for (size_t k = from; k < a.size(); ++k) {
        worst = std::max(worst, std::fabs(a[k] - b[k]));
    }
    return worst;
}

} // namespace rw::test
