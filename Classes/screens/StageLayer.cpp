// StageLayer: a stage is open when its global number (map set x 8 + button) is at most limitStage, so
// every map set opens stage by stage as the progress climbs through it.
#include "screens/StageLayer.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/Game.h"
#include "core/SceneIds.h"
#include "engine/label.h"
#include "engine/log.h"
#include "engine/menu.h"
#include "engine/sprite.h"
#include "engine/sprite_frame_cache.h"
#include "engine/visible_rect.h"
#include "state/GameValue.h"
#include "state/SavedBattle.h"
#include "state/StageReport.h"
#include "widgets/BannerText.h"
#include "widgets/ClearPlace.h"
#include "widgets/ReportCard.h"

namespace {
// The stars on a stage button (tags 1..3), seen from its bottom-left corner.
constexpr float kStarScale = 0.34f, kStarGap = 27, kStarY = 30;
constexpr int kFirstStarTag = 1;
constexpr int kStageCount = 3 * StageLayer::kStages;

// The battle's pictures of an enemy kind (7..18: three families of four) and of a tower kind's icon.
std::string enemyFrame(int kind) {
    static const char* const stems[3] = {"tiankongguai", "caodiguai", "haidiguai"};
    const int enemy = kind - 7;
    if (enemy < 0 || enemy >= 12)
        return "";
    return std::string(stems[enemy / 4]) + std::to_string(enemy % 4 + 1) + "_0.png";
}

std::vector<std::pair<std::string, int>> faces(const std::map<int, int>& byKind) {
    std::vector<std::pair<std::string, int>> out;
    for (const auto& [kind, n] : byKind)
        out.emplace_back(enemyFrame(kind), n);
    return out;
}

eng::Rect worldBox(const eng::Node* node) {
    const eng::Size size = node->getContentSize();
    return node->nodeToWorldTransform().applyToRect(eng::Rect(0, 0, size.width, size.height));
}

// What already stands on the list: every visible menu item (stages, back), the report's opener (hidden
// while its card is up, shown once the card closes) and the small pictures on the list itself (the map
// set's badge; the background fills the screen and is left out).
void collectTaken(const eng::Node* node, const eng::Rect& visible, std::vector<eng::Rect>& out) {
    for (const eng::Node* child : node->getChildren()) {
        if (!child->isVisible())
            continue;
        if (const auto* report = dynamic_cast<const ReportCard*>(child)) {
            if (const eng::Node* opener = report->opener())
                out.push_back(worldBox(opener));
            continue; // the card itself is modal: over everything while it is up
        }
        if (dynamic_cast<const eng::MenuItem*>(child)) {
            out.push_back(worldBox(child));
            continue;
        }
        if (dynamic_cast<const eng::Sprite*>(child)) {
            const eng::Rect box = worldBox(child);
            if (box.size.width < visible.size.width / 2 && box.size.height < visible.size.height / 2)
                out.push_back(box);
            continue;
        }
        collectTaken(child, visible, out);
    }
}

void play(int stage) {
    GameValue* value = GameValue::shareGameValue();
    value->curMode = stage / StageLayer::kStages;
    value->curStage = stage;
    Game::shareGame()->runWithSceneId(SceneId::Battle, SceneSwitch::Replace);
}
} // namespace

StageLayer* StageLayer::create() {
    return eng::createNode<StageLayer>();
}

bool StageLayer::init() {
    if (!eng::Layer::init())
        return false;
    setKeypadEnabled(true);
    return true;
}

void StageLayer::keyBackClicked() {
    pressNo(nullptr);
}

bool StageLayer::onAssignMember(eng::Ref* target, const std::string& memberName, eng::Node* node) {
    if (target != this)
        return false;
    for (int i = 0; i < kStages; ++i) {
        if (memberName == "but_" + std::to_string(i)) {
            eng::bindMember<eng::MenuItemImage>(but[i], node, __FILE__, __func__, __LINE__);
            return true;
        }
    }
    return false;
}

eng::Handler StageLayer::onResolveHandler(eng::Ref* target, const std::string& handlerName) {
    ENG_BIND_HANDLER(this, "press", StageLayer::pressBut);
    ENG_BIND_HANDLER(this, "back", StageLayer::pressNo);
    return nullptr;
}

void StageLayer::onNodeLoaded(eng::Node* root, eng::NodeLoader* loader) {
    for (int i = 0; i < kStages; ++i) {
        if (!but[i]) {
            eng::log("StageLayer: the scene file gives no menu item \"but_%d\"", i);
            continue;
        }
        but[i]->setEnabled(isStageOpen(but[i]->getTag()));
        if (but[i]->isEnabled())
            showStars(but[i]);
    }
    fitStages();
    fitBadge();
    showReport();
    showResume();
}

void StageLayer::fitStages() {
    // The rows and columns stand at fixed parts of the visible rectangle, the buttons keep their size: on a
    // low band (19.5:9 and wider) the rows come closer than a button is high. Every button then shrinks
    // about its middle, alike, to leave kApart between neighbours.
    constexpr float kApart = 6;
    float scale = 1;
    for (int i = 0; i < kStages; ++i) {
        if (!but[i])
            continue;
        const eng::Rect mine = worldBox(but[i].get());
        for (int j = i + 1; j < kStages; ++j) {
            if (!but[j])
                continue;
            const eng::Rect other = worldBox(but[j].get());
            const float dx = std::fabs(other.midX() - mine.midX()),
                        dy = std::fabs(other.midY() - mine.midY());
            // Neighbours in a row or a column: the one distance that must hold a button's size.
            if (dy < mine.size.height / 2 && dx < mine.size.width + kApart && mine.size.width > 0)
                scale = std::min(scale, (dx - kApart) / mine.size.width);
            else if (dx < mine.size.width / 2 && dy < mine.size.height + kApart && mine.size.height > 0)
                scale = std::min(scale, (dy - kApart) / mine.size.height);
        }
    }
    if (scale >= 1)
        return;
    scale = std::max(scale, 0.5f); // buttons on top of each other are the scene file's fault, not the band's
    for (const eng::RefPtr<eng::MenuItemImage>& b : but)
        if (b)
            b->setScale(b->getScale() * scale);
}

void StageLayer::fitBadge() {
    const eng::Rect v = eng::visibleRect();
    for (eng::Node* child : getChildren()) {
        auto* sprite = dynamic_cast<eng::Sprite*>(child);
        const eng::Rect box = sprite ? worldBox(sprite) : eng::Rect();
        if (sprite && box.size.width < v.size.width / 2 && box.size.height < v.size.height / 2) {
            badge_ = sprite;
            break;
        }
    }
    if (!badge_)
        return;
    std::vector<eng::Rect> stages;
    float highest = v.minY();
    for (const eng::RefPtr<eng::MenuItemImage>& b : but)
        if (b) {
            stages.push_back(worldBox(b.get()));
            highest = std::max(highest, stages.back().maxY());
        }
    // Where it stands when that is clear of the stages; else centred in the room above them, a little
    // smaller where that room is low (a wide phone's band).
    const eng::Rect box = worldBox(badge_.get());
    const clearplace::Candidate asDesigned = [=](eng::Size) { return eng::Vec2(box.midX(), box.midY()); };
    const clearplace::Candidate aboveStages = [=](eng::Size) {
        return eng::Vec2(box.midX(), (highest + v.maxY()) / 2);
    };
    const clearplace::Place place =
        clearplace::find(v, box.size, {asDesigned, aboveStages}, stages, {1.0f, 0.9f, 0.8f, 0.7f}, 2);
    if (place.scale == 1 && place.centre == eng::Vec2(box.midX(), box.midY()))
        return; // as the scene file put it: nothing moves
    badge_->setScale(badge_->getScale() * place.scale);
    badge_->setPosition(badge_->getPosition() + (place.centre - eng::Vec2(box.midX(), box.midY())));
}

void StageLayer::showResume() {
    const std::optional<SavedBattleHeader> saved = SavedBattle::waiting();
    if (!saved)
        return;
    eng::SpriteFrameCache::instance().addSpriteFramesWithFile("game/hud.plist");
    eng::MenuItemImage* plate = eng::MenuItemImage::createWithFrames(
        "resume_plate.png", "resume_plate_s.png", "", this, eng::handler(&StageLayer::pressResume));
    if (!plate)
        return;
    plate->setHandlerName("press_resume");
    const eng::Size size = plate->getContentSize();
    const clearplace::Place place = resumePlace(size);
    plate->setScale(place.scale);
    plate->setPosition(place.centre);
    if (!place.clear)
        eng::log(
            "StageLayer: no clear place for the resume plate on a %.0fx%.0f screen; it stands at the foot",
            eng::visibleRect().size.width, eng::visibleRect().size.height);
    // The words right of the play disc: what it does, and which battle (map set, stage, wave).
    const float textX = size.height + (size.width - size.height) / 2 - 8,
                room = size.width - size.height - 12;
    if (BannerText* title = BannerText::create(Game::getStringFromRes("resume_battle"), 30,
                                               eng::Color3B::white(), eng::Size(room, 40))) {
        title->setPosition(textX, size.height * 0.64f);
        plate->addChild(title, 1, 1);
    }
    const std::string where =
        Game::getStringFromRes(("mapset" + std::to_string(saved->mapSet)).c_str()) + " " +
        std::to_string(saved->stage % kStages + 1) + "  \u00b7  " + Game::getStringFromRes("wave_plan") +
        " " + std::to_string(std::min(saved->wave, saved->waves)) + "/" + std::to_string(saved->waves);
    if (eng::Label* line = eng::Label::create(where, "DejaVu Sans:bold", 20)) {
        line->setPosition(textX, size.height * 0.28f);
        // A long map set's name in some languages ("Fondale marino 8 · Ondate 1/20"): smaller, not cut.
        if (const float width = line->getContentSize().width; width > room)
            line->setScale(room / width);
        plate->addChild(line, 1, 2);
    }
    eng::Menu* menu = eng::Menu::createWithItems({plate});
    menu->setPosition(eng::Vec2());
    addChild(menu, 9);
}

clearplace::Place StageLayer::resumePlace(eng::Size plate) const {
    const eng::Rect v = eng::visibleRect();
    std::vector<eng::Rect> taken;
    collectTaken(this, v, taken);
    // The free bands under and over the stage buttons.
    float lowest = v.midY(), highest = v.midY();
    bool first = true;
    for (const eng::RefPtr<eng::MenuItemImage>& b : but) {
        if (!b)
            continue;
        const eng::Rect box = worldBox(b.get());
        lowest = first ? box.minY() : std::min(lowest, box.minY());
        highest = first ? box.maxY() : std::max(highest, box.maxY());
        first = false;
    }
    constexpr float kSide = 16, kGap = 3;
    // At the foot of the list, where a 4:3 or 3:2 screen has room; else at the top, right of the
    // badge and across from the back button, where the low band of a wide phone has it.
    const clearplace::Candidate foot = [=](eng::Size) {
        return eng::Vec2(v.midX(), (v.minY() + lowest) / 2);
    };
    const clearplace::Candidate topRight = [=](eng::Size s) {
        return eng::Vec2(v.maxX() - kSide - s.width / 2, (highest + v.maxY()) / 2);
    };
    return clearplace::find(v, plate, {foot, topRight}, taken, {1.0f, 0.9f, 0.8f, 0.7f, 0.6f}, kGap);
}

void StageLayer::pressResume(eng::Ref*) {
    const std::optional<SavedBattleHeader> saved = SavedBattle::waiting();
    if (!saved) {
        eng::log("StageLayer: the saved battle is gone; nothing to resume");
        return;
    }
    GameValue* value = GameValue::shareGameValue();
    value->curStage = saved->stage;
    value->curMode = saved->mapSet;
    SavedBattle::requestResume();
    gotoGame();
}

void StageLayer::showStars(eng::MenuItemImage* button) {
    // Under the number: the stars the stage was won with at best, gold from the left, the rest empty.
    const GameValue* value = GameValue::shareGameValue();
    const int stage = value->curMode * kStages + button->getTag();
    const int stars = stage >= 0 && stage < static_cast<int>(value->stageStars.size())
                          ? value->stageStars[static_cast<size_t>(stage)]
                          : 0;
    const float middle = button->getContentSize().width / 2;
    for (int i = 0; i < 3; ++i) {
        eng::Sprite* star = eng::Sprite::create(i < stars ? "game/star_full.png" : "game/star_empty.png");
        if (!star)
            continue;
        star->setScale(kStarScale);
        star->setPosition(middle + (i - 1) * kStarGap, kStarY);
        button->addChild(star, 1, kFirstStarTag + i);
    }
}

bool StageLayer::isStageOpen(int t) {
    const GameValue* value = GameValue::shareGameValue();
    return value->curMode * kStages + t <= value->limitStage;
}

void StageLayer::pressBut(eng::Ref* sender) {
    auto* pressed = dynamic_cast<eng::Node*>(sender);
    if (!pressed)
        return;
    const int t = pressed->getTag();
    if (!isStageOpen(t)) {
        eng::log("stage not open");
        return;
    }
    GameValue* value = GameValue::shareGameValue();
    value->curStage = value->curMode * kStages + t;
    gotoGame();
}

void StageLayer::gotoGame() {
    Game::shareGame()->runWithSceneId(SceneId::Battle, SceneSwitch::Replace);
}

void StageLayer::pressNo(eng::Ref* sender) {
    Game::shareGame()->runWithSceneId(SceneId::ModeSelect, SceneSwitch::Replace);
}

int StageLayer::reportNextStage() {
    const int next = StageReport::last().stage + 1;
    return next < kStageCount && next <= GameValue::shareGameValue()->limitStage ? next : -1;
}

void StageLayer::showReport() {
    StageReport& r = StageReport::last();
    if (!r.valid)
        return;
    // The battle's pictures: enemies and tower icons.
    eng::SpriteFrameCache::instance().addSpriteFramesWithFile("game/gameres0.plist", "game/gameres0.pvr");
    eng::SpriteFrameCache::instance().addSpriteFramesWithFile("game/hud.plist");
    ReportCardContent c;
    // "Victory!  ·  Stage 2": a bare number after the outcome did not say what it counts.
    c.title = Game::getStringFromRes(r.won ? "victory" : "defeat") + "  \u00b7  " +
              Game::getStringFromRes("report_stage") + " " + std::to_string(r.stage % kStages + 1);
    c.good = r.won;
    c.rows = {{Game::getStringFromRes("wave_plan"),
               std::to_string(r.wavesSurvived) + "/" + std::to_string(r.waves)},
              {Game::getStringFromRes("report_earned"), std::to_string(r.earned)},
              {Game::getStringFromRes("report_spent"), std::to_string(r.spent)}};
    c.first = {Game::getStringFromRes("report_stopped"), faces(r.stopped)};
    c.second = {Game::getStringFromRes("report_escaped"), faces(r.escaped)};
    for (const StageReport::TowerKills& t : r.towers)
        c.bars.emplace_back("icon" + std::to_string(t.kind) + "_n.png", t.kills);
    const int stage = r.stage;
    c.again = [stage] { play(stage); };
    if (reportNextStage() >= 0)
        c.next = [] { play(reportNextStage()); };
    ReportCard::attach(this, std::move(c), !r.shown);
    r.shown = true;
}
