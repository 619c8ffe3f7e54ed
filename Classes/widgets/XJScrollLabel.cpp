// XJScrollLabel: the text hangs from the top-left corner of the scroll view's content, so a text taller
// than the view starts with its first line at the top and drags down to its last line. A text that is
// only somewhat taller than the view is drawn smaller until it fits.
#include "widgets/XJScrollLabel.h"

#include <cmath>

XJScrollLabel* XJScrollLabel::create(const std::string& text, const std::string& fontName, float fontSize,
                                     const eng::Color3B& colour, eng::TextAlignment alignment,
                                     const eng::Size& viewSize) {
    return eng::createNode<XJScrollLabel>(text, fontName, fontSize, colour, alignment, viewSize);
}

bool XJScrollLabel::init(const std::string& text, const std::string& fontName, float fontSize,
                         const eng::Color3B& colour, eng::TextAlignment alignment,
                         const eng::Size& viewSize) {
    if (scrollView || label)
        return false;
    if (!eng::Node::init())
        return false;
    // Width fixed to the view, height following the text.
    eng::Label* textLabel =
        eng::Label::create(text, fontName, fontSize, eng::Size(viewSize.width, 0), alignment);
    eng::ScrollView* view = eng::ScrollView::create(viewSize);
    if (!textLabel || !view)
        return false;
    label = textLabel;
    scrollView = view;
    shrinkToFit(viewSize.height, fontSize);
    const eng::Size textSize = label->getContentSize();
    scrollView->setDelegate(this);
    scrollView->setDirection(eng::ScrollView::Direction::Vertical);
    eng::Size content = viewSize;
    if (textSize.height > viewSize.height)
        content = textSize;
    scrollView->setContainerSize(content);
    // The first line at the top of the view (the scroll view clamps the offset to its bounds).
    scrollView->setContentOffset(eng::Vec2(0, viewSize.height - content.height));
    label->setAnchorPoint(eng::Vec2(0, 1));
    label->setPosition(eng::Vec2(0, content.height));
    label->setColor(colour);
    scrollView->getContainer()->addChild(label);
    addChild(scrollView);
    setContentSize(viewSize);
    return true;
}

void XJScrollLabel::shrinkToFit(float viewHeight, float fontSize) {
    // A text a little taller than its box is drawn smaller rather than left with hidden lines the player
    // may never drag to. A text that would not fit even at this share of its size keeps its size and scrolls.
    constexpr float kSmallestShare = 0.6f;
    if (label->getContentSize().height <= viewHeight)
        return;
    const float smallest = std::floor(fontSize * kSmallestShare);
    label->setFontSize(smallest);
    if (label->getContentSize().height > viewHeight) {
        label->setFontSize(fontSize);
        return;
    }
    for (float size = fontSize - 1; size > smallest; size -= 1) {
        label->setFontSize(size);
        if (label->getContentSize().height <= viewHeight)
            return;
    }
    label->setFontSize(smallest);
}

void XJScrollLabel::setPriority(int priority) {
    if (scrollView)
        scrollView->setTouchPriority(priority);
}
