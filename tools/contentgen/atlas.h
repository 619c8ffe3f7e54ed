// Packs named pictures into one atlas picture and writes its frame list (Apple XML plist) and its texture,
// as PNG or as uncompressed PVR v3 (RGBA8888, straight alpha).
#pragma once

#include "canvas.h"
#include "output.h"

#include <memory>
#include <string>
#include <vector>

namespace cg {

struct AtlasInput {
    std::string name; // frame name, e.g. "demo_tower.png"
    std::unique_ptr<Canvas> picture;
};

struct PackedFrame {
    std::string name;
    int x = 0, y = 0, w = 0, h = 0; // trimmed rect in the atlas, top-left origin
    int trimX = 0, trimY = 0;       // where the trimmed rect starts in the source picture
    int sourceW = 0, sourceH = 0;
    int offsetX = 0, offsetY = 0; // centre of the trimmed rect relative to the source centre, y up
};

struct Atlas {
    std::unique_ptr<Canvas> sheet;
    std::vector<PackedFrame> frames; // in name order
};

constexpr int kAtlasPadding = 2;

// Trims transparent borders, shelf-packs (tallest first) into the smallest power-of-two sheet.
// Returns an atlas without a sheet when the frames do not fit 2048x2048.
Atlas packAtlas(const std::vector<AtlasInput>& inputs);

std::string framePlist(const Atlas& atlas, const std::string& textureFileName);
std::vector<uint8_t> pvrV3(int width, int height, const std::vector<uint8_t>& straightRgba);

enum class TextureFormat { Png, Pvr };
// Writes `<relativeBase>.png|.pvr` and `<relativeBase>.plist`, e.g. relativeBase "demo/demo".
bool writeAtlas(Output& out, const Atlas& atlas, const std::string& relativeBase, TextureFormat format);

} // namespace cg
