// Debug lines are kept like any other line but stay off stderr unless the debug echo is on.
#include <gtest/gtest.h>

#include "engine/log.h"

namespace {

// Runs one test body for each echo setting: it sets the switch, captures stderr around one plain
// and one debug line, then compares the captured text and the kept lines. Kept lines and the
// switch are shared state, so the body clears the first and the fixture resets the second.
struct EchoCase {
    const char* name;
    bool debugEcho;
    bool debugOnStderr;
};

class LogEchoTest : public ::testing::TestWithParam<EchoCase> {
protected:
    // Runs even after a failed ASSERT, so the echo does not stay on for later tests.
    void TearDown() override { eng::setLogDebugEcho(false); }
};

TEST_P(LogEchoTest, DebugLinesAreKeptAndEchoedOnlyWhenAsked) {
    eng::clearLogLines();
    eng::setLogDebugEcho(GetParam().debugEcho);
    testing::internal::CaptureStderr();
    eng::log("plain line %d", 1);
    eng::logDebug("debug line %d", 2);
    const std::string err = testing::internal::GetCapturedStderr();

    EXPECT_NE(err.find("plain line 1"), std::string::npos);
    EXPECT_EQ(err.find("debug line 2") != std::string::npos, GetParam().debugOnStderr);
    const std::vector<std::string> kept = eng::logLines();
    ASSERT_EQ(kept.size(), 2u);
    EXPECT_EQ(kept[0], "plain line 1");
    EXPECT_EQ(kept[1], "debug line 2");
}

INSTANTIATE_TEST_SUITE_P(Echo, LogEchoTest,
                         ::testing::Values(EchoCase{"Off", false, false}, EchoCase{"On", true, true}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
