// Shared pieces of the screens around the battle: backgrounds, round icon buttons, the back and close
// buttons, dialog panels and the small icons drawn on buttons. Every screen's recipe builds from these so
// the menus look like one family.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "atlas.h"
#include "style.h"

namespace cg {

// Full-screen pictures: wide enough for the tall phone's 1136 x 640 (narrower screens show the middle) in
// the base set, and 1024 x 768 for tablets in their own folder.
struct BackgroundSize {
    int w, h;
    const char* folder;
};
inline constexpr BackgroundSize kBackgroundSizes[] = {{1136, 640, "640X960"}, {1024, 768, "768X1024"}};

// A frame of an atlas drawn by `draw` on a w x h canvas.
AtlasInput screenFrame(const std::string& name, int w, int h, const std::function<void(cairo_t*)>& draw);

// Sky, sun, clouds and rolling hills in the land's colours, w x h.
void drawLandscape(cairo_t* cr, double w, double h, Rgb sky, Rgb hillFar, Rgb hillNear);

// A round button of diameter s with a lip; pressed, the face sinks and darkens. `icon` draws on the face
// around (0, 0) at the face's scale (radius about s / 2).
void drawRoundButton(cairo_t* cr, double s, Rgb base, bool pressed,
                     const std::function<void(cairo_t*)>& icon);

// A rounded-rect button w x h with a lip, the same way.
void drawBlockButton(cairo_t* cr, double w, double h, Rgb base, bool pressed,
                     const std::function<void(cairo_t*)>& icon);

// A wooden dialog panel with a cream inside, w x h.
void drawPanel(cairo_t* cr, double w, double h);

// Icons centred on (0, 0), about `r` in radius, white with the dark outline.
void iconPlay(cairo_t* cr, double r);
void iconSpeaker(cairo_t* cr, double r, bool on);
void iconLetter(cairo_t* cr, const std::string& letter, double r);
void iconExit(cairo_t* cr, double r);
void iconGrid(cairo_t* cr, double r);
void iconArrow(cairo_t* cr, double r, bool left);
void iconCross(cairo_t* cr, double r);
void iconCheck(cairo_t* cr, double r);
void iconLock(cairo_t* cr, double r);
void iconHouse(cairo_t* cr, double r);
void iconQuestion(cairo_t* cr, double r);

// The colours of the three lands (map sets 0, 1, 2): meadow, desert, snow.
struct Land {
    Rgb sky, hillFar, hillNear, accent;
};
Land landColours(int mapSet);

} // namespace cg
