/*
 * Encodes a track as an Ogg Vorbis file in memory, at variable bit rate. Samples go in by chunks,
 * the encoder cuts them into blocks and packets, and the stream packs these into pages that are
 * appended to the result. The three header packets must go out before any audio, and the end must
 * be signalled before the last flush.
 */
#include "ogg.h"

#include <vorbis/vorbisenc.h>

#include <algorithm>

namespace synth {

std::vector<uint8_t> encodeOgg(const Track& t, float quality) {
    const int channels = t.isStereo() ? 2 : 1;
    vorbis_info info;
    vorbis_info_init(&info);
    // A refused setup, for instance an unsupported quality, yields an empty result; only info
    // exists yet, so only info is cleared.
    if (vorbis_encode_init_vbr(&info, channels, kRate, quality) != 0) {
        vorbis_info_clear(&info);
        return {};
    }
    vorbis_comment comment;
    vorbis_comment_init(&comment);
    vorbis_dsp_state dsp;
    vorbis_block block;
    vorbis_analysis_init(&dsp, &info);
    vorbis_block_init(&dsp, &block);
    ogg_stream_state stream;
    ogg_stream_init(&stream, 0x545a); // a fixed serial: the same track always gives the same file

    std::vector<uint8_t> out;
    ogg_page page;
    // A page points into the stream's own memory, so its bytes are copied before the next call on
    // the stream.
    auto put = [&] {
        out.insert(out.end(), page.header, page.header + page.header_len);
        out.insert(out.end(), page.body, page.body + page.body_len);
    };
    ogg_packet header, commentHeader, codeHeader;
    vorbis_analysis_headerout(&dsp, &comment, &header, &commentHeader, &codeHeader);
    ogg_stream_packetin(&stream, &header);
    ogg_stream_packetin(&stream, &commentHeader);
    ogg_stream_packetin(&stream, &codeHeader);
    while (ogg_stream_flush(&stream, &page))
        put(); // the headers on pages of their own, as decoders expect
    // Takes out all that is ready; samples short of a full block wait for the next chunk.
    auto drain = [&] {
        while (vorbis_analysis_blockout(&dsp, &block) == 1) {
            vorbis_analysis(&block, nullptr);
            vorbis_bitrate_addblock(&block);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&dsp, &packet)) {
                ogg_stream_packetin(&stream, &packet);
                while (ogg_stream_pageout(&stream, &page))
                    put();
            }
        }
    };
    const size_t chunk = 4096;
    for (size_t at = 0; at < t.frames(); at += chunk) {
        size_t n = std::min(chunk, t.frames() - at);
        float** buffer = vorbis_analysis_buffer(&dsp, int(n));
        for (size_t i = 0; i < n; ++i) {
            buffer[0][i] = std::clamp(t.left[at + i], -1.f, 1.f);
            if (channels == 2) buffer[1][i] = std::clamp(t.right[at + i], -1.f, 1.f);
        }
        vorbis_analysis_wrote(&dsp, int(n));
        drain();
    }
    vorbis_analysis_wrote(&dsp, 0); // the end of the track
    drain();
    while (ogg_stream_flush(&stream, &page))
        put();

    // Cleared in reverse order of setup, since the block and dsp state refer to info.
    ogg_stream_clear(&stream);
    vorbis_block_clear(&block);
    vorbis_dsp_clear(&dsp);
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
    return out;
}

} // namespace synth
