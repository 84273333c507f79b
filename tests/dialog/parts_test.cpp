// The dialog manager's pieces that need no windows: dialog units, the help
// file format, the system icons.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "platform/help/help_internal.h"

namespace {

// The position and size are in dialog units, base is the average width and height of a character,
// and pixels is the expected result with right and bottom as position plus size. The second row
// worked out for 5 by 13: left 84*5/4 = 105, top 3*13/8 = 4, width 80*5/4 = 100, height 14*13/8 =
// 22, so right is 205 and bottom 26.
struct UnitCase {
    int x, y, cx, cy;
    dlg::BaseUnits base;
    RECT pixels;
};

// x pixels = units * average width / 4, y pixels = units * height / 8, each
// truncated, the size scaled on its own.
TEST(DialogUnits, TemplateRectangles) {
    // The rows with odd remainders tell a size scaled on its own from a far edge scaled whole. For
    // 1,1,1,1 the bottom is 1 + 1 = 2, while scaling the edge 2*13/8 would give 3.
    const UnitCase cases[] = {
        {0, 0, 4, 8, {5, 13}, {0, 0, 5, 13}},
        {84, 3, 80, 14, {5, 13}, {105, 4, 205, 26}},     // an edit of the password dialogs
        {106, 46, 187, 121, {5, 13}, {132, 74, 365, 270}},  // the configuration dialog
        {3, 3, 0, 0, {5, 13}, {3, 4, 3, 4}},
        {1, 1, 1, 1, {5, 13}, {1, 1, 2, 2}},
        {10, 10, 10, 10, {8, 16}, {20, 20, 40, 40}},
        {7, 5, 3, 3, {6, 15}, {10, 9, 14, 14}},
    };
    for (const UnitCase& c : cases) {
        RECT r = dlg::TemplateRect(c.x, c.y, c.cx, c.cy, c.base);
        EXPECT_EQ(r.left, c.pixels.left) << c.x << "," << c.y;
        EXPECT_EQ(r.top, c.pixels.top) << c.x << "," << c.y;
        EXPECT_EQ(r.right, c.pixels.right) << c.x << "," << c.y;
        EXPECT_EQ(r.bottom, c.pixels.bottom) << c.x << "," << c.y;
    }
}

// Here the far edges are scaled as coordinates, not as sizes, so the bottom is 17*13/8 = 27.
// TemplateRect for the same box, 3,3 with size 80,14, would give 4 + 22 = 26.
TEST(DialogUnits, MapDialogRectScalesEveryCoordinate) {
    RECT r = dlg::UnitsToPixels(RECT{3, 3, 83, 17}, dlg::BaseUnits{5, 13});
    EXPECT_EQ(r.left, 3);
    EXPECT_EQ(r.top, 4);
    EXPECT_EQ(r.right, 103);
    EXPECT_EQ(r.bottom, 27);
}

// Binary mode hands the line ends over as stored. A file that cannot be opened gives an empty
// string, which the parser refuses, so the caller's ASSERT stops there.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(HelpFile, ProgramHelpHasTheGermanPasswordTopic) {
    std::string content = ReadFile(std::string(UHR_SOURCE_DIR) + "/resources/graph.hlp");
    help::HelpFile file;
    ASSERT_TRUE(help::ParseHelpFile(content, file));
    EXPECT_EQ(file.title, "Bildschirmschoner-Hilfe");
    const help::HelpTopic* topic = nullptr;
    for (const auto& t : file.topics)
        if (t.context == 9000) topic = &t;
    // The pointer leads into file.topics, so file has to stay unchanged while topic is in use.
    ASSERT_NE(topic, nullptr);
    EXPECT_EQ(topic->heading, "Kennwort einstellen");
    ASSERT_GE(topic->paragraphs.size(), 3u);
    // Lines of a paragraph run together; the comment lines are not text.
    EXPECT_NE(topic->paragraphs[0].find("sch\xFCtzen Sie Ihren Bildschirm, w\xE4hrend der Bildschirmschoner"),
              std::string::npos);
    for (const auto& p : topic->paragraphs) EXPECT_EQ(p.find('#'), std::string::npos);
}

TEST(HelpFile, FormatCases) {
    struct Case {
        const char* content;
        bool ok;
        size_t topics;
        size_t paragraphsOfFirst;
    };
    // Refused are empty content, text before a topic and a topic without a number. Blank lines
    // only separate: two in a row make no empty paragraph, and a topic without text is still
    // accepted, with none.
    const Case cases[] = {
        {"", false, 0, 0},
        {"just text\nno topic\n", false, 0, 0},
        {"@topic abc Heading\ntext\n", false, 0, 0},
        {"@topic 1 One\r\nline a\r\nline b\r\n\r\nnext\r\n", true, 1, 2},
        {"# comment\n@title T\n@topic 5 Five\n\n\nx\n@topic 6 Six\ny\n", true, 2, 1},
        {"@topic 7\n", true, 1, 0},
    };
    for (const Case& c : cases) {
        help::HelpFile file;
        EXPECT_EQ(help::ParseHelpFile(c.content, file), c.ok) << c.content;
        // Refused content has no topics to index below.
        if (!c.ok) continue;
        ASSERT_EQ(file.topics.size(), c.topics) << c.content;
        EXPECT_EQ(file.topics[0].paragraphs.size(), c.paragraphsOfFirst) << c.content;
    }
    help::HelpFile file;
    ASSERT_TRUE(help::ParseHelpFile("@topic 1 One\r\nline a\r\nline b\r\n", file));
    EXPECT_EQ(file.topics[0].heading, "One");
    EXPECT_EQ(file.topics[0].paragraphs[0], "line a line b");
}

TEST(SystemIcons, EachIsThirtyTwoSquareWithItsColours) {
    struct Case {
        WORD id;
        uint32_t colour;   // a colour it must show
    };
    const Case cases[] = {
        {32512, 0x000080}, {32513, 0xFF0000}, {32514, 0x000000}, {32515, 0xFFFF00}, {32516, 0x0000FF},
    };
    for (const Case& c : cases) {
        kernel::IconImage image;
        ASSERT_TRUE(dlg::SystemIconImage(c.id, image)) << c.id;
        EXPECT_EQ(image.width, 32);
        EXPECT_EQ(image.height, 32);
        ASSERT_EQ(image.pixels.size(), 32u * 32u);
        // Only opaque pixels are compared, so a black pixel under the mask cannot count for the
        // icon whose colour is 0x000000.
        int opaque = 0, coloured = 0;
        for (size_t i = 0; i < image.pixels.size(); ++i) {
            if (image.transparent[i]) continue;
            ++opaque;
            if (image.pixels[i] == c.colour) ++coloured;
        }
        EXPECT_GT(opaque, 400) << c.id;
        EXPECT_GT(coloured, 20) << c.id;
        EXPECT_TRUE(image.transparent[0]) << "the corners show what lies below";
    }
    kernel::IconImage image;
    EXPECT_FALSE(dlg::SystemIconImage(100, image));
}

}  // namespace
