// Reading the script format of scripted play.
#include "script.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <map>
#include <sstream>

namespace {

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
};

bool readArgs(std::istringstream& in, ScriptStep& step) {
    switch (step.kind) {
    case ScriptStep::Kind::Tap:
        return static_cast<bool>(in >> step.x1 >> step.y1);
    case ScriptStep::Kind::Drag:
        return static_cast<bool>(in >> step.x1 >> step.y1 >> step.x2 >> step.y2 >> step.steps) &&
               step.steps > 0 && step.steps <= kMaxDragSteps;
    case ScriptStep::Kind::Build:
        return static_cast<bool>(in >> step.towerKind >> step.col >> step.row);
    case ScriptStep::Kind::Screenshot:
    case ScriptStep::Kind::Dump:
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
    long expanded = 0;
    while (std::getline(lines, line)) {
        ++lineNumber;
        size_t first = line.find_first_not_of(" \t\r");
        if (first == std::string::npos || line[first] == '#')
            continue;
        std::istringstream in(line);
        ScriptStep step;
        std::string action, extra;
        auto kind = kKinds.end();
        if (in >> step.frame >> action)
            kind = kKinds.find(action);
        bool ok = kind != kKinds.end() && step.frame >= 0 && step.frame <= kMaxScriptFrame;
        if (ok) {
            step.kind = kind->second;
            ok = readArgs(in, step) && !(in >> extra);
        }
        if (!ok) {
            std::fprintf(stderr, "script %s line %d: cannot read \"%s\"\n", nameForErrors.c_str(), lineNumber,
                         line.c_str());
            return std::nullopt;
        }
        expanded += step.kind == ScriptStep::Kind::Tap    ? 2
                    : step.kind == ScriptStep::Kind::Drag ? step.steps + 2L
                                                          : 1;
        if (expanded > kMaxScriptInputs) {
            std::fprintf(stderr, "script %s line %d: the script expands to more than %ld inputs\n",
                         nameForErrors.c_str(), lineNumber, kMaxScriptInputs);
            return std::nullopt;
        }
        steps.push_back(step);
    }
    std::stable_sort(steps.begin(), steps.end(),
                     [](const ScriptStep& a, const ScriptStep& b) { return a.frame < b.frame; });
    return steps;
}

std::optional<std::vector<ScriptStep>> readScriptFile(const std::string& path) {
    // The opened file is checked: a folder reads as nothing (an empty script), a device never ends, a pipe
    // may never open (hence no waiting for a writer).
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        std::fprintf(stderr, "script %s: cannot open it: %s\n", path.c_str(), std::strerror(errno));
        return std::nullopt;
    }
    struct Closer {
        int fd;
        ~Closer() { close(fd); }
    } closer{fd};
    struct stat st {};
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        std::fprintf(stderr, "script %s: is %s, not a script file\n", path.c_str(),
                     S_ISDIR(st.st_mode) ? "a folder" : "not a regular file");
        return std::nullopt;
    }
    if (st.st_size > kMaxScriptBytes) {
        std::fprintf(stderr, "script %s: %lld bytes, more than a script may be (%ld)\n", path.c_str(),
                     static_cast<long long>(st.st_size), kMaxScriptBytes);
        return std::nullopt;
    }
    std::string text(static_cast<size_t>(st.st_size), '\0');
    size_t got = 0;
    while (got < text.size()) {
        const ssize_t n = read(fd, text.data() + got, text.size() - got);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            std::fprintf(stderr, "script %s: cannot read it\n", path.c_str());
            return std::nullopt;
        }
        got += static_cast<size_t>(n);
    }
    return parseScript(text, path);
}
