// The stage's whole plan beside the pause panel: one line a wave with how many enemies come and their
// life, the wave now in gold and the waves gone by dimmed. It moves with the panel (a child of it). Its
// lines are also the state dump's "wavePlan" section.
#pragma once

#include <string>
#include <vector>

#include <json/value.h>

#include "engine/node.h"
#include "engine/ref_ptr.h"

class BattlePlateHost;

class WavePlanPanel : public eng::Node {
public:
    static void attach(BattlePlateHost* battle);
    static WavePlanPanel* current();

    WavePlanPanel() = default; // public for createNode; use attach()
    ~WavePlanPanel() override;

    Json::Value dumpState() const;
    // The plate the lines stand on (null when its picture is missing).
    const eng::Node* plate() const { return plate_.get(); }

private:
    bool setUp(BattlePlateHost* battle);
    void refresh(float dt);

    const BattlePlateHost* battle_ = nullptr; // the battle whose pause panel holds the plan: outlives it
    int stage_ = 0, waves_ = 0, shownWave_ = -1;
    std::vector<eng::RefPtr<eng::Node>> lines_; // a row of three labels a wave
    std::vector<std::string> texts_;            // each row's words, for the dump
    eng::RefPtr<eng::Node> plate_;
};
