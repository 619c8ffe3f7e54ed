// The 24 battle tile maps "game/map%d.tmx": 80 px cells, ten rows, and the hidden tile layer "layer_0" that
// holds a tile on every cell where nothing may be built (tile 1 on the path, tile 2 on scenery). The
// background picture shows the ground; the layer only answers the battle's "may I build here" question.
#include "battle_stages.h"
#include "canvas.h"
#include "output.h"
#include "style.h"

#include <sstream>

namespace cg {

static std::string tmxFor(const MapLayout& m) {
    std::ostringstream s;
    s << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      << "<map version=\"1.10\" orientation=\"orthogonal\" renderorder=\"right-down\" width=\"" << m.cols
      << "\" height=\"" << kMapRows << "\" tilewidth=\"" << kCellPx << "\" tileheight=\"" << kCellPx
      << "\" infinite=\"0\" nextlayerid=\"2\" nextobjectid=\"1\">\n"
      << " <properties><property name=\"stage\" type=\"int\" value=\"" << stageForMap(m.map)
      << "\"/></properties>\n"
      << " <tileset firstgid=\"1\" name=\"marks\" tilewidth=\"80\" tileheight=\"80\" tilecount=\"2\" "
         "columns=\"2\">\n"
      << "  <image source=\"maptiles.png\" width=\"160\" height=\"80\"/>\n"
      << " </tileset>\n"
      << " <layer id=\"1\" name=\"layer_0\" width=\"" << m.cols << "\" height=\"" << kMapRows
      << "\" visible=\"0\">\n"
      << "  <data encoding=\"csv\">\n";
    for (int row = 0; row < kMapRows; ++row) {
        for (int col = 0; col < m.cols; ++col) {
            Cell c = m.at(col, row);
            s << (c == Cell::Path ? 1 : c == Cell::Scenery ? 2 : 0);
            if (row != kMapRows - 1 || col != m.cols - 1) {
                s << ',';
            }
        }
        s << '\n';
    }
    s << "</data>\n </layer>\n</map>\n";
    return s.str();
}

CONTENT_RECIPE(battle_maps) {
    // The marks' picture: never shown (the layer is hidden), but a tile map needs its tileset picture.
    Canvas tiles(160, 80);
    roundedRectPath(tiles.cr(), 4, 4, 72, 72, 12);
    setColor(tiles.cr(), palette::red, 0.5);
    cairo_fill(tiles.cr());
    roundedRectPath(tiles.cr(), 84, 4, 72, 72, 12);
    setColor(tiles.cr(), palette::stone, 0.5);
    cairo_fill(tiles.cr());
    bool ok = out.picture("game/maptiles.png", tiles);
    for (int n = 0; n < kStageCount; ++n) {
        ok = out.text("game/map" + std::to_string(n) + ".tmx", tmxFor(mapLayout(n))) && ok;
    }
    return ok;
}

} // namespace cg
