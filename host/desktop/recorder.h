// --record: every input the game receives, written as it arrives in the script format (the frame of the
// game it came before, then the step), after a header saying how the run was started; so a window
// session replays headless, frame for frame.
#pragma once

#include <cstdio>
#include <string>

#include "desktop_entries.h"
#include "script.h"

class InputRecorder {
public:
    ~InputRecorder();
    // Opens the file and writes the header; false with a message on stderr when it cannot be written.
    bool open(const std::string& path, const RecordHeader& header);
    bool isOpen() const { return file_ != nullptr; }
    // Starts receiving the game's inputs (td_set_input_recorder).
    void attach();
    // A step the host itself sends (a scripted tower build), at the frame it goes in.
    void writeLine(long long frame, const std::string& step);
    // Ends the recording after `framesRun` frames of the game: a quit after the last one. False when the
    // file could not be written completely.
    bool finish(long long framesRun);

private:
    static void onInput(const td_input* input, void* self);

    std::FILE* file_ = nullptr;
    std::string path_;
    bool failed_ = false;
};
