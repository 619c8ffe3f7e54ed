// GameLayer: what the outcome banner says. Its picture is a plain ribbon; the word comes from
// "string.plist" in the player's language.
#include "app/Game.h"
#include "battle/BattleGlobals.h"
#include "battle/GameLayer.h"
#include "engine/sprite.h"
#include "widgets/BannerText.h"

namespace {
// On the 560 x 260 ribbon: the word's room and middle, seen from the picture's bottom edge.
const eng::Size kWordBox(400, 100);
constexpr float kWordY = 120;
constexpr int kWordTag = 1;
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
    if (BannerText* word = BannerText::create(Game::getStringFromRes(isWin ? "victory" : "defeat"), 64,
                                              eng::Color3B::white(), kWordBox)) {
        word->setPosition(size.width / 2, kWordY);
        banner->addChild(word, 1, kWordTag);
    }
}
