// What the dialog manager, the controls, message boxes and the system menu
// share among themselves (and the help program uses).  Everything here sits
// on the public interface (win16.h) and on the core's user_internal.h, as a
// dialog manager sits on USER.
#pragma once

#include <map>
#include <memory>

#include "kernel/resources.h"
#include "user/user_internal.h"
#include "win16.h"

namespace dlg {

// ---- Per-window state ------------------------------------------------------

// The state a system window class keeps for each of its windows, by handle.
// Entries live on the heap, so a pointer stays valid across a nested
// SendMessage that creates other windows; it is erased when its window goes.
template <class State>
class WindowTable {
public:
    State* Find(HWND window) {
        auto it = entries_.find(window);
        return it == entries_.end() ? nullptr : it->second.get();
    }
    State& Create(HWND window) {
        auto& slot = entries_[window];
        slot = std::make_unique<State>();
        return *slot;
    }
    void Erase(HWND window) { entries_.erase(window); }

private:
    std::map<HWND, std::unique_ptr<State>> entries_;
};

// ---- Dialog base units -------------------------------------------------------

// The horizontal base unit is the average width of the font's letters, the
// vertical one its height: 4 horizontal and 8 vertical dialog units each.
struct BaseUnits {
    int x = 0;
    int y = 0;
};
BaseUnits FontBaseUnits(HFONT font);
RECT      UnitsToPixels(const RECT& units, BaseUnits base);   // each coordinate
RECT      TemplateRect(int x, int y, int cx, int cy, BaseUnits base);

// ---- Dialogs -------------------------------------------------------------------

inline constexpr char kDialogClass[] = "#32770";
inline constexpr int  kDialogExtraBytes = 30;   // DLGWINDOWEXTRA on the platform

// What the dialog manager keeps of each dialog besides its extra bytes.
struct DialogState {
    HFONT     font = 0;          // the font its controls were given
    bool      ownsFont = false;  // made from the template, deleted with the dialog
    BaseUnits units;
    WORD      defId = IDOK;      // DM_SETDEFID / DM_GETDEFID
    HWND      lastFocus = 0;     // given back when the dialog is activated again
    bool      ended = false;     // EndDialog was called
    int       result = 0;        // its value
};
DialogState* FindDialogState(HWND dialog);
void         EraseDialogState(HWND dialog);   // deletes the font it made

// Gives the focus back to the control that last had it, else to the first
// control with a tab stop.
void RestoreDialogFocus(HWND dialog);

// Creates a dialog from a template: the window, its font, its controls, and
// WM_INITDIALOG.  Hidden unless the template is visible and `showIfVisible`.
// Returns 0 when it cannot be made.
[[nodiscard]] HWND CreateIndirect(const kernel::DialogTemplate& tmpl, HINSTANCE instance, HWND owner,
                    DLGPROC proc, LPARAM param, bool showIfVisible);

// Disables a modal dialog's owner; true when it was enabled before.
bool DisableOwner(HWND owner);

// Runs a dialog made by CreateIndirect modally until EndDialog, then gives
// the owner back (enabled again when `reenableOwner`, activated), destroys
// the dialog and returns the EndDialog value.
int RunModal(HWND dialog, HWND owner, int filterCode, bool reenableOwner);

bool      IsDialog(HWND window);
BaseUnits DialogBaseUnits(HWND dialog);
HFONT     DialogFont(HWND dialog);

// The top-level window that owns a modal dialog (a child's top ancestor).
HWND TopLevelOf(HWND window);

// Moves the focus to a control as the dialog manager does (the default-push
// look follows it; an edit reached this way gets its whole text selected).
void SetDialogFocus(HWND dialog, HWND control, bool selectAll);

// Controls call this when they get the focus, however they got it.
void NoteControlFocus(HWND control);

// The dialog a control belongs to, 0 when its parent is no dialog.
HWND DialogOf(HWND control);

// Sends WM_COMMAND from a control to its parent: id in wParam, the control's
// handle and the notification code in lParam.
void Notify(HWND control, WORD code);

// ---- Controls ---------------------------------------------------------------

// Presses a button as a click does: an automatic check box toggles, then
// the button notifies BN_CLICKED.  (Internal to the dialog manager.)
inline constexpr UINT kButtonClick = WM_USER + 0x63;

LRESULT CALLBACK ButtonProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT CALLBACK StaticProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT CALLBACK EditProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// Asks the control's parent for its colours and background brush
// (WM_CTLCOLOR); when the parent answers nothing, the platform's defaults.
HBRUSH CtlColor(HWND control, HDC dc, int kind);
// The platform's default answer to WM_CTLCOLOR.
HBRUSH DefaultCtlColor(HDC dc, int kind);
// A brush of a system colour; stock where the colour is a stock brush's.
HBRUSH SysColorBrush(int index);

// The font a control was given with WM_SETFONT, else the system font.
HFONT ControlFontOrSystem(HFONT font);

// The upper-case mnemonic letter of a text ("&Hilfe" gives 'H'), 0 if none.
char MnemonicOf(const char* text);

// ---- Message boxes, menus, icons ------------------------------------------

LRESULT CALLBACK MenuPopupProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

inline constexpr char kMenuClass[] = "#32768";

// The system icons, 32 x 32, 0x00RRGGBB with a transparency mask.
[[nodiscard]] bool SystemIconImage(WORD id, kernel::IconImage& image);

}  // namespace dlg
