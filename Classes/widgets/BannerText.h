// Words drawn over a picture in the pictures' own style: bold text in a colour with a dark outline, fitted
// into a box (smaller before cut). The title, the outcome banners and the map-set names use it, so their
// words come from "string.plist" in the player's language instead of being painted into the art.
#pragma once

#include <string>

#include "engine/color.h"
#include "engine/label.h"
#include "engine/node.h"
#include "engine/ref_ptr.h"

class BannerText : public eng::Node {
public:
    // Centred on the node's position; `box` is the room the words have.
    static BannerText* create(const std::string& text, float fontSize, const eng::Color3B& colour,
                              const eng::Size& box);
    bool init(const std::string& text, float fontSize, const eng::Color3B& colour, const eng::Size& box);
    using eng::Node::init;

    // The front label (the one in colour).
    eng::Label* getLabel() const { return front_.get(); }

private:
    eng::RefPtr<eng::Label> front_;
};
