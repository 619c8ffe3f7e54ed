// Text in a system font: the family name is looked up through fontconfig, the text rendered by SDL_ttf
// into a texture, white, so the node's colour tints it. Text with Chinese, Japanese or Korean characters
// the font lacks is drawn with a CJK font instead. Re-rendered only when text, font or size change.
#pragma once

#include <string>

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
};

} // namespace eng
