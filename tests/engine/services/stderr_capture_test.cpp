// What a native library writes straight to file descriptor 2 during a device probe ends in the debug log,
// line by line, and not on the terminal; stderr works as before afterwards.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>

#include "engine/log.h"
#include "services/audio/stderr_capture.h"

namespace {

void writeRaw(const char* text) {
    ASSERT_EQ(write(STDERR_FILENO, text, std::strlen(text)), static_cast<ssize_t>(std::strlen(text)));
}

TEST(StderrCapture, ProbeLinesGoToTheDebugLogNotTheTerminal) {
    eng::setLogDebugEcho(false);
    eng::clearLogLines();
    testing::internal::CaptureStderr();
    {
        eng::StderrCapture quiet;
        writeRaw("ALSA lib pcm.c:2666:(snd_pcm_open_noupdate) Unknown PCM default\n");
        writeRaw("second line without an end");
    }
    writeRaw("after the probe\n");
    const std::string err = testing::internal::GetCapturedStderr();

    EXPECT_EQ(err, "after the probe\n");
    const std::vector<std::string> kept = eng::logLines();
    ASSERT_EQ(kept.size(), 2u);
    EXPECT_EQ(kept[0], "audio probe: ALSA lib pcm.c:2666:(snd_pcm_open_noupdate) Unknown PCM default");
    EXPECT_EQ(kept[1], "audio probe: second line without an end");
}

// The probe runs on a thread of its own while the game starts: the game's log lines of that time are
// not the probe's and still reach stderr.
TEST(StderrCapture, TheLogsOwnLinesStillReachStderr) {
    eng::setLogDebugEcho(false);
    eng::clearLogLines();
    testing::internal::CaptureStderr();
    {
        eng::StderrCapture quiet;
        eng::log("game: a line of the game");
        writeRaw("a line of the sound library\n");
    }
    const std::string err = testing::internal::GetCapturedStderr();

    EXPECT_EQ(err, "game: a line of the game\n");
    const std::vector<std::string> kept = eng::logLines();
    ASSERT_EQ(kept.size(), 2u);
    EXPECT_EQ(kept[0], "game: a line of the game");
    EXPECT_EQ(kept[1], "audio probe: a line of the sound library");
}

TEST(StderrCapture, QuietProbeLeavesNoLine) {
    eng::clearLogLines();
    { eng::StderrCapture quiet; }
    EXPECT_TRUE(eng::logLines().empty());
}

} // namespace
