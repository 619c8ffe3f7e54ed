// BannerText: the outline is the same text in the outline colour drawn eight times around the front one.
#include "widgets/BannerText.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr eng::Color3B kOutline{43, 35, 64}; // the art's outline colour
const char* const kFamily = "DejaVu Sans:bold";
} // namespace

BannerText* BannerText::create(const std::string& text, float fontSize, const eng::Color3B& colour,
                               const eng::Size& box) {
    return eng::createNode<BannerText>(text, fontSize, colour, box);
}

bool BannerText::init(const std::string& text, float fontSize, const eng::Color3B& colour,
                      const eng::Size& box) {
    if (front_ || !eng::Node::init())
        return false;
    front_ = eng::Label::create(text, kFamily, fontSize, box, eng::TextAlignment::Center);
    if (!front_)
        return false;
    // A label lays its lines from the top of its box: the lines are moved down to the box's middle.
    const eng::Vec2 centre(box.width / 2,
                           box.height / 2 - std::max(0.0f, box.height - front_->getTextSize().height) / 2);
    const float width = std::max(2.0f, std::round(fontSize / 16));
    for (int i = 0; i < 8; ++i) {
        const float angle = static_cast<float>(i) * 3.14159265f / 4;
        eng::Label* back = eng::Label::create(text, kFamily, fontSize, box, eng::TextAlignment::Center);
        if (!back)
            continue;
        back->setColor(kOutline);
        back->setPosition(
            centre + eng::Vec2(std::round(std::cos(angle) * width), std::round(std::sin(angle) * width)));
        addChild(back, 0);
    }
    front_->setColor(colour);
    front_->setPosition(centre);
    addChild(front_.get(), 1);
    setContentSize(box);
    setAnchorPoint(eng::Vec2(0.5f, 0.5f));
    setCascadeOpacityEnabled(true);
    return true;
}
