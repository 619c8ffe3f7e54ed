// The 24 battle backgrounds "game/changjing (1).png".."game/changjing (24).png": the ground of the map set
// (sky meadow, grassland, sea floor), the stage's path drawn along exactly the cells an enemy walks, and
// scenery on exactly the cells the tile map forbids beyond the path. Free cells carry a faint tile so the
// player sees where towers go. Pictures are drawn on worker threads: each is independent and seeded by its
// map number, so the bytes do not depend on the order they finish in.
#include "battle_stages.h"
#include "canvas.h"
#include "output.h"
#include "style.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <thread>
#include <tuple>
#include <vector>

namespace cg {
namespace {

struct Rng {
    uint32_t state;
    double next() {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return (state % 100000) / 100000.0;
    }
    double range(double a, double b) { return a + (b - a) * next(); }
};

struct Theme {
    Rgb groundTop, groundBottom, patch, path, pathEdge, pebble;
};

const Theme kThemes[3] = {
    // Sky meadow: pale cloud land and a golden road.
    {rgb(0xd8ecff), rgb(0xb2d4f5), rgb(0xffffff), rgb(0xf4cf7e), rgb(0xc98f3a), rgb(0xfff0c4)},
    // Grassland: green fields and a dirt track.
    {rgb(0x8fd45a), rgb(0x67b43e), rgb(0xa9e070), rgb(0xe6c18a), rgb(0xa8773e), rgb(0xc9a06a)},
    // Sea floor: blue-green sand and a pale trail.
    {rgb(0x4fb9c9), rgb(0x2f8fb0), rgb(0x7fd6dc), rgb(0xf1dfae), rgb(0xb99a5c), rgb(0xfff6da)},
};

double cellX(int col) {
    return col * kCellPx + kCellPx / 2.0;
}
void ground(cairo_t* cr, const Theme& t, const MapLayout& m, Rng& rng) {
    cairo_pattern_t* g = cairo_pattern_create_linear(0, 0, 0, kPictureH);
    cairo_pattern_add_color_stop_rgb(g, 0, t.groundTop.r, t.groundTop.g, t.groundTop.b);
    cairo_pattern_add_color_stop_rgb(g, 1, t.groundBottom.r, t.groundBottom.g, t.groundBottom.b);
    cairo_rectangle(cr, 0, 0, m.widthPx, kPictureH);
    cairo_set_source(cr, g);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
    for (int i = 0; i < 60; ++i) { // soft patches
        ellipsePath(cr, rng.range(0, m.widthPx), rng.range(0, kPictureH), rng.range(30, 90),
                    rng.range(14, 36));
        setColor(cr, t.patch, 0.18);
        cairo_fill(cr);
    }
    // A faint tile on every free cell shows where towers may stand.
    for (int row = 0; row < kMapRows; ++row) {
        for (int col = 0; col < m.cols; ++col) {
            if (m.at(col, row) == Cell::Free) {
                roundedRectPath(cr, col * kCellPx + 5, row * kCellPx + 5, kCellPx - 10, kCellPx - 10, 12);
                setColor(cr, palette::white, 0.09);
                cairo_fill_preserve(cr);
                setColor(cr, palette::outline, 0.07);
                cairo_set_line_width(cr, 2);
                cairo_stroke(cr);
            }
        }
    }
}

// The band runs on past the last waypoint to at least a cell beyond the picture's right edge, so a picture
// drawn wider than its layout (for a wider screen) still shows the path leaving it.
void pathLine(cairo_t* cr, const std::vector<Waypoint>& path, int widthPx) {
    // Tile rows count from the top: path row r is tile row 9 - r, whose centre is 80 (9 - r) + 40 down.
    auto y = [](int row) { return (kMapRows - 1 - row) * kCellPx + kCellPx / 2.0; };
    cairo_new_path(cr);
    cairo_move_to(cr, cellX(path[0].col), y(path[0].row));
    for (size_t i = 1; i < path.size(); ++i) {
        // Walked along x first; a leg that changes both only reaches the new row at the waypoint.
        cairo_line_to(cr, cellX(path[i].col), y(path[i - 1].row));
        cairo_line_to(cr, cellX(path[i].col), y(path[i].row));
    }
    const Waypoint& last = path.back();
    if (cellX(last.col) < widthPx + kCellPx)
        cairo_line_to(cr, widthPx + kCellPx, y(last.row));
}

void drawPath(cairo_t* cr, const Theme& t, const MapLayout& m, Rng& rng) {
    const std::vector<Waypoint>& path = stagePath(stageForMap(m.map));
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_SQUARE);
    pathLine(cr, path, m.widthPx);
    setColor(cr, palette::outline, 0.25);
    cairo_set_line_width(cr, 80);
    cairo_stroke(cr);
    pathLine(cr, path, m.widthPx);
    setColor(cr, t.pathEdge);
    cairo_set_line_width(cr, 74);
    cairo_stroke(cr);
    pathLine(cr, path, m.widthPx);
    setColor(cr, t.path);
    cairo_set_line_width(cr, 64);
    cairo_stroke(cr);
    pathLine(cr, path, m.widthPx);
    setColor(cr, palette::white, 0.18);
    cairo_set_line_width(cr, 26);
    cairo_stroke(cr);
    // Pebbles near each path cell's centre, which the band always covers.
    for (int row = 0; row < kMapRows; ++row) {
        for (int col = 0; col < m.cols; ++col) {
            if (m.at(col, row) != Cell::Path) {
                continue;
            }
            for (int i = 0; i < 4; ++i) {
                double x = col * kCellPx + rng.range(16, 64), yy = row * kCellPx + rng.range(16, 64);
                double r = rng.range(2.5, 5);
                ellipsePath(cr, x, yy, r * 1.4, r);
                setColor(cr, t.pebble, 0.9);
                cairo_fill_preserve(cr);
                setColor(cr, t.pathEdge, 0.6);
                cairo_set_line_width(cr, 1.5);
                cairo_stroke(cr);
            }
        }
    }
}

// Where the enemies come from: a dark cave mouth on the picture's left edge, over the path's first row.
void entrance(cairo_t* cr, int set, const MapLayout& m) {
    const Waypoint& first = stagePath(stageForMap(m.map)).front();
    double cy = (kMapRows - 1 - first.row) * kCellPx + kCellPx / 2.0;
    Rgb rim = set == 0 ? palette::white : set == 1 ? palette::stone : rgb(0x6f8fa6);
    ellipsePath(cr, 0, cy, 30, 46);
    shade(cr, rim, cy - 46, cy + 46, kOutline);
    ellipsePath(cr, 0, cy + 4, 18, 34);
    setColor(cr, set == 0 ? rgb(0x8e7fd0) : palette::outline, 0.9);
    cairo_fill(cr);
    for (int side : {-1, 1}) {
        circlePath(cr, 16, cy + side * 30, 8);
        shade(cr, darken(rim, 0.1), cy + side * 30 - 8, cy + side * 30 + 8, 2.5);
    }
}

// Scenery pieces, each filling one cell whose top-left corner is (x, y).
void tree(cairo_t* cr, double x, double y, Rng& rng) {
    groundShadow(cr, x + 40, y + 70, 26, 7);
    roundedRectPath(cr, x + 34, y + 44, 12, 28, 4);
    shade(cr, palette::brown, y + 44, y + 72);
    Rgb leaf = rng.next() < 0.5 ? palette::green : darken(palette::green, 0.15);
    cairo_new_path(cr);
    for (auto [dx, dy, r] : {std::tuple{40.0, 24.0, 20.0}, {26.0, 38.0, 15.0}, {54.0, 38.0, 15.0}}) {
        cairo_new_sub_path(cr);
        cairo_arc(cr, x + dx, y + dy, r, 0, 2 * M_PI);
    }
    shadeUnion(cr, leaf, y + 4, y + 54);
    gloss(cr, x + 28, y + 8, 20, 10, 0.35);
}

void rock(cairo_t* cr, double x, double y, Rgb tint) {
    groundShadow(cr, x + 40, y + 66, 28, 7);
    cairo_new_path(cr);
    cairo_move_to(cr, x + 12, y + 66);
    cairo_line_to(cr, x + 18, y + 36);
    cairo_line_to(cr, x + 36, y + 20);
    cairo_line_to(cr, x + 58, y + 28);
    cairo_line_to(cr, x + 68, y + 66);
    cairo_close_path(cr);
    shade(cr, tint, y + 20, y + 66);
    gloss(cr, x + 26, y + 26, 22, 9, 0.4);
}

void bush(cairo_t* cr, double x, double y) {
    groundShadow(cr, x + 40, y + 64, 28, 7);
    cairo_new_path(cr);
    for (auto [dx, dy, r] : {std::tuple{24.0, 50.0, 14.0}, {40.0, 42.0, 17.0}, {56.0, 50.0, 14.0}}) {
        cairo_new_sub_path(cr);
        cairo_arc(cr, x + dx, y + dy, r, 0, 2 * M_PI);
    }
    shadeUnion(cr, darken(palette::green, 0.1), y + 25, y + 64);
    for (auto [dx, dy] : {std::pair{30.0, 44.0}, {48.0, 38.0}, {54.0, 52.0}}) {
        circlePath(cr, x + dx, y + dy, 3.5);
        setColor(cr, palette::red);
        cairo_fill(cr);
    }
}

void cloud(cairo_t* cr, double x, double y) {
    groundShadow(cr, x + 40, y + 66, 30, 6);
    cairo_new_path(cr);
    for (auto [dx, dy, r] :
         {std::tuple{22.0, 50.0, 14.0}, {40.0, 40.0, 19.0}, {58.0, 50.0, 14.0}, {40.0, 54.0, 13.0}}) {
        cairo_new_sub_path(cr);
        cairo_arc(cr, x + dx, y + dy, r, 0, 2 * M_PI);
    }
    shadeUnion(cr, palette::white, y + 20, y + 66);
}

void crystal(cairo_t* cr, double x, double y, Rgb c) {
    groundShadow(cr, x + 40, y + 68, 22, 6);
    for (auto [dx, h, w] : {std::tuple{28.0, 40.0, 12.0}, {52.0, 34.0, 11.0}, {40.0, 56.0, 15.0}}) {
        cairo_new_path(cr);
        cairo_move_to(cr, x + dx - w, y + 68);
        cairo_line_to(cr, x + dx - w, y + 68 - h + w);
        cairo_line_to(cr, x + dx, y + 68 - h);
        cairo_line_to(cr, x + dx + w, y + 68 - h + w);
        cairo_line_to(cr, x + dx + w, y + 68);
        cairo_close_path(cr);
        shade(cr, c, y + 68 - h, y + 68);
    }
}

void coral(cairo_t* cr, double x, double y, Rgb c) {
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    for (int pass = 0; pass < 2; ++pass) {
        cairo_move_to(cr, x + 40, y + 70);
        cairo_line_to(cr, x + 40, y + 30);
        cairo_move_to(cr, x + 40, y + 50);
        cairo_curve_to(cr, x + 24, y + 46, x + 20, y + 36, x + 20, y + 20);
        cairo_move_to(cr, x + 40, y + 44);
        cairo_curve_to(cr, x + 56, y + 40, x + 60, y + 30, x + 60, y + 14);
        setColor(cr, pass == 0 ? palette::outline : c);
        cairo_set_line_width(cr, pass == 0 ? 13 : 7);
        cairo_stroke(cr);
    }
}

void seaweed(cairo_t* cr, double x, double y) {
    for (int i = 0; i < 3; ++i) {
        double bx = x + 24 + i * 16;
        cairo_new_path(cr);
        cairo_move_to(cr, bx - 5, y + 72);
        cairo_curve_to(cr, bx - 14, y + 50, bx + 8, y + 36, bx - 2, y + 10 + i * 6);
        cairo_curve_to(cr, bx + 14, y + 34, bx - 4, y + 50, bx + 5, y + 72);
        cairo_close_path(cr);
        shade(cr, i == 1 ? palette::green : darken(palette::green, 0.2), y + 10, y + 72, 2.5);
    }
}

void scenery(cairo_t* cr, int set, double x, double y, Rng& rng) {
    double pick = rng.next();
    switch (set) {
    case 0:
        if (pick < 0.55) {
            cloud(cr, x, y);
        } else {
            crystal(cr, x, y, pick < 0.8 ? palette::pink : rgb(0xb9a4f0));
        }
        break;
    case 1:
        if (pick < 0.5) {
            tree(cr, x, y, rng);
        } else if (pick < 0.78) {
            bush(cr, x, y);
        } else {
            rock(cr, x, y, palette::stone);
        }
        break;
    default:
        if (pick < 0.4) {
            coral(cr, x, y, pick < 0.2 ? palette::pink : palette::orange);
        } else if (pick < 0.75) {
            seaweed(cr, x, y);
        } else {
            rock(cr, x, y, rgb(0x6f8fa6));
        }
        break;
    }
}

// Little things on free cells that do not read as obstacles: flowers, shells, sparkles.
void sprinkle(cairo_t* cr, int set, double x, double y, Rng& rng) {
    for (int i = 0; i < 2; ++i) {
        double cx = x + rng.range(14, 66), cy = y + rng.range(14, 66);
        if (set == 1) {
            for (int p = 0; p < 5; ++p) {
                double a = p * 2 * M_PI / 5;
                circlePath(cr, cx + 3.5 * std::cos(a), cy + 3.5 * std::sin(a), 2.6);
            }
            setColor(cr, rng.next() < 0.5 ? palette::white : palette::yellow, 0.9);
            cairo_fill(cr);
            circlePath(cr, cx, cy, 1.8);
            setColor(cr, palette::orange);
            cairo_fill(cr);
        } else if (set == 2) {
            ellipsePath(cr, cx, cy, 4, 3);
            setColor(cr, palette::cream, 0.8);
            cairo_fill(cr);
        } else {
            starPath(cr, cx, cy, 4, 1.5, 4);
            setColor(cr, palette::white, 0.8);
            cairo_fill(cr);
        }
    }
}

std::string picturePath(int map) {
    return "game/changjing (" + std::to_string(map + 1) + ").png";
}

// `widthPx` 0: the layout's own width.
std::unique_ptr<Canvas> background(int map, int widthPx = 0) {
    MapLayout m = mapLayout(map);
    if (widthPx > 0) {
        m.widthPx = widthPx;
    }
    int set = mapSetOfMap(map);
    const Theme& t = kThemes[set];
    auto c = std::make_unique<Canvas>(m.widthPx, kPictureH);
    cairo_t* cr = c->cr();
    Rng rng{0x68e31da4u ^ static_cast<uint32_t>((map + 1) * 0x85ebca6bu)};
    // The grid's top row meets the picture's top edge, its bottom row the picture's bottom edge.
    ground(cr, t, m, rng);
    drawPath(cr, t, m, rng);
    entrance(cr, set, m);
    for (int row = 0; row < kMapRows; ++row) {
        for (int col = 0; col < m.cols; ++col) {
            double x = col * kCellPx, y = row * kCellPx;
            if (m.at(col, row) == Cell::Scenery) {
                scenery(cr, set, x, y, rng);
            } else if (m.at(col, row) == Cell::Free && rng.next() < 0.3) {
                sprinkle(cr, set, x, y, rng);
            }
        }
    }
    return c;
}

} // namespace

// The tablet (1024 points) and the tall phone (1136 points) are wider than the narrow pictures of stages
// 16..23, so their folders get those pictures again as wide as their screen: a picture narrower than the
// screen would leave a bar beside the map. The path still ends at column 13 (centre 1080).
struct WideFolder {
    const char* folder;
    int widthPx;
};
constexpr WideFolder kWideFolders[] = {{"768X1024", 1032}, {"640X1136", 1136}};
constexpr int kWideFolderCount = sizeof kWideFolders / sizeof kWideFolders[0];
constexpr int kNarrowMaps = 8; // maps 0..7 show stages 16..23

CONTENT_RECIPE(battle_backgrounds) {
    // Each worker draws and writes its own pictures; the folders exist before they start.
    std::vector<const char*> folders{kBaseFolder};
    for (const WideFolder& wide : kWideFolders)
        folders.push_back(wide.folder);
    for (const char* folder : folders) {
        std::error_code ec;
        std::filesystem::create_directories(out.pathFor("game/x", folder).parent_path(), ec);
    }
    constexpr int kWorkers = 8;
    constexpr int kJobs = kStageCount + kNarrowMaps * kWideFolderCount;
    std::vector<char> written(kJobs, 0);
    std::vector<std::thread> workers;
    for (int w = 0; w < kWorkers; ++w) {
        workers.emplace_back([w, &out, &written] {
            for (int job = w; job < kJobs; job += kWorkers) {
                if (job < kStageCount) {
                    written[job] = out.picture(picturePath(job), *background(job));
                    continue;
                }
                const WideFolder& wide = kWideFolders[(job - kStageCount) / kNarrowMaps];
                int n = (job - kStageCount) % kNarrowMaps;
                written[job] = out.picture(picturePath(n), *background(n, wide.widthPx), wide.folder);
            }
        });
    }
    for (std::thread& t : workers) {
        t.join();
    }
    return std::all_of(written.begin(), written.end(), [](char ok) { return ok != 0; });
}

} // namespace cg
