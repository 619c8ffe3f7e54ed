/*
 * Places and animates a tower's menu and range circle on nodes handed in by attach, which has to
 * run before show has any effect. Each show resets position, scale and values, so it can be called
 * again while the menu is up. The box is measured from the positions show has set, and a shift
 * then moves the whole menu.
 */
#include "battle/view/TowerMenuView.h"

#include <algorithm>
#include <string>

#include "engine/action_interval.h"
#include "engine/label_atlas.h"
#include "engine/node.h"

namespace {
constexpr int kButtonValueTag = 1; // the value label on each button
}

// Plain pointers that hold no reference: both nodes must outlive their use here.
void TowerMenuView::attach(eng::Node* menu, eng::Node* circle) {
    menu_ = menu;
    circle_ = circle;
}

void TowerMenuView::show(const TowerMenuLook& look) {
    if (circle_) {
        circle_->setPosition(look.at);
        circle_->setScale(0.1f);
        circle_->setVisible(true);
        circle_->stopAllActions();
        // Scale 1 stands for a reach of 100 points, so a range of 150 grows the circle to 1.5.
        circle_->runAction(eng::ScaleTo::create(0.2f, look.range / 100));
    }
    if (!menu_)
        return;
    menu_->setPosition(look.at);
    menu_->setVisible(true);
    for (int b = 0; b < 2; ++b) {
        eng::Node* button = menu_->getChildByTag(b);
        if (!button)
            continue;
        const std::string value = std::to_string(look.values[b]);
        auto* label = dynamic_cast<eng::LabelAtlas*>(button->getChildByTag(kButtonValueTag));
        if (!label) {
            label = eng::LabelAtlas::create(value, "game/num0.png", 12, 20, '0');
            if (label) {
                label->setAnchorPoint(eng::Vec2(0.5f, 0.5f));
                label->setPosition(button->getContentSize().width / 2, label->getContentSize().height + 5);
                button->addChild(label, 0, kButtonValueTag);
            }
        }
        if (label)
            label->setString(value);
        button->setPosition(look.offsets[b]);
        button->setScale(0.1f);
        // A growth left from an earlier show would otherwise run alongside the new one.
        button->stopAllActions();
        button->runAction(eng::ScaleTo::create(0.2f, 1));
        if (b == 1)
            button->setVisible(look.canUpgrade);
    }
}

void TowerMenuView::hide() {
    if (menu_)
        menu_->setVisible(false);
    if (circle_)
        circle_->setVisible(false);
}

bool TowerMenuView::shownButtonsBox(eng::Rect& box) const {
    bool any = false;
    for (int b = 0; menu_ && b < 2; ++b) {
        eng::Node* button = menu_->getChildByTag(b);
        if (!button || !button->isVisible())
            continue;
        const eng::Size size = button->getContentSize();
        // This is the anchor's place, not the corner: at x 200, a 60 wide button anchored at 0.5
        // spans 170 to 230.
        const eng::Vec2 centre = menu_->convertToWorldSpace(button->getPosition());
        const eng::Vec2 anchor = button->getAnchorPoint();
        const eng::Rect own(centre.x - size.width * anchor.x, centre.y - size.height * anchor.y, size.width,
                            size.height);
        if (!any) {
            box = own;
            any = true;
        } else {
            const float left = std::min(box.minX(), own.minX()), right = std::max(box.maxX(), own.maxX());
            const float lo = std::min(box.minY(), own.minY()), hi = std::max(box.maxY(), own.maxY());
            box = eng::Rect(left, lo, right - left, hi - lo);
        }
    }
    return any;
}

// The circle stays on the tower, and the next show discards the shift.
void TowerMenuView::shiftBy(eng::Vec2 d) {
    if (menu_)
        menu_->setPosition(menu_->getPosition() + d);
}
