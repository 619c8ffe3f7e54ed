// Checks the built resources: every expected file is there and well-formed, the atlases' frame lists match
// their textures, and the content tool gives the same bytes on every run.
#include <SDL.h>
#include <SDL_image.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Reads the built resource tree back and checks it against tables of pictures, effects and tunes,
// then against the atlases' own frame lists. Pictures are decoded to plain RGBA rows, and sounds
// are checked twice: frame by frame as MP3 data, then as samples decoded through SDL_mixer. The
// last tests run the content tool itself on real or made-up sources, writing to temporary folders
// that they remove at the end. Loading helpers report a failure and return an empty result, so
// callers check sizes before they index.
const fs::path kRes = TD_RES_DIR;
const fs::path kBase = kRes / "640X960";

std::vector<uint8_t> readBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

struct Rgba {
    int w = 0, h = 0;
    std::vector<uint8_t> px; // r,g,b,a rows top to bottom
    // Pixels take four bytes with alpha last: in a picture 240 wide, (2, 1) is at (240 + 2) * 4 +
    // 3 = 971. Nothing checks the range, so x and y must lie inside the picture.
    uint8_t alpha(int x, int y) const { return px[(static_cast<size_t>(y) * w + x) * 4 + 3]; }
};

// On a failed load the test is marked failed and a 0 by 0 picture comes back, so a caller must
// compare the size before reading pixels.
Rgba loadPng(const fs::path& path) {
    Rgba out;
    SDL_Surface* loaded = IMG_Load(path.c_str());
    if (!loaded) {
        ADD_FAILURE() << "cannot load " << path << ": " << IMG_GetError();
        return out;
    }
    SDL_Surface* s = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    out.w = s->w;
    out.h = s->h;
    // Rows are copied one at a time because a surface's pitch may be larger than its width times
    // four; the padding must not end up in px.
    for (int y = 0; y < s->h; ++y) {
        const uint8_t* row = static_cast<const uint8_t*>(s->pixels) + y * s->pitch;
        out.px.insert(out.px.end(), row, row + s->w * 4);
    }
    SDL_FreeSurface(s);
    return out;
}

// Gives a path, not a folder: leftovers are removed and nothing is created. The process id keeps
// test processes running at the same time out of each other's folders.
fs::path tempDir(const std::string& tag) {
    fs::path dir = fs::temp_directory_path() / ("td_content_" + tag + "_" + std::to_string(getpid()));
    fs::remove_all(dir);
    return dir;
}

// Returns the raw status of std::system, of which the tests use just zero or not zero. The quotes
// keep paths with spaces whole, and the tool's stderr is dropped.
int runTool(const fs::path& content, const fs::path& res) {
    std::string cmd =
        std::string("'") + TD_CONTENTGEN + "' '" + content.string() + "' '" + res.string() + "' 2>/dev/null";
    return std::system(cmd.c_str());
}

struct PictureCase {
    const char* path;
    int w, h;
};

const PictureCase kPictures[] = {
    {"logo.png", 480, 320},          {"CloseNormal.png", 40, 40}, {"CloseSelected.png", 40, 40},
    {"tower.png", 96, 128},          {"enemy.png", 80, 80},       {"button.png", 200, 72},
    {"button_pressed.png", 200, 72}, {"panel.png", 128, 128},     {"num.png", 240, 32},
};

const char* const kEffects[] = {"music/baozha.mp3",   "music/dead.mp3",    "music/jian.mp3",
                                "music/shandian.mp3", "music/button.mp3",  "music/build.mp3",
                                "music/upgrade.mp3",  "music/sell.mp3",    "music/escape.mp3",
                                "music/wave.mp3",     "music/victory.mp3", "music/defeat.mp3"};

// Each tune loops on its last bar line: its decoded length is exactly its bars at its tempo.
struct TuneCase {
    const char* file;
    int bars;
    double quartersPerBar;
    // Counted in quarter notes whatever the metre, so that one formula fits all tunes: a 6/8 bar
    // is 3 quarters, and 100 dotted quarters a minute are 150 quarters.
    double quartersPerMinute;
};
const TuneCase kTunes[] = {
    {"music/background.mp3", 32, 4, 116},
    {"music/battle_sky.mp3", 36, 4, 138},
    {"music/battle_grassland.mp3", 56, 3, 150}, // 6/8 with a dotted quarter of 100 a minute
    {"music/battle_seafloor.mp3", 32, 4, 112},
};

} // namespace

TEST(ContentBuild, ProducesEveryResourceFolderAndFile) {
    for (const char* folder : {"640X960", "640X1136", "768X1024"}) {
        EXPECT_TRUE(fs::is_directory(kRes / folder)) << folder;
    }
    std::vector<std::string> files = {"demo/demo.png", "demo/demo.plist", "demo/demo_pvr.pvr",
                                      "demo/demo_pvr.plist"};
    for (const PictureCase& p : kPictures) {
        files.push_back(p.path);
    }
    files.insert(files.end(), std::begin(kEffects), std::end(kEffects));
    for (const TuneCase& tune : kTunes)
        files.push_back(tune.file);
    for (const std::string& f : files) {
        std::error_code ec;
        EXPECT_GT(fs::file_size(kBase / f, ec), 0u) << f << (ec ? ": " + ec.message() : "");
    }
}

TEST(ContentPictures, HaveTheirSizeAndBothClearAndSolidPixels) {
    for (const PictureCase& p : kPictures) {
        Rgba img = loadPng(kBase / p.path);
        // The size checks are ASSERTs because the loops below, and the share of solid pixels, rest
        // on a picture that really loaded.
        ASSERT_EQ(img.w, p.w) << p.path;
        ASSERT_EQ(img.h, p.h) << p.path;
        int clear = 0, solid = 0;
        for (int y = 0; y < img.h; ++y) {
            for (int x = 0; x < img.w; ++x) {
                clear += img.alpha(x, y) == 0;
                solid += img.alpha(x, y) == 255;
            }
        }
        EXPECT_GT(clear, 0) << p.path << " has no transparent pixel";
        // More than a tenth must be fully opaque: for the 240 by 32 digit strip, over 768 of its
        // 7680 pixels.
        EXPECT_GT(solid, img.w * img.h / 10) << p.path << " is mostly empty";
    }
}

TEST(ContentPictures, DigitStripKeepsEachDigitInsideItsCell) {
    Rgba img = loadPng(kBase / "num.png");
    ASSERT_EQ(img.w, 240);
    // Ten digits share the 240 pixels, so digit d covers columns 24 * d to 24 * d + 23.
    const int cell = 24;
    for (int d = 0; d < 10; ++d) {
        int ink = 0;
        for (int y = 0; y < img.h; ++y) {
            for (int x = d * cell; x < (d + 1) * cell; ++x) {
                ink += img.alpha(x, y) > 128;
            }
            // A glyph touching the cell border would bleed into its neighbour when cells are cut out.
            EXPECT_LT(img.alpha(d * cell, y), 64) << "digit " << d << " touches its left edge at row " << y;
        }
        EXPECT_GT(ink, 60) << "digit " << d << " is missing";
    }
}

namespace {

// Walks an MPEG-1 layer III stream frame by frame; returns the duration in seconds or -1 on a bad frame.
double mp3Seconds(const std::vector<uint8_t>& data, std::string& why) {
    // Indexed by the top four bits of a frame's third byte. The entries at both ends are 0, which
    // the range check below rejects, so the walk cannot go on with a bitrate of zero.
    static const int kBitrates[16] = {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 0};
    size_t pos = 0;
    int frames = 0;
    while (pos + 4 <= data.size()) {
        const uint8_t* h = &data[pos];
        // The mask leaves out the lowest bit, which tells whether a checksum follows the header,
        // so both 0xfa and 0xfb pass.
        if (h[0] != 0xff || (h[1] & 0xfe) != 0xfa) { // sync, MPEG-1, layer III
            why = "no MPEG-1 layer III frame at byte " + std::to_string(pos);
            return -1;
        }
        int kbps = kBitrates[h[2] >> 4];
        // The two sample rate bits are 0 for 44.1 kHz in MPEG-1, the rate that the length and
        // duration formulas below take for granted.
        if (((h[2] >> 2) & 3) != 0 || kbps < 96 || kbps > 128) {
            why = "not 44.1 kHz at 96-128 kbps at byte " + std::to_string(pos);
            return -1;
        }
        if (frames == 0) {
            // LAME's info frame names the encoder delay and padding, which the decoder then drops.
            std::string head(data.begin() + pos, data.begin() + std::min(data.size(), pos + 200));
            // LAME writes "Info" in a constant-rate file and "Xing" in a variable-rate one, so the
            // tag also tells the two apart.
            if (head.find("Info") == std::string::npos) {
                why = "first frame carries no Info tag";
                return -1;
            }
        }
        // Steps to the next header by the length of this frame, its padding bit included: at 128
        // kbps 144 * 128000 / 44100 gives 417 bytes, or 418 with padding. The division must round
        // down, or the next header would be missed.
        pos += 144 * kbps * 1000 / 44100 + ((h[2] >> 1) & 1);
        ++frames;
    }
    // The walk must end exactly on the last byte. Up to three stray bytes leave pos short of the
    // size, and a last frame cut off carries it past.
    if (pos != data.size()) {
        why = "trailing bytes after the last frame (a tag?)";
        return -1;
    }
    // Each MPEG-1 layer III frame holds 1152 samples per channel. The info frame is counted too,
    // so this is slightly more than what is heard.
    return frames * 1152.0 / 44100.0;
}

} // namespace

TEST(ContentSounds, AreConstantRateMp3WithAnInfoFrame) {
    std::vector<const char*> all(std::begin(kEffects), std::end(kEffects));
    for (const TuneCase& tune : kTunes)
        all.push_back(tune.file);
    for (const char* name : all) {
        std::vector<uint8_t> data = readBytes(kBase / name);
        // An empty file would pass through the frame walk without an error, so it is ruled out
        // here with its own message.
        ASSERT_GT(data.size(), 4u) << name;
        std::string why;
        EXPECT_GT(mp3Seconds(data, why), 0) << name << ": " << why;
    }
}

namespace {

// A sound decoded by the game's own decoder (SDL_mixer), as 16-bit stereo at 44.1 kHz.
struct Decoded {
    std::vector<int16_t> samples; // interleaved left, right
    size_t frames() const { return samples.size() / 2; }
};

// Opens the audio output once for the whole suite, since Mix_LoadWAV converts a sound to the
// format of the opened device. The format asked for here is therefore the one the tests count in:
// 44,100 frames a second, two 16-bit samples each.
class DecodedSounds : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_AUDIO), 0) << SDL_GetError();
        Mix_Init(MIX_INIT_MP3);
        ASSERT_EQ(Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024), 0) << Mix_GetError();
    }
    static void TearDownTestSuite() {
        Mix_CloseAudio();
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    static Decoded decode(const char* name) {
        Decoded out;
        Mix_Chunk* chunk = Mix_LoadWAV((kBase / name).c_str());
        // The failure is recorded here and an empty sound returned, which then also misses the
        // callers' lower bounds on length.
        if (!chunk) {
            ADD_FAILURE() << name << ": " << Mix_GetError();
            return out;
        }
        const int16_t* s = reinterpret_cast<const int16_t*>(chunk->abuf);
        // alen counts bytes, so half of it is the number of 16-bit samples, both channels
        // together. They are copied out because the chunk is freed next.
        out.samples.assign(s, s + chunk->alen / 2);
        Mix_FreeChunk(chunk);
        return out;
    }
    static int peak(const Decoded& d) {
        int p = 0;
        // Widened to int first, so that -32768 gives 32768, which an int16_t cannot hold.
        for (int16_t s : d.samples)
            p = std::max(p, std::abs(int(s)));
        return p;
    }
};

} // namespace

TEST_F(DecodedSounds, TunesAreTheirBarsLongAndBelowFullScale) {
    for (const TuneCase& tune : kTunes) {
        Decoded d = decode(tune.file);
        // Bars times quarters gives the quarters, and 60 over the tempo the seconds for each:
        // battle_sky is 36 * 4 * 60 / 138 = 62.6 seconds, about 2,761,043 frames.
        const double expected = tune.bars * tune.quartersPerBar * 60.0 / tune.quartersPerMinute * 44100.0;
        EXPECT_GE(expected, 60 * 44100.0) << tune.file << " is under a minute";
        // Without the info frame the decoder would add the encoder's delay and padding (over 1,000 frames).
        EXPECT_NEAR(double(d.frames()), expected, 8.0) << tune.file;
        EXPECT_LT(peak(d), 32767 * 0.8) << tune.file << " leaves the effects too little room";
        EXPECT_GT(peak(d), 32767 * 0.3) << tune.file << " is nearly silent";
    }
}

TEST_F(DecodedSounds, TunesRunFromTheirEndIntoTheirStartWithoutAJump) {
    for (const TuneCase& tune : kTunes) {
        Decoded d = decode(tune.file);
        // Keeps the code below from running on an empty sound, where the last frame's index would
        // wrap around and there would be no steps to rank.
        ASSERT_GT(d.frames(), 44100u) << tune.file;
        // The step from the last frame to the first is compared with the steps inside the tune: a cut
        // note or a missing tail shows as a step larger than almost any other.
        std::vector<int> steps;
        // Steps are measured on the left channel (even indices); the limit drawn from them then
        // serves both channels at the seam.
        for (size_t i = 1; i < d.frames(); ++i)
            steps.push_back(std::abs(d.samples[2 * i] - d.samples[2 * i - 2]));
        // Puts the step of rank 999 in 1000 in its place without a full sort: of 3,000,000 steps
        // it is the one at index 2,997,000, with some 3,000 at least as large after it.
        std::nth_element(steps.begin(), steps.begin() + steps.size() * 999 / 1000, steps.end());
        const int rare = steps[steps.size() * 999 / 1000];
        const size_t last = d.frames() - 1;
        for (int ch = 0; ch < 2; ++ch)
            EXPECT_LE(std::abs(d.samples[ch] - d.samples[2 * last + ch]), rare)
                << tune.file << " channel " << ch;
    }
}

TEST_F(DecodedSounds, EffectsAreShortAndNeverClip) {
    for (const char* name : kEffects) {
        Decoded d = decode(name);
        const double seconds = double(d.frames()) / 44100.0;
        // At least 2,205 frames, so a sound that failed to decode or came out empty is caught
        // here.
        EXPECT_GE(seconds, 0.05) << name;
        EXPECT_LE(seconds, 2.5) << name;
        EXPECT_LT(peak(d), 32767 * 0.95) << name;
        EXPECT_GT(peak(d), 32767 * 0.2) << name << " is nearly silent";
    }
}

namespace {

// w and h are the upright size of the trimmed picture. When rotated is set, the texture holds it h
// wide and w tall, so the two are swapped to find its extent there. ox and oy are the offset of
// the trimmed part within the source, and sw and sh the source's size before trimming.
struct Frame {
    int x, y, w, h, ox, oy, sw, sh;
    bool rotated;
};

// Frames are keyed by name, so a name given twice would leave one entry. texture is relative to
// the list's own folder, and w and h are the texture size the list claims, which the atlas test
// compares with the real one.
struct FrameList {
    std::map<std::string, Frame> frames;
    std::string texture;
    int w = 0, h = 0;
};

// Reads the frame list in its fixed form; any deviation is a test failure with the reason.
FrameList readFrameList(const fs::path& path) {
    FrameList list;
    pugi::xml_document doc;
    pugi::xml_parse_result parsed = doc.load_file(path.c_str());
    EXPECT_TRUE(parsed) << path << ": " << parsed.description();
    pugi::xml_node root = doc.child("plist").child("dict");
    EXPECT_STREQ(root.child("key").text().get(), "frames");
    pugi::xml_node frames = root.child("key").next_sibling("dict");
    for (pugi::xml_node key = frames.child("key"); key; key = key.next_sibling("key")) {
        // A plist dict is a flat row of key, value, key, value, so a value is whatever element
        // follows its key. The loops step with next_sibling("key") to jump over the values.
        pugi::xml_node d = key.next_sibling();
        std::map<std::string, pugi::xml_node> fields;
        for (pugi::xml_node k = d.child("key"); k; k = k.next_sibling("key")) {
            fields[k.text().get()] = k.next_sibling();
        }
        // Zeroed first, so a field that fails to parse leaves zeros instead of stray values for
        // the later checks.
        Frame f{};
        // sscanf returns how many numbers it stored: "{{2,4},{60,80}}" gives 4, with x 2, y 4, w
        // 60 and h 80, and a wrong separator stops it early.
        EXPECT_EQ(std::sscanf(fields["frame"].text().get(), "{{%d,%d},{%d,%d}}", &f.x, &f.y, &f.w, &f.h), 4)
            << key.text().get();
        EXPECT_EQ(std::sscanf(fields["offset"].text().get(), "{%d,%d}", &f.ox, &f.oy), 2) << key.text().get();
        EXPECT_EQ(std::sscanf(fields["sourceSize"].text().get(), "{%d,%d}", &f.sw, &f.sh), 2)
            << key.text().get();
        // A plist boolean is the element itself, <true/> or <false/>, without any text, so its
        // name is read. A missing field has an empty name and fails the check.
        std::string rotated = fields["rotated"].name();
        EXPECT_TRUE(rotated == "true" || rotated == "false") << key.text().get();
        f.rotated = rotated == "true";
        list.frames[key.text().get()] = f;
    }
    pugi::xml_node meta = frames.next_sibling("key");
    EXPECT_STREQ(meta.text().get(), "metadata");
    std::map<std::string, pugi::xml_node> fields;
    for (pugi::xml_node k = meta.next_sibling("dict").child("key"); k; k = k.next_sibling("key")) {
        fields[k.text().get()] = k.next_sibling();
    }
    EXPECT_EQ(fields["format"].text().as_int(), 2);
    list.texture = fields["textureFileName"].text().get();
    EXPECT_EQ(std::sscanf(fields["size"].text().get(), "{%d,%d}", &list.w, &list.h), 2);
    return list;
}

// Puts four bytes together lowest first, whatever the machine's own order: 50 56 52 03 reads as
// 0x03525650. The top byte is cast before its shift because 0x80 or more would not fit a signed
// int. The caller makes sure that at + 3 is inside the data.
uint32_t u32At(const std::vector<uint8_t>& d, size_t at) {
    return d[at] | d[at + 1] << 8 | d[at + 2] << 16 | static_cast<uint32_t>(d[at + 3]) << 24;
}

} // namespace

TEST(ContentAtlas, FrameListsDescribeTheirTextureExactly) {
    for (const char* plist : {"demo/demo.plist", "demo/demo_pvr.plist"}) {
        SCOPED_TRACE(plist);
        FrameList list = readFrameList(kBase / plist);
        EXPECT_GE(list.frames.size(), 8u);
        EXPECT_LE(list.frames.size(), 12u);
        for (const char* name : {"demo_tower.png", "demo_enemy.png", "demo_coin.png", "demo_star.png",
                                 "demo_heart.png", "demo_bullet.png"}) {
            EXPECT_EQ(list.frames.count(name), 1u) << name;
        }
        fs::path texture = (kBase / plist).parent_path() / list.texture;
        int texW = 0, texH = 0;
        if (texture.extension() == ".pvr") {
            std::vector<uint8_t> pvr = readBytes(texture);
            // The fixed PVR version 3 header is 52 bytes long; the reads of its size fields below
            // rely on that many being there.
            ASSERT_GE(pvr.size(), 52u) << texture;
            // The header stores the height before the width, at bytes 24 and 28.
            texH = static_cast<int>(u32At(pvr, 24));
            texW = static_cast<int>(u32At(pvr, 28));
        } else {
            Rgba img = loadPng(texture);
            texW = img.w;
            texH = img.h;
        }
        EXPECT_EQ(texW, list.w);
        EXPECT_EQ(texH, list.h);
        for (const auto& [name, f] : list.frames) {
            // Gives the extent in the texture: a frame of 60 by 80 stored rotated takes up 80 by
            // 60.
            int w = f.rotated ? f.h : f.w, h = f.rotated ? f.w : f.h;
            EXPECT_TRUE(f.x >= 0 && f.y >= 0 && f.x + w <= list.w && f.y + h <= list.h) << name << " outside";
            EXPECT_TRUE(f.w > 0 && f.h > 0 && f.w <= f.sw && f.h <= f.sh)
                << name << " bigger than its source";
            // The trimmed rect must still fit in the source once moved by its offset.
            EXPECT_LE(std::abs(f.ox) * 2, f.sw - f.w) << name;
            // The offset is taken between centres, so half of the trimmed space is free on either
            // side: a source 96 high trimmed to 80 leaves 16, and the offset may be 8 at most, up
            // or down.
            EXPECT_LE(std::abs(f.oy) * 2, f.sh - f.h) << name;
            for (const auto& [other, g] : list.frames) {
                if (other != name) {
                    bool apart = f.x + f.w <= g.x || g.x + g.w <= f.x || f.y + f.h <= g.y || g.y + g.h <= f.y;
                    EXPECT_TRUE(apart) << name << " overlaps " << other;
                }
            }
        }
    }
}

TEST(ContentAtlas, PvrHoldsTheSamePixelsAsThePng) {
    std::vector<uint8_t> pvr = readBytes(kBase / "demo/demo_pvr.pvr");
    Rgba png = loadPng(kBase / "demo/demo.png");
    ASSERT_GE(pvr.size(), 52u);
    // The pixel format field names the four channels in byte order and then gives the bits of
    // each.
    const uint8_t format[8] = {'r', 'g', 'b', 'a', 8, 8, 8, 8};
    EXPECT_EQ(u32At(pvr, 0), 0x03525650u);
    EXPECT_EQ(u32At(pvr, 4), 0u) << "flags: straight alpha";
    EXPECT_TRUE(std::equal(format, format + 8, pvr.begin() + 8));
    // The nine words from byte 16 to the header's end: colour space, channel type, height, width,
    // depth, surfaces, faces, mipmap levels and metadata size. With no metadata and a single
    // level, the pixels start right at byte 52 and fill the rest of the file.
    const uint32_t rest[] = {0, 0, static_cast<uint32_t>(png.h), static_cast<uint32_t>(png.w), 1, 1, 1, 1, 0};
    for (size_t i = 0; i < std::size(rest); ++i) {
        EXPECT_EQ(u32At(pvr, 16 + 4 * i), rest[i]) << "header word at byte " << 16 + 4 * i;
    }
    // Must hold before the loop, which reads pvr at the index of each PNG byte plus 52.
    ASSERT_EQ(pvr.size(), 52u + png.px.size());
    int differing = 0;
    for (size_t i = 0; i < png.px.size(); i += 4) {
        for (size_t c = 0; c < 4; ++c) {
            // A colour byte may be off by one, but alpha must match exactly; the count of bytes
            // beyond that has to stay at zero.
            differing += std::abs(int(pvr[52 + i + c]) - int(png.px[i + c])) > (c == 3 ? 0 : 1);
        }
    }
    EXPECT_EQ(differing, 0);
}

TEST(ContentTool, SameSourcesGiveSameBytes) {
    fs::path a = tempDir("a"), b = tempDir("b");
    ASSERT_EQ(runTool(TD_CONTENT_DIR, a), 0);
    ASSERT_EQ(runTool(TD_CONTENT_DIR, b), 0);
    int compared = 0;
    for (const auto& entry : fs::recursive_directory_iterator(a)) {
        if (!entry.is_regular_file()) {
            continue;
        }
        fs::path rel = fs::relative(entry.path(), a);
        // Stops at a file missing from the second run, which would otherwise be read as empty and
        // reported as different bytes.
        ASSERT_TRUE(fs::exists(b / rel)) << rel;
        EXPECT_TRUE(readBytes(entry.path()) == readBytes(b / rel)) << rel << " differs between runs";
        ++compared;
    }
    int inB = 0;
    for (const auto& entry : fs::recursive_directory_iterator(b)) {
        inB += entry.is_regular_file();
    }
    // Every file of the first run was found in the second, so equal counts mean that the second
    // run has no extra file either.
    EXPECT_EQ(compared, inB);
    // Two runs that wrote next to nothing would agree as well; the lower limit rules that out.
    EXPECT_GE(compared, 19);
    fs::remove_all(a);
    fs::remove_all(b);
}

TEST(ContentTool, CopiesHandWrittenFilesWithTheirFolders) {
    fs::path content = tempDir("src"), res = tempDir("res");
    // The folders have to exist beforehand, since std::ofstream does not create them and would
    // silently write nothing.
    fs::create_directories(content / "files" / "640X960" / "scenes" / "deep");
    fs::create_directories(content / "files" / "768X1024");
    const std::string json = "{\"name\": \"x\"}\n";
    // The unnamed stream is closed at the end of its statement, so the text is on disk before the
    // tool starts.
    std::ofstream(content / "files" / "640X960" / "scenes" / "deep" / "a.json") << json;
    std::ofstream(content / "files" / "768X1024" / "b.tmx") << "<map/>";
    fs::copy(fs::path(TD_CONTENT_DIR) / "music", content / "music"); // the tunes are sources too
    ASSERT_EQ(runTool(content, res), 0);
    std::vector<uint8_t> copied = readBytes(res / "640X960" / "scenes" / "deep" / "a.json");
    EXPECT_EQ(std::string(copied.begin(), copied.end()), json);
    EXPECT_TRUE(fs::exists(res / "768X1024" / "b.tmx"));
    EXPECT_TRUE(fs::exists(res / "640X960" / "logo.png")) << "recipes still run next to copied files";
    fs::remove_all(content);
    fs::remove_all(res);
}

// A bar of the wrong length would shift every later bar against the loop; the build refuses the tune and
// names it.
TEST(ContentTool, RefusesATuneWithABarOfTheWrongLength) {
    fs::path content = tempDir("badtune"), res = tempDir("badtune_res");
    fs::create_directories(content / "files" / "640X960");
    fs::copy(fs::path(TD_CONTENT_DIR) / "music", content / "music");
    // Replaces the good copy made just above, so it has to come after it. In eighths, the first
    // bar is 4 * 2 = 8, a full 4/4 bar, and the second is 5 * 2 = 10, two too many.
    std::ofstream(content / "music" / "battle_sky.abc") << "X:1\nT:t\nM:4/4\nL:1/8\nQ:1/4=120\nK:C\n"
                                                        << "c2 e2 g2 e2 | c2 e2 g2 e2 g2 |]\n";
    // The log lies beside the result folder, so it needs its own removal at the end. runTool is
    // not used here because it throws away the messages this test reads.
    const fs::path log = res.string() + ".log";
    std::string cmd = std::string("'") + TD_CONTENTGEN + "' '" + content.string() + "' '" + res.string() +
                      "' 2>'" + log.string() + "'";
    EXPECT_NE(std::system(cmd.c_str()), 0);
    std::vector<uint8_t> said = readBytes(log);
    const std::string text(said.begin(), said.end());
    EXPECT_NE(text.find("battle_sky.abc"), std::string::npos) << text;
    EXPECT_NE(text.find("time units"), std::string::npos) << "abc2midi's own words are passed on: " << text;
    EXPECT_FALSE(fs::exists(res / "640X960" / "music" / "battle_sky.mp3"));
    EXPECT_TRUE(fs::exists(res / "640X960" / "music" / "background.mp3"))
        << "the other tunes are still built";
    fs::remove_all(content);
    fs::remove_all(res);
    fs::remove(log);
}

// Since tempDir creates nothing, neither the sources nor the result folder exists before the run,
// and a result folder found afterwards could have come from the tool alone. The last check starts
// the tool without arguments, which must fail too.
TEST(ContentTool, FailsCleanlyOnAMissingContentFolder) {
    fs::path res = tempDir("missing");
    EXPECT_NE(runTool(res / "no_such_content", res), 0);
    EXPECT_FALSE(fs::exists(res)) << "nothing is written when the sources are missing";
    EXPECT_NE(std::system((std::string("'") + TD_CONTENTGEN + "' 2>/dev/null").c_str()), 0) << "usage error";
}
