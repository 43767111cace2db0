// Zip backups of the settings files and the databases: sets with description files, listing, pruning,
// restore.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

// Kinds of backup sets.
constexpr std::int64_t BACKUP_KIND_FILES = 0;      // "quv-st-": settings files
constexpr std::int64_t BACKUP_KIND_DATABASES = 1;  // "quv-db-": club and competition database

// One file of a backup set, as its description lists it.
struct BACKUP_INIT {
  std::int64_t iType = 0;  // category within the kind
  std::string zImage;      // entry name in the archive
  std::string zOrigin;     // full path the file was read from (for information only)
};

// One backup set found in the backup folder.
struct BACKUP_SET {
  std::int64_t iStamp = 0;  // local time as the number %yy%mm%dd%hh%ii%ss
  std::int64_t iKind = 0;
  std::vector<BACKUP_INIT> files;
};

// The files of a kind, keyed by the category as decimal text: kind 0 the four settings files
// (paths expanded), kind 1 the paths under which the two databases are open. Other kinds: none.
void backupFiles(std::int64_t kind, std::map<std::string, std::string>& out);
// Display name of a category ("Vereinsdatenbank" ...); empty for an unknown pair.
std::string backupCategoryName(std::int64_t kind, std::int64_t type);
// The expanded backup folder of the configuration, ending with "/".
std::string backupFolder();

// Description files: written through a temporary file; read only when the root's type is
// "backup" and it has a child, which then replaces the list.
bool backupWriteInit(const std::vector<BACKUP_INIT>& list, const std::string& path);
bool backupReadInit(std::vector<BACKUP_INIT>& list, const std::string& path);
// Appends every set whose description lists at least one file, in folder order; 1, or 0 when the
// folder cannot be read.
int backupList(std::vector<BACKUP_SET>& out);

// Makes one backup set of the kind (the folder is created when missing; a database is archived
// as a consistent snapshot), prunes, raises "BackupSaved". Messages gathered under "backup".
// 1, or 0 when the archive could not be created.
int _backupSave(int kind);
// Keeps the newest "max" complete sets of each kind (at least one): a set counts, and is deleted,
// only when its archive and its description can both be read. 1, or 0 when the folder cannot be
// read.
int backupPrune();
// Restores the set of kind and stamp: every file (type -1) or the one file of the type. Each
// file is unpacked beside its target, checked and renamed over it; a failure keeps the old file
// (a database is opened again either way). Messages under "backup". 1 when description and
// archive could be read, else 0 (nothing changed).
int _backupRestore(int kind, std::int64_t stamp, std::int64_t type);

// Backups at start and the periodic database backup; each says a failure in a box.
int backupAtStart();
int backupOnTimer();
// Runs the start backups shortly after the main window is shown (at once without a main window);
// when the program closes before, they are made before the databases close.
void backupHookStartFinished();
void backupHookBeforeDbFree();
// Removes what a killed run of the program left: temporary files of safe writes (another
// process's only) in the data folder and beside the program's files, archives and database
// snapshots of an unfinished set in the backup folder, the halves of a set (archive or description
// alone, or one that cannot be read; a set whose two files read stays), the files of an unfinished restore
// (a database moved aside comes back when its file is missing). Only names the program makes.
void backupRemoveLeftovers();
// Before the databases are opened at start: backupRemoveLeftovers.
void backupHookBeforeDbInit();

// Registers the private entry points "_backupSave()" and "_backupRestore()".
void backupRegister();
// Stops the periodic backup (tests start over).
void backupReset();
