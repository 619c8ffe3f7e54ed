// Every game test starts from the state the game's start-up left, whatever ran before it in the same
// process: the game starts once per process, and a test that changes what the whole game shares (the
// game values, the resource folders, the drawing device) would otherwise hand it on to the next test.
#include <gtest/gtest.h>

#include "core/Game.h"
#include "engine/file_utils.h"
#include "engine/render_device.h"
#include "engine/render_view.h"
#include "game/game_test_support.h"
#include "promo/MoreGame.h"
#include "state/GameValue.h"

namespace {

class RestoreStartState : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo&) override {
        if (gametest::gameStarted())
            searchPaths_ = eng::FileUtils::instance().getSearchPaths();
    }
    void OnTestEnd(const ::testing::TestInfo&) override {
        if (!gametest::gameStarted())
            return;
        *GameValue::shareGameValue() = gametest::valuesAfterStart();
        // The more-games button as the start left it (the promotion tests switch it on).
        MoreGame::shareMoreGame()->showMore = gametest::showMoreAfterStart();
        if (!searchPaths_.empty())
            eng::FileUtils::instance().setSearchPaths(searchPaths_);
        searchPaths_.clear();
        // A test that drew on a device of its own (a null one, another size) leaves the start's kind.
        eng::RenderView* view = eng::RenderView::instance();
        eng::RenderDevice* device = view ? view->getRenderDevice() : nullptr;
        if (view && device &&
            (device->getPixelSize() != eng::Size(960, 640) || device->readPixels().empty())) {
            view->setRenderDevice(eng::RenderDevice::createHeadless(960, 640));
            view->setFrameSize(eng::Size(960, 640));
            Game::applyDesignResolution(view);
        }
    }
    std::vector<std::string> searchPaths_;
};

const bool g_registered = [] {
    ::testing::UnitTest::GetInstance()->listeners().Append(new RestoreStartState);
    return true;
}();

} // namespace
