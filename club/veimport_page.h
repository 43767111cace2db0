// Pieces the club's two import pages (entry files, result files) share: their check lists, the meet
// combo, the club and group lists, the stroke assignment and the file choice. Each takes the
// page's own controls.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// Check-list rows: ticked is bit 2 of the item state.
bool veimportTicked(std::int64_t list, int row);
void veimportSetTick(std::int64_t list, int row, bool on);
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
bool veimportTakeStroke(std::int64_t events, std::int64_t strokes, std::int64_t& nr, std::int64_t& code, int& left);

// The page's lower frame: the stroke assignment, the club, group and athlete check lists, the
// take-over button with its text and the status line, named "#..._<module>_...".
void veimportDefineEventFrame(const std::string& module, const std::string& takeText);

// A click into row 0 of the athlete list at the point gives every other row row 0's tick.
void veimportToggleAll(std::int64_t list, std::int64_t x, std::int64_t y);

// The requester "Wettkampfergebnisdatei öffnen..." for DSV and LENEX files; "" when nothing or a
// file of another kind was chosen.
std::string veimportChooseFile();
