// The upgrade shop: its panel with the description box and prices, the four item buttons (treasure chest,
// sharp arrows, builder's discount, stone wall), the selection and bought marks, and the coin icon (its
// money label uses the battle's digit strip "game/num.png").
#include <cmath>

#include "art_items.h"
#include "art_screens.h"
#include "canvas.h"
#include "output.h"

namespace cg {

// Panel layout in design points, origin bottom-left (the scene file places the items at the same spots).
constexpr double kPanelW = 760, kPanelH = 560;
constexpr double kItemX0 = 130, kItemDX = 167, kItemY = 300;
constexpr double kDescX = 104, kDescY = 41, kDescW = 559, kDescH = 123;

CONTENT_RECIPE(shop_panel) {
    Canvas c(static_cast<int>(kPanelW), static_cast<int>(kPanelH));
    cairo_t* cr = c.cr();
    drawPanel(cr, kPanelW, kPanelH);
    // The description box (top-left origin here): 10 points below its text, 6 above, so the price pills
    // over it stay clear of its edge.
    double top = kPanelH - (kDescY + kDescH) - 6;
    roundedRectPath(cr, kDescX - 12, top, kDescW + 24, kDescH + 16, 14);
    setColor(cr, rgb(0xf3e2b8));
    cairo_fill_preserve(cr);
    setColor(cr, darken(palette::brown, 0.3));
    cairo_set_line_width(cr, 2.5);
    cairo_stroke(cr);
    // Under each item: a pill with a coin, between the item's foot and the description box; the shop writes
    // the price (or that the item is owned) in it.
    for (int i = 0; i < 4; ++i) {
        double cx = kItemX0 + i * kItemDX, cy = kPanelH - (kItemY - 106);
        roundedRectPath(cr, cx - 62, cy - 20, 124, 40, 18);
        setColor(cr, darken(palette::brown, 0.15));
        cairo_fill(cr);
        cairo_save(cr);
        cairo_translate(cr, cx - 56, cy - 16);
        drawCoin(cr, 32);
        cairo_restore(cr);
    }
    return out.picture("ccbi/shop_panel.png", c);
}

static void treasureChest(cairo_t* cr) {
    // Coins heaped on top, the chest below with a gold band and lock.
    for (int k = 0; k < 3; ++k) {
        cairo_save(cr);
        cairo_translate(cr, -40 + k * 22, -52 + (k == 1 ? -8 : 0));
        drawCoin(cr, 36);
        cairo_restore(cr);
    }
    roundedRectPath(cr, -50, -28, 100, 30, 10);
    shade(cr, lighten(palette::brown, 0.1), -28, 2);
    roundedRectPath(cr, -50, 0, 100, 46, 6);
    shade(cr, palette::brown, 0, 46);
    cairo_rectangle(cr, -50, -4, 100, 10);
    setColor(cr, palette::yellow);
    cairo_fill_preserve(cr);
    setColor(cr, palette::outline);
    cairo_set_line_width(cr, 2.5);
    cairo_stroke(cr);
    roundedRectPath(cr, -10, -6, 20, 24, 4);
    shade(cr, palette::yellow, -6, 18, 2.5);
}

static void sharpArrows(cairo_t* cr) {
    for (int side : {-1, 1}) {
        cairo_save(cr);
        cairo_rotate(cr, side * M_PI / 4 - M_PI / 2);
        cairo_translate(cr, -56, -12);
        drawArrow(cr, 112, 24);
        cairo_restore(cr);
    }
}

static void stoneWall(cairo_t* cr) {
    // Three courses of stones, offset like a real wall, with battlements on top.
    for (int row = 0; row < 3; ++row) {
        const double y = 14 - row * 22, off = row % 2 ? 14 : 0;
        for (int k = -2; k <= 2; ++k) {
            const double x = -56 + off + k * 28 + 56;
            if (x - 13 < -56 || x + 13 > 56)
                continue;
            roundedRectPath(cr, x - 13, y, 26, 20, 5);
            shade(cr, row == 1 ? lighten(palette::stone, 0.1) : palette::stone, y, y + 20, 2.5);
        }
    }
    for (int k = -2; k <= 2; k += 2) {
        roundedRectPath(cr, k * 22 - 11, -50, 22, 20, 4);
        shade(cr, lighten(palette::stone, 0.15), -50, -30, 2.5);
    }
}

static void itemIcon(cairo_t* cr, int item) {
    switch (item) {
    case 0: // more coins at the start
        treasureChest(cr);
        break;
    case 1: // stronger shots
        sharpArrows(cr);
        break;
    case 2: // a price tag with -20%: cheaper towers
        cairo_new_path(cr);
        cairo_move_to(cr, -48, -22);
        cairo_line_to(cr, 26, -22);
        cairo_line_to(cr, 52, 0);
        cairo_line_to(cr, 26, 22);
        cairo_line_to(cr, -48, 22);
        cairo_close_path(cr);
        shade(cr, palette::red, -22, 22);
        circlePath(cr, 30, 0, 5);
        setColor(cr, palette::outline);
        cairo_fill(cr);
        outlinedText(cr, "-20%", -10, 0, 26, palette::white, 5);
        break;
    default: // more lives
        stoneWall(cr);
        break;
    }
}

CONTENT_RECIPE(shop_ui) {
    std::vector<AtlasInput> f;
    const Rgb colours[] = {palette::yellow, palette::purple, palette::teal, palette::pink};
    for (int item = 0; item < 4; ++item) {
        for (bool pressed : {false, true}) {
            f.push_back(screenFrame("shop_item" + std::to_string(item) + (pressed ? "_down.png" : ".png"),
                                    150, 150, [&, item, pressed](cairo_t* cr) {
                                        drawBlockButton(cr, 150, 150, colours[item], pressed,
                                                        [item](cairo_t* c) { itemIcon(c, item); });
                                    }));
        }
    }
    f.push_back(screenFrame("shop_sel.png", 184, 184, [](cairo_t* cr) {
        // A bright glow ring around the selected item.
        for (int k = 0; k < 4; ++k) {
            roundedRectPath(cr, 4 + k * 3, 4 + k * 3, 176 - k * 6, 176 - k * 6, 36 - k * 2);
            setColor(cr, palette::yellow, 0.25 + k * 0.15);
            cairo_set_line_width(cr, 8 - k);
            cairo_stroke(cr);
        }
        roundedRectPath(cr, 14, 14, 156, 156, 30);
        setColor(cr, palette::white);
        cairo_set_line_width(cr, 4);
        cairo_stroke(cr);
    }));
    f.push_back(screenFrame("shop_owned.png", 70, 70, [](cairo_t* cr) {
        shadedCircle(cr, 35, 35, 30, palette::green);
        cairo_translate(cr, 35, 35);
        iconCheck(cr, 36);
    }));
    f.push_back(screenFrame("shop_coin.png", 60, 60, [](cairo_t* cr) { drawCoin(cr, 60); }));
    for (bool pressed : {false, true}) {
        f.push_back(
            screenFrame(pressed ? "btn_close_down.png" : "btn_close.png", 90, 90, [pressed](cairo_t* cr) {
                drawRoundButton(cr, 90, palette::red, pressed, [](cairo_t* c) { iconCross(c, 40); });
            }));
    }
    Atlas atlas = packAtlas(f);
    return atlas.sheet && writeAtlas(out, atlas, "ccbi/shop_ui", TextureFormat::Png);
}

} // namespace cg
