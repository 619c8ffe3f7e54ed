// The atlas packer and its writers.
#include "atlas.h"

#include <algorithm>
#include <cstdio>
#include <numeric>

namespace cg {

namespace {

// Packs pictures into one sheet and writes it with a plist that tells where each frame lies.
// `packAtlas` sorts the inputs by name, trims their transparent borders, tries several sheet
// widths and copies the pixels into the best one; `writeAtlas` then saves texture and plist.
// Frames stay in name order while a separate index list sets the packing order, so frame k still
// matches input `byName[k]`. An atlas without a sheet means packing failed, and `framePlist` must
// not be called on it.
struct Trim {
    int x, y, w, h;
};

// The opaque bounding box, grown by a pixel where needed so the centre offset stays a whole number.
Trim trimOf(const Canvas& c) {
    int minX = c.width(), minY = c.height(), maxX = -1, maxY = -1;
    for (int y = 0; y < c.height(); ++y) {
        for (int x = 0; x < c.width(); ++x) {
            if (c.alphaAt(x, y) != 0) {
                minX = std::min(minX, x);
                maxX = std::max(maxX, x);
                minY = std::min(minY, y);
                maxY = std::max(maxY, y);
            }
        }
    }
    // No visible pixel was found. Without this case the width and height would come out negative;
    // a 1x1 frame keeps the entry in the atlas.
    if (maxX < 0) {
        return {0, 0, 1, 1};
    }
    int left = minX, right = c.width() - 1 - maxX, top = minY, bottom = c.height() - 1 - maxY;
    // An odd difference would give a half-pixel offset. Margins 5 and 2 become 4 and 2, offset 1.
    // The larger margin is at least 1 here, so it can't drop below zero.
    if ((left - right) % 2 != 0) {
        (left > right ? left : right)--;
    }
    if ((top - bottom) % 2 != 0) {
        (top > bottom ? top : bottom)--;
    }
    return {left, top, c.width() - left - right, c.height() - top - bottom};
}

int nextPow2(int v) {
    int p = 1;
    while (p < v) {
        p *= 2;
    }
    return p;
}

// Shelf packing at a fixed sheet width; returns the used height or -1 when a frame is wider than the sheet.
int shelfPack(std::vector<PackedFrame>& frames, const std::vector<size_t>& order, int width) {
    int x = kAtlasPadding, y = kAtlasPadding, shelf = 0;
    for (size_t i : order) {
        PackedFrame& f = frames[i];
        if (f.w + 2 * kAtlasPadding > width) {
            return -1;
        }
        if (x + f.w + kAtlasPadding > width) {
            x = kAtlasPadding;
            y += shelf + kAtlasPadding;
            shelf = 0;
        }
        f.x = x;
        f.y = y;
        x += f.w + kAtlasPadding;
        shelf = std::max(shelf, f.h);
    }
    return y + shelf + kAtlasPadding;
}

} // namespace

Atlas packAtlas(const std::vector<AtlasInput>& inputs) {
    Atlas atlas;
    std::vector<size_t> byName(inputs.size());
    std::iota(byName.begin(), byName.end(), 0);
    std::sort(byName.begin(), byName.end(),
              [&](size_t a, size_t b) { return inputs[a].name < inputs[b].name; });
    for (size_t i : byName) {
        const Canvas& pic = *inputs[i].picture;
        Trim t = trimOf(pic);
        PackedFrame f;
        f.name = inputs[i].name;
        f.w = t.w;
        f.h = t.h;
        f.trimX = t.x;
        f.trimY = t.y;
        f.sourceW = pic.width();
        f.sourceH = pic.height();
        // Distance from the picture's centre to the trimmed frame's centre. With margins of 10
        // left and 20 right it is -5. The y form is reversed, so a frame above the centre gets a
        // positive offset.
        f.offsetX = (t.x - (pic.width() - t.x - t.w)) / 2;
        f.offsetY = ((pic.height() - t.y - t.h) - t.y) / 2;
        atlas.frames.push_back(f);
    }
    std::vector<size_t> order(atlas.frames.size());
    std::iota(order.begin(), order.end(), 0);
    // The stable sort keeps name order among equal heights, so ties are placed predictably.
    std::stable_sort(order.begin(), order.end(),
                     [&](size_t a, size_t b) { return atlas.frames[a].h > atlas.frames[b].h; });

    int bestW = 0, bestH = 0;
    for (int w = 64; w <= 2048; w *= 2) {
        int h = shelfPack(atlas.frames, order, w);
        if (h < 0 || h > 2048) {
            continue;
        }
        h = nextPow2(h);
        // Smallest area wins, then the shorter long side: 128x128 beats 64x256 although both cover
        // 16384 pixels.
        if (bestW == 0 || w * h < bestW * bestH ||
            (w * h == bestW * bestH && std::max(w, h) < std::max(bestW, bestH))) {
            bestW = w;
            bestH = h;
        }
    }
    if (bestW == 0) {
        std::fprintf(stderr, "contentgen: atlas frames do not fit a 2048x2048 sheet\n");
        return atlas;
    }
    // The frames still hold positions from the last width tried, so they are packed again at the
    // chosen one.
    shelfPack(atlas.frames, order, bestW);
    atlas.sheet = std::make_unique<Canvas>(bestW, bestH);
    cairo_t* cr = atlas.sheet->cr();
    // SOURCE copies colour and alpha as they are instead of blending them with the sheet.
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    for (size_t k = 0; k < atlas.frames.size(); ++k) {
        const PackedFrame& f = atlas.frames[k];
        // Shifts the picture so its trimmed corner lands on the frame: with trimX 10 and x 100 its
        // origin goes to 90. The rectangle keeps the rest of the picture off its neighbours.
        cairo_set_source_surface(cr, inputs[byName[k]].picture->surface(), f.x - f.trimX, f.y - f.trimY);
        cairo_rectangle(cr, f.x, f.y, f.w, f.h);
        cairo_fill(cr);
    }
    return atlas;
}

static std::string xmlEscaped(const std::string& s) {
    std::string out;
    for (char c : s) {
        // Each input character is handled once, so the ampersands added here aren't escaped again.
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        default:
            out += c;
        }
    }
    return out;
}

std::string framePlist(const Atlas& atlas, const std::string& textureFileName) {
    std::string s = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                    "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
                    "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
                    "<plist version=\"1.0\">\n<dict>\n  <key>frames</key>\n  <dict>\n";
    char buf[256];
    for (const PackedFrame& f : atlas.frames) {
        s += "    <key>" + xmlEscaped(f.name) + "</key>\n    <dict>\n";
        // Names are appended as strings outside this call, so their length can't overflow `buf`.
        std::snprintf(buf, sizeof buf,
                      "      <key>frame</key><string>{{%d,%d},{%d,%d}}</string>\n"
                      "      <key>offset</key><string>{%d,%d}</string>\n"
                      "      <key>rotated</key><false/>\n"
                      "      <key>sourceSize</key><string>{%d,%d}</string>\n",
                      f.x, f.y, f.w, f.h, f.offsetX, f.offsetY, f.sourceW, f.sourceH);
        s += buf;
        s += "    </dict>\n";
    }
    std::snprintf(buf, sizeof buf, "{%d,%d}", atlas.sheet->width(), atlas.sheet->height());
    s += "  </dict>\n  <key>metadata</key>\n  <dict>\n"
         "    <key>format</key><integer>2</integer>\n"
         "    <key>textureFileName</key><string>" +
         xmlEscaped(textureFileName) + "</string>\n    <key>size</key><string>" + buf +
         "</string>\n  </dict>\n</dict>\n</plist>\n";
    return s;
}

// `rgba` must hold width * height * 4 bytes in r, g, b, a order; the size isn't checked. The
// header before it takes 52 bytes.
std::vector<uint8_t> pvrV3(int width, int height, const std::vector<uint8_t>& rgba) {
    std::vector<uint8_t> out;
    auto u32 = [&](uint32_t v) {
        // Writes the lowest byte first whatever the host's byte order, so the version goes out as
        // 50 56 52 03.
        for (int i = 0; i < 4; ++i) {
            out.push_back(static_cast<uint8_t>(v >> (8 * i)));
        }
    };
    u32(0x03525650); // version
    u32(0);          // flags: straight alpha
    for (uint8_t b : {uint8_t('r'), uint8_t('g'), uint8_t('b'), uint8_t('a'), uint8_t(8), uint8_t(8),
                      uint8_t(8), uint8_t(8)}) {
        out.push_back(b); // pixel format: channel names, then bits per channel
    }
    u32(0); // colour space: linear RGB
    u32(0); // channel type: unsigned byte, normalised
    // The format stores height before width.
    u32(static_cast<uint32_t>(height));
    u32(static_cast<uint32_t>(width));
    u32(1); // depth
    u32(1); // surfaces
    u32(1); // faces
    u32(1); // mipmaps
    u32(0); // metadata size
    out.insert(out.end(), rgba.begin(), rgba.end());
    return out;
}

bool writeAtlas(Output& out, const Atlas& atlas, const std::string& base, TextureFormat format) {
    if (!atlas.sheet) {
        return false;
    }
    std::string texture = base + (format == TextureFormat::Png ? ".png" : ".pvr");
    // The plist gets the bare file name, so base "ui/main" refers to "main.png", expected beside
    // the plist.
    std::string textureName = std::filesystem::path(texture).filename().string();
    bool ok = format == TextureFormat::Png
                  ? out.picture(texture, *atlas.sheet)
                  : out.bytes(texture, pvrV3(atlas.sheet->width(), atlas.sheet->height(),
                                             atlas.sheet->straightRgba()));
    // The plist is written only after the texture succeeded.
    return ok && out.text(base + ".plist", framePlist(atlas, textureName));
}

} // namespace cg
