// The one list of the game's screens by scene id: which loader reads a scene-file screen, or which function
// builds a screen made in code. The dispatcher's table (app/SceneTable) takes its builders from here.
#pragma once

#include <span>

#include "core/SceneTable.h"

struct ScreenEntry {
    int id;
    // A scene-file screen: the loader registered under the id's class name while its file is read.
    ScreenLoaderFactory loader;
    // A screen built in code (no scene file).
    eng::Scene* (*buildInCode)() = nullptr;
};

std::span<const ScreenEntry> screenList();
