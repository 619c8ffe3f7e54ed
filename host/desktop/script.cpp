// Reading the script format of scripted play.
#include "script.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <map>
#include <sstream>

#include "engine/log.h"

namespace {

// Turns script text into steps sorted by frame, and writes the header and touch lines that read
// back the same way. readScriptFile loads the file, reads the recording header if the caller wants
// it, and gives the same text to parseScript, which passes over the header because its lines start
// with '#'. Every other line is a frame, an action from this table and the arguments readArgs
// expects for it. A reader returns a complete result or, after a message on stderr, nothing.
const std::map<std::string, ScriptStep::Kind> kKinds = {
    {"tap", ScriptStep::Kind::Tap},
    {"drag", ScriptStep::Kind::Drag},
    {"back", ScriptStep::Kind::Back},
    {"background", ScriptStep::Kind::Background},
    {"foreground", ScriptStep::Kind::Foreground},
    {"screenshot", ScriptStep::Kind::Screenshot},
    {"dump", ScriptStep::Kind::Dump},
    {"quit", ScriptStep::Kind::Quit},
    {"build", ScriptStep::Kind::Build},
    {"down", ScriptStep::Kind::Down},
    {"move", ScriptStep::Kind::Move},
    {"up", ScriptStep::Kind::Up},
    {"speed", ScriptStep::Kind::Speed},
    {"hover", ScriptStep::Kind::Hover},
    {"hover-end", ScriptStep::Kind::HoverEnd},
};

// Reads the arguments of the kind already set in `step` and checks the ranges that matter later,
// such as a drag's steps, which expand divides by. Kinds without arguments succeed at once; words
// left over are the caller's to refuse.
bool readArgs(std::istringstream& in, ScriptStep& step) {
    switch (step.kind) {
    case ScriptStep::Kind::Tap:
    case ScriptStep::Kind::Down:
    case ScriptStep::Kind::Move:
    case ScriptStep::Kind::Up:
    case ScriptStep::Kind::Hover:
        return static_cast<bool>(in >> step.x1 >> step.y1);
    case ScriptStep::Kind::Speed:
        return static_cast<bool>(in >> step.speed) && step.speed >= 1 && step.speed <= 3;
    case ScriptStep::Kind::Drag:
        return static_cast<bool>(in >> step.x1 >> step.y1 >> step.x2 >> step.y2 >> step.steps) &&
               step.steps > 0 && step.steps <= kMaxDragSteps;
    case ScriptStep::Kind::Build:
        return static_cast<bool>(in >> step.towerKind >> step.col >> step.row);
    case ScriptStep::Kind::Screenshot:
    case ScriptStep::Kind::Dump:
        // The name ends at the first space, so a path with a space in it leaves an extra word and
        // the line is refused.
        return static_cast<bool>(in >> step.file);
    default:
        return true;
    }
}

} // namespace

std::optional<std::vector<ScriptStep>> parseScript(const std::string& text,
                                                   const std::string& nameForErrors) {
    std::vector<ScriptStep> steps;
    std::istringstream lines(text);
    std::string line;
    int lineNumber = 0;
    // Running total of inputs the script will turn into, checked after each line so that a short
    // text cannot fill memory with long drags.
    long expanded = 0;
    while (std::getline(lines, line)) {
        ++lineNumber;
        // '\r' counts as blank, so empty lines in a file with Windows line ends are skipped too.
        size_t first = line.find_first_not_of(" \t\r");
        if (first == std::string::npos || line[first] == '#')
            continue;
        std::istringstream in(line);
        ScriptStep step;
        std::string action, extra;
        // Stays at end() when the frame or the action is missing, so one test below covers both
        // that and an unknown action.
        auto kind = kKinds.end();
        if (in >> step.frame >> action)
            kind = kKinds.find(action);
        bool ok = kind != kKinds.end() && step.frame >= 0 && step.frame <= kMaxScriptFrame;
        if (ok) {
            step.kind = kind->second;
            // A word after the last argument makes the line unreadable: "10 back now" is refused.
            ok = readArgs(in, step) && !(in >> extra);
        }
        if (!ok) {
            std::fprintf(stderr, "script %s line %d: cannot read \"%s\"\n",
                         eng::printable(nameForErrors, 4096).c_str(), lineNumber,
                         eng::printable(line).c_str());
            return std::nullopt;
        }
        // Follows what expand in the host produces: a tap is a press and a release, and a drag of
        // 10 steps is 12 inputs, the press, ten moves and the release. Screenshot, dump and quit
        // steps count as 1 although they add no input.
        expanded += step.kind == ScriptStep::Kind::Tap    ? 2
                    : step.kind == ScriptStep::Kind::Drag ? step.steps + 2L
                                                          : 1;
        if (expanded > kMaxScriptInputs) {
            std::fprintf(stderr, "script %s line %d: the script expands to more than %ld inputs\n",
                         eng::printable(nameForErrors, 4096).c_str(), lineNumber, kMaxScriptInputs);
            return std::nullopt;
        }
        steps.push_back(step);
    }
    // Lines may stand in any frame order in the file. Steps of the same frame keep their order
    // from the file, so a "down" written before an "up" stays before it.
    std::stable_sort(steps.begin(), steps.end(),
                     [](const ScriptStep& a, const ScriptStep& b) { return a.frame < b.frame; });
    return steps;
}

namespace {

std::optional<std::string> readWholeFile(const std::string& path) {
    // The opened file is checked: a folder reads as nothing (an empty script), a device never ends, a pipe
    // may never open (hence no waiting for a writer).
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        std::fprintf(stderr, "script %s: cannot open it: %s\n", eng::printable(path, 4096).c_str(),
                     std::strerror(errno));
        return std::nullopt;
    }
    // Closes the descriptor on every way out of the function.
    struct Closer {
        int fd;
        ~Closer() { close(fd); }
    } closer{fd};
    struct stat st {};
    // Asks about the open descriptor rather than the path, so the answer is about the very file
    // that will be read.
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        std::fprintf(stderr, "script %s: is %s, not a script file\n", eng::printable(path, 4096).c_str(),
                     S_ISDIR(st.st_mode) ? "a folder" : "not a regular file");
        return std::nullopt;
    }
    // Checked before the buffer below is allocated at the file's size.
    if (st.st_size > kMaxScriptBytes) {
        std::fprintf(stderr, "script %s: %lld bytes, more than a script may be (%ld)\n",
                     eng::printable(path, 4096).c_str(), static_cast<long long>(st.st_size), kMaxScriptBytes);
        return std::nullopt;
    }
    std::string text(static_cast<size_t>(st.st_size), '\0');
    size_t got = 0;
    // One read may return less than was asked for, so it goes on until the buffer is full. An
    // interrupted call is repeated; an end of file before the expected size counts as a failure.
    while (got < text.size()) {
        const ssize_t n = read(fd, text.data() + got, text.size() - got);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            std::fprintf(stderr, "script %s: cannot read it\n", eng::printable(path, 4096).c_str());
            return std::nullopt;
        }
        got += static_cast<size_t>(n);
    }
    return text;
}

// "WxH" with both sides whole numbers from 1 to 8192.
bool readSize(const std::string& text, int& w, int& h) {
    unsigned long long a = 0, b = 0;
    char x = 0;
    std::string rest;
    std::istringstream in(text);
    // The last read must fail: if it finds anything after the second number, as in "960x640x2",
    // the text is refused.
    if (!(in >> a >> x >> b) || x != 'x' || (in >> rest) || a < 1 || b < 1 || a > 8192 || b > 8192)
        return false;
    w = static_cast<int>(a);
    h = static_cast<int>(b);
    return true;
}

} // namespace

// A text without the recording's first line gives a header with isRecord false, which is no error.
// Only a known key with a bad value gives nothing.
std::optional<RecordHeader> parseRecordHeader(const std::string& text, const std::string& nameForErrors) {
    RecordHeader header;
    std::istringstream lines(text);
    std::string line;
    int lineNumber = 0;
    while (std::getline(lines, line)) {
        ++lineNumber;
        // Without this, the first line of a file with Windows line ends would not match and a
        // recording would pass for a plain script.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (lineNumber == 1) {
            if (line != kRecordFirstLine)
                return header; // a plain script
            header.isRecord = true;
            continue;
        }
        if (line.rfind("# ", 0) != 0)
            break; // the header ends at the first line that is not a comment
        std::istringstream in(line.substr(2));
        std::string key, value, extra;
        in >> key >> value;
        // Each key takes exactly one word. For an unknown key the result is ignored, so free text
        // in a comment does no harm.
        bool ok = !value.empty() && !(in >> extra);
        if (key == "seed") {
            uint64_t seed = 0;
            const auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), seed);
            ok = ok && ec == std::errc() && end == value.data() + value.size();
            if (ok)
                header.seed = seed;
        } else if (key == "size") {
            int w = 0, h = 0;
            ok = ok && readSize(value, w, h);
            header.width = w;
            header.height = h;
        } else if (key == "stage") {
            // Digits and length are checked before stoi runs, so it cannot throw: "abc" and "100"
            // stop at those tests, and "24" at the range. "023" is refused for its length.
            ok = ok && value.find_first_not_of("0123456789") == std::string::npos && value.size() <= 2 &&
                 std::stoi(value) <= 23;
            if (ok)
                header.stage = std::stoi(value);
        } else if (key == "lang") {
            header.lang = value;
        } else if (key == "promo-url") {
            header.promoUrl = value;
        } else {
            continue; // a comment of the recording (what it is, how to replay it)
        }
        if (!ok) {
            std::fprintf(stderr, "script %s line %d: cannot read the header line \"%s\"\n",
                         eng::printable(nameForErrors, 4096).c_str(), lineNumber,
                         eng::printable(line).c_str());
            return std::nullopt;
        }
    }
    return header;
}

// Values that are not set get no line, and parseRecordHeader then leaves them unset as well.
std::string formatRecordHeader(const RecordHeader& header) {
    std::ostringstream out;
    out << kRecordFirstLine << "\n";
    if (header.seed)
        out << "# seed " << *header.seed << "\n";
    if (header.width && header.height)
        out << "# size " << *header.width << "x" << *header.height << "\n";
    if (header.stage)
        out << "# stage " << *header.stage << "\n";
    if (!header.lang.empty())
        out << "# lang " << header.lang << "\n";
    if (!header.promoUrl.empty())
        out << "# promo-url " << header.promoUrl << "\n";
    // "replay:" is not a key the reader knows, so this line is skipped as a comment.
    out << "# replay: tower-defense --headless --script THIS_FILE, with a copy of the data folder as it "
           "was when the recording started\n";
    return out.str();
}

// Gives a complete script line with its line end: frame 412, "down", 100.5 and 20 become "412 down
// 100.5 20".
std::string formatRecordedTouch(long frame, const char* action, float x, float y) {
    // With the recorder's action words a line has at most 59 characters; snprintf would cut a
    // longer one.
    char line[96];
    // Nine significant digits read back to the very same float.
    std::snprintf(line, sizeof line, "%ld %s %.9g %.9g\n", frame, action, static_cast<double>(x),
                  static_cast<double>(y));
    return line;
}

std::optional<std::vector<ScriptStep>> readScriptFile(const std::string& path) {
    return readScriptFile(path, nullptr);
}

// With a null `header` the recording's header lines are passed over unchecked. Otherwise *header
// is filled before the steps are parsed, so it may be set even when the result is empty.
std::optional<std::vector<ScriptStep>> readScriptFile(const std::string& path, RecordHeader* header) {
    auto text = readWholeFile(path);
    if (!text)
        return std::nullopt;
    if (header) {
        auto read = parseRecordHeader(*text, path);
        if (!read)
            return std::nullopt;
        *header = *read;
    }
    return parseScript(*text, path);
}
