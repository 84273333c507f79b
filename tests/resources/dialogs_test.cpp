// The four dialog templates as compiled: frame, font, and every control's
// class, style, id, rectangle and text, in template order.
#include <win16.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kernel/resources.h"
#include "resources/resource.h"

namespace {

// Compares each compiled dialog template with a row of a constant table, so that a control moved,
// restyled, renumbered or put in another order fails here. The first test looks a template up by
// number with kernel::FindDialog, checks its frame and font, then walks the decoded items and the
// table's items side by side by index. The second test covers lookups that must fail and the
// lookup by a "#" name. The table is all that the code shares, and nothing changes it.
constexpr DWORD Child = WS_CHILD | WS_VISIBLE;
// WS_VISIBLE is left out on purpose: in the table only the configuration dialog adds it.
// DS_SETFONT has to be in, because a template carries a point size and a face name only when that
// bit is set.
constexpr DWORD Frame = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT;

// The rectangle is in dialog units, not pixels. The id is compared as a signed int, so a control
// with id -1 must be decoded as -1 and not as 65535.
struct Item {
    const char* className;
    DWORD style;
    int id, x, y, cx, cy;
    const char* text;
};

// The number is the integer resource id, which the test turns into a name with MAKEINTRESOURCE.
// The order of the items counts, since they are matched by position and not by id.
struct Dialog {
    int number;
    DWORD style;
    int x, y, cx, cy;
    const char* caption;
    int pointSize;
    const char* face;
    std::vector<Item> items;
};

// Texts are bytes of the Windows character set. A literal is split after an escape such as "\xFC"
// because a hex escape takes in every hex digit behind it: "\xFCfen" would be read as \xFCFE, too
// large for a char. Keep the splits when editing a text.
const Dialog Dialogs[] = {
    {DLG_CHANGEPASSWORD, Frame, 118, 37, 174, 79, "\xC4" "nderung des Kennwortes", 8, "MS Sans Serif",
     {
         {"STATIC", Child | SS_LEFT | WS_GROUP, 100, 4, 3, 80, 14, "&Altes Kennwort"},
         {"EDIT", Child | ES_PASSWORD | WS_BORDER | WS_TABSTOP, 104, 84, 3, 80, 14, ""},
         {"STATIC", Child | SS_LEFT | WS_GROUP, 101, 4, 21, 80, 14, "&Neues Kennwort"},
         {"EDIT", Child | ES_PASSWORD | WS_BORDER | WS_TABSTOP, 105, 84, 21, 80, 14, ""},
         {"STATIC", Child | SS_LEFT | WS_GROUP, 102, 4, 39, 80, 14, "&Kennwort check"},
         {"EDIT", Child | ES_PASSWORD | WS_BORDER | WS_TABSTOP, 106, 84, 39, 80, 14, ""},
         {"BUTTON", Child | BS_DEFPUSHBUTTON | WS_TABSTOP, 1, 4, 59, 40, 14, "OK"},
         {"BUTTON", Child | BS_PUSHBUTTON | WS_TABSTOP, 109, 64, 59, 40, 14, "&Hilfe"},
         {"BUTTON", Child | BS_PUSHBUTTON | WS_TABSTOP, 2, 121, 59, 43, 14, "Abbrechen"},
     }},
    {DLG_GETPASSWORD, Frame, 91, 50, 170, 96, "Graphics", 8, "MS Sans Serif",
     {
         {"STATIC", Child | SS_LEFT | WS_GROUP, -1, 30, 3, 140, 40,
          "Der Bildschirmschoner, den Sie benutzen, ist kennwortgesch\xFC" "tzt. Sie m\xFC" "ssen nun Ihr "
          "Kennwort eingeben, um den Bildschirmschoner zu deaktivieren."},
         {"STATIC", Child | SS_LEFT | WS_GROUP, 103, 31, 45, 40, 14, "&Kennwort:"},
         {"EDIT", Child | ES_PASSWORD | WS_BORDER | WS_TABSTOP, 107, 71, 45, 80, 14, ""},
         {"BUTTON", Child | BS_DEFPUSHBUTTON | WS_TABSTOP, 1, 31, 66, 40, 14, "OK"},
         {"BUTTON", Child | BS_PUSHBUTTON | WS_TABSTOP, 2, 105, 66, 46, 14, "Abbrechen"},
         {"STATIC", Child | SS_ICON, 108, 3, 3, 32, 32, ""},
     }},
    {DLG_INVALIDPASSWORD, Frame, 69, 31, 174, 79, "Graphics", 8, "MS Sans Serif",
     {
         {"STATIC", Child | SS_ICON, 108, 3, 3, 0, 0, ""},
         {"STATIC", Child | SS_LEFT | WS_GROUP, -1, 40, 3, 130, 40,
          "Falsches Kennwort; \n \n\xDC" "berpr\xFC" "fen Sie Ihr Kennwort und versuchen Sie es nochmal."},
         {"BUTTON", Child | BS_DEFPUSHBUTTON | WS_TABSTOP, 1, 70, 50, 40, 14, "OK"},
     }},
    {DLG_SCRNSAVECONFIGURE, Frame | WS_VISIBLE, 106, 46, 187, 121, "Quorbel: Uhr", 8, "Helv",
     {
         {"BUTTON", Child | BS_DEFPUSHBUTTON | WS_GROUP | WS_TABSTOP, 1, 111, 28, 60, 11, "OK"},
         {"BUTTON", Child | BS_PUSHBUTTON | WS_TABSTOP, 2, 111, 43, 60, 11, "Abbrechen"},
         {"BUTTON", Child | BS_GROUPBOX, -1, 5, 87, 170, 30, "Kennworteinstellungen"},
         {"BUTTON", Child | BS_PUSHBUTTON | WS_TABSTOP, 119, 90, 99, 79, 12, "&Kennwort einstellen..."},
         {"BUTTON", Child | BS_AUTOCHECKBOX | WS_TABSTOP, 118, 9, 100, 78, 10, "Kenn&wortschutz"},
         {"BUTTON", Child | BS_AUTOCHECKBOX | WS_GROUP | WS_TABSTOP, 140, 100, 65, 72, 13, "Sekundenzeiger"},
         {"STATIC", Child | SS_LEFT | WS_GROUP, 2006, 10, 21, 91, 8, "von Quorbel Software"},
         {"STATIC", Child | SS_LEFT | WS_GROUP, 2007, 10, 35, 91, 8, "Kategorie: Graphik, Animat."},
         {"BUTTON", Child | BS_GROUPBOX, 2008, 5, 4, 97, 50, "Info"},
         {"BUTTON", Child | BS_AUTOCHECKBOX | WS_TABSTOP, 161, 5, 65, 85, 11, "Gef\xFC" "lltes Ziffernblatt"},
     }},
};

TEST(Dialogs, TemplatesAsCompiled) {
    for (const Dialog& d : Dialogs) {
        SCOPED_TRACE(d.number);
        kernel::DialogTemplate t;
        // An ASSERT leaves the whole test, so a template that is not found also ends the checks of
        // the dialogs after it; without it the checks below would read a template that was never
        // filled in.
        ASSERT_TRUE(kernel::FindDialog(kernel::ProgramInstance(), MAKEINTRESOURCE(d.number), t));
        EXPECT_EQ(t.style, d.style) << std::hex << t.style;
        EXPECT_EQ(t.exStyle, 0u);
        // Compared as one vector, so that a failure prints all four numbers of the rectangle
        // together.
        EXPECT_EQ(std::vector<int>({t.x, t.y, t.cx, t.cy}), std::vector<int>({d.x, d.y, d.cx, d.cy}));
        EXPECT_EQ(t.caption, d.caption);
        EXPECT_EQ(t.pointSize, d.pointSize);
        EXPECT_EQ(t.faceName, d.face);
        EXPECT_EQ(t.menu, "");
        EXPECT_EQ(t.className, "");
        // Must stay an ASSERT: the loop runs over the expected items and indexes t.items with the
        // same i, which would run past the end if fewer had been decoded.
        ASSERT_EQ(t.items.size(), d.items.size());
        for (size_t i = 0; i < d.items.size(); ++i) {
            const Item& want = d.items[i];
            const kernel::DialogItemTemplate& got = t.items[i];
            SCOPED_TRACE(want.id);
            EXPECT_EQ(got.className, want.className);
            EXPECT_EQ(got.style, want.style) << std::hex << got.style << " vs " << want.style;
            EXPECT_EQ(got.exStyle, 0u);
            EXPECT_EQ(got.id, want.id);
            EXPECT_EQ(std::vector<int>({got.x, got.y, got.cx, got.cy}),
                      std::vector<int>({want.x, want.y, want.cx, want.cy}));
            EXPECT_EQ(got.text, want.text);
            // -1 says that the text is a string and not the number of a resource. That holds for
            // the SS_ICON controls too, whose text is just empty.
            EXPECT_EQ(got.textOrdinal, -1);
        }
    }
}

TEST(Dialogs, MissingTemplates) {
    kernel::DialogTemplate t;
    EXPECT_FALSE(kernel::FindDialog(kernel::ProgramInstance(), MAKEINTRESOURCE(2004), t));
    // The number is a good one here; the lookup has to fail because of the instance 0 alone.
    EXPECT_FALSE(kernel::FindDialog(0, MAKEINTRESOURCE(DLG_SCRNSAVECONFIGURE), t));
    // "#2003" is the Windows spelling of the integer name 2003, so it must find the same template
    // as MAKEINTRESOURCE(2003) would.
    EXPECT_TRUE(kernel::FindDialog(kernel::ProgramInstance(), "#2003", t));
}

}  // namespace
