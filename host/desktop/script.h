// Scripted play: timed inputs and probes, one per line: "<frame> <action> <args...>", in design points.
//   tap X Y | drag X1 Y1 X2 Y2 N | back | background | foreground | screenshot FILE | dump FILE | quit
//   | build KIND COL ROW (a tower on a path cell of the running battle)
//   | down X Y | move X Y | up X Y (the single finger, as a recording writes it) | speed N (1..3)
//   | hover X Y | hover-end (a desktop mouse resting with no button down, and leaving the window)
// Blank lines and lines starting with '#' are skipped. A recording (--record) opens with a header of
// comment lines that say how its run was started (RecordHeader).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The last frame a step may name: far past any real run, and low enough that the host's frame arithmetic
// (a drag's steps after its frame, the run's length after the last step) stays inside a long.
constexpr long kMaxScriptFrame = 100'000'000;

// A drag's steps (one move a frame: nearly three minutes), and the inputs a whole script may expand to
// (a tap is two, a drag its steps and two, anything else one): far past any real script, and small
// enough that the expanded script stays a few tens of megabytes.
constexpr int kMaxDragSteps = 10'000;
constexpr long kMaxScriptInputs = 1'000'000;
// A script file's size: a line is a few tens of bytes, so this holds far more lines than the inputs allow.
constexpr long kMaxScriptBytes = 16L << 20;

struct ScriptStep {
    enum class Kind {
        Tap,
        Drag,
        Back,
        Background,
        Foreground,
        Screenshot,
        Dump,
        Quit,
        Build,
        Down,
        Move,
        Up,
        Speed,
        Hover,
        HoverEnd
    };
    long frame = 0;
    Kind kind = Kind::Quit;
    float x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    int steps = 1;
    int towerKind = 0, col = 0, row = 0; // build
    int speed = 1;                       // speed

    std::string file;
};

// Steps sorted by frame (stable); nullopt and a message on stderr naming the line when it is malformed or
// the script would expand past its caps. The file must be a regular file within kMaxScriptBytes.
std::optional<std::vector<ScriptStep>> parseScript(const std::string& text, const std::string& nameForErrors);
std::optional<std::vector<ScriptStep>> readScriptFile(const std::string& path);

// The first line of a recording, and the settings of its run in the comment lines after it:
//   # tower-defense input record
//   # seed N | # size WxH | # stage N | # lang CODE | # promo-url URL
// A replay takes each of them that its own command line does not give.
constexpr const char* kRecordFirstLine = "# tower-defense input record";
struct RecordHeader {
    bool isRecord = false;
    std::optional<uint64_t> seed;
    std::optional<int> width, height, stage;
    std::string lang, promoUrl;
};
// The header of a script's text (isRecord false for a plain script); nullopt and a message on stderr when
// a header line cannot be read.
std::optional<RecordHeader> parseRecordHeader(const std::string& text, const std::string& nameForErrors);
// The header lines a recording starts with.
std::string formatRecordHeader(const RecordHeader& header);
// One recorded step as a script line (coordinates written so they read back to the same float).
std::string formatRecordedTouch(long frame, const char* action, float x, float y);

// Reads the script file and its header (when `header` is given).
std::optional<std::vector<ScriptStep>> readScriptFile(const std::string& path, RecordHeader* header);
