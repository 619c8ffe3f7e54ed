// A block of wrapped text in a fixed-size view that can be dragged vertically when the text is taller
// than the view. The widget's origin is the view's bottom-left corner.
#pragma once

#include <string>

#include "engine/color.h"
#include "engine/label.h"
#include "engine/node.h"
#include "engine/ref_ptr.h"
#include "engine/scroll_view.h"

class XJScrollLabel : public eng::Node, public eng::ScrollViewDelegate {
public:
    static XJScrollLabel* create(const std::string& text, const std::string& fontName, float fontSize,
                                 const eng::Color3B& colour, eng::TextAlignment alignment,
                                 const eng::Size& viewSize);
    // Fails on a widget that already holds its view or its label.
    bool init(const std::string& text, const std::string& fontName, float fontSize,
              const eng::Color3B& colour, eng::TextAlignment alignment, const eng::Size& viewSize);
    using eng::Node::init;

    // The touch priority of the view (lower first; over a layer that swallows at -128, use less).
    void setPriority(int priority);

    eng::ScrollView* getScrollView() const { return scrollView.get(); }
    eng::Label* getLabel() const { return label.get(); }

    eng::RefPtr<eng::ScrollView> scrollView;
    eng::RefPtr<eng::Label> label;

    XJScrollLabel() = default;
};
