// The battle screen "ccbi/changjing": the GameLayer root with every node it binds (the battlefield
// placeholder "main", the coin and wave icons under one parent pinned to the screen's top-left corner,
// the build strip "sp_lan" above the screen with its seven icons, the tower menu "layer_sheng", the pause
// panel "sys_bg" above the screen, the tutorial hint "sp_teach"), the shop, pause and speed buttons pinned
// to the top-right corner; and the pictures only this screen uses: the digit strips and the outcome banners.
#include "canvas.h"
#include "output.h"
#include "style.h"

#include <sstream>
#include <string>

namespace cg {
namespace {

std::string icon(int kind) {
    std::string k = std::to_string(kind);
    std::ostringstream s;
    s << "        {\"type\": \"MenuItemImage\", \"member\": \"icon_" << k
      << "\", \"handler\": \"press_icon\", "
      << "\"tag\": " << k << ", \"normalFrame\": \"icon" << k << "_n.png\", \"selectedFrame\": \"icon" << k
      << "_s.png\", \"disabledFrame\": \"icon" << k << "_d.png\", \"position\": [" << 60 + 100 * kind
      << ", 92]}";
    return s.str();
}

std::string button(const char* handler, const char* frame, int tag, const char* position) {
    std::ostringstream s;
    s << "{\"type\": \"MenuItemImage\", \"handler\": \"" << handler << "\", \"tag\": " << tag
      << ", \"normalFrame\": \"" << frame << ".png\", \"selectedFrame\": \"" << frame
      << "_s.png\", \"position\": " << position << "}";
    return s.str();
}

std::string speedButton() {
    return "{\"type\": \"MenuItemImage\", \"member\": \"btn_speed\", \"handler\": \"press_speed\", "
           "\"tag\": 2, \"normalFrame\": \"hud_speed1.png\", \"selectedFrame\": \"hud_speed1_s.png\", "
           "\"position\": [-212, -36]}";
}

std::string changjing() {
    std::ostringstream s;
    s << "{\n"
      << "  \"atlases\": [\"game/hud.plist\"],\n"
      << "  \"root\": {\"type\": \"Layer\", \"class\": \"GameLayer\", \"children\": [\n"
      // Replaced by the stage's background picture at setup.
      << "    {\"type\": \"Sprite\", \"member\": \"main\", \"frame\": \"hud_blank.png\", \"zOrder\": -1},\n"
      // Everything at z 0 after the battlefield (z -1), so the outcome animation, added last, covers it all.
      // Money and wave counters: the battle writes its number labels beside the icons, in this parent.
      << "    {\"type\": \"Node\", \"id\": \"hud_top\", \"position\": [0, 100], \"positionType\": "
         "\"relative\", \"pin\": \"topLeft\", "
         "\"children\": [\n"
      << "      {\"type\": \"Sprite\", \"frame\": \"hud_pill.png\", \"position\": [140, -34]},\n"
      << "      {\"type\": \"Sprite\", \"frame\": \"hud_pill.png\", \"position\": [370, -34]},\n"
      // The lives: the battle puts a heart and the count in this pill.
      << "      {\"type\": \"Sprite\", \"frame\": \"hud_pill.png\", \"position\": [584, -34], \"scaleX\": "
         "0.62},\n"
      << "      {\"type\": \"Sprite\", \"member\": \"sp_money\", \"frame\": \"hud_coin.png\", \"position\": "
         "[46, -34]},\n"
      << "      {\"type\": \"Sprite\", \"member\": \"sp_bo\", \"frame\": \"hud_wave.png\", \"position\": "
         "[466, -34]}\n"
      << "    ]},\n"
      << "    {\"type\": \"Menu\", \"id\": \"hud_buttons\", \"position\": [100, 100], "
         "\"positionType\": \"relative\", \"pin\": \"topRight\", \"children\": [\n"
      << "      " << button("press_shang", "hud_shop", 0, "[-130, -36]") << ",\n"
      << "      " << button("press_sys", "hud_pause", 1, "[-48, -36]")
      << ",\n"
      // The battle's speed, x1 to x3: the battle shows the picture of the speed chosen.
      << "      " << speedButton() << "\n"
      << "    ]},\n"
      // The build strip waits above the screen (of any height); the battle drops it over the chosen cell.
      << "    {\"type\": \"Sprite\", \"member\": \"sp_lan\", \"frame\": \"hud_lan.png\", "
         "\"position\": [50, 116], \"positionType\": \"relative\", \"children\": [\n"
      << "      {\"type\": \"Menu\", \"member\": \"menu_lan\", \"position\": [0, 0], \"children\": [\n";
    for (int k = 0; k < 7; ++k) {
        s << icon(k) << (k < 6 ? ",\n" : "\n");
    }
    s << "      ]}\n"
      << "    ]},\n"
      // The tower menu: sell (tag 0) and upgrade (tag 1); the battle moves it onto the map.
      << "    {\"type\": \"Menu\", \"member\": \"layer_sheng\", \"visible\": false, \"position\": [0, 0], "
         "\"children\": [\n"
      << "      " << button("press_chai", "btn_sell", 0, "[-108, 0]") << ",\n"
      << "      " << button("press_sheng", "btn_up", 1, "[108, 0]") << "\n"
      << "    ]},\n"
      << "    {\"type\": \"Sprite\", \"member\": \"sp_teach\", \"frame\": \"teach_bg.png\", "
         "\"position\": [50, 26.5], \"positionType\": \"visible\", \"children\": [\n"
      << "      {\"type\": \"Label\", \"tag\": 0, \"text\": \"Tap a free cell beside the path to build a "
         "tower.\", "
         "\"fontSize\": 21, \"dimensions\": [300, 0], \"alignment\": \"center\", \"color\": [43, 35, 64], "
         "\"position\": [170, 76], \"anchor\": [0.5, 0.5]}\n"
      << "    ]},\n"
      // The pause panel hangs above the screen (of any height); the battle drops it to the centre of what
      // is visible.
      << "    {\"type\": \"Sprite\", \"member\": \"sys_bg\", \"frame\": \"sys_panel.png\", "
         "\"position\": [50, 150], \"positionType\": \"relative\", \"children\": [\n"
      << "      {\"type\": \"Menu\", \"position\": [0, 0], \"children\": [\n"
      << "        " << button("press_sys_item", "sys_resume", 0, "[130, 260]") << ",\n"
      << "        " << button("press_sys_item", "sys_exit", 1, "[290, 260]") << ",\n"
      << "        " << button("press_sys_item", "sys_sound", 2, "[130, 112]") << ",\n"
      << "        " << button("press_sys_item", "sys_help", 3, "[290, 112]") << "\n"
      << "      ]}\n"
      << "    ]}\n"
      << "  ]}\n"
      << "}\n";
    return s.str();
}

void digitStrip(Canvas& c, const std::string& glyphs, int cellW, double size, Rgb fill, double outline) {
    for (size_t i = 0; i < glyphs.size(); ++i) {
        outlinedText(c.cr(), glyphs.substr(i, 1), i * cellW + cellW / 2.0, c.height() / 2.0, size, fill,
                     outline);
    }
}

// The outcome's ribbon; its word ("string.plist") and its stars are laid over it by the battle.
void banner(Canvas& c, Rgb ribbon) {
    cairo_t* cr = c.cr();
    double w = c.width(), h = c.height();
    for (int side : {-1, 1}) { // ribbon tails
        double x = side < 0 ? 8 : w - 8;
        cairo_new_path(cr);
        cairo_move_to(cr, x, h * 0.45);
        cairo_line_to(cr, x + side * -70, h * 0.45);
        cairo_line_to(cr, x + side * -70, h * 0.85);
        cairo_line_to(cr, x, h * 0.85);
        cairo_line_to(cr, x + side * -22, h * 0.65);
        cairo_close_path(cr);
        shade(cr, darken(ribbon, 0.25), h * 0.45, h * 0.85);
    }
    roundedRectPath(cr, 50, h * 0.3, w - 100, h * 0.48, 20);
    shade(cr, ribbon, h * 0.3, h * 0.78);
    gloss(cr, 70, h * 0.33, w - 140, h * 0.14, 0.4);
}

// A star of the outcome banner and the stage buttons: earned (gold) or not (a dim socket).
void star(Canvas& c, bool earned) {
    cairo_t* cr = c.cr();
    double r = c.width() / 2.0 - 4;
    starPath(cr, c.width() / 2.0, c.height() / 2.0, r, r * 0.48, 5);
    if (earned) {
        shade(cr, palette::yellow, 4, c.height() - 4.0, 4);
    } else {
        setColor(cr, palette::white, 0.3);
        cairo_fill_preserve(cr);
        setColor(cr, palette::outline, 0.8);
        cairo_set_line_width(cr, 3);
        cairo_stroke(cr);
    }
}

} // namespace

CONTENT_RECIPE(battle_hud) {
    bool ok = out.text("ccbi/changjing.json", changjing());
    // Money, lives and waves: eleven cells of 35 x 46 from "/" (the slash serves "wave / waves").
    Canvas num(35 * 11, 46);
    digitStrip(num, "/0123456789", 35, 38, palette::white, 7);
    ok = out.picture("game/num.png", num) && ok;
    // Build prices: white when affordable, red when not.
    Canvas num0(12 * 10, 20), num1(12 * 10, 20);
    digitStrip(num0, "0123456789", 12, 17, palette::white, 4);
    digitStrip(num1, "0123456789", 12, 17, rgb(0xff6b5e), 4);
    ok = out.picture("game/num0.png", num0) && out.picture("game/num1.png", num1) && ok;
    Canvas win(560, 260), lose(560, 260);
    banner(win, palette::green);
    banner(lose, rgb(0x7a6a9e));
    Canvas full(72, 72), empty(72, 72);
    star(full, true);
    star(empty, false);
    ok = out.picture("game/star_full.png", full) && out.picture("game/star_empty.png", empty) && ok;
    return out.picture("game/shengli.png", win) && out.picture("game/shibai.png", lose) && ok;
}

} // namespace cg
