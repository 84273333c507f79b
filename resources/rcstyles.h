/* rcstyles.h - the style numbers the resource script uses.
 *
 * The resource compiler cannot read the program's interface header (it is
 * C++), so the few window, dialog and control styles the templates need are
 * spelled out here, with the values the platform gives them.
 */
#ifndef UHR_RCSTYLES_H
#define UHR_RCSTYLES_H

#define WS_POPUP          0x80000000L
#define WS_CHILD          0x40000000L
#define WS_VISIBLE        0x10000000L
#define WS_CAPTION        0x00C00000L
#define WS_BORDER         0x00800000L
#define WS_SYSMENU        0x00080000L
#define WS_GROUP          0x00020000L
#define WS_TABSTOP        0x00010000L

#define DS_MODALFRAME     0x80L

#define BS_PUSHBUTTON     0x00L
#define BS_DEFPUSHBUTTON  0x01L
#define BS_AUTOCHECKBOX   0x03L
#define BS_GROUPBOX       0x07L

#define SS_LEFT           0x00L
#define SS_ICON           0x03L

#define ES_LEFT           0x00L
#define ES_PASSWORD       0x20L

#endif
