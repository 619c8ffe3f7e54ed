// A scene: the root of what is on screen. Placed by its bottom-left corner, sized to the design area.
#pragma once

#include "engine/node.h"

namespace eng {

class Scene : public Node {
public:
    static Scene* create();
    bool init() override;

    Scene();
};

} // namespace eng
