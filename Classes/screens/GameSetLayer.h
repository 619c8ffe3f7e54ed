// The sound settings (scene 6, pushed over the main menu or the paused battle): one toggle that switches
// all sound on or off at once, and a close button that pops back.
#pragma once

#include <memory>

#include "engine/layer.h"
#include "engine/menu_item.h"
#include "engine/node_loader.h"
#include "engine/ref_ptr.h"
#include "engine/scene_binding.h"

class GameSetLayer : public eng::Layer,
                     public eng::MemberBinder,
                     public eng::HandlerResolver,
                     public eng::NodeLoadedListener {
public:
    static GameSetLayer* create();
    bool init() override;
    // The back key does what the screen's own back or close button does.
    void keyBackClicked() override;

    bool onAssignMember(eng::Ref* target, const std::string& memberName, eng::Node* node) override;
    eng::Handler onResolveHandler(eng::Ref* target, const std::string& handlerName) override;
    void onNodeLoaded(eng::Node* root, eng::NodeLoader* loader) override;

    // Shows the toggle for GameValue::soundOn; with `apply` also pauses or resumes the audio.
    void ReSetSound(bool apply);
    void pressAnNiu(eng::Ref* sender);
    void pressClose(eng::Ref* sender);

    eng::MenuItemImage* getToggle() const { return anniu; }

private:
    eng::RefPtr<eng::MenuItemImage> anniu;
};

class GameSetLayerLoader : public eng::ClassLoader<GameSetLayer> {
public:
    static std::unique_ptr<eng::NodeLoader> loader() { return std::make_unique<GameSetLayerLoader>(); }
};
