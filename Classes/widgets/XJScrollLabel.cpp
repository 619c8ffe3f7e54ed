// XJScrollLabel: the text hangs from the top-left corner of the scroll view's content, so a text taller
// than the view starts with its first line at the top and drags down to its last line.
#include "widgets/XJScrollLabel.h"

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

void XJScrollLabel::setPriority(int priority) {
    if (scrollView)
        scrollView->setTouchPriority(priority);
}
