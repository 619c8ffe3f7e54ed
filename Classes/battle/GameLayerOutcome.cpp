// GameLayer: what the outcome banner says. Its picture is a plain ribbon; the word comes from
// "string.plist" in the player's language, and a victory shows the stars it was won with, filled from the
// left.
#include "battle/GameLayer.h"
#include "core/Game.h"
#include "engine/sprite.h"
#include "widgets/BannerText.h"

namespace {
// On the 560 x 260 ribbon: the word's room and middle, seen from the picture's bottom edge.
const eng::Size kWordBox(400, 100);
constexpr float kWordY = 120;
constexpr int kWordTag = 1;
// The three stars over a victory's ribbon (tags 2..4): the middle one larger and higher.
constexpr float kStarGap = 84, kStarY = 212, kMiddleStarY = 228, kSideStarScale = 0.78f;
constexpr int kFirstStarTag = 2;
} // namespace

void GameLayer::decorateOutcome(eng::Node* end) {
    if (!end)
        return;
    eng::Sprite* banner = nullptr;
    for (eng::Node* child : end->getChildren())
        if (auto* sprite = dynamic_cast<eng::Sprite*>(child))
            banner = sprite;
    if (!banner)
        return;
    const eng::Size size = banner->getContentSize();
    if (BannerText* word = BannerText::create(Game::getStringFromRes(state_.isWin ? "victory" : "defeat"), 64,
                                              eng::Color3B::white(), kWordBox)) {
        word->setPosition(size.width / 2, kWordY);
        banner->addChild(word, 1, kWordTag);
    }
    if (!state_.isWin)
        return;
    for (int i = 0; i < 3; ++i) {
        eng::Sprite* star =
            eng::Sprite::create(i < state_.starsWon ? "game/star_full.png" : "game/star_empty.png");
        if (!star)
            continue;
        const bool middle = i == 1;
        star->setPosition(size.width / 2 + (i - 1) * kStarGap, middle ? kMiddleStarY : kStarY);
        star->setScale(middle ? 1.0f : kSideStarScale);
        banner->addChild(star, 1, kFirstStarTag + i);
    }
}
