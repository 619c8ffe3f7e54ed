// WavePlanPanel: the lines are written once at the stage setup (the plan never changes); only their
// colours follow the battle.
#include "battle/view/WavePlanPanel.h"

#include <algorithm>
#include <string>

#include "battle/model/BattleState.h"
#include "battle/model/WaveCallRules.h"
#include "battle/view/BattlePlateHost.h"
#include "core/Game.h"
#include "core/StateDump.h"
#include "engine/label.h"
#include "engine/sprite.h"
#include "state/GameValue.h"
#include "widgets/BannerText.h"

namespace {
WavePlanPanel* g_current = nullptr;
// The 250 x 380 plate right of the panel, its lines from under the title: a short plan in large type, a
// long one (up to 20 waves) smaller, each line in three columns (the wave's number right-aligned, the
// count, the life) so the figures stand under each other.
constexpr float kPlateW = 250, kPlateH = 380, kGap = 12, kTitleH = 44, kPad = 18;
constexpr float kMaxLineH = 32, kNumberRight = kPad + 30, kCountX = kPad + 44, kLifeX = kPad + 108;
const eng::Color3B kGold{255, 214, 90}, kDone{150, 140, 170}, kCream{255, 244, 214};

// One figure when all the wave's enemies share the same life, otherwise a range such as "100-140".
std::string lifeText(const wavecall::WaveOutlook& o) {
    return o.lifeMin == o.lifeMax ? std::to_string(o.lifeMin)
                                  : std::to_string(o.lifeMin) + "-" + std::to_string(o.lifeMax);
}

// The words for the dump alone. The labels in setUp() are put together separately, so a change of
// wording has to be made in both places.
std::string line(const wavecall::WaveOutlook& o) {
    return std::to_string(o.wave) + ".  x" + std::to_string(o.count) + "   \u2665 " + lifeText(o);
}

// anchorX decides what x means: 1 makes it the right end of the words, 0 the left. Vertically the
// label is centred on its row.
eng::Label* cell(const std::string& words, float size, float anchorX, float x) {
    eng::Label* label = eng::Label::create(words, "DejaVu Sans:bold", size);
    if (label) {
        label->setAnchorPoint(eng::Vec2(anchorX, 0.5f));
        label->setPositionX(x);
    }
    return label;
}
} // namespace

// The plan joins the panel after setUp() succeeds; a failed setUp() returns before it has set
// g_current or the dump section.
void WavePlanPanel::attach(BattlePlateHost* battle) {
    if (!battle || !battle->pausePanel())
        return;
    WavePlanPanel* plan = eng::createNode<WavePlanPanel>();
    if (plan->setUp(battle))
        battle->pausePanel()->addChild(plan, 1);
}

WavePlanPanel* WavePlanPanel::current() {
    return g_current;
}

WavePlanPanel::~WavePlanPanel() {
    if (g_current == this) {
        g_current = nullptr;
        StateDump::setSection("wavePlan", nullptr);
    }
}

bool WavePlanPanel::setUp(BattlePlateHost* battle) {
    // Tried before anything else, so a missing picture leaves no half-built plan behind.
    eng::Sprite* plate = eng::Sprite::createWithSpriteFrameName("sys_plan.png");
    if (!plate)
        return false;
    battle_ = battle;
    stage_ = GameValue::shareGameValue()->curStage;
    waves_ = battle->state().need_bo;
    const eng::Size panel = battle->pausePanel()->getContentSize();
    plate->setAnchorPoint(eng::Vec2(0, 0.5f));
    // The anchor is the middle of the left edge, which puts the plate kGap to the right of the
    // panel and level with its centre.
    plate->setPosition(panel.width + kGap, panel.height / 2);
    addChild(plate);
    plate_ = plate;
    if (BannerText* title = BannerText::create(Game::getStringFromRes("wave_plan"), 24, eng::Color3B::white(),
                                               eng::Size(220, 34))) {
        title->setPosition(kPlateW / 2, kPlateH - kTitleH / 2 - 2);
        plate->addChild(title);
    }
    // Up to 20 waves fit the plate; the lines shrink when they would not.
    const float step =
        std::min(kMaxLineH, (kPlateH - kTitleH - 14) / static_cast<float>(std::max(1, waves_)));
    // For 5 waves the step is capped at 32 and the type is 19.84. For 20 waves the step is 322 /
    // 20 = 16.1, which would give about 10, so the floor of 12 applies. The max() above keeps a
    // plan of no waves from dividing by zero.
    const float size = std::clamp(step * 0.62f, 12.0f, 20.0f);
    for (int w = 1; w <= waves_; ++w) {
        const wavecall::WaveOutlook o = wavecall::outlook(stage_, w);
        eng::Node* row = eng::Node::create();
        // The half step puts the row's centre in the middle of its strip: with a step of 32, wave
        // 1 stands at 380 - 44 - 16 = 320.
        row->setPosition(0, kPlateH - kTitleH - step * (static_cast<float>(w) - 0.5f));
        for (eng::Label* part : {cell(std::to_string(w) + ".", size, 1, kNumberRight),
                                 cell("x" + std::to_string(o.count), size, 0, kCountX),
                                 cell("\u2665 " + lifeText(o), size, 0, kLifeX)})
            if (part)
                row->addChild(part);
        plate->addChild(row);
        // A row is kept even if one of its labels could not be made, so index w - 1 stays wave w
        // in both lists, as refresh() and dumpState() expect.
        lines_.push_back(row);
        texts_.push_back(line(o));
    }
    g_current = this;
    StateDump::setSection("wavePlan", [] {
        WavePlanPanel* now = WavePlanPanel::current();
        return now ? now->dumpState() : Json::Value();
    });
    schedule(&WavePlanPanel::refresh);
    // Colours the rows at once instead of waiting for the first scheduled call.
    refresh(0);
    return true;
}

void WavePlanPanel::refresh(float) {
    const int now = battle_->state().cur_bo;
    // Scheduled calls end here until the wave changes. shownWave_ starts at -1, so the first call
    // gets through even at wave 0.
    if (now == shownWave_)
        return;
    shownWave_ = now;
    for (size_t i = 0; i < lines_.size(); ++i) {
        const int wave = static_cast<int>(i) + 1;
        // At wave 3, rows 1 and 2 are dimmed, row 3 is gold and the rest cream; at wave 0 all are
        // cream.
        lines_[i]->setColor(wave < now ? kDone : wave == now ? kGold : kCream);
    }
}

Json::Value WavePlanPanel::dumpState() const {
    Json::Value v(Json::objectValue);
    v["current"] = battle_->state().cur_bo;
    Json::Value lines(Json::arrayValue);
    for (int w = 1; w <= waves_; ++w) {
        // The figures are worked out again from the stage and wave; just the text comes from what
        // setUp() stored.
        const wavecall::WaveOutlook o = wavecall::outlook(stage_, w);
        Json::Value l(Json::objectValue);
        l["wave"] = w;
        l["count"] = o.count;
        l["lifeMin"] = o.lifeMin;
        l["lifeMax"] = o.lifeMax;
        l["text"] = w <= static_cast<int>(texts_.size()) ? texts_[static_cast<size_t>(w - 1)] : "";
        lines.append(l);
    }
    v["lines"] = lines;
    return v;
}
