// Hand-written files (scenes, maps, property lists) go into the resource folders byte for byte.
#pragma once

#include <filesystem>

namespace cg {

// Copies <filesDir>/<folder>/** to <resRoot>/<folder>/**, keeping sub-folders.
bool copyHandWritten(const std::filesystem::path& filesDir, const std::filesystem::path& resRoot);

} // namespace cg
