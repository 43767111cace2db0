// Pieces the club's two import pages (entry files, result files) share: their check lists, the meet
// combo, the club and group lists, the stroke assignment and the file choice. Each takes the
// page's own controls.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

struct UI_EVENT;

// Check-list rows: ticked is bit 2 of the item state.
bool veimportTicked(std::int64_t list, int row);
int veimportCountTicked(std::int64_t list, int from);
void veimportUntickAll(std::int64_t list);
int veimportAddRow(std::int64_t list, const std::string& text, std::int64_t data, bool on);

// "< erkennen oder neu anlegen >" (-1), then the meets newest first without those of status 4; the
// first item chosen. 1, or 0 after a failed query.
int veimportFillMeetCombo(std::int64_t combo);
// The clubs (a lone club ticked) or the groups of the club database; the list is left disabled.
int veimportFillClubList(std::int64_t list);
int veimportFillGroupList(std::int64_t list);

// Events of unknown stroke (number, session number) as "Wettkampf n (s)" in `events`, the
// legs-only strokes 5 to 8 in `strokes` (none chosen). True when there is any.
bool veimportListUnknownStrokes(std::int64_t events, std::int64_t strokes,
                                const std::vector<std::pair<std::int64_t, std::int64_t>>& unknown);
// "Zuordnen": with an event and a stroke chosen, their data in nr and code and the event's item
// removed (true). Afterwards the first event is chosen again, or none when it was the last one.
// `left` tells how many events wait still.
bool veimportTakeStroke(std::int64_t events, std::int64_t strokes, std::int64_t& nr, std::int64_t& code,
                        int& left);

// The whole page: file field and folder button, the meet combo, "Datei einlesen" and the lower
// frame, identifiers named "#..._<module>_...".
void veimportDefinePage(const std::string& module, const std::string& title, const std::string& fileLabel,
                        const std::string& takeText);

// What the page itself does on the events the import pages answer alike.
struct VeimportActions {
  std::function<void()> reset;  // the page opened: forget the last file
  std::function<void()> fillMeets, fillClubs, fillGroups, listStrokes;
  std::function<void()> byClubs, byGroups;  // refill the athletes from the ticked clubs or groups
  std::function<void(std::int64_t x, std::int64_t y)> athleteClick;
  std::function<void(int clear)> status;
  std::function<void(int lock)> lock;  // 1 locks the lists and the take-over button
  std::function<bool()> readFailed;    // the last reading failed (forgotten with the answer)
  std::function<std::string()> meetTitle;
  std::function<void()> clear;  // the protocol was cancelled: drop what was read
  std::function<void()> chooseFile, readFile, assignStroke;
  std::function<int()> take;  // 1 when written
};
// The loaded hook of an import page: the folder picture, the lists' columns, the lists locked, the
// buttons that wait for a file disabled.
void veimportPageLoaded(const std::string& module, const VeimportActions& a);
// Runs an event of an import page: the protocol's answer, opening, the lists, the file field and
// the buttons.
void veimportPageEvent(UI_EVENT* event, const std::string& module, const VeimportActions& a);

// A click into row 0 of the athlete list at the point gives every other row row 0's tick.
void veimportToggleAll(std::int64_t list, std::int64_t x, std::int64_t y);

// The requester "Wettkampfergebnisdatei öffnen..." for DSV and LENEX files; "" when nothing or a
// file of another kind was chosen.
std::string veimportChooseFile();
