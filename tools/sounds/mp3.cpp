#include "mp3.h"

#include <lame/lame.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace synth {

std::vector<uint8_t> encodeMp3(const Track& t, int kbps) {
    lame_global_flags* lame = lame_init();
    if (!lame) return {};
    lame_set_in_samplerate(lame, kRate);
    lame_set_out_samplerate(lame, kRate);
    lame_set_num_channels(lame, t.isStereo() ? 2 : 1);
    lame_set_mode(lame, t.isStereo() ? JOINT_STEREO : MONO);
    lame_set_brate(lame, kbps);
    lame_set_VBR(lame, vbr_off);
    lame_set_quality(lame, 7);      // fast; plenty for synthesised sounds
    lame_set_bWriteVbrTag(lame, 1); // the info frame with delay and padding, for gapless decoding
    std::vector<uint8_t> out;
    if (lame_init_params(lame) < 0) {
        lame_close(lame);
        return {};
    }
    const size_t chunk = 8192;
    std::vector<float> l(chunk), r(chunk);
    std::vector<unsigned char> buf(size_t(1.25 * chunk + 7200));
    bool ok = true;
    for (size_t at = 0; at < t.frames() && ok; at += chunk) {
        size_t n = std::min(chunk, t.frames() - at);
        // LAME's float input is scaled like 16-bit samples.
        for (size_t i = 0; i < n; ++i) {
            l[i] = std::clamp(t.left[at + i], -1.f, 1.f) * 32767.f;
            r[i] = t.isStereo() ? std::clamp(t.right[at + i], -1.f, 1.f) * 32767.f : l[i];
        }
        int bytes = lame_encode_buffer_float(lame, l.data(), r.data(), int(n), buf.data(), int(buf.size()));
        ok = bytes >= 0;
        if (ok) out.insert(out.end(), buf.begin(), buf.begin() + bytes);
    }
    if (ok) {
        int bytes = lame_encode_flush(lame, buf.data(), int(buf.size()));
        ok = bytes >= 0;
        if (ok) out.insert(out.end(), buf.begin(), buf.begin() + bytes);
    }
    if (ok) {
        // The first frame was a placeholder; now that the lengths are known, put the real one there.
        size_t tagSize = lame_get_lametag_frame(lame, buf.data(), buf.size());
        if (tagSize > 0 && tagSize <= out.size()) std::copy_n(buf.begin(), tagSize, out.begin());
    }
    lame_close(lame);
    if (!ok) out.clear();
    return out;
}

} // namespace synth
