// Loaders of the standard kinds drawn by the rendering part: LayerColor, Sprite, SpriteBatchNode, Label,
// LabelAtlas; frame lists and sprite frames for the reader and the animation tracks.
#include <cstddef>
#include <memory>
#include <mutex>
#include <set>

#include "engine/label.h"
#include "engine/label_atlas.h"
#include "engine/layer_color.h"
#include "engine/log.h"
#include "engine/node_loader_library.h"
#include "engine/sprite.h"
#include "engine/sprite_batch_node.h"
#include "engine/sprite_frame_cache.h"
#include "scenefile/kind_loader.h"
#include "scenefile/scene_building.h"

namespace eng::scenefile {
namespace {

// Builds the drawn kinds from their keys and supplies the sprite frames they use. In most kinds
// make() checks the creation keys and returns null after logging a bad one, while nodes of custom
// classes arrive ready-made in applyProperties(), which Sprite and Label override to set those
// keys afterwards. Frame names are looked up in the shared SpriteFrameCache, which loadAtlases()
// fills, so a file's lists must be loaded before its sprites are made or its frame tracks play.
class LayerColorKind : public KindLoader<LayerColor> {
public:
    LayerColorKind() : KindLoader("LayerColor") {}

protected:
    // Colour, opacity and size are the common keys; without a size it covers the design area.
    LayerColor* make(const NodeProperties&) override {
        return LayerColor::create(Color4B{255, 255, 255, 255});
    }
};

// Both keys are read before either is applied, and each is applied only when present, so a flip
// that a custom class chose for itself survives.
bool readFlips(Sprite* sprite, const NodeProperties& props) {
    bool flipX = false, flipY = false;
    if (!props.getBool("flipX", flipX) || !props.getBool("flipY", flipY))
        return false;
    if (props.has("flipX"))
        sprite->setFlipX(flipX);
    if (props.has("flipY"))
        sprite->setFlipY(flipY);
    return true;
}

class SpriteKind : public KindLoader<Sprite> {
public:
    SpriteKind() : KindLoader("Sprite", {"picture", "frame", "flipX", "flipY"}) {}

protected:
    Sprite* make(const NodeProperties& props) override {
        std::string picture, frame;
        if (!props.getString("picture", picture) || !props.getString("frame", frame))
            return nullptr;
        // A frame name wins over a picture; with neither, the result is a sprite without a picture
        // of its own.
        if (!frame.empty())
            return Sprite::createWithSpriteFrameName(frame);
        if (!picture.empty())
            return Sprite::create(picture);
        return Sprite::create();
    }
    // Frame and picture were used up by make(), so only the flips are left to apply.
    bool configure(Sprite* sprite, const NodeProperties& props) override { return readFlips(sprite, props); }
};

// A custom class of the Sprite kind gets its frame or picture set after it is made.
class SpriteKindForClasses : public SpriteKind {
public:
    // Replaces the inherited version, which would apply only the flips. Plain sprites do not come
    // through here: createNode() still makes them from their keys.
    bool applyProperties(Node* node, const NodeProperties& props) override {
        auto* sprite = dynamic_cast<Sprite*>(node);
        if (!sprite)
            return props.fail("class", "the class does not make a Sprite");
        std::string frame;
        if (!props.getString("frame", frame))
            return false;
        if (!frame.empty()) {
            SpriteFrame* f = SpriteFrameCache::instance().spriteFrameByName(frame);
            if (!f)
                return props.fail("frame", "no such sprite frame");
            sprite->setSpriteFrame(f);
        } else if (props.has("picture")) {
            // Reached only without a frame. When both keys are given the picture is ignored, as it
            // is in make().
            return props.fail("picture", "a custom Sprite class takes a \"frame\"");
        }
        return readFlips(sprite, props);
    }
};

class SpriteBatchNodeKind : public KindLoader<SpriteBatchNode> {
public:
    SpriteBatchNodeKind() : KindLoader("SpriteBatchNode", {"picture", "capacity"}) {}

protected:
    SpriteBatchNode* make(const NodeProperties& props) override {
        std::string picture;
        int capacity = static_cast<int>(SpriteBatchNode::kDefaultCapacity);
        if (!props.getString("picture", picture) || !props.getInt("capacity", capacity))
            return nullptr;
        // The sign is checked before the cast to size_t, where a negative capacity would become a
        // huge one.
        if (picture.empty() || capacity <= 0) {
            props.fail("picture", "a SpriteBatchNode needs a \"picture\" and a positive \"capacity\"");
            return nullptr;
        }
        return SpriteBatchNode::create(picture, static_cast<size_t>(capacity));
    }
};

// The match is exact, including case, and the output is left alone for an unknown name.
bool alignmentFrom(const std::string& name, TextAlignment& out) {
    if (name == "left")
        out = TextAlignment::Left;
    else if (name == "center")
        out = TextAlignment::Center;
    else if (name == "right")
        out = TextAlignment::Right;
    else
        return false;
    return true;
}

class LabelKind : public KindLoader<Label> {
public:
    LabelKind() : KindLoader("Label", {"text", "font", "fontSize", "dimensions", "alignment"}) {}

protected:
    // The initial values are the defaults for absent keys.
    struct Text {
        std::string text, font = "DejaVu Sans", alignment = "left";
        float size = 24;
        Size dimensions;
        TextAlignment align = TextAlignment::Left;
    };
    // Shared by make() and applyProperties(), so plain and custom labels accept the same values
    // and fail with the same messages.
    static bool read(const NodeProperties& props, Text& t) {
        if (!props.getString("text", t.text) || !props.getString("font", t.font) ||
            !props.getFloat("fontSize", t.size) || !props.getSize("dimensions", t.dimensions) ||
            !props.getString("alignment", t.alignment))
            return false;
        if (t.size <= 0)
            return props.fail("fontSize", "must be positive");
        if (!alignmentFrom(t.alignment, t.align))
            return props.fail("alignment", "is left, center or right");
        return true;
    }
    Label* make(const NodeProperties& props) override {
        Text t;
        if (!read(props, t))
            return nullptr;
        return Label::create(t.text, t.font, t.size, t.dimensions, t.align);
    }
    // make() has already used every key, so nothing is left to set.
    bool configure(Label* label, const NodeProperties& props) override { return true; }

public:
    bool applyProperties(Node* node, const NodeProperties& props) override {
        auto* label = dynamic_cast<Label*>(node);
        if (!label)
            return props.fail("class", "the class does not make a Label");
        // Keys absent from the file take the defaults of Text, not the label's current values: a
        // custom label that set its own string in code ends up with an empty one unless the file
        // gives "text".
        Text t;
        if (!read(props, t))
            return false;
        label->setFontName(t.font);
        label->setFontSize(t.size);
        label->setDimensions(t.dimensions);
        label->setHorizontalAlignment(t.align);
        label->setString(t.text);
        return true;
    }
};

class LabelAtlasKind : public KindLoader<LabelAtlas> {
public:
    LabelAtlasKind()
        : KindLoader("LabelAtlas", {"text", "picture", "cellWidth", "cellHeight", "firstChar"}) {}

protected:
    LabelAtlas* make(const NodeProperties& props) override {
        std::string text, picture, first = "0";
        // Starting from 0 makes a missing cell size fail the check below, just as a negative one
        // does.
        int w = 0, h = 0;
        if (!props.getString("text", text) || !props.getString("picture", picture) ||
            !props.getInt("cellWidth", w) || !props.getInt("cellHeight", h) ||
            !props.getString("firstChar", first))
            return nullptr;
        if (picture.empty() || w <= 0 || h <= 0) {
            props.fail("picture",
                       "a LabelAtlas needs a \"picture\" and positive \"cellWidth\" and \"cellHeight\"");
            return nullptr;
        }
        // The size counts bytes, so a single character outside ASCII, which takes several bytes in
        // UTF-8, is refused as well.
        if (first.size() != 1) {
            props.fail("firstChar", "wants one character");
            return nullptr;
        }
        return LabelAtlas::create(text, picture, w, h, first[0]);
    }
};

} // namespace

void registerRenderKinds(NodeLoaderLibrary& library) {
    library.registerLoader("LayerColor", std::make_unique<LayerColorKind>());
    // The variant for custom classes also serves plain sprites, since it inherits make() and
    // configure() unchanged.
    library.registerLoader("Sprite", std::make_unique<SpriteKindForClasses>());
    library.registerLoader("SpriteBatchNode", std::make_unique<SpriteBatchNodeKind>());
    library.registerLoader("Label", std::make_unique<LabelKind>());
    library.registerLoader("LabelAtlas", std::make_unique<LabelAtlasKind>());
}

// Loads the lists in order and stops at the first failure; those loaded before it stay in the
// cache and stay recorded.
bool loadAtlases(const std::vector<std::string>& atlases, const std::string& file) {
    // Each list once per run: reading a unit's body at every spawn must not re-read its atlas.
    static std::mutex mutex;
    static std::set<std::string> loaded;
    static unsigned removalsSeen = 0;
    {
        std::lock_guard lock(mutex);
        // Frames were removed since (the cache emptied, perhaps refilled by another list): load again.
        unsigned removals = SpriteFrameCache::instance().removals();
        if (removals != removalsSeen) {
            loaded.clear();
            removalsSeen = removals;
        }
    }
    for (const std::string& atlas : atlases) {
        {
            // The lock covers only the lookup and is released before the list is read, so other
            // callers need not wait for the file. Two callers may then load the same list, and the
            // set still keeps one entry. The inner block also matters for the lock taken further
            // down: std::mutex cannot be locked twice by one thread.
            std::lock_guard lock(mutex);
            if (loaded.count(atlas))
                continue;
        }
        if (!SpriteFrameCache::instance().addSpriteFramesWithFile(atlas)) {
            log("SceneReader: %s: the frame list \"%s\" cannot be loaded", printable(file, 4096).c_str(),
                printable(atlas).c_str());
            return false;
        }
        std::lock_guard lock(mutex);
        // Recorded only after success, so a list that failed is tried again at the next call.
        loaded.insert(atlas);
    }
    return true;
}

// On failure the sprite keeps the frame it shows.
bool showSpriteFrame(Node* node, const std::string& frameName, const std::string& file) {
    auto* sprite = dynamic_cast<Sprite*>(node);
    if (!sprite) {
        log("SceneReader: %s: a sprite-frame track animates a node that is not a Sprite",
            printable(file, 4096).c_str());
        return false;
    }
    SpriteFrame* frame = SpriteFrameCache::instance().spriteFrameByName(frameName);
    if (!frame)
        return false; // the cache has logged the name
    sprite->setSpriteFrame(frame);
    return true;
}

} // namespace eng::scenefile
