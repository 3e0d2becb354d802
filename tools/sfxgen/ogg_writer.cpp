/*
 * Encodes float channels to Ogg Vorbis wholly in memory, then puts the result on disk through a
 * temporary file and a rename. Samples pass from the encoder's buffer into blocks, packets and
 * pages, and the pages pile up in one string. Setup, headers, audio, end mark and last flush must
 * come in that order, all on one Encoder. The result is an empty string on success, otherwise a
 * message.
 */
#include "tools/sfxgen/ogg_writer.h"

#include <vorbis/vorbisenc.h>

#include <cstdio>
#include <fstream>

namespace rw::sfx {

namespace {

void append_page(std::string& out, const ogg_page& page) {
    out.append(reinterpret_cast<const char*>(page.header), static_cast<size_t>(page.header_len));
    out.append(reinterpret_cast<const char*>(page.body), static_cast<size_t>(page.body_len));
}

// Owns the encoder state for one file and clears it on every way out.
struct Encoder {
    vorbis_info info{};
    vorbis_comment comment{};
    vorbis_dsp_state dsp{};
    vorbis_block block{};
    ogg_stream_state stream{};
    bool analysis_ready = false;
    bool stream_ready = false;

    Encoder() {
        vorbis_info_init(&info);
        vorbis_comment_init(&comment);
    }
    // The flags keep a refused setup from clearing states that were never initialised. The info
    // goes last because the dsp state points to it.
    ~Encoder() {
        if (stream_ready) {
            ogg_stream_clear(&stream);
        }
        if (analysis_ready) {
            vorbis_block_clear(&block);
            vorbis_dsp_clear(&dsp);
        }
        vorbis_comment_clear(&comment);
        vorbis_info_clear(&info);
    }
    // The libraries' structs own heap memory through raw pointers, so a copy would free it twice.
    Encoder(const Encoder&) = delete;
    Encoder& operator=(const Encoder&) = delete;

    // Moves on every block that is ready. Only full pages come out here; a part-filled one waits
    // in the stream for a later call or the final flush.
    void drain(std::string& out) {
        ogg_packet packet;
        ogg_page page;
        while (vorbis_analysis_blockout(&dsp, &block) == 1) {
            vorbis_analysis(&block, nullptr);
            vorbis_bitrate_addblock(&block);
            while (vorbis_bitrate_flushpacket(&dsp, &packet) == 1) {
                ogg_stream_packetin(&stream, &packet);
                while (ogg_stream_pageout(&stream, &page) != 0) {
                    append_page(out, page);
                }
            }
        }
    }
};

} // namespace

std::string write_ogg(const std::filesystem::path& path, const OggRequest& request) {
    if (request.channels.empty()) {
        return "no channels";
    }
    // The first channel sets the length, so the others must hold at least as many samples.
    const size_t frames = request.channels.front()->size();
    const int channels = static_cast<int>(request.channels.size());

    Encoder enc;
    if (vorbis_encode_init_vbr(&enc.info, channels, kRate, request.quality) != 0) {
        return "the Vorbis encoder refused its settings";
    }
    // The tags count sample frames, not bytes or seconds, and must be in place before the comment
    // header is built below.
    if (request.loop) {
        vorbis_comment_add_tag(&enc.comment, "LOOPSTART", "0");
        vorbis_comment_add_tag(&enc.comment, "LOOPLENGTH", std::to_string(frames).c_str());
    }
    vorbis_analysis_init(&enc.dsp, &enc.info);
    vorbis_block_init(&enc.dsp, &enc.block);
    enc.analysis_ready = true;
    // The mask keeps the serial non-negative as an int: 0x80000005 becomes 5.
    ogg_stream_init(&enc.stream, static_cast<int>(request.serial & 0x7fffffff));
    enc.stream_ready = true;

    std::string out;
    ogg_packet id;
    ogg_packet comments;
    ogg_packet codebooks;
    vorbis_analysis_headerout(&enc.dsp, &enc.comment, &id, &comments, &codebooks);
    ogg_stream_packetin(&enc.stream, &id);
    ogg_stream_packetin(&enc.stream, &comments);
    ogg_stream_packetin(&enc.stream, &codebooks);
    ogg_page page;
    // The headers get pages of their own, as players expect.
    while (ogg_stream_flush(&enc.stream, &page) != 0) {
        append_page(out, page);
    }

    constexpr size_t kChunk = 4096;
    for (size_t at = 0; at < frames; at += kChunk) {
        // 10000 frames go in as 4096, 4096 and 1808. n is never 0 here, which matters because a
        // count of 0 ends the stream.
        size_t n = std::min(kChunk, frames - at);
        float** buffer = vorbis_analysis_buffer(&enc.dsp, static_cast<int>(n));
        for (int ch = 0; ch < channels; ++ch) {
            const Mono& src = *request.channels[static_cast<size_t>(ch)];
            std::copy(src.begin() + static_cast<std::ptrdiff_t>(at),
                      src.begin() + static_cast<std::ptrdiff_t>(at + n), buffer[ch]);
        }
        vorbis_analysis_wrote(&enc.dsp, static_cast<int>(n));
        enc.drain(out);
    }
    // Marks the end, which releases the samples the encoder still holds back.
    vorbis_analysis_wrote(&enc.dsp, 0);
    enc.drain(out);
    while (ogg_stream_flush(&enc.stream, &page) != 0) {
        append_page(out, page);
    }

    std::filesystem::path temp = path;
    temp += ".tmp";
    {
        // The inner scope closes the file before the rename, and a failed write leaves any earlier
        // file at the path as it was.
        std::ofstream file(temp, std::ios::binary | std::ios::trunc);
        if (!file) {
            return "cannot write " + temp.string();
        }
        file.write(out.data(), static_cast<std::streamsize>(out.size()));
        if (!file) {
            return "cannot write " + temp.string();
        }
    }
    std::error_code ec;
    std::filesystem::rename(temp, path, ec);
    if (ec) {
        return "cannot rename " + temp.string() + ": " + ec.message();
    }
    return {};
}

} // namespace rw::sfx
