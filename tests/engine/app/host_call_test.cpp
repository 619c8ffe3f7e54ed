// Host calls without a host: nothing is found and calling does nothing (the desktop, tests).
#include "engine/host_call.h"

#include <gtest/gtest.h>

#include "engine/jni_helper.h"
#include "engine/log.h"

namespace eng {
namespace {

TEST(HostCall, WithoutAHostNothingIsFoundAndCallsDoNothing) {
    ASSERT_EQ(JniHelper::getJavaVM(), nullptr);
    setLogEcho(false);
    HostCall plain("com/example/Host", "exitGame", "()V");
    EXPECT_FALSE(plain.found());
    plain.call();
    HostCall text("com/example/Host", "moreGame", "(Ljava/lang/String;)V");
    EXPECT_FALSE(text.found());
    text.call("http://example.com");
    setLogEcho(true);
}

} // namespace
} // namespace eng
