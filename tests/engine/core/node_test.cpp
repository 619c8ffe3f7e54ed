// The node tree: nested transforms, z order, tags, cascading appearance, enter/exit, tree changes.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "engine/autorelease_pool.h"
#include "engine/director.h"
#include "engine/node.h"
#include "engine/scene.h"

namespace eng {
namespace {

// Builds small node trees by hand and checks what they report: world and parent-space geometry,
// child order, inherited opacity and colour, enter and exit calls, and when nodes are freed.
// Transform tests compare points through this helper, and order tests read the tags of the
// children in walking order. Two Node subclasses count their calls or destructions and can remove
// or move themselves from inside a callback. Ownership matters throughout: a created node is held
// by the autorelease pool until a drain, so tests that count destructions drain first, leaving the
// parent or a RefPtr as the owner.
void expectNear(Vec2 actual, Vec2 expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-3f) << "x";
    EXPECT_NEAR(actual.y, expected.y, 1e-3f) << "y";
}

// One row of the corner table. The node under test has no parent, so its parent space and world
// space are the same.
struct CornerCase {
    const char* name;
    Vec2 position, anchor;
    Size size;
    float scaleX, scaleY, rotation;
    Vec2 bottomLeft, topRight; // world positions of the content corners (0,0) and (w,h)
};

TEST(NodeTransform, CornersOfASingleNode) {
    const CornerCase cases[] = {
        {"plain", {10, 20}, {0, 0}, {100, 50}, 1, 1, 0, {10, 20}, {110, 70}},
        {"centre anchor", {100, 100}, {0.5f, 0.5f}, {100, 50}, 1, 1, 0, {50, 75}, {150, 125}},
        {"scaled about the anchor", {100, 100}, {0.5f, 0.5f}, {100, 50}, 2, 3, 0, {0, 25}, {200, 175}},
        // Clockwise: the top-right corner of a 100x50 box anchored bottom-left turns down to (50, -100).
        {"quarter turn clockwise", {0, 0}, {0, 0}, {100, 50}, 1, 1, 90, {0, 0}, {50, -100}},
        {"half turn about the centre", {0, 0}, {0.5f, 0.5f}, {100, 50}, 1, 1, 180, {50, 25}, {-50, -25}},
        {"mirrored", {0, 0}, {0, 0}, {10, 10}, -1, 1, 0, {0, 0}, {-10, 10}},
    };
    for (const CornerCase& c : cases) {
        SCOPED_TRACE(c.name);
        RefPtr<Node> node = Node::create();
        node->setPosition(c.position);
        node->setAnchorPoint(c.anchor);
        node->setContentSize(c.size);
        node->setScale(c.scaleX, c.scaleY);
        node->setRotation(c.rotation);
        expectNear(node->convertToWorldSpace({0, 0}), c.bottomLeft);
        expectNear(node->convertToWorldSpace({c.size.width, c.size.height}), c.topRight);
    }
}

TEST(NodeTransform, NestedParentsComposeAndInvert) {
    RefPtr<Node> root = Node::create();
    root->setPosition(100, 100);
    root->setScale(2);
    // A raw pointer is enough for mid and leaf: once added, each is kept by its parent, and root
    // is held by the RefPtr.
    Node* mid = Node::create();
    mid->setPosition(10, 0);
    mid->setRotation(90);
    root->addChild(mid);
    Node* leaf = Node::create();
    leaf->setContentSize({4, 2});
    leaf->setAnchorPoint({0.5f, 0.5f});
    leaf->setPosition(5, 0);
    mid->addChild(leaf);

    // leaf's centre sits at (5,0) in mid; mid turns it to (0,-5), moves it to (10,-5); root doubles and
    // moves it: (120, 90).
    expectNear(leaf->convertToWorldSpace({2, 1}), {120, 90});
    // Its top-right corner (2,1) from the centre, turned clockwise: (1,-2) -> doubled (2,-4).
    expectNear(leaf->convertToWorldSpace({4, 2}), {122, 86});
    // The way back must undo all three levels, so the world point just computed returns the leaf's
    // own corner.
    expectNear(leaf->convertToNodeSpace({122, 86}), {4, 2});
    // Moving a parent moves the child's world position.
    root->setPosition(0, 0);
    // With root at the origin only its doubling is left: (10, -5) becomes (20, -10). The leaf
    // itself was not touched, so a world transform remembered from the calls above would give the
    // old answer.
    expectNear(leaf->convertToWorldSpace({2, 1}), {20, -10});
}

TEST(NodeTransform, IgnoredAnchorPlacesTheBottomLeftCorner) {
    RefPtr<Node> node = Node::create();
    node->setContentSize({100, 100});
    node->setAnchorPoint({0.5f, 0.5f});
    // The position now places the bottom-left corner, although the anchor stays at the centre for
    // scaling.
    node->ignoreAnchorPointForPosition(true);
    node->setPosition(10, 10);
    expectNear(node->convertToWorldSpace({0, 0}), {10, 10});
    node->setScale(2); // still scales about the anchor
    // The centre sits at (60, 60) and the corner is 50 away on each axis; doubled, that is 100, so
    // the corner moves to (-40, -40).
    expectNear(node->convertToWorldSpace({0, 0}), {-40, -40});
}

TEST(NodeTransform, BoundingBoxInParentSpace) {
    RefPtr<Node> node = Node::create();
    node->setContentSize({40, 20});
    node->setAnchorPoint({0.5f, 0.5f});
    node->setPosition(100, 100);
    node->setRotation(90);
    // A quarter turn swaps the sides of the 40x20 box, so around (100, 100) it reaches 10 to each
    // side and 20 up and down.
    Rect box = node->boundingBox();
    EXPECT_NEAR(box.minX(), 90, 1e-3f);
    EXPECT_NEAR(box.maxX(), 110, 1e-3f);
    EXPECT_NEAR(box.minY(), 80, 1e-3f);
    EXPECT_NEAR(box.maxY(), 120, 1e-3f);
}

// Lists the tags in the order getChildren() gives, which lets a whole ordering be compared in one
// expression.
std::vector<int> tagsOf(const Node* parent) {
    std::vector<int> tags;
    for (Node* child : parent->getChildren())
        tags.push_back(child->getTag());
    return tags;
}

TEST(NodeTree, EqualZKeepsInsertionOrderAndReorderMovesToTheEnd) {
    RefPtr<Node> parent = Node::create();
    // The arguments after the child are z and tag. Sorted by z the tags are 40, then 20 and 50,
    // then 10 and 30, each pair in the order it was added.
    parent->addChild(Node::create(), 1, 10);
    parent->addChild(Node::create(), 0, 20);
    parent->addChild(Node::create(), 1, 30);
    parent->addChild(Node::create(), -1, 40);
    parent->addChild(Node::create(), 0, 50);
    EXPECT_EQ(tagsOf(parent.get()), (std::vector<int>{40, 20, 50, 10, 30}));
    // Reordering to an equal z puts the child after the others of that z.
    parent->reorderChild(parent->getChildByTag(20), 0);
    EXPECT_EQ(tagsOf(parent.get()), (std::vector<int>{40, 50, 20, 10, 30}));
    // Changing z on the child itself must reorder the parent's list just as reorderChild() does.
    parent->getChildByTag(40)->setZOrder(5);
    EXPECT_EQ(tagsOf(parent.get()), (std::vector<int>{50, 20, 10, 30, 40}));
}

TEST(NodeTree, TagsMovesAndRejectedAdds) {
    RefPtr<Node> a = Node::create();
    RefPtr<Node> b = Node::create();
    Node* child = Node::create();
    a->addChild(child, 0, 7);
    EXPECT_EQ(a->getChildByTag(7), child);
    EXPECT_EQ(a->getChildByTag(8), nullptr);
    // This call passes no tag, and the child must keep the 7 it was given under its first parent.
    b->addChild(child); // moves: a node has one parent
    EXPECT_EQ(a->getChildrenCount(), 0u);
    EXPECT_EQ(child->getParent(), b.get());
    EXPECT_EQ(child->getTag(), 7);
    // Here b is the child's own parent, so accepting it would close the tree into a loop; the add
    // leaves both nodes as they were.
    child->addChild(b.get()); // an ancestor cannot become a child
    EXPECT_EQ(child->getChildrenCount(), 0u);
    b->removeChildByTag(7);
    EXPECT_EQ(b->getChildrenCount(), 0u);
}

TEST(NodeAppearance, OpacityAndColourCascade) {
    RefPtr<Node> parent = Node::create();
    Node* child = Node::create();
    Node* grandChild = Node::create();
    parent->addChild(child);
    child->addChild(grandChild);
    parent->setOpacity(128);
    child->setOpacity(128);
    // Displayed opacity is the product along the chain: 128 * 128 / 255 is about 64.25, shown as
    // 64. The grandchild's own opacity stays 255.
    EXPECT_EQ(grandChild->getDisplayedOpacity(), 64);
    EXPECT_EQ(grandChild->getOpacity(), 255);
    parent->setColor({255, 0, 128});
    EXPECT_EQ(grandChild->getDisplayedColor(), (Color3B{255, 0, 128}));
    // A child added later picks up the cascaded values.
    Node* late = Node::create();
    child->addChild(late);
    EXPECT_EQ(late->getDisplayedOpacity(), 64);
    // Switching the cascade off on child cuts off what lies below it, so the grandchild shows its
    // own 255. The child still takes its parent's share and remains at 64.
    child->setCascadeOpacityEnabled(false);
    EXPECT_EQ(grandChild->getDisplayedOpacity(), 255);
    EXPECT_EQ(child->getDisplayedOpacity(), 64);
}

// Counts enters and exits, and can take itself out of its parent while the parent is still
// entering its children.
class EnterCounter : public Node {
public:
    static EnterCounter* create() { return createNode<EnterCounter>(); }
    void onEnter() override {
        // The base class goes first, so the node has finished entering before it may remove itself
        // and be made to exit.
        Node::onEnter();
        ++enters;
        if (removeSelfOnEnter)
            removeFromParent();
    }
    void onExit() override {
        Node::onExit();
        ++exits;
    }
    int enters = 0, exits = 0;
    bool removeSelfOnEnter = false;
};

TEST(NodeLifecycle, EnterAndExitFollowTheRunningTree) {
    RefPtr<Scene> scene = Scene::create();
    // Held by a RefPtr so that the counters can still be read after the scene has let the node go.
    RefPtr<EnterCounter> early = EnterCounter::create();
    scene->addChild(early.get());
    EXPECT_EQ(early->enters, 0); // the scene is not running yet
    scene->onEnter();
    EXPECT_TRUE(early->isRunning());
    EXPECT_EQ(early->enters, 1);
    RefPtr<EnterCounter> late = EnterCounter::create();
    scene->addChild(late.get()); // added to a running tree: enters at once
    EXPECT_EQ(late->enters, 1);
    scene->removeChild(late.get());
    EXPECT_EQ(late->exits, 1);
    EXPECT_FALSE(late->isRunning());
    scene->onExit();
    EXPECT_EQ(early->exits, 1);
    EXPECT_FALSE(early->isRunning());
}

TEST(NodeLifecycle, ANodeRemovingItselfWhileEnteringIsSafe) {
    RefPtr<Scene> scene = Scene::create();
    for (int i = 0; i < 3; ++i) {
        EnterCounter* n = EnterCounter::create();
        // The middle of three children removes itself, so the walk has a sibling to visit both
        // before and after the gap.
        n->removeSelfOnEnter = (i == 1);
        scene->addChild(n, 0, i);
    }
    scene->onEnter();
    EXPECT_EQ(scene->getChildrenCount(), 2u);
    EXPECT_EQ(scene->getChildByTag(1), nullptr);
    // Draining gives up the pool's hold on the removed node, so the exit below runs after that
    // node has lost its last owner.
    AutoreleasePool::instance().drain();
    scene->onExit();
}

// Counts destructions in a static that each test sets to zero before use. On exit a node can also
// move to another parent or remove itself, and the move wins if both are asked for.
class Tracked : public Node {
public:
    static Tracked* create() { return createNode<Tracked>(); }
    ~Tracked() override { ++destroyed; }
    void onExit() override {
        Node::onExit();
        // The requests are copied before the members are cleared, because adding or removing may
        // call onExit again on this same node.
        Node* to = moveOnExit;
        bool remove = removeSelfOnExit;
        moveOnExit = nullptr, removeSelfOnExit = false; // once: the inner removal exits it again
        if (to)
            to->addChild(this);
        else if (remove)
            removeFromParent();
    }
    static inline int destroyed = 0;
    bool removeSelfOnExit = false;
    Node* moveOnExit = nullptr;
};

// Removals in a scattered order mixed with reorders, lookups and walks: after each step the children are
// the model's, in z order with insertion order among equals, and each removed child went exactly once.
TEST(NodeTree, ScatteredRemovalsKeepTheRestInOrder) {
    Tracked::destroyed = 0;
    RefPtr<Node> parent = Node::create();
    // What the test expects of one child. The arrival number decides between equal z values.
    struct Entry {
        int tag, z;
        long arrival;
    };
    std::vector<Entry> model;
    long arrivals = 0;
    const int kChildren = 300;
    for (int i = 0; i < kChildren; ++i) {
        parent->addChild(Tracked::create(), i % 5, i);
        model.push_back({i, i % 5, arrivals++});
    }
    AutoreleasePool::instance().drain(); // only the parent keeps them
    // Sorts a copy, so that model keeps its own order and the index picked in the loop stays valid
    // for erasing.
    auto expected = [&] {
        std::vector<Entry> sorted = model;
        std::stable_sort(sorted.begin(), sorted.end(), [](const Entry& a, const Entry& b) {
            return a.z != b.z ? a.z < b.z : a.arrival < b.arrival;
        });
        std::vector<int> tags;
        for (const Entry& e : sorted)
            tags.push_back(e.tag);
        return tags;
    };
    unsigned seed = 7;
    int removed = 0;
    for (int step = 0; !model.empty(); ++step) {
        // A fixed seed gives the same sequence on each run, and unsigned overflow wraps by
        // definition. The pick drops the low eight bits, which repeat with short periods in this
        // kind of generator.
        seed = seed * 1103515245u + 12345u;
        size_t pick = (seed >> 8) % model.size();
        int tag = model[pick].tag;
        // One step in seven reorders and removes nothing; the other six each remove a child, so
        // the loop ends.
        if (step % 7 == 3) { // a reorder between removals
            parent->reorderChild(parent->getChildByTag(tag), (step / 7) % 4);
            model[pick].z = (step / 7) % 4;
            // A reordered child goes behind the others of its new z, hence a new, highest arrival
            // number, even when z did not change.
            model[pick].arrival = arrivals++;
            continue;
        }
        parent->removeChild(parent->getChildByTag(tag));
        model.erase(model.begin() + static_cast<std::ptrdiff_t>(pick));
        ++removed;
        // Comparing after each removal catches both a child kept too long and one released twice,
        // at the step where it happens.
        ASSERT_EQ(Tracked::destroyed, removed);
        ASSERT_EQ(parent->getChildrenCount(), model.size());
        if (step % 5 == 0) { // a walk now and then; between walks the holes stay
            ASSERT_EQ(tagsOf(parent.get()), expected()) << "after step " << step;
        }
    }
    EXPECT_EQ(Tracked::destroyed, kChildren);
    EXPECT_TRUE(parent->getChildren().empty());
}

// A child whose exit removes it again, or moves it to another parent, is released once and stays where
// its exit put it.
TEST(NodeTree, AChildRemovedOrMovedByItsOwnExitIsReleasedOnce) {
    Tracked::destroyed = 0;
    RefPtr<Scene> scene = Scene::create();
    RefPtr<Node> other = Node::create();
    // The scene has to be running, since it is the exit during removal that triggers the nested
    // remove or move.
    scene->onEnter();
    Tracked* leaving = Tracked::create();
    Tracked* moving = Tracked::create();
    scene->addChild(Node::create(), 0, 1);
    scene->addChild(leaving, 0, 2);
    scene->addChild(moving, 0, 3);
    scene->addChild(Node::create(), 0, 4);
    // After this the scene is the sole owner, so a removed child is destroyed at once unless
    // something else takes it.
    AutoreleasePool::instance().drain();
    leaving->removeSelfOnExit = true;
    moving->moveOnExit = other.get();
    // The exit calls removeFromParent() while this removal is still under way. A count of 1 means
    // the two together released the node once.
    scene->removeChild(leaving);
    EXPECT_EQ(Tracked::destroyed, 1);
    scene->removeChild(moving);
    EXPECT_EQ(Tracked::destroyed, 1) << "kept by its new parent";
    EXPECT_EQ(moving->getParent(), other.get());
    EXPECT_EQ(other->getChildrenCount(), 1u);
    EXPECT_EQ(tagsOf(scene.get()), (std::vector<int>{1, 4}));
    other->removeAllChildren();
    EXPECT_EQ(Tracked::destroyed, 2);
    scene->onExit();
}

TEST(NodeLifetime, PoolFreesUnkeptNodesAndParentsKeepChildren) {
    // Empties the pool before taking the baseline; objects left there by earlier tests would
    // otherwise be freed at the next drain and spoil the differences.
    AutoreleasePool::instance().drain();
    int64_t before = Ref::liveObjects();
    RefPtr<Node> kept = Node::create();
    Node* child = Node::create();
    kept->addChild(child);
    Node::create(); // nobody keeps it
    // The three are kept, child and the node nobody keeps; the pool still holds that last one.
    EXPECT_EQ(Ref::liveObjects(), before + 3);
    AutoreleasePool::instance().drain();
    EXPECT_EQ(Ref::liveObjects(), before + 2);
    // The pool has given up its reference, which leaves the parent's.
    EXPECT_EQ(child->referenceCount(), 1u);
    kept->removeAllChildren();
    EXPECT_EQ(Ref::liveObjects(), before + 1);
    kept.reset();
    EXPECT_EQ(Ref::liveObjects(), before);
}

} // namespace
} // namespace eng
