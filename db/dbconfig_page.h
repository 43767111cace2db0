// The page "Datenbankkonfiguration" ("#CON_DBCONFIG"): database paths, cloud copy, backups and
// restore, database protocol.
#pragma once

struct UI_EVENT;

void dbconfigHookUiDefinition();
void dbconfigHookUiLoaded();
void dbconfigHookBackupSaved();
void dbconfigUiEvents(UI_EVENT* event);

int dbconfigListBackups();
