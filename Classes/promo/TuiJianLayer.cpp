// TuiJianLayer: binding, the two pages, the game list with its introductions and downloads, and the
// daily reward.
#include "promo/TuiJianLayer.h"

#include <cstdio>
#include <filesystem>

#include "engine/action_ease.h"
#include "engine/action_instant.h"
#include "engine/action_interval.h"
#include "engine/director.h"
#include "engine/file_utils.h"
#include "engine/label.h"
#include "engine/label_atlas.h"
#include "engine/log.h"
#include "engine/menu.h"
#include "engine/notification_center.h"
#include "engine/plist.h"
#include "promo/GameInfo.h"
#include "promo/MoreGame.h"
#include "promo/PromoText.h"
#include "state/GameValue.h"
#include "widgets/XJScrollLabel.h"

// Runs the promotion screen: with the main sprite bound, onNodeLoaded resets the shared page and
// game selection, fills MoreGame's gameList, then builds the reward page, the introduction and the
// table. Nodes are reached by tag through nodeAt, and a missing one is skipped. The table, the
// introduction and the download all index gameList, the last two with gameSel, so the list has to
// be filled before they run and the selection reset when the list is replaced. A download's
// outcome comes back through the "downbut" notification.
int showTuiJianId = 0;
int gameSel = 0;

namespace {
// Lets a reused cell find the icon it showed before.
constexpr int kIconTag = 123;
constexpr int kIntroTag = 1000;
constexpr int kAmountTag = 0;
constexpr float kCellSize = 110;

// The list page's children and the reward page's children, by tag.
constexpr int kListPage = 0, kRewardPage = 1;
// Both pages number their children from 0, so a child tag has a meaning only together with its
// page; nodeAt takes both for that reason.
constexpr int kTableHolder = 0, kIntroHolder = 1, kDownloadMenu = 2;
constexpr int kClaimedMark = 0, kRewardPanel = 1, kClaimMenu = 2;

constexpr const char* kListFile = "moregame.plist";
} // namespace

TuiJianLayer* TuiJianLayer::create() {
    return eng::createNode<TuiJianLayer>();
}

// Removing the observers keeps a late "downbut" from calling into a destroyed layer. Clearing busy
// here covers each way the screen can go, not just the back button.
TuiJianLayer::~TuiJianLayer() {
    eng::NotificationCenter::instance().removeAllObservers(this);
    MoreGame::shareMoreGame()->busy = false;
}

bool TuiJianLayer::onAssignMember(eng::Ref* target, const std::string& memberName, eng::Node* node) {
    ENG_BIND_MEMBER(this, "main", eng::Sprite, main);
    return false;
}

eng::Handler TuiJianLayer::onResolveHandler(eng::Ref* target, const std::string& handlerName) {
    ENG_BIND_HANDLER(this, "pressBut", TuiJianLayer::pressBut);
    ENG_BIND_HANDLER(this, "pressBack", TuiJianLayer::pressBack);
    ENG_BIND_HANDLER(this, "pressLing", TuiJianLayer::pressLing);
    return nullptr;
}

// With child left at -1 this gives the page itself; nodeAt(1, 2) gives the reward page's claim
// menu. An unbound main or a missing tag gives null, so callers test the result.
eng::Node* TuiJianLayer::nodeAt(int page, int child) const {
    if (!main)
        return nullptr;
    eng::Node* node = main->getChildByTag(page);
    if (node && child >= 0)
        node = node->getChildByTag(child);
    return node;
}

void TuiJianLayer::onNodeLoaded(eng::Node*, eng::NodeLoader*) {
    setTouchPriority(kTouchPriority);
    setSwallowsTouches(true);
    setTouchEnabled(true);
    setKeypadEnabled(true);
    // Both are globals that outlive the layer; a choice kept from an earlier opening could lie
    // past the end of the new list.
    showTuiJianId = 0;
    gameSel = 0;
    if (!main) {
        eng::log("TuiJianLayer: the scene file has no \"main\" sprite; the screen stays empty");
        return;
    }
    for (int page : {kListPage, kRewardPage}) {
        // At -130 the menus come just ahead of the layer's own -129. Behind it, the layer would
        // claim each touch first and the buttons would get none.
        int menuTag = page == kListPage ? kDownloadMenu : kClaimMenu;
        if (auto* menu = dynamic_cast<eng::Menu*>(nodeAt(page, menuTag)))
            menu->setHandlerPriority(kMenuPriority);
    }
    resetLayer();
    // Has to come before resetIntrol and the table, which both read gameList.
    initGames();
    initTimes();
    resetIntrol();

    eng::Node* holder = nodeAt(kListPage, kTableHolder);
    if (!holder)
        return;
    // At 420 wide with 110 wide cells, three whole icons and part of a fourth are in view. Without
    // a holder this is not reached and table_ stays null, which reloadGames allows for.
    table_ = eng::TableView::create(this, eng::Size(420, kCellSize));
    table_->setDirection(eng::ScrollView::Direction::Horizontal);
    table_->setAnchorPoint(eng::Vec2(0.5f, 0.5f));
    table_->setPosition(eng::Vec2(9, 0));
    table_->setTableDelegate(this);
    holder->addChild(table_);
    table_->reloadData();
    table_->setTouchPriority(kScrollPriority);
}

// Claiming each touch, together with the swallowing set in onNodeLoaded, is what keeps touches
// from the scene beneath.
bool TuiJianLayer::onTouchBegan(eng::Touch*) {
    return true;
}

// The button's tag is the page number, so any tag other than 0 or 1 would hide both pages. A
// sender that is not a node leaves the page as it was.
void TuiJianLayer::pressBut(eng::Ref* sender) {
    if (auto* node = dynamic_cast<eng::Node*>(sender))
        showTuiJianId = node->getTag();
    resetLayer();
}

void TuiJianLayer::resetLayer() {
    if (eng::Node* list = nodeAt(kListPage))
        list->setVisible(showTuiJianId == 0);
    if (eng::Node* reward = nodeAt(kRewardPage))
        reward->setVisible(showTuiJianId == 1);
}

void TuiJianLayer::pressBack(eng::Ref*) {
    setTouchEnabled(false);
    setKeypadEnabled(false);
    // The whole root holding main goes, or this layer alone when main was never bound, so even an
    // empty screen can be closed. The removal may destroy this layer, so it stays the last step.
    eng::Node* root = main ? main->getParent() : this;
    if (root && root->getParent())
        root->removeFromParentAndCleanup(true);
}

void TuiJianLayer::keyBackClicked() {
    pressBack(nullptr);
}

// Shared by two buttons and told apart by tag: 0 starts the download, any other tag claims the
// reward.
void TuiJianLayer::pressLing(eng::Ref* sender) {
    auto* node = dynamic_cast<eng::Node*>(sender);
    if (!node)
        return;
    if (node->getTag() == 0)
        startDownload(sender);
    else
        claimDailyReward();
}

// Relies on pressLing having checked that sender is a node. The menu is hidden before the download
// starts, so the button cannot be pressed again until setDownLoadVisible or reloadGames shows it.
void TuiJianLayer::startDownload(eng::Ref* sender) {
    MoreGame* more = MoreGame::shareMoreGame();
    if (gameSel < 0 || static_cast<size_t>(gameSel) >= more->gameList.size())
        return;
    if (eng::Node* menu = static_cast<eng::Node*>(sender)->getParent())
        menu->setVisible(false);
    // Registered before the download is asked for, so that an outcome posted at once is still
    // heard.
    eng::NotificationCenter::instance().addObserver(this, eng::handler(&TuiJianLayer::setDownLoadVisible),
                                                    "downbut");
    GameInfo* info = more->gameList.at(static_cast<size_t>(gameSel));
    more->downLoadFile(info->url, info->apkname, info->size);
    showWord(tipsDownload);
}

// A null result means the download failed and adds the failure message; the button comes back
// either way, so the player can try again.
void TuiJianLayer::setDownLoadVisible(eng::Ref* result) {
    eng::Node* menu = nodeAt(kListPage, kDownloadMenu);
    if (!menu)
        return;
    if (!result)
        showWord(tipsFailed);
    menu->setVisible(true);
}

void TuiJianLayer::showWord(const std::string& text) {
    eng::Label* word = eng::Label::create(text, "Marker Felt", 40);
    if (!word)
        return;
    // Grows from nothing to full size in 0.4 seconds, stays for 3, then finishShowWord takes it
    // away: about 3.4 seconds in all.
    word->setColor(eng::Color3B::black());
    word->setScale(0);
    word->runAction(eng::Sequence::create(
        eng::EaseBounceOut::create(eng::ScaleTo::create(0.4f, 1)), eng::DelayTime::create(3),
        eng::CallFuncN::create(this, eng::handler(&TuiJianLayer::finishShowWord))));
    addChild(word);
    const eng::Size design = eng::Director::instance().getWinSize();
    word->setPosition(eng::Vec2(design.width / 2, design.height / 2 + 30));
}

// The label that ran the actions arrives as sender, so each message removes itself and no pointer
// to it has to be kept.
void TuiJianLayer::finishShowWord(eng::Ref* sender) {
    if (auto* node = dynamic_cast<eng::Node*>(sender))
        node->removeFromParentAndCleanup(true);
}

namespace {

// The game list, unless the file is larger than any list worth showing (it may come from the icon
// package, and it is read on the main thread while the screen opens).
eng::ValueMap readGameList() {
    const std::string path = eng::FileUtils::instance().fullPathForFilename(kListFile);
    std::error_code ec;
    const auto bytes = path.empty() ? 0 : std::filesystem::file_size(path, ec);
    // The error code is tested first because file_size returns the largest possible value on
    // failure, which would otherwise pass for a huge file. An empty path counts as 0 bytes and
    // goes on to the plist reader.
    if (!ec && bytes > TuiJianLayer::kMaxListBytes) {
        eng::log("TuiJianLayer: %s is %llu bytes, more than the %zu a game list may have; no games shown",
                 eng::printable(path).c_str(), static_cast<unsigned long long>(bytes),
                 TuiJianLayer::kMaxListBytes);
        return {};
    }
    return eng::readPlistDictionary(kListFile);
}

} // namespace

// Rebuilds the list from scratch, so it can run again when a new package arrives. A missing
// message key reads as an empty text.
void TuiJianLayer::initGames() {
    MoreGame* more = MoreGame::shareMoreGame();
    more->gameList.clear();
    eng::ValueMap list = readGameList();
    auto text = [&](const char* key) {
        const eng::Value* v = list.find(key);
        return promo::shownText(v ? v->asString() : std::string(), kMaxTipBytes, kMaxTipLines,
                                std::string("the list's ") + key);
    };
    tipsDownload = text("tips_download");
    tipsFailed = text("tips_faild");
    const eng::Value* countValue = list.find("count");
    // A missing count means no games, and a negative one never enters the loop. The two limits
    // below work in turn: 500 announced in 40 entries becomes 40, while 300 announced in 250
    // entries becomes 250 and then 100.
    int count = countValue ? countValue->asInt() : 0;
    // The list may come from the icon package: it cannot hold more games than it has entries.
    if (count > static_cast<int>(list.size())) {
        eng::log("TuiJianLayer: moregame.plist announces %d games but has %zu entries", count, list.size());
        count = static_cast<int>(list.size());
    }
    if (count > kMaxGames) {
        eng::log("TuiJianLayer: moregame.plist lists %d games; the first %d are shown", count, kMaxGames);
        count = kMaxGames;
    }
    const int ownId = GameValue::shareGameValue()->gameId;
    for (int i = 0; i < count; ++i) {
        char key[32];
        std::snprintf(key, sizeof key, "game%d", i);
        const eng::Value* entry = list.find(key);
        if (!entry || !entry->isMap()) {
            // The list may come from the icon package; a hole in it is skipped, not followed.
            eng::log("TuiJianLayer: moregame.plist has no entry %s", key);
            continue;
        }
        GameInfo* info = GameInfo::create(entry->asMap());
        // Leaving out the running game shifts the rest: if game1 is this one, game2 lands at index
        // 1. gameSel therefore counts places in gameList, not the numbers in the plist keys.
        if (info && info->gameid != ownId)
            more->gameList.pushBack(info);
    }
}

eng::Size TuiJianLayer::cellSizeForTable(eng::TableView*) {
    return eng::Size(kCellSize, kCellSize);
}

size_t TuiJianLayer::numberOfCellsInTableView(eng::TableView*) {
    return MoreGame::shareMoreGame()->gameList.size();
}

eng::TableViewCell* TuiJianLayer::tableCellAtIndex(eng::TableView* table, size_t idx) {
    eng::TableViewCell* cell = table->dequeueCell();
    // The old icon goes before the range check below, so a reused cell never keeps the picture of
    // another game.
    if (cell) {
        if (eng::Node* old = cell->getChildByTag(kIconTag))
            cell->removeChild(old, true);
    } else {
        cell = eng::TableViewCell::create();
    }
    MoreGame* more = MoreGame::shareMoreGame();
    // Returns an empty cell rather than reading past the end of the list.
    if (idx >= more->gameList.size())
        return cell;
    if (eng::Sprite* icon = eng::Sprite::create(MoreGame::iconFile(more->gameList.at(idx)->gameid))) {
        icon->setAnchorPoint(eng::Vec2(0, 0));
        icon->setPosition(eng::Vec2(0, 10));
        cell->addChild(icon, 0, kIconTag);
    }
    return cell;
}

void TuiJianLayer::tableCellTouched(eng::TableView*, eng::TableViewCell* cell) {
    eng::log("cell touched at index: %i", static_cast<int>(cell->getIdx()));
    // Cells and gameList share one numbering, so the index serves directly as the selection that
    // resetIntrol and startDownload read.
    gameSel = static_cast<int>(cell->getIdx());
    resetIntrol();
}

// The old introduction is removed before anything else, so an empty list leaves no stale text
// behind. The download menu is only ever hidden here; showing it again is left to
// setDownLoadVisible and reloadGames.
void TuiJianLayer::resetIntrol() {
    eng::Node* holder = nodeAt(kListPage, kIntroHolder);
    if (!holder)
        return;
    if (eng::Node* old = holder->getChildByTag(kIntroTag))
        holder->removeChild(old, true);
    MoreGame* more = MoreGame::shareMoreGame();
    const bool hasGame = gameSel >= 0 && static_cast<size_t>(gameSel) < more->gameList.size();
    // Nothing to introduce or download when the list is empty (or holds only this game).
    if (eng::Node* menu = nodeAt(kListPage, kDownloadMenu); menu && !hasGame)
        menu->setVisible(false);
    if (!hasGame)
        return;
    XJScrollLabel* intro =
        XJScrollLabel::create(more->gameList.at(static_cast<size_t>(gameSel))->introl, "Marker Felt", 28,
                              eng::Color3B::black(), eng::TextAlignment::Left, eng::Size(426, 157));
    if (!intro)
        return;
    intro->setPriority(kScrollPriority);
    holder->addChild(intro, 0, kIntroTag);
    intro->setPosition(eng::Vec2(15, 15));
}

void TuiJianLayer::reloadGames() {
    eng::log("TuiJianLayer: the new icon package's list is shown");
    initGames();
    // The old selection may not exist in the new list, so it returns to the first game before the
    // introduction is rebuilt.
    gameSel = 0;
    if (table_)
        table_->reloadData();
    resetIntrol();
    // Back with games to show, unless a download of the old list's is still under way.
    eng::Node* menu = nodeAt(kListPage, kDownloadMenu);
    if (menu && !MoreGame::shareMoreGame()->gameList.empty() && !MoreGame::shareMoreGame()->isDownloading())
        menu->setVisible(true);
}

void TuiJianLayer::initTimes() {
    MoreGame* more = MoreGame::shareMoreGame();
    // The day of the last claim is compared as text, so any difference from today's string makes
    // the reward available.
    const bool claimed = more->lastTime == MoreGame::getTimeString();
    eng::Node* panel = nodeAt(kRewardPage, kRewardPanel);
    if (panel) {
        char amount[16];
        std::snprintf(amount, sizeof amount, "%d", kDailyReward);
        eng::LabelAtlas* label = eng::LabelAtlas::create(amount, "game/num_dun0.png", 25, 26, '+');
        const eng::Size size = panel->getContentSize();
        if (label) {
            label->setAnchorPoint(eng::Vec2(0, 0.5f));
            panel->addChild(label, 0, kAmountTag);
            // The number starts 10 right of the middle and the coin ends 10 left of it: on a panel
            // 200 wide the coin's right edge is at 90 and the number begins at 110.
            label->setPosition(eng::Vec2(size.width / 2 + 10, size.height / 2));
        }
        if (eng::Sprite* coin = eng::Sprite::createWithSpriteFrameName("money.png")) {
            coin->setAnchorPoint(eng::Vec2(1, 0.5f));
            panel->addChild(coin);
            coin->setPosition(eng::Vec2(size.width / 2 - 10, size.height / 2));
        }
    }
    if (eng::Node* mark = nodeAt(kRewardPage, kClaimedMark))
        mark->setVisible(claimed);
    if (eng::Node* menu = nodeAt(kRewardPage, kClaimMenu))
        menu->setVisible(!claimed);
}

// Checks the day again instead of relying on the hidden button, so a second call on the same day
// pays nothing.
void TuiJianLayer::claimDailyReward() {
    MoreGame* more = MoreGame::shareMoreGame();
    GameValue* value = GameValue::shareGameValue();
    const std::string today = MoreGame::getTimeString();
    if (more->lastTime != today) {
        // The day is recorded before the money is added, so a stop in between costs the reward
        // rather than paying it twice.
        more->lastTime = today;
        more->saveAndloadTime(true);
        // The page shows the amount; the claim gives it.
        value->addMoney(kDailyReward);
        eng::Node* mark = nodeAt(kRewardPage, kClaimedMark);
        if (mark) {
            mark->setVisible(true);
            // The mark lands like a stamp, shrinking from double size in 0.2 seconds.
            mark->setScale(2);
            mark->runAction(eng::ScaleTo::create(0.2f, 1));
        }
        if (eng::Node* menu = nodeAt(kRewardPage, kClaimMenu))
            menu->setVisible(false);
    }
    // Runs even when nothing was claimed.
    value->saveGame();
}
