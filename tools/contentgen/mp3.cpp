// LAME wrapper.
#include "mp3.h"

#include "synth.h"

#include <lame/lame.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace cg {
namespace {

// Converts float samples to 16-bit PCM and passes them through a LAME encoder created and closed
// within one call, so nothing carries over between streams. The mono and stereo entry points share
// this path and differ in channel count and in quality, which is fixed at 5 for mono. An empty
// vector reports failure.
short toPcm(float s) {
    // Clamping comes first so that the result fits a short: 1.2 becomes 32767 and -1 becomes
    // -32767.
    return static_cast<short>(std::lround(std::clamp(s, -1.0f, 1.0f) * 32767.0f));
}

std::vector<uint8_t> encode(const std::vector<float>& samples, int channels, int kbps, int quality) {
    lame_global_flags* gf = lame_init();
    if (!gf) {
        std::fprintf(stderr, "contentgen: lame_init failed\n");
        return {};
    }
    lame_set_num_channels(gf, channels);
    lame_set_in_samplerate(gf, kSampleRate);
    // Naming the output rate keeps LAME from choosing a lower one to suit the bit rate.
    lame_set_out_samplerate(gf, kSampleRate);
    lame_set_mode(gf, channels == 1 ? MONO : JOINT_STEREO);
    lame_set_VBR(gf, vbr_off);
    lame_set_brate(gf, kbps);
    lame_set_quality(gf, quality);
    lame_set_bWriteVbrTag(gf, 1); // the info frame: delay and padding for gapless decoding
    lame_set_findReplayGain(gf, 0);
    lame_set_write_id3tag_automatic(gf, 0);
    if (lame_init_params(gf) < 0) {
        std::fprintf(stderr, "contentgen: lame_init_params rejected the settings\n");
        lame_close(gf);
        return {};
    }
    std::vector<short> pcm(samples.size());
    std::transform(samples.begin(), samples.end(), pcm.begin(), toPcm);
    // LAME counts samples per channel: 2000 interleaved stereo values are 1000 frames.
    const int frames = static_cast<int>(pcm.size() / static_cast<size_t>(channels));
    // LAME's worst case for encoding is 1.25 times the samples plus 7200 bytes; the second 7200
    // leaves room for the flush.
    std::vector<uint8_t> out(pcm.size() * 5 / 4 + 7200 + 7200);
    int n = channels == 1 ? lame_encode_buffer(gf, pcm.data(), pcm.data(), frames, out.data(),
                                               static_cast<int>(out.size()))
                          : lame_encode_buffer_interleaved(gf, pcm.data(), frames, out.data(),
                                                           static_cast<int>(out.size()));
    // The flush writes what LAME still holds, right behind the first n bytes.
    int tail = n < 0 ? n : lame_encode_flush(gf, out.data() + n, static_cast<int>(out.size()) - n);
    // The stream began with a blank frame of the info frame's size; the filled one replaces it.
    uint8_t tag[2880];
    // Must come after the flush, when the totals are known, and before the encoder is closed.
    size_t tagSize = n < 0 || tail < 0 ? 0 : lame_get_lametag_frame(gf, tag, sizeof tag);
    lame_close(gf);
    if (n < 0 || tail < 0 || tagSize == 0 || tagSize > static_cast<size_t>(n + tail)) {
        std::fprintf(stderr, "contentgen: LAME encoding failed (%d)\n", n < 0 ? n : tail);
        return {};
    }
    std::memcpy(out.data(), tag, tagSize);
    out.resize(static_cast<size_t>(n + tail));
    return out;
}

} // namespace

std::vector<uint8_t> encodeMp3(const std::vector<float>& samples, int kbps) {
    return encode(samples, 1, kbps, 5);
}

std::vector<uint8_t> encodeMp3Stereo(const std::vector<float>& interleaved, int kbps, int quality) {
    return encode(interleaved, 2, kbps, quality);
}

} // namespace cg
