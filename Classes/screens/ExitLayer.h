// The exit confirmation: built as scene 9 it asks whether to quit the application, built as scene 10
// (pushed from the battle's pause panel) whether to leave the battle for the main menu.
#pragma once

#include <memory>

#include "engine/layer.h"
#include "engine/node_loader.h"
#include "engine/ref_ptr.h"
#include "engine/scene_binding.h"
#include "engine/sprite.h"

class ExitLayer : public eng::Layer,
                  public eng::MemberBinder,
                  public eng::HandlerResolver,
                  public eng::NodeLoadedListener {
public:
    static ExitLayer* create();
    bool init() override;
    // The back key does what the screen's own back or close button does.
    void keyBackClicked() override;

    bool onAssignMember(eng::Ref* target, const std::string& memberName, eng::Node* node) override;
    eng::Handler onResolveHandler(eng::Ref* target, const std::string& handlerName) override;
    void onNodeLoaded(eng::Node* root, eng::NodeLoader* loader) override;

    void pressYes(eng::Ref* sender);
    void pressNo(eng::Ref* sender);

    eng::Sprite* getTitle() const { return title; }

private:
    eng::RefPtr<eng::Sprite> title;
};

class ExitLayerLoader : public eng::ClassLoader<ExitLayer> {
public:
    static std::unique_ptr<eng::NodeLoader> loader() { return std::make_unique<ExitLayerLoader>(); }
};
