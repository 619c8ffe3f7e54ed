// Every text of "string.plist" as the player sees it, in all twelve languages: each screen that shows one
// is built through the dispatcher (the battle through its setup), and every visible label is measured
// against its box. A label of fixed size holds its text; no line is wider than its label; the shop's
// descriptions fit their box without scrolling; lines break where the Unicode rules allow (never inside a
// number, never before a closing mark). At the end every shipped text must have been seen on some screen.
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "battle/BattleReport.h"
#include "battle/BattleRules.h"
#include "battle/GameLayer.h"
#include "core/Game.h"
#include "core/SceneIds.h"
#include "engine/director.h"
#include "engine/host_platform.h"
#include "engine/label.h"
#include "engine/language.h"
#include "engine/menu_item.h"
#include "engine/plist.h"
#include "engine/scene.h"
#include "game/battle/battle_test_support.h"
#include "game/game_test_support.h"
#include "game/screens/screen_test_support.h"
#include "state/SavedBattle.h"
#include "widgets/XJScrollLabel.h"

namespace {

using screentest::show;

const char* const kLanguages[] = {"en", "zh", "fr", "it", "de", "es", "ru", "ko", "ja", "hu", "pt", "ar"};

// Marks that may not start a line (a selection of the closing punctuation of the line-breaking rules).
const char* const kNoLineStart[] = {"，", "。", "、", "：", "；", "！", "？", "）", "」",
                                    "』", "》", ",",  ".",  ";",  ":",  "!",  "?",  ")"};

bool startsWith(const std::string& s, const std::string& prefix) {
    return s.compare(0, prefix.size(), prefix) == 0;
}
// Arabic letters (U+0600..U+06FF) are written with lead bytes 0xD8..0xDB.
bool hasArabic(const std::string& s) {
    for (char c : s)
        if (static_cast<unsigned char>(c) >= 0xD8 && static_cast<unsigned char>(c) <= 0xDB)
            return true;
    return false;
}
// A node's box on the screen.
eng::Rect boxOf(const eng::Node* node) {
    const eng::Size size = node->getContentSize();
    return node->nodeToWorldTransform().applyToRect(eng::Rect(0, 0, size.width, size.height));
}
bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

class StringsFit : public screentest::ScreenTest, public ::testing::WithParamInterface<const char*> {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        eng::setLanguageOverride(GetParam());
    }
    void TearDown() override {
        eng::setLanguageOverride("");
        ScreenTest::TearDown();
    }

    // Measures every visible label of the running scene; `where` names the screen in failures.
    void measureScene(const std::string& where) { walk(eng::Director::instance().getRunningScene(), where); }

    void walk(eng::Node* node, const std::string& where) {
        if (!node || !node->isVisible())
            return;
        if (auto* scroll = dynamic_cast<XJScrollLabel*>(node)) {
            const bool shop = where.rfind("shop", 0) == 0;
            if (shop) {
                EXPECT_LE(scroll->getLabel()->getContentSize().height, scroll->getContentSize().height + 0.5f)
                    << where << ": the description needs scrolling: \"" << scroll->getLabel()->getString()
                    << "\"";
            }
        }
        if (auto* label = dynamic_cast<eng::Label*>(node))
            measure(label, where);
        for (eng::Node* child : node->getChildren())
            walk(child, where);
    }

    void measure(eng::Label* label, const std::string& where) {
        const std::string& text = label->getString();
        seen.insert(text);
        if (text.empty())
            return;
        const eng::Size box = label->getDimensions();
        const eng::Size used = label->getTextSize();
        const std::string what = where + ": \"" + text + "\"";
        if (box.width > 0) {
            EXPECT_LE(used.width, box.width + 0.5f) << what << " is wider than its box";
        }
        if (box.height > 0) {
            EXPECT_LE(used.height, box.height + 0.5f) << what << " is taller than its box";
        }
        const std::vector<std::string>& lines = label->getLines();
        if (hasArabic(text))
            return; // lines are in drawing order; their ends are checked through the left-to-right texts
        for (size_t i = 0; i < lines.size(); ++i) {
            // A break at the text's own newline is the writer's, not the layout's.
            if (i > 0 && text.find(lines[i - 1] + "\n" + lines[i]) != std::string::npos)
                continue;
            for (const char* mark : kNoLineStart) {
                EXPECT_FALSE(i > 0 && startsWith(lines[i], mark))
                    << what << ": line " << i + 1 << " starts with \"" << mark << "\": \"" << lines[i]
                    << "\"";
            }
            if (i > 0 && !lines[i - 1].empty() && !lines[i].empty()) {
                EXPECT_FALSE(isDigit(lines[i - 1].back()) && isDigit(lines[i].front()))
                    << what << ": a number is cut between lines " << i << " and " << i + 1;
            }
        }
    }

    std::set<std::string> seen;
};

TEST_P(StringsFit, EveryTextFitsItsBoxAndBreaksByTheRules) {
    // The menus: the title, the land names.
    show(SceneId::MainMenu, SceneSwitch::Replace);
    measureScene("main menu");
    show(SceneId::ModeSelect, SceneSwitch::Replace);
    measureScene("map sets");
    // Help, and the about page of every edition.
    show(SceneId::Help, SceneSwitch::Replace);
    measureScene("help");
    const int edition = values().edition;
    for (int e = 0; e < kEditionCount; ++e) {
        values().edition = e;
        show(SceneId::About, SceneSwitch::Replace);
        measureScene(std::string("about ") + editionCodes[e]);
    }
    values().edition = edition;

    // The shop over a battle: its greeting, then each item's description with its word on buying, with
    // too few coins and with enough (and one item owned).
    for (int money : {0, 2000}) {
        gametest::FakeScreen battle(SceneId::Battle);
        values().money = money;
        values().openMagic = {money > 0, false, false, false};
        show(SceneId::Battle, SceneSwitch::Replace);
        show(SceneId::Shop, SceneSwitch::Push);
        measureScene("shop");
        for (int item = 0; item < 4; ++item) {
            ASSERT_TRUE(screentest::press("press", item)) << "shop item " << item;
            gametest::frames(2);
            measureScene("shop item " + std::to_string(item) + " with " + std::to_string(money) + " coins");
        }
    }
    values().openMagic = {};

    // The first stage's tutorial, both hints, the pause panel and the two outcome banners.
    GameLayer* battle = battletest::startBattle(0);
    ASSERT_NE(battle, nullptr);
    battletest::stopSpawning();
    measureScene("battle, first hint");
    const eng::Vec2 free = battle->getPointInView(rules::cellCentre({5, 6}));
    battletest::tap(free);
    battletest::tick(battle, 12);
    eng::MenuItemImage* icon = battle->icon_2;
    ASSERT_NE(icon, nullptr);
    battletest::tap(icon->getParent()->convertToWorldSpace(icon->getPosition()));
    measureScene("battle, second hint");
    for (bool win : {true, false}) {
        battle = battletest::startBattle(1);
        ASSERT_NE(battle, nullptr);
        GameLayer::current()->state().isWin = win;
        battle->runCCBI_GameEnd(win ? "game/shengli" : "game/shibai");
        battletest::tick(battle, 14);
        measureScene(win ? "victory" : "defeat");
    }

    // The card of every tower kind, held on its build icon (a fresh strip each time).
    for (int kind = 0; kind < 7; ++kind) {
        battle = battletest::startBattle(1);
        ASSERT_NE(battle, nullptr);
        battletest::tap(eng::Vec2(300, 300));
        gametest::frames(15);
        auto* held = dynamic_cast<eng::MenuItem*>(battle->menu_lan->getChildByTag(kind));
        ASSERT_NE(held, nullptr);
        const eng::Vec2 at = held->getParent()->convertToWorldSpace(held->getPosition());
        eng::host::touchAtDesignPoint(eng::host::TouchPhase::Down, at);
        gametest::frames(20);
        measureScene("hold card " + std::to_string(kind));
        eng::host::touchAtDesignPoint(eng::host::TouchPhase::Move, at + eng::Vec2(0, -200));
        gametest::frames(1);
        eng::host::touchAtDesignPoint(eng::host::TouchPhase::Up, at + eng::Vec2(0, -200));
    }

    // The tower menu over a lightning tower: what its upgrade adds.
    {
        battle = battletest::startBattle(1);
        ASSERT_NE(battle, nullptr);
        battletest::tap(eng::Vec2(300, 300));
        gametest::frames(15);
        eng::Node* lightning = battle->menu_lan->getChildByTag(3);
        ASSERT_NE(lightning, nullptr);
        battletest::tap(lightning->getParent()->convertToWorldSpace(lightning->getPosition()));
        gametest::frames(15);
        battletest::tap(eng::Vec2(300, 300));
        gametest::frames(15);
        measureScene("tower menu");
    }

    // The last battle's report on the stage list.
    {
        StageReport& report = BattleReport::last();
        report = StageReport{};
        report.valid = true;
        report.stage = 1;
        report.waves = report.wavesSurvived = 6;
        report.towers = {{1, 2, 4}};
        report.stopped = {{7, 3}};
        report.escaped = {{8, 1}};
        values().curMode = 0;
        show(SceneId::StageSelect, SceneSwitch::Replace);
        measureScene("stage report");
    }

    // Every text the game ships in this language has been on some screen.
    const int language = eng::deviceLanguage();
    for (const auto& [key, texts] : eng::readPlistDictionary("string.plist")) {
        ASSERT_TRUE(texts.isVector()) << key;
        ASSERT_GT(texts.asVector().size(), static_cast<size_t>(language)) << key;
        const std::string text = texts.asVector()[language].asString();
        if (text == "none")
            continue; // an edition without an about page
        bool shown = false;
        for (const std::string& label : seen)
            shown = shown || label.find(text) != std::string::npos;
        EXPECT_TRUE(shown) << "\"" << key << "\" (" << text << ") was on no screen";
    }
}

// The resume plate's words in each language lie on the plate, for the longest map set names and numbers
// (the last stage of each set at wave 20/20): the title fitted to its box, the line under it scaled down
// where it is longer than the room beside the play disc.
TEST_P(StringsFit, TheResumePlatesWordsLieOnThePlate) {
    for (int mapSet = 0; mapSet < 3; ++mapSet) {
        SavedBattleHeader header;
        header.build = SavedBattle::build();
        header.stage = mapSet * 8 + 7;
        header.mapSet = mapSet;
        header.wave = header.waves = 20;
        ASSERT_TRUE(SavedBattle::write(header, "a battle"));
        values().curMode = mapSet;
        show(SceneId::StageSelect, SceneSwitch::Replace);
        const eng::MenuItem* plate = nullptr;
        std::function<void(const eng::Node*)> find = [&](const eng::Node* node) {
            if (const auto* item = dynamic_cast<const eng::MenuItem*>(node);
                item && item->getHandlerName() == "press_resume")
                plate = item;
            for (const eng::Node* child : node->getChildren())
                find(child);
        };
        find(eng::Director::instance().getRunningScene());
        ASSERT_NE(plate, nullptr) << "map set " << mapSet;
        const eng::Rect box = boxOf(plate);
        int words = 0;
        std::function<void(const eng::Node*)> check = [&](const eng::Node* node) {
            if (const auto* label = dynamic_cast<const eng::Label*>(node);
                label && !label->getString().empty()) {
                ++words;
                const eng::Rect r = boxOf(label);
                EXPECT_TRUE(r.minX() >= box.minX() - 0.5f && r.maxX() <= box.maxX() + 0.5f &&
                            r.minY() >= box.minY() - 0.5f && r.maxY() <= box.maxY() + 0.5f)
                    << "\"" << label->getString() << "\" spans x " << r.minX() << ".." << r.maxX()
                    << " on a plate of x " << box.minX() << ".." << box.maxX();
            }
            for (const eng::Node* child : node->getChildren())
                check(child);
        };
        check(plate);
        EXPECT_GE(words, 2) << "the title and the line under it";
    }
    EXPECT_TRUE(SavedBattle::drop());
}

INSTANTIATE_TEST_SUITE_P(Languages, StringsFit, ::testing::ValuesIn(kLanguages),
                         [](const auto& info) { return std::string(info.param); });

} // namespace
