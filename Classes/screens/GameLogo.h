// The logo splash (scene 0): the logo pictures of GameValue::logoList one after another on white, each
// fading in and out over 4 seconds; a touch skips to the next, the close button ends the application, and
// after the last one the main menu replaces the splash. Built in code, not from a scene file.
#pragma once

#include "engine/layer_color.h"

namespace eng {
class Scene;
class Touch;
} // namespace eng

class GameLogo : public eng::LayerColor {
public:
    static eng::Scene* scene();
    static GameLogo* create();

    bool init() override;
    void showLogo();
    // Next logo, or the main menu after the last one.
    void callback1();
    void gotoMainMenu();
    void menuCloseCallback(eng::Ref* sender);

    bool onTouchBegan(eng::Touch* touch) override;
    void onTouchEnded(eng::Touch* touch) override;

    static constexpr float kFadeSeconds = 2.0f;
};
