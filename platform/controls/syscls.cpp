// The system's window classes: the controls, the dialog class and the menu
// popup.  The core registers them once at start-up.
#include "dlg_internal.h"

namespace user {

void RegisterSystemClasses() {
    struct SystemClass {
        const char* name;
        WNDPROC proc;
        UINT style;
        int windowExtra;
        LPCSTR cursor;
    };
    // No background brushes: each class paints its own background, with the
    // brush its parent gives it.
    const SystemClass kClasses[] = {
        {"BUTTON", dlg::ButtonProc, CS_DBLCLKS, 0, IDC_ARROW},
        {"STATIC", dlg::StaticProc, 0, 0, IDC_ARROW},
        {"EDIT", dlg::EditProc, CS_DBLCLKS, 0, IDC_IBEAM},
        {dlg::kDialogClass, DefDlgProc, CS_SAVEBITS, dlg::kDialogExtraBytes, IDC_ARROW},
        {dlg::kMenuClass, dlg::MenuPopupProc, CS_SAVEBITS, 0, IDC_ARROW},
    };
    for (const SystemClass& c : kClasses) {
        WNDCLASS wc{};
        wc.style = c.style | CS_GLOBALCLASS;
        wc.lpfnWndProc = c.proc;
        wc.cbWndExtra = c.windowExtra;
        wc.hInstance = 0;
        wc.hCursor = LoadCursor(0, c.cursor);
        wc.lpszClassName = c.name;
        RegisterClass(&wc);
    }
}

}  // namespace user
