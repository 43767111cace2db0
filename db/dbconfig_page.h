// The page "Datenbankkonfiguration" ("#CON_DBCONFIG"): database paths, cloud copy, backups and
// restore, database protocol.
#pragma once

struct UI_EVENT;

void dbconfigHookUiDefinition();
void dbconfigHookUiLoaded();
void dbconfigHookBackupSaved();
void dbconfigUiEvents(UI_EVENT* event);

// The panel chosen in the navigation list (also called dbconfigShowSection).
int dbconfigShowPanel();
int dbconfigFill();
int dbconfigApply();
// The cloud fields enabled as the check box says (also called dbconfigEnableCloudFields).
int dbconfigEnableCloud();
// The restore button after the tree selection (also called dbconfigRestoreSelectionChanged).
int dbconfigTreeSelect();
void dbconfigShowCloudStatus();
void dbconfigShowProtocol();
int dbconfigListBackups();
int dbconfigRestore();
int dbconfigBackupNow();
// 0 after taking the lock over, 1 when declined or not possible.
int dbconfigOverrideBlock();
