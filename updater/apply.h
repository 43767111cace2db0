// Applying an update archive: content list, backups, unpacking, restore on failure.
#pragma once

#include <string>

// Name of the content list inside the archive and in the update folder.
inline constexpr const char* kUpdContentList = "quv-update-content.xml";

// The backup file name of a target path: every folder separator becomes "--_--".
std::string flattenBackupName(const std::string& path);

// Applies the archive over the installation folder; backups go below the update folder.
// 1 when every entry was applied, 0 when the archive could not be used or an entry failed
// (then the installation is put back as it was).
int applyUpdate(const std::string& archive, const std::string& updateDir, const std::string& installDir);
// The same with the folders determined at start.
int applyUpdate(const std::string& archive);
