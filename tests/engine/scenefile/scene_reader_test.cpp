// Reading scene files: properties of every node, member and handler binding, the loaded notification,
// relative layout, the cache of parsed files, and refusing bad files with one log line.
#include "engine/scene_reader.h"

#include <gtest/gtest.h>

#include "engine/animation_manager.h"
#include "engine/autorelease_pool.h"
#include "engine/context.h"
#include "engine/log.h"
#include "engine/render_test_support.h"
#include "engine/scene.h"
#include "engine/sprite.h"
#include "engine/sprite_frame_cache.h"
#include "scene_test_support.h"

namespace eng {
namespace {

using testing_scenes::fixture;
using testing_scenes::TestButton;
using testing_scenes::TestScreen;

// Reads scene files through SceneReader and checks the trees, bindings, log lines and cached
// documents that result. A test takes a fixture file or writes a temporary one, reads it with the
// fixture's loader library, then inspects the nodes or, for a bad file, the log. The log, the
// parsed-file cache, the sprite frames, the screen size and the autorelease pool are shared by the
// whole process, so tests that depend on one of them reset it first. A tree whose sequence has
// been started needs cleanup() before it can be freed.
class SceneReaderTest : public ::testing::Test {
protected:
    void SetUp() override {
        testing_scenes::registerTestClasses(library_);
        clearLogLines();
    }
    // Trees handed to the pool are released here, while library_ still exists, since members are
    // destroyed only after TearDown. The echo is turned on again for the tests that silence it.
    void TearDown() override {
        AutoreleasePool::instance().drain();
        setLogEcho(true);
    }
    NodeLoaderLibrary library_;
};

TEST_F(SceneReaderTest, CommonPropertiesAndRelativeLayout) {
    SceneReader reader(library_);
    RefPtr<Node> root = reader.readNodeGraphFromFile(fixture("screen.json"));
    ASSERT_TRUE(root);
    // Shows that the loader registered for the custom class made the root, not the one for a plain
    // Node. Other tests rely on this when they use static_cast.
    ASSERT_NE(dynamic_cast<TestScreen*>(root.get()), nullptr);
    Node* box = root->getChildByTag(7);
    ASSERT_NE(box, nullptr);
    // Percentages of the parent (1136x640), so the same file fits every design width.
    EXPECT_FLOAT_EQ(box->getPositionX(), 568);
    // 160 is 25% of 640, as 568 above is 50% of 1136. The size follows the same way: 10% of 1136
    // is 113.6 and 20% of 640 is 128.
    EXPECT_FLOAT_EQ(box->getPositionY(), 160);
    EXPECT_FLOAT_EQ(box->getContentSize().width, 113.6f);
    EXPECT_FLOAT_EQ(box->getContentSize().height, 128);
    EXPECT_FLOAT_EQ(box->getAnchorPoint().x, 0.5f);
    EXPECT_FLOAT_EQ(box->getScaleX(), 2);
    EXPECT_FLOAT_EQ(box->getScaleY(), 3);
    EXPECT_FLOAT_EQ(box->getRotation(), 45);
    EXPECT_FALSE(box->isVisible());
    EXPECT_EQ(box->getOpacity(), 128);
    EXPECT_EQ(box->getColor().r, 255);
    EXPECT_EQ(box->getColor().b, 10);
    EXPECT_EQ(box->getZOrder(), 3);
    EXPECT_EQ(box->getName(), "theBox");
    // Children come in z order: the panel (z -1) first.
    ASSERT_EQ(root->getChildrenCount(), 5u);
    EXPECT_EQ(root->getChildren().at(0)->getZOrder(), -1);
    EXPECT_FLOAT_EQ(root->getChildren().at(0)->getPositionX(), 10);
}

// A 1024x768 design seen through the band y 96..672 (a 1920x1080 frame), restored afterwards.
class CroppedScreen {
public:
    // The old values are saved in the initialiser list, which runs before the body overwrites
    // them. The band is centred: (768 - 576) / 2 = 96 points are hidden above it and as many
    // below.
    CroppedScreen() : size_(Context::instance().getWinSize()), rect_(Context::instance().getVisibleRect()) {
        Context::instance().setWinSize(Size(1024, 768));
        Context::instance().setVisibleRect(Rect(0, 96, 1024, 576));
    }
    // Also runs when a failed ASSERT leaves the test early, so later tests get their own screen
    // back.
    ~CroppedScreen() {
        Context::instance().setWinSize(size_);
        Context::instance().setVisibleRect(rect_);
    }

private:
    Size size_;
    Rect rect_;
};

TEST_F(SceneReaderTest, PinnedVisibleAndFittedNodesKeepToTheVisibleRectangle) {
    // Comes before the read because the layout is worked out from the window and visible rectangle
    // set at that time. Being declared first, it is also destroyed last, after the tree.
    CroppedScreen cropped;
    // The root takes 100% of the 1024x768 design, so "relative" children measure against the whole
    // design and "visible" ones against the band. A top pin then moves a node down by 96 and a
    // bottom pin moves it up by 96. The id "mover" is what the track uses to find its node.
    const std::string path = testing_scenes::writeTempScene("pinned.json", R"({
      "root": {"contentSize": [100, 100], "sizeType": "relative", "children": [
        {"tag": 1, "position": [7, 92], "positionType": "relative", "pin": "topLeft"},
        {"tag": 2, "position": [100, 0], "positionType": "relative", "pin": "bottomRight",
         "children": [{"id": "inner", "tag": 3, "position": [-50, 40], "pin": "top"}]},
        {"tag": 4, "position": [50, 26.5], "positionType": "visible"},
        {"tag": 5, "position": [50, 50], "positionType": "relative", "anchor": [0.5, 0.5],
         "contentSize": [760, 700], "fitScreen": true},
        {"tag": 7, "position": [50, 50], "positionType": "relative", "anchor": [0.5, 0.5],
         "contentSize": [600, 576], "fitScreen": 8},
        {"id": "mover", "tag": 6, "position": [10, 700], "pin": "top"}
      ]},
      "sequences": [{"name": "drop", "duration": 1, "tracks": [
        {"node": "mover", "property": "position", "keys": [{"time": 0, "value": [10, 700]},
                                                          {"time": 1, "value": [10, 600]}]}]}]
    })");
    SceneReader reader(library_);
    RefPtr<Node> root = reader.readNodeGraphFromFile(path);
    ASSERT_TRUE(root);
    // The back button keeps its 61.44 points to the top: 672 - 61.44.
    Node* back = root->getChildByTag(1);
    // 7% of 1024. The left pin adds nothing, because the band spans the full width.
    EXPECT_NEAR(back->getPositionX(), 71.68f, 1e-3f);
    // 92% of 768 is 706.56; less the 96 hidden above the band, that is 610.56.
    EXPECT_NEAR(back->getPositionY(), 706.56f - 96, 1e-3f);
    Node* corner = root->getChildByTag(2);
    // 0% of the height plus the 96 of the bottom pin: the lowest visible line.
    EXPECT_NEAR(corner->getPositionY(), 96, 1e-3f);
    // A pinned child is shifted in its parent's space, on top of its parent's shift.
    Node* inner = corner->getChildByTag(3);
    // The parent's 96 plus the child's own 40, less 96 for its top pin, gives 40. That is below
    // the band, which starts at 96: a pin shifts a node but does not clamp it into view.
    EXPECT_NEAR(corner->convertToWorldSpace(inner->getPosition()).y, 96 + 40 - 96, 1e-3f);
    // Percent of the visible rectangle.
    Node* hint = root->getChildByTag(4);
    // 26.5% of the band's 576 points is 152.64, counted from its lower edge at 96, so 248.64.
    EXPECT_NEAR(hint->getPositionY(), 96 + 0.265f * 576, 1e-3f);
    // The panel is shrunk to the visible height about its centre.
    Node* panel = root->getChildByTag(5);
    // The height decides: 700 is more than 576 and gives a scale of about 0.823, while the width
    // of 760 already fits into 1024.
    EXPECT_NEAR(panel->getScaleY(), 576.0f / 700, 1e-4f);
    // 384 is half of 768 and also the middle of the band (96 + 288), so shrinking leaves the panel
    // where it was.
    EXPECT_NEAR(panel->getPositionY(), 384, 1e-3f);
    // With a margin: 8 points stay free above and below.
    EXPECT_NEAR(root->getChildByTag(7)->getScaleY(), 560.0f / 576, 1e-4f);
    // A sequence's position keys keep the pin.
    Node* mover = root->getChildByTag(6);
    EXPECT_NEAR(mover->getPositionY(), 700 - 96, 1e-3f);
    AnimationManager* manager = AnimationManager::fromNode(root.get());
    ASSERT_TRUE(manager->runAnimations("drop"));
    manager->update(1);
    // The file's key says 600 and the node stands at 504. If tracks ignored the pin, the node
    // would jump up by 96 points when the sequence starts.
    EXPECT_NEAR(mover->getPositionY(), 600 - 96, 1e-3f);
    // The action that drives the sequence keeps a reference to the root; dropping it lets the tree
    // go when root does.
    root->cleanup();
}

TEST_F(SceneReaderTest, MembersOfEachKindBindAndAWrongKindStaysEmpty) {
    setLogEcho(false);
    SceneReader reader(library_);
    RefPtr<Node> root = reader.readNodeGraphFromFile(fixture("screen.json"));
    ASSERT_TRUE(root);
    // An unchecked cast: it holds only while screen.json names TestScreen as the class of its
    // root.
    auto* screen = static_cast<TestScreen*>(root.get());
    ASSERT_TRUE(screen->box);
    EXPECT_EQ(screen->box->getTag(), 7);
    ASSERT_TRUE(screen->panel);
    EXPECT_FLOAT_EQ(screen->panel->getPositionY(), 20);
    ASSERT_TRUE(screen->menu);
    ASSERT_TRUE(screen->play);
    // The button is a child of the menu, so members are also bound below the root's direct
    // children.
    EXPECT_EQ(screen->play->getParent(), screen->menu.get());
    EXPECT_FALSE(screen->wrongKind) << "a plain Node is not a Layer";
    // The log line for a wrong kind carries the place of the binding itself, so moving
    // onAssignMember to another file or renaming it changes the text expected here.
    EXPECT_TRUE(logContains("scene_test_support.h function:onAssignMember line:"));
    EXPECT_TRUE(logContains("member \"unclaimed\" was not bound"));
    // The bound members are retained: they outlive the tree.
    RefPtr<Node> keep = screen->box;
    // Taken after keep has added its reference, so resetting the screen's member must lower the
    // count by exactly one and cannot destroy the box.
    const uint32_t before = keep->referenceCount();
    screen->box.reset();
    EXPECT_EQ(keep->referenceCount(), before - 1);
}

TEST_F(SceneReaderTest, HandlersResolveByNameAndUnknownOnesToNone) {
    setLogEcho(false);
    SceneReader reader(library_);
    RefPtr<Node> root = reader.readNodeGraphFromFile(fixture("screen.json"));
    ASSERT_TRUE(root);
    auto* screen = static_cast<TestScreen*>(root.get());
    auto* play = static_cast<TestButton*>(screen->play.get());
    // A handler is stored as a pair, the object and a pointer to its member function; the button
    // needs both to make the call.
    ASSERT_EQ(play->target, screen);
    ASSERT_NE(play->handler, nullptr);
    // Called by hand as a press would do it: on the target, with the button as the sender.
    const Handler handler = play->handler;
    (screen->*handler)(play);
    EXPECT_EQ(screen->presses, 1);

    auto* other = static_cast<TestButton*>(screen->menu->getChildByTag(12));
    ASSERT_NE(other, nullptr);
    // An unknown handler name does not fail the read. The button is built with an empty handler
    // and the name is only logged.
    EXPECT_EQ(other->handler, nullptr);
    EXPECT_TRUE(logContains("handler \"noSuchHandler\" resolves to none"));
}

TEST_F(SceneReaderTest, LoadedNotificationComesOnceAfterBinding) {
    setLogEcho(false);
    SceneReader reader(library_);
    RefPtr<Node> root = reader.readNodeGraphFromFile(fixture("screen.json"));
    ASSERT_TRUE(root);
    auto* screen = static_cast<TestScreen*>(root.get());
    ASSERT_FALSE(screen->events.empty());
    // The screen records its events in order, so being last means the notification came after the
    // recorded bindings.
    EXPECT_EQ(screen->events.back(), "loaded");
    EXPECT_EQ(std::count(screen->events.begin(), screen->events.end(), "loaded"), 1);
    EXPECT_EQ(screen->loadedRoot, root.get());
    // Compares pointers: the notification passes the library's own loader for the class, not a
    // copy.
    EXPECT_EQ(screen->loadedLoader, library_.getLoader("TestScreen"));
    EXPECT_NE(std::find(screen->events.begin(), screen->events.end(), "handler pressPlay"),
              screen->events.end());
}

// An owner that is not the root gets the members, handlers and the notification; the root is not asked.
class Owner : public Ref, public MemberBinder, public NodeLoadedListener {
public:
    // Ends in true, so names other than these two also count as taken although nothing is stored
    // for them. The play button is such a name, and the test below sees it stay empty in the root
    // as well.
    bool onAssignMember(Ref* target, const std::string& memberName, Node* node) override {
        ENG_BIND_MEMBER(this, "box", Node, box);
        ENG_BIND_MEMBER(this, "panel", Layer, panel);
        return true;
    }
    void onNodeLoaded(Node* root, NodeLoader*) override {
        ++loaded;
        // Recorded at the moment of the call, because a check after the read could not tell
        // whether the members were bound before or after the notification.
        boundBeforeLoaded = box && panel;
    }
    RefPtr<Node> box;
    RefPtr<Layer> panel;
    int loaded = 0;
    bool boundBeforeLoaded = false;
};

TEST_F(SceneReaderTest, AnOwnerTakesTheMembersAndTheRootStillHearsLoaded) {
    setLogEcho(false);
    RefPtr<Owner> owner = autoreleased(new Owner());
    SceneReader reader(library_);
    RefPtr<Node> root = reader.readNodeGraphFromFile(fixture("screen.json"), owner.get());
    ASSERT_TRUE(root);
    auto* screen = static_cast<TestScreen*>(root.get());
    EXPECT_TRUE(owner->box);
    EXPECT_EQ(owner->box.get(), root->getChildByTag(7));
    EXPECT_EQ(owner->loaded, 1);
    EXPECT_TRUE(owner->boundBeforeLoaded);
    // The root is a TestScreen and would bind this name itself if the reader asked it.
    EXPECT_FALSE(screen->box) << "members go to the owner when it binds";
    // The owner resolves no handlers, so the root does.
    EXPECT_TRUE(screen->play == nullptr);
    EXPECT_NE(std::find(screen->events.begin(), screen->events.end(), "handler pressPlay"),
              screen->events.end());
    // The notification goes to both: the owner counted one call and the root logged its own.
    EXPECT_EQ(std::count(screen->events.begin(), screen->events.end(), "loaded"), 1);
}

TEST_F(SceneReaderTest, SceneWrapsTheRootAndTheManagerIsTheRootsUserObject) {
    SceneReader reader(library_);
    RefPtr<Scene> scene = reader.createSceneWithNodeGraphFromFile(fixture("anim.json"));
    ASSERT_TRUE(scene);
    ASSERT_EQ(scene->getChildrenCount(), 1u);
    Node* root = scene->getChildren().at(0);
    AnimationManager* manager = AnimationManager::fromNode(root);
    ASSERT_NE(manager, nullptr);
    // The reader hands out the manager of the tree it has just built, and the same object is found
    // through the root, not through the scene around it.
    EXPECT_EQ(manager, reader.getAnimationManager());
    // The file's autoPlay has already started a sequence, so its driving action has to be dropped
    // here.
    root->cleanup();
}

TEST_F(SceneReaderTest, EachFileIsParsedOnceAndBuildsFreshTrees) {
    // The cache is static and keeps files read by earlier tests; without the purge the count below
    // could be more than 1.
    SceneReader::purgeCache();
    SceneReader reader(library_);
    RefPtr<Node> first = reader.readNodeGraphFromFile(fixture("screen.json"));
    RefPtr<Node> second = reader.readNodeGraphFromFile(fixture("screen.json"));
    ASSERT_TRUE(first && second);
    EXPECT_EQ(SceneReader::cachedFileCount(), 1u);
    EXPECT_NE(first.get(), second.get());
    // The children differ too, so the two trees share the parsed document but no nodes.
    EXPECT_NE(first->getChildByTag(7), second->getChildByTag(7));
    SceneReader::purgeCache();
    EXPECT_EQ(SceneReader::cachedFileCount(), 0u);
}

TEST_F(SceneReaderTest, ANameWithoutExtensionFindsItsJsonFile) {
    SceneReader::purgeCache();
    SceneReader reader(library_);
    const std::string full = fixture("screen.json");
    // Cuts off the five characters of ".json".
    RefPtr<Node> bare = reader.readNodeGraphFromFile(full.substr(0, full.size() - 5));
    ASSERT_TRUE(bare);
    EXPECT_NE(bare->getChildByTag(7), nullptr);
    // Both names reach the same kept document.
    RefPtr<Node> named = reader.readNodeGraphFromFile(full);
    EXPECT_EQ(SceneReader::cachedFileCount(), 1u);
    // Only a name with no extension at all gets one added.
    setLogEcho(false);
    // The name is looked for as it stands, so the screen.json beside it is not used in its place.
    EXPECT_EQ(reader.readNodeGraphFromFile(fixture("screen.txt")), nullptr);
    SceneReader::purgeCache();
}

// A file loaded once builds trees with the kept cache purged, which a read by name would parse anew; a
// missing file loads empty and builds nothing, each with one log line.
TEST_F(SceneReaderTest, ALoadedFileBuildsTreesWithoutItsName) {
    SceneReader::purgeCache();
    SceneReader reader(library_);
    const SceneFile file = SceneReader::loadFile(fixture("screen.json"));
    ASSERT_TRUE(file);
    // Leaves the loaded file object as the only source, so the trees below cannot come from the
    // cache.
    SceneReader::purgeCache();
    RefPtr<Node> first = reader.readNodeGraph(file);
    RefPtr<Node> second = reader.readNodeGraph(file);
    ASSERT_TRUE(first && second);
    EXPECT_NE(first->getChildByTag(7), second->getChildByTag(7)) << "fresh trees";
    EXPECT_FLOAT_EQ(second->getChildByTag(7)->getPositionX(), 568);
    EXPECT_EQ(SceneReader::cachedFileCount(), 0u) << "nothing looked for or parsed again";

    setLogEcho(false);
    clearLogLines();
    const SceneFile missing = SceneReader::loadFile(fixture("no_such_screen.json"));
    EXPECT_FALSE(missing);
    EXPECT_EQ(logLines().size(), 1u);
    EXPECT_EQ(reader.readNodeGraph(missing), nullptr);
    EXPECT_EQ(reader.readNodeGraph(SceneFile()), nullptr);
    // One line from loading the missing file and one from each of the two attempts to build from
    // an empty SceneFile: 1 + 2 = 3.
    EXPECT_EQ(logLines().size(), 3u);
    SceneReader::purgeCache();
}

// A loader that says when its library lets it go.
class GoneProbeLoader : public NodeLoader {
public:
    explicit GoneProbeLoader(bool* gone) : gone_(gone) {}
    // Writes through a pointer the loader does not own, so the flag must outlive the library that
    // holds the loader.
    ~GoneProbeLoader() override { *gone_ = true; }
    Node* createNode(const NodeProperties&) override { return nullptr; }

private:
    bool* gone_;
};

// The library owns the probe, so the flag turns true when the library is destroyed. Returning a
// unique_ptr lets the caller pass that ownership on.
std::unique_ptr<NodeLoaderLibrary> probedLibrary(bool* gone) {
    auto library = std::make_unique<NodeLoaderLibrary>();
    testing_scenes::registerTestClasses(*library);
    library->registerLoader("GoneProbe", std::make_unique<GoneProbeLoader>(gone));
    return library;
}

TEST_F(SceneReaderTest, ASceneKeepsTheLibraryItWasReadWithForItsLife) {
    // Declared before the scene, which keeps the library and so the probe that writes here: locals
    // are destroyed in reverse order.
    bool gone = false;
    RefPtr<Scene> scene =
        SceneReader::createSceneKeepingLibrary(probedLibrary(&gone), fixture("screen.json"));
    ASSERT_TRUE(scene);
    ASSERT_EQ(scene->getChildrenCount(), 1u);
    EXPECT_EQ(scene->getUserObject(), nullptr) << "the user-object slot stays the screen's";
    // Empties the pool first, so that if the library is still there afterwards, it is the scene
    // that keeps it and not a pending release.
    AutoreleasePool::instance().drain();
    EXPECT_FALSE(gone);
    scene->cleanup();
    scene.reset();
    // Resetting the pointer gives up the test's reference; the drain releases what the pool may
    // still hold, and only then must the library be gone.
    AutoreleasePool::instance().drain();
    EXPECT_TRUE(gone);

    // A file that cannot be read: null, and the library goes with the failure.
    setLogEcho(false);
    bool failedGone = false;
    EXPECT_EQ(SceneReader::createSceneKeepingLibrary(probedLibrary(&failedGone), fixture("no_such.json")),
              nullptr);
    // Checked without a drain: on failure the library is already destroyed when the call returns.
    EXPECT_TRUE(failedGone);
    // A null library is refused with null, although the file itself can be read.
    EXPECT_EQ(SceneReader::createSceneKeepingLibrary(nullptr, fixture("screen.json")), nullptr);
}

TEST_F(SceneReaderTest, TreesAndTheirManagersAreFreed) {
    // Objects left over from before would otherwise be freed by the later drain and lower the
    // final count.
    AutoreleasePool::instance().drain();
    const int64_t before = Ref::liveObjects();
    {
        SceneReader reader(library_);
        // A raw pointer is enough, since the pool keeps the root until it is drained. It also
        // leaves no reference of the test's own to hold the tree past the final count.
        Node* root = reader.readNodeGraphFromFile(fixture("anim.json")); // its autoPlay is running
        ASSERT_NE(root, nullptr);
        ASSERT_TRUE(reader.readNodeGraphFromFile(fixture("screen.json")));
        root->cleanup(); // what removing it from a parent does
    }
    AutoreleasePool::instance().drain();
    EXPECT_EQ(Ref::liveObjects(), before) << "no cycle between a root and its animation manager";
}

TEST_F(SceneReaderTest, CustomClassOfTheWrongKindFails) {
    setLogEcho(false);
    // The class is registered, so the lookup succeeds; the read fails because a TestScreen is not
    // the Menu that "type" asks for.
    const std::string path = testing_scenes::writeTempScene(
        "wrong_class.json", R"({"root": {"type": "Menu", "class": "TestScreen", "enabled": true}})");
    SceneReader reader(library_);
    EXPECT_EQ(reader.readNodeGraphFromFile(path), nullptr);
    EXPECT_TRUE(logContains("wrong_class.json"));
    EXPECT_TRUE(logContains("does not make a Menu"));
}

// One refused file: the name it is written under, its content, and a fragment of the expected log
// line. The name is used twice, since the log must mention it as well.
struct BadFile {
    const char* name;
    const char* text;
    const char* logged;
};

TEST_F(SceneReaderTest, BadFilesGiveOneLogLineAndNull) {
    setLogEcho(false);
    // The rows go from text that does not parse, through wrong node properties, to sequences that
    // contradict themselves or the tree. Values are not converted: "visible" refuses the number 1
    // and "touchEnabled" the string "yes". Misspelt keys such as "postion" are errors and are not
    // skipped, and names used by tracks, "next" and "autoPlay" must exist in the same file.
    const BadFile cases[] = {
        {"corrupt.json", R"({"root": {"type": "Node", )", "not valid JSON"},
        {"empty.json", "", "not valid JSON"},
        {"array.json", "[1, 2]", "is not a JSON object"},
        {"noroot.json", R"({"atlases": []})", "has no \"root\" node"},
        {"badtype.json", R"({"root": {"type": "Teapot"}})", "unknown type \"Teapot\""},
        {"badclass.json", R"({"root": {"class": "Nobody"}})",
         "no loader is registered for the class \"Nobody\""},
        {"badpos.json", R"({"root": {"position": "left"}})", "\"position\": wants an array of 2 numbers"},
        {"shortpos.json", R"({"root": {"position": [1]}})", "wants an array of 2 numbers"},
        {"badopacity.json", R"({"root": {"opacity": 300}})", "out of range"},
        {"badcolor.json", R"({"root": {"color": [0, 0, 256]}})", "colour parts are 0..255"},
        {"typo.json", R"({"root": {"postion": [1, 2]}})", "unknown property \"postion\""},
        {"badchildren.json", R"({"root": {"children": {"type": "Node"}}})", "wants an array of nodes"},
        {"badkind.json", R"({"root": {"type": "Layer", "touchEnabled": "yes"}})", "wants true or false"},
        {"badtrack.json",
         R"({"root": {}, "sequences": [{"name": "a", "duration": 1, "tracks": [
             {"node": "ghost", "property": "position", "keys": [{"time": 0, "value": [0, 0]}]}]}]})",
         "no node has the id, member or name \"ghost\""},
        {"badease.json",
         R"({"root": {}, "sequences": [{"name": "a", "duration": 1, "tracks": [
             {"property": "rotation", "keys": [{"time": 0, "value": 0, "ease": "wobble"}]}]}]})",
         "unknown ease \"wobble\""},
        {"badorder.json",
         R"({"root": {}, "sequences": [{"name": "a", "duration": 1, "tracks": [
             {"property": "rotation", "keys": [{"time": 1, "value": 0}, {"time": 0.5, "value": 1}]}]}]})",
         "keys must be in time order"},
        {"badvalue.json",
         R"({"root": {}, "sequences": [{"name": "a", "duration": 1, "tracks": [
             {"property": "visible", "keys": [{"time": 0, "value": 1}]}]}]})",
         "wants true or false"},
        {"badautoplay.json", R"({"root": {}, "autoPlay": "none"})", "no sequence is named \"none\""},
        {"badnext.json", R"({"root": {}, "sequences": [{"name": "a", "duration": 1, "next": "b"}]})",
         "no sequence is named \"b\""},
        {"twice.json",
         R"({"root": {}, "sequences": [{"name": "a", "duration": 1}, {"name": "a", "duration": 2}]})",
         "is defined twice"},
        {"badpin.json", R"({"root": {"pin": "upperLeft"}})", "\"pin\": names no edge"},
        {"badfit.json", R"({"root": {"fitScreen": "yes"}})", "\"fitScreen\""},
        {"negativefit.json", R"({"root": {"fitScreen": -4}})", "a margin of 0..1000 points"},
        {"badunit.json", R"({"root": {"positionType": "screen"}})",
         "is \"points\", \"relative\" or \"visible\""},
        {"handlerless.json", R"({"root": {"member": "x", "handler": "pressPlay"}})", "takes no \"handler\""},
    };
    for (const BadFile& c : cases) {
        SCOPED_TRACE(c.name);
        // Cleared for each row, so that a line logged for an earlier file cannot satisfy this one.
        clearLogLines();
        const std::string path = testing_scenes::writeTempScene(c.name, c.text);
        // A new owner each time. It records the root it is notified about, so a null loadedRoot
        // afterwards means the failed read told it nothing.
        RefPtr<TestScreen> owner = TestScreen::create();
        SceneReader reader(library_);
        EXPECT_EQ(reader.readNodeGraphFromFile(path, owner.get()), nullptr);
        // On a failure the last log line is shown; the check for an empty log is needed because
        // back() on an empty vector is undefined.
        EXPECT_TRUE(logContains(c.logged)) << (logLines().empty() ? "" : logLines().back());
        EXPECT_TRUE(logContains(c.name));
        EXPECT_EQ(owner->loadedRoot, nullptr) << "no notification for a failed read";
    }
}

TEST_F(SceneReaderTest, MissingFileAndHostileNestingFailCleanly) {
    setLogEcho(false);
    SceneReader reader(library_);
    EXPECT_EQ(reader.readNodeGraphFromFile(fixture("no_such_file.json")), nullptr);
    EXPECT_TRUE(logContains("no_such_file.json"));
    // A failed read gives no scene at all, not a scene without children.
    EXPECT_EQ(reader.createSceneWithNodeGraphFromFile(fixture("no_such_file.json")), nullptr);

    std::string deep;
    // Each pass opens an object and its "children" array, so 100 passes make 200 levels; with the
    // outer object and the innermost {} the text is 202 levels deep. It is well-formed, so only
    // its depth can be the reason for refusing it.
    for (int i = 0; i < 100; ++i)
        deep += R"({"children": [)";
    deep += "{}";
    for (int i = 0; i < 100; ++i)
        deep += "]}";
    const std::string path = testing_scenes::writeTempScene("deep.json", R"({"root": )" + deep + "}");
    clearLogLines();
    EXPECT_EQ(reader.readNodeGraphFromFile(path), nullptr);
    EXPECT_TRUE(logContains("deep.json"));
}

} // namespace
} // namespace eng

namespace eng {
namespace {

// A frame list of one 8x8 frame `frame` over `atlas`.
std::string oneFrameList(const std::string& name, const std::string& frame, const std::string& atlas) {
    // The rectangle covers the whole 8x8 atlas, with no offset or rotation, so the frame is the
    // full picture. The atlas is given by bare name, which works because writeFile and writePng
    // put both files into the same scratch folder. Each inserted name sits between two raw string
    // literals, which end at the first )" they contain.
    return test::writeFile(name, R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict>
<key>frames</key><dict>
  <key>)" + frame + R"(</key><dict><key>frame</key><string>{{0,0},{8,8}}</string><key>offset</key>
    <string>{0,0}</string><key>rotated</key><false/><key>sourceSize</key><string>{8,8}</string></dict>
</dict>
<key>metadata</key><dict><key>format</key><integer>2</integer>
  <key>textureFileName</key><string>)" +
                                     atlas + R"(</string><key>size</key><string>{8,8}</string></dict>
</dict></plist>
)");
}

// A scene's frame lists are read once, and again after the frames were removed, even when another list
// has refilled the cache in between (a screen drawn after a test or a reload emptied the cache).
TEST_F(SceneReaderTest, AFrameListIsReadAgainAfterTheFramesWereRemoved) {
    test::writePng("reader_atlas_a.png", 8, 8, [](int, int) { return Color4B{200, 10, 10, 255}; });
    test::writePng("reader_atlas_b.png", 8, 8, [](int, int) { return Color4B{10, 10, 200, 255}; });
    const std::string listA = oneFrameList("reader_a.plist", "reader_frame_a.png", "reader_atlas_a.png");
    const std::string listB = oneFrameList("reader_b.plist", "reader_frame_b.png", "reader_atlas_b.png");
    // The list is given by its full path, the one writeFile returned, while the sprite asks for
    // its frame by name alone.
    const std::string scene = testing_scenes::writeTempScene(
        "uses_a.json",
        R"({"atlases": [")" + listA + R"("], "root": {"type": "Sprite", "frame": "reader_frame_a.png"}})");
    SceneReader reader(library_);
    SpriteFrameCache& frames = SpriteFrameCache::instance();
    ASSERT_TRUE(reader.readNodeGraphFromFile(scene));
    EXPECT_TRUE(frames.hasSpriteFrame("reader_frame_a.png"));

    // After this and the next line the cache is not empty but lacks frame A. A reader that only
    // asked whether the cache held anything would skip list A, and the sprite would find no frame.
    frames.removeSpriteFrames();
    ASSERT_TRUE(frames.addSpriteFramesWithFile(listB));
    // Drops the lines of the first read, so the check for the frame's name below concerns the
    // second read only.
    clearLogLines();
    RefPtr<Node> again = reader.readNodeGraphFromFile(scene);
    ASSERT_TRUE(again);
    EXPECT_TRUE(frames.hasSpriteFrame("reader_frame_a.png")) << "the scene's list was read again";
    auto* sprite = dynamic_cast<Sprite*>(again.get());
    ASSERT_NE(sprite, nullptr);
    EXPECT_NE(sprite->getSpriteFrame(), nullptr);
    EXPECT_FALSE(logContains("reader_frame_a.png")) << "no frame is missing";
    // The cache is shared, so the frames of both lists are removed before other tests run.
    frames.removeSpriteFrames();
}

} // namespace
} // namespace eng
