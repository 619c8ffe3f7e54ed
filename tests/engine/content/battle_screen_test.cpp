// The battle screen's scene file as the battle expects it: every bound member of the right kind, the six
// handler names, the tags the handlers tell buttons apart by, and the places the battle relies on (the two
// counters under one parent, the strip above the screen, the pause panel 640 points above its place).
#include "engine/scene_reader.h"

#include "engine/autorelease_pool.h"
#include "engine/file_utils.h"
#include "engine/label.h"
#include "engine/layer.h"
#include "engine/menu.h"
#include "engine/menu_item.h"
#include "engine/node_loader_library.h"
#include "engine/scene_binding.h"
#include "engine/sprite.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

namespace {

// Stands in for the game's battle layer: keeps every member it is offered and the handler names asked for.
class BattleScreen : public eng::Layer, public eng::MemberBinder, public eng::HandlerResolver {
public:
    static BattleScreen* create() { return eng::createNode<BattleScreen>(); }
    bool onAssignMember(eng::Ref*, const std::string& name, eng::Node* node) override {
        members[name] = node;
        return true;
    }
    eng::Handler onResolveHandler(eng::Ref*, const std::string& name) override {
        handlers.insert(name);
        return eng::handler(&BattleScreen::press);
    }
    void press(eng::Ref*) {}

    std::map<std::string, eng::RefPtr<eng::Node>> members;
    std::set<std::string> handlers;
};

template <typename T>
T* as(const std::map<std::string, eng::RefPtr<eng::Node>>& members, const std::string& name) {
    auto it = members.find(name);
    return it == members.end() ? nullptr : dynamic_cast<T*>(it->second.get());
}

class BattleScreenFile : public ::testing::Test {
protected:
    void SetUp() override {
        eng::FileUtils::instance().setSearchPaths({std::string(TD_RES_DIR) + "/640X960"});
        library_.registerClass<BattleScreen>("GameLayer");
        eng::SceneReader reader(library_);
        root_ = reader.readNodeGraphFromFile("ccbi/changjing.json");
        screen_ = dynamic_cast<BattleScreen*>(root_.get());
    }
    void TearDown() override { eng::AutoreleasePool::instance().drain(); }

    eng::NodeLoaderLibrary library_;
    eng::RefPtr<eng::Node> root_;
    BattleScreen* screen_ = nullptr;
};

TEST_F(BattleScreenFile, GivesEveryMemberOfItsKind) {
    ASSERT_NE(screen_, nullptr) << "root of class GameLayer";
    const auto& m = screen_->members;
    for (const char* sprite : {"main", "sp_money", "sp_bo", "sp_lan", "sys_bg", "sp_teach"}) {
        EXPECT_NE(as<eng::Sprite>(m, sprite), nullptr) << sprite;
    }
    EXPECT_NE(as<eng::Menu>(m, "menu_lan"), nullptr);
    EXPECT_NE(as<eng::Layer>(m, "layer_sheng"), nullptr);
    for (int k = 0; k < 7; ++k) {
        std::string name = "icon_" + std::to_string(k);
        auto* icon = as<eng::MenuItemImage>(m, name);
        ASSERT_NE(icon, nullptr) << name;
        EXPECT_EQ(icon->getTag(), k) << name << " builds the kind of its tag";
        EXPECT_NE(icon->getDisabledImage(), nullptr) << name << " greys out when too dear";
        EXPECT_EQ(icon->getParent(), m.at("menu_lan").get()) << name;
    }
    EXPECT_EQ(m.at("menu_lan")->getParent(), m.at("sp_lan").get());
    // The speed button sits with the shop and pause buttons, so it is anchored as they are.
    auto* speed = as<eng::MenuItemImage>(m, "btn_speed");
    ASSERT_NE(speed, nullptr);
    ASSERT_NE(speed->getParent(), nullptr);
    EXPECT_NE(speed->getParent()->getChildByTag(1), nullptr) << "beside the pause button (tag 1)";
    EXPECT_EQ(m.size(), 16u) << "no member the battle does not bind";
}

TEST_F(BattleScreenFile, NamesTheSevenHandlers) {
    ASSERT_NE(screen_, nullptr);
    EXPECT_EQ(screen_->handlers,
              (std::set<std::string>{"press_icon", "press_chai", "press_sheng", "press_shang", "press_sys",
                                     "press_sys_item", "press_speed"}));
}

TEST_F(BattleScreenFile, PlacesWhatTheBattleMoves) {
    ASSERT_NE(screen_, nullptr);
    const auto& m = screen_->members;
    const float h = 640;
    // The money and wave labels are found through the coin icon's parent.
    EXPECT_EQ(m.at("sp_money")->getParent(), m.at("sp_bo")->getParent());
    EXPECT_GT(m.at("sp_lan")->getPositionY() - m.at("sp_lan")->getContentSize().height / 2, h);
    EXPECT_FLOAT_EQ(m.at("sys_bg")->getPositionY(), h / 2 + 640);

    // The tower menu: sell tagged 0, upgrade tagged 1, and no price label yet (the battle adds it as tag 1).
    eng::Node* sheng = m.at("layer_sheng").get();
    auto* sell = dynamic_cast<eng::MenuItemImage*>(sheng->getChildByTag(0));
    auto* upgrade = dynamic_cast<eng::MenuItemImage*>(sheng->getChildByTag(1));
    ASSERT_NE(sell, nullptr);
    ASSERT_NE(upgrade, nullptr);
    EXPECT_EQ(sell->getChildByTag(1), nullptr);
    EXPECT_EQ(upgrade->getChildByTag(1), nullptr);

    // The pause panel's four items, tagged 0..3, in a menu inside it.
    int items = 0;
    for (eng::Node* child : m.at("sys_bg")->getChildren()) {
        if (dynamic_cast<eng::Menu*>(child)) {
            for (int tag = 0; tag < 4; ++tag) {
                items += dynamic_cast<eng::MenuItemImage*>(child->getChildByTag(tag)) != nullptr;
            }
        }
    }
    EXPECT_EQ(items, 4);
    EXPECT_NE(dynamic_cast<eng::Label*>(m.at("sp_teach")->getChildByTag(0)), nullptr) << "the hint's text";
}

} // namespace
