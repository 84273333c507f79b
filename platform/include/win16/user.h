/* win16/user.h - USER: windows, messages, input, dialogs, controls, help. */
#ifndef UHR_WIN16_USER_H
#define UHR_WIN16_USER_H

#include "types.h"

/* Declares the window-manager half of a 16-bit Windows interface for a host whose pointers are 8
   bytes: message numbers, styles, records and the calls that use them. A program registers a
   WNDPROC in a WNDCLASS and creates windows of that class. It then loops over GetMessage,
   TranslateMessage and DispatchMessage, and the last of these hands the MSG fields to the
   procedure, which passes what it does not handle to DefWindowProc. Dialogs work the other way
   round: DefDlgProc belongs to the window and asks a DLGPROC first. Many constants share a value
   and have a meaning only beside their own message, call or control class. */
typedef LRESULT (CALLBACK* WNDPROC)(HWND, UINT, WPARAM, LPARAM);
/* The result says whether the message was handled, not what its answer is. For WM_CTLCOLOR the
   result is the brush itself: an HBRUSH has 16 bits and so has BOOL, but BOOL is signed. A handle
   of 0x8004 becomes -32764 and sign-extends when widened, so a caller must cut it back to 16 bits
   before using it as a handle. */
typedef BOOL    (CALLBACK* DLGPROC)(HWND, UINT, WPARAM, LPARAM);
/* By the hook convention a filter that gets a negative code must not act on the message but pass
   it straight to DefHookProc and return that result. */
typedef LRESULT (CALLBACK* HOOKPROC)(int code, WPARAM wParam, LPARAM lParam);
/* The arguments are the window, WM_TIMER, the timer's id and the tick time. The id is a 16-bit
   UINT like the one given to SetTimer, so one procedure can serve several timers. */
typedef void    (CALLBACK* TIMERPROC)(HWND, UINT, UINT, DWORD);

/* ---- Messages ---------------------------------------------------------- */
#define WM_NULL             0x0000
/* lParam points to the CREATESTRUCT. The message comes after WM_NCCREATE in spite of its lower
   number, and an answer of -1 makes the creation fail, so CreateWindow returns 0. */
#define WM_CREATE           0x0001
#define WM_DESTROY          0x0002
#define WM_MOVE             0x0003
/* wParam is one of the SIZE_ kinds, and lParam packs the new client width in its low word and the
   height in its high word. Take them apart with LOWORD and HIWORD. */
#define WM_SIZE             0x0005
#define WM_ACTIVATE         0x0006
#define WM_SETFOCUS         0x0007
#define WM_KILLFOCUS        0x0008
#define WM_ENABLE           0x000A
#define WM_SETREDRAW        0x000B
#define WM_SETTEXT          0x000C
#define WM_GETTEXT          0x000D
#define WM_GETTEXTLENGTH    0x000E
#define WM_PAINT            0x000F
#define WM_CLOSE            0x0010
#define WM_QUERYENDSESSION  0x0011
/* This ends the message loop: GetMessage returns 0 on taking it from the queue. It belongs to no
   window, so clean-up code belongs under WM_DESTROY and not under this number. */
#define WM_QUIT             0x0012
#define WM_ERASEBKGND       0x0014
#define WM_SYSCOLORCHANGE   0x0015
#define WM_SHOWWINDOW       0x0018
#define WM_CTLCOLOR         0x0019
#define WM_ACTIVATEAPP      0x001C
#define WM_CANCELMODE       0x001F
#define WM_SETCURSOR        0x0020
#define WM_MOUSEACTIVATE    0x0021
#define WM_CHILDACTIVATE    0x0022
#define WM_GETMINMAXINFO    0x0024
#define WM_ICONERASEBKGND   0x0027
#define WM_NEXTDLGCTL       0x0028
#define WM_DRAWITEM         0x002B
#define WM_SETFONT          0x0030
#define WM_GETFONT          0x0031
#define WM_QUERYDRAGICON    0x0037
#define WM_WINDOWPOSCHANGING 0x0046
#define WM_WINDOWPOSCHANGED 0x0047
#define WM_NCCREATE         0x0081
#define WM_NCDESTROY        0x0082
#define WM_NCCALCSIZE       0x0083
#define WM_NCHITTEST        0x0084
#define WM_NCPAINT          0x0085
#define WM_NCACTIVATE       0x0086
#define WM_GETDLGCODE       0x0087
/* The non-client mouse messages run in the same order as the client ones, 0x0160 lower:
   WM_NCLBUTTONDOWN 0x00A1 + 0x0160 gives WM_LBUTTONDOWN 0x0201. Their wParam carries a hit-test
   code instead of MK_ flags, and their lParam is in screen coordinates instead of client
   coordinates. */
#define WM_NCMOUSEMOVE      0x00A0
#define WM_NCLBUTTONDOWN    0x00A1
#define WM_NCLBUTTONUP      0x00A2
#define WM_NCLBUTTONDBLCLK  0x00A3
#define WM_NCRBUTTONDOWN    0x00A4
#define WM_NCRBUTTONUP      0x00A5
#define WM_NCRBUTTONDBLCLK  0x00A6
#define WM_NCMBUTTONDOWN    0x00A7
#define WM_NCMBUTTONUP      0x00A8
#define WM_NCMBUTTONDBLCLK  0x00A9
/* A bound for filtering with GetMessage or PeekMessage, not a message of its own. It equals
   WM_KEYDOWN, so the two cannot both be case labels in one switch; WM_MOUSEFIRST and WM_MOUSEMOVE
   share a value in the same way. */
#define WM_KEYFIRST         0x0100
#define WM_KEYDOWN          0x0100
#define WM_KEYUP            0x0101
#define WM_CHAR             0x0102
#define WM_DEADCHAR         0x0103
#define WM_SYSKEYDOWN       0x0104
#define WM_SYSKEYUP         0x0105
#define WM_SYSCHAR          0x0106
#define WM_SYSDEADCHAR      0x0107
#define WM_KEYLAST          0x0108
#define WM_INITDIALOG       0x0110
#define WM_COMMAND          0x0111
#define WM_SYSCOMMAND       0x0112
#define WM_TIMER            0x0113
#define WM_HSCROLL          0x0114
#define WM_VSCROLL          0x0115
#define WM_INITMENU         0x0116
#define WM_INITMENUPOPUP    0x0117
#define WM_MENUSELECT       0x011F
#define WM_MENUCHAR         0x0120
#define WM_ENTERIDLE        0x0121
#define WM_MOUSEFIRST       0x0200
#define WM_MOUSEMOVE        0x0200
#define WM_LBUTTONDOWN      0x0201
#define WM_LBUTTONUP        0x0202
#define WM_LBUTTONDBLCLK    0x0203
#define WM_RBUTTONDOWN      0x0204
#define WM_RBUTTONUP        0x0205
#define WM_RBUTTONDBLCLK    0x0206
#define WM_MBUTTONDOWN      0x0207
#define WM_MBUTTONUP        0x0208
#define WM_MBUTTONDBLCLK    0x0209
#define WM_MOUSELAST        0x0209
/* From here up a number means what the receiving window class says it means. DM_GETDEFID,
   BM_GETCHECK, STM_SETICON and EM_GETSEL are all 0x0400, so sending one to a control of another
   class asks for something quite different without any error. */
#define WM_USER             0x0400

/* WM_ACTIVATE states */
#define WA_INACTIVE    0
#define WA_ACTIVE      1
#define WA_CLICKACTIVE 2

/* WM_MOUSEACTIVATE results */
#define MA_ACTIVATE         1
#define MA_ACTIVATEANDEAT   2
#define MA_NOACTIVATE       3

/* WM_NCHITTEST results */
#define HTERROR       (-2)
/* The negative codes do not survive a 16-bit slot as negatives. In wParam or in a low word, -1
   reads as 65535 and -2 as 65534, so cast to SHORT before comparing with these names. */
#define HTTRANSPARENT (-1)
#define HTNOWHERE     0
#define HTCLIENT      1
#define HTCAPTION     2
#define HTSYSMENU     3
#define HTMENU        5
#define HTHSCROLL     6
#define HTVSCROLL     7
/* The eight sizing codes run without a gap from 10 to 17. Taking 9 from one gives the direction, 1
   to 8, that is added to SC_SIZE to start sizing from that edge: HTBOTTOMRIGHT gives 17 - 9 = 8,
   hence 0xF008. Changing the order here would break that sum. */
#define HTLEFT        10
#define HTRIGHT       11
#define HTTOP         12
#define HTTOPLEFT     13
#define HTTOPRIGHT    14
#define HTBOTTOM      15
#define HTBOTTOMLEFT  16
#define HTBOTTOMRIGHT 17
#define HTBORDER      18

/* Mouse and key state flags in wParam of mouse messages */
#define MK_LBUTTON 0x0001
#define MK_RBUTTON 0x0002
#define MK_SHIFT   0x0004
#define MK_CONTROL 0x0008
#define MK_MBUTTON 0x0010

/* System commands */
#define SC_SIZE       0xF000
/* The system uses the low four bits of a WM_SYSCOMMAND wParam for itself, so mask before
   comparing: 0xF012 & 0xFFF0 gives 0xF010, SC_MOVE. For the same reason a program's own system
   menu items need ids with the low four bits clear and a value below 0xF000. */
#define SC_MOVE       0xF010
#define SC_MINIMIZE   0xF020
#define SC_MAXIMIZE   0xF030
#define SC_NEXTWINDOW 0xF040
#define SC_PREVWINDOW 0xF050
#define SC_CLOSE      0xF060
#define SC_VSCROLL    0xF070
#define SC_HSCROLL    0xF080
#define SC_MOUSEMENU  0xF090
#define SC_KEYMENU    0xF100
#define SC_ARRANGE    0xF110
#define SC_RESTORE    0xF120
#define SC_TASKLIST   0xF130
#define SC_SCREENSAVE 0xF140
#define SC_HOTKEY     0xF150

/* ---- Window styles ------------------------------------------------------ */
#define WS_OVERLAPPED   0x00000000L
/* GetWindowLong returns a signed 32-bit LONG, so a style with this bit set reads as a negative
   number. Test it with &, since an == against this literal fails where long is 64 bits: the
   sign-extended value is not 0x80000000. */
#define WS_POPUP        0x80000000L
#define WS_CHILD        0x40000000L
#define WS_MINIMIZE     0x20000000L
/* BOOL has 16 bits and the WS_ bits all lie above them. Storing style & WS_VISIBLE directly in a
   BOOL, or returning it as one, turns 0x10000000 into 0, so compare the masked value with 0 first. */
#define WS_VISIBLE      0x10000000L
#define WS_DISABLED     0x08000000L
#define WS_CLIPSIBLINGS 0x04000000L
#define WS_CLIPCHILDREN 0x02000000L
#define WS_MAXIMIZE     0x01000000L
/* This is WS_BORDER and WS_DLGFRAME together, 0x00800000 | 0x00400000. A window with a plain
   border also gives a non-zero result for style & WS_CAPTION; to find a title bar, check that the
   masked value equals WS_CAPTION. */
#define WS_CAPTION      0x00C00000L
#define WS_BORDER       0x00800000L
#define WS_DLGFRAME     0x00400000L
#define WS_VSCROLL      0x00200000L
#define WS_HSCROLL      0x00100000L
#define WS_SYSMENU      0x00080000L
#define WS_THICKFRAME   0x00040000L
/* The same bit as WS_MINIMIZEBOX, as WS_TABSTOP is the same bit as WS_MAXIMIZEBOX. Controls in a
   dialog read them as group and tab stop, and windows with a caption read them as the two boxes. */
#define WS_GROUP        0x00020000L
#define WS_TABSTOP      0x00010000L
#define WS_MINIMIZEBOX  0x00020000L
#define WS_MAXIMIZEBOX  0x00010000L
/* The sum is 0x00CF0000. WS_OVERLAPPED adds nothing, being 0, and so cannot be tested for: a
   window is overlapped when neither WS_POPUP nor WS_CHILD is set. */
#define WS_OVERLAPPEDWINDOW (WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX)
#define WS_POPUPWINDOW  (WS_POPUP | WS_BORDER | WS_SYSMENU)

/* Extended styles travel in a word of their own, the first argument of CreateWindowEx and
   GWL_EXSTYLE. Mixed into the ordinary style they would land in its low bits, which the control
   classes use for their own styles such as BS_ and ES_. */
#define WS_EX_DLGMODALFRAME 0x00000001L
#define WS_EX_NOPARENTNOTIFY 0x00000004L
#define WS_EX_TOPMOST       0x00000008L
#define WS_EX_ACCEPTFILES   0x00000010L
#define WS_EX_TRANSPARENT   0x00000020L

/* Class styles */
#define CS_VREDRAW      0x0001
#define CS_HREDRAW      0x0002
#define CS_KEYCVTWINDOW 0x0004
#define CS_DBLCLKS      0x0008
#define CS_OWNDC        0x0020
#define CS_CLASSDC      0x0040
#define CS_PARENTDC     0x0080
#define CS_NOKEYCVT     0x0100
#define CS_NOCLOSE      0x0200
#define CS_SAVEBITS     0x0800
#define CS_BYTEALIGNCLIENT 0x1000
#define CS_BYTEALIGNWINDOW 0x2000
#define CS_GLOBALCLASS  0x4000

/* With an int wider than 16 bits this is +32768, not the -32768 it would be in a 16-bit int. A
   coordinate that has passed through a SHORT therefore no longer equals it. */
#define CW_USEDEFAULT ((int)0x8000)

/* GetWindowLong / GetWindowWord indices */
#define GWL_WNDPROC    (-4)
/* Negative indices name the built-in fields, and indices from 0 up are byte offsets into the
   cbWndExtra bytes of the class. GWL_ indices go with the Long calls and GWW_ indices with the
   Word calls, because the name gives the width of the field. */
#define GWL_STYLE      (-16)
#define GWL_EXSTYLE    (-20)
#define GWW_HINSTANCE  (-6)
#define GWW_HWNDPARENT (-8)
#define GWW_ID         (-12)
/* A dialog's extra bytes: 32-bit values at 0, 4 and 8, as on the platform.
   A procedure's address is 8 bytes here and does not fit at DWL_DLGPROC: the
   dialog manager keeps the full pointer beside the extra bytes
   (user::SetWindowPointer / GetWindowPointer with DWL_DLGPROC), and the
   32-bit slot at offset 4 holds whatever is written there with SetWindowLong.
   GWL_WNDPROC reads 0 for the same reason. */
#define DWL_MSGRESULT  0
#define DWL_DLGPROC    4
/* The slot holds 32 bits, which suits a handle, a number or an index into a table. An 8-byte
   pointer loses its upper half here, so a dialog's state has to be found in some other way. */
#define DWL_USER       8

/* GetWindow relations */
#define GW_HWNDFIRST 0
#define GW_HWNDLAST  1
#define GW_HWNDNEXT  2
#define GW_HWNDPREV  3
#define GW_OWNER     4
#define GW_CHILD     5

/* ShowWindow commands */
#define SW_HIDE            0
#define SW_SHOWNORMAL      1
#define SW_NORMAL          1
#define SW_SHOWMINIMIZED   2
#define SW_SHOWMAXIMIZED   3
#define SW_MAXIMIZE        3
#define SW_SHOWNOACTIVATE  4
#define SW_SHOW            5
/* Not the same as SW_SHOWMINIMIZED: this one minimizes the window and activates another, while
   value 2 leaves the minimized window active. */
#define SW_MINIMIZE        6
#define SW_SHOWMINNOACTIVE 7
#define SW_SHOWNA          8
#define SW_RESTORE         9

/* WM_SIZE kinds */
#define SIZE_RESTORED  0
#define SIZE_MINIMIZED 1
#define SIZE_MAXIMIZED 2

/* SetWindowPos */
#define HWND_TOP       ((HWND)0)
#define HWND_BOTTOM    ((HWND)1)
/* These stand for -1 and -2 in a 16-bit handle. HWND is unsigned and is promoted to int in a
   comparison, so 0xFFFF == -1 is false; compare with the named constants. */
#define HWND_TOPMOST   ((HWND)0xFFFF)
#define HWND_NOTOPMOST ((HWND)0xFFFE)
/* The NO flags switch parts of the call off, so flags of 0 moves, sizes, reorders and activates at
   once. To apply only a changed frame, pass SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER |
   SWP_NOACTIVATE | SWP_FRAMECHANGED, which is 0x0037. */
#define SWP_NOSIZE         0x0001
#define SWP_NOMOVE         0x0002
#define SWP_NOZORDER       0x0004
#define SWP_NOREDRAW       0x0008
#define SWP_NOACTIVATE     0x0010
#define SWP_FRAMECHANGED   0x0020
#define SWP_SHOWWINDOW     0x0040
#define SWP_HIDEWINDOW     0x0080
#define SWP_NOCOPYBITS     0x0100
#define SWP_NOOWNERZORDER  0x0200

/* RedrawWindow-style flags of InvalidateRect are implicit */

/* GetSystemMetrics */
#define SM_CXSCREEN      0
#define SM_CYSCREEN      1
#define SM_CXVSCROLL     2
#define SM_CYHSCROLL     3
#define SM_CYCAPTION     4
#define SM_CXBORDER      5
#define SM_CYBORDER      6
#define SM_CXDLGFRAME    7
#define SM_CYDLGFRAME    8
#define SM_CYVTHUMB      9
#define SM_CXHTHUMB      10
#define SM_CXICON        11
#define SM_CYICON        12
#define SM_CXCURSOR      13
#define SM_CYCURSOR      14
#define SM_CYMENU        15
#define SM_CXFULLSCREEN  16
#define SM_CYFULLSCREEN  17
#define SM_CYKANJIWINDOW 18
#define SM_MOUSEPRESENT  19
#define SM_CYVSCROLL     20
#define SM_CXHSCROLL     21
#define SM_DEBUG         22
#define SM_SWAPBUTTON    23
#define SM_CXMIN         28
#define SM_CYMIN         29
#define SM_CXSIZE        30
#define SM_CYSIZE        31
#define SM_CXFRAME       32
#define SM_CYFRAME       33
#define SM_CXMINTRACK    34
#define SM_CYMINTRACK    35
#define SM_CXDOUBLECLK   36
#define SM_CYDOUBLECLK   37
#define SM_CXICONSPACING 38
#define SM_CYICONSPACING 39
#define SM_MENUDROPALIGNMENT 40
#define SM_PENWINDOWS    41
#define SM_DBCSENABLED   42
/* One more than the highest index, 42, and so a bound for tables. The indices have a gap from 24
   to 27, so it is not the number of names defined here. */
#define SM_CMETRICS      43

/* GetSysColor */
#define COLOR_SCROLLBAR         0
#define COLOR_BACKGROUND        1
#define COLOR_ACTIVECAPTION     2
#define COLOR_INACTIVECAPTION   3
#define COLOR_MENU              4
#define COLOR_WINDOW            5
#define COLOR_WINDOWFRAME       6
#define COLOR_MENUTEXT          7
#define COLOR_WINDOWTEXT        8
#define COLOR_CAPTIONTEXT       9
#define COLOR_ACTIVEBORDER      10
#define COLOR_INACTIVEBORDER    11
#define COLOR_APPWORKSPACE      12
#define COLOR_HIGHLIGHT         13
#define COLOR_HIGHLIGHTTEXT     14
#define COLOR_BTNFACE           15
#define COLOR_BTNSHADOW         16
#define COLOR_GRAYTEXT          17
#define COLOR_BTNTEXT           18
#define COLOR_INACTIVECAPTIONTEXT 19
#define COLOR_BTNHIGHLIGHT      20

/* ---- Virtual keys ------------------------------------------------------- */
#define VK_LBUTTON  0x01
#define VK_RBUTTON  0x02
#define VK_CANCEL   0x03
#define VK_MBUTTON  0x04
#define VK_BACK     0x08
#define VK_TAB      0x09
#define VK_CLEAR    0x0C
#define VK_RETURN   0x0D
#define VK_SHIFT    0x10
#define VK_CONTROL  0x11
#define VK_MENU     0x12
#define VK_PAUSE    0x13
#define VK_CAPITAL  0x14
#define VK_ESCAPE   0x1B
#define VK_SPACE    0x20
/* The keys from here to VK_HELP have the codes of printable characters: VK_DELETE is 0x2E, which
   is also '.'. Compare VK_ names with the wParam of WM_KEYDOWN and WM_KEYUP, not with that of
   WM_CHAR, where 0x2E is a typed full stop. */
#define VK_PRIOR    0x21
#define VK_NEXT     0x22
#define VK_END      0x23
#define VK_HOME     0x24
#define VK_LEFT     0x25
#define VK_UP       0x26
#define VK_RIGHT    0x27
#define VK_DOWN     0x28
#define VK_SELECT   0x29
#define VK_PRINT    0x2A
#define VK_EXECUTE  0x2B
#define VK_SNAPSHOT 0x2C
#define VK_INSERT   0x2D
#define VK_DELETE   0x2E
#define VK_HELP     0x2F
/* The other keypad digits follow in order, so digit n is VK_NUMPAD0 + n; 9 is 0x69, just below
   VK_MULTIPLY. */
#define VK_NUMPAD0  0x60
#define VK_MULTIPLY 0x6A
#define VK_ADD      0x6B
#define VK_SEPARATOR 0x6C
#define VK_SUBTRACT 0x6D
#define VK_DECIMAL  0x6E
#define VK_DIVIDE   0x6F
#define VK_F1       0x70
#define VK_F2       0x71
#define VK_F3       0x72
#define VK_F4       0x73
#define VK_F5       0x74
#define VK_F6       0x75
#define VK_F7       0x76
#define VK_F8       0x77
#define VK_F9       0x78
#define VK_F10      0x79
#define VK_F11      0x7A
#define VK_F12      0x7B
#define VK_NUMLOCK  0x90
#define VK_SCROLL   0x91

/* ---- Records ------------------------------------------------------------ */
typedef struct tagMSG {
    HWND   hwnd;
    UINT   message;
    WPARAM wParam;
    /* Wide enough for a pointer, unlike wParam. Code that copies or stores a message must keep
       this type, because passing it through a LONG or DWORD cuts a pointer such as the one in
       WM_CREATE. */
    LPARAM lParam;
    DWORD  time;
    POINT  pt;
} MSG, *PMSG, *LPMSG;

typedef struct tagWNDCLASS {
    UINT      style;
    WNDPROC   lpfnWndProc;
    int       cbClsExtra;
    /* Extra bytes kept for each window of the class, reached by offset with the Long and Word
       calls. Those calls move at most 4 bytes, so reserving 4 bytes for a pointer does not work
       here. */
    int       cbWndExtra;
    HINSTANCE hInstance;
    HICON     hIcon;
    HCURSOR   hCursor;
    /* Either a brush or a colour index plus one, cast to HBRUSH. The one is added because
       COLOR_SCROLLBAR is 0, which would read as no brush: COLOR_WINDOW goes in as 5 + 1 = 6. */
    HBRUSH    hbrBackground;
    /* May be an integer id made by MAKEINTRESOURCE instead of text. Test it with IS_INTRESOURCE
       before reading it as a string. */
    LPCSTR    lpszMenuName;
    LPCSTR    lpszClassName;
} WNDCLASS, *LPWNDCLASS;

/* The fields are the arguments of CreateWindowEx in reverse order, from param back to exStyle.
   Hence cy stands before cx and y before x, which matters to anyone filling the record by
   position. */
typedef struct tagCREATESTRUCT {
    void*     lpCreateParams;
    HINSTANCE hInstance;
    /* For a child window this is the control's id and not a menu, just as in the menu argument of
       CreateWindow. Both are 16 bits wide, so the id passes through the handle type unchanged. */
    HMENU     hMenu;
    HWND      hwndParent;
    int       cy;
    int       cx;
    int       y;
    int       x;
    LONG      style;
    LPCSTR    lpszName;
    LPCSTR    lpszClass;
    DWORD     dwExStyle;
} CREATESTRUCT, *LPCREATESTRUCT;

/* WM_GETMINMAXINFO passes this record already filled with the defaults, and the receiver changes
   only the fields it cares about. The message can arrive before WM_NCCREATE, so a handler must not
   rely on state set up during creation. */
typedef struct tagMINMAXINFO {
    POINT ptReserved;
    POINT ptMaxSize;
    POINT ptMaxPosition;
    POINT ptMinTrackSize;
    POINT ptMaxTrackSize;
} MINMAXINFO, *LPMINMAXINFO;

typedef struct tagPAINTSTRUCT {
    HDC  hdc;
    /* Non-zero when the background still has to be erased by the painter, as happens when
       WM_ERASEBKGND was answered with 0. */
    BOOL fErase;
    RECT rcPaint;
    BOOL fRestore;
    BOOL fIncUpdate;
    BYTE rgbReserved[16];
} PAINTSTRUCT, *LPPAINTSTRUCT;

/* WM_WINDOWPOSCHANGING passes this record before the move, and changes to it take effect.
   WM_WINDOWPOSCHANGED passes it afterwards, as a report. x, y, cx and cy count only where flags
   lacks SWP_NOMOVE or SWP_NOSIZE. */
typedef struct tagWINDOWPOS {
    HWND hwnd;
    HWND hwndInsertAfter;
    int  x;
    int  y;
    int  cx;
    int  cy;
    UINT flags;
} WINDOWPOS, *LPWINDOWPOS;

/* ---- Windows ------------------------------------------------------------ */
BOOL    RegisterClass(const WNDCLASS* windowClass);
BOOL    UnregisterClass(LPCSTR className, HINSTANCE instance);
BOOL    GetClassInfo(HINSTANCE instance, LPCSTR className, LPWNDCLASS windowClass);
int     GetClassName(HWND window, LPSTR buffer, int size);
HWND    CreateWindow(LPCSTR className, LPCSTR windowName, DWORD style,
                     int x, int y, int width, int height,
                     HWND parent, HMENU menu, HINSTANCE instance, void* param);
HWND    CreateWindowEx(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style,
                       int x, int y, int width, int height,
                       HWND parent, HMENU menu, HINSTANCE instance, void* param);
BOOL    DestroyWindow(HWND window);
BOOL    ShowWindow(HWND window, int command);
BOOL    IsWindow(HWND window);
BOOL    IsWindowVisible(HWND window);
BOOL    IsWindowEnabled(HWND window);
BOOL    IsChild(HWND parent, HWND window);
BOOL    EnableWindow(HWND window, BOOL enable);
HWND    GetParent(HWND window);
HWND    SetParent(HWND child, HWND parent);
HWND    GetWindow(HWND window, UINT relation);
HWND    GetDesktopWindow(void);
HWND    GetTopWindow(HWND window);
HWND    WindowFromPoint(POINT point);
HWND    ChildWindowFromPoint(HWND parent, POINT point);
HWND    FindWindow(LPCSTR className, LPCSTR windowName);
LONG    GetWindowLong(HWND window, int index);
LONG    SetWindowLong(HWND window, int index, LONG value);
WORD    GetWindowWord(HWND window, int index);
WORD    SetWindowWord(HWND window, int index, WORD value);
void    SetWindowText(HWND window, LPCSTR text);
int     GetWindowText(HWND window, LPSTR buffer, int size);
int     GetWindowTextLength(HWND window);
void    MoveWindow(HWND window, int x, int y, int width, int height, BOOL repaint);
BOOL    SetWindowPos(HWND window, HWND insertAfter, int x, int y, int width, int height, UINT flags);
void    BringWindowToTop(HWND window);
void    GetWindowRect(HWND window, LPRECT rect);
void    GetClientRect(HWND window, LPRECT rect);
void    ClientToScreen(HWND window, LPPOINT point);
void    ScreenToClient(HWND window, LPPOINT point);
/* A RECT can be converted as two points, by casting its address to LPPOINT and passing a count of
   2; this relies on its four ints lying in the order left, top, right, bottom. A window of 0
   stands for the screen. */
void    MapWindowPoints(HWND from, HWND to, LPPOINT points, UINT count);
int     GetSystemMetrics(int index);
DWORD   GetSysColor(int index);
BOOL    IsIconic(HWND window);
BOOL    IsZoomed(HWND window);

/* ---- Messages ----------------------------------------------------------- */
BOOL    GetMessage(LPMSG message, HWND window, UINT first, UINT last);
/* Returns at once, with 0 when nothing is waiting. Unlike GetMessage it returns non-zero for
   WM_QUIT too, so a loop built on it must check for that message itself. */
BOOL    PeekMessage(LPMSG message, HWND window, UINT first, UINT last, UINT remove);
/* Turns key-down messages into WM_CHAR or WM_SYSCHAR by posting a new message; the given one is
   not changed. It has to run before DispatchMessage, or the window gets keys but no characters. */
BOOL    TranslateMessage(const MSG* message);
LRESULT DispatchMessage(const MSG* message);
/* Returns before the message is handled, so a pointer in lParam must outlive the call; the address
   of a local variable will not do. SendMessage waits for the result and has no such limit. */
BOOL    PostMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT SendMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
void    PostQuitMessage(int exitCode);
UINT    RegisterWindowMessage(LPCSTR name);
LRESULT DefWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
/* Used to pass messages on to the procedure that a subclass replaced. That procedure cannot be
   fetched with GetWindowLong, as GWL_WNDPROC reads 0; lpfnWndProc in a WNDCLASS filled by
   GetClassInfo has the full pointer type. */
LRESULT CallWindowProc(WNDPROC proc, HWND window, UINT message, WPARAM wParam, LPARAM lParam);
BOOL    WaitMessage(void);
/* Packs the screen position into 32 bits, x in the low word. MAKEPOINT restores the signs:
   0x0010FFFB becomes x = -5 and y = 16, where LOWORD alone would give 65531. */
DWORD   GetMessagePos(void);
LONG    GetMessageTime(void);
BOOL    InSendMessage(void);
BOOL    CallMsgFilter(LPMSG message, int code);

#define PM_NOREMOVE 0x0000
#define PM_REMOVE   0x0001
#define PM_NOYIELD  0x0002

/* ---- Painting ----------------------------------------------------------- */
HDC     GetDC(HWND window);
HDC     GetWindowDC(HWND window);
int     ReleaseDC(HWND window, HDC dc);
/* Belongs only in the handling of WM_PAINT and is paired with EndPaint. It validates the update
   region; a handler that neither calls it nor validates the window gets WM_PAINT again and again. */
HDC     BeginPaint(HWND window, LPPAINTSTRUCT paint);
void    EndPaint(HWND window, const PAINTSTRUCT* paint);
void    InvalidateRect(HWND window, LPCRECT rect, BOOL erase);
void    ValidateRect(HWND window, LPCRECT rect);
void    InvalidateRgn(HWND window, HRGN region, BOOL erase);
void    ValidateRgn(HWND window, HRGN region);
void    UpdateWindow(HWND window);
BOOL    GetUpdateRect(HWND window, LPRECT rect, BOOL erase);

int     FillRect(HDC dc, LPCRECT rect, HBRUSH brush);
int     FrameRect(HDC dc, LPCRECT rect, HBRUSH brush);
void    InvertRect(HDC dc, LPCRECT rect);
void    DrawFocusRect(HDC dc, LPCRECT rect);
int     DrawText(HDC dc, LPCSTR text, int count, LPRECT rect, UINT format);
BOOL    GrayString(HDC dc, HBRUSH brush, FARPROC outputProc, LPARAM data,
                   int count, int x, int y, int width, int height);

/* DT_TOP and DT_LEFT are both 0, the defaults, and cannot be tested with &. DT_VCENTER and
   DT_BOTTOM work only together with DT_SINGLELINE, and DT_CALCRECT resizes the rectangle without
   drawing. */
#define DT_TOP             0x0000
#define DT_LEFT            0x0000
#define DT_CENTER          0x0001
#define DT_RIGHT           0x0002
#define DT_VCENTER         0x0004
#define DT_BOTTOM          0x0008
#define DT_WORDBREAK       0x0010
#define DT_SINGLELINE      0x0020
#define DT_EXPANDTABS      0x0040
#define DT_TABSTOP         0x0080
#define DT_NOCLIP          0x0100
#define DT_EXTERNALLEADING 0x0200
#define DT_CALCRECT        0x0400
#define DT_NOPREFIX        0x0800
#define DT_INTERNAL        0x1000

/* Rectangles */
void    SetRect(LPRECT rect, int left, int top, int right, int bottom);
void    SetRectEmpty(LPRECT rect);
void    CopyRect(LPRECT destination, LPCRECT source);
void    InflateRect(LPRECT rect, int dx, int dy);
void    OffsetRect(LPRECT rect, int dx, int dy);
BOOL    IntersectRect(LPRECT destination, LPCRECT a, LPCRECT b);
BOOL    UnionRect(LPRECT destination, LPCRECT a, LPCRECT b);
BOOL    IsRectEmpty(LPCRECT rect);
BOOL    EqualRect(LPCRECT a, LPCRECT b);
/* The right and bottom edges are outside: for a rectangle 0, 0, 10, 10 the point 9, 9 is in and
   10, 10 is not. Neighbouring rectangles that share an edge thus do not both claim a point. */
BOOL    PtInRect(LPCRECT rect, POINT point);

/* ---- Timers ------------------------------------------------------------- */
UINT    SetTimer(HWND window, UINT id, UINT elapse, TIMERPROC proc);
BOOL    KillTimer(HWND window, UINT id);

/* ---- Input, focus, activation -------------------------------------------- */
HWND    SetFocus(HWND window);
HWND    GetFocus(void);
HWND    SetActiveWindow(HWND window);
HWND    GetActiveWindow(void);
HWND    SetCapture(HWND window);
void    ReleaseCapture(void);
HWND    GetCapture(void);
int     GetKeyState(int virtualKey);
int     GetAsyncKeyState(int virtualKey);
void    GetCursorPos(LPPOINT point);
void    SetCursorPos(int x, int y);
HCURSOR LoadCursor(HINSTANCE instance, LPCSTR name);
HCURSOR SetCursor(HCURSOR cursor);
/* Changes a counter and returns it; the cursor shows while the count is 0 or more. Two calls that
   hide need two that show. HideCaret and ShowCaret nest in the same way. */
int     ShowCursor(BOOL show);
void    MessageBeep(UINT type);

/* The caret of the focus window */
void    CreateCaret(HWND window, HBITMAP bitmap, int width, int height);
void    DestroyCaret(void);
void    HideCaret(HWND window);
void    ShowCaret(HWND window);
void    SetCaretPos(int x, int y);
void    GetCaretPos(LPPOINT point);
void    SetCaretBlinkTime(UINT milliseconds);
UINT    GetCaretBlinkTime(void);

#define IDC_ARROW    MAKEINTRESOURCE(32512)
/* The same number as IDI_HAND. The cursor and icon ids overlap, and it is the choice of LoadCursor
   or LoadIcon that decides which resource is meant. */
#define IDC_IBEAM    MAKEINTRESOURCE(32513)
#define IDC_WAIT     MAKEINTRESOURCE(32514)
#define IDC_CROSS    MAKEINTRESOURCE(32515)
#define IDC_UPARROW  MAKEINTRESOURCE(32516)

/* ---- Hooks -------------------------------------------------------------- */
#define WH_MSGFILTER (-1)
#define WH_KEYBOARD  2
#define WH_GETMESSAGE 3
#define MSGF_DIALOGBOX 0
#define MSGF_MESSAGEBOX 1
#define MSGF_MENU      2
#define MSGF_MOVE      3
#define MSGF_SIZE      4
#define MSGF_SCROLLBAR 5
#define MSGF_NEXTWINDOW 6
#define HC_ACTION 0

/* Installs a filter; returns the previous filter, which the new one passes
   messages on to with DefHookProc. */
HHOOK   SetWindowsHook(int hookType, HOOKPROC proc);
BOOL    UnhookWindowsHook(int hookType, HOOKPROC proc);
/* previous is the address of the variable holding what SetWindowsHook returned. An HHOOK has 32
   bits, too few for a procedure's address here, so do not cast it to a HOOKPROC and call it; this
   function is the way to the previous filter. */
LRESULT DefHookProc(int code, WPARAM wParam, LPARAM lParam, HHOOK* previous);

/* ---- Resources of USER: icons, cursors, bitmaps, menus ------------------- */
#define IDI_APPLICATION MAKEINTRESOURCE(32512)
#define IDI_HAND        MAKEINTRESOURCE(32513)
#define IDI_QUESTION    MAKEINTRESOURCE(32514)
#define IDI_EXCLAMATION MAKEINTRESOURCE(32515)
#define IDI_ASTERISK    MAKEINTRESOURCE(32516)

HICON   LoadIcon(HINSTANCE instance, LPCSTR name);
BOOL    DrawIcon(HDC dc, int x, int y, HICON icon);
BOOL    DestroyIcon(HICON icon);
HBITMAP LoadBitmap(HINSTANCE instance, LPCSTR name);

#define MF_INSERT     0x0000
#define MF_CHANGE     0x0080
#define MF_APPEND     0x0100
#define MF_DELETE     0x0200
#define MF_REMOVE     0x1000
#define MF_BYCOMMAND  0x0000
#define MF_BYPOSITION 0x0400
#define MF_SEPARATOR  0x0800
/* MF_ENABLED, MF_UNCHECKED, MF_STRING and MF_BYCOMMAND are all 0, so they are the absence of a bit
   and cannot be tested with &. Leaving out MF_BYPOSITION therefore means that the item is given by
   its command id. */
#define MF_ENABLED    0x0000
#define MF_GRAYED     0x0001
#define MF_DISABLED   0x0002
#define MF_UNCHECKED  0x0000
#define MF_CHECKED    0x0008
#define MF_STRING     0x0000
#define MF_POPUP      0x0010
#define MF_HILITE     0x0080
#define MF_SYSMENU    0x2000
#define MF_MOUSESELECT 0x8000

HMENU   CreateMenu(void);
HMENU   CreatePopupMenu(void);
/* With MF_POPUP the id argument carries the HMENU of the submenu, which fits because both types
   are 16 bits wide. */
BOOL    AppendMenu(HMENU menu, UINT flags, UINT id, LPCSTR item);
BOOL    DestroyMenu(HMENU menu);
HMENU   GetMenu(HWND window);
BOOL    SetMenu(HWND window, HMENU menu);
void    DrawMenuBar(HWND window);
HMENU   GetSubMenu(HMENU menu, int position);
BOOL    CheckMenuItem(HMENU menu, UINT item, UINT check);
HMENU   GetSystemMenu(HWND window, BOOL revert);
BOOL    EnableMenuItem(HMENU menu, UINT item, UINT flags);
/* A missing item gives -1, which in a 16-bit UINT is 0xFFFF; compare with (UINT)-1, since a plain
   -1 does not match. Check that before testing flags, because 0xFFFF has them all set. */
UINT    GetMenuState(HMENU menu, UINT item, UINT flags);
int     GetMenuItemCount(HMENU menu);
UINT    GetMenuItemID(HMENU menu, int position);
int     GetMenuString(HMENU menu, UINT item, LPSTR buffer, int size, UINT flags);

/* ---- Scroll bars ---------------------------------------------------------- */
#define SB_HORZ 0
#define SB_VERT 1
#define SB_CTL  2
#define SB_BOTH 3

/* WM_VSCROLL / WM_HSCROLL codes */
#define SB_LINEUP        0
/* The left and right names repeat the up and down values, so one handler can serve both bars, but
   a switch can list only one name of each pair. */
#define SB_LINELEFT      0
#define SB_LINEDOWN      1
#define SB_LINERIGHT     1
#define SB_PAGEUP        2
#define SB_PAGELEFT      2
#define SB_PAGEDOWN      3
#define SB_PAGERIGHT     3
#define SB_THUMBPOSITION 4
#define SB_THUMBTRACK    5
#define SB_TOP           6
#define SB_LEFT          6
#define SB_BOTTOM        7
#define SB_RIGHT         7
#define SB_ENDSCROLL     8

int     SetScrollPos(HWND window, int bar, int position, BOOL redraw);
int     GetScrollPos(HWND window, int bar);
void    SetScrollRange(HWND window, int bar, int minimum, int maximum, BOOL redraw);
void    GetScrollRange(HWND window, int bar, LPINT minimum, LPINT maximum);
void    ShowScrollBar(HWND window, int bar, BOOL show);
void    ScrollWindow(HWND window, int dx, int dy, LPCRECT scroll, LPCRECT clip);

/* ---- Dialogs ------------------------------------------------------------ */
#define DS_ABSALIGN   0x01L
#define DS_SYSMODAL   0x02L
#define DS_LOCALEDIT  0x20L
#define DS_SETFONT    0x40L
#define DS_MODALFRAME 0x80L
#define DS_NOIDLEMSG  0x100L

#define IDOK     1
#define IDCANCEL 2
#define IDABORT  3
#define IDRETRY  4
#define IDIGNORE 5
#define IDYES    6
#define IDNO     7

#define DM_GETDEFID (WM_USER + 0)
#define DM_SETDEFID (WM_USER + 1)
/* Marks a real answer to DM_GETDEFID. The result has this in its high word and the id in its low
   word, so a default button with id 1 gives 0x534B0001, while 0 means that there is no default
   button. */
#define DC_HASDEFID 0x534B

/* WM_GETDLGCODE results */
#define DLGC_WANTARROWS     0x0001
#define DLGC_WANTTAB        0x0002
#define DLGC_WANTALLKEYS    0x0004
#define DLGC_WANTMESSAGE    0x0004
#define DLGC_HASSETSEL      0x0008
#define DLGC_DEFPUSHBUTTON  0x0010
#define DLGC_UNDEFPUSHBUTTON 0x0020
#define DLGC_RADIOBUTTON    0x0040
#define DLGC_WANTCHARS      0x0080
#define DLGC_STATIC         0x0100
#define DLGC_BUTTON         0x2000

/* WM_CTLCOLOR kinds (high word of lParam) */
#define CTLCOLOR_MSGBOX    0
#define CTLCOLOR_EDIT      1
#define CTLCOLOR_LISTBOX   2
#define CTLCOLOR_BTN       3
#define CTLCOLOR_DLG       4
#define CTLCOLOR_SCROLLBAR 5
#define CTLCOLOR_STATIC    6

/* Returns the EndDialog value, -1 when the dialog cannot be made. */
int     DialogBox(HINSTANCE instance, LPCSTR templateName, HWND owner, DLGPROC proc);
int     DialogBoxParam(HINSTANCE instance, LPCSTR templateName, HWND owner,
                       DLGPROC proc, LPARAM param);
/* Makes a modeless dialog and returns at once. The program's own loop must offer messages to
   IsDialogMessage, and the dialog is ended with DestroyWindow; EndDialog is for those made by
   DialogBox. */
HWND    CreateDialog(HINSTANCE instance, LPCSTR templateName, HWND owner, DLGPROC proc);
HWND    CreateDialogParam(HINSTANCE instance, LPCSTR templateName, HWND owner,
                          DLGPROC proc, LPARAM param);
void    EndDialog(HWND dialog, int result);
LRESULT DefDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
/* Non-zero means that the message has been dealt with, dispatching included. The loop must then
   skip TranslateMessage and DispatchMessage, or the message is handled twice. */
BOOL    IsDialogMessage(HWND dialog, LPMSG message);
HWND    GetDlgItem(HWND dialog, int id);
int     GetDlgCtrlID(HWND control);
LRESULT SendDlgItemMessage(HWND dialog, int id, UINT message, WPARAM wParam, LPARAM lParam);
void    SetDlgItemText(HWND dialog, int id, LPCSTR text);
int     GetDlgItemText(HWND dialog, int id, LPSTR buffer, int size);
void    SetDlgItemInt(HWND dialog, int id, UINT value, BOOL isSigned);
/* The result is unsigned even when isSigned is set: the text -5 comes back as 65531, so cast it to
   SHORT. A result of 0 may be a real zero or a failure, and translated tells them apart; it points
   to a 16-bit BOOL, not to an int. */
UINT    GetDlgItemInt(HWND dialog, int id, BOOL* translated, BOOL isSigned);
void    CheckDlgButton(HWND dialog, int id, UINT check);
UINT    IsDlgButtonChecked(HWND dialog, int id);
void    CheckRadioButton(HWND dialog, int firstId, int lastId, int checkId);
HWND    GetNextDlgTabItem(HWND dialog, HWND control, BOOL previous);
HWND    GetNextDlgGroupItem(HWND dialog, HWND control, BOOL previous);
/* Turns dialog units into pixels, a quarter of the average character width across and an eighth of
   the height down. With a character of 8 by 16, a size of 40 by 14 units becomes 40 * 8 / 4 = 80
   by 14 * 16 / 8 = 28 pixels. */
void    MapDialogRect(HWND dialog, LPRECT rect);
DWORD   GetDialogBaseUnits(void);

/* Buttons */
#define BS_PUSHBUTTON      0x00L
/* The button kinds are numbers in the low four bits, not separate flags: BS_AUTOCHECKBOX, 3,
   contains the bits of both BS_DEFPUSHBUTTON and BS_CHECKBOX. Mask with 0x0F and compare;
   BS_LEFTTEXT is a real flag beside them. */
#define BS_DEFPUSHBUTTON   0x01L
#define BS_CHECKBOX        0x02L
#define BS_AUTOCHECKBOX    0x03L
#define BS_RADIOBUTTON     0x04L
#define BS_3STATE          0x05L
#define BS_AUTO3STATE      0x06L
#define BS_GROUPBOX        0x07L
#define BS_USERBUTTON      0x08L
#define BS_AUTORADIOBUTTON 0x09L
#define BS_OWNERDRAW       0x0BL
#define BS_LEFTTEXT        0x20L
#define BM_GETCHECK (WM_USER + 0)
#define BM_SETCHECK (WM_USER + 1)
#define BM_GETSTATE (WM_USER + 2)
#define BM_SETSTATE (WM_USER + 3)
#define BM_SETSTYLE (WM_USER + 4)
#define BN_CLICKED       0
#define BN_PAINT         1
#define BN_HILITE        2
#define BN_UNHILITE      3
#define BN_DISABLE       4
#define BN_DOUBLECLICKED 5

/* Statics */
#define SS_LEFT           0x00L
#define SS_CENTER         0x01L
#define SS_RIGHT          0x02L
#define SS_ICON           0x03L
#define SS_BLACKRECT      0x04L
#define SS_GRAYRECT       0x05L
#define SS_WHITERECT      0x06L
#define SS_BLACKFRAME     0x07L
#define SS_GRAYFRAME      0x08L
#define SS_WHITEFRAME     0x09L
#define SS_SIMPLE         0x0BL
#define SS_LEFTNOWORDWRAP 0x0CL
#define SS_NOPREFIX       0x80L
#define STM_SETICON (WM_USER + 0)
#define STM_GETICON (WM_USER + 1)

/* Edits */
#define ES_LEFT        0x0000L
#define ES_CENTER      0x0001L
#define ES_RIGHT       0x0002L
#define ES_MULTILINE   0x0004L
#define ES_UPPERCASE   0x0008L
#define ES_LOWERCASE   0x0010L
#define ES_PASSWORD    0x0020L
#define ES_AUTOVSCROLL 0x0040L
#define ES_AUTOHSCROLL 0x0080L
#define ES_NOHIDESEL   0x0100L
#define ES_OEMCONVERT  0x0400L
#define ES_READONLY    0x0800L
#define ES_WANTRETURN  0x1000L
#define EM_GETSEL       (WM_USER + 0)
/* lParam packs the start in its low word and the end in its high word, so positions are limited to
   16 bits. A start of 0 with an end of -1 selects all the text. */
#define EM_SETSEL       (WM_USER + 1)
#define EM_GETRECT      (WM_USER + 2)
#define EM_REPLACESEL   (WM_USER + 18)
#define EM_LIMITTEXT    (WM_USER + 21)
#define EM_CANUNDO      (WM_USER + 22)
#define EM_SETPASSWORDCHAR (WM_USER + 28)
#define EM_GETPASSWORDCHAR (WM_USER + 29)
#define EN_SETFOCUS  0x0100
#define EN_KILLFOCUS 0x0200
/* Notifications arrive in WM_COMMAND with the control's id in wParam, the control's window in the
   low word of lParam and this code in the high word. Setting the text from a program sends it too,
   so a handler that sets text can call itself. */
#define EN_CHANGE    0x0300
#define EN_UPDATE    0x0400
#define EN_ERRSPACE  0x0500
#define EN_MAXTEXT   0x0501

/* ---- Message boxes ------------------------------------------------------ */
#define MB_OK              0x0000
/* The button set is a number in the low four bits and the icon a number in the next four.
   MB_ICONEXCLAMATION, 0x30, contains the bits of both the hand and the question mark, so mask with
   0x0F or 0xF0 before comparing. */
#define MB_OKCANCEL        0x0001
#define MB_ABORTRETRYIGNORE 0x0002
#define MB_YESNOCANCEL     0x0003
#define MB_YESNO           0x0004
#define MB_RETRYCANCEL     0x0005
#define MB_ICONHAND        0x0010
#define MB_ICONSTOP        MB_ICONHAND
#define MB_ICONQUESTION    0x0020
#define MB_ICONEXCLAMATION 0x0030
#define MB_ICONASTERISK    0x0040
#define MB_ICONINFORMATION MB_ICONASTERISK
#define MB_DEFBUTTON1      0x0000
#define MB_DEFBUTTON2      0x0100
#define MB_DEFBUTTON3      0x0200
#define MB_APPLMODAL       0x0000
#define MB_SYSTEMMODAL     0x1000
#define MB_TASKMODAL       0x2000

/* Returns the id of the button chosen, IDOK to IDNO, or 0 when the box could not be made. Test for
   the answer that permits an action, so that a failure does not count as consent. */
int     MessageBox(HWND owner, LPCSTR text, LPCSTR caption, UINT type);

/* ---- Help --------------------------------------------------------------- */
#define HELP_CONTEXT      0x0001
#define HELP_QUIT         0x0002
#define HELP_INDEX        0x0003
#define HELP_CONTENTS     0x0003
#define HELP_HELPONHELP   0x0004
#define HELP_SETINDEX     0x0005
#define HELP_CONTEXTPOPUP 0x0008

/* data has 32 bits: enough for a context number, too few for the address of a string on this host. */
BOOL    WinHelp(HWND window, LPCSTR helpFile, UINT command, DWORD data);

#endif
