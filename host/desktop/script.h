// Scripted play: timed inputs and probes, one per line: "<frame> <action> <args...>", in design points.
//   tap X Y | drag X1 Y1 X2 Y2 N | back | background | foreground | screenshot FILE | dump FILE | quit
//   | build KIND COL ROW (a tower on a path cell of the running battle)
// Blank lines and lines starting with '#' are skipped.
#pragma once

#include <optional>
#include <string>
#include <vector>

// The last frame a step may name: far past any real run, and low enough that the host's frame arithmetic
// (a drag's steps after its frame, the run's length after the last step) stays inside a long.
constexpr long kMaxScriptFrame = 100'000'000;

struct ScriptStep {
    enum class Kind { Tap, Drag, Back, Background, Foreground, Screenshot, Dump, Quit, Build };
    long frame = 0;
    Kind kind = Kind::Quit;
    float x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    int steps = 1;
    int towerKind = 0, col = 0, row = 0; // build

    std::string file;
};

// Steps sorted by frame (stable); nullopt and a message on stderr naming the line when it is malformed.
std::optional<std::vector<ScriptStep>> parseScript(const std::string& text, const std::string& nameForErrors);
std::optional<std::vector<ScriptStep>> readScriptFile(const std::string& path);
