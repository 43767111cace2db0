// Pieces the club's two import pages (entry files, result files) share: the page itself with its
// file choice, meet combo, stroke assignment, club, group and athlete check lists, status line and
// the questions before a take-over. A page brings its reading, its writing and its model.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

struct UI_EVENT;

// Check-list rows: ticked is bit 2 of the item state.
bool veimportTicked(std::int64_t list, int row);
int veimportAddRow(std::int64_t list, const std::string& text, std::int64_t data, bool on);

// The whole page: file field and folder button, the meet combo, "Datei einlesen" and the lower
// frame, identifiers named "#..._<module>_...".
void veimportDefinePage(const std::string& module, const std::string& title, const std::string& fileLabel,
                        const std::string& takeText);

// What the page itself does on the events the import pages answer alike.
struct VeimportActions {
  std::function<void(int clear)> status;
  std::function<bool()> readFailed;  // the last reading failed (forgotten with the answer)
  std::function<std::string()> meetTitle;
  std::function<void()> clear;  // the protocol was cancelled: drop what was read
  std::function<void()> readFile;
  // The events of the model without a known stroke, as (number, session number).
  std::function<std::vector<std::pair<std::int64_t, std::int64_t>>()> unknownStrokes;
  std::function<void(std::int64_t nr, std::int64_t code)> setStroke;  // the event's stroke chosen
  // Per athlete id the keys of the athlete-list rows it gets, in row order; an athlete without
  // anything to take over has none.
  std::function<std::multimap<std::int64_t, std::int64_t>()> athleteKeys;
  std::function<int()> take;  // 1 when written
};
// The loaded hook of an import page: the folder picture, the lists' columns, the lists locked, the
// buttons that wait for a file disabled.
void veimportPageLoaded(const std::string& module);
// Runs an event of an import page: the protocol's answer, opening, the lists, the file field and
// the buttons.
void veimportPageEvent(UI_EVENT* event, const std::string& module, const VeimportActions& a);

// A click into row 0 of the athlete list at the point gives every other row row 0's tick.
void veimportToggleAll(std::int64_t list, std::int64_t x, std::int64_t y);
// The status line: empty with clear 1, else the text made of what `itemsOf` counts for the keys
// of the ticked athlete rows below row 0, their number and the number of ticked clubs and groups.
void veimportShowStatus(const std::string& module, int clear,
                        const std::function<std::int64_t(std::int64_t)>& itemsOf,
                        const std::function<std::string(std::int64_t items, std::int64_t athletes,
                                                        std::int64_t clubs, std::int64_t groups)>& text);

// Before a take-over: with events still without a stroke, asks whether to go on ("Nein" unlocks
// the lists and gives false). `meet` is the datum of the chosen meet, -1 without a choice.
bool veimportReadyToTake(const std::string& module, std::int64_t& meet);
// With nothing of `what` ("Ergebnisse", "Meldungen") to take over (`items` of the ticked athletes),
// asks under the key whether to go on: no athlete ticked below row 0, none listed from the chosen
// clubs or groups, or none of the ticked with any; true when there are items or "Fortfahren".
bool veimportGoOnWithoutAthletes(const std::string& module, const std::string& key, const std::string& title,
                                 const std::string& what, std::int64_t items);
// Runs the writing under the progress window "Daten werden übernommen"; its result.
int veimportWriting(const std::function<int()>& write);
