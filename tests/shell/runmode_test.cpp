// The run mode comes from the whole command line, compared without regard
// to case with the six switches; anything else configures without an owner.
#include <gtest/gtest.h>

#include "shell/shell.h"

namespace {

TEST(RunMode, SwitchesInAnyCaseAndEverythingElse) {
    const struct { const char* line; int mode; } cases[] = {
        {"/s", MODE_SAVER}, {"/S", MODE_SAVER}, {"-s", MODE_SAVER}, {"-S", MODE_SAVER},
        {"s", MODE_SAVER}, {"S", MODE_SAVER},
        {"/c", MODE_CONFIGURE}, {"/C", MODE_CONFIGURE}, {"-c", MODE_CONFIGURE},
        {"-C", MODE_CONFIGURE}, {"c", MODE_CONFIGURE}, {"C", MODE_CONFIGURE},
        {"", MODE_STANDALONE}, {"/s ", MODE_STANDALONE}, {" /s", MODE_STANDALONE},
        {"/s /c", MODE_STANDALONE}, {"/c:1234", MODE_STANDALONE}, {"/a", MODE_STANDALONE},
        {"/p 1234", MODE_STANDALONE}, {"ss", MODE_STANDALONE}, {"/", MODE_STANDALONE},
        {"s\t", MODE_STANDALONE},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.mode, ChooseRunMode(c.line)) << "command line \"" << c.line << "\"";
}

}  // namespace
