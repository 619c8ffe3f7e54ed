// StageReportCard: the card is a menu item of its own (a tap on it closes it) with its two buttons on top;
// the bars of the chart are plain colour boxes the game draws.
#include "screens/StageReportCard.h"

#include <algorithm>
#include <string>
#include <vector>

#include "battle/BattleReport.h"
#include "battle/model/BattleTables.h"
#include "core/Game.h"
#include "core/SceneIds.h"
#include "engine/label.h"
#include "engine/layer_color.h"
#include "engine/sprite.h"
#include "engine/sprite_frame_cache.h"
#include "engine/visible_rect.h"
#include "state/GameValue.h"
#include "widgets/BannerText.h"

namespace {
// Raw pointer to the report attached last, and it owns nothing. attach sets it and the destructor
// clears it only while it still names the dying node, so a newer report keeps its place when an
// older one goes later.
StageReportCard* g_current = nullptr;
// Sizes in the card's own coordinates, counted from its lower left corner. The chart must stay
// inside the card: it spans 330 to 580 of 600 across and its bars end below 300 of 420.
constexpr float kCardW = 600, kCardH = 420;
constexpr float kChartX = 330, kChartY = 124, kChartW = 250, kChartH = 170;
const eng::Color3B kCream{255, 244, 214}, kGold{255, 214, 90};
const eng::Color4B kBar{120, 200, 110, 255}, kAxis{255, 255, 255, 140};
const char* const kFont = "DejaVu Sans:bold";

// The anchor at the left middle makes the x given by callers the start of the words, which keeps
// columns aligned. The result can be null, so callers check it before placing it.
eng::Label* text(const std::string& words, float size, const eng::Color3B& colour) {
    eng::Label* label = eng::Label::create(words, kFont, size);
    if (label) {
        label->setAnchorPoint(eng::Vec2(0, 0.5f));
        label->setColor(colour);
    }
    return label;
}

// Enemy kinds are numbered after the tower kinds, twelve of them in three groups of four. For kind
// kTowerKinds + 6, enemy is 6, so stem 1 and number 3 give "caodiguai3_0.png".
std::string enemyPicture(int kind) {
    static const char* const stems[3] = {"tiankongguai", "caodiguai", "haidiguai"};
    const int enemy = kind - kTowerKinds;
    if (enemy < 0 || enemy >= 12)
        return "";
    return std::string(stems[enemy / 4]) + std::to_string(enemy % 4 + 1) + "_0.png";
}

// A row of enemy pictures, each with its count, from x on.
void enemyRow(eng::Node* card, const std::map<int, int>& byKind, float x, float y) {
    for (const auto& [kind, n] : byKind) {
        if (eng::Sprite* face = eng::Sprite::createWithSpriteFrameName(enemyPicture(kind))) {
            // Brings each picture to a height of 34 whatever its own size: one 68 high gets scale
            // 0.5. The floor of 1 keeps an empty picture from dividing by zero.
            face->setScale(34 / std::max(1.0f, face->getContentSize().height));
            face->setPosition(x + 16, y);
            card->addChild(face);
        }
        if (eng::Label* count = text("x" + std::to_string(n), 16, kCream)) {
            count->setPosition(x + 34, y);
            card->addChild(count);
        }
        // Advances even when a picture or label could not be made, so later pairs keep their
        // columns.
        x += 72;
    }
    if (byKind.empty())
        if (eng::Label* none = text("0", 16, kCream)) {
            none->setPosition(x, y);
            card->addChild(none);
        }
}
} // namespace

// Builds the menu and the reopen button, then opens the card by itself only if this report was not
// shown yet. openCard sets that mark in the stored report, so later visits to the list start with
// just the button.
void StageReportCard::attach(eng::Node* screen) {
    const StageReport& r = BattleReport::last();
    if (!screen || !r.valid)
        return;
    // The pictures of the battle: enemies, towers, the HUD's coin and buttons.
    eng::SpriteFrameCache::instance().addSpriteFramesWithFile("game/gameres0.plist", "game/gameres0.pvr");
    eng::SpriteFrameCache::instance().addSpriteFramesWithFile("game/hud.plist", "game/hud.png");
    StageReportCard* report = eng::createNode<StageReportCard>();
    report->menu_ = eng::Menu::create();
    report->menu_->setPosition(eng::Vec2());
    report->addChild(report->menu_.get());
    report->open_ = eng::MenuItemImage::createWithFrames("report_open.png", "report_open_s.png", "", report,
                                                         eng::handler(&StageReportCard::pressOpen));
    if (report->open_) {
        const eng::Rect v = eng::visibleRect();
        report->open_->setHandlerName("press_report");
        report->open_->setPosition(v.minX() + 48, v.minY() + 48);
        report->menu_->addChild(report->open_.get());
    }
    screen->addChild(report, 10);
    g_current = report;
    if (!r.shown)
        report->openCard();
}

StageReportCard* StageReportCard::current() {
    return g_current;
}

// The menu is reference counted and may outlive this node, while its items call back into it.
// Clearing their targets keeps a late tap from reaching a destroyed report.
StageReportCard::~StageReportCard() {
    if (g_current == this)
        g_current = nullptr;
    if (!menu_)
        return;
    for (eng::Node* child : menu_->getChildren())
        if (auto* item = dynamic_cast<eng::MenuItem*>(child))
            item->setTarget(nullptr, nullptr);
}

// Stages count from 0, so the last is kStageCount - 1, and limitStage is itself playable. With
// limitStage 5, a report on stage 4 gives 5 and one on stage 5 gives -1.
int StageReportCard::nextStage() {
    const StageReport& r = BattleReport::last();
    const int next = r.stage + 1;
    return next <= kStageCount - 1 && next <= GameValue::shareGameValue()->limitStage ? next : -1;
}

// Any open card goes first, so there is never more than one. If the card's item can't be made, the
// report still counts as shown and the reopen button stays visible.
void StageReportCard::openCard() {
    closeCard();
    StageReport& r = BattleReport::last();
    r.shown = true;
    eng::MenuItemImage* card = eng::MenuItemImage::createWithFrames(
        "report_card.png", "report_card.png", "", this, eng::handler(&StageReportCard::pressClose));
    if (!card)
        return;
    card->setHandlerName("press_report_close");
    const eng::Rect v = eng::visibleRect();
    card->setPosition(v.midX(), v.midY());
    menu_->addChild(card);
    card_ = card;

    // Numbers the stage within its set of eight, from 1: stage 10 is shown as 3.
    const std::string title = Game::getStringFromRes(r.won ? "victory" : "defeat") + "  " +
                              std::to_string(r.stage % 8 + 1);
    if (BannerText* t = BannerText::create(title, 34, r.won ? kGold : kCream, eng::Size(520, 50))) {
        t->setPosition(kCardW / 2, kCardH - 36);
        card->addChild(t);
    }
    struct Row {
        const char* key;
        std::string value;
    };
    const Row rows[3] = {
        {"wave_plan", std::to_string(r.wavesSurvived) + "/" + std::to_string(r.waves)},
        {"report_earned", std::to_string(r.earned)},
        {"report_spent", std::to_string(r.spent)},
    };
    // y runs down the left column: rows at 330, 298 and 266, then the two enemy blocks with
    // headings at 234 and 168 and their pictures 30 lower.
    float y = kCardH - 90;
    for (const Row& row : rows) {
        if (eng::Label* l = text(Game::getStringFromRes(row.key), 18, kCream)) {
            l->setPosition(28, y);
            card->addChild(l);
        }
        if (eng::Label* n = text(row.value, 18, kGold)) {
            n->setPosition(200, y);
            card->addChild(n);
        }
        y -= 32;
    }
    for (int side = 0; side < 2; ++side) {
        if (eng::Label* l =
                text(Game::getStringFromRes(side == 0 ? "report_stopped" : "report_escaped"), 18, kCream)) {
            l->setPosition(28, y);
            card->addChild(l);
        }
        enemyRow(card, side == 0 ? r.stopped : r.escaped, 28, y - 30);
        y -= 66;
    }

    // The chart: one bar a tower, as high as its kills against the best one's.
    int best = 1;
    // best starts at 1, so a battle without kills doesn't divide by zero below.
    for (const StageReport::TowerKills& t : r.towers)
        best = std::max(best, t.kills);
    const float slot = r.towers.empty() ? kChartW : kChartW / static_cast<float>(r.towers.size());
    if (eng::LayerColor* axis = eng::LayerColor::create(kAxis, kChartW, 2)) {
        axis->setPosition(kChartX, kChartY);
        card->addChild(axis);
    }
    for (size_t i = 0; i < r.towers.size(); ++i) {
        const StageReport::TowerKills& t = r.towers[i];
        // With a best of 20, a tower with 5 kills gets 170 * 5 / 20 = 42.5. One with no kills
        // still shows as a sliver 2 high.
        const float h = std::max(2.0f, kChartH * static_cast<float>(t.kills) / static_cast<float>(best));
        const float x = kChartX + slot * static_cast<float>(i);
        // The bar fills 60% of its slot and starts 20% in, which centres it: five towers give
        // slots of 50, with bars 30 wide set in by 10.
        if (eng::LayerColor* bar = eng::LayerColor::create(kBar, std::max(4.0f, slot * 0.6f), h)) {
            bar->setPosition(x + slot * 0.2f, kChartY + 2);
            card->addChild(bar);
        }
        if (eng::Sprite* icon =
                eng::Sprite::createWithSpriteFrameName("icon" + std::to_string(t.kind) + "_n.png")) {
            // Shrinks the icon to 90% of its slot when towers are many, and never draws it above
            // 0.4 of its size.
            icon->setScale(std::min(0.4f, slot * 0.9f / std::max(1.0f, icon->getContentSize().width)));
            icon->setPosition(x + slot / 2, kChartY - 18);
            card->addChild(icon);
        }
        if (eng::Label* n = text(std::to_string(t.kills), 14, kCream)) {
            // Replaces the left anchor from text(), so the number is centred over the bar and
            // stands on top of it.
            n->setAnchorPoint(eng::Vec2(0.5f, 0));
            n->setPosition(x + slot / 2, kChartY + 4 + h);
            card->addChild(n);
        }
    }

    // The buttons are children of the menu, not of the card, so their places within the card are
    // shifted by its lower left corner. The card's position is its centre.
    const eng::Vec2 corner = card->getPosition() - eng::Vec2(kCardW / 2, kCardH / 2);
    struct Button {
        const char* frame;
        const char* handler;
        void (StageReportCard::*press)(eng::Ref*);
        float x;
    };
    const Button buttons[2] = {{"report_again", "press_report_again", &StageReportCard::pressAgain, 200},
                               {"report_next", "press_report_next", &StageReportCard::pressNext, 400}};
    for (const Button& b : buttons) {
        if (b.press == &StageReportCard::pressNext && nextStage() < 0)
            continue;
        eng::MenuItemImage* item = eng::MenuItemImage::createWithFrames(
            std::string(b.frame) + ".png", std::string(b.frame) + "_s.png", "", this, eng::handler(b.press));
        if (!item)
            continue;
        item->setHandlerName(b.handler);
        item->setPosition(corner + eng::Vec2(b.x, 44));
        menu_->addChild(item, 1);
    }
    if (open_)
        open_->setVisible(false);
}

void StageReportCard::closeCard() {
    if (!card_)
        return;
    std::vector<eng::Node*> children;
    // Works on a copy because removing a child changes the menu's own list during the walk.
    for (eng::Node* child : menu_->getChildren())
        children.push_back(child);
    // Everything but the reopen button goes: the card, with its labels and chart, and the buttons
    // beside it in the menu.
    for (eng::Node* child : children)
        if (child != open_.get()) {
            if (auto* item = dynamic_cast<eng::MenuItem*>(child))
                item->setTarget(nullptr, nullptr);
            child->removeFromParentAndCleanup(true);
        }
    card_ = nullptr;
    if (open_)
        open_->setVisible(true);
}

void StageReportCard::pressOpen(eng::Ref*) {
    openCard();
}

void StageReportCard::pressClose(eng::Ref*) {
    closeCard();
}

void StageReportCard::play(int stage) {
    GameValue* value = GameValue::shareGameValue();
    // Eight stages make a set: stage 17 gives curMode 2, while curStage keeps the full index 17.
    // Both are set before the scene switch, so the battle scene starts with them in place.
    value->curMode = stage / 8;
    value->curStage = stage;
    Game::shareGame()->runWithSceneId(SceneId::Battle, SceneSwitch::Replace);
}

void StageReportCard::pressAgain(eng::Ref*) {
    play(BattleReport::last().stage);
}

void StageReportCard::pressNext(eng::Ref*) {
    // Checks again at the press, since play takes any number and -1 must not reach it.
    if (nextStage() >= 0)
        play(nextStage());
}
