// The help page (scene 7) and the about page (scene 8): one screen, told apart by the scene id it was built
// for. A title, the text in a scrolling box, and a back button that pops to the screen that opened it.
#pragma once

#include <memory>

#include "engine/label.h"
#include "engine/layer.h"
#include "engine/node_loader.h"
#include "engine/ref_ptr.h"
#include "engine/scene_binding.h"

class XJScrollLabel;

class GameHelpLayer : public eng::Layer,
                      public eng::MemberBinder,
                      public eng::HandlerResolver,
                      public eng::NodeLoadedListener {
public:
    static GameHelpLayer* create();
    bool init() override;
    // The back key does what the screen's own back or close button does.
    void keyBackClicked() override;

    bool onAssignMember(eng::Ref* target, const std::string& memberName, eng::Node* node) override;
    eng::Handler onResolveHandler(eng::Ref* target, const std::string& handlerName) override;
    void onNodeLoaded(eng::Node* root, eng::NodeLoader* loader) override;

    void pressBack(eng::Ref* sender);

    eng::Label* getTitle() const { return labelTitle; }
    // The body, null when the text is "none".
    XJScrollLabel* getBody() const { return body_; }

private:
    eng::RefPtr<eng::Label> labelTitle;
    XJScrollLabel* body_ = nullptr; // a child
};

class GameHelpLayerLoader : public eng::ClassLoader<GameHelpLayer> {
public:
    static std::unique_ptr<eng::NodeLoader> loader() { return std::make_unique<GameHelpLayerLoader>(); }
};
