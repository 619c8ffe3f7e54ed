// The promotion's pictures: the more-games button, the recommendation screen's atlas (panel, tabs,
// buttons, reward panel, claimed stamp, coin), the reward digit strip and the icons of the studio's games.
#include "art_items.h"
#include "atlas.h"
#include "canvas.h"
#include "output.h"
#include "style.h"

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace cg {

namespace {

// Paints the promotion's buttons, panels, stamp, digits and game icons in code and writes them out
// as one atlas and several single pictures. The helpers draw into a canvas somebody else owns and
// take their measures from its size, so a recipe picks the size first, draws, and only then hands
// the canvas on. The atlas recipe collects its canvases in a frame list and packs them at the end,
// while the digit strip and the icons go straight to the output. Stars, hearts and coins come from
// the shared item drawings, moved into place by translating the context.
std::unique_ptr<Canvas> canvas(int w, int h) {
    return std::make_unique<Canvas>(w, h);
}

// The tab on the left edge of every screen: flat against the edge, rounded on the right.
void moreButton(Canvas& c, bool pressed) {
    cairo_t* cr = c.cr();
    const double w = c.width(), h = c.height(), r = 22;
    const Rgb base = pressed ? darken(palette::orange, 0.2) : palette::orange;
    cairo_new_path(cr);
    // The path starts at x = -10, outside the canvas, so the left side is cut off by the picture's
    // edge and no outline shows there. cairo_arc joins each arc to the point before it with a
    // straight line, which gives the top and right sides.
    cairo_move_to(cr, -10, 3);
    cairo_arc(cr, w - 3 - r, 3 + r, r, -M_PI / 2, 0);
    cairo_arc(cr, w - 3 - r, h - 3 - r, r, 0, M_PI / 2);
    cairo_line_to(cr, -10, h - 3);
    cairo_close_path(cr);
    shade(cr, base, 3, h - 3);
    gloss(cr, 6, 8, w - 20, h * 0.3, pressed ? 0.2 : 0.4);
    cairo_save(cr);
    // For the 64x150 tab this puts the star's 36 unit box at (11, 19). Without the save and
    // restore around it the shift would also move the word below.
    cairo_translate(cr, w / 2 - 21, h * 0.24 - 17);
    drawStar(cr, 36);
    cairo_restore(cr);
    // The word runs down the tab.
    cairo_save(cr);
    cairo_translate(cr, w / 2 - 2, h * 0.66);
    // A positive quarter turn points the text's x axis down the picture, so the word is drawn at
    // the moved origin and reads from top to bottom.
    cairo_rotate(cr, M_PI / 2);
    outlinedText(cr, "GAMES", 0, 0, 19, palette::white, 5);
    cairo_restore(cr);
}

void panel(Canvas& c, Rgb frame, Rgb inside, double radius) {
    cairo_t* cr = c.cr();
    const double w = c.width(), h = c.height();
    roundedRectPath(cr, 2, 2, w - 4, h - 4, radius);
    shade(cr, frame, 2, h - 2);
    // The inner box lies 10 further in than the frame, so its corners are tighter: a radius of 30
    // becomes 22. The radius passed in has to be above 8.
    roundedRectPath(cr, 12, 12, w - 24, h - 24, radius - 8);
    setColor(cr, inside);
    cairo_fill_preserve(cr);
    setColor(cr, darken(frame, 0.35));
    cairo_set_line_width(cr, 2.5);
    cairo_stroke(cr);
}

// A sunken box on the cream inside, for the game strip and the introduction.
void well(Canvas& c) {
    cairo_t* cr = c.cr();
    roundedRectPath(cr, 2, 2, c.width() - 4, c.height() - 4, 14);
    setColor(cr, palette::white);
    cairo_fill_preserve(cr);
    setColor(cr, darken(palette::cream, 0.3));
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
}

void textButton(Canvas& c, const std::string& word, Rgb colour, bool pressed) {
    cairo_t* cr = c.cr();
    const double w = c.width(), h = c.height(), lip = 6;
    // The dark base stays put and the face is drawn over it, both h - 10 high. On a 64 high button
    // the base spans 8 to 62 and the face 2 to 56, which leaves a 6 unit lip below.
    roundedRectPath(cr, 2, 2 + lip, w - 4, h - 4 - lip, 18);
    shade(cr, darken(colour, 0.4), 2 + lip, h - 2);
    // Pressed, the face drops by 4.2 of the lip's 6 units, so 1.8 still show. The gloss and the
    // word are placed from faceY and move with it.
    const double faceY = pressed ? 2 + lip * 0.7 : 2;
    roundedRectPath(cr, 2, faceY, w - 4, h - 4 - lip, 18);
    shade(cr, pressed ? darken(colour, 0.15) : colour, faceY, faceY + h - 4 - lip);
    gloss(cr, 12, faceY + 4, w - 24, (h - lip) * 0.3, pressed ? 0.2 : 0.4);
    outlinedText(cr, word, w / 2, faceY + (h - lip) / 2, h * 0.36, palette::white, 6);
}

void tab(Canvas& c, const std::string& word, bool chosen) {
    // The chosen tab borrows the pressed look, so it sits lower as well as changing colour.
    textButton(c, word, chosen ? palette::teal : palette::stone, chosen);
}

void claimedStamp(Canvas& c) {
    cairo_t* cr = c.cr();
    const double w = c.width(), h = c.height();
    roundedRectPath(cr, 4, 4, w - 8, h - 8, 20);
    shade(cr, palette::green, 4, h - 4);
    // A tick on the left, the word on the right.
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    // The tick is stroked twice, 14 wide in the outline colour and then 8 wide in white, which
    // leaves a rim of 3 on either side. cairo_stroke clears the path, so each pass builds it
    // again.
    for (int pass = 0; pass < 2; ++pass) {
        cairo_move_to(cr, 26, h / 2);
        cairo_line_to(cr, 42, h / 2 + 16);
        cairo_line_to(cr, 70, h / 2 - 18);
        setColor(cr, pass == 0 ? palette::outline : palette::white);
        cairo_set_line_width(cr, pass == 0 ? 14 : 8);
        cairo_stroke(cr);
    }
    // Moved 28 right of the middle to leave room for the tick, whose outline ends at about x = 77.
    outlinedText(cr, "CLAIMED", w / 2 + 28, h / 2, 26, palette::white, 6);
}

void gameIcon(Canvas& c, Rgb colour, int motif) {
    cairo_t* cr = c.cr();
    // Only the width is read, so the canvas has to be square.
    const double s = c.width();
    roundedRectPath(cr, 3, 3, s - 6, s - 6, 22);
    shade(cr, colour, 3, s - 3);
    gloss(cr, 10, 8, s - 20, s * 0.3);
    cairo_save(cr);
    // On a 100 unit icon the motif gets a 64 unit box from (18, 14), centred across but with 14
    // above and 22 below.
    cairo_translate(cr, s * 0.18, s * 0.14);
    const double inner = s * 0.64;
    switch (motif) {
    case 0: { // our own game: a little tower
        roundedRectPath(cr, inner * 0.25, inner * 0.3, inner * 0.5, inner * 0.62, 6);
        shade(cr, palette::stone, inner * 0.3, inner * 0.92);
        cairo_new_path(cr);
        // The roof's base lies at 0.34 of the box and the body starts at 0.3, so the roof covers
        // the body's top edge and leaves no gap.
        cairo_move_to(cr, inner * 0.15, inner * 0.34);
        cairo_line_to(cr, inner * 0.5, inner * 0.02);
        cairo_line_to(cr, inner * 0.85, inner * 0.34);
        cairo_close_path(cr);
        shade(cr, palette::red, 0, inner * 0.34);
        break;
    }
    case 1:
        drawStar(cr, inner);
        break;
    case 2:
        drawHeart(cr, inner);
        break;
    // A motif without a case of its own ends up here; promo_icons relies on this for motif 3.
    default:
        drawCoin(cr, inner);
        break;
    }
    cairo_restore(cr);
}

} // namespace

CONTENT_RECIPE(promo_atlas) {
    std::vector<AtlasInput> frames;
    // Takes over the canvas, so the caller's pointer is empty afterwards and all drawing has to be
    // done before the call.
    auto add = [&](const std::string& name, std::unique_ptr<Canvas> picture) {
        frames.push_back({name, std::move(picture)});
    };
    for (bool pressed : {false, true}) {
        auto c = canvas(64, 150);
        moreButton(*c, pressed);
        add(pressed ? "tuijianbut (2).png" : "tuijianbut (1).png", std::move(c));
    }
    {
        auto c = canvas(600, 460);
        panel(*c, palette::brown, palette::cream, 30);
        add("tuijian_bg.png", std::move(c));
    }
    {
        auto strip = canvas(440, 124);
        well(*strip);
        add("tuijian_strip.png", std::move(strip));
        auto intro = canvas(456, 172);
        well(*intro);
        add("tuijian_intro.png", std::move(intro));
    }
    for (bool chosen : {false, true}) {
        auto games = canvas(180, 58);
        tab(*games, "GAMES", chosen);
        add(chosen ? "tuijian_tab_games_on.png" : "tuijian_tab_games.png", std::move(games));
        auto gift = canvas(180, 58);
        tab(*gift, "DAILY GIFT", chosen);
        add(chosen ? "tuijian_tab_gift_on.png" : "tuijian_tab_gift.png", std::move(gift));
    }
    for (bool pressed : {false, true}) {
        auto download = canvas(200, 64);
        textButton(*download, "DOWNLOAD", palette::green, pressed);
        add(pressed ? "tuijian_download_on.png" : "tuijian_download.png", std::move(download));
        auto claim = canvas(200, 64);
        textButton(*claim, "CLAIM", palette::orange, pressed);
        add(pressed ? "tuijian_claim_on.png" : "tuijian_claim.png", std::move(claim));
        auto close = canvas(56, 56);
        cairo_t* cr = close->cr();
        // Pressed, the disc and its X both move down by 1 so that they stay together.
        circlePath(cr, 28, 28 + (pressed ? 1 : 0), 25);
        shade(cr, pressed ? darken(palette::red, 0.28) : palette::red, 3, 53);
        outlinedText(cr, "X", 28, 28 + (pressed ? 1 : 0), 26, palette::white, 5);
        add(pressed ? "tuijian_close_on.png" : "tuijian_close.png", std::move(close));
    }
    {
        auto c = canvas(320, 130);
        panel(*c, palette::yellow, palette::cream, 24);
        add("tuijian_reward.png", std::move(c));
    }
    {
        auto c = canvas(230, 80);
        claimedStamp(*c);
        add("tuijian_claimed.png", std::move(c));
    }
    {
        auto c = canvas(52, 52);
        drawCoin(c->cr(), 52);
        add("money.png", std::move(c));
    }
    return writeAtlas(out, packAtlas(frames), "game/tuijian", TextureFormat::Png);
}

// The reward amount's digit strip: cells of 25x26 from "+" (43) to "9", so "+" and the digits draw and
// the characters between them stay empty.
CONTENT_RECIPE(promo_digits) {
    constexpr int cellW = 25, cellH = 26;
    // The characters follow each other in ASCII order without a gap, so a character's cell is its
    // code minus 43: "0" is 48 and lands in cell 5, which starts at x = 125.
    const std::string chars = "+,-./0123456789";
    Canvas c(cellW * static_cast<int>(chars.size()), cellH);
    for (size_t i = 0; i < chars.size(); ++i) {
        const char ch = chars[i];
        if (ch != '+' && (ch < '0' || ch > '9'))
            continue;
        // Dividing by 2.0 keeps the half unit: "+" is placed at x = 12.5, where whole numbers
        // would give 12.
        outlinedText(c.cr(), std::string(1, ch), static_cast<double>(i) * cellW + cellW / 2.0, cellH / 2.0,
                     22, palette::yellow, 5);
    }
    return out.picture("game/num_dun0.png", c);
}

// Icons of the studio's games, by game id (1 is this game).
CONTENT_RECIPE(promo_icons) {
    struct Icon {
        int id;
        Rgb colour;
        int motif;
    };
    const Icon icons[] = {
        {1, palette::blue, 0}, {2, palette::purple, 1}, {3, palette::pink, 2}, {4, palette::teal, 3}};
    bool ok = true;
    for (const Icon& icon : icons) {
        Canvas c(100, 100);
        gameIcon(c, icon.colour, icon.motif);
        // The picture is written before ok is tested, so one failure does not stop the remaining
        // icons, yet the recipe still returns false.
        ok = out.picture("moreGame/gameIcon" + std::to_string(icon.id) + ".png", c) && ok;
    }
    return ok;
}

} // namespace cg
