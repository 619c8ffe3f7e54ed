// GameLayer: an enemy's step shown (its body where the model put it, its life bar).
#include "battle/GameLayer.h"
#include "battle/Monster.h"
#include "engine/slider.h"

void GameLayer::showStep(Monster* m) {
    m->follow();
    if (m->hurtFrames <= 0)
        return;
    if (auto* bar = dynamic_cast<eng::Slider*>(layer_lifebar->getChildByTag(m->mId))) {
        bar->setPosition(m->body->getPosition() + eng::Vec2(0, m->body->getContentSize().height + 20));
        bar->setVisible(true);
        bar->setValue(static_cast<float>(m->hp));
        if (m->hurtFrames == 1)
            bar->setVisible(false);
    }
    m->hurtFrames -= 1;
}
