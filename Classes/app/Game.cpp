// Game: the singleton, the start-up sequence, the options file, the string resources and the scene
// dispatcher (the table of screens lives in SceneTable).
#include "core/Game.h"

#include "core/SceneIds.h"

#include <cstddef>
#include <cstdlib>
#include <cstring>

#include "core/GameSounds.h"
#include "core/SceneTable.h"
#include "engine/audio_engine.h"
#include "engine/director.h"
#include "engine/file_utils.h"
#include "engine/language.h"
#include "engine/log.h"
#include "engine/plist.h"
#include "engine/render_view.h"
#include "engine/transition.h"
#include "promo/MoreGame.h"
#include "state/GameValue.h"

eng::Director* pDirector = nullptr;

DesignResolution designResolutions[3] = {
    {eng::Size(960, 640), "640X960"},
    {eng::Size(1136, 640), "640X1136"},
    {eng::Size(1024, 768), "768X1024"},
};
eng::Size defaultDesignSize(960, 640);

namespace {
Game g_game;
unsigned char g_firstUse = 1;
int g_startStage = -1;

constexpr float kFadeSeconds = 1.0f;
constexpr const char* kBackgroundMusic = "music/background.mp3";
constexpr const char* kStartEffects[] = {"music/baozha.mp3", "music/dead.mp3", "music/jian.mp3",
                                         "music/shandian.mp3"};

// The options file's reading rules: every value is taken as its text; a missing key is empty text.
std::string optionText(const eng::ValueMap& options, const char* key) {
    const eng::Value* value = options.find(key);
    return value ? value->asString() : std::string();
}

bool optionBool(const eng::ValueMap& options, const char* key) {
    std::string text = optionText(options, key);
    return !(text.empty() || text == "0" || text == "false");
}

int optionInt(const eng::ValueMap& options, const char* key) {
    return static_cast<int>(std::strtol(optionText(options, key).c_str(), nullptr, 10));
}
} // namespace

Game* Game::shareGame() {
    // Cleared before init runs, so a screen built during init that asks for the game gets it back.
    if (g_firstUse) {
        g_firstUse = 0;
        g_game.init();
    }
    return &g_game;
}

void Game::setStartStage(int stage) {
    g_startStage = stage;
}

Game* Game::peekGame() {
    return &g_game;
}

void Game::applyDesignResolution(eng::RenderView* view) {
    eng::Size frame = view->getFrameSize();
    float w = frame.width, h = frame.height;
    int kind = kResolutionDefault;
    eng::ResolutionPolicy policy = eng::ResolutionPolicy::ExactFit;
    if (h >= 768 && w >= 1024) {
        kind = kResolutionLarge;
        policy = eng::ResolutionPolicy::NoBorder;
    } else if (h == 640 && w == 1136) {
        kind = kResolutionTall;
        policy = eng::ResolutionPolicy::NoBorder;
    }
    eng::Size design = kind == kResolutionDefault ? defaultDesignSize : designResolutions[kind].size;
    view->setDesignResolutionSize(design.width, design.height, policy);
    GameValue::shareGameValue()->resolutionKind = kind;
    // The default folder is always the last fallback (so the default case lists it twice).
    eng::FileUtils::instance().setSearchPaths({designResolutions[kind].folder, designResolutions[0].folder});
}

void Game::init() {
    pDirector = &eng::Director::instance();
    eng::RenderView* view = eng::RenderView::instance();
    if (!view) {
        eng::log("Game: no rendering view at start-up, the host made no surface");
        return;
    }
    // The sound device opens on a thread of its own once the first frame is drawn: that frame shares the
    // process with none of the sound libraries' loading. The music and effects asked for meanwhile start
    // when it arrives.
    eng::AudioEngine::instance().openAfterFirstFrame();
    pDirector->setView(view);
    applyDesignResolution(view);

    initOption();
    GameValue* value = GameValue::shareGameValue();

    eng::AudioEngine& audio = eng::AudioEngine::instance();
    audio.preloadBackgroundMusic(kBackgroundMusic);
    for (const char* effect : kStartEffects)
        audio.preloadEffect(effect);
    audio.setEffectsVolume(value->musicVolume);
    audio.setBackgroundMusicVolume(value->musicVolume);
    audio.playBackgroundMusic(kBackgroundMusic, true);
    if (!value->soundOn)
        audio.pauseBackgroundMusic();
    GameSounds::clickOnEveryButton();

    value->loadGame();
    if (g_startStage >= 0) {
        value->curStage = g_startStage;
        value->curMode = g_startStage / 8;
        curSceneId = SceneId::Battle;
    }
    runWithSceneId(curSceneId, SceneSwitch::Replace);
}

void Game::initOption() {
    eng::ValueMap options = eng::readPlistDictionary("option.plist");
    GameValue* value = GameValue::shareGameValue();
    value->openAll = optionBool(options, "isopenall");
    value->logoList = optionText(options, "logo");
    value->usePng = optionBool(options, "ispng");
    value->url = optionText(options, "url");

    std::string start = optionText(options, "start_secene");
    if (start == "logo")
        curSceneId = SceneId::Logo;
    else if (start == "mainmenu")
        curSceneId = SceneId::MainMenu;
    else
        curSceneId = SceneId::Battle;

    value->gameId = optionInt(options, "gameid");
    value->titleImage = optionText(options, "title");

    std::string code = optionText(options, "curbanben");
    for (int i = 0; i < kEditionCount; ++i) {
        if (code == editionCodes[i]) {
            value->edition = i;
            break;
        }
    }
    if (value->edition != kLogoEdition)
        value->logoList = "none";
}

std::string Game::getStringFromRes(const char* key) {
    // Read on every call: the texts are few and rarely asked for.
    eng::ValueMap strings = eng::readPlistDictionary("string.plist");
    const eng::Value* entry = strings.find(key ? key : "");
    if (!entry || !entry->isVector()) {
        eng::log("string.plist: no text array under \"%s\"", key ? key : "");
        return {};
    }
    const eng::ValueVector& texts = entry->asVector();
    size_t language = static_cast<size_t>(eng::deviceLanguage());
    if (language >= texts.size()) {
        eng::log("string.plist: \"%s\" has no text for language %zu", key, language);
        return {};
    }
    return texts[language].asString();
}

void Game::runWithSceneId(int id, int how) {
    curSceneId = id;
    eng::Director& director = pDirector ? *pDirector : eng::Director::instance();
    if (how == SceneSwitch::Pop) {
        director.popScene();
        return;
    }
    eng::Scene* scene = SceneTable::build(id);
    MoreGame::shareMoreGame()->addMoreBut(scene);
    if (!scene)
        return;
    // A pushed screen keeps the tune of the one it covers.
    if (how == SceneSwitch::Replace || !director.getRunningScene())
        GameSounds::playMusicForScene(id);
    if (!director.getRunningScene()) {
        // The start scene: nothing to fade from.
        director.runWithScene(scene);
        return;
    }
    if (how == SceneSwitch::Replace)
        director.replaceScene(eng::TransitionFade::create(kFadeSeconds, scene));
    else if (how == SceneSwitch::Push)
        director.pushScene(eng::TransitionFade::create(kFadeSeconds, scene));
}
