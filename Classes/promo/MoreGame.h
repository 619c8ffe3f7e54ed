// The more-games promotion controller. For now it only takes the calls the rest of the game makes; the
// promotion button, the settings fetch and the icon package come with the promotion screens.
#pragma once

#include "engine/ref.h"

namespace eng {
class Scene;
}

class MoreGame : public eng::Ref {
public:
    static MoreGame* shareMoreGame();
    void initValue();

    // Will add the more-games button to a newly built scene; does nothing until the promotion is built.
    void addMoreBut(eng::Scene* scene);
    // Will fetch the promotion settings document from the promotion server; does nothing until then.
    void requestUrl();
};
