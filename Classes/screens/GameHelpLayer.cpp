// GameHelpLayer: the body and title come from the string resources in the device language; the about text
// is the one of this build's edition.
#include "screens/GameHelpLayer.h"

#include "core/Game.h"
#include "core/SceneIds.h"
#include "engine/log.h"
#include "engine/visible_rect.h"
#include "state/GameValue.h"
#include "widgets/XJScrollLabel.h"

namespace {
// The body leaves room for the title above and the margins below and at the sides.
constexpr float kSideMargin = 25;
constexpr float kBottom = 100;
constexpr float kTitleAndBottomBands = 200;
} // namespace

GameHelpLayer* GameHelpLayer::create() {
    return eng::createNode<GameHelpLayer>();
}

bool GameHelpLayer::init() {
    if (!eng::Layer::init())
        return false;
    setKeypadEnabled(true);
    return true;
}

void GameHelpLayer::keyBackClicked() {
    pressBack(nullptr);
}

bool GameHelpLayer::onAssignMember(eng::Ref* target, const std::string& memberName, eng::Node* node) {
    ENG_BIND_MEMBER(this, "labelTitle", eng::Label, labelTitle);
    return false;
}

eng::Handler GameHelpLayer::onResolveHandler(eng::Ref* target, const std::string& handlerName) {
    ENG_BIND_HANDLER(this, "back", GameHelpLayer::pressBack);
    return nullptr;
}

void GameHelpLayer::onNodeLoaded(eng::Node* root, eng::NodeLoader* loader) {
    // The body fills what is visible of the page between the title band and the bottom margin.
    const eng::Rect screen = eng::visibleRect();
    const bool about = Game::shareGame()->curSceneId == SceneId::About;
    const GameValue* value = GameValue::shareGameValue();
    std::string text;
    if (about) {
        const int edition = value->edition >= 0 && value->edition < kEditionCount ? value->edition : 0;
        text = Game::getStringFromRes(("about_" + std::string(editionCodes[edition])).c_str());
    } else {
        text = Game::getStringFromRes("help");
    }
    if (text != "none") {
        const eng::Size view(screen.size.width - 2 * kSideMargin, screen.size.height - kTitleAndBottomBands);
        body_ = XJScrollLabel::create(text, "Marker Felt", 36, eng::Color3B{255, 255, 255},
                                      eng::TextAlignment::Left, view);
        if (body_) {
            body_->setPriority(-200);
            addChild(body_);
            body_->setPosition(eng::Vec2(screen.minX() + kSideMargin, screen.minY() + kBottom));
        }
    }
    if (!labelTitle)
        eng::log("GameHelpLayer: the scene file gives no label \"labelTitle\"; the page has no title");
    else
        labelTitle->setString(Game::getStringFromRes(about ? "about_title" : "help_title"));
}

void GameHelpLayer::pressBack(eng::Ref* sender) {
    Game::shareGame()->runWithSceneId(SceneId::MainMenu, SceneSwitch::Pop);
}
