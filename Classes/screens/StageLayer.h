// The stage selection (scene 4): the eight stages of the chosen map set, open up to the progress; a press
// on an open stage starts its battle, back returns to the map-set selection.
#pragma once

#include <memory>

#include "engine/layer.h"
#include "engine/menu_item.h"
#include "engine/node_loader.h"
#include "engine/ref_ptr.h"
#include "engine/scene_binding.h"
#include "engine/sprite.h"
#include "widgets/ClearPlace.h"

class StageLayer : public eng::Layer,
                   public eng::MemberBinder,
                   public eng::HandlerResolver,
                   public eng::NodeLoadedListener {
public:
    static constexpr int kStages = 8;

    static StageLayer* create();
    bool init() override;
    // The back key does what the screen's own back or close button does.
    void keyBackClicked() override;

    bool onAssignMember(eng::Ref* target, const std::string& memberName, eng::Node* node) override;
    eng::Handler onResolveHandler(eng::Ref* target, const std::string& handlerName) override;
    void onNodeLoaded(eng::Node* root, eng::NodeLoader* loader) override;

    // Whether button t (0..7) of the current map set is open: its global stage number has been reached.
    static bool isStageOpen(int t);
    void pressBut(eng::Ref* sender);
    void gotoGame();
    void pressNo(eng::Ref* sender);

    eng::MenuItemImage* getButton(int i) const { return but[i]; }
    // The map set's badge at the top of the list (null when the scene file has none).
    const eng::Node* badge() const { return badge_.get(); }
    // The stage the report's next button starts: the one after the reported stage when it is open, or -1.
    static int reportNextStage();

private:
    void showStars(eng::MenuItemImage* button);
    // The stage buttons keep apart: where the band is too low for both rows at their size (19.5:9 and
    // wider), all of them shrink alike.
    void fitStages();
    // The badge keeps clear of the stage buttons: on a wide phone's low band it came down over the first
    // row; there it moves into the room above them, smaller where that room is low.
    void fitBadge();
    // The last battle's report: its card the first time the list opens after the battle, else its opener.
    void showReport();
    // The resume choice, when a battle the game was sent away from waits in the store: a plate naming
    // its stage and wave (handler "press_resume"), clear of every other control: at the foot of the list
    // where there is room, else at its top right (a wide phone's low band). Any other stage started
    // gives that battle up.
    void showResume();
    clearplace::Place resumePlace(eng::Size plate) const;
    void pressResume(eng::Ref* sender);

    eng::RefPtr<eng::MenuItemImage> but[kStages];
    eng::RefPtr<eng::Sprite> badge_;
};

class StageLayerLoader : public eng::ClassLoader<StageLayer> {
public:
    static std::unique_ptr<eng::NodeLoader> loader() { return std::make_unique<StageLayerLoader>(); }
};
