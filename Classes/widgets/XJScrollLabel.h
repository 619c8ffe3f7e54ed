// A fixed-size box of wrapped text that the player drags vertically when the text is taller than the box:
// the help and about pages, the shop's item descriptions and the recommended game's introduction.
#pragma once

#include <string>

#include "engine/color.h"
#include "engine/label.h"
#include "engine/node.h"
#include "engine/ref_ptr.h"
#include "engine/scroll_view.h"

class XJScrollLabel : public eng::Node, public eng::ScrollViewDelegate {
public:
    // The widget's origin is the bottom-left corner of the view; null when init fails.
    static XJScrollLabel* create(const std::string& text, const std::string& fontName, float fontSize,
                                 const eng::Color3B& colour, eng::TextAlignment alignment,
                                 const eng::Size& viewSize);
    // Fails on a widget that is already built (it stays as it was).
    bool init(const std::string& text, const std::string& fontName, float fontSize,
              const eng::Color3B& colour, eng::TextAlignment alignment, const eng::Size& viewSize);
    using eng::Node::init;

    // Touch priority of the scroll view (lower is served first); callers use -200 to drag over menus.
    void setPriority(int priority);

    void scrollViewDidScroll(eng::ScrollView* view) override {}

    eng::ScrollView* getScrollView() const { return scrollView; }
    eng::Label* getLabel() const { return label; }

private:
    void shrinkToFit(float viewHeight, float fontSize);

    eng::RefPtr<eng::ScrollView> scrollView;
    eng::RefPtr<eng::Label> label;
};
