// Every built content file loads through the engine the way the game loads it: scene files through the
// scene reader (a screen's file through the screen the game registered for it), maps as tile maps,
// property lists and frame lists, pictures, and sounds decoded by the audio device. Scene files may only
// name pictures and frames that exist. Each failure names the file.
//
// TD_CONTENT_ROOT in the environment walks another resource root (a copy with a broken file, to see the
// walk catch it).
#include <gtest/gtest.h>
#include <json/json.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "core/GameSounds.h"
#include "core/SceneTable.h"
#include "engine/audio_engine.h"
#include "engine/autorelease_pool.h"
#include "engine/file_utils.h"
#include "engine/label.h"
#include "engine/log.h"
#include "engine/node.h"
#include "engine/node_loader_library.h"
#include "engine/plist.h"
#include "engine/scene.h"
#include "engine/scene_reader.h"
#include "engine/sprite_frame.h"
#include "engine/sprite_frame_cache.h"
#include "engine/texture_cache.h"
#include "engine/tile_map.h"
#include "game/game_test_support.h"
#include "promo/TuiJianLayer.h"
#include "state/GameValue.h"

namespace fs = std::filesystem;

namespace {

constexpr int kMaxSceneId = 32;

struct ContentFile {
    fs::path full;
    std::string folder;   // the resource folder ("640X960")
    std::string relative; // the name inside it, as the game asks for it ("demo/demo_map.tmx")
    std::string kind;     // extension without the dot, lower case
};

std::string lastLogLine() {
    auto lines = eng::logLines();
    return lines.empty() ? std::string("(no log line)") : lines.back();
}

class ContentWalk : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        gametest::startGame();
        previousRoot_ = eng::FileUtils::instance().getResourceRoot();
        const char* override = std::getenv("TD_CONTENT_ROOT");
        root_ = override && *override ? override : TD_RES_DIR;
        eng::FileUtils::instance().setResourceRoot(root_);
        eng::SceneReader::purgeCache();
        eng::TextureCache::instance().removeAllTextures();
        eng::SpriteFrameCache::instance().removeSpriteFrames();
    }
    static void TearDownTestSuite() {
        eng::SceneReader::purgeCache();
        eng::TextureCache::instance().removeAllTextures();
        eng::SpriteFrameCache::instance().removeSpriteFrames();
        eng::FileUtils::instance().setResourceRoot(previousRoot_);
        eng::AutoreleasePool::instance().drain();
    }
    void SetUp() override { eng::clearLogLines(); }

    static std::vector<ContentFile> files() {
        std::vector<ContentFile> out;
        std::error_code ec;
        for (auto it = fs::recursive_directory_iterator(root_, ec); !ec && it != fs::end(it);
             it.increment(ec)) {
            if (!it->is_regular_file())
                continue;
            fs::path rel = fs::relative(it->path(), root_);
            auto part = rel.begin();
            if (part == rel.end() || std::next(part) == rel.end())
                continue; // only files inside a resource folder
            ContentFile f{it->path(), part->string(), {}, it->path().extension().string()};
            f.relative = fs::relative(it->path(), fs::path(root_) / f.folder).generic_string();
            if (!f.kind.empty())
                f.kind.erase(0, 1);
            std::transform(f.kind.begin(), f.kind.end(), f.kind.begin(), ::tolower);
            out.push_back(std::move(f));
        }
        EXPECT_FALSE(ec) << root_ << ": " << ec.message();
        std::sort(out.begin(), out.end(), [](auto& a, auto& b) { return a.full < b.full; });
        return out;
    }

    // Every frame list of the content in the frame cache, so scene files can be checked against them.
    static void loadAllFrameLists(const std::vector<ContentFile>& all) {
        for (const ContentFile& f : all) {
            if (f.kind != "plist")
                continue;
            auto doc = eng::readPlistFile(f.full.string());
            const eng::Value* frames = doc && doc->isMap() ? doc->asMap().find("frames") : nullptr;
            if (frames && frames->isMap())
                eng::SpriteFrameCache::instance().addSpriteFramesWithFile(f.full.string());
        }
    }

    static std::string root_;
    static std::string previousRoot_;
};

std::string ContentWalk::root_;
std::string ContentWalk::previousRoot_;

// ---- the kinds ----

void checkFrameList(const ContentFile& f, const eng::ValueMap& top) {
    const eng::Value* frames = top.find("frames");
    ASSERT_TRUE(frames->isMap()) << f.full << ": \"frames\" is not a dictionary";
    eng::SpriteFrameCache& cache = eng::SpriteFrameCache::instance();
    ASSERT_TRUE(cache.addSpriteFramesWithFile(f.full.string())) << f.full << ": " << lastLogLine();
    const eng::Value* meta = top.find("metadata");
    const eng::Value* textureName = meta && meta->isMap() ? meta->asMap().find("textureFileName") : nullptr;
    ASSERT_TRUE(textureName && textureName->isString()) << f.full << ": no metadata/textureFileName";
    fs::path picture = f.full.parent_path() / textureName->asString();
    EXPECT_NE(eng::TextureCache::instance().addImage(picture.string()), nullptr)
        << f.full << ": its picture " << picture << " does not load: " << lastLogLine();
    for (const auto& [name, value] : frames->asMap()) {
        eng::SpriteFrame* frame = cache.spriteFrameByName(name);
        EXPECT_TRUE(frame && frame->getTexture()) << f.full << ": frame " << name << " has no texture";
    }
}

void checkPlist(const ContentFile& f) {
    auto doc = eng::readPlistFile(f.full.string());
    ASSERT_TRUE(doc.has_value()) << f.full << ": " << lastLogLine();
    if (doc->isMap() && doc->asMap().find("frames"))
        checkFrameList(f, doc->asMap());
}

void checkSound(const ContentFile& f) {
    eng::AudioEngine& audio = eng::AudioEngine::instance();
    const std::string& name = f.relative;
    const bool tune = name == GameSounds::kMenuMusic ||
                      std::find(std::begin(GameSounds::kBattleMusic), std::end(GameSounds::kBattleMusic),
                                name) != std::end(GameSounds::kBattleMusic);
    if (tune) {
        // The tunes stream (the content test decodes them whole and checks their loop).
        EXPECT_TRUE(audio.preloadBackgroundMusic(f.full.string())) << f.full << ": " << lastLogLine();
        return;
    }
    // Preloading an effect decodes the whole file, under the effects' caps.
    EXPECT_TRUE(audio.preloadEffect(f.full.string())) << f.full << ": " << lastLogLine();
    audio.unloadEffect(f.full.string());
}

// The pictures, frames and frame lists a scene file names, collected from its JSON.
struct SceneNames {
    std::set<std::string> pictures, frames, atlases;
};

void collectNames(const Json::Value& v, SceneNames& out) {
    static const std::set<std::string> kFrameKeys{"frame", "normalFrame", "selectedFrame", "disabledFrame"};
    static const std::set<std::string> kPictureKeys{"picture", "normal",   "selected", "disabled",
                                                    "track",   "progress", "thumb"};
    if (v.isArray()) {
        for (const Json::Value& item : v)
            collectNames(item, out);
        return;
    }
    if (!v.isObject())
        return;
    for (const std::string& key : v.getMemberNames()) {
        const Json::Value& value = v[key];
        if (value.isString() && kFrameKeys.count(key))
            out.frames.insert(value.asString());
        else if (value.isString() && kPictureKeys.count(key))
            out.pictures.insert(value.asString());
        else if (key == "atlases" && value.isArray())
            for (const Json::Value& a : value)
                if (a.isString())
                    out.atlases.insert(a.asString());
    }
    // A sequence track of frames: its key values are frame names.
    if (v["property"].isString() && v["property"].asString() == "spriteFrame" && v["keys"].isArray()) {
        for (const Json::Value& k : v["keys"])
            if (k.isObject() && k["value"].isString())
                out.frames.insert(k["value"].asString());
    }
    for (const std::string& key : v.getMemberNames())
        if (v[key].isObject() || v[key].isArray())
            collectNames(v[key], out);
}

void checkSceneNames(const ContentFile& f) {
    auto text = eng::FileUtils::instance().readText(f.full.string());
    ASSERT_TRUE(text.has_value()) << f.full << ": " << lastLogLine();
    Json::Value doc;
    std::string errors;
    std::unique_ptr<Json::CharReader> reader(Json::CharReaderBuilder().newCharReader());
    ASSERT_TRUE(reader->parse(text->data(), text->data() + text->size(), &doc, &errors))
        << f.full << ": not JSON: " << errors;
    SceneNames names;
    collectNames(doc, names);
    eng::FileUtils& files = eng::FileUtils::instance();
    for (const std::string& atlas : names.atlases)
        EXPECT_TRUE(files.isFileExist(atlas))
            << f.full << ": names the frame list " << atlas << ", which is missing";
    for (const std::string& picture : names.pictures)
        EXPECT_TRUE(files.isFileExist(picture))
            << f.full << ": names the picture " << picture << ", which is missing";
    for (const std::string& frame : names.frames)
        EXPECT_TRUE(eng::SpriteFrameCache::instance().hasSpriteFrame(frame))
            << f.full << ": names the frame " << frame << ", which no frame list holds";
}

// The screens (scene ids and the mode they need) whose scene file is `f`.
std::vector<std::pair<int, int>> screensReading(const ContentFile& f) {
    std::vector<std::pair<int, int>> out;
    std::string stem = f.relative;
    if (stem.size() > 5 && stem.compare(stem.size() - 5, 5, ".json") == 0)
        stem.erase(stem.size() - 5);
    GameValue* values = GameValue::shareGameValue();
    const int savedMode = values->curMode;
    for (int id = 0; id < kMaxSceneId; ++id) {
        for (int mode = 0; mode < 3; ++mode) {
            values->curMode = mode;
            const std::string file = SceneTable::sceneFile(id);
            if (!file.empty() && (file == f.relative || file == stem) &&
                std::find(out.begin(), out.end(), std::pair{id, mode}) == out.end())
                out.push_back({id, mode});
        }
    }
    values->curMode = savedMode;
    return out;
}

bool hasBuilder(int id) {
    SceneBuilder builder = SceneTable::setBuilder(id, nullptr);
    const bool has = static_cast<bool>(builder);
    SceneTable::setBuilder(id, std::move(builder));
    return has;
}

void checkScene(const ContentFile& f) {
    checkSceneNames(f);
    bool readByScreen = false;
    if (f.folder == "640X960") {
        GameValue* values = GameValue::shareGameValue();
        const int savedMode = values->curMode;
        for (auto [id, mode] : screensReading(f)) {
            if (!hasBuilder(id))
                continue;
            readByScreen = true;
            values->curMode = mode;
            eng::Scene* scene = SceneTable::build(id);
            EXPECT_NE(scene, nullptr) << f.full << ": screen " << SceneTable::className(id) << " (scene "
                                      << id << ") cannot build it: " << lastLogLine();
            if (scene)
                scene->cleanup();
        }
        values->curMode = savedMode;
    }
    if (readByScreen)
        return;
    // No screen of the dispatcher reads it: the standard kinds must, with the screens the game opens
    // outside the dispatcher.
    eng::NodeLoaderLibrary library(true);
    library.registerLoader("TuiJianLayer", TuiJianLayerLoader::loader());
    eng::SceneReader reader(library);
    eng::Node* root = reader.readNodeGraphFromFile(f.full.string());
    EXPECT_NE(root, nullptr) << f.full << ": " << lastLogLine();
    if (root)
        root->cleanup();
}

TEST_F(ContentWalk, EveryFileLoadsByItsKind) {
    const std::vector<ContentFile> all = files();
    ASSERT_FALSE(all.empty()) << "no content under " << root_;
    loadAllFrameLists(all);
    eng::AudioEngine::instance().end(); // look for the dummy device again, whatever ran before
    ASSERT_FALSE(eng::AudioEngine::instance().isSilent())
        << "no audio device to decode sounds with: " << lastLogLine();

    std::map<std::string, int> checked;
    for (const ContentFile& f : all) {
        eng::clearLogLines();
        if (f.kind == "png" || f.kind == "pvr" || f.kind == "jpg") {
            EXPECT_NE(eng::TextureCache::instance().addImage(f.full.string()), nullptr)
                << f.full << ": " << lastLogLine();
        } else if (f.kind == "plist") {
            checkPlist(f);
        } else if (f.kind == "tmx") {
            EXPECT_NE(eng::TileMap::create(f.full.string()), nullptr) << f.full << ": " << lastLogLine();
        } else if (f.kind == "tsx") {
            // Read with the maps that use it.
        } else if (f.kind == "mp3" || f.kind == "wav" || f.kind == "ogg") {
            checkSound(f);
        } else if (f.kind == "json") {
            checkScene(f);
        } else if (f.kind == "conf") {
            // The font setup: the substitute it names is the face labels of that family are drawn in.
            ASSERT_EQ(f.relative, "fonts/fonts.conf");
            eng::Label* label = eng::Label::create("Marker", "Marker Felt", 20);
            ASSERT_NE(label, nullptr);
            EXPECT_NE(label->getUsedFontFile().find("ComicNeue-Bold"), std::string::npos)
                << f.full << ": \"Marker Felt\" is drawn with " << label->getUsedFontFile();
        } else {
            ADD_FAILURE() << f.full << ": a content file of a kind the walk cannot load (." << f.kind << ")";
        }
        ++checked[f.kind];
        eng::AutoreleasePool::instance().drain();
    }
    // The content the demo and the game start with is there.
    for (const char* kind : {"png", "plist", "mp3", "tmx"})
        EXPECT_GT(checked[kind], 0) << "no ." << kind << " file under " << root_;
}

} // namespace
