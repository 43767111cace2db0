// Look-ups the club's two file imports (entry files, result files) share: clubs and athletes of a
// file found in the club database, with every text of the file bound as a parameter.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "rt/db.h"

// The text without leading and trailing blanks and tabs.
std::string veimportTrim(std::string_view text);
// The id of the first row on the current connection; -1 without a row, -2 when the statement
// failed (reported).
std::int64_t veimportFirstId(const std::string& sql, const rt::DbParams& params);
// An athlete by annual licence code, else by surname, first name and birth year. A code of zeros
// ("", "0", "000") is no licence: it would give every unlicensed athlete to whoever holds "0".
// The id, -1 when not found, -2 after a failure.
std::int64_t veimportFindAthlete(const std::string& licence, const std::string& surname, const std::string& firstName,
                                 std::int64_t year);
// A club by its exact name.
std::int64_t veimportClubByName(const std::string& name);
// Surname and first name of a DSV "name": before the first comma, between it and a second one.
void veimportSplitDsvName(std::string_view full, std::string& surname, std::string& firstName);
