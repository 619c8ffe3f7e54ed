// XJScrollLabel: the label wrapped to the view's width, hanging from the top-left of the scrolled content.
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
    eng::Label* text_ = eng::Label::create(text, fontName, fontSize, eng::Size(viewSize.width, 0), alignment);
    if (!text_)
        return false;
    const eng::Size textSize = text_->getContentSize();
    eng::ScrollView* view = eng::ScrollView::create(viewSize, nullptr);
    if (!view)
        return false;
    view->setDelegate(this);
    view->setDirection(eng::ScrollView::Direction::Vertical);
    if (textSize.height > viewSize.height) {
        view->setContainerSize(textSize);
        view->setContentOffset(eng::Vec2(0, viewSize.height - textSize.height));
    } else {
        view->setContainerSize(viewSize);
    }
    const eng::Size content = view->getContainer()->getContentSize();
    view->getContainer()->addChild(text_);
    text_->setAnchorPoint(eng::Vec2(0, 1));
    text_->setPosition(eng::Vec2(0, content.height));
    text_->setColor(colour);
    addChild(view);
    scrollView = view;
    label = text_;
    return true;
}

void XJScrollLabel::setPriority(int priority) {
    if (scrollView)
        scrollView->setTouchPriority(priority);
}
