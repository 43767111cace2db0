// Pools of the competition database: list, form, the checks of a save, the write and the delete.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct WKANLAGE_POOL {
  std::int64_t iId = -1;
  std::string zName;
  std::string zAdresse;
  std::string zPlz;
  std::string zOrt;
  std::int64_t iBahnlaenge = 25;
  std::string zTiefe;
  std::string zTemperatur;
  std::string zLeinen;
  std::string zErsteBahn;  // lane numbers as typed
  std::string zLetzteBahn;
};

// All pools by name. 1, or 0 after a reported failure (rows then empty).
int wkanlageQueryList(std::vector<WKANLAGE_POOL>& rows);
// The list texts: name, address, "plz ort", course name, "first bis last".
std::vector<std::string> wkanlageListTexts(const WKANLAGE_POOL& pool);
// 1 when found, 0 when not or after a failure.
int wkanlageQueryPool(std::int64_t id, WKANLAGE_POOL& pool);
// The item of the course chooser for a stored course: 0 for 25, 2 for open water, 1 for any other.
int wkanlageCourseItem(std::int64_t course);
// The course stored for an item of the course chooser.
std::int64_t wkanlageCourseOfItem(int item);
// Why the pool may not be saved; empty when it may.
std::string wkanlageCheck(const WKANLAGE_POOL& pool);
// Checks and writes the pool (id -1: a new one). 1, or 0 when refused or failed (nothing written).
int wkanlageSave(const WKANLAGE_POOL& pool);
// Deletes the pool; the sessions using it are detached.
int wkanlageDelete(std::int64_t id);
