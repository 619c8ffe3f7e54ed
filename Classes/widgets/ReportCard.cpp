// ReportCard: the card is a menu item of its own (a tap on it closes it) with its two buttons on top; the
// bars of the chart are plain colour boxes.
#include "widgets/ReportCard.h"

#include <algorithm>
#include <cstdint>

#include "engine/label.h"
#include "engine/layer_color.h"
#include "engine/sprite.h"
#include "engine/visible_rect.h"
#include "widgets/BannerText.h"

namespace {
// The report attached last. It holds no reference, so the destructor has to clear it.
ReportCard* g_current = nullptr;
// The layout works from these figures and does not read the card picture's own size, so a picture
// of another size needs them changed too.
constexpr float kCardW = 600, kCardH = 420;
constexpr float kChartX = 330, kChartY = 124, kChartW = 250, kChartH = 170;
const eng::Color3B kCream{255, 244, 214}, kGold{255, 214, 90};
const eng::Color4B kBar{120, 200, 110, 255}, kAxis{255, 255, 255, 140}, kDim{43, 35, 64, 255};
constexpr uint8_t kDimOpacity = 150;
const char* const kFont = "DejaVu Sans:bold";

eng::Label* text(const std::string& words, float size, const eng::Color3B& colour) {
    eng::Label* label = eng::Label::create(words, kFont, size);
    if (label) {
        // Anchored at the left middle, so words of different lengths start at the same x; callers
        // that want another alignment set the anchor again.
        label->setAnchorPoint(eng::Vec2(0, 0.5f));
        label->setColor(colour);
    }
    return label;
}

// A row of pictures, each with its count, from x on; "0" when there is none.
void faceRow(eng::Node* card, const std::vector<std::pair<std::string, int>>& faces, float x, float y) {
    for (const auto& [frame, n] : faces) {
        if (eng::Sprite* face = eng::Sprite::createWithSpriteFrameName(frame)) {
            // Scaled to 34 high whatever the picture's size; the floor of 1 avoids dividing by
            // zero for an empty picture.
            face->setScale(34 / std::max(1.0f, face->getContentSize().height));
            face->setPosition(x + 16, y);
            card->addChild(face);
        }
        if (eng::Label* count = text("x" + std::to_string(n), 16, kCream)) {
            count->setPosition(x + 34, y);
            card->addChild(count);
        }
        // Advances even when the picture could not be made, so each count keeps its place. From x
        // = 28 the faces start at 28, 100, 172 and 244; a fifth would start at 316, just before
        // the chart at 330.
        x += 72;
    }
    if (faces.empty())
        if (eng::Label* none = text("0", 16, kCream)) {
            none->setPosition(x, y);
            card->addChild(none);
        }
}
} // namespace

// Builds the menu and the opener once; the card itself is built anew at each opening and removed
// at each closing. The content must be in place before openCard(), which reads it to lay out the
// card.
ReportCard* ReportCard::attach(eng::Node* screen, ReportCardContent content, bool openNow) {
    if (!screen)
        return nullptr;
    ReportCard* report = eng::createNode<ReportCard>();
    report->content_ = std::move(content);
    report->menu_ = eng::Menu::create();
    // With the menu at the origin, its items can be placed directly at points taken from the
    // visible rectangle.
    report->menu_->setPosition(eng::Vec2());
    report->addChild(report->menu_.get());
    report->open_ = eng::MenuItemImage::createWithFrames("report_open.png", "report_open_s.png", "", report,
                                                         eng::handler(&ReportCard::pressOpen));
    if (report->open_) {
        const eng::Rect v = eng::visibleRect();
        report->open_->setHandlerName("press_report");
        report->open_->setPosition(v.minX() + 48, v.minY() + 48);
        report->menu_->addChild(report->open_.get());
    }
    screen->addChild(report, 10);
    g_current = report;
    if (openNow)
        report->openCard();
    return report;
}

ReportCard* ReportCard::current() {
    return g_current;
}

ReportCard::~ReportCard() {
    // When a newer report has already replaced this one as current, that one must stay registered.
    if (g_current == this)
        g_current = nullptr;
    if (!menu_)
        return;
    // The items hold this report as their target. One that something else keeps alive past this
    // point must not call back into a destroyed object.
    for (eng::Node* child : menu_->getChildren())
        if (auto* item = dynamic_cast<eng::MenuItem*>(child))
            item->setTarget(nullptr, nullptr);
}

void ReportCard::openCard() {
    // Clears a card that is already up, so a second opening replaces it instead of stacking
    // another. It also leaves the opener visible if the card cannot be made below.
    closeCard();
    eng::MenuItemImage* card = eng::MenuItemImage::createWithFrames(
        "report_card.png", "report_card.png", "", this, eng::handler(&ReportCard::pressClose));
    if (!card)
        return;
    card->setHandlerName("press_report_close");
    const eng::Rect v = eng::visibleRect();
    // The screen behind dims, so the card's words do not mix with the buttons under it.
    if (eng::LayerColor* dim = eng::LayerColor::create(kDim, 3 * v.size.width, 3 * v.size.height)) {
        // Three times the visible size, shifted back by one: for a 960 x 640 view at the origin it
        // spans -960 to 1920 across and -640 to 1280 up, so a margin of one view is covered on
        // every side.
        dim->setPosition(v.minX() - v.size.width, v.minY() - v.size.height);
        dim->setOpacity(kDimOpacity);
        addChild(dim, -1);
        dim_ = dim;
    }
    // Must come before addButtons(), which works out the buttons' places from the card's position.
    card->setPosition(v.midX(), v.midY());
    menu_->addChild(card);
    card_ = card;

    addFigures(card);
    addChart(card);
    addButtons(card);
    if (open_)
        open_->setVisible(false);
}

// The title, the figures and the two rows of faces, from the top of the card down.
void ReportCard::addFigures(eng::Node* card) const {
    if (BannerText* t =
            BannerText::create(content_.title, 34, content_.good ? kGold : kCream, eng::Size(520, 50))) {
        t->setPosition(kCardW / 2, kCardH - 36);
        card->addChild(t);
    }
    // Heights run down from here, 32 a row: after three rows y is 234, so the first faces' label
    // stands at 234 with its pictures at 204, and the second's at 168 and 138.
    float y = kCardH - 90;
    for (const auto& [name, figure] : content_.rows) {
        if (eng::Label* l = text(name, 18, kCream)) {
            l->setPosition(28, y);
            card->addChild(l);
        }
        if (eng::Label* n = text(figure, 18, kGold)) {
            n->setPosition(200, y);
            card->addChild(n);
        }
        y -= 32;
    }
    for (const ReportCardContent::Faces* row : {&content_.first, &content_.second}) {
        if (eng::Label* l = text(row->label, 18, kCream)) {
            l->setPosition(28, y);
            card->addChild(l);
        }
        faceRow(card, row->faces, 28, y - 30);
        y -= 66;
    }
}

// Each value gets an equal slot of the chart's width, with its bar, picture and number centred in
// it. Starting the highest at 1 keeps the division below valid when the values are all zero.
void ReportCard::addChart(eng::Node* card) const {
    // The chart: one bar a value, as high as it is against the highest.
    int best = 1;
    for (const auto& bar : content_.bars)
        best = std::max(best, bar.second);
    const float slot = content_.bars.empty() ? kChartW : kChartW / static_cast<float>(content_.bars.size());
    if (eng::LayerColor* axis = eng::LayerColor::create(kAxis, kChartW, 2)) {
        axis->setPosition(kChartX, kChartY);
        card->addChild(axis);
    }
    for (size_t i = 0; i < content_.bars.size(); ++i) {
        const auto& [frame, value] = content_.bars[i];
        // Against a highest value of 10, a 5 gives 170 * 5 / 10 = 85; a zero still shows as a
        // sliver 2 high.
        const float h = std::max(2.0f, kChartH * static_cast<float>(value) / static_cast<float>(best));
        const float x = kChartX + slot * static_cast<float>(i);
        // Five bars have slots of 50 and are 30 wide; a single bar has a slot of 250 and is held
        // to 48 instead of 150.
        const float bw = std::clamp(slot * 0.6f, 4.0f, 48.0f); // a lone bar stays a bar
        if (eng::LayerColor* bar = eng::LayerColor::create(kBar, bw, h)) {
            bar->setPosition(x + (slot - bw) / 2, kChartY + 2);
            card->addChild(bar);
        }
        if (eng::Sprite* icon = eng::Sprite::createWithSpriteFrameName(frame)) {
            // At most 0.4 of its size, and less when the slots are narrow, so that neighbouring
            // pictures do not overlap.
            icon->setScale(std::min(0.4f, slot * 0.9f / std::max(1.0f, icon->getContentSize().width)));
            icon->setPosition(x + slot / 2, kChartY - 18);
            card->addChild(icon);
        }
        if (eng::Label* n = text(std::to_string(value), 14, kCream)) {
            n->setAnchorPoint(eng::Vec2(0.5f, 0));
            // The bar stands on the axis, which is 2 thick, so its top is at kChartY + 2 + h; the
            // number's bottom edge sits 2 above that.
            n->setPosition(x + slot / 2, kChartY + 4 + h);
            card->addChild(n);
        }
    }
}

// Play again and play the next stage, each only when the stage list can do it.
void ReportCard::addButtons(eng::Node* card) {
    // The buttons are children of the menu, not of the card, so their places are counted from the
    // card's bottom-left corner in the menu's coordinates. This takes the card's position as its
    // centre.
    const eng::Vec2 corner = card->getPosition() - eng::Vec2(kCardW / 2, kCardH / 2);
    struct Button {
        const char* frame;
        const char* handler;
        void (ReportCard::*press)(eng::Ref*);
        float x;
        bool shown;
    };
    // A button is shown only if the screen gave a function for it; the places stay fixed, so a
    // missing one leaves its side empty.
    const Button buttons[2] = {
        {"report_again", "press_report_again", &ReportCard::pressAgain, 200,
         static_cast<bool>(content_.again)},
        {"report_next", "press_report_next", &ReportCard::pressNext, 400, static_cast<bool>(content_.next)}};
    for (const Button& b : buttons) {
        if (!b.shown)
            continue;
        eng::MenuItemImage* item = eng::MenuItemImage::createWithFrames(
            std::string(b.frame) + ".png", std::string(b.frame) + "_s.png", "", this, eng::handler(b.press));
        if (!item)
            continue;
        item->setHandlerName(b.handler);
        item->setPosition(corner + eng::Vec2(b.x, 44));
        menu_->addChild(item, 1);
    }
}

// Takes down what openCard() built and brings the opener back; with no card up it does nothing, so
// openCard() can call it every time.
void ReportCard::closeCard() {
    if (!card_)
        return;
    // Removing a child changes the menu's own list, so the loop below walks a copy.
    std::vector<eng::Node*> children;
    for (eng::Node* child : menu_->getChildren())
        children.push_back(child);
    for (eng::Node* child : children) {
        // The opener lives as long as the report; everything else in the menu belongs to the card,
        // its buttons included.
        if (child == open_.get())
            continue;
        if (auto* item = dynamic_cast<eng::MenuItem*>(child))
            item->setTarget(nullptr, nullptr);
        child->removeFromParentAndCleanup(true);
    }
    card_ = nullptr;
    // The dimming layer is a child of the report, not of the menu, so the loop above does not
    // reach it.
    if (dim_) {
        dim_->removeFromParentAndCleanup(true);
        dim_ = nullptr;
    }
    if (open_)
        open_->setVisible(true);
}

void ReportCard::pressOpen(eng::Ref*) {
    openCard();
}

void ReportCard::pressClose(eng::Ref*) {
    closeCard();
}

// The button exists only when the function is set, but this method is public and can be called
// without it, so the check stays.
void ReportCard::pressAgain(eng::Ref*) {
    if (content_.again)
        content_.again();
}

void ReportCard::pressNext(eng::Ref*) {
    if (content_.next)
        content_.next();
}
