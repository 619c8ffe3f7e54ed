// What every fuzz target shares: a quiet log, a private resource folder the input is written into (for
// parsers that read through FileUtils), and the end-of-frame cleanup the game loop would do.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace fuzz {

// Once per process: log echo off, the resource root and writable folder moved to a fresh temporary
// folder, headless SDL settings. Returns that folder (with a trailing '/').
const std::string& setUp();
// Writes `bytes` as `name` under the resource folder (sub-folders are made).
void writeResource(const std::string& name, const uint8_t* data, size_t size);
void writeResource(const std::string& name, const std::string& text);
// Once per process: setUp(), then the test fixtures' tile map ("map.tmx"), its external tileset
// ("tiles.tsx") and their pictures copied under the resource folder, all but `input` (the file each run
// writes from the fuzz input).
void setUpTileMap(const std::string& input);
// A small valid PNG (opaque, w x h) for targets whose input names a picture.
std::vector<uint8_t> tinyPng(int w, int h);
// Releases what the run autoreleased, as the end of a frame does.
void endOfRun();

} // namespace fuzz
