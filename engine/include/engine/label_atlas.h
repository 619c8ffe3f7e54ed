// Text drawn from a strip of equal cells (digits for scores and counters): character c is cell
// (c - firstChar) of the strip, counted in reading order across its rows.
#pragma once

#include <string>
#include <vector>

#include "engine/node.h"
#include "engine/ref_ptr.h"
#include "engine/render_queue.h"
#include "engine/texture.h"

namespace eng {

class LabelAtlas : public Node {
public:
    // Cell sizes in pixels of the strip. Null (and one log line) when the strip cannot be loaded or
    // holds no whole cell.
    static LabelAtlas* create(const std::string& text, const std::string& stripPictureName, int cellWidth,
                              int cellHeight, char firstChar);

    bool init(const std::string& text, Texture2D* strip, int cellWidth, int cellHeight, char firstChar);
    // Characters outside the strip leave their cell empty.
    void setString(const std::string& text);
    const std::string& getString() const { return text_; }
    Texture2D* getTexture() const { return texture_.get(); }

    void draw(RenderQueue& queue, const AffineTransform& toWorld) override;

    LabelAtlas(); // public for createNode; use create()

private:
    void updateCells();

    std::string text_;
    RefPtr<Texture2D> texture_;
    int cellW_ = 0, cellH_ = 0, columns_ = 0, cells_ = 0;
    unsigned char first_ = 0;
    // Per character: content-space left edge and texture rect (u0,v0,u1,v1); -1 u0 = empty cell.
    struct Cell {
        float x, u0, v0, u1, v1;
    };
    std::vector<Cell> layout_;
    std::vector<Quad> scratch_; // reused every frame
};

} // namespace eng
