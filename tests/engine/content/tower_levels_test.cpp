// Towers that grow: in the built unit atlas every kind's body stands clearly taller at each level, and its
// top piece is brighter at each level, so a player tells the three levels apart at a glance.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>

namespace fs = std::filesystem;

namespace {

const fs::path kGame = fs::path(TD_RES_DIR) / "640X960" / "game";

struct Rect {
    int x = 0, y = 0, w = 0, h = 0;
};

// "frame" rectangles of the atlas's frame list, by frame name.
std::map<std::string, Rect> frames(const fs::path& plist) {
    std::map<std::string, Rect> out;
    pugi::xml_document doc;
    if (!doc.load_file(plist.c_str()))
        return out;
    pugi::xml_node top = doc.child("plist").child("dict");
    pugi::xml_node framesDict;
    for (pugi::xml_node k = top.child("key"); k; k = k.next_sibling("key"))
        if (std::string(k.text().get()) == "frames")
            framesDict = k.next_sibling("dict");
    for (pugi::xml_node k = framesDict.child("key"); k; k = k.next_sibling("key")) {
        pugi::xml_node entry = k.next_sibling("dict");
        for (pugi::xml_node f = entry.child("key"); f; f = f.next_sibling("key")) {
            if (std::string(f.text().get()) != "frame")
                continue;
            Rect r;
            if (std::sscanf(f.next_sibling("string").text().get(), "{{%d,%d},{%d,%d}}", &r.x, &r.y, &r.w,
                            &r.h) == 4)
                out[k.text().get()] = r;
        }
    }
    return out;
}

// Mean light of a frame: the brightness of the pixels it covers (a light behind the piece counts, a
// transparent corner does not).
double meanLight(SDL_Surface* sheet, const Rect& r) {
    double sum = 0;
    int covered = 0;
    for (int y = r.y; y < r.y + r.h; ++y) {
        const uint8_t* row = static_cast<const uint8_t*>(sheet->pixels) + y * sheet->pitch;
        for (int x = r.x; x < r.x + r.w; ++x) {
            const uint8_t* p = row + x * 4;
            if (p[3] < 16)
                continue;
            sum += std::max({p[0], p[1], p[2]}); // the colour's value: gold is as bright as white
            ++covered;
        }
    }
    return covered > 0 ? sum / covered : 0;
}

TEST(TowerLevels, EachLevelStandsTallerWithABrighterTop) {
    const std::map<std::string, Rect> atlas = frames(kGame / "gameres0.plist");
    ASSERT_FALSE(atlas.empty());
    SDL_Surface* loaded = IMG_Load((kGame / "gameres0.png").c_str());
    ASSERT_NE(loaded, nullptr) << IMG_GetError();
    SDL_Surface* sheet = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    ASSERT_NE(sheet, nullptr);
    for (int kind = 0; kind < 7; ++kind) {
        int previousHeight = 0;
        double previousLight = 0;
        for (int level = 1; level <= 3; ++level) {
            const std::string stem = "paota" + std::to_string(1 + kind + 7 * (level - 1));
            ASSERT_TRUE(atlas.count(stem + ".png")) << stem;
            ASSERT_TRUE(atlas.count(stem + "_top.png")) << stem;
            // The frames are trimmed to what is drawn: a frame's height is the body's drawn height.
            const int height = atlas.at(stem + ".png").h;
            const double light = meanLight(sheet, atlas.at(stem + "_top.png"));
            if (level > 1) {
                EXPECT_GE(height, previousHeight + 16)
                    << "kind " << kind << " level " << level << " is not taller";
                EXPECT_GT(light, previousLight + 8)
                    << "kind " << kind << " level " << level << ": the top is not brighter";
            }
            previousHeight = height;
            previousLight = light;
        }
    }
    SDL_FreeSurface(sheet);
}

} // namespace
