// Scene: a root node the size of the design area, placed by its bottom-left corner.
#include "engine/scene.h"

#include "engine/context.h"

namespace eng {

Scene::Scene() {
    ignoreAnchor_ = true;
    anchor_ = Vec2(0.5f, 0.5f);
}

Scene* Scene::create() {
    return createNode<Scene>();
}

bool Scene::init() {
    setContentSize(Context::instance().getWinSize());
    return true;
}

} // namespace eng
