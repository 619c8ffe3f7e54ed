// The input recorder of the desktop host.
#include "recorder.h"

#include <cinttypes>

#include "engine/log.h"

// Writes the inputs of a run to a text file that the script reader can play back. After open has
// put down the header, attach registers onInput with the game, each input becomes one line, and
// finish adds the closing quit step. Write errors do not interrupt the run; they collect in
// failed_ and come out as the result of finish. If finish was never called, the destructor
// unregisters the callback and closes the file without a quit line.
InputRecorder::~InputRecorder() {
    if (file_) {
        td_set_input_recorder(nullptr, nullptr);
        std::fclose(file_);
    }
}

bool InputRecorder::open(const std::string& path, const RecordHeader& header) {
    path_ = path;
    file_ = std::fopen(path.c_str(), "w");
    if (!file_) {
        std::fprintf(stderr, "tower-defense: --record %s: cannot write it\n",
                     eng::printable(path, 4096).c_str());
        return false;
    }
    const std::string text = formatRecordHeader(header);
    failed_ = std::fputs(text.c_str(), file_) < 0;
    return true;
}

void InputRecorder::attach() {
    td_set_input_recorder(&InputRecorder::onInput, this);
}

void InputRecorder::writeLine(long long frame, const std::string& step) {
    if (file_ && (std::fprintf(file_, "%lld %s\n", frame, step.c_str()) < 0 || std::fflush(file_) != 0))
        failed_ = true;
}

void InputRecorder::onInput(const td_input* in, void* selfPtr) {
    auto* self = static_cast<InputRecorder*>(selfPtr);
    if (!self->file_)
        return;
    std::string line;
    switch (in->kind) {
    case TD_INPUT_DOWN:
    case TD_INPUT_MOVE:
    case TD_INPUT_UP: {
        // Indexed by the input kind itself, so TD_INPUT_DOWN, TD_INPUT_MOVE and TD_INPUT_UP must
        // stay 0, 1 and 2.
        const char* actions[] = {"down", "move", "up"};
        line = formatRecordedTouch(static_cast<long>(in->frame), actions[in->kind], in->x, in->y);
        break;
    }
    case TD_INPUT_BACK:
        line = std::to_string(in->frame) + " back\n";
        break;
    case TD_INPUT_BACKGROUND:
        line = std::to_string(in->frame) + " background\n";
        break;
    case TD_INPUT_FOREGROUND:
        line = std::to_string(in->frame) + " foreground\n";
        break;
    case TD_INPUT_SPEED:
        line = std::to_string(in->frame) + " speed " + std::to_string(in->speed) + "\n";
        break;
    case TD_INPUT_HOVER:
        line = formatRecordedTouch(static_cast<long>(in->frame), "hover", in->x, in->y);
        break;
    case TD_INPUT_HOVER_END:
        line = std::to_string(in->frame) + " hover-end\n";
        break;
    default:
        return;
    }
    // Each line reaches the file at once: a run that crashes still leaves its inputs up to the crash.
    if (std::fputs(line.c_str(), self->file_) < 0 || std::fflush(self->file_) != 0)
        self->failed_ = true;
}

bool InputRecorder::finish(long long framesRun) {
    if (!file_)
        return true;
    // Unregistered first, so no input can land behind the quit line. After 300 frames that line is
    // "299 quit", as frames count from 0.
    td_set_input_recorder(nullptr, nullptr);
    // The replay ends after the same number of frames: a quit after the last frame run.
    if (framesRun > 0 && std::fprintf(file_, "%lld quit\n", framesRun - 1) < 0)
        failed_ = true;
    // Closing flushes what is still buffered, so its failure counts as a failed write. Clearing
    // file_ keeps the destructor from closing it again.
    const bool closed = std::fclose(file_) == 0;
    file_ = nullptr;
    if (failed_ || !closed) {
        std::fprintf(stderr, "tower-defense: --record %s: could not be written completely\n",
                     eng::printable(path_, 4096).c_str());
        return false;
    }
    return true;
}
