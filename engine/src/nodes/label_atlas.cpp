// Strip labels: the cell layout is computed when the text changes; a frame only transforms the corners.
#include "engine/label_atlas.h"

#include <cstddef>

#include "engine/context.h"
#include "engine/log.h"
#include "engine/texture_cache.h"

namespace eng {

// Draws a string as a row of equal cells cut from one strip texture, with consecutive character
// codes laid out left to right, row after row, from a first character. Creation checks that a cell
// fits the strip, then init stores the grid and has updateCells turn the text into one position
// and texture rectangle per drawable byte. The draw step reads that stored layout, so the grid
// fields must be set before the layout is built.
LabelAtlas::LabelAtlas() = default;

LabelAtlas* LabelAtlas::create(const std::string& text, const std::string& stripPictureName, int cellWidth,
                               int cellHeight, char firstChar) {
    Texture2D* strip = TextureCache::instance().addImage(stripPictureName);
    if (!strip)
        return nullptr; // the cache logged it
    if (cellWidth <= 0 || cellHeight <= 0 || cellWidth > strip->getPixelsWide() ||
        cellHeight > strip->getPixelsHigh()) {
        log("label atlas: strip \"%s\" (%dx%d) holds no %dx%d cell", printable(stripPictureName).c_str(),
            strip->getPixelsWide(), strip->getPixelsHigh(), cellWidth, cellHeight);
        return nullptr;
    }
    return createNode<LabelAtlas>(text, strip, cellWidth, cellHeight, firstChar);
}

bool LabelAtlas::init(const std::string& text, Texture2D* strip, int cellWidth, int cellHeight,
                      char firstChar) {
    if (!strip || cellWidth <= 0 || cellHeight <= 0)
        return false;
    texture_ = strip;
    cellW_ = cellWidth;
    cellH_ = cellHeight;
    // Integer division drops partial cells: a strip 100 pixels wide with 16 pixel cells has 6
    // columns, and its last 4 pixels go unused.
    columns_ = strip->getPixelsWide() / cellWidth;
    cells_ = columns_ * (strip->getPixelsHigh() / cellHeight);
    first_ = static_cast<unsigned char>(firstChar);
    anchor_ = Vec2(0, 0);
    text_ = text;
    updateCells();
    return cells_ > 0;
}

void LabelAtlas::setString(const std::string& text) {
    if (text == text_)
        return;
    text_ = text;
    updateCells();
}

void LabelAtlas::updateCells() {
    float scale = Context::instance().getContentScaleFactor();
    // Cell sizes are in strip pixels; dividing by the content scale gives node units, so 32 pixels
    // at scale 2 become 16.
    float cw = static_cast<float>(cellW_) / scale, ch = static_cast<float>(cellH_) / scale;
    auto W = static_cast<float>(texture_->getPixelsWide()), H = static_cast<float>(texture_->getPixelsHigh());
    layout_.clear();
    for (size_t i = 0; i < text_.size(); ++i) {
        int index = static_cast<unsigned char>(text_[i]) - first_;
        float x = static_cast<float>(i) * cw;
        // A byte outside the strip draws nothing but still takes a cell's width, since x follows
        // the byte index. The test also shields the modulo below: zero columns means zero cells.
        if (index < 0 || index >= cells_)
            continue;
        // With 4 columns, index 6 lies in column 2 of row 1.
        float px = static_cast<float>((index % columns_) * cellW_),
              py = static_cast<float>((index / columns_) * cellH_);
        layout_.push_back(Cell{x, px / W, py / H, (px + cellW_) / W, (py + cellH_) / H});
    }
    setContentSize(Size(static_cast<float>(text_.size()) * cw, ch));
}

void LabelAtlas::draw(RenderQueue& queue, const AffineTransform& toWorld) {
    if (layout_.empty() || displayedOpacity_ == 0)
        return;
    float scale = Context::instance().getContentScaleFactor();
    float cw = static_cast<float>(cellW_) / scale, ch = static_cast<float>(cellH_) / scale;
    Color4B c{displayedColor_.r, displayedColor_.g, displayedColor_.b, displayedOpacity_};
    scratch_.resize(layout_.size());
    for (size_t i = 0; i < layout_.size(); ++i) {
        const Cell& cell = layout_[i];
        Quad& q = scratch_[i];
        // Texture v grows downward while node y grows upward, so the bottom corners take v1.
        q.bl = {toWorld.apply(Vec2(cell.x, 0)), c, cell.u0, cell.v1};
        q.br = {toWorld.apply(Vec2(cell.x + cw, 0)), c, cell.u1, cell.v1};
        q.tl = {toWorld.apply(Vec2(cell.x, ch)), c, cell.u0, cell.v0};
        q.tr = {toWorld.apply(Vec2(cell.x + cw, ch)), c, cell.u1, cell.v0};
    }
    queue.addQuads(texture_.get(), BlendMode::Alpha, scratch_.data(), scratch_.size());
}

} // namespace eng
