// The battle's effect trees (the area effects' looks, the slow-down marker, and the one tree of each
// one-shot effect that the map's effect layer poses): each file's trees are kept once they have played
// and shown again from their first frame, and each file is read once: a pool that runs dry in a busy
// battle builds new trees from the parsed file without touching the disk.
#pragma once

#include <string>
#include <vector>

#include "battle/model/ShotHits.h"
#include "engine/node.h"
#include "engine/ref_ptr.h"
#include "engine/scene_reader.h"

class HitEffects {
public:
    static HitEffects& instance();

    // A tree of `file` (autoreleased) with its sequence started from the beginning: a kept one, or one
    // read now; null when the file gave none (the reader logged).
    eng::Node* take(const char* file);
    // Keeps a tree of `file` for a later take; one still in a tree or running actions is not kept.
    void giveBack(const char* file, eng::Node* tree);
    // Trees kept for reuse (tests).
    size_t keptCount() const;
    // An area effect's look at the end of its sequence as the battle's rules read it (its length and its
    // root's box), read from `file` once; not found (with one log line) when the file gives no tree or
    // plays no sequence.
    const shots::AreaEffectShape& shapeOf(const char* file);

private:
    struct File {
        std::string name;
        eng::SceneFile scene; // loaded at the first tree needed (empty until then, or when it failed)
        std::vector<eng::RefPtr<eng::Node>> trees; // given back
    };
    File& fileNamed(const char* name);
    // A new tree of the file (autoreleased); the file is loaded the first time (again after a failure,
    // so a file added later is found). Null when it gives none (logged).
    static eng::Node* build(File& file);
    // Drops every kept tree once pictures were removed from the cache: their sprites show the old
    // pictures, which the battle's batches (made over the new ones) refuse.
    void dropStaleTrees();
    static void restart(eng::Node* tree);

    struct Shape {
        std::string file;
        shots::AreaEffectShape shape;
    };
    static shots::AreaEffectShape readShape(const char* file);

    std::vector<File> files_;
    std::vector<Shape> shapes_; // not dropped with the trees: numbers, not pictures
    unsigned textureRemovalsSeen_ = 0;
};
