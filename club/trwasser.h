// Water training units: the task typed as a program line, its check and canonical line, and how a
// unit with its tasks, shares and attendance is stored in the club database. No user interface
// here; the page "Neue Wassereinheit" lives in trwasser_page.cpp.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// One task of a water unit: what a program line says, and the element of the editor's task list.
struct TRWASSER_AUFGABE {
  std::int64_t iId = 0;  // stored wasseraufgabe.id; 0 for a task added in the editor
  std::int64_t iWiederholung = 0;
  std::int64_t iMeter = 0;  // metres of one repetition
  std::int64_t iBz = 0;     // load zone 1..8
  std::int64_t iDauer = 0;  // minutes, 0 = none
  std::string zAnm;
  // Metres of one repetition per class, in class order.
  float fMeterDe = 0, fMeterRu = 0, fMeterBr = 0, fMeterFr = 0, fMeterHs = 0, fMeterNs = 0, fMeterSko = 0;
  float fMeterAr = 0, fMeterBe = 0, fMeterStr = 0, fMeterGes = 0;
  // Fraction of the repetition per class (1.0 = 100 %), in class order.
  float fAnteilDe = 0, fAnteilRu = 0, fAnteilBr = 0, fAnteilFr = 0, fAnteilHs = 0, fAnteilNs = 0, fAnteilSko = 0;
  float fAnteilAr = 0, fAnteilBe = 0, fAnteilStr = 0, fAnteilGes = 0;
};

// The eleven classes in their fixed order: seven strokes, then four body parts.
struct TRWASSER_KLASSE {
  float TRWASSER_AUFGABE::*meter;
  float TRWASSER_AUFGABE::*anteil;
  const char* code;    // in the canonical line: "%De"
  const char* column;  // of wasserteilarbeit: "de"
  const char* name;    // in the program list: "Delphin"
};
constexpr int TRWASSER_KLASSEN = 11;
constexpr int TRWASSER_SCHWIMMARTEN = 7;  // classes 0..6; 7..10 are the body parts
extern const TRWASSER_KLASSE kTrwasserKlassen[TRWASSER_KLASSEN];

// Reads a program line into a zeroed task and checks it: 1 when valid; 0 with the check's message.
int trwasserParseLine(const std::string& line, TRWASSER_AUFGABE& task, std::string* message = nullptr);
// The first failing check's message, "" for a valid task.
std::string trwasserCheckTask(const TRWASSER_AUFGABE& task);
// The canonical program line of a task.
std::string trwasserFormatTask(const TRWASSER_AUFGABE& task);
// The program list's "Schwimmart" (strokes) or "Teilbewegungen" (body parts) text of a task.
std::string trwasserPartsText(const TRWASSER_AUFGABE& task, bool bodyParts);
// Row colour of a load zone as 0xRRGGBB; -1 outside 1..8.
int trwasserZoneColour(std::int64_t bz);
// "Gesamtmeter: 500 m" and "Gesamtdauer: 5 min" of a program.
std::string trwasserTotalMetresText(const std::vector<TRWASSER_AUFGABE>& tasks);
std::string trwasserTotalMinutesText(const std::vector<TRWASSER_AUFGABE>& tasks);
// Whole percents of the eleven classes as stored (class order); each group (strokes, body parts)
// rounded by largest remainder so that it keeps its sum. The Gesamt remainder must be filled in.
void trwasserSharePercents(const TRWASSER_AUFGABE& task, std::int64_t (&percents)[TRWASSER_KLASSEN]);

// ---- Storage ---------------------------------------------------------------------------------

// The fields of a unit.
struct TRWASSER_EINHEIT {
  std::int64_t iId = -1;  // einheit.id, -1 for a new unit
  std::int64_t iDatum = 0;
  std::int64_t iZeit = 0;  // start as hhmm, 0 = none
  std::int64_t iDauer = 0;
  std::string zAnm;
};

// The attendance list as the editor shows it for one group: row 0 the group, then its athletes.
struct TRWASSER_ANWESENHEIT {
  std::int64_t iGruppe = -1;
  bool bGruppe = false;  // the group row is ticked
  std::vector<std::pair<std::int64_t, bool>> mSportler;  // adresse id, ticked
};

// One person of the attendance list.
struct TRWASSER_PERSON {
  std::int64_t iAdresse = -1;
  std::string zName;
  std::string zVorname;
  bool bAnwesend = false;
};
// The attendance list of a group for a unit (-1: the provisional rows of a new unit).
struct TRWASSER_LISTE {
  bool bGruppe = false;
  std::vector<TRWASSER_PERSON> mSportler;  // every athlete of the group, active or not
  std::vector<TRWASSER_PERSON> mTrainer;   // its coaches; never ticked
};

// The training groups by name (id, name). 1, or 0 after a failed query (reported).
int trwasserQueryGroups(std::vector<std::pair<std::int64_t, std::string>>& out);
// The athletes and coaches of the group and their ticks for the unit. 1, or 0 after a failed query.
int trwasserQueryAttendance(std::int64_t group, std::int64_t unit, TRWASSER_LISTE& out);

// Writes the ticks for the unit (-1: provisionally): an insert per new tick with the minutes, a
// delete per removed tick. athleteRows gets the athlete rows of the unit after a change, else -1.
// 1, or 0 at the first failing statement (reported).
int trwasserSaveAttendance(std::int64_t unit, const TRWASSER_ANWESENHEIT& list, std::int64_t minutes,
                           std::int64_t* athleteRows = nullptr);
// Inserts one wasseraufgabe and one wasserteilarbeit row per task, numbered from 0; fills in the
// Gesamt remainder of each task's fractions. 1, or 0 at the first failing insert.
int trwasserSaveTasks(std::int64_t unit, std::vector<TRWASSER_AUFGABE>& tasks);
// Inserts a new unit (iId -1, which then gets its id, and the provisional attendance with it) or
// updates one and replaces its tasks. 1, or 0 at the first failing statement.
int trwasserSaveUnit(TRWASSER_EINHEIT& unit, std::vector<TRWASSER_AUFGABE>& tasks);
// Attendance and unit in one transaction: a failure leaves the database as it was. 1 or 0.
int trwasserSave(TRWASSER_EINHEIT& unit, const TRWASSER_ANWESENHEIT& list, std::vector<TRWASSER_AUFGABE>& tasks,
                 std::int64_t* athleteRows = nullptr);
// Reads a water unit with its tasks in program order. 1; 0 when there is none or a query failed.
int trwasserLoadUnit(std::int64_t id, TRWASSER_EINHEIT& unit, std::vector<TRWASSER_AUFGABE>& tasks);
// Deletes the provisional attendance rows (unit -1). 1 or 0.
int trwasserDropPendingAttendance();
