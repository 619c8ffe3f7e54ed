// Reading the script format of scripted play.
#include "script.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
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
               step.steps > 0 && step.steps <= 10000;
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
        steps.push_back(step);
    }
    std::stable_sort(steps.begin(), steps.end(),
                     [](const ScriptStep& a, const ScriptStep& b) { return a.frame < b.frame; });
    return steps;
}

std::optional<std::vector<ScriptStep>> readScriptFile(const std::string& path) {
    // A folder opens as a stream that reads nothing, which would pass for an empty script.
    std::error_code ec;
    if (std::filesystem::is_directory(path, ec)) {
        std::fprintf(stderr, "script %s: is a folder, not a script file\n", path.c_str());
        return std::nullopt;
    }
    std::ifstream file(path);
    if (!file) {
        std::fprintf(stderr, "script %s: cannot open it\n", path.c_str());
        return std::nullopt;
    }
    std::stringstream text;
    text << file.rdbuf();
    if (file.bad()) {
        std::fprintf(stderr, "script %s: cannot read it\n", path.c_str());
        return std::nullopt;
    }
    return parseScript(text.str(), path);
}
