// Where files come from: an ordered list of search folders under the resource root, and the writable
// folder for saves and downloads.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace eng {

// How much a whole-file read may take, by kind of file: far above the game's own files (the largest
// picture is 4.2 MB, the largest frame list 34 kB, maps and scene files a few kB), low enough that a
// hostile or mistaken file (gigabytes, or a device that never ends) cannot take a phone's memory.
struct FileCap {
    const char* kind;
    size_t maxBytes;
};
inline constexpr FileCap kPictureFileCap{"picture", size_t{80} << 20}; // a 4096 x 4096 RGBA PVR fits
inline constexpr FileCap kPropertyListCap{"property list", size_t{16} << 20};
inline constexpr FileCap kMapFileCap{"map or tileset", size_t{16} << 20};
inline constexpr FileCap kSceneFileCap{"scene file", size_t{16} << 20};
inline constexpr FileCap kFontSetupCap{"font setup", size_t{1} << 20};
inline constexpr FileCap kAnyFileCap{"file", size_t{64} << 20};

class FileUtils {
public:
    static FileUtils& instance();

    // The folder that holds the resource folders ("640X960", ...). Defaults to $TD_RES_DIR, else "res"
    // beside the running program's folder. An empty root restores the default.
    void setResourceRoot(const std::string& root);
    const std::string& getResourceRoot() const { return resourceRoot_; }

    // Folders searched in order; relative ones are under the resource root. The root itself is searched last.
    void setSearchPaths(const std::vector<std::string>& paths);
    const std::vector<std::string>& getSearchPaths() const { return searchPaths_; }

    // Absolute or "./"-relative names are taken as they are. Returns "" when no folder holds the file.
    std::string fullPathForFilename(const std::string& name) const;
    bool isFileExist(const std::string& name) const;
    // Whole file through the search paths; nullopt (and one log line naming the file) when unreadable,
    // not a regular file, or larger than the cap of its kind.
    std::optional<std::vector<uint8_t>> readData(const std::string& name,
                                                 const FileCap& cap = kAnyFileCap) const;
    std::optional<std::string> readText(const std::string& name, const FileCap& cap = kAnyFileCap) const;

    // Writable folder, with a trailing '/'. Defaults to $TD_DATA_DIR, else $XDG_DATA_HOME/tower-defense,
    // else ~/.local/share/tower-defense. Created on first use. An empty path restores the default.
    void setWritablePath(const std::string& path);
    std::string getWritablePath() const;

private:
    std::string resourceRoot_;
    std::vector<std::string> searchPaths_;
    std::string writablePath_;
};

} // namespace eng
