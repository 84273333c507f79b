// The tick count and the C library's time of day come from the host's clock.
#include <win16.h>

#include <gtest/gtest.h>

#include <string>

#include "host/clock.h"

namespace {

TEST(Ticks, FollowTheHostsVirtualClock) {
    host::UseVirtualTime();
    host::SetStartTime(23 * 3600 + 59 * 60 + 58);
    host::SetVirtualTicks(0);
    char text[16] = "xxxxxxxxxxxxxxx";
    EXPECT_EQ(GetTickCount(), 0u);
    EXPECT_EQ(_strtime(text), text);
    EXPECT_STREQ(text, "23:59:58");
    EXPECT_EQ(text[9], 'x') << "nine bytes at most";

    host::AdvanceVirtualTicks(1500);
    EXPECT_EQ(GetTickCount(), 1500u);
    EXPECT_EQ(GetCurrentTime(), 1500u);
    _strtime(text);
    EXPECT_STREQ(text, "23:59:59");
    host::AdvanceVirtualTicks(1000);
    _strtime(text);
    EXPECT_STREQ(text, "00:00:00");
    EXPECT_EQ(_strtime(nullptr), nullptr);
}

}  // namespace
