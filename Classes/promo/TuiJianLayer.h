// The recommendation screen, laid over the running scene when the more-games flow ends: a page with a
// horizontal list of the studio's other games, the chosen game's introduction and its download button,
// and a daily reward page. It takes every touch its own controls leave, so nothing beneath it is touched.
#pragma once

#include <memory>
#include <string>

#include "engine/layer.h"
#include "engine/node_loader.h"
#include "engine/ref_ptr.h"
#include "engine/scene_binding.h"
#include "engine/sprite.h"
#include "engine/table_view.h"

// The page on show (0 the game list, 1 the daily reward) and the chosen game; both start at 0 whenever
// the screen is loaded.
extern int showTuiJianId;
extern int gameSel;

class TuiJianLayer : public eng::Layer,
                     public eng::MemberBinder,
                     public eng::HandlerResolver,
                     public eng::NodeLoadedListener,
                     public eng::TableViewDataSource,
                     public eng::TableViewDelegate {
public:
    static TuiJianLayer* create();

    bool onAssignMember(eng::Ref* target, const std::string& memberName, eng::Node* node) override;
    eng::Handler onResolveHandler(eng::Ref* target, const std::string& handlerName) override;
    void onNodeLoaded(eng::Node* root, eng::NodeLoader* loader) override;

    eng::Size cellSizeForTable(eng::TableView* table) override;
    size_t numberOfCellsInTableView(eng::TableView* table) override;
    eng::TableViewCell* tableCellAtIndex(eng::TableView* table, size_t idx) override;
    void tableCellTouched(eng::TableView* table, eng::TableViewCell* cell) override;

    bool onTouchBegan(eng::Touch* touch) override;

    void pressBut(eng::Ref* sender);
    void pressBack(eng::Ref* sender);
    // The back key closes the screen as its close button does.
    void keyBackClicked() override;
    void pressLing(eng::Ref* sender);
    void resetLayer();
    void showWord(const std::string& text);
    void finishShowWord(eng::Ref* node);
    void setDownLoadVisible(eng::Ref* result);
    void initGames();
    // A new icon package arrived while the screen is open: its list replaces the one shown.
    void reloadGames();
    void initTimes();
    void resetIntrol();

    // The screen's own controls take touches before it: the menus, then the table and the introduction.
    static constexpr int kTouchPriority = -129;
    static constexpr int kMenuPriority = -130;
    static constexpr int kScrollPriority = -200;
    // The amount the daily reward shows and gives.
    static constexpr int kDailyReward = 100;
    // What a game list may hold (it may come from the icon package): the file's size, the games shown,
    // and the two messages' length (each is shown as one label in the middle of the screen).
    static constexpr size_t kMaxListBytes = 1 << 20;
    static constexpr int kMaxGames = 100;
    static constexpr size_t kMaxTipBytes = 256;
    static constexpr size_t kMaxTipLines = 3;

    eng::RefPtr<eng::Sprite> main;
    std::string tipsDownload;
    std::string tipsFailed;

    TuiJianLayer() = default;

protected:
    ~TuiJianLayer() override;

private:
    // The node at a path of tags under main, or null.
    eng::Node* nodeAt(int page, int child = -1) const;
    void claimDailyReward();
    void startDownload(eng::Ref* sender);

    eng::TableView* table_ = nullptr; // a child of the list page
};

class TuiJianLayerLoader : public eng::ClassLoader<TuiJianLayer> {
public:
    static std::unique_ptr<eng::NodeLoader> loader() { return std::make_unique<TuiJianLayerLoader>(); }
};
