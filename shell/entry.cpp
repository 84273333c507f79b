/*
 * entry.cpp - SaverEntry: the start of the program, the choice of run mode
 * and the end steps that undo what the start did.
 */
#include <win16.h>

#include "resource.h"
#include "shell.h"

FARPROC   HelpHookInstance;
HHOOK     PreviousMessageFilter;

/* The pen extension's registration entry: void RegisterPenApp(WORD, BOOL). */
typedef void (CALLBACK* PENREGISTERPROC)(WORD flags, BOOL registering);

/* Procedure addresses travel as FARPROC and are called through their own
   type; the plain pointer in between says that this is meant. */
typedef void (*ANYPROC)(void);

/* The six switch texts, in the order they are tried. */
#define SWITCH_COUNT 6
static LPCSTR SwitchTexts[SWITCH_COUNT] = { "/s", "-s", "s", "/c", "-c", "c" };

int ChooseRunMode(LPCSTR commandLine)
{
    int i;

    for (i = 0; i < SWITCH_COUNT; i++) {
        if (lstrcmpi(commandLine, SwitchTexts[i]) == 0)
            return (i < 3) ? MODE_SAVER : MODE_CONFIGURE;
    }
    return MODE_STANDALONE;
}

static int RunSaverMode(HINSTANCE instance, HINSTANCE previousInstance)
{
    MSG message;

    if (!CreateSaverWindow(instance, previousInstance))
        return 0;

    while (GetMessage(&message, 0, 0, 0)) {
        TranslateMessage(&message);
        DispatchMessage(&message);
    }
    /* DefaultSaverProc quits with 0 when the saver window goes. */
    return (int)message.wParam;
}

int SaverEntry(HINSTANCE instance, HINSTANCE previousInstance, LPSTR commandLine, int showCommand)
{
    PENREGISTERPROC registerPenApp;
    int exitCode;

    (void)showCommand;   /* the saver window shows itself through its style */

    SaverInstance = instance;

    /* Pen Windows, when it is there, wants to know about every application.
       The lookup runs even without the module; it then finds nothing. */
    registerPenApp = (PENREGISTERPROC)(ANYPROC)GetProcAddress((HMODULE)GetSystemMetrics(SM_PENWINDOWS),
                                                     "RegisterPenApp");
    if (registerPenApp != NULL)
        (*registerPenApp)(1, TRUE);

    LoadString(instance, IDS_SAVERSECTIONNAME, SaverSectionName, sizeof(SaverSectionName));

    /* F1 in our dialogs becomes this message; without it there is no hook. */
    HelpRequestMessage = RegisterWindowMessage(SaverSectionName);
    if (HelpRequestMessage != 0) {
        HelpHookInstance = MakeProcInstance((FARPROC)(ANYPROC)HELPMESSAGEFILTERHOOKFUNCTION, instance);
        PreviousMessageFilter = SetWindowsHook(WH_MSGFILTER, (HOOKPROC)(ANYPROC)HelpHookInstance);
    }

    switch (ChooseRunMode(commandLine)) {
    case MODE_SAVER:
        exitCode = RunSaverMode(instance, previousInstance);
        break;
    case MODE_CONFIGURE:
        exitCode = RunConfigureMode(instance, TRUE);
        break;
    default:
        exitCode = RunConfigureMode(instance, FALSE);
        break;
    }

    if (registerPenApp != NULL)
        (*registerPenApp)(1, FALSE);

    if (HelpRequestMessage != 0) {
        UnhookWindowsHook(WH_MSGFILTER, (HOOKPROC)(ANYPROC)HelpHookInstance);
        FreeProcInstance(HelpHookInstance);
    }

    return exitCode;
}
