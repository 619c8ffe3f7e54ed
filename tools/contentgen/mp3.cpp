// LAME wrapper.
#include "mp3.h"

#include "synth.h"

#include <lame/lame.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace cg {

std::vector<uint8_t> encodeMp3(const std::vector<float>& samples, int kbps) {
    lame_global_flags* gf = lame_init();
    if (!gf) {
        std::fprintf(stderr, "contentgen: lame_init failed\n");
        return {};
    }
    lame_set_num_channels(gf, 1);
    lame_set_in_samplerate(gf, kSampleRate);
    lame_set_out_samplerate(gf, kSampleRate);
    lame_set_mode(gf, MONO);
    lame_set_VBR(gf, vbr_off);
    lame_set_brate(gf, kbps);
    lame_set_quality(gf, 5);
    lame_set_bWriteVbrTag(gf, 0);
    lame_set_write_id3tag_automatic(gf, 0);
    if (lame_init_params(gf) < 0) {
        std::fprintf(stderr, "contentgen: lame_init_params rejected the settings\n");
        lame_close(gf);
        return {};
    }
    std::vector<short> pcm(samples.size());
    std::transform(samples.begin(), samples.end(), pcm.begin(), [](float s) {
        return static_cast<short>(std::lround(std::clamp(s, -1.0f, 1.0f) * 32767.0f));
    });
    std::vector<uint8_t> out(pcm.size() * 5 / 4 + 7200 + 7200);
    int n = lame_encode_buffer(gf, pcm.data(), pcm.data(), static_cast<int>(pcm.size()), out.data(),
                               static_cast<int>(out.size()));
    int tail = n < 0 ? n : lame_encode_flush(gf, out.data() + n, static_cast<int>(out.size()) - n);
    lame_close(gf);
    if (n < 0 || tail < 0) {
        std::fprintf(stderr, "contentgen: LAME encoding failed (%d)\n", n < 0 ? n : tail);
        return {};
    }
    out.resize(static_cast<size_t>(n + tail));
    return out;
}

} // namespace cg
