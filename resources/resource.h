/* resource.h - the numbers shared by the resource script and the program. */
#ifndef UHR_RESOURCE_H
#define UHR_RESOURCE_H

/* Icon */
#define IDI_UHR                 100

/* String table */
#define IDS_PROTECTIONKEYNAME   1000
#define IDS_INIFILENAME         1001
#define IDS_PASSWORDSECTION     1002
#define IDS_PASSWORDKEYNAME     1003
#define IDS_PASSWORDMISMATCH    1004
#define IDS_PASSWORDCHANGECAPTION 1005
#define IDS_OLDPASSWORDWRONG    1006
#define IDS_SAVERSECTIONNAME    1007
#define IDS_HELPMEMORY          1008
#define IDS_HELPFILENAME        1009
#define IDS_OPTIONSNOTWRITTEN   1010
#define IDS_PASSWORDNOTWRITTEN  1011

/* Dialog templates */
#define DLG_CHANGEPASSWORD      2000
#define DLG_GETPASSWORD         2001
#define DLG_INVALIDPASSWORD     2002
#define DLG_SCRNSAVECONFIGURE   2003

/* Controls of the change-password dialog (2000) */
#define IDC_OLDPASSWORDLABEL    100
#define IDC_NEWPASSWORDLABEL    101
#define IDC_CONFIRMLABEL        102
#define IDC_OLDPASSWORD         104
#define IDC_NEWPASSWORD         105
#define IDC_CONFIRMPASSWORD     106
#define IDC_HELPBUTTON          109

/* Controls of the password prompt (2001) and the notice (2002) */
#define IDC_PASSWORDLABEL       103
#define IDC_PASSWORD            107
#define IDC_ICON                108

/* Controls of the configuration dialog (2003) */
#define IDC_PWPROTECTED         118
#define IDC_SETPASSWORD         119
#define IDC_SECONDHAND          140
#define IDC_FILLEDDIAL          161
#define IDC_CREDIT              2006
#define IDC_CATEGORY            2007
#define IDC_INFOBOX             2008

/* Help */
#define HELP_CONTEXT_PASSWORD   9000

#endif
