// The page "Datenbankkonfiguration" ("#CON_DBCONFIG"): database paths, cloud copy, backups and
// restore, database protocol.
#pragma once

struct UI_EVENT;

void dbconfigHookUiDefinition();
void dbconfigHookUiLoaded();
void dbconfigHookBackupSaved();
void dbconfigUiEvents(UI_EVENT* event);

int dbconfigShowPanel();
int dbconfigFill();
int dbconfigApply();
int dbconfigEnableCloud();
int dbconfigTreeSelect();
void dbconfigShowCloudStatus();
void dbconfigShowProtocol();
int dbconfigListBackups();
int dbconfigRestore();
int dbconfigBackupNow();
// 0 after taking the lock over, 1 when declined or not possible.
int dbconfigOverrideBlock();
