// Text in a system font: the family name is looked up through fontconfig, the text rendered by SDL_ttf
// into a texture, white, so the node's colour tints it. Lines break by the Unicode line-breaking rules
// within the width; a box of fixed height gets the text smaller (down to half its size) before cutting it.
// Text with Chinese, Japanese or Korean characters the font lacks is drawn with a CJK font instead.
// Re-rendered only when text, font or size change.
#pragma once

#include <string>
#include <vector>

#include "engine/ref_ptr.h"
#include "engine/sprite.h"

namespace eng {

enum class TextAlignment { Left, Center, Right };

class Label : public Sprite {
public:
    // dimensions.width 0 = one line per text line, no wrapping; otherwise wrapped within that width.
    static Label* create(const std::string& text, const std::string& fontFamily, float fontSize,
                         const Size& dimensions = Size(), TextAlignment hAlign = TextAlignment::Left);

    bool init(const std::string& text, const std::string& fontFamily, float fontSize, const Size& dimensions,
              TextAlignment hAlign);

    void setString(const std::string& text);
    const std::string& getString() const { return text_; }
    void setFontName(const std::string& family);
    const std::string& getFontName() const { return family_; }
    void setFontSize(float size);
    float getFontSize() const { return fontSize_; }
    void setDimensions(const Size& dimensions);
    const Size& getDimensions() const { return dimensions_; }
    void setHorizontalAlignment(TextAlignment align);
    TextAlignment getHorizontalAlignment() const { return align_; }
    // The font file the text was last drawn with (tests check the CJK choice).
    const std::string& getUsedFontFile() const { return usedFontFile_; }
    // The lines as last laid out (right-to-left ones in drawing order), the size they take in points, and
    // the pixel size they were drawn at: smaller than asked when the text had to shrink to fit its box.
    const std::vector<std::string>& getLines() const { return lines_; }
    const Size& getTextSize() const { return textSize_; }
    int getShownPixelSize() const { return shownPixelSize_; }
    // How many times the text was rendered (each render makes a new picture).
    int getRenderCount() const { return renders_; }

    Label(); // public for createNode; use create()

private:
    void render();

    std::string text_, family_;
    float fontSize_ = 12;
    Size dimensions_;
    TextAlignment align_ = TextAlignment::Left;
    std::string usedFontFile_;
    RefPtr<Texture2D> texture_;
    int renders_ = 0;
    std::vector<std::string> lines_;
    Size textSize_;
    int shownPixelSize_ = 0;
};

} // namespace eng
