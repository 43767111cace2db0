// Meet definition page "Veranstaltung definieren": the page with its six tabs, the form rules, the meet
// list, the general data of a meet, its sessions, events, age-group rankings and qualifying times,
// and the routing of the page's events.
#include "club/verdef_page.h"

#include <algorithm>
#include <array>
#include <span>
#include <string>
#include <vector>

#include "app/ids.h"
#include "app/misc.h"
#include "app/module.h"
#include "app/sys.h"
#include "club/verdef.h"
#include "db/db.h"
#include "exchange/csvexp_page.h"
#include "meet/wkfinale.h"
#include "rt/date.h"
#include "rt/gui/gui.h"
#include "swim/conv.h"
#include "swim/values.h"
#include "swim/wertung.h"
#include "ui/dlg.h"
#include "ui/pagekit.h"
#include "ui/ui.h"
#include "ui/uiClass.h"
#include "ui/uiContainer.h"
#include "ui/uiEvent.h"
#include "ui/uiForm.h"
#include "ui/uiList.h"
#include "ui/uiNumber.h"
#include "ui/uiTypeAhead.h"
#include "ui/uiWindow.h"

// The meet combo for the database of the option control (-1: the option selected); also sets the
// editor database.
static void verdefFillMeetList(std::int64_t option);
// General data of the current meet into tab 0; true when read.
static bool verdefLoadMeetVe();
// Each database has its own load and save pair because each keeps other fields of the meet. Both
// loaders start from the form as it is shown and let the reader overwrite its part, so a field
// that the reader leaves alone keeps the text on the screen.
static bool verdefLoadMeetWk();
// Saves tab 0 for the editor database: the meet id, -1 after a failure.
static std::int64_t verdefSaveMeet();
// The club side also checks the course length and the order of the two meet days. The host side
// leaves both out, since those fields are greyed while the competition database is edited.
static std::int64_t verdefSaveMeetVe();
static std::int64_t verdefSaveMeetWk();
// Asks, then deletes the selected meet; 0 when none is selected, else 1.
static int verdefDeleteMeet();
// Copies the selected meet (club database only); 0 when none is selected, else 1.
static int verdefDuplicateMeet();
// Sessions of the current meet into the session list; true when read.
static bool verdefLoadSessionsVe();
// Both session loaders empty the page's list before anything else, so a meet that cannot be read
// leaves an empty list and not the sessions of the meet opened before.
static bool verdefLoadSessionsWk();
// Resets the session form; -1 refills the list, a session id shows that session.
static bool verdefShowSessions(std::int64_t session);
// Operation 0 changes the selected session, 1 adds the form, 2 deletes the selected session.
static bool verdefSaveSession(int operation);
// The Ve and Wk versions get the id that verdefSaveSession took from the list. It may be -1 here,
// but then the operation is an addition, for which no row has to be selected.
static bool verdefSaveSessionVe(std::int64_t session, int operation);
static bool verdefSaveSessionWk(std::int64_t session, int operation);
// The pools of the competition database into the session form.
static bool verdefFillPoolCombo();
// The sessions into the session combo of the events tab.
static bool verdefFillSessionCombo();
// Events of the current meet into the event list; true when read.
static bool verdefLoadEventsVe();
static bool verdefLoadEventsWk();
// -1 refills the list and resets the form, an event id shows that event; keep 1 prepares the form
// for the next new event (same session, number + 1, the other gender, same distance and stroke).
static int verdefShowEvents(std::int64_t event, int keep);
// Mode 0 changes the selected event, 1 adds the form, 2 deletes the selected event.
static int verdefSaveEvent(int mode);
// Both versions hand over to saveEvent with the database fixed; the result is that of the store,
// or 0 when the form was refused or the event is not in the page's list.
static int verdefSaveEventVe(std::int64_t event, int mode);
static int verdefSaveEventWk(std::int64_t event, int mode);
// Moves the selected event one place up (-1) or down (1) within its session.
static int verdefMoveEvent(int direction);
static int verdefMoveEventVe(std::int64_t event, int direction);
static int verdefMoveEventWk(std::int64_t event, int direction);
// Writes the automatic event name unless it was typed (then 1).
static int verdefMakeEventName();
// The event choosers of the rankings tab (with its copy list) and of the qualifying-times tab.
static int verdefFillRankingEvents();
// Empties the qualifying-times list as well, because after the refill no event is chosen whose
// times it could show.
static int verdefFillQualifyingEvents();
// Has to run after each change of the chosen event or of the marked rows in the copy list, since
// the two copy buttons depend on both.
static int verdefUpdateRankingCopyButtons();
// Rankings of the current meet; true when read.
static bool verdefLoadRankingsVe();
static bool verdefLoadRankingsWk();
// Resets the ranking form; ranking -1 lists the event's rankings, a ranking id shows it.
static int verdefShowRankings(std::int64_t event, std::int64_t ranking);
// The class lists of the bound fields: kind 2, 3, 4, or -1 by the event.
static int verdefFillRankingClasses(std::int64_t event, std::int64_t kind);
// The ranking form into the record: 1, or 0 when no kind can be read.
static int verdefReadRankingForm(VERDEF_WERTUNG& ranking);
// Operation 0 changes the selected ranking, 1 adds the form, 2 deletes the selected ranking.
static int verdefSaveRanking(int operation);
// The event is passed along with the ranking because a new ranking has no stored record to take it
// from; a changed one is written to the event chosen in the combo as well.
static int verdefSaveRankingVe(std::int64_t ranking, std::int64_t event, int operation);
static int verdefSaveRankingWk(std::int64_t ranking, std::int64_t event, int operation);
// Asks, then copies the rankings: 0 from the one selected event of the copy list into the chosen
// event, 1 from the chosen event to every selected event.
static int verdefCopyRankings(int direction);
// The copies work on the stored rows and not on the page's list, so the caller has to load the
// rankings again afterwards.
static int verdefCopyRankingsVe(std::int64_t source, const std::vector<std::int64_t>& targets);
static int verdefCopyRankingsWk(std::int64_t source, const std::vector<std::int64_t>& targets);
// Qualifying times of the current meet; true when read.
static bool verdefLoadQualifyingTimesVe();
static bool verdefLoadQualifyingTimesWk();
// Resets the form, then lists the times of the event for time -1 or shows the time with the given
// id. An id that is not in the list leaves the form empty.
static int verdefShowQualifyingTimes(std::int64_t event, std::int64_t time);
// Kind -1 takes the class list that fits the event's category and number of legs; a given kind is
// used as it is, which lets a stored time be shown with its own classes.
static int verdefFillQualifyingClasses(std::int64_t event, std::int64_t kind);
// Gives 1 when kind, bounds and time were all read, else 0. The record may be partly filled after
// a 0, so callers pass a copy and drop it.
static int verdefReadQualifyingTimeForm(VERDEF_PFLICHTZEIT& time);
// Mode 0 changes the selected time, 1 adds the form as a new one, 2 deletes the selected time
// after a question. Gives 0 without a chosen event, and for modes 0 and 2 also without a selected
// row.
static int verdefSaveQualifyingTime(int mode);
static int verdefSaveQualifyingTimeVe(std::int64_t time, std::int64_t event, int mode);
static int verdefSaveQualifyingTimeWk(std::int64_t time, std::int64_t event, int mode);
// Opens the current meet (creating it from "< neue Veranstaltung >"): 1, or 0 when it could not be
// created (nothing loaded).
static int verdefOpenMeet();

namespace {

// The module's control identifiers, in the order of its block of control numbers.
#define VERDEF_IDS(X) \
  X(CON, "#CON_VERDEF") \
  X(COM_VERANSTALTUNG, "#COM_VERDEF_VERANSTALTUNG") \
  X(LII_ABSCHNITTE, "#LII_VERDEF_ABSCHNITTE") \
  X(LII_WETTKAEMPFE, "#LII_VERDEF_WETTKAEMPFE") \
  X(LII_STANDARDWERTUNGEN, "#LII_VERDEF_STANDARDWERTUNGEN") \
  X(LII_PFLICHTZEITEN, "#LII_VERDEF_PFLICHTZEITEN") \
  X(COM_SWWETTKAMPF, "#COM_VERDEF_SWWETTKAMPF") \
  X(COM_PZWETTKAMPF, "#COM_VERDEF_PZWETTKAMPF") \
  X(STR_WKNAME, "#STR_VERDEF_WKNAME") \
  X(OPT_DBVEREIN, "#OPT_VERDEF_DBVEREIN") \
  X(OPT_DBWK, "#OPT_VERDEF_DBWK") \
  X(BUT_BEARBEITEN, "#BUT_VERDEF_BEARBEITEN") \
  X(BUT_DUPLIZIEREN, "#BUT_VERDEF_DUPLIZIEREN") \
  X(BUT_LOESCHEN, "#BUT_VERDEF_LOESCHEN") \
  X(PAN_MAIN, "#PAN_VERDEF_MAIN") \
  X(STR_VERNAME, "#STR_VERDEF_VERNAME") \
  X(DAT_DATUMVON, "#DAT_VERDEF_DATUMVON") \
  X(DAT_DATUMBIS, "#DAT_VERDEF_DATUMBIS") \
  X(STR_ORT, "#STR_VERDEF_ORT") \
  X(STR_BAHNLAENGE, "#STR_VERDEF_BAHNLAENGE") \
  X(STR_VERANSTALTER, "#STR_VERDEF_VERANSTALTER") \
  X(STR_AUSRICHTER, "#STR_VERDEF_AUSRICHTER") \
  X(STR_WEBSITE, "#STR_VERDEF_WEBSITE") \
  X(STR_BESONDERES, "#STR_VERDEF_BESONDERES") \
  X(STR_VERANTWNAME, "#STR_VERDEF_VERANTWNAME") \
  X(STR_MELDENAME, "#STR_VERDEF_MELDENAME") \
  X(STR_VERANTWVORNAME, "#STR_VERDEF_VERANTWVORNAME") \
  X(STR_MELDEVORNAME, "#STR_VERDEF_MELDEVORNAME") \
  X(STR_VERANTWADRESSE, "#STR_VERDEF_VERANTWADRESSE") \
  X(STR_MELDEADRESSE, "#STR_VERDEF_MELDEADRESSE") \
  X(STR_VERANTWPLZ, "#STR_VERDEF_VERANTWPLZ") \
  X(STR_MELDEPLZ, "#STR_VERDEF_MELDEPLZ") \
  X(STR_VERANTWORT, "#STR_VERDEF_VERANTWORT") \
  X(STR_MELDEORT, "#STR_VERDEF_MELDEORT") \
  X(STR_VERANTWTEL, "#STR_VERDEF_VERANTWTEL") \
  X(STR_MELDETEL, "#STR_VERDEF_MELDETEL") \
  X(STR_VERANTWFAX, "#STR_VERDEF_VERANTWFAX") \
  X(STR_MELDEFAX, "#STR_VERDEF_MELDEFAX") \
  X(STR_VERANTWMAIL, "#STR_VERDEF_VERANTWMAIL") \
  X(STR_MELDEMAIL, "#STR_VERDEF_MELDEMAIL") \
  X(DAT_MELDESCHLUSS, "#DAT_VERDEF_MELDESCHLUSS") \
  X(STR_MAXSTARTS, "#STR_VERDEF_MAXSTARTS") \
  X(STR_BANKKONTO, "#STR_VERDEF_BANKKONTO") \
  X(STR_BANKNAME, "#STR_VERDEF_BANKNAME") \
  X(STR_IBAN, "#STR_VERDEF_IBAN") \
  X(STR_KONTOBIC, "#STR_VERDEF_KONTOBIC") \
  X(BUT_VERAENDERN, "#BUT_VERDEF_VERAENDERN") \
  X(BUT_ABSAENDERN, "#BUT_VERDEF_ABSAENDERN") \
  X(BUT_ABSNEU, "#BUT_VERDEF_ABSNEU") \
  X(BUT_ABSLOESCHEN, "#BUT_VERDEF_ABSLOESCHEN") \
  X(STR_ABSNUMMER, "#STR_VERDEF_ABSNUMMER") \
  X(STR_ABSNAME, "#STR_VERDEF_ABSNAME") \
  X(DAT_ABSDATUM, "#DAT_VERDEF_ABSDATUM") \
  X(COM_ABSANLAGE, "#COM_VERDEF_ABSANLAGE") \
  X(COM_ABSZEITMESSUNG, "#COM_VERDEF_ABSZEITMESSUNG") \
  X(DAT_ABSEINLASS, "#DAT_VERDEF_ABSEINLASS") \
  X(DAT_ABSBEGINN, "#DAT_VERDEF_ABSBEGINN") \
  X(DAT_ABSKARISITZUNG, "#DAT_VERDEF_ABSKARISITZUNG") \
  X(DAT_ABSEINSCHWIMMEN, "#DAT_VERDEF_ABSEINSCHWIMMEN") \
  X(DAT_ABSENDE, "#DAT_VERDEF_ABSENDE") \
  X(DAT_ABSTECHSITZUNG, "#DAT_VERDEF_ABSTECHSITZUNG") \
  X(CHE_RELATIV, "#CHE_VERDEF_RELATIV") \
  X(STR_ABSRELATIV, "#STR_VERDEF_ABSRELATIV") \
  X(DAT_ABSMANNSCHAFTSSITZUNG, "#DAT_VERDEF_ABSMANNSCHAFTSSITZUNG") \
  X(BIM_WKSORTAUF, "#BIM_VERDEF_WKSORTAUF") \
  X(BIM_WKSORTAB, "#BIM_VERDEF_WKSORTAB") \
  X(BUT_WKAENDERN, "#BUT_VERDEF_WKAENDERN") \
  X(BUT_WKNEU, "#BUT_VERDEF_WKNEU") \
  X(BUT_WKLOESCHEN, "#BUT_VERDEF_WKLOESCHEN") \
  X(COM_WKABSCHNITT, "#COM_VERDEF_WKABSCHNITT") \
  X(STR_WKNUMMER, "#STR_VERDEF_WKNUMMER") \
  X(STR_WKNAMEZUS, "#STR_VERDEF_WKNAMEZUS") \
  X(STR_WKANZ, "#STR_VERDEF_WKANZ") \
  X(COM_WKDISTANZ, "#COM_VERDEF_WKDISTANZ") \
  X(COM_WKSCHWIMMARTLAGE, "#COM_VERDEF_WKSCHWIMMARTLAGE") \
  X(COM_WKSCHWIMMARTTEIL, "#COM_VERDEF_WKSCHWIMMARTTEIL") \
  X(OPT_WKGENSM, "#OPT_VERDEF_WKGENSM") \
  X(OPT_WKGENSW, "#OPT_VERDEF_WKGENSW") \
  X(OPT_WKGENSX, "#OPT_VERDEF_WKGENSX") \
  X(COM_WKART, "#COM_VERDEF_WKART") \
  X(TXT_WKQUALI, "#TXT_VERDEF_WKQUALI") \
  X(COM_WKBESTENLISTE, "#COM_VERDEF_WKBESTENLISTE") \
  X(COM_WKZWISCHEN, "#COM_VERDEF_WKZWISCHEN") \
  X(COM_WKLAUFSORT, "#COM_VERDEF_WKLAUFSORT") \
  X(OPT_WKLAUFSORTAB, "#OPT_VERDEF_WKLAUFSORTAB") \
  X(OPT_WKLAUFSORTAUF, "#OPT_VERDEF_WKLAUFSORTAUF") \
  X(CHE_WKDOPPELBAHN, "#CHE_VERDEF_WKDOPPELBAHN") \
  X(STR_WKMAXLAEUFE, "#STR_VERDEF_WKMAXLAEUFE") \
  X(STR_WKMGBETRAG, "#STR_VERDEF_WKMGBETRAG") \
  X(STR_WKMGRUECK, "#STR_VERDEF_WKMGRUECK") \
  X(STR_WKMGENM, "#STR_VERDEF_WKMGENM") \
  X(DAT_WKBEGINN, "#DAT_VERDEF_WKBEGINN") \
  X(DAT_WKENDE, "#DAT_VERDEF_WKENDE") \
  X(STR_WKPAUSEMIN, "#STR_VERDEF_WKPAUSEMIN") \
  X(STR_WKPAUSESEC, "#STR_VERDEF_WKPAUSESEC") \
  X(STR_WKPAUSEBEM, "#STR_VERDEF_WKPAUSEBEM") \
  X(STR_WKPAUSELMIN, "#STR_VERDEF_WKPAUSELMIN") \
  X(STR_WKPAUSELSEC, "#STR_VERDEF_WKPAUSELSEC") \
  X(BIM_SWSORTAUF, "#BIM_VERDEF_SWSORTAUF") \
  X(BIM_SWSORTAB, "#BIM_VERDEF_SWSORTAB") \
  X(LIV_SWKOPIEREN, "#LIV_VERDEF_SWKOPIEREN") \
  X(BUT_SWKOPIERENVON, "#BUT_VERDEF_SWKOPIERENVON") \
  X(BUT_SWKOPIERENNACH, "#BUT_VERDEF_SWKOPIERENNACH") \
  X(BUT_SWAENDERN, "#BUT_VERDEF_SWAENDERN") \
  X(BUT_SWNEU, "#BUT_VERDEF_SWNEU") \
  X(BUT_SWLOESCHEN, "#BUT_VERDEF_SWLOESCHEN") \
  X(OPT_SWNACHJG, "#OPT_VERDEF_SWNACHJG") \
  X(OPT_SWNACHAL, "#OPT_VERDEF_SWNACHAL") \
  X(OPT_SWNACHOFFEN, "#OPT_VERDEF_SWNACHOFFEN") \
  X(OPT_SWNACHAK, "#OPT_VERDEF_SWNACHAK") \
  X(COM_SWWERTVON, "#COM_VERDEF_SWWERTVON") \
  X(CHE_SWWERTUA, "#CHE_VERDEF_SWWERTUA") \
  X(COM_SWWERTBIS, "#COM_VERDEF_SWWERTBIS") \
  X(CHE_SWWERTUJ, "#CHE_VERDEF_SWWERTUJ") \
  X(STR_SWNAME, "#STR_VERDEF_SWNAME") \
  X(STR_SWSIEGER, "#STR_VERDEF_SWSIEGER") \
  X(CHE_SWNODEF, "#CHE_VERDEF_SWNODEF") \
  X(CHE_SWNOUKD, "#CHE_VERDEF_SWNOUKD") \
  X(CHE_SWNOAUS, "#CHE_VERDEF_SWNOAUS") \
  X(CHE_SWNOPLATZ, "#CHE_VERDEF_SWNOPLATZ") \
  X(LII_KOMBIWERTUNGEN, "#LII_VERDEF_KOMBIWERTUNGEN") \
  X(BUT_KWAENDERN, "#BUT_VERDEF_KWAENDERN") \
  X(BUT_KWNEU, "#BUT_VERDEF_KWNEU") \
  X(BUT_KWLOESCHEN, "#BUT_VERDEF_KWLOESCHEN") \
  X(STR_KWNAME, "#STR_VERDEF_KWNAME") \
  X(OPT_KWGENSM, "#OPT_VERDEF_KWGENSM") \
  X(OPT_KWGENSW, "#OPT_VERDEF_KWGENSW") \
  X(OPT_KWGENSX, "#OPT_VERDEF_KWGENSX") \
  X(OPT_KWNACHJG, "#OPT_VERDEF_KWNACHJG") \
  X(OPT_KWNACHAL, "#OPT_VERDEF_KWNACHAL") \
  X(OPT_KWNACHOFFEN, "#OPT_VERDEF_KWNACHOFFEN") \
  X(STR_KWWERTVON, "#STR_VERDEF_KWWERTVON") \
  X(CHE_KWWERTUA, "#CHE_VERDEF_KWWERTUA") \
  X(STR_KWWERTBIS, "#STR_VERDEF_KWWERTBIS") \
  X(CHE_KWWERTUJ, "#CHE_VERDEF_KWWERTUJ") \
  X(COM_KWTYP, "#COM_VERDEF_KWTYP") \
  X(COM_KWBERECHNUNG, "#COM_VERDEF_KWBERECHNUNG") \
  X(COM_KWSONDERTABELLE, "#COM_VERDEF_KWSONDERTABELLE") \
  X(STR_KWWERTMIN, "#STR_VERDEF_KWWERTMIN") \
  X(STR_KWWERTMAX, "#STR_VERDEF_KWWERTMAX") \
  X(LII_KWWETTKAEMPFE, "#LII_VERDEF_KWWETTKAEMPFE") \
  X(BUT_PZAENDERN, "#BUT_VERDEF_PZAENDERN") \
  X(BUT_PZNEU, "#BUT_VERDEF_PZNEU") \
  X(BUT_PZLOESCHEN, "#BUT_VERDEF_PZLOESCHEN") \
  X(OPT_PZNACHJG, "#OPT_VERDEF_PZNACHJG") \
  X(OPT_PZNACHAL, "#OPT_VERDEF_PZNACHAL") \
  X(OPT_PZNACHOFFEN, "#OPT_VERDEF_PZNACHOFFEN") \
  X(OPT_PZNACHAK, "#OPT_VERDEF_PZNACHAK") \
  X(COM_PZWERTVON, "#COM_VERDEF_PZWERTVON") \
  X(CHE_PZWERTUA, "#CHE_VERDEF_PZWERTUA") \
  X(COM_PZWERTBIS, "#COM_VERDEF_PZWERTBIS") \
  X(CHE_PZWERTUJ, "#CHE_VERDEF_PZWERTUJ") \
  X(STR_PZZEIT, "#STR_VERDEF_PZZEIT")
// CON, the first entry, also serves as "no control" in listButtons and ageBoxes, so it must not be
// passed there as a real button or option. The texts have to match the identifiers used in the
// page definition below, some of which are put together from parts.
QUV_DECLARE_IDS(verdef, VERDEF_IDS)

// The page record: the lists of the opened meet, the club meet's timing, which the session form
// shows in its timing combo, and the last texts of the bank fields without separator, which a typed
// separator falls back to.
struct Page {
  // A whole number of the session, event, ranking or qualifying-time form was refused: the form
  // keeps what was typed.
  bool numberRefused = false;
  // The four lists hold the rows of the opened meet and are the working copy for all tabs: opening
  // a meet fills them, the store functions get them by reference, and the show functions sort them
  // in place and draw the list controls from them.
  std::vector<VERDEF_ABSCHNITT> sessions;
  // Pointers from findEvent lead into this vector, so they must not be kept across a call that
  // adds or removes events.
  std::vector<VERDEF_WETTKAMPF> events;
  std::vector<VERDEF_WERTUNG> rankings;
  std::vector<VERDEF_PFLICHTZEIT> qualifyingTimes;
  // A row index of the timing combo. It is set when a club meet is loaded or saved and when the
  // user picks another timing, and it is read back at each reset of the session form, which would
  // otherwise lose the choice.
  std::int64_t clubTiming = 0;
  // Indexed like kBankFields. Loading a meet sets all four, so a separator typed afterwards falls
  // back to this meet's text and not to that of the meet before.
  std::array<std::string, 4> bankTexts;
};

// Created at the first call and kept until the program ends, so the hooks, the event routine and
// the accessors all work on the same record.
Page& page() {
  static Page p;
  return p;
}

// Text of row 0 of the meet combo. Its item data is -1 until verdefOpenMeet has created a meet for
// it, and many rules test for row 0 rather than for this text.
constexpr const char* kNewMeet = "< neue Veranstaltung >";
// Row 0 of the pool combo with item data -1, so that selectedData gives -1 for a session without a
// pool, the same as for no selection.
constexpr const char* kNoPool = "< keine Anlage ausgewählt >";

// Kept by the competition database only: disabled while the club database is edited.
constexpr Id kCompetitionOnly[] = {
    STR_VERANSTALTER, STR_AUSRICHTER, STR_BESONDERES, STR_VERANTWNAME, STR_VERANTWVORNAME, STR_VERANTWADRESSE,
    STR_VERANTWPLZ, STR_VERANTWORT, STR_VERANTWTEL, STR_VERANTWFAX, STR_VERANTWMAIL,
    // tab 1
    STR_ABSNAME, COM_ABSANLAGE, DAT_ABSKARISITZUNG, DAT_ABSTECHSITZUNG, DAT_ABSMANNSCHAFTSSITZUNG, DAT_ABSENDE,
    // tab 2
    STR_WKNAME, STR_WKNAMEZUS, COM_WKZWISCHEN, COM_WKLAUFSORT, OPT_WKLAUFSORTAB, OPT_WKLAUFSORTAUF,
    CHE_WKDOPPELBAHN, STR_WKMAXLAEUFE, STR_WKMGRUECK, STR_WKMGENM, DAT_WKBEGINN, DAT_WKENDE, STR_WKPAUSEMIN,
    STR_WKPAUSESEC, STR_WKPAUSEBEM, STR_WKPAUSELMIN, STR_WKPAUSELSEC,
    // tab 3
    STR_SWNAME, STR_SWSIEGER, CHE_SWNODEF, CHE_SWNOUKD, CHE_SWNOAUS, CHE_SWNOPLATZ,
    // tab 4
    LII_KOMBIWERTUNGEN, STR_KWNAME, OPT_KWGENSM, OPT_KWGENSW, OPT_KWGENSX, OPT_KWNACHJG, OPT_KWNACHAL,
    OPT_KWNACHOFFEN, STR_KWWERTVON, CHE_KWWERTUA, STR_KWWERTBIS, CHE_KWWERTUJ, COM_KWTYP, COM_KWBERECHNUNG,
    COM_KWSONDERTABELLE, STR_KWWERTMIN, STR_KWWERTMAX, LII_KWWETTKAEMPFE, BUT_KWAENDERN, BUT_KWLOESCHEN};
// Kept by the club database only.
constexpr Id kClubOnly[] = {STR_ORT, STR_BAHNLAENGE, DAT_DATUMVON, DAT_DATUMBIS};
// Locked while a meet is edited.
constexpr Id kBrowsing[] = {COM_VERANSTALTUNG, OPT_DBVEREIN, OPT_DBWK, BUT_DUPLIZIEREN, BUT_LOESCHEN};

// One list for three rules that belong together: at most two characters can be typed, leaving the
// field raises an event, and that event pads the text to two digits.
constexpr Id kPauseFields[] = {STR_WKPAUSEMIN, STR_WKPAUSESEC, STR_WKPAUSELMIN, STR_WKPAUSELSEC};

// The runtime's call takes "disabled", hence the negation; the rest of the page speaks of enabled
// controls.
void enable(Id id, bool on) {
  rt::guiDisable(g(id), !on);
}
using pagekit::text;
// Works for options and check boxes alike, both of which report 1 when set.
bool selected(Id id) {
  return rt::guiGetState(g(id)) == 1;
}

// The editor database: the meet combo's data, 1 club, 0 competition.
int editorDatabase() {
  // The value is put there by verdefFillMeetList. After a click on the other database option it
  // still names the old database until the list has been filled, so code that runs in between has
  // to ask the options instead.
  return static_cast<int>(rt::guiGetData(g(COM_VERANSTALTUNG)));
}
// The current meet: the item data of the selected meet row, -1 without a selected row.
std::int64_t currentMeet() {
  // The result is -1 both without a row and for the row of a new meet. Callers that need a row
  // therefore test the combo's state themselves and do not rely on this value.
  const std::int64_t combo = g(COM_VERANSTALTUNG);
  const int row = static_cast<int>(rt::guiGetState(combo));
  return row >= 0 ? rt::guiGetItemData(combo, row) : -1;
}
// The item data of the selected row of a list or combo, -1 when none is selected.
std::int64_t selectedData(Id list) {
  // A row whose own item data is -1, such as "no pool", cannot be told from no row at all.
  const int row = static_cast<int>(rt::guiGetState(g(list)));
  return row >= 0 ? rt::guiGetItemData(g(list), row) : -1;
}

// Times of day in time fields: hhmmss, 0 for none (a cleared tick box, or no value).
void setTime(Id id, std::int64_t hhmmss) {
  // Zero means no time, so midnight cannot be shown through this function. Clearing the date is
  // what marks the field as empty, and getTime tests exactly that.
  if (hhmmss <= 0) {
    rt::guiDateSet(g(id), 0);
    return;
  }
  // The day itself has no meaning here. It must be set before the time, because a field with a
  // zero date is read back as having no time: 93000 shown this way comes back from getTime as
  // 93000, not as 0.
  rt::guiDateSet(g(id), rt::dateToday());
  rt::guiTimeSet(g(id), hhmmss);
}
// The counterpart of setTime: a zero date gives 0 whatever time of day the control still holds.
std::int64_t getTime(Id id) {
  return rt::guiDateGet(g(id)) == 0 ? 0 : rt::guiTimeGet(g(id));
}

// The event is queued and handled later by verdefUiEvents like an action of the user. This is how
// a choice made by the program still runs the form rules and the caption change that belong to it.
void postEvent(Id id) {
  uiEventPost(kUiEventGadget, kUiWinMain, g(id));
}

// Called from the form rules, before the click is handled and the meet is opened. When opening
// fails, the event routine has to call leaveEditing to undo it.
void enterEditing() {
  rt::guiHide(g(PAN_MAIN), false);
  for (Id id : kBrowsing) enable(id, false);
  uiContainerControlLock(1, 1);
}
// May be called without a matching enterEditing, as happens when the page is opened from the menu.
// It enables duplicating and deleting without looking at the chosen row; the event posted for the
// meet combo afterwards sets the two buttons right.
void leaveEditing() {
  rt::guiHide(g(PAN_MAIN), true);
  for (Id id : kBrowsing) enable(id, true);
  uiContainerControlLock(0, 1);
}

// The four bound controls of a ranking kind: enabled unless "offener Klasse" is chosen.
void boundControls(Id from, Id to, Id older, Id younger, bool on) {
  // The boxes are not looked at here, so a field whose box is ticked becomes usable too. showAge
  // therefore sets the option first and the boxes after it, each of which greys its field again.
  for (Id id : {from, to, older, younger}) enable(id, on);
}

// "und älter" / "und jünger": the bound field follows its box; both ticked mean the open class.
void ageBoxes(bool ticked, Id field, Id older, Id younger, Id open, Id from, Id to) {
  // Covers one box per call. With "und älter" ticked the lower field is greyed, since its text no
  // longer counts when the form is read.
  enable(field, !ticked);
  // The combined rankings pass CON: their boxes grey the fields but do not switch to the open
  // class.
  if (open == CON) return;
  // No limit on either side is the same as no age limit. Both boxes are cleared again, the open
  // option is set in their place, and all four bound controls are greyed last, so that the enable
  // at the top does not win.
  if (selected(older) && selected(younger)) {
    rt::guiSetState(g(older), 0);
    rt::guiSetState(g(younger), 0);
    rt::guiSetState(g(open), 1);
    boundControls(from, to, older, younger, false);
  }
}

// The change, delete and move buttons of a list.
void listButtons(std::int64_t row, Id change, Id remove, Id up, Id down, Id list) {
  // A row below zero means that nothing is selected, which leaves neither button an object to act
  // on.
  enable(change, row >= 0);
  enable(remove, row >= 0);
  // Lists without an order of their own pass CON and get no arrows.
  if (up == CON) return;
  // Counted at each call, because rows may have been added or removed since the last selection.
  const std::int64_t last = rt::guiCountItems(g(list)) - 1;
  if (row < 0) {
    enable(up, false);
    enable(down, false);
  } else if (row == 0) {
    enable(up, false);
    enable(down, true);
  } else if (row == last) {
    enable(up, true);
    enable(down, false);
  } else {
    enable(up, true);
    enable(down, true);
  }
}

// The bank fields with their captions, in the order of the stored connection.
struct BankField {
  Id id;
  const char* caption;
};
// The order is also the index into Page::bankTexts and has to agree with the array of texts that
// writeMeetForm builds: holder, bank, IBAN, BIC.
constexpr std::array<BankField, 4> kBankFields = {{{STR_BANKKONTO, "Kontoinhaber"},
                                                   {STR_BANKNAME, "Kreditinstitut"},
                                                   {STR_IBAN, "IBAN"},
                                                   {STR_KONTOBIC, "BIC"}}};

// A change of a bank field of a club meet: a separator typed or pasted into it is taken back at
// once, with the message, so the field keeps its text from before. True for a bank field.
bool bankFieldChanged(std::int64_t gadget) {
  // Runs through the fields until one matches the changed control. In a host meet the fault stays
  // empty, so a separator is accepted there and the new text simply becomes the remembered one.
  // True ends the handling of the event in both cases.
  for (std::size_t i = 0; i < kBankFields.size(); ++i) {
    if (gadget != g(kBankFields[i].id)) continue;
    const std::string fault = editorDatabase() == VERDEF_DB_CLUB
                                  ? verdefBankSeparatorFault({{kBankFields[i].caption, rt::guiGetText(gadget)}})
                                  : "";
    pagekit::keepOrTakeBack(gadget, page().bankTexts[i], fault);
    return true;
  }
  return false;
}

// A value that contradicts another stored one (swim/values.h) is asked about before it is stored,
// "Nein" the default; true when it may be stored.
bool contradictionConfirmed(const std::string& text) {
  // An empty text means that the values agree, and nothing is asked. Otherwise only button 9 lets
  // the save go on; any other result counts as "Nein".
  if (text.empty()) return true;
  return uiWindowMessageBox(kUiMsgQuestion, "", text + " Soll trotzdem gespeichert werden?", 9, "Ja", 8, "Nein", -1,
                            "", 1) == 9;
}

// The entry deadline against the meet's first day (the host's: its first session's, as shown).
bool deadlineConfirmed(const VERDEF_MEET& m) {
  return contradictionConfirmed(valuesDeadlineAfterMeetText(m.iMeldeschlussDatum, m.iDatumVon));
}

// Reads greyed fields too. The record is thus complete on the form's terms, both for a save and as
// the starting point of a load, where it carries the fields that the other database keeps.
VERDEF_MEET readMeetForm() {
  VERDEF_MEET m;
  m.zName = text(STR_VERNAME);
  m.iDatumVon = uiDateGet(g(DAT_DATUMVON));
  m.iDatumBis = uiDateGet(g(DAT_DATUMBIS));
  m.zOrt = text(STR_ORT);
  m.iBahnlaenge = miscTextToInt(text(STR_BAHNLAENGE));
  m.zVeranstalter = text(STR_VERANSTALTER);
  m.zAusrichter = text(STR_AUSRICHTER);
  m.zWebsite = text(STR_WEBSITE);
  m.zBesonderes = text(STR_BESONDERES);
  // This array and the next run in step with the record's two arrays: name, first name, address,
  // postal code, town, telephone, fax, mail. A change of order here needs the same change in
  // writeMeetForm, or a loaded value would be saved under another heading.
  const Id responsible[] = {STR_VERANTWNAME, STR_VERANTWVORNAME, STR_VERANTWADRESSE, STR_VERANTWPLZ,
                            STR_VERANTWORT,  STR_VERANTWTEL,     STR_VERANTWFAX,     STR_VERANTWMAIL};
  const Id entry[] = {STR_MELDENAME, STR_MELDEVORNAME, STR_MELDEADRESSE, STR_MELDEPLZ,
                      STR_MELDEORT,  STR_MELDETEL,     STR_MELDEFAX,     STR_MELDEMAIL};
  for (std::size_t i = 0; i < 8; ++i) {
    m.aVerantwortlicher[i] = text(responsible[i]);
    m.aMeldeadresse[i] = text(entry[i]);
  }
  m.iMeldeschlussDatum = uiDateGet(g(DAT_MELDESCHLUSS));
  // The time of day counts only together with a date. Without a deadline it is stored as 0 and not
  // as whatever the control happens to show.
  m.iMeldeschlussZeit = m.iMeldeschlussDatum > 0 ? rt::guiTimeGet(g(DAT_MELDESCHLUSS)) : 0;
  m.iMaxStarts = miscTextToInt(text(STR_MAXSTARTS));
  m.zBankKonto = text(STR_BANKKONTO);
  m.zBankName = text(STR_BANKNAME);
  m.zIban = text(STR_IBAN);
  m.zBic = text(STR_KONTOBIC);
  // Taken from the sessions tab although it is saved with the meet, because a club meet has one
  // timing for all its sessions.
  m.iZeitnahme = uiChosenIndex(g(COM_ABSZEITMESSUNG));
  return m;
}

// Shows what the database's reader read; the fields the other database keeps stay as they are.
void writeMeetForm(const VERDEF_MEET& m, int database) {
  // Decides at two places which fields are written: the responsible person and the organisers for
  // a host meet, town, course, days and timing for a club meet.
  const bool club = database == VERDEF_DB_CLUB;
  rt::guiSetText(g(STR_VERNAME), m.zName);
  rt::guiSetText(g(STR_WEBSITE), m.zWebsite);
  const Id entry[] = {STR_MELDENAME, STR_MELDEVORNAME, STR_MELDEADRESSE, STR_MELDEPLZ,
                      STR_MELDEORT,  STR_MELDETEL,     STR_MELDEFAX,     STR_MELDEMAIL};
  const Id responsible[] = {STR_VERANTWNAME, STR_VERANTWVORNAME, STR_VERANTWADRESSE, STR_VERANTWPLZ,
                            STR_VERANTWORT,  STR_VERANTWTEL,     STR_VERANTWFAX,     STR_VERANTWMAIL};
  for (std::size_t i = 0; i < 8; ++i) {
    rt::guiSetText(g(entry[i]), m.aMeldeadresse[i]);
    if (!club) rt::guiSetText(g(responsible[i]), m.aVerantwortlicher[i]);
  }
  // The date comes first and the time after it, and the time is set only when there is a date,
  // matching the way readMeetForm reads the two.
  uiDateSet(g(DAT_MELDESCHLUSS), m.iMeldeschlussDatum);
  if (m.iMeldeschlussDatum > 0) rt::guiTimeSet(g(DAT_MELDESCHLUSS), m.iMeldeschlussZeit);
  rt::guiSetText(g(STR_MAXSTARTS), std::to_string(m.iMaxStarts));
  const std::string bank[] = {m.zBankKonto, m.zBankName, m.zIban, m.zBic};
  for (std::size_t i = 0; i < kBankFields.size(); ++i) {
    rt::guiSetText(g(kBankFields[i].id), bank[i]);
    // Without this the first separator typed after loading would bring back the bank text of the
    // meet that was open before.
    page().bankTexts[i] = bank[i];
  }
  if (club) {
    rt::guiSetText(g(STR_ORT), m.zOrt);
    rt::guiSetText(g(STR_BAHNLAENGE), std::to_string(m.iBahnlaenge));
    uiDateSet(g(DAT_DATUMVON), m.iDatumVon);
    uiDateSet(g(DAT_DATUMBIS), m.iDatumBis);
    // Kept besides the combo, since the combo is reset with the session form each time a session
    // is shown.
    page().clubTiming = m.iZeitnahme;
    uiSelectByIndex(g(COM_ABSZEITMESSUNG), m.iZeitnahme);
  } else {
    rt::guiSetText(g(STR_VERANSTALTER), m.zVeranstalter);
    rt::guiSetText(g(STR_AUSRICHTER), m.zAusrichter);
    rt::guiSetText(g(STR_BESONDERES), m.zBesonderes);
  }
}

// For the club database reading stops after number, day and three times. The remaining members
// keep the defaults of a new record, so the caller must not take them for values from the form.
VERDEF_ABSCHNITT readSessionForm(bool competition) {
  VERDEF_ABSCHNITT s;
  s.iNr = miscTextToInt(text(STR_ABSNUMMER));
  s.iDatum = uiDateGet(g(DAT_ABSDATUM));
  s.iBeginn = getTime(DAT_ABSBEGINN);
  s.iEinlass = getTime(DAT_ABSEINLASS);
  s.iEinschwimmen = getTime(DAT_ABSEINSCHWIMMEN);
  if (!competition) return s;
  s.zName = text(STR_ABSNAME);
  s.zRelativ = text(STR_ABSRELATIV);
  s.iEnde = getTime(DAT_ABSENDE);
  s.iKarisitzung = getTime(DAT_ABSKARISITZUNG);
  s.iTechsitzung = getTime(DAT_ABSTECHSITZUNG);
  s.iMannsitzung = getTime(DAT_ABSMANNSCHAFTSSITZUNG);
  // Gives the pool's id and not its row, so the order of the pools in the combo does not matter;
  // "no pool" is stored as -1.
  s.iAnlage = selectedData(COM_ABSANLAGE);
  s.iZeitmessung = uiChosenIndex(g(COM_ABSZEITMESSUNG));
  return s;
}

// Windows colour values (blue in the high byte) as the runtime's RGB.
int windowsColor(int bgr) {
  // Swaps the first and third byte and leaves the middle one. The name colour 0xFF7F00 becomes
  // 0x007FFF: the low byte 00 moves to the top, 7F stays, FF moves to the bottom.
  return ((bgr & 0xFF) << 16) | (bgr & 0xFF00) | ((bgr >> 16) & 0xFF);
}
constexpr int kAutoNameColor = 0xFF7F00;  // blue: the name follows the distance and gender

// The fixed items of the distance combo; a stored distance without an item gets one more item while
// its event is shown.
constexpr int kDistanceItems = 7;

// The text of the chosen item, empty when none is chosen.
std::string comboText(Id id) {
  // A combo without a selection reports a negative row, which is answered here and not passed on
  // to the runtime as a row number.
  const int i = static_cast<int>(rt::guiGetState(g(id)));
  return i >= 0 ? rt::guiGetItemText(g(id), i) : std::string();
}

// Gives null for an unknown id, including the -1 of an empty selection, so callers can pass the
// result of selectedData without a test. The pointer is valid until the event list changes.
VERDEF_WETTKAMPF* findEvent(std::int64_t event) {
  for (VERDEF_WETTKAMPF& e : page().events)
    if (e.iId == event) return &e;
  return nullptr;
}

// Pads with one zero at most: 0 becomes "00", 7 becomes "07", and 12 stays as it is.
std::string twoDigits(std::int64_t v) {
  std::string t = std::to_string(v);
  return t.size() < 2 ? "0" + t : t;
}

// A pause of minutes and seconds fields: the minutes followed by the seconds padded to two digits.
std::int64_t readPause(Id minutes, Id seconds) {
  // The padding gives the digits their places. Minutes "5" and seconds "7" are joined to "507",
  // that is 5 minutes and 7 seconds; without the zero the result would be 57. Empty seconds count
  // as "00", so "5" alone gives 500.
  std::string sec = text(seconds);
  if (sec.size() < 2) sec.insert(0, 2 - sec.size(), '0');
  return miscTextToInt(text(minutes) + sec);
}

// Reads the event form into the record; fields the form does not show keep their values, and so
// does the gender while no gender option is chosen.
void readEventForm(VERDEF_WETTKAMPF& e, bool competition) {
  // The session is read in three cases: kept as stored, taken from the chosen row, or cleared when
  // no row is chosen. The test for the stored one has to come first, because such a selection need
  // not be a row with a session of this meet.
  const int session = static_cast<int>(rt::guiGetState(g(COM_WKABSCHNITT)));
  if (uiSelectedAsStored(g(COM_WKABSCHNITT))) {
    // The session as stored (none, or one the meet does not list) stays, with its number.
  } else if (session >= 0) {
    // The item data is the session's id; its number is taken from the label.
    e.iAbschnitt = rt::guiGetItemData(g(COM_WKABSCHNITT), session);
    const std::string item = rt::guiGetItemText(g(COM_WKABSCHNITT), session);
    // The label has to begin with the session number, followed by a dash: a label starting "3-"
    // gives 3. A changed wording in verdefSessionText must keep that, or events would be saved
    // with a wrong session number.
    e.iAbschnittNr = miscTextToInt(item.substr(0, item.find('-')));
  } else {
    // Without a session both members are cleared together, so that the id and the number do not
    // speak of different sessions.
    e.iAbschnitt = -1;
    e.iAbschnittNr = 0;
  }
  e.iAnz = miscTextToInt(text(STR_WKANZ));
  // An empty or zero number of legs means a single swim. A stored 0 would make a race of no length
  // out of it.
  if (e.iAnz == 0) e.iAnz = 1;
  e.iArt = uiChosenIndex(g(COM_WKART));
  // Stored by the item's code and not by its row, as the codes in this combo do not follow the
  // order of the rows.
  e.iBestenliste = selectedData(COM_WKBESTENLISTE);
  e.iDistanz = miscTextToInt(comboText(COM_WKDISTANZ));
  e.iDoppelbahn = rt::guiGetState(g(CHE_WKDOPPELBAHN)) == 1 ? 1 : 0;
  e.iMaxLaeufe = miscTextToInt(text(STR_WKMAXLAEUFE));
  e.iNr = miscTextToInt(text(STR_WKNUMMER));
  // The three amounts are held in whole cents, so no fraction has to be rounded later.
  e.iMeldegeld = uiAmountCents(g(STR_WKMGBETRAG));
  e.iMeldegeldRueck = uiAmountCents(g(STR_WKMGRUECK));
  e.iMeldegeldEnm = uiAmountCents(g(STR_WKMGENM));
  // The stored numbers are 0 for female, 1 for male and 2 for mixed, which is the order of the
  // option array in fillEventForm and not that of the options on the page.
  if (selected(OPT_WKGENSW))
    e.iGens = 0;
  else if (selected(OPT_WKGENSM))
    e.iGens = 1;
  else if (selected(OPT_WKGENSX))
    e.iGens = 2;
  // The two combos, stroke and part of the stroke, are stored as one number. Both texts are
  // converted together; fillEventForm splits the number again into two rows with convStrokeItems.
  e.iSchwimmart = miscTextToInt(
      convStrokeTechnique(comboText(COM_WKSCHWIMMARTLAGE), comboText(COM_WKSCHWIMMARTTEIL), CONV_GERMAN, CONV_DB, 0));
  e.iSortierung = uiChosenIndex(g(COM_WKLAUFSORT));
  // 1 is ascending and 0 descending; anything other than the ascending option counts as
  // descending.
  e.iSortierungRf = selected(OPT_WKLAUFSORTAUF) ? 1 : 0;
  e.iZwischenzeiten = uiChosenIndex(g(COM_WKZWISCHEN));
  e.zName = text(STR_WKNAME);
  e.zZusatz = text(STR_WKNAMEZUS);
  // A club event stops here. Its schedule and pauses stay as they were in the record handed in,
  // since those fields are greyed for the club database.
  if (!competition) return;
  e.iBeginn = getTime(DAT_WKBEGINN);
  e.iEnde = getTime(DAT_WKENDE);
  e.iPauseNach = readPause(STR_WKPAUSEMIN, STR_WKPAUSESEC);
  e.zPauseText = text(STR_WKPAUSEBEM);
  e.iPauseLauf = readPause(STR_WKPAUSELMIN, STR_WKPAUSELSEC);
}

// The event form's whole numbers by their rules, before the form is read.
bool eventNumbersValid(bool competition) {
  // The groups are joined by "&&", so a refusal in one ends the check and the following ones are
  // not looked at. The pause fields are left out for the club database, where the user could not
  // correct them.
  const bool valid = uiNumbersValid({{g(STR_WKNUMMER), kMiscNumberOrdinal, "Wettkampfnummer"},
                                     {g(STR_WKANZ), kMiscNumberLegs, "Strecke"},
                                     {g(STR_WKMAXLAEUFE), kMiscNumberCount, "maximale Laufanzahl"}}) &&
                     uiAmountsValid({{g(STR_WKMGBETRAG), "Meldegeld"},
                                     {g(STR_WKMGRUECK), "Meldegeldrückerstattung"},
                                     {g(STR_WKMGENM), "ENM"}}) &&
                     (!competition || uiNumbersValid({{g(STR_WKPAUSEMIN), kMiscNumberMinutes, "Pause danach"},
                                                      {g(STR_WKPAUSESEC), kMiscNumberSeconds, "Pause danach"},
                                                      {g(STR_WKPAUSELMIN), kMiscNumberMinutes, "Pause nach Lauf"},
                                                      {g(STR_WKPAUSELSEC), kMiscNumberSeconds, "Pause nach Lauf"}}));
  page().numberRefused = !valid;
  return valid;
}

bool sessionNumberValid() {
  page().numberRefused = !uiNumbersValid({{g(STR_ABSNUMMER), kMiscNumberOrdinal, "Abschnittsnummer"}});
  return !page().numberRefused;
}

// Used both before an event is shown and for an empty form. It also has to undo the marks that a
// typed name leaves behind, as fillEventForm does not set them for an automatic name.
void resetEventForm() {
  rt::guiSetText(g(STR_WKANZ), "1");
  for (Id id : {STR_WKMAXLAEUFE, STR_WKMGBETRAG, STR_WKMGENM, STR_WKMGRUECK, STR_WKNAME, STR_WKNAMEZUS, STR_WKNUMMER,
                STR_WKPAUSEMIN, STR_WKPAUSESEC, STR_WKPAUSEBEM, STR_WKPAUSELMIN, STR_WKPAUSELSEC})
    rt::guiSetText(g(id), "");
  rt::guiSetText(g(TXT_WKQUALI), "");
  // The control's data tells whose name it is: 0 lets verdefMakeEventName write it, 1 means it was
  // typed and must be left alone. The colour set next shows the same to the user.
  rt::guiSetData(g(STR_WKNAME), 0);
  rt::guiSetColor(g(STR_WKNAME), rt::kGuiColorFront, windowsColor(kAutoNameColor));
  // The session starts without a choice, so that a new event is not put into the first session
  // unnoticed. The combos that follow start on their first row.
  uiSelectReset(g(COM_WKABSCHNITT), -1);
  for (Id id : {COM_WKART, COM_WKBESTENLISTE, COM_WKDISTANZ, COM_WKLAUFSORT, COM_WKSCHWIMMARTLAGE, COM_WKSCHWIMMARTTEIL,
                COM_WKZWISCHEN})
    uiSelectReset(g(id), 0);
  for (Id id : {OPT_WKGENSW, OPT_WKGENSX, OPT_WKLAUFSORTAUF}) rt::guiSetState(g(id), 0);
  // The other two genders were cleared just before; setting this option by program is followed by
  // no event, so the name stays empty until a distance, stroke or gender is touched.
  rt::guiSetState(g(OPT_WKGENSM), 1);
  rt::guiSetState(g(OPT_WKLAUFSORTAB), 1);
  rt::guiSetState(g(CHE_WKDOPPELBAHN), 0);
  setTime(DAT_WKBEGINN, 0);
  setTime(DAT_WKENDE, 0);
}

// Expects the form fresh from resetEventForm: the name is taken as automatic here unless the end
// of this function marks it as typed.
void fillEventForm(const VERDEF_WETTKAMPF& e) {
  rt::guiSetText(g(STR_WKNUMMER), std::to_string(e.iNr));
  rt::guiSetText(g(STR_WKNAMEZUS), e.zZusatz);
  rt::guiSetText(g(STR_WKANZ), std::to_string(e.iAnz));
  rt::guiSetText(g(STR_WKMAXLAEUFE), std::to_string(e.iMaxLaeufe));
  // Cents to the German notation; uiAmountCents makes the opposite step when the form is read.
  auto amount = [](std::int64_t cents) { return convAmount(std::to_string(cents), CONV_DB, CONV_GERMAN); };
  rt::guiSetText(g(STR_WKMGBETRAG), amount(e.iMeldegeld));
  rt::guiSetText(g(STR_WKMGRUECK), amount(e.iMeldegeldRueck));
  rt::guiSetText(g(STR_WKMGENM), amount(e.iMeldegeldEnm));
  // A stored 507 is split into the parts 5 and 7 and shown as "05" and "07", the form in which
  // readPause puts them together again.
  rt::guiSetText(g(STR_WKPAUSEMIN), twoDigits(miscTimePart(e.iPauseNach, 1)));
  rt::guiSetText(g(STR_WKPAUSESEC), twoDigits(miscTimePart(e.iPauseNach, 2)));
  rt::guiSetText(g(STR_WKPAUSEBEM), e.zPauseText);
  rt::guiSetText(g(STR_WKPAUSELMIN), twoDigits(miscTimePart(e.iPauseLauf, 1)));
  rt::guiSetText(g(STR_WKPAUSELSEC), twoDigits(miscTimePart(e.iPauseLauf, 2)));
  uiSelectByIndex(g(COM_WKART), e.iArt);
  // The round a host's final or semi-final is filled from, as the seeding page finds it; the link is
  // chosen and confirmed there. The club's meets hold no rounds of their own.
  rt::guiSetText(g(TXT_WKQUALI), editorDatabase() == VERDEF_DB_COMPETITION && e.iId >= 0
                                     ? wkfinaleQualifyingText(currentMeet(), e.iId)
                                     : "");
  uiSelectByIndex(g(COM_WKZWISCHEN), e.iZwischenzeiten);
  uiSelectByIndex(g(COM_WKLAUFSORT), e.iSortierung);
  rt::guiSetState(g(CHE_WKDOPPELBAHN), e.iDoppelbahn);
  setTime(DAT_WKBEGINN, e.iBeginn);
  setTime(DAT_WKENDE, e.iEnde);
  // A category or distance without an item is shown as stored, so that a save keeps it.
  uiSelectByData(g(COM_WKBESTENLISTE), e.iBestenliste, kUiSelectAsStored,
                 convRankingCategory(std::to_string(e.iBestenliste), CONV_DB, CONV_GERMAN));
  // The distance is matched by its text, because the rows carry no item data. A distance that is
  // not among the fixed rows is added for as long as this event is shown.
  uiSelectByText(g(COM_WKDISTANZ), std::to_string(e.iDistanz), 0);
  // No session (or one the meet does not list) is shown as such and kept by a save.
  uiSelectByData(g(COM_WKABSCHNITT), e.iAbschnitt, kUiSelectAsStored);
  // Genders the form has no option for (all, diverse) leave every option off and are kept.
  for (Id id : {OPT_WKGENSW, OPT_WKGENSM, OPT_WKGENSX}) rt::guiSetState(g(id), 0);
  const Id genders[] = {OPT_WKGENSW, OPT_WKGENSM, OPT_WKGENSX};
  // The range test keeps other stored genders from being used as an index into the three options.
  if (e.iGens >= 0 && e.iGens <= 2) rt::guiSetState(g(genders[e.iGens]), 1);
  rt::guiSetState(g(e.iSortierungRf == 1 ? OPT_WKLAUFSORTAUF : OPT_WKLAUFSORTAB), 1);
  rt::guiSetState(g(e.iSortierungRf == 1 ? OPT_WKLAUFSORTAB : OPT_WKLAUFSORTAUF), 0);
  // The starting values stand for "no stroke, first part"; convStrokeItems replaces them by the
  // rows of the stored number.
  int stroke = -1, part = 0;
  convStrokeItems(e.iSchwimmart, stroke, part);
  rt::guiSetState(g(COM_WKSCHWIMMARTLAGE), stroke);
  rt::guiSetState(g(COM_WKSCHWIMMARTTEIL), part);
  // The name comes last, because an automatic one is built from the count, distance, stroke and
  // gender controls filled above.
  rt::guiSetText(g(STR_WKNAME), e.zName);
  // A stored name the editor made itself stays automatic, so it follows a changed distance, stroke,
  // gender or swimmers count; any other name was typed and stays as it is.
  if (!e.zName.empty() && e.zName != convEventName(e.iAnz, e.iDistanz, e.iSchwimmart, e.iGens)) {
    // From here on verdefMakeEventName returns at once, so changing the distance does not
    // overwrite what the user once typed.
    rt::guiSetData(g(STR_WKNAME), 1);
    rt::guiSetColor(g(STR_WKNAME), rt::kGuiColorFront, 0);
  } else {
    // Reached for a stored automatic name and for an empty one, which thereby gets a name in the
    // form without anything being saved yet.
    verdefMakeEventName();
  }
}

// The kind options and bound fields of the rankings tab and of the qualifying-times tab.
struct AgeForm {
  // The first two are the event chooser and the list, the next four the options for the kind, the
  // rest the two bounds with their boxes. The functions below work on this record and so serve
  // both tabs with one set of rules.
  Id event, list, jahrgang, alter, offen, klasse, von, aelter, bis, juenger;
  bool ranking;  // the ranking form keeps no second bound for relay classes
};
// The order follows the members of AgeForm. All of them have the same type, so a swapped pair
// would compile and mix up the controls.
constexpr AgeForm kRankingForm{COM_SWWETTKAMPF, LII_STANDARDWERTUNGEN, OPT_SWNACHJG,   OPT_SWNACHAL,
                               OPT_SWNACHOFFEN, OPT_SWNACHAK,          COM_SWWERTVON,  CHE_SWWERTUA,
                               COM_SWWERTBIS,   CHE_SWWERTUJ,          true};
// Has the same shape as the ranking form but keeps both bounds for relay classes, which is why the
// last value is false.
constexpr AgeForm kQualifyingForm{COM_PZWETTKAMPF, LII_PFLICHTZEITEN, OPT_PZNACHJG,  OPT_PZNACHAL,
                                  OPT_PZNACHOFFEN, OPT_PZNACHAK,      COM_PZWERTVON, CHE_PZWERTUA,
                                  COM_PZWERTBIS,   CHE_PZWERTUJ,      false};

// Setting a state by program does not run the form rules, so they are applied here right away, as
// a click would have done.
void tick(Id id, int on) {
  rt::guiSetState(g(id), on);
  verdefUpdateFormState(g(id));
}

// Empty bound fields without class list: a kind left from an earlier list is never read again.
void clearBounds(const AgeForm& f) {
  // The kind is stored as the control's data. Zero lies below the class kinds, so boundKind then
  // answers that there is none.
  for (Id id : {f.von, f.bis}) {
    rt::guiClearItems(g(id));
    rt::guiSetData(g(id), 0);
  }
}

// The normal state is ranking by year of birth with two usable bounds and no ticked box. showAge
// relies on it, because both boxes have to be off before it sets them one after the other.
void resetAgeForm(const AgeForm& f, std::int64_t event) {
  rt::guiSetText(g(f.von), "");
  rt::guiSetText(g(f.bis), "");
  for (Id id : {f.alter, f.offen, f.klasse}) rt::guiSetState(g(id), 0);
  rt::guiSetState(g(f.aelter), 0);
  rt::guiSetState(g(f.juenger), 0);
  enable(f.von, true);
  enable(f.bis, true);
  clearBounds(f);
  // Goes through tick and not through a plain state change, so that bounds greyed by an earlier
  // open class become usable again.
  tick(f.jahrgang, 1);
  // "Altersklasse" only while the event has a class list.
  const VERDEF_WETTKAMPF* e = findEvent(event);
  // An event that is not found, such as -1 before one is chosen, leaves the class option disabled
  // too.
  enable(f.klasse, e && wertungClassKind(e->iBestenliste, e->iAnz) >= 0);
}

// Fills both combos with the names of the classes and notes the kind on them. The kind has to be
// noted because the option alone says "class" but not which of the class lists the texts come
// from.
void fillClasses(const AgeForm& f, std::int64_t event, std::int64_t kind) {
  const VERDEF_WETTKAMPF* e = findEvent(event);
  // A given kind has priority over the event's. A ranking stored under another category can so
  // still be shown with the classes it was made with.
  if (kind == -1) kind = e ? wertungClassKind(e->iBestenliste, e->iAnz) : -1;
  clearBounds(f);
  // A relay class list shown earlier may have greyed this field.
  enable(f.bis, true);
  // Without an event one leg is assumed. An empty result means that there are no classes for the
  // kind; the combos then stay empty and carry no kind.
  const std::vector<std::string> items = wertungClassItems(kind, e ? e->iAnz : 1, f.ranking);
  if (items.empty()) return;
  for (Id id : {f.von, f.bis}) rt::guiSetData(g(id), kind);
  for (const std::string& item : items) rt::guiAddItem(g(f.von), -1, item);
  // A relay class is named by one value. The ranking form therefore greys the second combo, and
  // readAge stores 0 for it.
  if (kind == WERTUNG_MASTERS_STAFFEL && f.ranking) {
    enable(f.bis, false);
    return;
  }
  for (const std::string& item : items) rt::guiAddItem(g(f.bis), -1, item);
}

// Sets the kind first, then the class list, then the bounds. The texts are written last, since
// filling the classes empties the combos.
void showAge(const AgeForm& f, std::int64_t event, std::int64_t typ, std::int64_t first, std::int64_t second) {
  // Any kind other than year of birth and age is treated as a class, whichever class list it
  // belongs to.
  const Id option = typ == WERTUNG_JAHRGANG ? f.jahrgang : typ == WERTUNG_ALTER ? f.alter : f.klasse;
  for (Id id : {f.jahrgang, f.alter, f.offen, f.klasse}) rt::guiSetState(g(id), id == option ? 1 : 0);
  verdefUpdateFormState(g(option));
  if (option == f.klasse) {
    // The option may be disabled because the event offers no classes now; the stored ranking has
    // one and must be visible as such.
    enable(f.klasse, true);
    fillClasses(f, event, typ);
  }
  const std::pair<Id, Id> bounds[] = {{f.von, f.aelter}, {f.bis, f.juenger}};
  const std::int64_t values[] = {first, second};
  for (int i = 0; i < 2; ++i) {
    // A zero bound is shown as a ticked box. The open class is stored as year of birth with 0 and
    // 0: the first pass ticks "und älter", the second "und jünger", and at that moment ageBoxes
    // sees both, clears them and sets the open option.
    tick(bounds[i].second, values[i] == 0 ? 1 : 0);
    if (values[i] != 0) rt::guiSetText(g(bounds[i].first), wertungBoundFormText(typ, values[i]));
  }
}

// The kind the options choose for reading the bounds: -1 for the open class, for no option and for
// a class option whose class list carries no kind.
std::int64_t boundKind(const AgeForm& f) {
  // Year of birth and age need no further look. For the class option the kind comes from the data
  // that fillClasses left on the first bound, and a value outside the range of class kinds counts
  // as none.
  if (selected(f.jahrgang)) return WERTUNG_JAHRGANG;
  if (selected(f.alter)) return WERTUNG_ALTER;
  if (!selected(f.klasse)) return -1;
  const std::int64_t t = rt::guiGetData(g(f.von));
  return t < WERTUNG_JUGEND || t > WERTUNG_MASTERS_STAFFEL ? -1 : t;
}

// A typed bound by the rule of the kind; a refused one keeps the form as typed.
bool boundValid(std::int64_t kind, Id field, Id open, const char* label) {
  // There is nothing to check without a kind or when the box beside the field is ticked, because
  // the text is then not used. Otherwise the value read here is dropped; readAge converts the text
  // again once both bounds have passed.
  std::int64_t value = 0;
  std::string message;
  if (kind < 0 || selected(open) || wertungBoundRead(kind, text(field), label, value, message)) return true;
  uiNumberRefuse(g(field), message);
  page().numberRefused = true;
  return false;
}

// Kind and bounds from the form; false when no kind can be read or a bound is refused (nothing is
// then changed).
bool readAge(const AgeForm& f, std::int64_t& typ, std::int64_t& first, std::int64_t& second) {
  // The order matters: the first bound is checked before it may be copied, and nothing is written
  // into the three results until every check has passed.
  const std::int64_t kind = boundKind(f);
  // True for a relay class in the ranking form, where the second field is greyed and its text must
  // not be checked or stored.
  const bool single = kind == WERTUNG_MASTERS_STAFFEL && f.ranking;
  if (!boundValid(kind, f.von, f.aelter, "ältester JG/Alter")) return false;
  // An empty second bound means the same as the first: "2010" and nothing becomes 2010 to 2010. It
  // is written into the form, so the user sees what is going to be stored. With "und jünger"
  // ticked the field stays as it is.
  if (text(f.bis).empty() && !selected(f.juenger)) rt::guiSetText(g(f.bis), text(f.von));
  if (!single && !boundValid(kind, f.bis, f.juenger, "jüngster JG/Alter")) return false;
  // The open class has no kind of its own in storage. It is written as year of birth without
  // bounds, which showAge turns back into the open option.
  if (selected(f.offen) && !selected(f.jahrgang)) {
    typ = WERTUNG_JAHRGANG;
    first = second = 0;
    return true;
  }
  if (kind < 0) return false;
  typ = kind;
  first = wertungBoundFromText(kind, text(f.von));
  second = single ? 0 : wertungBoundFromText(kind, text(f.bis));
  // A ticked box beats the text beside it. With "und älter" ticked and 2012 as second bound, the
  // result is 0 to 2012, whatever the first field still holds.
  if (selected(f.aelter)) first = 0;
  if (selected(f.juenger)) second = 0;
  return true;
}

// Adds the rows of one event to a rankings or qualifying-times list.
void ageRow(const AgeForm& f, std::int64_t id, std::int64_t typ, std::int64_t first, std::int64_t second,
            const std::string& last) {
  // The line breaks separate the four columns: kind, from, to, and the name or the time. The id
  // goes into the row's data, where selectedData finds it again when the row is clicked.
  const std::array<std::string, 3> t = wertungListTexts(typ, first, second);
  rt::guiSetItemData(g(f.list), rt::guiAddItem(g(f.list), -1, t[0] + "\n" + t[1] + "\n" + t[2] + "\n" + last), id);
}

// The ids come in the order of the rows, not in that of the clicks.
std::vector<std::int64_t> selectedCopyEvents() {
  std::vector<std::int64_t> out;
  const std::int64_t view = g(LIV_SWKOPIEREN);
  for (int i = 0; i < rt::guiCountItems(view); ++i)
    if (rt::guiGetItemState(view, i) & rt::kGuiItemSelected) out.push_back(rt::guiGetItemData(view, i));
  return out;
}

// Shared by both databases. The result is 0 for everything that stops before the store: no meet,
// no such event, an unknown mode or a refused number.
int saveEvent(int database, std::int64_t event, int mode) {
  if (rt::guiGetState(g(COM_VERANSTALTUNG)) < 0) return 0;
  VERDEF_WETTKAMPF row;
  if (mode == VERDEF_CHANGE || mode == VERDEF_DELETE) {
    const VERDEF_WETTKAMPF* e = findEvent(event);
    if (!e) return 0;
    // A copy, for two reasons: a change begins with the stored values, so those that the form does
    // not show survive, and the list may be altered by the store while the row is being used.
    row = *e;
  } else if (mode == VERDEF_ADD) {
    // Counts the rows of all sessions, so the new position lies behind the number of events
    // present.
    row.iSortpos = rt::guiCountItems(g(LII_WETTKAEMPFE)) + 1;  // last of its session
  } else {
    return 0;
  }
  if (mode != VERDEF_DELETE) {
    // Checked before anything is read, since reading alone would turn a faulty text into some
    // number. A deletion needs neither step: its row comes from the list as it is.
    if (!eventNumbersValid(database == VERDEF_DB_COMPETITION)) return 0;
    readEventForm(row, database == VERDEF_DB_COMPETITION);
  }
  return verdefStoreEvent(database, currentMeet(), mode, row, page().events);
}

// The list is passed by reference, so the new order can be taken over into it; the caller draws
// the control anew afterwards.
int moveEvent(int database, std::int64_t event, int direction) {
  if (rt::guiGetState(g(COM_VERANSTALTUNG)) < 0) return 0;
  return verdefMoveEventRows(database, currentMeet(), event, direction, page().events);
}

// Follows the same path as saveEvent: find and copy the record, read the form over it, hand both
// to the store. The form is not read for a deletion.
int saveRanking(int database, std::int64_t ranking, std::int64_t event, int operation) {
  if (rt::guiGetState(g(COM_VERANSTALTUNG)) < 0) return 0;
  VERDEF_WERTUNG w;
  if (operation == VERDEF_CHANGE || operation == VERDEF_DELETE) {
    auto& list = page().rankings;
    auto at = std::find_if(list.begin(), list.end(), [&](const VERDEF_WERTUNG& x) { return x.iId == ranking; });
    if (at == list.end()) return 0;
    w = *at;
  } else if (operation != VERDEF_ADD) {
    return 0;
  }
  if (operation != VERDEF_DELETE) {
    // Set from the chooser also when a ranking is changed, so the record belongs to the event that
    // the user sees above the list.
    w.iWettkampf = event;
    // A form without a kind writes nothing.
    if (!verdefReadRankingForm(w)) return 0;
  }
  return verdefStoreRanking(database, currentMeet(), operation, w, page().rankings);
}

// The same steps as for a ranking. A time that cannot be read stops the save just as an unreadable
// kind does.
int saveQualifyingTime(int database, std::int64_t time, std::int64_t event, int mode) {
  if (rt::guiGetState(g(COM_VERANSTALTUNG)) < 0) return 0;
  VERDEF_PFLICHTZEIT q;
  if (mode == VERDEF_CHANGE || mode == VERDEF_DELETE) {
    auto& list = page().qualifyingTimes;
    auto at = std::find_if(list.begin(), list.end(), [&](const VERDEF_PFLICHTZEIT& x) { return x.iId == time; });
    if (at == list.end()) return 0;
    q = *at;
  } else if (mode != VERDEF_ADD) {
    return 0;
  }
  if (mode != VERDEF_DELETE) {
    q.iWettkampf = event;
    if (!verdefReadQualifyingTimeForm(q)) return 0;
  }
  return verdefStoreQualifyingTime(database, currentMeet(), mode, q, page().qualifyingTimes);
}

int copyRankings(int database, std::int64_t source, const std::vector<std::int64_t>& targets) {
  return verdefCopyRankingRows(database, source, targets);
}

// The number picks the list: 0 events, 1 rankings, anything else qualifying times. Each list is
// emptied before the meet is tested, so a failure shows as an empty list.
bool loadRows(int database, int which) {
  const bool meet = rt::guiGetState(g(COM_VERANSTALTUNG)) >= 0;
  switch (which) {
    case 0:
      page().events.clear();
      return meet && verdefLoadEventRows(database, currentMeet(), page().events) != 0;
    case 1:
      page().rankings.clear();
      return meet && verdefLoadRankingRows(database, currentMeet(), page().rankings) != 0;
    default:
      page().qualifyingTimes.clear();
      return meet && verdefLoadQualifyingRows(database, currentMeet(), page().qualifyingTimes) != 0;
  }
}

// Refreshing a tab brought to the front: its combos when their data changed, then its form, unless
// the form holds what the user typed before turning to another tab.
void refreshTab(std::int64_t tab) {
  // The numbers are the positions of the tabs in the page definition, so a tab inserted there
  // moves them. Tab 4 has no case because its form keeps no data, and tab 0 was filled when the
  // meet was opened.
  switch (tab) {
    case 1:
      // The combo is filled before the form is shown, because showing a session or resetting the
      // form selects a row in it.
      if (uiDataChangeCheck(g(COM_ABSANLAGE), "db.wk.anlage") == 1) verdefFillPoolCombo();
      if (!uiFormChanged(g(BUT_ABSAENDERN))) verdefShowSessions(-1);
      break;
    case 2:
      // Events name their session by a row of this combo, so it follows the sessions of both
      // databases.
      if (uiDataChangeCheck(g(COM_WKABSCHNITT), "db.wk.abschnitt") == 1 ||
          uiDataChangeCheck(g(CON), "db.ve.abschnitt") == 1)
        verdefFillSessionCombo();
      if (!uiFormChanged(g(BUT_WKAENDERN))) verdefShowEvents(-1, 0);
      break;
    case 3:
      if (uiDataChangeCheck(g(COM_SWWETTKAMPF), "db.wk.wettkampf") == 1 ||
          uiDataChangeCheck(g(COM_SWWETTKAMPF), "db.ve.wettkampf") == 1)
        verdefFillRankingEvents();
      if (!uiFormChanged(g(BUT_SWAENDERN))) verdefShowRankings(-1, -1);
      break;
    case 5:
      if (uiDataChangeCheck(g(COM_PZWETTKAMPF), "db.wk.wettkampf") == 1 ||
          uiDataChangeCheck(g(COM_PZWETTKAMPF), "db.ve.wettkampf") == 1)
        verdefFillQualifyingEvents();
      if (!uiFormChanged(g(BUT_PZAENDERN))) verdefShowQualifyingTimes(-1, -1);
      break;
    default:
      break;
  }
}

// Resets the forms of the tabs after a meet was opened.
// A host meet keeps no days of its own: the greyed dates of tab 0 show the first and the last day
// of its sessions (none without sessions), not another meet's days or today.
void showHostMeetDays() {
  // Zero stands for "no day yet". Sessions without a date are passed over; the first dated one
  // sets both values, and each later one can only widen the span.
  std::int64_t first = 0, last = 0;
  for (const VERDEF_ABSCHNITT& s : page().sessions) {
    if (s.iDatum <= 0) continue;
    if (first == 0 || s.iDatum < first) first = s.iDatum;
    last = std::max(last, s.iDatum);
  }
  uiDateSet(g(DAT_DATUMVON), first);
  uiDateSet(g(DAT_DATUMBIS), last);
}

// Needs the lists and the choosers to be filled already, since the functions called here draw from
// them. The last two are called without an event and leave their lists empty until one is chosen.
void resetTabs() {
  verdefShowSessions(-1);
  verdefShowEvents(-1, 0);
  verdefShowRankings(-1, -1);
  verdefShowQualifyingTimes(-1, -1);
}

// Pads a pause field to two digits when it is left.
void padPause(Id id) {
  // An empty field becomes "00" and "5" becomes "05". The cut to two characters covers a longer
  // text that got into the field in some other way than by typing.
  std::string t = text(id);
  if (t.size() < 2) t.insert(0, 2 - t.size(), '0');
  rt::guiSetText(g(id), t.substr(0, 2));
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Module state

std::vector<VERDEF_ABSCHNITT>& verdefSessionList() {
  // This accessor and the three after it give the page's own lists, not copies. What a caller
  // changes there is what the tabs show next and what a save compares with.
  return page().sessions;
}
std::vector<VERDEF_WETTKAMPF>& verdefEventList() {
  return page().events;
}
std::vector<VERDEF_WERTUNG>& verdefRankingList() {
  return page().rankings;
}
std::vector<VERDEF_PFLICHTZEIT>& verdefQualifyingTimeList() {
  return page().qualifyingTimes;
}

// ---------------------------------------------------------------------------------------------
// Form rules

void verdefUpdateFormState(std::int64_t gadget) {
  // Called for every click, change and loss of focus before the event itself is handled, and by
  // the page's own code after it sets a control. It derives which controls are usable from the
  // control's present state and touches no stored data.
  if (gadget == -1) return;
  const std::int64_t state = rt::guiGetState(gadget);
  const bool on = state == 1;
  auto is = [gadget](std::initializer_list<Id> ids) {
    for (Id id : ids)
      if (gadget == g(id)) return true;
    return false;
  };
  // Choosing one of the limited kinds brings back the bounds that the open class had greyed.
  if (is({OPT_SWNACHJG, OPT_SWNACHAL, OPT_SWNACHAK})) {
    boundControls(COM_SWWERTVON, COM_SWWERTBIS, CHE_SWWERTUA, CHE_SWWERTUJ, true);
  } else if (is({OPT_SWNACHOFFEN})) {
    // Greyed while the option is set and usable when it is not, so the rule also fits a call made
    // after the option was cleared.
    boundControls(COM_SWWERTVON, COM_SWWERTBIS, CHE_SWWERTUA, CHE_SWWERTUJ, !on);
  } else if (is({OPT_KWNACHJG, OPT_KWNACHAL})) {
    boundControls(STR_KWWERTVON, STR_KWWERTBIS, CHE_KWWERTUA, CHE_KWWERTUJ, true);
  } else if (is({OPT_KWNACHOFFEN})) {
    boundControls(STR_KWWERTVON, STR_KWWERTBIS, CHE_KWWERTUA, CHE_KWWERTUJ, !on);
  } else if (is({OPT_PZNACHJG, OPT_PZNACHAL, OPT_PZNACHAK})) {
    boundControls(COM_PZWERTVON, COM_PZWERTBIS, CHE_PZWERTUA, CHE_PZWERTUJ, true);
  } else if (is({OPT_PZNACHOFFEN})) {
    boundControls(COM_PZWERTVON, COM_PZWERTBIS, CHE_PZWERTUA, CHE_PZWERTUJ, !on);
  } else if (is({CHE_SWWERTUA})) {
    ageBoxes(on, COM_SWWERTVON, CHE_SWWERTUA, CHE_SWWERTUJ, OPT_SWNACHOFFEN, COM_SWWERTVON, COM_SWWERTBIS);
  } else if (is({CHE_SWWERTUJ})) {
    ageBoxes(on, COM_SWWERTBIS, CHE_SWWERTUA, CHE_SWWERTUJ, OPT_SWNACHOFFEN, COM_SWWERTVON, COM_SWWERTBIS);
  } else if (is({CHE_PZWERTUA})) {
    ageBoxes(on, COM_PZWERTVON, CHE_PZWERTUA, CHE_PZWERTUJ, OPT_PZNACHOFFEN, COM_PZWERTVON, COM_PZWERTBIS);
  } else if (is({CHE_PZWERTUJ})) {
    ageBoxes(on, COM_PZWERTBIS, CHE_PZWERTUA, CHE_PZWERTUJ, OPT_PZNACHOFFEN, COM_PZWERTVON, COM_PZWERTBIS);
  } else if (is({CHE_KWWERTUA})) {
    // With CON in place of the open option and the bounds, only the field beside the box follows;
    // two ticked boxes stay ticked.
    ageBoxes(on, STR_KWWERTVON, CHE_KWWERTUA, CHE_KWWERTUJ, CON, CON, CON);
  } else if (is({CHE_KWWERTUJ})) {
    ageBoxes(on, STR_KWWERTBIS, CHE_KWWERTUA, CHE_KWWERTUJ, CON, CON, CON);
  } else if (is({COM_KWTYP})) {
    // Row 0, the best single performance, needs no way of calculating, so the choice is usable
    // from the second row on.
    enable(COM_KWBERECHNUNG, state != 0);
  } else if (is({CHE_RELATIV})) {
    enable(STR_ABSRELATIV, on);
  } else if (is({COM_VERANSTALTUNG})) {
    // The competition database keeps no copies of a meet: there the button has nothing to do.
    enable(BUT_DUPLIZIEREN, state != 0 && !selected(OPT_DBWK));
    // Row 0 is the new meet, of which nothing is stored that could be deleted.
    enable(BUT_LOESCHEN, state != 0);
  } else if (is({BUT_BEARBEITEN})) {
    // The caption is the state of the page: "beenden" means that a meet is open. It is still the
    // old caption here, because verdefUiEvents changes it only after these rules have run.
    if (text(BUT_BEARBEITEN) == "beenden")
      leaveEditing();
    else
      enterEditing();
  } else if (is({OPT_DBVEREIN, OPT_DBWK})) {
    // Goes by the option and not by editorDatabase, which changes a step later, when the meet list
    // is filled for the new database.
    const bool club = selected(OPT_DBVEREIN);
    for (Id id : kCompetitionOnly) enable(id, !club);
    for (Id id : kClubOnly) enable(id, club);
    // Change and delete act on a chosen combined ranking only.
    if (!club)
      listButtons(rt::guiGetState(g(LII_KOMBIWERTUNGEN)), BUT_KWAENDERN, BUT_KWLOESCHEN, CON, CON, LII_KOMBIWERTUNGEN);
  } else if (is({LII_ABSCHNITTE})) {
    // The state of a list is its selected row, so after the list was emptied this call disables
    // the buttons.
    listButtons(state, BUT_ABSAENDERN, BUT_ABSLOESCHEN, CON, CON, LII_ABSCHNITTE);
  } else if (is({LII_WETTKAEMPFE})) {
    listButtons(state, BUT_WKAENDERN, BUT_WKLOESCHEN, BIM_WKSORTAUF, BIM_WKSORTAB, LII_WETTKAEMPFE);
  } else if (is({LII_STANDARDWERTUNGEN})) {
    // The rankings' order arrows have no action: they stay disabled.
    listButtons(state, BUT_SWAENDERN, BUT_SWLOESCHEN, CON, CON, LII_STANDARDWERTUNGEN);
  } else if (is({LII_PFLICHTZEITEN})) {
    listButtons(state, BUT_PZAENDERN, BUT_PZLOESCHEN, CON, CON, LII_PFLICHTZEITEN);
  } else if (is({LII_KOMBIWERTUNGEN})) {
    listButtons(state, BUT_KWAENDERN, BUT_KWLOESCHEN, CON, CON, LII_KOMBIWERTUNGEN);
  }
}

// ---------------------------------------------------------------------------------------------
// Meets

void verdefFillMeetList(std::int64_t option) {
  // Row 0 is added and selected first, so the combo has a valid choice even when the query gives
  // no meets. The meets follow from row 1 on with their ids as item data.
  const std::int64_t combo = g(COM_VERANSTALTUNG);
  rt::guiClearItems(combo);
  rt::guiSetItemData(combo, rt::guiAddItem(combo, -1, kNewMeet), -1);
  rt::guiSetState(combo, 0);
  // -1 is used after closing, saving, deleting and duplicating, when the same database is to be
  // read again.
  if (option == -1) option = selected(OPT_DBVEREIN) ? g(OPT_DBVEREIN) : g(OPT_DBWK);
  const int database = option == g(OPT_DBVEREIN) ? VERDEF_DB_CLUB : VERDEF_DB_COMPETITION;
  std::vector<VERDEF_MEET_ROW> rows;
  if (!verdefQueryMeets(database, rows)) return;
  for (const VERDEF_MEET_ROW& row : rows)
    rt::guiSetItemData(combo, rt::guiAddItem(combo, -1, verdefMeetText(row), uiIconCourse(row.iBahnlaenge)),
                       row.iId);
  // A host keeps one meet (often one that has begun): the editor opens on it, not on a new one.
  rt::guiSetState(combo, verdefMeetChoice(rows, rt::dateToday(), database == VERDEF_DB_COMPETITION));
  // From here on editorDatabase gives the new value, and with it the save and show functions work
  // on the other database.
  rt::guiSetData(combo, database);
}

bool verdefLoadMeetVe() {
  const std::int64_t meet = currentMeet();
  if (rt::guiGetState(g(COM_VERANSTALTUNG)) < 0) return false;
  // The form is the starting point because the reader fills only what its database keeps.
  // writeMeetForm then shows the record, and the fields of the other database are not touched.
  VERDEF_MEET m = readMeetForm();
  if (!verdefReadMeetVe(meet, m)) return false;
  writeMeetForm(m, VERDEF_DB_CLUB);
  return true;
}

bool verdefLoadMeetWk() {
  const std::int64_t meet = currentMeet();
  if (rt::guiGetState(g(COM_VERANSTALTUNG)) < 0) return false;
  // Read from the form for the same reason as in the club loader; here it is town, course and days
  // that the reader may leave alone.
  VERDEF_MEET m = readMeetForm();
  if (!verdefReadMeetWk(meet, m)) return false;
  writeMeetForm(m, VERDEF_DB_COMPETITION);
  return true;
}

// Passes on to the database of the meet list. The caller takes any negative value as "not stored"
// and keeps the editor open.
std::int64_t verdefSaveMeet() {
  switch (editorDatabase()) {
    case VERDEF_DB_CLUB: return verdefSaveMeetVe();
    case VERDEF_DB_COMPETITION: return verdefSaveMeetWk();
    default: return -1;
  }
}

// The checks run from the certain to the doubtful: numbers, then the order of the days, then the
// question about the deadline. Each of them leaves with -1 before anything is written.
std::int64_t verdefSaveMeetVe() {
  if (!uiNumbersValid({{g(STR_BAHNLAENGE), kMiscNumberCourse, "Bahnlänge"},
                       {g(STR_MAXSTARTS), kMiscNumberCount, "Starts pro Sportler"}}))
    return -1;
  VERDEF_MEET m = readMeetForm();
  // Compared only when both days are set. Equal days are right for a meet of one day, so the test
  // is "less than".
  if (m.iDatumVon > 0 && m.iDatumBis > 0 && m.iDatumBis < m.iDatumVon) {
    uiMessageShow("Das Enddatum der Veranstaltung (" + convDate(std::to_string(m.iDatumBis), CONV_DB, CONV_DSV) +
                      ") liegt vor ihrem Beginn (" + convDate(std::to_string(m.iDatumVon), CONV_DB, CONV_DSV) +
                      "). Die Veranstaltung wurde nicht gespeichert.",
                  "", kUiMsgError, 0, 1, "OK");
    return -1;
  }
  if (!deadlineConfirmed(m)) return -1;
  // The number of sessions is taken from the list control, not from a field, as the user does not
  // type it.
  m.iAnzAbschnitt = rt::guiCountItems(g(LII_ABSCHNITTE));
  const std::int64_t meet = verdefWriteMeetVe(currentMeet(), m);
  // Taken over after the write only, so a failed save leaves the session form with the timing that
  // is stored.
  if (meet >= 0) page().clubTiming = m.iZeitnahme;
  return meet;
}

// The days and the course length are not checked here: they are greyed for a host meet, and the
// user could not correct them.
std::int64_t verdefSaveMeetWk() {
  if (!uiNumbersValid({{g(STR_MAXSTARTS), kMiscNumberCount, "Starts pro Sportler"}})) return -1;
  const VERDEF_MEET m = readMeetForm();
  if (!deadlineConfirmed(m)) return -1;
  return verdefWriteMeetWk(currentMeet(), m);
}

// The result says whether a meet was selected, not whether it was deleted: "Nein" gives 1 as well.
int verdefDeleteMeet() {
  if (rt::guiGetState(g(COM_VERANSTALTUNG)) < 0) return 0;
  const std::int64_t meet = currentMeet();
  if (sysMessageAskDelete("Soll die ausgewählte Veranstaltung wirklich samt der gespeicherten Daten gelöscht werden?",
                          "", kUiMsgWarning, 9, "Ja", 8, "Nein") != 9)
    return 1;
  uiProgressWindow(4, "Veranstaltung wird gelöscht", 0);
  verdefDeleteMeetRows(editorDatabase(), meet);
  uiProgressWindow(5);
  return 1;
}

int verdefDuplicateMeet() {
  if (rt::guiGetState(g(COM_VERANSTALTUNG)) < 0) return 0;
  // Nothing is copied for a host meet, but the result is 1 all the same, since a meet was
  // selected.
  if (editorDatabase() == VERDEF_DB_CLUB) verdefDuplicateMeetVe(currentMeet());
  return 1;
}

// ---------------------------------------------------------------------------------------------
// Sessions

bool verdefLoadSessionsVe() {
  page().sessions.clear();
  if (rt::guiGetState(g(COM_VERANSTALTUNG)) < 0) return false;
  return verdefLoadSessionRows(VERDEF_DB_CLUB, currentMeet(), page().sessions) != 0;
}

bool verdefLoadSessionsWk() {
  page().sessions.clear();
  if (rt::guiGetState(g(COM_VERANSTALTUNG)) < 0) return false;
  return verdefLoadSessionRows(VERDEF_DB_COMPETITION, currentMeet(), page().sessions) != 0;
}

bool verdefShowSessions(std::int64_t session) {
  // Takes effect when the function is left, by whichever of its returns. What the form then shows
  // counts as unchanged, so that later typing can be told from the values put in here.
  const UiFormShownOnReturn formShown({g(BUT_ABSAENDERN)});
  // Has to come before the date below is set, because the proposed day of a new session is read
  // from the first of these two fields.
  if (session == -1 && editorDatabase() == VERDEF_DB_COMPETITION) showHostMeetDays();
  rt::guiSetText(g(STR_ABSNUMMER), "");
  rt::guiSetText(g(STR_ABSNAME), "");
  rt::guiSetText(g(STR_ABSRELATIV), "");
  const std::int64_t firstDay = uiDateGet(g(DAT_DATUMVON));
  // A new session is proposed for the meet's first day, or for today while the meet has none.
  uiDateSet(g(DAT_ABSDATUM), firstDay > 0 ? firstDay : rt::dateToday());
  for (Id id : {DAT_ABSEINLASS, DAT_ABSEINSCHWIMMEN, DAT_ABSKARISITZUNG, DAT_ABSMANNSCHAFTSSITZUNG,
                DAT_ABSTECHSITZUNG, DAT_ABSENDE})
    setTime(id, 0);
  // A new session begins when the last one did; the first one at the time of day.
  const rt::DateTime now = rt::dateNow();
  // The usual hhmmss number: 14:05:09 gives 14 * 10000 + 5 * 100 + 9 = 140509.
  std::int64_t beginning = now.hour * 10000 + now.minute * 100 + now.second;
  const std::vector<VERDEF_ABSCHNITT>& known = page().sessions;
  // Looks for the highest number and not for the last row, as the list may not be sorted yet. With
  // session 1 at 90000 and session 2 at 140000 the form proposes 140000.
  const auto last = std::max_element(known.begin(), known.end(), [](const VERDEF_ABSCHNITT& a, const VERDEF_ABSCHNITT& b) {
    return a.iNr < b.iNr;
  });
  if (last != known.end() && last->iBeginn > 0) beginning = last->iBeginn;
  // Set directly and not with setTime, which would clear the field for the value 0. The beginning
  // has no tick box and is meant to show a time in every case.
  rt::guiDateSet(g(DAT_ABSBEGINN), rt::dateToday());
  rt::guiTimeSet(g(DAT_ABSBEGINN), beginning);
  // The pool combo is filled when its tab comes to the front and may still be empty when a meet is
  // opened; there is no row 0 to select then.
  if (rt::guiCountItems(g(COM_ABSANLAGE)) > 0) uiSelectReset(g(COM_ABSANLAGE), 0);
  // A club meet has one timing for all its sessions: the form keeps showing it.
  if (editorDatabase() == VERDEF_DB_CLUB)
    uiSelectByIndex(g(COM_ABSZEITMESSUNG), page().clubTiming);
  else
    uiSelectReset(g(COM_ABSZEITMESSUNG), 0);

  std::vector<VERDEF_ABSCHNITT>& list = page().sessions;
  // The list is drawn anew and the form stays in the reset state from above, ready for a new
  // session.
  if (session == -1) {
    const std::int64_t view = g(LII_ABSCHNITTE);
    uiListClear(view, 0);
    verdefUpdateFormState(view);
    // Sorts the page's own list, so the session combo filled from it later has the same order.
    // Sessions with equal numbers keep their places.
    std::stable_sort(list.begin(), list.end(),
                     [](const VERDEF_ABSCHNITT& a, const VERDEF_ABSCHNITT& b) { return a.iNr < b.iNr; });
    auto time = [](std::int64_t v) { return convTimeOfDay(std::to_string(v), CONV_DB, CONV_DSV, 0); };
    for (const VERDEF_ABSCHNITT& s : list) {
      // The order of the parts has to match the columns added in verdefHookUiLoaded: number, date,
      // beginning, doors, warm-up.
      const std::string line = std::to_string(s.iNr) + "\n" +
                               convDate(std::to_string(s.iDatum), CONV_DB, CONV_DSV) + "\n" + time(s.iBeginn) +
                               "\n" + time(s.iEinlass) + "\n" + time(s.iEinschwimmen);
      rt::guiSetItemData(view, rt::guiAddItem(view, -1, line), s.iId);
    }
    return true;
  }
  // -1 was dealt with above, so any other negative value is no session.
  if (session < -1) return false;
  auto at = std::find_if(list.begin(), list.end(), [session](const VERDEF_ABSCHNITT& s) { return s.iId == session; });
  // An id that the list does not hold leaves the empty form and is not reported as a failure.
  if (at == list.end()) return true;
  rt::guiSetText(g(STR_ABSNUMMER), std::to_string(at->iNr));
  rt::guiSetText(g(STR_ABSNAME), at->zName);
  rt::guiSetText(g(STR_ABSRELATIV), at->zRelativ);
  uiDateSet(g(DAT_ABSDATUM), at->iDatum);
  setTime(DAT_ABSEINLASS, at->iEinlass);
  setTime(DAT_ABSEINSCHWIMMEN, at->iEinschwimmen);
  setTime(DAT_ABSKARISITZUNG, at->iKarisitzung);
  setTime(DAT_ABSMANNSCHAFTSSITZUNG, at->iMannsitzung);
  setTime(DAT_ABSTECHSITZUNG, at->iTechsitzung);
  setTime(DAT_ABSBEGINN, at->iBeginn);
  setTime(DAT_ABSENDE, at->iEnde);
  // For a club meet the row stays on the meet's timing, which was set above; a session's own value
  // is shown for a host meet.
  if (editorDatabase() != VERDEF_DB_CLUB) uiSelectByIndex(g(COM_ABSZEITMESSUNG), at->iZeitmessung);
  // A pool that the combo does not list is kept as stored, so looking at the session and saving it
  // does not lose the link.
  uiSelectByData(g(COM_ABSANLAGE), at->iAnlage, kUiSelectAsStored);
  return true;
}

// Everything that needs an answer from the user about deleting is settled here, before the
// database is chosen, so the two versions below need not ask again.
bool verdefSaveSession(int operation) {
  const std::int64_t session = selectedData(LII_ABSCHNITTE);
  if (session == -1 && operation != VERDEF_ADD) return false;
  if (operation == VERDEF_DELETE &&
      !uiMessageAskDelete("Soll der gewählte Abschnitt wirklich gelöscht werden?"))
    return false;
  switch (editorDatabase()) {
    case VERDEF_DB_CLUB: return verdefSaveSessionVe(session, operation);
    case VERDEF_DB_COMPETITION: return verdefSaveSessionWk(session, operation);
    default: return false;
  }
}

bool verdefSaveSessionVe(std::int64_t session, int operation) {
  if (rt::guiGetState(g(COM_VERANSTALTUNG)) < 0) return false;
  // A session lies within the meet's days (those the form shows are the stored ones).
  const std::int64_t day = uiDateGet(g(DAT_ABSDATUM)), from = uiDateGet(g(DAT_DATUMVON)),
                     to = uiDateGet(g(DAT_DATUMBIS));
  // Skipped when the session has no day or the meet's days are missing or reversed, since there is
  // no span to compare with. Both ends belong to the meet: for a meet from Friday to Sunday a
  // session on Sunday passes and one on Monday is refused.
  if (operation != VERDEF_DELETE && day > 0 && from > 0 && to >= from && (day < from || day > to)) {
    auto shown = [](std::int64_t d) { return convDate(std::to_string(d), CONV_DB, CONV_DSV); };
    uiMessageShow("Der Abschnitt liegt am " + shown(day) + " außerhalb der Veranstaltung (" + shown(from) + " bis " +
                      shown(to) + "). Der Abschnitt wurde nicht gespeichert.",
                  "", kUiMsgError, 0, 1, "OK");
    return false;
  }
  // Comes before the form is read and before the question, so the user is not asked about times
  // when the number has to be corrected anyway.
  if (operation != VERDEF_DELETE && !sessionNumberValid()) return false;
  const VERDEF_ABSCHNITT form = readSessionForm(false);
  if (operation != VERDEF_DELETE && !contradictionConfirmed(valuesDoorsAfterStartText(form.iEinlass, form.iBeginn)))
    return false;
  return verdefStoreSession(VERDEF_DB_CLUB, currentMeet(), operation, session, form, page().sessions) != 0;
}

// No test against the meet's days: a host meet takes its days from the sessions, so a session
// outside them just widens the meet.
bool verdefSaveSessionWk(std::int64_t session, int operation) {
  if (rt::guiGetState(g(COM_VERANSTALTUNG)) < 0) return false;
  if (operation != VERDEF_DELETE && !sessionNumberValid()) return false;
  const VERDEF_ABSCHNITT form = readSessionForm(true);
  if (operation != VERDEF_DELETE && !contradictionConfirmed(valuesDoorsAfterStartText(form.iEinlass, form.iBeginn)))
    return false;
  return verdefStoreSession(VERDEF_DB_COMPETITION, currentMeet(), operation, session, form, page().sessions) != 0;
}

// Judges the sessions in the page's list, not what is being typed in the form. An empty text from
// verdefSessionFault means that they are in order; otherwise the text is shown to the user as it
// is.
bool verdefCheckSessions() {
  const std::string fault = verdefSessionFault(page().sessions, selected(OPT_DBWK));
  if (fault.empty()) return true;
  uiMessageShow(fault, "", kUiMsgError, 0, 1, "OK");
  return false;
}

bool verdefFillPoolCombo() {
  const std::int64_t combo = g(COM_ABSANLAGE);
  rt::guiClearItems(combo);
  // Added before the query, so the choice "no pool" is there even when the pools cannot be read.
  rt::guiSetItemData(combo, rt::guiAddItem(combo, -1, kNoPool), -1);
  std::vector<VERDEF_POOL> pools;
  if (!verdefQueryPools(pools)) return false;
  for (const VERDEF_POOL& pool : pools)
    rt::guiSetItemData(combo, rt::guiAddItem(combo, -1, verdefPoolText(pool), uiIconCourse(pool.iBahnlaenge)),
                       pool.iId);
  return true;
}

// Works from the page's list and not from the database. The list has to be loaded first, and
// readEventForm depends on the session number standing at the start of these labels.
bool verdefFillSessionCombo() {
  const std::int64_t combo = g(COM_WKABSCHNITT);
  rt::guiClearItems(combo);
  for (const VERDEF_ABSCHNITT& s : page().sessions)
    rt::guiSetItemData(combo, rt::guiAddItem(combo, -1, verdefSessionText(s)), s.iId);
  return true;
}

// ---------------------------------------------------------------------------------------------
// Events

bool verdefLoadEventsVe() {
  return loadRows(VERDEF_DB_CLUB, 0);
}
bool verdefLoadEventsWk() {
  return loadRows(VERDEF_DB_COMPETITION, 0);
}

// Works in three steps: remember what the next event should take over, reset the form, then either
// draw the list or fill the form from the chosen event.
int verdefShowEvents(std::int64_t event, int keep) {
  const UiFormShownOnReturn formShown({g(BUT_WKAENDERN)});
  struct {
    int session = -1, distance = 0, stroke = 0, part = 0, male = 0, female = 0, mixed = 0;
    std::string nr;
  } kept;
  // Read now, because the reset that follows wipes these controls.
  if (keep == 1) {
    kept.session = static_cast<int>(rt::guiGetState(g(COM_WKABSCHNITT)));
    // After event 12 the form offers 13. The number is capped at the highest permitted one before
    // 1 is added, so a very large typed number cannot run over.
    kept.nr = std::to_string(std::min(miscTextToInt(text(STR_WKNUMMER)), kMiscNumberOrdinal.hi) + 1);
    if (!selected(OPT_WKGENSX)) {
      // The genders change places: after a men's event male is kept as 0 and female as 1, which
      // suits programmes that let the same distance follow for the other gender.
      kept.male = selected(OPT_WKGENSM) ? 0 : 1;
      kept.female = selected(OPT_WKGENSW) ? 0 : 1;
    } else {
      // After a mixed event the next one is mixed as well: the form always shows what is stored.
      kept.mixed = 1;
    }
    kept.distance = static_cast<int>(rt::guiGetState(g(COM_WKDISTANZ)));
    kept.stroke = static_cast<int>(rt::guiGetState(g(COM_WKSCHWIMMARTLAGE)));
    kept.part = static_cast<int>(rt::guiGetState(g(COM_WKSCHWIMMARTTEIL)));
  }
  resetEventForm();
  std::vector<VERDEF_WETTKAMPF>& list = page().events;
  if (event == -1) {
    const std::int64_t view = g(LII_WETTKAEMPFE);
    uiListClear(view, 0);
    verdefUpdateFormState(view);
    // Leaves with the reset form; there is nothing to sort or draw.
    if (list.empty()) return 1;
    // Sorts the page's list itself, so the rows follow the order that moving an event changes.
    verdefSortEvents(list);
    for (const VERDEF_WETTKAMPF& e : list) {
      const int row = rt::guiAddItem(view, -1,
                                     std::to_string(e.iNr) + "\n" + std::to_string(e.iAbschnittNr) + "\n" +
                                         verdefEventDistanceText(e) + "\n" +
                                         convRound(std::to_string(e.iArt), CONV_DB, CONV_GERMAN));
      rt::guiSetItemData(view, row, e.iId);
      // Events of one session get one background. Session 1 gives 0xFF8040, which windowsColor
      // turns into 0x4080FF, and session 2 gives 0x8080FF. From session 4 on the step of 64
      // carries into the middle byte, so the shades begin again slightly changed.
      rt::guiSetItemColor(view, row, rt::kGuiColorBack,
                          windowsColor(static_cast<int>(0xFF8000 + 64 * e.iAbschnittNr)), 1);
    }
    // Done after the rows are drawn. Only the fields named here are taken over; fees, pauses and
    // times start empty.
    if (keep == 1) {
      rt::guiSetState(g(COM_WKABSCHNITT), kept.session);
      rt::guiSetText(g(STR_WKNUMMER), kept.nr);
      rt::guiSetState(g(OPT_WKGENSM), kept.male);
      rt::guiSetState(g(OPT_WKGENSW), kept.female);
      rt::guiSetState(g(OPT_WKGENSX), kept.mixed);
      // A row behind the fixed ones was added for a single event and may be gone after the reset,
      // so its number is not used again; the distance then stays on the first row.
      if (kept.distance < kDistanceItems) rt::guiSetState(g(COM_WKDISTANZ), kept.distance);
      rt::guiSetState(g(COM_WKSCHWIMMARTLAGE), kept.stroke);
      rt::guiSetState(g(COM_WKSCHWIMMARTTEIL), kept.part);
    }
    return 1;
  }
  if (const VERDEF_WETTKAMPF* e = findEvent(event)) fillEventForm(*e);
  return 1;
}

// Like verdefCheckSessions this looks at the loaded list and shows the first text it gets; 1 means
// that nothing was found.
int verdefCheckEvents() {
  const std::string fault = verdefEventFault(page().events);
  if (fault.empty()) return 1;
  uiMessageShow(fault, "", kUiMsgError, 0, 1, "OK");
  return 0;
}

// A missing selection is tolerated for an addition, because the new event is made from the form
// alone.
int verdefSaveEvent(int mode) {
  const std::int64_t event = selectedData(LII_WETTKAEMPFE);
  if (event == -1 && (mode == VERDEF_CHANGE || mode == VERDEF_DELETE)) return 0;
  if (mode == VERDEF_DELETE && !uiMessageAskDelete("Soll der gewählte Wettkampf wirklich gelöscht werden?"))
    return 0;
  switch (editorDatabase()) {
    case VERDEF_DB_CLUB: return verdefSaveEventVe(event, mode);
    case VERDEF_DB_COMPETITION: return verdefSaveEventWk(event, mode);
    default: return 0;
  }
}
int verdefSaveEventVe(std::int64_t event, int mode) {
  return saveEvent(VERDEF_DB_CLUB, event, mode);
}
int verdefSaveEventWk(std::int64_t event, int mode) {
  return saveEvent(VERDEF_DB_COMPETITION, event, mode);
}

// Direction 0 is no move and is stopped here, as is a click without a selected event.
int verdefMoveEvent(int direction) {
  const std::int64_t event = selectedData(LII_WETTKAEMPFE);
  if (event == -1 || direction == 0) return 0;
  switch (editorDatabase()) {
    case VERDEF_DB_CLUB: return verdefMoveEventVe(event, direction);
    case VERDEF_DB_COMPETITION: return verdefMoveEventWk(event, direction);
    default: return 0;
  }
}
int verdefMoveEventVe(std::int64_t event, int direction) {
  return moveEvent(VERDEF_DB_CLUB, event, direction);
}
int verdefMoveEventWk(std::int64_t event, int direction) {
  return moveEvent(VERDEF_DB_COMPETITION, event, direction);
}

int verdefMakeEventName() {
  // The mark is set when the user types a name or when fillEventForm finds one that the form would
  // not have made.
  if (rt::guiGetData(g(STR_WKNAME)) > 0) return 1;
  const std::string gender = selected(OPT_WKGENSM)   ? "männlich"
                             : selected(OPT_WKGENSW) ? "weiblich"
                             : selected(OPT_WKGENSX) ? "mixed"
                                                     : "";
  // Built from the texts shown in the controls. fillEventForm recognises an automatic name by
  // comparing it with the one convEventName makes from the stored numbers, so the two have to use
  // the same wording.
  rt::guiSetText(g(STR_WKNAME), convEventNameText(text(STR_WKANZ), comboText(COM_WKDISTANZ),
                                                    comboText(COM_WKSCHWIMMARTLAGE),
                                                    comboText(COM_WKSCHWIMMARTTEIL), gender));
  return 0;
}

// The combo and the copy list get the same events with the same ids. The rankings shown so far are
// cleared, as the combo has no chosen event after the refill.
int verdefFillRankingEvents() {
  const std::int64_t combo = g(COM_SWWETTKAMPF), view = g(LIV_SWKOPIEREN);
  rt::guiClearItems(combo);
  rt::guiClearItems(view);
  uiListClear(g(LII_STANDARDWERTUNGEN), 0);
  for (const VERDEF_WETTKAMPF& e : page().events) {
    const std::string label = verdefEventLabel(e);
    rt::guiSetItemData(combo, rt::guiAddItem(combo, -1, label), e.iId);
    rt::guiSetItemData(view, rt::guiAddItem(view, -1, label), e.iId);
  }
  // Needed at the end: the marks of the copy list are gone, so the copy buttons must be greyed.
  verdefUpdateRankingCopyButtons();
  return 1;
}

int verdefFillQualifyingEvents() {
  const std::int64_t combo = g(COM_PZWETTKAMPF);
  rt::guiClearItems(combo);
  uiListClear(g(LII_PFLICHTZEITEN), 0);
  for (const VERDEF_WETTKAMPF& e : page().events)
    rt::guiSetItemData(combo, rt::guiAddItem(combo, -1, verdefEventLabel(e)), e.iId);
  return 1;
}

int verdefUpdateRankingCopyButtons() {
  const bool chosen = rt::guiGetState(g(COM_SWWETTKAMPF)) >= 0;
  for (Id id : {LIV_SWKOPIEREN, BUT_SWKOPIERENVON, BUT_SWKOPIERENNACH}) enable(id, chosen);
  // Copying from needs exactly one marked event as the source, copying to takes one or more as
  // targets. With three marked rows only the second button is usable.
  const std::size_t count = selectedCopyEvents().size();
  enable(BUT_SWKOPIERENVON, chosen && count == 1);
  enable(BUT_SWKOPIERENNACH, chosen && count >= 1);
  return 1;
}

// ---------------------------------------------------------------------------------------------
// Age-group rankings

bool verdefLoadRankingsVe() {
  return loadRows(VERDEF_DB_CLUB, 1);
}
bool verdefLoadRankingsWk() {
  return loadRows(VERDEF_DB_COMPETITION, 1);
}

int verdefShowRankings(std::int64_t event, std::int64_t ranking) {
  const UiFormShownOnReturn formShown({g(BUT_SWAENDERN)});
  // Comes before the search for the ranking, because showAge relies on the boxes being off and the
  // option states being fresh.
  resetAgeForm(kRankingForm, event);
  rt::guiSetText(g(STR_SWSIEGER), "");
  rt::guiSetText(g(STR_SWNAME), "");
  for (Id id : {CHE_SWNOAUS, CHE_SWNODEF, CHE_SWNOUKD, CHE_SWNOPLATZ}) rt::guiSetState(g(id), 0);
  std::vector<VERDEF_WERTUNG>& list = page().rankings;
  if (ranking == -1) {
    uiListClear(g(LII_STANDARDWERTUNGEN), 0);
    verdefUpdateFormState(g(LII_STANDARDWERTUNGEN));
    if (list.empty()) return 1;
    // The list holds the rankings of all events of the meet. It is sorted as a whole, and only the
    // rows of the asked event are drawn.
    verdefSortRankings(list);
    for (const VERDEF_WERTUNG& w : list)
      if (w.iWettkampf == event) ageRow(kRankingForm, w.iId, w.iTyp, w.iWertMin, w.iWertMax, w.zName);
    return 1;
  }
  auto at = std::find_if(list.begin(), list.end(), [&](const VERDEF_WERTUNG& w) { return w.iId == ranking; });
  // An unknown id leaves the reset form.
  if (ranking < 0 || at == list.end()) return 1;
  rt::guiSetText(g(STR_SWSIEGER), at->zSieger);
  rt::guiSetText(g(STR_SWNAME), at->zName);
  rt::guiSetState(g(CHE_SWNOPLATZ), at->iKeinPlatz == 1 ? 1 : 0);
  showAge(kRankingForm, event, at->iTyp, at->iWertMin, at->iWertMax);
  // Three flags in one number: 1 for the definition file, 2 for certificates, 4 for other file
  // output. A stored 5 is 4 + 1 and ticks the first and the third box.
  rt::guiSetState(g(CHE_SWNODEF), at->iUnterdruecken & 1 ? 1 : 0);
  rt::guiSetState(g(CHE_SWNOUKD), at->iUnterdruecken & 2 ? 1 : 0);
  rt::guiSetState(g(CHE_SWNOAUS), at->iUnterdruecken & 4 ? 1 : 0);
  return 1;
}

int verdefFillRankingClasses(std::int64_t event, std::int64_t kind) {
  fillClasses(kRankingForm, event, kind);
  return 1;
}

int verdefReadRankingForm(VERDEF_WERTUNG& w) {
  // Zero marks a new ranking, which goes behind those listed for the event. A changed one keeps
  // its place.
  if (w.iSortpos == 0) w.iSortpos = rt::guiCountItems(g(LII_STANDARDWERTUNGEN)) + 1;
  w.iKeinPlatz = selected(CHE_SWNOPLATZ) ? 1 : 0;
  // On a refused bound the function stops here, with some members of the record already set.
  // saveRanking passes a copy and drops it, so the stored ranking is not touched.
  if (!readAge(kRankingForm, w.iTyp, w.iWertMin, w.iWertMax)) return 0;
  // Puts the three boxes together the way verdefShowRankings takes them apart: certificates and
  // file output ticked give 2 + 4 = 6.
  w.iUnterdruecken = (selected(CHE_SWNODEF) ? 1 : 0) + (selected(CHE_SWNOUKD) ? 2 : 0) + (selected(CHE_SWNOAUS) ? 4 : 0);
  w.zName = text(STR_SWNAME);
  w.zSieger = text(STR_SWSIEGER);
  return 1;
}

// The event is tested first, because a ranking cannot exist without one, not even as an addition.
int verdefSaveRanking(int operation) {
  const std::int64_t event = selectedData(COM_SWWETTKAMPF);
  if (event == -1) return 0;
  const std::int64_t ranking = selectedData(LII_STANDARDWERTUNGEN);
  if (ranking == -1 && operation != VERDEF_ADD) return 0;
  if (operation == VERDEF_DELETE &&
      !uiMessageAskDelete("Soll die gewählte Wertung wirklich gelöscht werden?"))
    return 0;
  switch (editorDatabase()) {
    case VERDEF_DB_CLUB: return verdefSaveRankingVe(ranking, event, operation);
    case VERDEF_DB_COMPETITION: return verdefSaveRankingWk(ranking, event, operation);
    default: return 0;
  }
}
int verdefSaveRankingVe(std::int64_t ranking, std::int64_t event, int operation) {
  return saveRanking(VERDEF_DB_CLUB, ranking, event, operation);
}
int verdefSaveRankingWk(std::int64_t ranking, std::int64_t event, int operation) {
  return saveRanking(VERDEF_DB_COMPETITION, ranking, event, operation);
}

// Both directions are brought to one form, a source and a list of targets, so that the question,
// the copying and the refresh are written once.
int verdefCopyRankings(int direction) {
  const std::int64_t event = selectedData(COM_SWWETTKAMPF);
  const int database = editorDatabase();
  if (event == -1 || (database != VERDEF_DB_CLUB && database != VERDEF_DB_COMPETITION)) return 0;
  const std::vector<std::int64_t> chosen = selectedCopyEvents();
  std::int64_t source = event;
  std::vector<std::int64_t> targets;
  std::string question;
  if (direction == 0) {
    if (chosen.empty()) return 0;
    // The button for this direction is usable with exactly one marked row, so the first one is the
    // one the user chose.
    source = chosen.front();
    targets = {event};
    question = "Sollen die Wertungen des ausgewählten Wettkampfes wirklich in den aktuellen Wettkampf übernommen werden?";
  } else if (direction == 1) {
    targets = chosen;
    question = "Sollen die Wertungen des aktuellen Wettkampfes wirklich für alle ausgewählten Wettkämpfe übernommen werden?";
  } else {
    return 0;
  }
  // "Ja" is button 1 in this question and not 9 as in the others. Declining gives 1, since nothing
  // went wrong.
  if (sysMessageAskDelete(question, "", kUiMsgInfo, 1, "Ja", 2, "Nein") != 1) return 1;
  if (database == VERDEF_DB_CLUB) {
    verdefCopyRankingsVe(source, targets);
    // The copies were written to the database behind the page's list, so it is read again before
    // the rankings are shown.
    verdefLoadRankingsVe();
  } else {
    verdefCopyRankingsWk(source, targets);
    verdefLoadRankingsWk();
  }
  verdefShowRankings(event, -1);
  const std::int64_t view = g(LIV_SWKOPIEREN);
  // The marks are taken away after the copy, so that a second click does not repeat it; the
  // buttons are greyed by the call that follows.
  for (int i = 0; i < rt::guiCountItems(view); ++i) rt::guiSetItemState(view, i, 0);
  verdefUpdateRankingCopyButtons();
  return 1;
}
int verdefCopyRankingsVe(std::int64_t source, const std::vector<std::int64_t>& targets) {
  return copyRankings(VERDEF_DB_CLUB, source, targets);
}
int verdefCopyRankingsWk(std::int64_t source, const std::vector<std::int64_t>& targets) {
  return copyRankings(VERDEF_DB_COMPETITION, source, targets);
}

// ---------------------------------------------------------------------------------------------
// Qualifying times

bool verdefLoadQualifyingTimesVe() {
  return loadRows(VERDEF_DB_CLUB, 2);
}
bool verdefLoadQualifyingTimesWk() {
  return loadRows(VERDEF_DB_COMPETITION, 2);
}

// Built like verdefShowRankings: reset first, then either the rows of the event or the values of
// one time.
int verdefShowQualifyingTimes(std::int64_t event, std::int64_t time) {
  const UiFormShownOnReturn formShown({g(BUT_PZAENDERN)});
  resetAgeForm(kQualifyingForm, event);
  rt::guiSetText(g(STR_PZZEIT), "");
  std::vector<VERDEF_PFLICHTZEIT>& list = page().qualifyingTimes;
  // Used for the list and for the field, so a time looks the same in both places.
  auto shown = [](std::int64_t t) { return convTime(t, "", CONV_DB, CONV_GERMAN); };
  if (time == -1) {
    uiListClear(g(LII_PFLICHTZEITEN), 0);
    verdefUpdateFormState(g(LII_PFLICHTZEITEN));
    if (list.empty()) return 1;
    // Sorts the times of all events; the loop below picks those of the chosen one.
    verdefSortQualifyingTimes(list);
    for (const VERDEF_PFLICHTZEIT& q : list)
      if (q.iWettkampf == event) ageRow(kQualifyingForm, q.iId, q.iTyp, q.iWertMin, q.iWertMax, shown(q.iZeit));
    return 1;
  }
  auto at = std::find_if(list.begin(), list.end(), [&](const VERDEF_PFLICHTZEIT& q) { return q.iId == time; });
  if (time < 0 || at == list.end()) return 1;
  showAge(kQualifyingForm, event, at->iTyp, at->iWertMin, at->iWertMax);
  rt::guiSetText(g(STR_PZZEIT), shown(at->iZeit));
  return 1;
}

int verdefFillQualifyingClasses(std::int64_t event, std::int64_t kind) {
  fillClasses(kQualifyingForm, event, kind);
  return 1;
}

int verdefReadQualifyingTimeForm(VERDEF_PFLICHTZEIT& q) {
  // Kind and bounds are read before the time, so when both are faulty the user is told about the
  // bound first.
  if (!readAge(kQualifyingForm, q.iTyp, q.iWertMin, q.iWertMax)) return 0;
  return uiClassReadTime(g(STR_PZZEIT), q.iZeit) ? 1 : 0;
}

// The chosen event and the selected row are both taken from the controls at the moment of saving,
// not remembered from an earlier click.
int verdefSaveQualifyingTime(int mode) {
  const std::int64_t event = selectedData(COM_PZWETTKAMPF);
  if (event == -1) return 0;
  const std::int64_t time = selectedData(LII_PFLICHTZEITEN);
  if (time == -1 && mode != VERDEF_ADD) return 0;
  if (mode == VERDEF_DELETE && !uiMessageAskDelete("Soll die gewählte Pflichtzeit wirklich gelöscht werden?"))
    return 0;
  switch (editorDatabase()) {
    case VERDEF_DB_CLUB: return verdefSaveQualifyingTimeVe(time, event, mode);
    case VERDEF_DB_COMPETITION: return verdefSaveQualifyingTimeWk(time, event, mode);
    default: return 0;
  }
}
int verdefSaveQualifyingTimeVe(std::int64_t time, std::int64_t event, int mode) {
  return saveQualifyingTime(VERDEF_DB_CLUB, time, event, mode);
}
int verdefSaveQualifyingTimeWk(std::int64_t time, std::int64_t event, int mode) {
  return saveQualifyingTime(VERDEF_DB_COMPETITION, time, event, mode);
}

// ---------------------------------------------------------------------------------------------
// Opening a meet

int verdefOpenMeet() {
  // The steps depend on each other: empty the lists, choose the database, create the meet if it is
  // new, load, fill the choosers, and only then reset the tabs.
  const int database = editorDatabase();
  page().sessions.clear();
  page().events.clear();
  page().rankings.clear();
  page().qualifyingTimes.clear();
  if (database == VERDEF_DB_CLUB || database == VERDEF_DB_COMPETITION) {
    // Has to come before the meet is created or read.
    dbSelect(database);
    const std::int64_t combo = g(COM_VERANSTALTUNG);
    // Row 0 is the new meet. It is created at once with today's date, so all tabs can save
    // sessions and events under a real id from the start.
    if (rt::guiGetState(combo) == 0) {
      const std::int64_t id = verdefCreateMeet(database, rt::dateToday());
      // Leaves with empty lists; the caller then goes back to browsing.
      if (id < 0) return 0;
      // From here on currentMeet gives the new id, so loading and saving treat the new meet like
      // any other. The caller sets the row back to -1 when row 0 is to mean "new" again.
      rt::guiSetItemData(combo, 0, id);
    }
    // The sessions have to be in the page's list before the tabs are reset, because a host meet's
    // days are worked out from them.
    if (database == VERDEF_DB_CLUB) {
      verdefLoadMeetVe();
      verdefLoadSessionsVe();
      verdefLoadEventsVe();
      verdefLoadRankingsVe();
      verdefLoadQualifyingTimesVe();
    } else {
      verdefLoadMeetWk();
      verdefLoadSessionsWk();
      verdefLoadEventsWk();
      verdefLoadRankingsWk();
      verdefLoadQualifyingTimesWk();
    }
    // Opening raises no key: the choosers of tabs 2, 3 and 5 must not keep another meet's rows.
    verdefSortEvents(page().events);
    // These three follow the sorting of the events, so the choosers list them in the same order as
    // the events tab.
    verdefFillSessionCombo();
    verdefFillRankingEvents();
    verdefFillQualifyingEvents();
  }
  resetTabs();
  return 1;
}

// ---------------------------------------------------------------------------------------------
// Page definition and events

void verdefHookUiDefinition() {
  using pagekit::label;
  // A caption and its control take two neighbouring cells of a grid, which is why most grids here
  // have an even number of columns.
  auto field = [&](const std::string& caption, const std::string& id, const std::string& flags = "") {
    label(caption);
    dlgGadget("string", id, "", flags);
  };
  // With a tick box the user can say "no time"; getTime then gives 0. Without one the field is
  // expected to hold a value.
  auto date = [&](const std::string& caption, const std::string& id, bool tick) {
    label(caption);
    dlgGadget("date", id, "", tick ? "#KX_Date_CheckBox" : "");
  };
  // Option groups are per window: the module's name keeps them apart from other pages' groups.
  auto option = [](const std::string& id, const std::string& t, const std::string& group) {
    dlgGadget("option", id, t, "", -1, -1, -1, -1, "group='verdef" + group + "'");
  };
  const std::string listFlags = "#KX_ListIcon_GridLines | #KX_ListIcon_FullRowSelect | #KX_ListIcon_AlwaysShowSelection";
  // The buttons of a form stand in a row of their own below its inner tabs, and so stay visible
  // whichever of these is in front.
  auto buttons = [](std::initializer_list<std::pair<const char*, const char*>> list) {
    dlgHBox("no");
    for (const auto& [id, caption] : list) dlgGadget("button", id, caption);
    dlgClose();
  };
  // The identifiers are joined from a prefix and a part: "VERANTW" gives
  // "#STR_VERDEF_VERANTWNAME", "MELDE" gives "#STR_VERDEF_MELDENAME". Each result has to be in the
  // identifier list at the top.
  auto contact = [&](const std::string& tab, const std::string& part) {
    const std::string p = "#STR_VERDEF_" + part;
    dlgTab(tab);
    dlgGridBox(4, "item:2");
    field("Name:", p + "NAME");
    field("Vorname:", p + "VORNAME");
    label("Adresse:");
    // Together with its caption the field fills the four columns of the grid, so the next pair
    // starts on a new row.
    dlgGadget("string", p + "ADRESSE", "", "", -1, -1, 3);
    field("Postleitzahl:", p + "PLZ");
    field("Ort:", p + "ORT");
    label("Telefon:");
    dlgGadget("string", p + "TEL", "", "", -1, -1, 3);
    label("Telefax:");
    dlgGadget("string", p + "FAX", "", "", -1, -1, 3);
    label("E-Mail:");
    dlgGadget("string", p + "MAIL", "", "", -1, -1, 3);
    dlgClose();
    dlgClose();  // tab
  };
  // Serves three tabs. Where class names can be chosen, the bounds are editable combos with "#COM"
  // identifiers; for the combined rankings they are plain number fields with "#STR" ones. Both
  // sorts are listed separately among the identifiers.
  auto ranking = [&](const std::string& part, bool ageClass, bool editable) {
    const std::string p = "_VERDEF_" + part;
    label("Wertung nach:");
    dlgHBox("no");
    option("#OPT" + p + "NACHJG", "Jahrgang", part);
    option("#OPT" + p + "NACHAL", "Alter", part);
    option("#OPT" + p + "NACHOFFEN", "offener Klasse", part);
    if (ageClass) option("#OPT" + p + "NACHAK", "Altersklasse", part);
    dlgClose();
    label("ältester JG/Alter:");
    dlgHBox("item:1");
    if (editable)
      dlgGadget("combobox", "#COM" + p + "WERTVON", "", "#KX_ComboBox_Editable");
    else
      dlgGadget("string", "#STR" + p + "WERTVON", "", "#KX_String_Numeric");
    dlgGadget("checkbox", "#CHE" + p + "WERTUA", "und älter");
    dlgClose();
    label("jüngster JG/Alter:");
    dlgHBox("item:1");
    if (editable)
      dlgGadget("combobox", "#COM" + p + "WERTBIS", "", "#KX_ComboBox_Editable");
    else
      dlgGadget("string", "#STR" + p + "WERTBIS", "", "#KX_String_Numeric");
    dlgGadget("checkbox", "#CHE" + p + "WERTUJ", "und jünger");
    dlgClose();
  };
  // Minutes and seconds are two controls with a colon between them; readPause joins them to one
  // number.
  auto pause = [&](const std::string& caption, const std::string& min, const std::string& sec) {
    label(caption);
    dlgHBox("no");
    dlgGadget("string", min, "", "#KX_String_Numeric", 30);
    dlgGadget("text", "", ":");
    dlgGadget("string", sec, "", "#KX_String_Numeric", 30);
    dlgGadget("text", "", "min");
    dlgClose();
  };

  // From here on the calls describe nested boxes, and each dlgClose ends the one opened last. A
  // missing or extra one moves everything after it into another box, hence the notes on what is
  // being closed.
  uiContainerBegin("VERDEF", "Veranstaltung definieren", 3);
  dlgGridBox(5, "item:2");
  label("Datenbank:");
  dlgHBox("no", 4);
  option("#OPT_VERDEF_DBVEREIN", "Vereinsdatenbank", "db");
  option("#OPT_VERDEF_DBWK", "Wettkampfdatenbank", "db");
  dlgClose();
  label("Veranstaltung:");
  dlgGadget("combobox", "#COM_VERDEF_VERANSTALTUNG", "", "#KX_ComboBox_Image");
  dlgGadget("button", "#BUT_VERDEF_BEARBEITEN", "neu anlegen", "#KX_Button_Default");
  dlgGadget("button", "#BUT_VERDEF_DUPLIZIEREN", "duplizieren");
  dlgGadget("button", "#BUT_VERDEF_LOESCHEN", "löschen");
  dlgClose();
  dlgEmpty();
  // Holds the six tabs. It is hidden until a meet is opened, and the order in which the tabs
  // follow is the numbering that refreshTab uses.
  dlgPanel("#PAN_VERDEF_MAIN");

  // Tab 0: the meet
  dlgTab("Veranstaltung");
  dlgVBox("item:2");
  dlgFrame("", "Allgemeine Daten");
  dlgHBox("equal");
  dlgGridBox(2, "item:2");
  field("Name:", "#STR_VERDEF_VERNAME");
  label("Datum von:");
  dlgHBox("item:1");
  dlgGadget("date", "#DAT_VERDEF_DATUMVON");
  dlgGadget("text", "", "Datum bis:", "#KX_Text_Right");
  dlgGadget("date", "#DAT_VERDEF_DATUMBIS");
  dlgClose();
  field("Wettkampfort:", "#STR_VERDEF_ORT");
  field("Bahnlänge:", "#STR_VERDEF_BAHNLAENGE", "#KX_String_Numeric");
  dlgClose();
  dlgGridBox(2, "item:2");
  field("Veranstalter:", "#STR_VERDEF_VERANSTALTER");
  field("Ausrichter:", "#STR_VERDEF_AUSRICHTER");
  field("Veranstaltungswebsite:", "#STR_VERDEF_WEBSITE");
  field("Besonderheiten:", "#STR_VERDEF_BESONDERES");
  dlgClose();
  dlgClose();  // hbox
  dlgClose();  // frame
  // A panel within the tab, with tabs of its own for the two contacts, the entries and the bank
  // connection.
  dlgPanel("");
  contact("Verantwortlicher", "VERANTW");
  contact("Meldeadresse", "MELDE");
  dlgTab("Meldung");
  dlgGridBox(2, "item:2");
  label("Meldeschluss:");
  dlgGadget("date", "#DAT_VERDEF_MELDESCHLUSS");
  field("Starts pro Sportler:", "#STR_VERDEF_MAXSTARTS", "#KX_String_Numeric");
  dlgClose();
  dlgClose();  // tab
  dlgTab("Bankverbindung");
  dlgGridBox(2, "item:2");
  field("Kontoinhaber:", "#STR_VERDEF_BANKKONTO");
  field("Kreditinstitut:", "#STR_VERDEF_BANKNAME");
  field("IBAN:", "#STR_VERDEF_IBAN");
  field("BIC:", "#STR_VERDEF_KONTOBIC");
  dlgClose();
  dlgClose();  // tab
  dlgClose();  // inner panel
  buttons({{"#BUT_VERDEF_VERAENDERN", "Ändern"}});
  dlgClose();  // vbox
  dlgClose();  // tab

  // Tab 1: sessions
  dlgTab("Abschnitte");
  dlgVBox("item:1");
  dlgGadget("listicon", "#LII_VERDEF_ABSCHNITTE", "", listFlags);
  dlgPanel("");
  dlgTab("Abschnittsdaten");
  dlgGridBox(2, "item:2");
  field("Abschnittsnummer:", "#STR_VERDEF_ABSNUMMER", "#KX_String_Numeric");
  field("Abschnittsname:", "#STR_VERDEF_ABSNAME");
  date("Datum:", "#DAT_VERDEF_ABSDATUM", false);
  label("Wettkampfanlage:");
  dlgGadget("combobox", "#COM_VERDEF_ABSANLAGE");
  label("Zeitmessung:");
  dlgGadget("combobox", "#COM_VERDEF_ABSZEITMESSUNG");
  dlgClose();
  dlgClose();  // tab
  dlgTab("Zeitplan");
  dlgGridBox(6, "equal");
  date("Einlass:", "#DAT_VERDEF_ABSEINLASS", true);
  // Without a tick box, as every session has a beginning; the other times of the schedule may be
  // absent.
  date("Beginn:", "#DAT_VERDEF_ABSBEGINN", false);
  date("Kampfrichtersitzung:", "#DAT_VERDEF_ABSKARISITZUNG", true);
  date("Einschwimmen:", "#DAT_VERDEF_ABSEINSCHWIMMEN", true);
  date("geplantes Ende:", "#DAT_VERDEF_ABSENDE", true);
  date("Technische Sitzung:", "#DAT_VERDEF_ABSTECHSITZUNG", true);
  dlgGadget("checkbox", "#CHE_VERDEF_RELATIV", "relativ zu:", "#KX_CheckBox_Right");
  dlgGadget("string", "#STR_VERDEF_ABSRELATIV");
  // Fills the two middle cells, so that the last pair ends the row of six: box, text, two empty
  // cells, caption, field.
  dlgEmpty(2);
  date("Mannschaftsleitersitzung:", "#DAT_VERDEF_ABSMANNSCHAFTSSITZUNG", true);
  dlgClose();
  dlgClose();  // tab
  dlgClose();  // inner panel
  buttons({{"#BUT_VERDEF_ABSAENDERN", "Ändern"},
           {"#BUT_VERDEF_ABSNEU", "als neuer Abschnitt"},
           {"#BUT_VERDEF_ABSLOESCHEN", "Löschen"}});
  dlgClose();  // vbox
  dlgClose();  // tab

  // Tab 2: events
  dlgTab("Wettkämpfe");
  dlgVBox("item:1");
  dlgHBox("item:1");
  dlgGadget("listicon", "#LII_VERDEF_WETTKAEMPFE", "", listFlags);
  dlgVBox("item:1");
  dlgEmpty();
  dlgGadget("buttonimage", "#BIM_VERDEF_WKSORTAUF");
  dlgGadget("buttonimage", "#BIM_VERDEF_WKSORTAB");
  dlgClose();
  dlgClose();
  dlgPanel("");
  dlgTab("Wettkampfdaten");
  dlgGridBox(2, "item:2");
  label("Abschnitt:");
  dlgGadget("combobox", "#COM_VERDEF_WKABSCHNITT");
  field("Wettkampfnummer:", "#STR_VERDEF_WKNUMMER", "#KX_String_Numeric");
  field("Wettkampfname:", "#STR_VERDEF_WKNAME");
  field("Namenszusatz:", "#STR_VERDEF_WKNAMEZUS");
  dlgClose();
  dlgClose();  // tab
  dlgTab("Schwimmstrecke");
  dlgGridBox(2, "item:2");
  label("Strecke:");
  dlgHBox("no");
  dlgGadget("string", "#STR_VERDEF_WKANZ", "", "#KX_String_Numeric", 30);
  dlgGadget("text", "", " x ");
  dlgGadget("combobox", "#COM_VERDEF_WKDISTANZ", "", "", 80);
  dlgGadget("text", "", "m ");
  dlgGadget("combobox", "#COM_VERDEF_WKSCHWIMMARTLAGE", "", "", 100);
  dlgGadget("combobox", "#COM_VERDEF_WKSCHWIMMARTTEIL", "", "", 100);
  dlgClose();
  label("Geschlecht:");
  dlgHBox("no");
  option("#OPT_VERDEF_WKGENSM", "männlich", "wkgens");
  option("#OPT_VERDEF_WKGENSW", "weiblich", "wkgens");
  option("#OPT_VERDEF_WKGENSX", "mixed", "wkgens");
  dlgClose();
  label("Wettkampfart:");
  dlgGadget("combobox", "#COM_VERDEF_WKART");
  label("Qualifikation aus:");
  // A text and not a field: fillEventForm writes the round that the event is filled from, and
  // nothing is read back from it.
  dlgGadget("text", "#TXT_VERDEF_WKQUALI", "");
  label("Bestenliste:");
  dlgGadget("combobox", "#COM_VERDEF_WKBESTENLISTE");
  dlgClose();
  dlgClose();  // tab
  dlgTab("Weiteres");
  dlgGridBox(2, "item:2");
  label("Zwischenzeiten:");
  dlgGadget("combobox", "#COM_VERDEF_WKZWISCHEN");
  label("Setzverfahren:");
  dlgGadget("combobox", "#COM_VERDEF_WKLAUFSORT");
  // Takes the caption's cell, so the two options stand below the combo they belong to.
  dlgEmpty();
  dlgHBox("no");
  option("#OPT_VERDEF_WKLAUFSORTAB", "absteigend", "laufsort");
  option("#OPT_VERDEF_WKLAUFSORTAUF", "aufsteigend", "laufsort");
  dlgClose();
  label("Doppelbahnbelegung:");
  dlgGadget("checkbox", "#CHE_VERDEF_WKDOPPELBAHN", "aktivieren");
  field("maximale Laufanzahl:", "#STR_VERDEF_WKMAXLAEUFE", "#KX_String_Numeric");
  dlgClose();
  dlgClose();  // tab
  dlgTab("Meldegeld");
  dlgGridBox(2, "item:2");
  // The three amounts are alike but for caption and identifier; the class added to each marks it
  // as a decimal field.
  for (const auto& [caption, id] : {std::pair{"Meldegeld:", "#STR_VERDEF_WKMGBETRAG"},
                                    std::pair{"Meldegeldrückerstattung:", "#STR_VERDEF_WKMGRUECK"},
                                    std::pair{"ENM:", "#STR_VERDEF_WKMGENM"}}) {
    label(caption);
    dlgGadget("string", id, "", "", -1, -1, -1, -1, "class='pattern-decimal'");
  }
  dlgClose();
  dlgClose();  // tab
  dlgTab("Zeitplan");
  dlgGridBox(2, "item:2");
  date("Beginn:", "#DAT_VERDEF_WKBEGINN", false);
  date("Ende:", "#DAT_VERDEF_WKENDE", false);
  pause("Pause danach:", "#STR_VERDEF_WKPAUSEMIN", "#STR_VERDEF_WKPAUSESEC");
  field("Bemerkung zur Pause:", "#STR_VERDEF_WKPAUSEBEM");
  pause("Pause nach Lauf:", "#STR_VERDEF_WKPAUSELMIN", "#STR_VERDEF_WKPAUSELSEC");
  dlgClose();
  dlgClose();  // tab
  dlgClose();  // inner panel
  buttons({{"#BUT_VERDEF_WKAENDERN", "Ändern"},
           {"#BUT_VERDEF_WKNEU", "als neuer Wettkampf"},
           {"#BUT_VERDEF_WKLOESCHEN", "Löschen"}});
  dlgClose();  // vbox
  dlgClose();  // tab

  // Tab 3: age-group rankings
  dlgTab("Standardwertungen");
  dlgVBox("item:2");
  dlgHBox("item:2");
  dlgGadget("text", "", "Wertung für Wettkampf:");
  dlgGadget("combobox", "#COM_VERDEF_SWWETTKAMPF");
  dlgClose();
  dlgHBox("item:1");
  dlgGadget("listicon", "#LII_VERDEF_STANDARDWERTUNGEN", "", listFlags);
  dlgVBox("item:1");
  dlgEmpty();
  dlgGadget("buttonimage", "#BIM_VERDEF_SWSORTAUF");
  dlgGadget("buttonimage", "#BIM_VERDEF_SWSORTAB");
  dlgClose();
  dlgFrame("", "Wertungen kopieren");
  dlgVBox("item:1");
  dlgGadget("listview", "#LIV_VERDEF_SWKOPIEREN", "", "#KX_ListView_ClickSelect");
  dlgHBox("equal");
  dlgGadget("button", "#BUT_VERDEF_SWKOPIERENVON", "Kopieren von...");
  dlgGadget("button", "#BUT_VERDEF_SWKOPIERENNACH", "Kopieren nach...");
  dlgClose();
  dlgClose();
  dlgClose();  // frame
  dlgClose();  // hbox
  dlgPanel("");
  dlgTab("Wertungsdaten");
  dlgGridBox(2, "item:2");
  ranking("SW", true, true);
  field("Wertungsname:", "#STR_VERDEF_SWNAME");
  dlgClose();
  dlgClose();  // tab
  dlgTab("Weiteres");
  dlgGridBox(2, "item:2");
  field("Siegertitel:", "#STR_VERDEF_SWSIEGER");
  label("Ausgabe unterdrücken in:");
  dlgHBox("no");
  dlgGadget("checkbox", "#CHE_VERDEF_SWNODEF", "Definitionsdatei");
  dlgGadget("checkbox", "#CHE_VERDEF_SWNOUKD", "Urkundendruck");
  dlgGadget("checkbox", "#CHE_VERDEF_SWNOAUS", "Dateiausgaben");
  dlgClose();
  label("Platzierung:");
  dlgGadget("checkbox", "#CHE_VERDEF_SWNOPLATZ", "keine Platzierungen vergeben");
  dlgClose();
  dlgClose();  // tab
  dlgClose();  // inner panel
  buttons({{"#BUT_VERDEF_SWAENDERN", "Ändern"},
           {"#BUT_VERDEF_SWNEU", "als neue Standardwertung"},
           {"#BUT_VERDEF_SWLOESCHEN", "Löschen"}});
  dlgClose();  // vbox
  dlgClose();  // tab

  // Tab 4: combined rankings (a form without storage)
  dlgTab("Kombinationswertungen");
  dlgVBox("item:1");
  dlgGadget("listicon", "#LII_VERDEF_KOMBIWERTUNGEN", "", listFlags);
  dlgPanel("");
  dlgTab("Wertungsdaten");
  dlgGridBox(2, "item:2");
  field("Name:", "#STR_VERDEF_KWNAME");
  label("Geschlecht:");
  dlgHBox("no");
  option("#OPT_VERDEF_KWGENSM", "männlich", "kwgens");
  option("#OPT_VERDEF_KWGENSW", "weiblich", "kwgens");
  option("#OPT_VERDEF_KWGENSX", "mixed", "kwgens");
  dlgClose();
  // No class option and no combos here, so the number fields with "#STR" identifiers are made.
  ranking("KW", false, false);
  dlgClose();
  dlgClose();  // tab
  dlgTab("Berechnung");
  dlgGridBox(2, "item:2");
  label("Typ der Kombinationswertung:");
  dlgGadget("combobox", "#COM_VERDEF_KWTYP");
  label("Berechnungssystem:");
  dlgGadget("combobox", "#COM_VERDEF_KWBERECHNUNG");
  label("Sondertabellen:");
  dlgGadget("combobox", "#COM_VERDEF_KWSONDERTABELLE");
  label("Anzahl Werte minimal:");
  dlgHBox("no");
  dlgGadget("string", "#STR_VERDEF_KWWERTMIN", "", "", 30);
  dlgGadget("text", "", " maximal:");
  dlgGadget("string", "#STR_VERDEF_KWWERTMAX", "", "", 30);
  dlgClose();
  dlgClose();
  dlgClose();  // tab
  dlgTab("Einbezogene Wettkämpfe");
  // Takes the flags of the other lists and adds a check box to each row, for marking the events
  // that count.
  dlgGadget("listicon", "#LII_VERDEF_KWWETTKAEMPFE", "", listFlags + " | #KX_ListIcon_CheckBoxes");
  dlgClose();  // tab
  dlgClose();  // inner panel
  buttons({{"#BUT_VERDEF_KWAENDERN", "Ändern"},
           {"#BUT_VERDEF_KWNEU", "als neue Kombinationswertung"},
           {"#BUT_VERDEF_KWLOESCHEN", "Löschen"}});
  dlgClose();  // vbox
  dlgClose();  // tab

  // Tab 5: qualifying times
  dlgTab("Pflichtzeiten");
  dlgVBox("item:2");
  dlgHBox("item:2");
  dlgGadget("text", "", "Pflichtzeiten für Wettkampf:");
  dlgGadget("combobox", "#COM_VERDEF_PZWETTKAMPF");
  dlgClose();
  dlgGadget("listicon", "#LII_VERDEF_PFLICHTZEITEN", "", listFlags);
  dlgPanel("");
  dlgTab("Pflichtzeitdaten");
  dlgGridBox(2, "item:2");
  ranking("PZ", true, true);
  label("Pflichtzeit:");
  // The class marks the field as a time; leaving it tidies the text, and saving reads it.
  dlgGadget("string", "#STR_VERDEF_PZZEIT", "", "", -1, -1, -1, -1, "class='pattern-time'");
  dlgClose();
  dlgClose();  // tab
  dlgClose();  // inner panel
  buttons({{"#BUT_VERDEF_PZAENDERN", "Ändern"},
           {"#BUT_VERDEF_PZNEU", "als neue Pflichtzeit"},
           {"#BUT_VERDEF_PZLOESCHEN", "Löschen"}});
  dlgClose();  // vbox
  dlgClose();  // tab

  dlgClose();  // main panel
  uiContainerEnd();
  // The menu items open the page before it is built.
  uiContainerAddMenu("VERDEF", 9);
  uiContainerAddMenu("VERDEF", 45);
}

namespace {

// The forms of the tabs: a session, an event, a ranking and a qualifying time, each saved by its
// "Ändern" (or, with no row chosen, as a new one). Another row, another event of the chooser, a move
// of the event and closing the meet leave the record; a tab switch does not.
void bindTabForms() {
  // The form functions want control numbers, while the rest of the page names its controls by Id.
  auto ids = [](std::initializer_list<Id> list) {
    std::vector<std::int64_t> out;
    for (Id id : list) out.push_back(g(id));
    return out;
  };
  // Decides what "Ändern" and the save on leaving a record do: with a selected row that row is
  // changed, without one the form is added as new.
  auto op = [](Id list) { return selectedData(list) == -1 ? VERDEF_ADD : VERDEF_CHANGE; };
  // The first list holds the fields whose changes count, the second the controls that leave the
  // record. The save answers false when it was refused, and then the form is not redrawn, so the
  // typed text stays.
  uiFormBind({g(CON), g(BUT_ABSAENDERN),
              ids({STR_ABSNUMMER, STR_ABSNAME, DAT_ABSDATUM, COM_ABSANLAGE, COM_ABSZEITMESSUNG, DAT_ABSEINLASS,
                   DAT_ABSBEGINN, DAT_ABSKARISITZUNG, DAT_ABSEINSCHWIMMEN, DAT_ABSENDE, DAT_ABSTECHSITZUNG,
                   CHE_RELATIV, STR_ABSRELATIV, DAT_ABSMANNSCHAFTSSITZUNG}),
              ids({LII_ABSCHNITTE, BUT_BEARBEITEN}), [op] {
                if (!verdefSaveSession(op(LII_ABSCHNITTE))) return false;
                verdefShowSessions(-1);
                return true;
              }});
  // The arrows are among the controls that leave the record, because after a move the list and the
  // form are drawn anew and typed changes would be gone.
  uiFormBind({g(CON), g(BUT_WKAENDERN),
              ids({COM_WKABSCHNITT, STR_WKNUMMER, STR_WKNAME, STR_WKNAMEZUS, STR_WKANZ, COM_WKDISTANZ,
                   COM_WKSCHWIMMARTLAGE, COM_WKSCHWIMMARTTEIL, OPT_WKGENSM, OPT_WKGENSW, OPT_WKGENSX, COM_WKART,
                   COM_WKBESTENLISTE, COM_WKZWISCHEN, COM_WKLAUFSORT, OPT_WKLAUFSORTAB, OPT_WKLAUFSORTAUF,
                   CHE_WKDOPPELBAHN, STR_WKMAXLAEUFE, STR_WKMGBETRAG, STR_WKMGRUECK, STR_WKMGENM, DAT_WKBEGINN,
                   DAT_WKENDE, STR_WKPAUSEMIN, STR_WKPAUSESEC, STR_WKPAUSEBEM, STR_WKPAUSELMIN, STR_WKPAUSELSEC}),
              ids({LII_WETTKAEMPFE, BIM_WKSORTAUF, BIM_WKSORTAB, BUT_BEARBEITEN}), [op] {
                if (!verdefSaveEvent(op(LII_WETTKAEMPFE))) return false;
                verdefShowEvents(-1, 0);
                return true;
              }});
  // The event chooser counts as leaving, since another event brings another list of rankings and
  // resets the form.
  uiFormBind({g(CON), g(BUT_SWAENDERN),
              ids({OPT_SWNACHJG, OPT_SWNACHAL, OPT_SWNACHOFFEN, OPT_SWNACHAK, COM_SWWERTVON, CHE_SWWERTUA,
                   COM_SWWERTBIS, CHE_SWWERTUJ, STR_SWNAME, STR_SWSIEGER, CHE_SWNODEF, CHE_SWNOUKD, CHE_SWNOAUS,
                   CHE_SWNOPLATZ}),
              ids({COM_SWWETTKAMPF, LII_STANDARDWERTUNGEN, BUT_BEARBEITEN}), [op] {
                if (!verdefSaveRanking(op(LII_STANDARDWERTUNGEN))) return false;
                // Shows the list of the chosen event again, so the user sees the stored ranking in
                // its place.
                verdefShowRankings(selectedData(COM_SWWETTKAMPF), -1);
                return true;
              }});
  // The same arrangement as for the rankings, with the time as the one additional field.
  uiFormBind({g(CON), g(BUT_PZAENDERN),
              ids({OPT_PZNACHJG, OPT_PZNACHAL, OPT_PZNACHOFFEN, OPT_PZNACHAK, COM_PZWERTVON, CHE_PZWERTUA,
                   COM_PZWERTBIS, CHE_PZWERTUJ, STR_PZZEIT}),
              ids({COM_PZWETTKAMPF, LII_PFLICHTZEITEN, BUT_BEARBEITEN}), [op] {
                if (!verdefSaveQualifyingTime(op(LII_PFLICHTZEITEN))) return false;
                verdefShowQualifyingTimes(selectedData(COM_PZWETTKAMPF), -1);
                return true;
              }});
  // The meet chooser and its database pick the meet to open; the events to copy rankings to are
  // chosen for the copy buttons. The combined rankings' form stores nothing (its buttons stay off).
  uiFormChoices(g(CON), ids({COM_VERANSTALTUNG, OPT_DBVEREIN, OPT_DBWK, LIV_SWKOPIEREN, LII_KOMBIWERTUNGEN,
                             STR_KWNAME, OPT_KWGENSM, OPT_KWGENSW, OPT_KWGENSX, OPT_KWNACHJG, OPT_KWNACHAL,
                             OPT_KWNACHOFFEN, STR_KWWERTVON, CHE_KWWERTUA, STR_KWWERTBIS, CHE_KWWERTUJ, COM_KWTYP,
                             COM_KWBERECHNUNG, COM_KWSONDERTABELLE, STR_KWWERTMIN, STR_KWWERTMAX,
                             LII_KWWETTKAEMPFE}));
}

}  // namespace

void verdefHookUiLoaded() {
  // The page starts in browsing, with no meet loaded that the tabs could show.
  rt::guiHide(g(PAN_MAIN), true);
  // The meet's own data is saved by "Ändern": closing the meet ("beenden") with changes asks.
  UI_FORM meetForm{g(CON), g(BUT_VERAENDERN), {}, {g(BUT_BEARBEITEN)}, [] { return verdefSaveMeet() >= 0; }};
  // All fields of the first tab, those greyed for one of the databases included. A field added to
  // the tab has to be added here too, or a change to it would be lost without a question.
  for (Id id : {STR_VERNAME, DAT_DATUMVON, DAT_DATUMBIS, STR_ORT, STR_BAHNLAENGE, STR_VERANSTALTER, STR_AUSRICHTER,
                STR_WEBSITE, STR_BESONDERES, STR_VERANTWNAME, STR_MELDENAME, STR_VERANTWVORNAME, STR_MELDEVORNAME,
                STR_VERANTWADRESSE, STR_MELDEADRESSE, STR_VERANTWPLZ, STR_MELDEPLZ, STR_VERANTWORT, STR_MELDEORT,
                STR_VERANTWTEL, STR_MELDETEL, STR_VERANTWFAX, STR_MELDEFAX, STR_VERANTWMAIL, STR_MELDEMAIL,
                DAT_MELDESCHLUSS, STR_MAXSTARTS, STR_BANKKONTO, STR_BANKNAME, STR_IBAN, STR_KONTOBIC})
    meetForm.fields.push_back(g(id));
  // Moved, since the record is not used here any more after it has been bound.
  uiFormBind(std::move(meetForm));
  bindTabForms();
  for (Id id : {DAT_DATUMVON, DAT_DATUMBIS, DAT_ABSDATUM}) rt::guiDateSetMask(g(id), "dddd',' dd.MM.yyyy");
  // The deadline shows a time as well as a day, which is why it is loaded and saved as two values.
  rt::guiDateSetMask(g(DAT_MELDESCHLUSS), "dddd',' dd.MM.yyyy',' HH:mm' Uhr'");
  for (Id id : {DAT_ABSBEGINN, DAT_ABSEINLASS, DAT_ABSEINSCHWIMMEN, DAT_ABSKARISITZUNG, DAT_ABSMANNSCHAFTSSITZUNG,
                DAT_ABSTECHSITZUNG, DAT_ABSENDE, DAT_WKBEGINN, DAT_WKENDE})
    rt::guiDateSetMask(g(id), "HH:mm' Uhr'");
  for (Id id : kPauseFields) rt::guiSetAttribute(g(id), rt::kGuiAttrMaximum, 2);
  // One option of each group is set from the start, so that each of these groups has a valid
  // choice before a meet is opened.
  for (Id id : {OPT_WKGENSM, OPT_KWGENSM, OPT_DBVEREIN, OPT_WKLAUFSORTAB, OPT_SWNACHJG, OPT_KWNACHJG})
    rt::guiSetState(g(id), 1);

  // For the combos read with uiChosenIndex the row number is what is stored. Their items must
  // therefore keep their order, and new ones belong at the end.
  auto fill = [](Id id, std::initializer_list<const char*> items, int initial) {
    const std::int64_t combo = g(id);
    rt::guiClearItems(combo);
    for (const char* item : items) rt::guiAddItem(combo, -1, item);
    rt::guiSetState(combo, initial);
  };
  {
    // Filled separately because the stored code differs from the row: the rows carry the codes 0,
    // 1, 3, 5, 6 and 4. Storing rows would turn "andere", row 5 with code 4, into another
    // category.
    const std::int64_t combo = g(COM_WKBESTENLISTE);
    rt::guiClearItems(combo);
    for (const auto& [item, code] : {std::pair{"Schwimmen für Jugend und offene Klasse", 0},
                                     std::pair{"Schwimmen der Masters", 1},
                                     std::pair{"reiner kindgerechter Wettkampf", 3},
                                     std::pair{"Vereinfachter Wettkampf", 5},
                                     std::pair{"Wettkämpfe für Para-Schwimmer", 6}, std::pair{"andere", 4}})
      rt::guiSetItemData(combo, rt::guiAddItem(combo, -1, item), code);
    rt::guiSetState(combo, 0);
  }
  // The row is the stored kind of race: 0 is a direct decision, 1 a heat, 5 a final.
  fill(COM_WKART, {"Entscheidung", "Vorlauf", "Zwischenlauf", "Nachschwimmen", "Ausschwimmen", "Finale"}, 0);
  // These seven rows are the ones kDistanceItems counts; a new distance changes both.
  fill(COM_WKDISTANZ, {"25", "50", "100", "200", "400", "800", "1500"}, 0);
  fill(COM_ABSZEITMESSUNG, {"Handzeitnahme", "Halbautomatik", "Automatik"}, 0);
  fill(COM_WKZWISCHEN,
       {"alle 25 Meter", "alle 50 Meter", "50 Meter, dann alle 100 Meter", "alle 100 Meter", "keine Zwischenzeiten"},
       0);
  fill(COM_WKLAUFSORT,
       {"nach Meldezeiten (§ 122/123 WB-FT-SW)", "nach Jahrgängen", "nach Jahrgängen (aufgefüllt)", "zufällig"}, 0);
  for (auto [id, items] : {std::pair{COM_WKSCHWIMMARTLAGE, std::span<const char* const>(kConvStrokeItems)},
                           std::pair{COM_WKSCHWIMMARTTEIL, std::span<const char* const>(kConvPartItems)}}) {
    rt::guiClearItems(g(id));
    for (const char* item : items) rt::guiAddItem(g(id), -1, item);
    // Starts without a choice; resetEventForm puts both on their first row as soon as a meet is
    // opened.
    rt::guiSetState(g(id), -1);
  }
  fill(COM_KWTYP, {"Punktbeste Leistung", "Mannschaftswertung", "Sportlerkombination", "Staffelkombination"}, 0);
  fill(COM_KWBERECHNUNG, {"Zeitaddition", "LEN-Punkte", "Sondertabelle"}, 0);

  // An hour of one or two digits and two digits for the minutes, such as 9:30 or 09:30.
  const std::string time = "\\d{1,2}:\\d{2}";
  // The columns take the parts of a row's text in this order, so they have to agree with the lines
  // built in the show functions.
  uiListAddColumn("#LII_VERDEF_ABSCHNITTE", 0, "Nr.", 10, "\\d+", -1);
  uiListAddColumn("#LII_VERDEF_ABSCHNITTE", 1, "Datum", 30, "\\d{1,2}\\.\\d{1,2}\\.\\d{4}", -1);
  uiListAddColumn("#LII_VERDEF_ABSCHNITTE", 2, "Beginn", 20, time, -1);
  uiListAddColumn("#LII_VERDEF_ABSCHNITTE", 3, "Einlass", 20, time, -1);
  uiListAddColumn("#LII_VERDEF_ABSCHNITTE", 4, "Einschwimmen", 20, time, -1);
  uiListAddColumn("#LII_VERDEF_WETTKAEMPFE", 0, "Nr.", 10, "\\d+", -1);
  uiListAddColumn("#LII_VERDEF_WETTKAEMPFE", 1, "Abschnitt", 10, "\\d+", -1);
  uiListAddColumn("#LII_VERDEF_WETTKAEMPFE", 2, "Strecke", 45, ".*", -1);
  uiListAddColumn("#LII_VERDEF_WETTKAEMPFE", 3, "Art", 35, ".*", -1);
  uiListAddColumn("#LII_VERDEF_STANDARDWERTUNGEN", 0, "Wertung nach", 25, ".*", -1);
  uiListAddColumn("#LII_VERDEF_STANDARDWERTUNGEN", 1, "von", 10, "\\d+", -1);
  uiListAddColumn("#LII_VERDEF_STANDARDWERTUNGEN", 2, "bis", 10, "\\d+", -1);
  uiListAddColumn("#LII_VERDEF_STANDARDWERTUNGEN", 3, "Name", 55, ".*", -1);
  uiListAddColumn("#LII_VERDEF_KOMBIWERTUNGEN", 0, "Name", 60, ".*", -1);
  uiListAddColumn("#LII_VERDEF_KOMBIWERTUNGEN", 1, "Typ", 40, ".*", -1);
  uiListAddColumn("#LII_VERDEF_PFLICHTZEITEN", 0, "Wertung nach", 40, ".*", -1);
  uiListAddColumn("#LII_VERDEF_PFLICHTZEITEN", 1, "von", 15, "\\d+", -1);
  uiListAddColumn("#LII_VERDEF_PFLICHTZEITEN", 2, "bis", 15, "\\d+", -1);
  // The first group and its colon are optional: both 1:02,35 and 01:02:03,45 fit.
  uiListAddColumn("#LII_VERDEF_PFLICHTZEITEN", 3, "Pflichtzeit", 30, "\\d{0,2}:?\\d{1,2}:\\d{2},\\d{2}", -1);
  uiListAddColumn("#LII_VERDEF_KWWETTKAEMPFE", 0, "Nr.", 20, "\\d+", -1);
  uiListAddColumn("#LII_VERDEF_KWWETTKAEMPFE", 1, "Name", 80, ".*", -1);

  // Nothing is selected yet, so changing and deleting have no object. The last three buttons stay
  // off for good, as no rule here enables them.
  for (Id id : {BUT_ABSAENDERN, BUT_ABSLOESCHEN, BUT_WKAENDERN, BUT_WKLOESCHEN, BUT_SWAENDERN, BUT_SWLOESCHEN,
                BUT_KWAENDERN, BUT_KWLOESCHEN, STR_ABSRELATIV, BUT_KWNEU, BIM_SWSORTAUF, BIM_SWSORTAB})
    enable(id, false);
  rt::guiSetImage(g(BIM_WKSORTAUF), uiImageGet(&kCsvPicUp, 16, 16));
  rt::guiSetImage(g(BIM_SWSORTAUF), uiImageGet(&kCsvPicUp, 16, 16));
  rt::guiSetImage(g(BIM_WKSORTAB), uiImageGet(&kCsvPicDown, 16, 16));
  rt::guiSetImage(g(BIM_SWSORTAB), uiImageGet(&kCsvPicDown, 16, 16));
  // The text typed in these combos may be a year or an age that stands in no list, so it must not
  // be completed to one of the items.
  for (Id id : {COM_SWWERTVON, COM_SWWERTBIS, COM_PZWERTVON, COM_PZWERTBIS}) uiTypeAheadExclude(g(id));
  // Loss of focus is reported only for controls that ask for it. Without this the pauses would not
  // be padded.
  for (Id id : kPauseFields) uiEventWantLostFocus(g(id));
  uiEventWantLostFocus(g(STR_PZZEIT));
}

// First the form rules run, then one branch handles the control. Steps that follow from another
// are posted as events: a database choice fills the meet list, which leads to the meet combo,
// which sets the caption of the edit button.
void verdefUiEvents(UI_EVENT* event) {
  const std::int64_t gadget = uiEventGetGadget(event);
  const UiAction action = uiEventAction(event);
  if (action == UiAction::Opened) {
    // Opening from the menu starts browsing the database of the program's mode (club or host), also
    // in the middle of an edit.
    leaveEditing();
    const Id database = uiModeGet() == 1 ? OPT_DBWK : OPT_DBVEREIN;
    // The other option is cleared first, so the two are not set at the same time. The posted event
    // then fills the list for the chosen database.
    rt::guiSetState(g(database == OPT_DBWK ? OPT_DBVEREIN : OPT_DBWK), 0);
    rt::guiSetState(g(database), 1);
    postEvent(database);
    return;
  }
  if (action != UiAction::Click && action != UiAction::Change && action != UiAction::LostFocus) return;
  // Has to come before the branches below: the rule for the edit button reads the caption, which
  // its branch changes.
  verdefUpdateFormState(gadget);
  auto is = [gadget](Id id) { return gadget == g(id); };
  const bool change = action == UiAction::Change;

  // Padding and tidying wait until the field is left; done on each keystroke they would get in the
  // way of typing.
  if (action == UiAction::LostFocus) {
    for (Id id : kPauseFields)
      if (is(id)) padPause(id);
    if (is(STR_PZZEIT)) rt::guiSetText(gadget, miscTidyTime(text(STR_PZZEIT)));
    return;
  }
  // Bank fields need nothing further, so the event ends here.
  if (change && bankFieldChanged(gadget)) return;
  if (is(OPT_DBVEREIN) || is(OPT_DBWK)) {
    verdefFillMeetList(gadget);
    postEvent(COM_VERANSTALTUNG);
  } else if (is(COM_VERANSTALTUNG)) {
    // Row 0 creates a meet, any other opens one. The caption is read again on the next click to
    // tell the two apart.
    rt::guiSetText(g(BUT_BEARBEITEN), rt::guiGetState(gadget) == 0 ? "neu anlegen" : "bearbeiten");
  } else if (is(BUT_BEARBEITEN)) {
    const std::string caption = text(BUT_BEARBEITEN);
    if (caption == "beenden") {
      // Reads the list again, since name and days of the meet may have been changed while it was
      // open.
      verdefFillMeetList(-1);
      postEvent(COM_VERANSTALTUNG);
      rt::guiSetText(gadget, "bearbeiten");
      return;
    }
    // Row 0 may still carry the id of a meet created earlier; it is made "new" again before
    // another meet is opened.
    if (caption == "bearbeiten") rt::guiSetItemData(g(COM_VERANSTALTUNG), 0, -1);
    if (!verdefOpenMeet()) {
      // Nothing was created: the page stays browsing and row 0 stays the new meet.
      rt::guiSetItemData(g(COM_VERANSTALTUNG), 0, -1);
      leaveEditing();
      return;
    }
    // The panel opens on its first tab, whichever was in front when the last meet was closed.
    rt::guiSetState(g(PAN_MAIN), 0);
    rt::guiSetText(gadget, "beenden");
    // Has to follow the loading. Marked earlier, the loaded values would count as changes of the
    // user and closing would ask for a save.
    uiFormShown(g(BUT_VERAENDERN));
  } else if (is(BUT_LOESCHEN)) {
    // The list is read again even when the user declined; that does no harm and brings the buttons
    // into the right state.
    verdefDeleteMeet();
    verdefFillMeetList(-1);
    rt::guiHide(g(PAN_MAIN), true);
    postEvent(COM_VERANSTALTUNG);
  } else if (is(BUT_DUPLIZIEREN)) {
    // Row 0 is no stored meet: opening it would create one.
    if (rt::guiGetState(g(COM_VERANSTALTUNG)) > 0) {
      // The meet is opened first, so its rows are in the page's lists when the copy is made. The
      // panel is hidden again below, because duplicating does not start an edit.
      verdefOpenMeet();
      verdefDuplicateMeet();
    }
    verdefFillMeetList(-1);
    rt::guiHide(g(PAN_MAIN), true);
    postEvent(COM_VERANSTALTUNG);
  } else if (is(BUT_VERAENDERN)) {
    // A refused or failed save keeps the editor open with everything typed, so the one field can be
    // corrected and saved again; only a stored meet leaves the editor.
    if (verdefSaveMeet() < 0) return;
    // Marks the stored values as the unchanged ones before the editor is left.
    uiFormShown(g(BUT_VERAENDERN));
    leaveEditing();
    verdefFillMeetList(-1);
    postEvent(COM_VERANSTALTUNG);
  } else if (is(PAN_MAIN)) {
    // The state of the panel is the number of the tab now in front.
    refreshTab(rt::guiGetState(gadget));
  } else if (is(DAT_DATUMVON) && change) {
    // A new first day is carried over to the last day and to the deadline, which suits a meet of
    // one day; for a longer one the user sets the other two afterwards.
    const std::int64_t from = uiDateGet(gadget);
    uiDateSet(g(DAT_DATUMBIS), from);
    uiDateSet(g(DAT_MELDESCHLUSS), from);
  } else if (is(LII_ABSCHNITTE) && change) {
    // When the selection was removed this passes -1, which draws the list again and resets the
    // form.
    verdefShowSessions(selectedData(LII_ABSCHNITTE));
  } else if (is(BUT_ABSAENDERN) || is(BUT_ABSNEU) || is(BUT_ABSLOESCHEN)) {
    // A refused save has said why and keeps everything typed; only what was stored is shown anew.
    if (is(BUT_ABSAENDERN))
      uiFormSaveButton(gadget);
    else if (verdefSaveSession(is(BUT_ABSNEU) ? VERDEF_ADD : VERDEF_DELETE))
      verdefShowSessions(-1);
  } else if (is(COM_ABSZEITMESSUNG) && change) {
    // Remembered at once, because the next reset of the session form sets the combo from this
    // value.
    if (editorDatabase() == VERDEF_DB_CLUB) page().clubTiming = uiChosenIndex(gadget);
  } else if (is(LII_WETTKAEMPFE) && change) {
    verdefShowEvents(selectedData(LII_WETTKAEMPFE), 0);
  } else if (is(BUT_WKAENDERN) || is(BUT_WKNEU) || is(BUT_WKLOESCHEN)) {
    if (is(BUT_WKAENDERN))
      uiFormSaveButton(gadget);
    else if (verdefSaveEvent(is(BUT_WKNEU) ? VERDEF_ADD : VERDEF_DELETE))
      verdefShowEvents(-1, is(BUT_WKNEU) ? 1 : 0);
  } else if (is(BIM_WKSORTAB) || is(BIM_WKSORTAUF)) {
    // Down is 1 and up is -1. The list is drawn again afterwards without a selection.
    verdefMoveEvent(is(BIM_WKSORTAB) ? 1 : -1);
    verdefShowEvents(-1, 0);
  } else if (is(STR_WKANZ) || is(COM_WKDISTANZ) || is(COM_WKSCHWIMMARTLAGE) || is(COM_WKSCHWIMMARTTEIL) ||
             is(OPT_WKGENSM) || is(OPT_WKGENSW) || is(OPT_WKGENSX)) {
    // Each of these controls is part of the automatic name; a typed name is left alone by the
    // function itself.
    verdefMakeEventName();
  } else if (is(COM_SWWETTKAMPF) && change) {
    // The list has to be changed before the buttons, which look at the chosen event.
    verdefShowRankings(selectedData(COM_SWWETTKAMPF), -1);
    verdefUpdateRankingCopyButtons();
  } else if (is(LII_STANDARDWERTUNGEN) && change) {
    verdefShowRankings(selectedData(COM_SWWETTKAMPF), selectedData(LII_STANDARDWERTUNGEN));
  } else if (is(OPT_SWNACHAK)) {
    // Without a chosen event there is no category to take the classes from. Kind -1 asks for the
    // list that fits the event.
    if (selectedData(COM_SWWETTKAMPF) != -1) verdefFillRankingClasses(selectedData(COM_SWWETTKAMPF), -1);
  } else if (is(BUT_SWAENDERN) || is(BUT_SWNEU) || is(BUT_SWLOESCHEN)) {
    if (is(BUT_SWAENDERN))
      uiFormSaveButton(gadget);
    else if (verdefSaveRanking(is(BUT_SWNEU) ? VERDEF_ADD : VERDEF_DELETE))
      verdefShowRankings(selectedData(COM_SWWETTKAMPF), -1);
  } else if (is(LIV_SWKOPIEREN)) {
    verdefUpdateRankingCopyButtons();
  } else if (is(BUT_SWKOPIERENVON) || is(BUT_SWKOPIERENNACH)) {
    // 0 copies from the marked event into the chosen one, 1 the other way round.
    verdefCopyRankings(is(BUT_SWKOPIERENVON) ? 0 : 1);
  } else if (is(COM_PZWETTKAMPF) && change) {
    verdefShowQualifyingTimes(selectedData(COM_PZWETTKAMPF), -1);
  } else if (is(LII_PFLICHTZEITEN) && change) {
    verdefShowQualifyingTimes(selectedData(COM_PZWETTKAMPF), selectedData(LII_PFLICHTZEITEN));
  } else if (is(OPT_PZNACHAK)) {
    // The same as for the rankings, on the controls of the qualifying times.
    if (selectedData(COM_PZWETTKAMPF) != -1) verdefFillQualifyingClasses(selectedData(COM_PZWETTKAMPF), -1);
  } else if (is(BUT_PZAENDERN) || is(BUT_PZNEU) || is(BUT_PZLOESCHEN)) {
    if (is(BUT_PZAENDERN))
      uiFormSaveButton(gadget);
    else if (verdefSaveQualifyingTime(is(BUT_PZNEU) ? VERDEF_ADD : VERDEF_DELETE))
      verdefShowQualifyingTimes(selectedData(COM_PZWETTKAMPF), -1);
  } else if (is(STR_WKNAME) && change) {
    // From now on the name counts as typed. The colour goes from blue to black, so the user sees
    // that it no longer follows the distance.
    rt::guiSetData(gadget, 1);
    rt::guiSetColor(gadget, rt::kGuiColorFront, 0);
  } else if (is(OPT_SWNACHJG) || is(OPT_SWNACHAL) || is(OPT_SWNACHOFFEN)) {
    // Years and ages are typed freely, so class names must not be offered for them. The kind noted
    // on the combos may stay: it is looked at only with the class option, and choosing that fills
    // them anew.
    rt::guiClearItems(g(COM_SWWERTBIS));
    rt::guiClearItems(g(COM_SWWERTVON));
  } else if (is(OPT_PZNACHJG) || is(OPT_PZNACHAL) || is(OPT_PZNACHOFFEN)) {
    // The same rule for the qualifying times.
    rt::guiClearItems(g(COM_PZWERTBIS));
    rt::guiClearItems(g(COM_PZWERTVON));
  }
}

// ---------------------------------------------------------------------------------------------
// The module

namespace {

// The definition builds the controls; the second hook fills them, adds the columns and binds the
// forms, so it depends on the first having run.
const SysModuleHook kHooks[] = {
    {SysEvent::UiDefinition, &verdefHookUiDefinition},
    {SysEvent::UiLoaded, &verdefHookUiLoaded},
};

}  // namespace

// A const object at namespace level is visible in its own source file only; the extern declaration
// gives the module record external linkage.
extern const SysModule verdefModule;
const SysModule verdefModule = {kIdNames, kHooks, &verdefUiEvents};
