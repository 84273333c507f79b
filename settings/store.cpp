/*
 * store.cpp - the settings store and the resource texts.
 *
 * CONTROL.INI is shared with the rest of the system, so we touch only our own
 * three options in our own section (and, from the password dialogs, the
 * shared password).  Everything goes through the profile functions, which
 * keep the rest of the file as it is.
 */
#include <win16.h>

#include "globals.h"
#include "resource.h"
#include "settings.h"

/* Fixed key names of our section, in the Windows character set: the u umlaut
   is the single byte 0xFC. */
const char FilledDialKeyName[] = "Gef\xFC" "lltes Ziffernblatt";
const char SecondHandKeyName[] = "Sekundenzeiger";

/* One option of the table the start-up reads. */
static void AddSaverOption(SAVEROPTIONS FAR* table, LPCSTR keyName, LPCSTR switchName, BOOL protection)
{
    SAVEROPTION FAR* option;

    if (keyName[0] == '\0' || lstrlen(keyName) >= (int)sizeof(table->options[0].keyName) ||
        table->count >= SAVEROPTIONS_MAX)
        return;
    option = &table->options[table->count++];
    lstrcpy(option->keyName, keyName);
    option->switchName = switchName;
    option->protection = protection;
}

/* What the start-up must know of our options: the file, our section, and
   each key with the display-program switch that sets it.  Filled from the
   same names and texts the store itself uses, so that the two cannot part. */
BOOL GetSaverOptions(HINSTANCE instance, SAVEROPTIONS FAR* table)
{
    char protectionKeyName[64];

    table->count = 0;
    table->iniFileName[0] = '\0';
    table->sectionName[0] = '\0';
    protectionKeyName[0] = '\0';
    LoadString(instance, IDS_INIFILENAME, table->iniFileName, sizeof(table->iniFileName));
    LoadString(instance, IDS_SAVERSECTIONNAME, table->sectionName, sizeof(table->sectionName));
    LoadString(instance, IDS_PROTECTIONKEYNAME, protectionKeyName, sizeof(protectionKeyName));
    AddSaverOption(table, FilledDialKeyName, "filled-dial", FALSE);
    AddSaverOption(table, SecondHandKeyName, "second-hand", FALSE);
    AddSaverOption(table, protectionKeyName, NULL, TRUE);
    return table->iniFileName[0] != '\0' && table->sectionName[0] != '\0';
}

/* Loads the texts into their fields, in the order the fields were laid out
   (the help file name before the help message).  A text that is missing
   leaves its field empty. */
void LoadResourceTexts(void)
{
    LoadString(SaverInstance, IDS_PROTECTIONKEYNAME, ResourceTexts.protectionKeyName,
               sizeof(ResourceTexts.protectionKeyName));
    LoadString(SaverInstance, IDS_INIFILENAME, ResourceTexts.iniFileName,
               sizeof(ResourceTexts.iniFileName));
    LoadString(SaverInstance, IDS_PASSWORDSECTION, ResourceTexts.passwordSection,
               sizeof(ResourceTexts.passwordSection));
    LoadString(SaverInstance, IDS_PASSWORDKEYNAME, ResourceTexts.passwordKeyName,
               sizeof(ResourceTexts.passwordKeyName));
    LoadString(SaverInstance, IDS_PASSWORDMISMATCH, ResourceTexts.passwordMismatchText,
               sizeof(ResourceTexts.passwordMismatchText));
    LoadString(SaverInstance, IDS_PASSWORDCHANGECAPTION, ResourceTexts.passwordChangeCaption,
               sizeof(ResourceTexts.passwordChangeCaption));
    LoadString(SaverInstance, IDS_OLDPASSWORDWRONG, ResourceTexts.oldPasswordWrongText,
               sizeof(ResourceTexts.oldPasswordWrongText));
    LoadString(SaverInstance, IDS_HELPFILENAME, ResourceTexts.helpFileName,
               sizeof(ResourceTexts.helpFileName));
    LoadString(SaverInstance, IDS_HELPMEMORY, ResourceTexts.helpMemoryText,
               sizeof(ResourceTexts.helpMemoryText));
    LoadString(SaverInstance, IDS_OPTIONSNOTWRITTEN, ResourceTexts.optionsNotWrittenText,
               sizeof(ResourceTexts.optionsNotWrittenText));
    LoadString(SaverInstance, IDS_PASSWORDNOTWRITTEN, ResourceTexts.passwordNotWrittenText,
               sizeof(ResourceTexts.passwordNotWrittenText));
}

/* A missing file, section or key reads as 0: the option is off. */
void ReadClockSettings(void)
{
    ClockSettings.filledDial = (WORD)GetPrivateProfileInt(SaverSectionName, FilledDialKeyName, 0,
                                                          ResourceTexts.iniFileName);
    ClockSettings.secondHand = (WORD)GetPrivateProfileInt(SaverSectionName, SecondHandKeyName, 0,
                                                          ResourceTexts.iniFileName);
    ClockSettings.passwordProtected = (WORD)GetPrivateProfileInt(SaverSectionName,
                                                                 ResourceTexts.protectionKeyName, 0,
                                                                 ResourceTexts.iniFileName);
}

/* Writes one option as plain unsigned decimal.  FALSE when it was not
   stored: the configuration dialog must tell the user, who would otherwise
   believe protection on when it is not. */
BOOL WriteSettingValue(LPCSTR section, LPCSTR key, WORD value)
{
    char text[50];

    wsprintf(text, "%u", value);
    return WritePrivateProfileString(section, key, text, ResourceTexts.iniFileName);
}
