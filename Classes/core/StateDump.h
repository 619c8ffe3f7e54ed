// The game's state as JSON, for scripted play and bug reports: the scene id, the screen on show, every
// GameValue field, and whatever sections other parts of the game add (the battle adds its own).
#pragma once

#include <json/value.h>

#include <functional>
#include <string>

class StateDump {
public:
    static Json::Value collect();
    // Writes collect() to `path`; false after a log line when the file cannot be written.
    static bool writeFile(const std::string& path);
    // A section written under `name` on every dump; an empty function removes it.
    static void setSection(const std::string& name, std::function<Json::Value()> section);
};
