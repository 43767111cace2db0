// Training groups of the club database: groups with their birth-year range and training weekdays,
// the athletes of a group, moves between groups, and the coaches assigned to a group for a period.
// No user interface here; the page "Gruppen anlegen und bearbeiten" lives in vegruppe_page.cpp.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

// Sources of the candidate list besides a group id.
constexpr std::int64_t VEGRUPPE_ALLE_AKTIVEN = -1;
constexpr std::int64_t VEGRUPPE_INAKTIVE = -2;

// Moves: add the candidates to the group, or remove members from it.
constexpr int VEGRUPPE_ADD = 0;
constexpr int VEGRUPPE_REMOVE = 1;

// A group as the form shows it.
struct VEGRUPPE_GROUP {
  std::string zName;
  std::int64_t iJgVon = 0;
  std::int64_t iJgBis = 0;
};

// An athlete row of the member and candidate lists.
struct VEGRUPPE_ATHLETE {
  std::int64_t iId = -1;  // sportler.id
  std::string zName;
  std::string zVorname;
  std::int64_t iGeburtstag = 0;
  std::int64_t iGeschlecht = 0;
};

// A coach of the chooser (trainer.id) or of the coach list (trainerfuergruppe.id).
struct VEGRUPPE_COACH {
  std::int64_t iId = -1;
  std::string zName;
  std::string zVorname;
  std::int64_t iVon = 0;
  std::int64_t iBis = 0;
};

// One coach assignment.
struct VEGRUPPE_ASSIGNMENT {
  std::int64_t iTrainer = -1;
  std::int64_t iVon = 0;
  std::int64_t iBis = 0;
};

// Training weekdays Monday to Sunday (columns mo, di, mi, do, fr, sa, so): 1 trains, 0 not.
using VEGRUPPE_DAYS = std::array<std::int64_t, 7>;

// Queries of the club database; 1, or 0 after a failed query (reported).
// The active coaches by name.
int vegruppeQueryTrainer(std::vector<VEGRUPPE_COACH>& out);
// One group; 0 also when there is none of that id.
int vegruppeQueryGroup(std::int64_t id, VEGRUPPE_GROUP& out);
// The members of a group by name.
int vegruppeQueryMembers(std::int64_t group, std::vector<VEGRUPPE_ATHLETE>& out);
// The candidates of a source: all active athletes, the inactive ones, or the members of a group.
int vegruppeQueryCandidates(std::int64_t source, std::vector<VEGRUPPE_ATHLETE>& out);
// The weekday row of a group; found 0 and all days 0 without a row.
int vegruppeQueryDays(std::int64_t group, VEGRUPPE_DAYS& days, int& found);
// The coach assignments of a group: open ones stored with 0 first, then by their last day.
int vegruppeQueryCoaches(std::int64_t group, std::vector<VEGRUPPE_COACH>& out);
// One coach assignment; 0 also when there is none of that id.
int vegruppeQueryAssignment(std::int64_t id, VEGRUPPE_ASSIGNMENT& out);

// The period of an assignment: "seit <von>" when open (bis 0 or 99991231), else "<von> - <bis>".
std::string vegruppePeriodText(std::int64_t von, std::int64_t bis);

// Moves the athletes into or out of the group as the source says; nothing at all (0) without
// athletes. 1 after the update, 0 when it failed (reported).
int vegruppeMove(int mode, std::int64_t group, std::int64_t source, const std::vector<std::int64_t>& athletes);
// Creates a group (id -1) with its weekday row and no training days, or saves name, birth years
// and weekdays of an existing one. The group's id; -1 when a write failed.
std::int64_t vegruppeSave(std::int64_t id, const std::string& name, std::int64_t jgvon, std::int64_t jgbis,
                          const VEGRUPPE_DAYS& days);
// Sets the birth-year range of the group from its members' birthdays. 1 or 0.
int vegruppeCalcJahrgang(std::int64_t group);
// Deletes the group with its weekday row, coach assignments and attendance; its athletes stay
// without group. 1 or 0.
int vegruppeDelete(std::int64_t group);
// A new assignment (id -1) of the coach to the group, or coach and period of an existing one
// (its group stays). bis 0 means open-ended. 1 or 0.
int vegruppeSaveAssignment(std::int64_t id, std::int64_t group, std::int64_t trainer, std::int64_t von,
                           std::int64_t bis);
// Deletes the assignments. 1 when every delete succeeded.
int vegruppeDeleteAssignments(const std::vector<std::int64_t>& ids);
