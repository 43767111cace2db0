// Page "Wettkampfanalysen und -auswertungen": the kind list, the nine option panels, their boxes
// kept current with the club database, and the generators reading the panels.
#include "club/veergexp_page.h"

#include <string>
#include <vector>

#include "app/ids.h"
#include "app/misc.h"
#include "app/module.h"
#include "app/prefs.h"
#include "club/veanw.h"
#include "club/veergexp.h"
#include "club/veperson.h"
#include "club/vepick.h"
#include "club/vepick_page.h"
#include "db/db.h"
#include "exchange/csvexp_page.h"
#include "print/exp.h"
#include "print/htmltpl.h"
#include "print/print.h"
#include "rt/gui/gui.h"
#include "swim/conv.h"
#include "swim/normtab.h"
#include "swim/values.h"
#include "swim/zpunkte.h"
#include "ui/dlg.h"
#include "ui/pagekit.h"
#include "ui/ui.h"
#include "ui/uiContainer.h"
#include "ui/uiEvent.h"
#include "ui/uiForm.h"
#include "ui/uiList.h"
#include "ui/uiNumber.h"
#include "ui/uiPicture.h"
#include "ui/uiWindow.h"

// Fills the four club boxes; 1, or 0 after a failed query.
static int veergexpFillClubs();

namespace {

// The module's control identifiers, in the order of its block of control numbers.
#define VEERGEXP_IDS(X) \
  X(CON, "#CON_VEERGEXP") \
  X(LIV_ART, "#LIV_VEERGEXP_ART") \
  X(CON_VSTAT, "#CON_VEERGEXP_VSTAT") \
  X(TXT_VSTAT, "#TXT_VEERGEXP_VSTAT") \
  X(COM_VSTAT_VERANST, "#COM_VEERGEXP_VSTAT_VERANST") \
  X(COM_VSTAT_VEREIN, "#COM_VEERGEXP_VSTAT_VEREIN") \
  X(COM_VSTAT_GRUPPE, "#COM_VEERGEXP_VSTAT_GRUPPE") \
  X(CHE_VSTAT_ZWISCHEN, "#CHE_VEERGEXP_VSTAT_ZWISCHEN") \
  X(CHE_VSTAT_INAKTIV, "#CHE_VEERGEXP_VSTAT_INAKTIV") \
  X(COM_VSTAT_VORLAGE, "#COM_VEERGEXP_VSTAT_VORLAGE") \
  X(COM_VSTAT_TABELLE, "#COM_VEERGEXP_VSTAT_TABELLE") \
  X(COM_VSTAT_ZPUNKTE, "#COM_VEERGEXP_VSTAT_ZPUNKTE") \
  X(CHE_VSTAT_VERGLMZ, "#CHE_VEERGEXP_VSTAT_VERGLMZ") \
  X(CHE_VSTAT_DIFFBZ, "#CHE_VEERGEXP_VSTAT_DIFFBZ") \
  X(CHE_VSTAT_ANZBZ, "#CHE_VEERGEXP_VSTAT_ANZBZ") \
  X(CHE_VSTAT_DIFFLT, "#CHE_VEERGEXP_VSTAT_DIFFLT") \
  X(CHE_VSTAT_ANZLT, "#CHE_VEERGEXP_VSTAT_ANZLT") \
  X(CHE_VSTAT_DIFFSB, "#CHE_VEERGEXP_VSTAT_DIFFSB") \
  X(CHE_VSTAT_ANZSB, "#CHE_VEERGEXP_VSTAT_ANZSB") \
  X(CHE_VSTAT_DIFFVB, "#CHE_VEERGEXP_VSTAT_DIFFVB") \
  X(CHE_VSTAT_ANZVB, "#CHE_VEERGEXP_VSTAT_ANZVB") \
  X(CON_VLISTE, "#CON_VEERGEXP_VLISTE") \
  X(TXT_VLISTE, "#TXT_VEERGEXP_VLISTE") \
  X(COM_VLISTE_VEREIN, "#COM_VEERGEXP_VLISTE_VEREIN") \
  X(DAT_VLISTE_VON, "#DAT_VEERGEXP_VLISTE_VON") \
  X(DAT_VLISTE_BIS, "#DAT_VEERGEXP_VLISTE_BIS") \
  X(OPT_VLISTE_ALLE, "#OPT_VEERGEXP_VLISTE_ALLE") \
  X(OPT_VLISTE_25, "#OPT_VEERGEXP_VLISTE_25") \
  X(OPT_VLISTE_50, "#OPT_VEERGEXP_VLISTE_50") \
  X(OPT_VLISTE_FW, "#OPT_VEERGEXP_VLISTE_FW") \
  X(CON_BESTEN, "#CON_VEERGEXP_BESTEN") \
  X(TXT_BESTEN, "#TXT_VEERGEXP_BESTEN") \
  X(COM_BESTEN_VEREIN, "#COM_VEERGEXP_BESTEN_VEREIN") \
  X(DAT_BESTEN_VON, "#DAT_VEERGEXP_BESTEN_VON") \
  X(DAT_BESTEN_BIS, "#DAT_VEERGEXP_BESTEN_BIS") \
  X(OPT_BESTEN_GENSBEIDE, "#OPT_VEERGEXP_BESTEN_GENSBEIDE") \
  X(OPT_BESTEN_GENSW, "#OPT_VEERGEXP_BESTEN_GENSW") \
  X(OPT_BESTEN_GENSM, "#OPT_VEERGEXP_BESTEN_GENSM") \
  X(OPT_BESTEN_ALLE, "#OPT_VEERGEXP_BESTEN_ALLE") \
  X(OPT_BESTEN_25, "#OPT_VEERGEXP_BESTEN_25") \
  X(OPT_BESTEN_50, "#OPT_VEERGEXP_BESTEN_50") \
  X(OPT_BESTEN_FW, "#OPT_VEERGEXP_BESTEN_FW") \
  X(STR_BESTEN_PLATZ, "#STR_VEERGEXP_BESTEN_PLATZ") \
  X(CHE_BESTEN_ZPUNKTE, "#CHE_VEERGEXP_BESTEN_ZPUNKTE") \
  X(COM_BESTEN_ZPUNKTE, "#COM_VEERGEXP_BESTEN_ZPUNKTE") \
  X(CHE_BESTEN_GRUPPE, "#CHE_VEERGEXP_BESTEN_GRUPPE") \
  X(COM_BESTEN_GRUPPE, "#COM_VEERGEXP_BESTEN_GRUPPE") \
  X(CHE_BESTEN_AK, "#CHE_VEERGEXP_BESTEN_AK") \
  X(STR_BESTEN_AKVON, "#STR_VEERGEXP_BESTEN_AKVON") \
  X(STR_BESTEN_AKBIS, "#STR_VEERGEXP_BESTEN_AKBIS") \
  X(CHE_BESTEN_JG, "#CHE_VEERGEXP_BESTEN_JG") \
  X(STR_BESTEN_JGVON, "#STR_VEERGEXP_BESTEN_JGVON") \
  X(STR_BESTEN_JGBIS, "#STR_VEERGEXP_BESTEN_JGBIS") \
  X(CHE_BESTEN_EINZEL, "#CHE_VEERGEXP_BESTEN_EINZEL") \
  X(CHE_BESTEN_EINFACH, "#CHE_VEERGEXP_BESTEN_EINFACH") \
  X(LII_BESTEN_STRECKEN, "#LII_VEERGEXP_BESTEN_STRECKEN") \
  X(BUT_BESTEN_MARKALL, "#BUT_VEERGEXP_BESTEN_MARKALL") \
  X(BUT_BESTEN_MARKNO, "#BUT_VEERGEXP_BESTEN_MARKNO") \
  X(BUT_BESTEN_MARKINV, "#BUT_VEERGEXP_BESTEN_MARKINV") \
  X(CON_LENTW, "#CON_VEERGEXP_LENTW") \
  X(TXT_LENTW, "#TXT_VEERGEXP_LENTW") \
  X(COM_LENTW_AUSWAHL, "#COM_VEERGEXP_LENTW_AUSWAHL") \
  X(DAT_LENTW_VON, "#DAT_VEERGEXP_LENTW_VON") \
  X(DAT_LENTW_BIS, "#DAT_VEERGEXP_LENTW_BIS") \
  X(OPT_LENTW_ALLE, "#OPT_VEERGEXP_LENTW_ALLE") \
  X(OPT_LENTW_25, "#OPT_VEERGEXP_LENTW_25") \
  X(OPT_LENTW_50, "#OPT_VEERGEXP_LENTW_50") \
  X(OPT_LENTW_FW, "#OPT_VEERGEXP_LENTW_FW") \
  X(STR_LENTW_STEIGERUNG, "#STR_VEERGEXP_LENTW_STEIGERUNG") \
  X(COM_LENTW_TABELLE, "#COM_VEERGEXP_LENTW_TABELLE") \
  X(CHE_LENTW_ZRABZ, "#CHE_VEERGEXP_LENTW_ZRABZ") \
  X(CHE_LENTW_SPAREN, "#CHE_VEERGEXP_LENTW_SPAREN") \
  X(CHE_LENTW_EINFACH, "#CHE_VEERGEXP_LENTW_EINFACH") \
  X(LII_LENTW_STRECKEN, "#LII_VEERGEXP_LENTW_STRECKEN") \
  X(BUT_LENTW_MARKALL, "#BUT_VEERGEXP_LENTW_MARKALL") \
  X(BUT_LENTW_MARKNO, "#BUT_VEERGEXP_LENTW_MARKNO") \
  X(BUT_LENTW_MARKINV, "#BUT_VEERGEXP_LENTW_MARKINV") \
  X(CON_STRECKEN, "#CON_VEERGEXP_STRECKEN") \
  X(TXT_STRECKEN, "#TXT_VEERGEXP_STRECKEN") \
  X(COM_STRECKEN_SPORTLER, "#COM_VEERGEXP_STRECKEN_SPORTLER") \
  X(COM_STRECKEN_STRECKE, "#COM_VEERGEXP_STRECKEN_STRECKE") \
  X(COM_STRECKEN_ZPUNKTE, "#COM_VEERGEXP_STRECKEN_ZPUNKTE") \
  X(DAT_STRECKEN_VON, "#DAT_VEERGEXP_STRECKEN_VON") \
  X(DAT_STRECKEN_BIS, "#DAT_VEERGEXP_STRECKEN_BIS") \
  X(OPT_STRECKEN_ALLE, "#OPT_VEERGEXP_STRECKEN_ALLE") \
  X(OPT_STRECKEN_25, "#OPT_VEERGEXP_STRECKEN_25") \
  X(OPT_STRECKEN_50, "#OPT_VEERGEXP_STRECKEN_50") \
  X(OPT_STRECKEN_FW, "#OPT_VEERGEXP_STRECKEN_FW") \
  X(OPT_STRECKEN_DATUM, "#OPT_VEERGEXP_STRECKEN_DATUM") \
  X(OPT_STRECKEN_ZEIT, "#OPT_VEERGEXP_STRECKEN_ZEIT") \
  X(CHE_STRECKEN_EINFACH, "#CHE_VEERGEXP_STRECKEN_EINFACH") \
  X(CON_BLZTAB, "#CON_VEERGEXP_BLZTAB") \
  X(TXT_BLZTAB, "#TXT_VEERGEXP_BLZTAB") \
  X(COM_BLZTAB_AUSWAHL, "#COM_VEERGEXP_BLZTAB_AUSWAHL") \
  X(OPT_BLZTAB_ALLE, "#OPT_VEERGEXP_BLZTAB_ALLE") \
  X(OPT_BLZTAB_25, "#OPT_VEERGEXP_BLZTAB_25") \
  X(OPT_BLZTAB_50, "#OPT_VEERGEXP_BLZTAB_50") \
  X(OPT_BLZTAB_FW, "#OPT_VEERGEXP_BLZTAB_FW") \
  X(CHE_BLZTAB_SPAREN, "#CHE_VEERGEXP_BLZTAB_SPAREN") \
  X(LII_BLZTAB_STRECKEN, "#LII_VEERGEXP_BLZTAB_STRECKEN") \
  X(BUT_BLZTAB_MARKALL, "#BUT_VEERGEXP_BLZTAB_MARKALL") \
  X(BUT_BLZTAB_MARKNO, "#BUT_VEERGEXP_BLZTAB_MARKNO") \
  X(BUT_BLZTAB_MARKINV, "#BUT_VEERGEXP_BLZTAB_MARKINV") \
  X(CON_BESTZEIT, "#CON_VEERGEXP_BESTZEIT") \
  X(TXT_BESTZEIT, "#TXT_VEERGEXP_BESTZEIT") \
  X(COM_BESTZEIT_AUSWAHL, "#COM_VEERGEXP_BESTZEIT_AUSWAHL") \
  X(OPT_BESTZEIT_ALLE, "#OPT_VEERGEXP_BESTZEIT_ALLE") \
  X(OPT_BESTZEIT_25, "#OPT_VEERGEXP_BESTZEIT_25") \
  X(OPT_BESTZEIT_50, "#OPT_VEERGEXP_BESTZEIT_50") \
  X(OPT_BESTZEIT_FW, "#OPT_VEERGEXP_BESTZEIT_FW") \
  X(COM_BESTZEIT_ZPUNKTE, "#COM_VEERGEXP_BESTZEIT_ZPUNKTE") \
  X(LII_BESTZEIT_STRECKEN, "#LII_VEERGEXP_BESTZEIT_STRECKEN") \
  X(BUT_BESTZEIT_MARKALL, "#BUT_VEERGEXP_BESTZEIT_MARKALL") \
  X(BUT_BESTZEIT_MARKNO, "#BUT_VEERGEXP_BESTZEIT_MARKNO") \
  X(BUT_BESTZEIT_MARKINV, "#BUT_VEERGEXP_BESTZEIT_MARKINV") \
  X(CON_GESAMT, "#CON_VEERGEXP_GESAMT") \
  X(TXT_GESAMT, "#TXT_VEERGEXP_GESAMT") \
  X(COM_GESAMT_SPORTLER, "#COM_VEERGEXP_GESAMT_SPORTLER") \
  X(DAT_GESAMT_VON, "#DAT_VEERGEXP_GESAMT_VON") \
  X(DAT_GESAMT_BIS, "#DAT_VEERGEXP_GESAMT_BIS") \
  X(OPT_GESAMT_ALLE, "#OPT_VEERGEXP_GESAMT_ALLE") \
  X(OPT_GESAMT_25, "#OPT_VEERGEXP_GESAMT_25") \
  X(OPT_GESAMT_50, "#OPT_VEERGEXP_GESAMT_50") \
  X(OPT_GESAMT_FW, "#OPT_VEERGEXP_GESAMT_FW") \
  X(CHE_GESAMT_EINFACH, "#CHE_VEERGEXP_GESAMT_EINFACH") \
  X(CON_BESTENTW, "#CON_VEERGEXP_BESTENTW") \
  X(TXT_BESTENTW, "#TXT_VEERGEXP_BESTENTW") \
  X(COM_BESTENTW_VEREIN, "#COM_VEERGEXP_BESTENTW_VEREIN") \
  X(DAT_BESTENTW_VON, "#DAT_VEERGEXP_BESTENTW_VON") \
  X(DAT_BESTENTW_BIS, "#DAT_VEERGEXP_BESTENTW_BIS") \
  X(OPT_BESTENTW_GENSBEIDE, "#OPT_VEERGEXP_BESTENTW_GENSBEIDE") \
  X(OPT_BESTENTW_GENSW, "#OPT_VEERGEXP_BESTENTW_GENSW") \
  X(OPT_BESTENTW_GENSM, "#OPT_VEERGEXP_BESTENTW_GENSM") \
  X(OPT_BESTENTW_ALLE, "#OPT_VEERGEXP_BESTENTW_ALLE") \
  X(OPT_BESTENTW_25, "#OPT_VEERGEXP_BESTENTW_25") \
  X(OPT_BESTENTW_50, "#OPT_VEERGEXP_BESTENTW_50") \
  X(OPT_BESTENTW_FW, "#OPT_VEERGEXP_BESTENTW_FW") \
  X(CHE_BESTENTW_GRUPPE, "#CHE_VEERGEXP_BESTENTW_GRUPPE") \
  X(COM_BESTENTW_GRUPPE, "#COM_VEERGEXP_BESTENTW_GRUPPE") \
  X(CHE_BESTENTW_AK, "#CHE_VEERGEXP_BESTENTW_AK") \
  X(STR_BESTENTW_AKVON, "#STR_VEERGEXP_BESTENTW_AKVON") \
  X(STR_BESTENTW_AKBIS, "#STR_VEERGEXP_BESTENTW_AKBIS") \
  X(CHE_BESTENTW_JG, "#CHE_VEERGEXP_BESTENTW_JG") \
  X(STR_BESTENTW_JGVON, "#STR_VEERGEXP_BESTENTW_JGVON") \
  X(STR_BESTENTW_JGBIS, "#STR_VEERGEXP_BESTENTW_JGBIS") \
  X(OPT_BESTENTW_JAHR, "#OPT_VEERGEXP_BESTENTW_JAHR") \
  X(OPT_BESTENTW_SAISON, "#OPT_VEERGEXP_BESTENTW_SAISON") \
  X(CHE_BESTENTW_EINZEL, "#CHE_VEERGEXP_BESTENTW_EINZEL") \
  X(CHE_BESTENTW_EINFACH, "#CHE_VEERGEXP_BESTENTW_EINFACH") \
  X(LII_BESTENTW_STRECKEN, "#LII_VEERGEXP_BESTENTW_STRECKEN") \
  X(BUT_BESTENTW_MARKALL, "#BUT_VEERGEXP_BESTENTW_MARKALL") \
  X(BUT_BESTENTW_MARKNO, "#BUT_VEERGEXP_BESTENTW_MARKNO") \
  X(BUT_BESTENTW_MARKINV, "#BUT_VEERGEXP_BESTENTW_MARKINV") \
  X(BUT_OK, "#BUT_VEERGEXP_OK")
// The strings repeat what the panel builders compose at run time: panelBegin turns the word
// "VSTAT" into "#CON_VEERGEXP_" + "VSTAT", and period, courses, genders and distances add suffixes
// the same way. Renaming a control therefore means changing both its entry here and the word or
// suffix in the builder that makes it.
QUV_DECLARE_IDS(veergexp, VEERGEXP_IDS)


constexpr std::int64_t kMenuPage = 32;
// This number and the two below it are menu item numbers. The fill functions borrow the picture of
// these items, so a group, table or points entry in a box carries the same icon as its menu item.
constexpr std::int64_t kMenuGroups = 22;
constexpr std::int64_t kMenuNormtab = 11;
constexpr std::int64_t kMenuZpunkte = 12;

// State of the page that outlives a single event. It lets showKind tell a new choice from a
// repeated event for the panel that is already visible.
struct Page {
  // Zero stands for no panel, which is also the value showKind derives from an empty selection.
  std::int64_t shown = 0;  // container shown last
};
// A function-local static gives one instance for the whole run, created on the first call, so no
// global constructor order is involved.
Page& page() {
  static Page p;
  return p;
}

using misc::num;

// ---- Fill recipes --------------------------------------------------------------------------

std::int64_t groupIcon() {
  // Both the bracketed groups of the person boxes and the plain group boxes take their icon from
  // here, at 16 by 16.
  return uiImageGet(uiPictureOfMenuItem(kMenuGroups), 16, 16);
}

// Rebuilds the box from the database with the meet's id as item data, which the statistics
// generator later reads through chosenData. The box is cleared before the query, so a failed query
// leaves it empty rather than with old meets. Unlike the other fill functions it sets no selection
// of its own.
bool fillMeets(std::int64_t box) {
  rt::guiClearItems(box);
  std::vector<VEPICK_MEET> meets;
  if (!veergexpQueryMeets(meets)) return false;
  for (const VEPICK_MEET& m : meets)
    rt::guiSetItemData(box, rt::guiAddItem(box, -1, vepickMeetText(m), uiIconCourse(m.iBahnlaenge)), m.iId);
  return true;
}

// Serves two uses. With a `first` text the box opens with that entry, item data 0, already
// selected, which means no restriction. With `brackets` the names appear as "[name]" and the box
// remembers how many groups it holds. The count leaves out the `first` entry, so the two must not
// be combined: chosenPerson would then take the last group for an athlete.
bool fillGroups(std::int64_t box, const std::string& first, bool brackets) {
  rt::guiClearItems(box);
  if (!first.empty()) rt::guiSetItemData(box, rt::guiAddItem(box, -1, first), 0);
  std::vector<VEPERSON_ITEM> groups;
  if (!vepersonReadGroups(groups)) return false;
  const std::int64_t icon = groupIcon();
  for (const VEPERSON_ITEM& group : groups)
    rt::guiSetItemData(box, rt::guiAddItem(box, -1, brackets ? "[" + group.zName + "]" : group.zName, icon),
                       group.iId);
  // chosenPerson compares the selected position with this count, so it must equal the number of
  // rows that precede the first athlete.
  if (brackets) rt::guiSetData(box, static_cast<std::int64_t>(groups.size()));
  // Without a leading entry there is no neutral choice, so the box starts with nothing selected
  // and the reader of the box has to deal with -1.
  rt::guiSetState(box, first.empty() ? -1 : 0);
  return true;
}

// Groups must go in first, because chosenPerson tells a group from an athlete purely by position.
// With 3 groups, positions 0 to 2 are groups and position 3 is the first athlete. If the athlete
// query fails, the groups are already in the box and false is returned.
bool fillGroupsAndAthletes(std::int64_t box) {
  if (!fillGroups(box, "", true)) return false;
  std::vector<VEANW_ATHLETE> athletes;
  if (!veanwQueryAthletes(-1, athletes)) return false;
  for (const VEANW_ATHLETE& a : athletes)
    rt::guiSetItemData(box, rt::guiAddItem(box, -1, a.zName, uiIconGender(a.iGender)), a.iId);
  // Nobody is preselected, so the user must choose a person or group before chosenPerson lets a
  // generator go on.
  rt::guiSetState(box, -1);
  return true;
}

// The item data is the position of the table in normtabList(), not an id: the third table sits in
// row 3 and carries 2. The stored number is thus valid just as long as the order of that list
// stands, which is why the box is rebuilt when the "normtab" data change. The leading entry
// carries -1, the same value chosenData gives for no selection.
void fillNormtab(std::int64_t box) {
  rt::guiClearItems(box);
  rt::guiSetItemData(box, rt::guiAddItem(box, -1, "< keine Anzeige >"), -1);
  const std::int64_t icon = uiImageGet(uiPictureOfMenuItem(kMenuNormtab), 16, 16);
  std::int64_t position = 0;
  for (const PG_NORMTAB_TAB& t : normtabList())
    rt::guiSetItemData(box, rt::guiAddItem(box, -1, t.zName, icon), position++);
  rt::guiSetState(box, 0);
}

// Here the item data is the table's own id, unlike fillNormtab, which stores positions. `withNone`
// adds the -1 entry for panels where the points are optional. The best list leaves it out because
// its tick box already decides whether points are used.
void fillZpunkte(std::int64_t box, bool withNone) {
  rt::guiClearItems(box);
  if (withNone) rt::guiSetItemData(box, rt::guiAddItem(box, -1, "< keine Anzeige >"), -1);
  const std::int64_t icon = uiImageGet(uiPictureOfMenuItem(kMenuZpunkte), 0, 0);
  for (const PG_ZPUNKTE_TAB& t : zpunkteList()) rt::guiSetItemData(box, rt::guiAddItem(box, -1, t.zName, icon), t.iId);
  // Without the neutral entry the box can be empty, and then there is no row 0 to select.
  rt::guiSetState(box, rt::guiCountItems(box) > 0 ? 0 : -1);
}

// Adds names without item data, because the statistics generator uses the text itself as the
// template's name in the folder. The first entry is selected when htmlTemplateNames sets `listed`;
// otherwise the selection is left alone.
void fillTemplates(std::int64_t box) {
  rt::guiClearItems(box);
  bool listed = false;
  for (const std::string& name : htmlTemplateNames(htmlTemplateFolder("/vereinsergebnis"), &listed))
    rt::guiAddItem(box, -1, name);
  if (listed) rt::guiSetState(box, 0);
}

// A box's keys asked in order, stopping at the first that reports a change.
bool changed(std::int64_t box, std::initializer_list<const char*> keys) {
  // After a hit the remaining keys are not asked in this call. For a person box whose
  // "db.ve.gruppe" changed, the athlete and address keys wait until a later call, which does no
  // harm to the content since one refill rebuilds the whole box.
  for (const char* k : keys)
    if (uiDataChangeCheck(box, k) == 1) return true;
  return false;
}

// These keys belong to the boxes filled by fillGroupsAndAthletes. Being a namespace-scope
// initializer_list, it keeps its backing array for the whole run, so it can be handed to changed()
// at any time.
constexpr std::initializer_list<const char*> kPeopleKeys = {"db.ve.gruppe", "db.ve.sportler", "db.ve.adresse"};

// Refreshes the boxes of a container when their data changed; false after a failed query.
bool refreshContainer(std::int64_t container) {
  // Gives true when nothing changed or the refill worked, and false just for a failed refill. The
  // short circuit keeps an unchanged box, and with it the user's selection, untouched.
  auto people = [](Id box) { return !changed(g(box), kPeopleKeys) || fillGroupsAndAthletes(g(box)); };
  // The chain compares control handles, so one call touches the boxes of a single panel. The meet
  // list has no branch: its one box is the club box, which is filled when the page opens, and the
  // call falls through to true.
  if (container == g(CON_VSTAT)) {
    if (changed(g(COM_VSTAT_VERANST), {"db.ve.veranstaltung"}) && !fillMeets(g(COM_VSTAT_VERANST))) return false;
    if (changed(g(COM_VSTAT_GRUPPE), {"db.ve.gruppe"}) &&
        !fillGroups(g(COM_VSTAT_GRUPPE), "< alle gestarteten Sportler >", false))
      return false;
    // The template folder has no change key, so it is read each time the panel is shown. That also
    // puts the selection back to the first template whenever the folder could be listed.
    fillTemplates(g(COM_VSTAT_VORLAGE));
    if (changed(g(COM_VSTAT_TABELLE), {"normtab"})) fillNormtab(g(COM_VSTAT_TABELLE));
    if (changed(g(COM_VSTAT_ZPUNKTE), {"zpunkte"})) fillZpunkte(g(COM_VSTAT_ZPUNKTE), true);
  } else if (container == g(CON_BESTEN)) {
    // No leading "all" entry is needed here: the tick box beside the field decides whether a group
    // restricts the list, and readBestFilter ignores the field while it is unticked.
    if (changed(g(COM_BESTEN_GRUPPE), {"db.ve.gruppe"}) && !fillGroups(g(COM_BESTEN_GRUPPE), "", false))
      return false;
    if (changed(g(COM_BESTEN_ZPUNKTE), {"zpunkte"})) fillZpunkte(g(COM_BESTEN_ZPUNKTE), false);
  } else if (container == g(CON_LENTW)) {
    // The person box comes first because its refill can fail. In that case the function leaves
    // before the table box is asked, and the table's change is looked at on a later call.
    if (!people(COM_LENTW_AUSWAHL)) return false;
    if (changed(g(COM_LENTW_TABELLE), {"normtab"})) fillNormtab(g(COM_LENTW_TABELLE));
  } else if (container == g(CON_STRECKEN)) {
    if (!people(COM_STRECKEN_SPORTLER)) return false;
    if (changed(g(COM_STRECKEN_ZPUNKTE), {"zpunkte"})) fillZpunkte(g(COM_STRECKEN_ZPUNKTE), true);
  } else if (container == g(CON_BLZTAB)) {
    if (!people(COM_BLZTAB_AUSWAHL)) return false;
  } else if (container == g(CON_BESTZEIT)) {
    if (!people(COM_BESTZEIT_AUSWAHL)) return false;
    if (changed(g(COM_BESTZEIT_ZPUNKTE), {"zpunkte"})) fillZpunkte(g(COM_BESTZEIT_ZPUNKTE), true);
  } else if (container == g(CON_GESAMT)) {
    if (!people(COM_GESAMT_SPORTLER)) return false;
  } else if (container == g(CON_BESTENTW)) {
    if (changed(g(COM_BESTENTW_GRUPPE), {"db.ve.gruppe"}) && !fillGroups(g(COM_BESTENTW_GRUPPE), "", false))
      return false;
  }
  return true;
}

// ---- Kinds ---------------------------------------------------------------------------------

struct Kind {
  const char* text;
  Id container;
  // Receives the output kind picked in the output menu, one of kExpPrinter, kExpPdf, kExpCsv or
  // kExpHtml, and reads all its options from the panel itself.
  int (*generator)(std::int64_t);
  // Offers CSV in the output menu. It has to agree with the generator, which must have a kExpCsv
  // branch when this is true.
  bool csv;
  // Offers HTML in the output menu. Only the meet statistics set it, matching the one generator
  // that has a kExpHtml branch.
  bool html;
  bool file;  // PDF and CSV offered (every kind but the performance development offers CSV)
};

// The row order is the order of the list view. The chosen row is found again through the container
// handle in its item data, not through its position, so rows may be moved or added freely as long
// as each has its own container.
const Kind kKinds[] = {
    {"Belastungszonentabelle", CON_BLZTAB, &veergexpBlztab, true, false, true},
    {"Bestenentwicklung", CON_BESTENTW, &veergexpBestentw, true, false, true},
    {"Bestzeitenübersicht", CON_BESTZEIT, &veergexpExportBestzeitenuebersicht, true, false, true},
    {"Gesamtstatistik", CON_GESAMT, &veergexpGesamt, true, false, true},
    {"Leistungsentwicklung", CON_LENTW, &veergexpLentw, false, false, true},
    {"Streckenstatistik", CON_STRECKEN, &veergexpStrecken, true, false, true},
    {"Veranstaltungsliste", CON_VLISTE, &veergexpExportVeranstaltungsliste, true, false, true},
    {"Veranstaltungsstatistik", CON_VSTAT, &veergexpExportVeranstaltungsstatistik, true, true, true},
    {"Vereinsbestenliste", CON_BESTEN, &veergexpExportVereinsbestenliste, true, false, true},
};

// Compares handles obtained with g(), so it works once the controls exist. The pointer leads into
// the static table and needs no release; null means that no kind owns this container.
const Kind* kindOfContainer(std::int64_t container) {
  for (const Kind& k : kKinds)
    if (g(k.container) == container) return &k;
  return nullptr;
}

// The panels to hide before another is shown. A container used in kKinds but absent here would
// stay visible behind the next panel. The order has no influence.
const Id kContainers[] = {CON_VSTAT, CON_VLISTE, CON_BESTEN,   CON_LENTW,   CON_STRECKEN,
                          CON_BLZTAB, CON_BESTZEIT, CON_GESAMT, CON_BESTENTW};

// Brings the panels in line with the list view. No selection becomes container 0, which hides the
// panels and disables the button. For a real choice the path goes on through a posted event
// carrying the container, the same value refreshContainer branches on to fill the panel's boxes.
void showKind() {
  const std::int64_t list = g(LIV_ART);
  const long long selected = rt::guiGetState(list);
  // The item data is the container handle that veergexpHookUiLoaded stored with each row.
  const std::int64_t container = selected >= 0 ? rt::guiGetItemData(list, static_cast<int>(selected)) : 0;
  rt::guiDisable(g(BUT_OK), container <= 0);  // no evaluation chosen: nothing to make
  // The button has been set by now, so a repeated event for the same kind can stop here without
  // hiding and showing the panel again or posting another event.
  if (container == page().shown) return;
  // Hiding all nine first means that at most one panel is visible afterwards, whatever was shown
  // before.
  for (Id c : kContainers) rt::guiHide(g(c), true);
  if (container > 0) {
    rt::guiHide(container, false);
    uiEventPost(kUiEventGadget, kUiWinMain, container);
  }
  // Stored for container 0 as well, so that choosing the former kind again after an empty
  // selection counts as a change and shows its panel.
  page().shown = container;
}

// Fields enabled by a tick box.
struct Enabling {
  // The tick box whose state decides; its fields are usable exactly while it is ticked.
  Id box;
  std::vector<Id> fields;
};
// Built once, on the first call, and shared afterwards. The fields listed here are the same eleven
// that veergexpHookUiLoaded disables at the start, so a new pair needs an entry in both places.
const std::vector<Enabling>& enablings() {
  static const std::vector<Enabling> list = {
      {CHE_BESTEN_ZPUNKTE, {COM_BESTEN_ZPUNKTE}},
      {CHE_BESTEN_GRUPPE, {COM_BESTEN_GRUPPE}},
      {CHE_BESTEN_AK, {STR_BESTEN_AKVON, STR_BESTEN_AKBIS}},
      {CHE_BESTEN_JG, {STR_BESTEN_JGVON, STR_BESTEN_JGBIS}},
      {CHE_BESTENTW_GRUPPE, {COM_BESTENTW_GRUPPE}},
      {CHE_BESTENTW_AK, {STR_BESTENTW_AKVON, STR_BESTENTW_AKBIS}},
      {CHE_BESTENTW_JG, {STR_BESTENTW_JGVON, STR_BESTENTW_JGBIS}},
  };
  return list;
}

// Connects the three marking buttons below a distance list with that list, so one loop in the
// event handler can serve each panel.
struct Marks {
  Id all, none, invert, list;
};
// One row for each panel built with distances(). The members are filled by position and share one
// type, so swapped buttons would still compile and simply do each other's work.
const Marks kMarks[] = {
    {BUT_BESTEN_MARKALL, BUT_BESTEN_MARKNO, BUT_BESTEN_MARKINV, LII_BESTEN_STRECKEN},
    {BUT_LENTW_MARKALL, BUT_LENTW_MARKNO, BUT_LENTW_MARKINV, LII_LENTW_STRECKEN},
    {BUT_BLZTAB_MARKALL, BUT_BLZTAB_MARKNO, BUT_BLZTAB_MARKINV, LII_BLZTAB_STRECKEN},
    {BUT_BESTZEIT_MARKALL, BUT_BESTZEIT_MARKNO, BUT_BESTZEIT_MARKINV, LII_BESTZEIT_STRECKEN},
    {BUT_BESTENTW_MARKALL, BUT_BESTENTW_MARKNO, BUT_BESTENTW_MARKINV, LII_BESTENTW_STRECKEN},
};

// Starts the evaluation for the selected kind. The selection is read afresh rather than taken from
// page().shown, and a missing selection or unknown container ends the call quietly. The kind's row
// decides which formats the output menu offers.
void runKind(std::int64_t gadget) {
  const std::int64_t list = g(LIV_ART);
  const long long selected = rt::guiGetState(list);
  if (selected < 0) return;
  const Kind* k = kindOfContainer(rt::guiGetItemData(list, static_cast<int>(selected)));
  if (!k) return;
  // Going on needs the return value 1. With any other value there is no choice to act on yet, so
  // no generator runs.
  if (expOutputMenu(gadget, 1, 1, k->csv ? 1 : 0, k->html ? 1 : 0) != 1) return;
  // The generator's result is not used here. Messages to the user are raised inside the generators
  // and the functions they call.
  k->generator(expOutputMenuChoice());
}

// ---- Definition helpers --------------------------------------------------------------------

using pagekit::label;

// Opens three nested boxes that stay open for the caller: the hidden container, a vertical box and
// a two-column grid. The rows that follow must each supply two cells, a label on the left and a
// field on the right, with dlgEmpty() standing in for a missing label. The word also forms the
// identifiers, so it must match the entries of the identifier list.
void panelBegin(const std::string& word, const std::string& title, const std::string& boxExpand,
                const std::string& rowExpand) {
  dlgContainer("#CON_VEERGEXP_" + word, "#KX_Container_Flat", "invisible='yes'");
  dlgVBox(boxExpand);
  dlgGadget("text", "#TXT_VEERGEXP_" + word, title, "", -1, -1, -1, -1, "class='style-big'");
  dlgEmpty();
  dlgGridBox(2, "no", rowExpand);
}

// Closes exactly what panelBegin left open. Any box opened in between has to be closed by its own
// dlgClose() first, or these three would close the wrong levels.
void panelEnd() {
  dlgClose();  // grid
  dlgClose();  // vbox
  dlgClose();  // container
}

// Supplies both cells of a grid row. Pictures are switched off for the template box, whose entries
// are added without an icon.
void combo(const std::string& text, const std::string& id, bool pictures = true) {
  label(text);
  dlgGadget("combobox", id, "", pictures ? "#KX_ComboBox_Image" : "");
}

// One grid row with two date fields in a horizontal box, so both count as a single cell. "VLISTE"
// yields "#DAT_VEERGEXP_VLISTE_VON" and "_BIS", the pair that datesRange later reads. The check
// box style allows a side to be left open.
void period(const std::string& text, const std::string& word, const std::string& expand) {
  label(text);
  dlgHBox(expand);
  dlgGadget("date", "#DAT_VEERGEXP_" + word + "_VON", "", "#KX_Date_CheckBox", 100);
  dlgGadget("text", "", "bis:");
  dlgGadget("date", "#DAT_VEERGEXP_" + word + "_BIS", "", "#KX_Date_CheckBox", 100);
  dlgClose();
}

// Options with the same group attribute exclude each other. The panel's word is part of the group
// for courses and genders, for example "veergexpVLISTEbahn", so that a choice in one panel does
// not clear the choice in another.
void option(const std::string& id, const std::string& text, const std::string& group) {
  dlgGadget("option", id, text, "", -1, -1, -1, -1, "group='veergexp" + group + "'");
}

// courseOf reads the last three options. "_ALLE" is not read by it: with none of the others set,
// the result is 0.
void courses(const std::string& word) {
  label("Bahnlängen:");
  dlgHBox("no");
  const std::string p = "#OPT_VEERGEXP_" + word;
  option(p + "_ALLE", "alle", word + "bahn");
  option(p + "_25", "25-Meter-Bahn", word + "bahn");
  option(p + "_50", "50-Meter-Bahn", word + "bahn");
  option(p + "_FW", "Freiwasser", word + "bahn");
  dlgClose();
}

// readBestFilter reads just "_GENSW" and "_GENSM"; the option for both is what remains when
// neither is set and gives -1.
void genders(const std::string& word) {
  label("Geschlecht:");
  dlgHBox("no");
  const std::string p = "#OPT_VEERGEXP_" + word;
  option(p + "_GENSBEIDE", "beide", word + "gens");
  option(p + "_GENSW", "weiblich", word + "gens");
  option(p + "_GENSM", "männlich", word + "gens");
  dlgClose();
}

// Builds the tick list and its three marking buttons as one grid row. The list is still empty
// here: veergexpHookUiLoaded adds its column and veergexpHookAfterListColInit its rows. A panel
// using this also needs its row in kMarks, or the buttons do nothing.
void distances(const std::string& word) {
  label("anzuzeigende Strecken:");
  dlgVBox("item:1");
  dlgGadget("listicon", "#LII_VEERGEXP_" + word + "_STRECKEN", "",
            "#KX_ListIcon_FullRowSelect | #KX_ListIcon_CheckBoxes");
  dlgHBox("item:1");
  label("markieren:");
  dlgGadget("button", "#BUT_VEERGEXP_" + word + "_MARKALL", "alle");
  dlgGadget("button", "#BUT_VEERGEXP_" + word + "_MARKNO", "keine");
  dlgGadget("button", "#BUT_VEERGEXP_" + word + "_MARKINV", "umkehren");
  dlgClose();
  dlgClose();
}

// Fills just the right cell, so the caller has to put a label or dlgEmpty() before it to keep the
// grid columns aligned.
void simplified(const std::string& word) {
  dlgGadget("checkbox", "#CHE_VEERGEXP_" + word + "_EINFACH", "Ergebnisse aus vereinfachten Wettkämpfen einbeziehen");
}

// The check box takes the label's place in the left column. The caller must add the field for the
// right cell directly after it.
void tickedField(const std::string& checkId, const std::string& text) {
  dlgGadget("checkbox", checkId, text, "#KX_CheckBox_Right");
}

// Both fields sit in one horizontal box and so count as one grid cell. The numeric style limits
// typing, while the check against the permitted range happens later in numberRange.
void range(const std::string& from, const std::string& to) {
  dlgHBox("equal");
  dlgGadget("string", from, "", "#KX_String_Numeric");
  dlgGadget("text", "", "bis:");
  dlgGadget("string", to, "", "#KX_String_Numeric");
  dlgClose();
}

// The best-list panels share their filter rows.
void bestFilters(const std::string& word) {
  // The four fields made here start disabled and are released by their tick boxes through
  // enablings(). The same identifiers return in the BestIds lists of the two generators.
  tickedField("#CHE_VEERGEXP_" + word + "_AK", "Wettkampfalter von:");
  range("#STR_VEERGEXP_" + word + "_AKVON", "#STR_VEERGEXP_" + word + "_AKBIS");
  tickedField("#CHE_VEERGEXP_" + word + "_JG", "Jahrgang von:");
  range("#STR_VEERGEXP_" + word + "_JGVON", "#STR_VEERGEXP_" + word + "_JGBIS");
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Hooks

void veergexpHookUiDefinition() {
  // Describes the page as the list of kinds on the left, nine panels stacked in a multibox beside
  // it and one shared button below. Each panel is created invisible, and showKind later uncovers
  // the one that belongs to the selected kind. Opening and closing calls must balance, since
  // dlgClose() does not say which box it ends.
  uiContainerBegin("VEERGEXP", "Wettkampfanalysen und -auswertungen", 1);
  dlgHBox("item:2");
  dlgGadget("listview", "#LIV_VEERGEXP_ART", "", "", 200);
  dlgMultiBox();

  panelBegin("VSTAT", "Veranstaltungsstatistik", "no", "");
  combo("Veranstaltung:", "#COM_VEERGEXP_VSTAT_VERANST");
  combo("Startrecht:", "#COM_VEERGEXP_VSTAT_VEREIN");
  combo("Gruppe:", "#COM_VEERGEXP_VSTAT_GRUPPE");
  label("Optionen:");
  dlgVBox("no");
  dlgGadget("checkbox", "#CHE_VEERGEXP_VSTAT_ZWISCHEN", "Zwischenzeiten anzeigen");
  dlgGadget("checkbox", "#CHE_VEERGEXP_VSTAT_INAKTIV", "inaktive Sportler einbeziehen");
  dlgClose();
  combo("HTML-Vorlage:", "#COM_VEERGEXP_VSTAT_VORLAGE", false);
  combo("Vergleich mit Normtabelle:", "#COM_VEERGEXP_VSTAT_TABELLE");
  combo("Zeitpunkte berechnen:", "#COM_VEERGEXP_VSTAT_ZPUNKTE");
  label("Zeitenvergleich:");
  dlgGadget("checkbox", "#CHE_VEERGEXP_VSTAT_VERGLMZ", "Meldezeit als Bestzeit behandeln");
  // The left cell stays empty, so the nested two-column grid lands under the fields and not under
  // the labels.
  dlgEmpty();
  dlgGridBox(2);
  dlgGadget("text", "", "Differenzanzeige:");
  dlgGadget("text", "", "Markierung:");
  // The nested grid fills row by row: the left column takes the boxes for showing a difference,
  // the right column those for marking a result. The order of these calls must keep alternating,
  // or the boxes slip under the wrong heading.
  dlgGadget("checkbox", "#CHE_VEERGEXP_VSTAT_DIFFBZ", "Persönliche Bestleistungen");
  dlgGadget("checkbox", "#CHE_VEERGEXP_VSTAT_ANZBZ", "Persönliche Bestleistungen");
  dlgGadget("checkbox", "#CHE_VEERGEXP_VSTAT_DIFFLT", "Wert aus Normtabelle");
  dlgGadget("checkbox", "#CHE_VEERGEXP_VSTAT_ANZLT", "Erreichter Wert aus Normtabelle");
  dlgGadget("checkbox", "#CHE_VEERGEXP_VSTAT_DIFFSB", "Saisonbestleistungen");
  dlgGadget("checkbox", "#CHE_VEERGEXP_VSTAT_ANZSB", "Saisonbestleistungen");
  dlgGadget("checkbox", "#CHE_VEERGEXP_VSTAT_DIFFVB", "Vereinsbestleistungen");
  dlgGadget("checkbox", "#CHE_VEERGEXP_VSTAT_ANZVB", "Vereinsbestleistungen");
  // Ends the nested grid only; the panel's own three boxes are closed by panelEnd().
  dlgClose();
  panelEnd();

  panelBegin("VLISTE", "Veranstaltungsliste", "no", "");
  combo("Verein:", "#COM_VEERGEXP_VLISTE_VEREIN");
  period("Veranstaltungen von:", "VLISTE", "no");
  courses("VLISTE");
  panelEnd();

  // The two expand values are positions. "item:3" is the grid in the vertical box, after the
  // heading and the empty line, and "item:12" is the twelfth grid row, the distance list. That row
  // should take the spare height, so adding or removing a row above it means changing the 12.
  panelBegin("BESTEN", "Vereinsbestenlisten", "item:3", "item:12");
  combo("Startrecht:", "#COM_VEERGEXP_BESTEN_VEREIN");
  period("Ergebnisse von:", "BESTEN", "no");
  genders("BESTEN");
  courses("BESTEN");
  label("bis Platz:");
  dlgGadget("string", "#STR_VEERGEXP_BESTEN_PLATZ", "", "#KX_String_Numeric");
  tickedField("#CHE_VEERGEXP_BESTEN_ZPUNKTE", "Sortierung nach Zeitpunkten:");
  dlgGadget("combobox", "#COM_VEERGEXP_BESTEN_ZPUNKTE", "", "#KX_ComboBox_Image");
  tickedField("#CHE_VEERGEXP_BESTEN_GRUPPE", "Gruppe:");
  dlgGadget("combobox", "#COM_VEERGEXP_BESTEN_GRUPPE", "", "#KX_ComboBox_Image");
  bestFilters("BESTEN");
  label("Optionen:");
  dlgGadget("checkbox", "#CHE_VEERGEXP_BESTEN_EINZEL", "nur bestes Ergebnis je Sportler");
  dlgEmpty();
  simplified("BESTEN");
  distances("BESTEN");
  panelEnd();

  // Nine rows here, with the distance list last, hence "item:9". The two rows starting with
  // dlgEmpty() count like any other.
  panelBegin("LENTW", "Leistungsentwicklung", "item:3", "item:9");
  combo("Gruppe oder Sportler:", "#COM_VEERGEXP_LENTW_AUSWAHL");
  period("Ergebnisse von:", "LENTW", "item:2");
  courses("LENTW");
  label("Steigerungsziel (%):");
  dlgGadget("string", "#STR_VEERGEXP_LENTW_STEIGERUNG", "", "#KX_String_Numeric");
  combo("Vergleich mit Normtabelle:", "#COM_VEERGEXP_LENTW_TABELLE");
  label("Optionen:");
  dlgGadget("checkbox", "#CHE_VEERGEXP_LENTW_ZRABZ", "Bestzeit über den gewählten Zeitraum ausgeben");
  dlgEmpty();
  dlgGadget("checkbox", "#CHE_VEERGEXP_LENTW_SPAREN", "platzsparende Ausgabe");
  dlgEmpty();
  simplified("LENTW");
  distances("LENTW");
  panelEnd();

  panelBegin("STRECKEN", "Streckenstatistik", "no", "");
  combo("Gruppe oder Sportler:", "#COM_VEERGEXP_STRECKEN_SPORTLER");
  combo("Strecke:", "#COM_VEERGEXP_STRECKEN_STRECKE");
  combo("Zeitpunkte berechnen:", "#COM_VEERGEXP_STRECKEN_ZPUNKTE");
  period("Ergebnisse von:", "STRECKEN", "item:2");
  courses("STRECKEN");
  label("sortieren nach:");
  dlgHBox("no");
  option("#OPT_VEERGEXP_STRECKEN_DATUM", "Datum", "streckensort");
  option("#OPT_VEERGEXP_STRECKEN_ZEIT", "Zeit", "streckensort");
  dlgClose();
  label("Optionen:");
  simplified("STRECKEN");
  panelEnd();

  // Person, courses, compact output and distances make four rows, so "item:4" again names the
  // list.
  panelBegin("BLZTAB", "Belastungszonentabelle", "item:3", "item:4");
  combo("Gruppe oder Sportler:", "#COM_VEERGEXP_BLZTAB_AUSWAHL");
  courses("BLZTAB");
  dlgEmpty();
  dlgGadget("checkbox", "#CHE_VEERGEXP_BLZTAB_SPAREN", "platzsparende Ausgabe");
  distances("BLZTAB");
  panelEnd();

  panelBegin("BESTZEIT", "Bestzeitenübersicht", "item:3", "item:4");
  combo("Gruppe oder Sportler:", "#COM_VEERGEXP_BESTZEIT_AUSWAHL");
  courses("BESTZEIT");
  combo("Zeitpunkte berechnen:", "#COM_VEERGEXP_BESTZEIT_ZPUNKTE");
  distances("BESTZEIT");
  panelEnd();

  panelBegin("GESAMT", "Gesamtstatistik", "no", "");
  combo("Gruppe oder Sportler:", "#COM_VEERGEXP_GESAMT_SPORTLER");
  period("Ergebnisse von:", "GESAMT", "item:2");
  courses("GESAMT");
  label("Optionen:");
  simplified("GESAMT");
  panelEnd();

  // Eleven rows: it lacks the place limit and the points of the best list but has a row for
  // sorting, which puts the distances at "item:11".
  panelBegin("BESTENTW", "Bestenentwicklung", "item:3", "item:11");
  combo("Startrecht:", "#COM_VEERGEXP_BESTENTW_VEREIN");
  period("Ergebnisse von:", "BESTENTW", "no");
  genders("BESTENTW");
  courses("BESTENTW");
  tickedField("#CHE_VEERGEXP_BESTENTW_GRUPPE", "Gruppe:");
  dlgGadget("combobox", "#COM_VEERGEXP_BESTENTW_GRUPPE", "", "#KX_ComboBox_Image");
  bestFilters("BESTENTW");
  label("sortieren nach:");
  dlgHBox("no");
  option("#OPT_VEERGEXP_BESTENTW_JAHR", "Jahr", "bestentwsort");
  option("#OPT_VEERGEXP_BESTENTW_SAISON", "Saison", "bestentwsort");
  dlgClose();
  label("Optionen:");
  dlgGadget("checkbox", "#CHE_VEERGEXP_BESTENTW_EINZEL", "nur bestes Ergebnis je Sportler");
  dlgEmpty();
  simplified("BESTENTW");
  distances("BESTENTW");
  panelEnd();

  dlgClose();  // multibox
  dlgClose();  // hbox
  dlgSingleBox("0", "no");
  // A single button serves all kinds. runKind finds out from the list view which generator it
  // stands for.
  dlgGadget("button", "#BUT_VEERGEXP_OK", "Auswertung erstellen", "#KX_Button_Default");
  dlgClose();
  uiContainerEnd();
  // The menu items open the page before it is built.
  uiContainerAddMenu("VEERGEXP", kMenuPage);
}

// Sets the starting state after the controls exist: kinds listed, nothing selected, all panels
// hidden, default options ticked, periods open. The person, meet, group and table boxes are not
// filled here but in refreshContainer, when their panel is first shown.
void veergexpHookUiLoaded() {
  const std::int64_t list = g(LIV_ART);
  rt::guiClearItems(list);
  // The container handle goes into the item data, where showKind and runKind look it up.
  for (const Kind& k : kKinds) rt::guiSetItemData(list, rt::guiAddItem(list, -1, k.text), g(k.container));
  rt::guiSetState(list, -1);
  for (Id c : kContainers) rt::guiHide(g(c), true);
  rt::guiDisable(g(BUT_OK), true);
  // Must agree with the hidden panels above. With an old handle left in place, showKind would take
  // the first choice of that kind for a repetition and leave its panel hidden.
  page().shown = 0;

  // The starting choices. Each option group gets one set member, so the user never begins with an
  // undecided group. Differences to season and club bests, inactive athletes and results from
  // simplified events are left unticked.
  for (Id c : {CHE_VSTAT_VERGLMZ, CHE_VSTAT_ANZBZ, CHE_VSTAT_ANZLT, CHE_VSTAT_ANZSB, CHE_VSTAT_ANZVB,
               CHE_VSTAT_DIFFBZ, CHE_VSTAT_DIFFLT, CHE_VSTAT_ZWISCHEN, OPT_VLISTE_ALLE, OPT_BESTEN_ALLE,
               OPT_BESTEN_GENSBEIDE, CHE_BESTEN_EINZEL, OPT_LENTW_ALLE, OPT_STRECKEN_ALLE, OPT_STRECKEN_DATUM,
               OPT_BLZTAB_ALLE, OPT_BESTZEIT_ALLE, OPT_GESAMT_ALLE, OPT_BESTENTW_ALLE, OPT_BESTENTW_GENSBEIDE,
               OPT_BESTENTW_JAHR, CHE_BESTENTW_EINZEL})
    rt::guiSetState(g(c), 1);
  // None of the tick boxes governing these fields is set above, so the fields must begin disabled.
  // Later changes run through enablings(), which has to name the same fields.
  for (Id c : {COM_BESTEN_ZPUNKTE, COM_BESTEN_GRUPPE, STR_BESTEN_AKVON, STR_BESTEN_AKBIS, STR_BESTEN_JGVON,
               STR_BESTEN_JGBIS, COM_BESTENTW_GRUPPE, STR_BESTENTW_AKVON, STR_BESTENTW_AKBIS, STR_BESTENTW_JGVON,
               STR_BESTENTW_JGBIS})
    rt::guiDisable(g(c), true);
  // The same number that veergexpExportVereinsbestenliste falls back to when the field holds 0 or
  // less.
  rt::guiSetText(g(STR_BESTEN_PLATZ), "10");
  // The periods start open: no date, no bound.
  for (Id d : {DAT_VLISTE_VON, DAT_VLISTE_BIS, DAT_BESTEN_VON, DAT_BESTEN_BIS, DAT_LENTW_VON, DAT_LENTW_BIS,
               DAT_STRECKEN_VON, DAT_STRECKEN_BIS, DAT_GESAMT_VON, DAT_GESAMT_BIS, DAT_BESTENTW_VON, DAT_BESTENTW_BIS})
    rt::guiDateSet(g(d), 0);
  for (const char* l : {"#LII_VEERGEXP_BESTEN_STRECKEN", "#LII_VEERGEXP_LENTW_STRECKEN", "#LII_VEERGEXP_BLZTAB_STRECKEN",
                        "#LII_VEERGEXP_BESTZEIT_STRECKEN", "#LII_VEERGEXP_BESTENTW_STRECKEN"})
    uiListAddColumn(l, 0, "Strecken", 100, ".*", -1);
  // Row 0 means all distances and the real ones start at row 1. veergexpStrecken depends on this
  // layout and on the texts, because the entries have no item data.
  const std::int64_t box = g(COM_STRECKEN_STRECKE);
  rt::guiClearItems(box);
  rt::guiAddItem(box, -1, "< alle Strecken >");
  for (const VEERGEXP_DISTANCE& d : veergexpDistances()) rt::guiAddItem(box, -1, d.zCombo);
  rt::guiSetState(box, 0);
  // Options and choosers of the page: read when it acts, they store nothing by themselves.
  uiFormChoices(g(CON), {g(COM_VSTAT_VERANST), g(COM_VSTAT_VEREIN), g(COM_VSTAT_GRUPPE), g(CHE_VSTAT_ZWISCHEN),
                         g(CHE_VSTAT_INAKTIV), g(COM_VSTAT_VORLAGE), g(COM_VSTAT_TABELLE), g(COM_VSTAT_ZPUNKTE),
                         g(CHE_VSTAT_VERGLMZ), g(CHE_VSTAT_DIFFBZ), g(CHE_VSTAT_ANZBZ), g(CHE_VSTAT_DIFFLT),
                         g(CHE_VSTAT_ANZLT), g(CHE_VSTAT_DIFFSB), g(CHE_VSTAT_ANZSB), g(CHE_VSTAT_DIFFVB),
                         g(CHE_VSTAT_ANZVB), g(COM_VLISTE_VEREIN), g(DAT_VLISTE_VON), g(DAT_VLISTE_BIS),
                         g(OPT_VLISTE_ALLE), g(OPT_VLISTE_25), g(OPT_VLISTE_50), g(OPT_VLISTE_FW),
                         g(COM_BESTEN_VEREIN), g(DAT_BESTEN_VON), g(DAT_BESTEN_BIS), g(OPT_BESTEN_GENSBEIDE),
                         g(OPT_BESTEN_GENSW), g(OPT_BESTEN_GENSM), g(OPT_BESTEN_ALLE), g(OPT_BESTEN_25),
                         g(OPT_BESTEN_50), g(OPT_BESTEN_FW), g(STR_BESTEN_PLATZ), g(CHE_BESTEN_ZPUNKTE),
                         g(COM_BESTEN_ZPUNKTE), g(CHE_BESTEN_GRUPPE), g(COM_BESTEN_GRUPPE), g(CHE_BESTEN_AK),
                         g(STR_BESTEN_AKVON), g(STR_BESTEN_AKBIS), g(CHE_BESTEN_JG), g(STR_BESTEN_JGVON),
                         g(STR_BESTEN_JGBIS), g(CHE_BESTEN_EINZEL), g(CHE_BESTEN_EINFACH), g(LII_BESTEN_STRECKEN),
                         g(COM_LENTW_AUSWAHL), g(DAT_LENTW_VON), g(DAT_LENTW_BIS), g(OPT_LENTW_ALLE),
                         g(OPT_LENTW_25), g(OPT_LENTW_50), g(OPT_LENTW_FW), g(STR_LENTW_STEIGERUNG),
                         g(COM_LENTW_TABELLE), g(CHE_LENTW_ZRABZ), g(CHE_LENTW_SPAREN), g(CHE_LENTW_EINFACH),
                         g(LII_LENTW_STRECKEN), g(COM_STRECKEN_SPORTLER), g(COM_STRECKEN_STRECKE),
                         g(COM_STRECKEN_ZPUNKTE), g(DAT_STRECKEN_VON), g(DAT_STRECKEN_BIS), g(OPT_STRECKEN_ALLE),
                         g(OPT_STRECKEN_25), g(OPT_STRECKEN_50), g(OPT_STRECKEN_FW), g(OPT_STRECKEN_DATUM),
                         g(OPT_STRECKEN_ZEIT), g(CHE_STRECKEN_EINFACH), g(COM_BLZTAB_AUSWAHL), g(OPT_BLZTAB_ALLE),
                         g(OPT_BLZTAB_25), g(OPT_BLZTAB_50), g(OPT_BLZTAB_FW), g(CHE_BLZTAB_SPAREN),
                         g(LII_BLZTAB_STRECKEN), g(COM_BESTZEIT_AUSWAHL), g(OPT_BESTZEIT_ALLE), g(OPT_BESTZEIT_25),
                         g(OPT_BESTZEIT_50), g(OPT_BESTZEIT_FW), g(COM_BESTZEIT_ZPUNKTE), g(LII_BESTZEIT_STRECKEN),
                         g(COM_GESAMT_SPORTLER), g(DAT_GESAMT_VON), g(DAT_GESAMT_BIS), g(OPT_GESAMT_ALLE),
                         g(OPT_GESAMT_25), g(OPT_GESAMT_50), g(OPT_GESAMT_FW), g(CHE_GESAMT_EINFACH),
                         g(COM_BESTENTW_VEREIN), g(DAT_BESTENTW_VON), g(DAT_BESTENTW_BIS),
                         g(OPT_BESTENTW_GENSBEIDE), g(OPT_BESTENTW_GENSW), g(OPT_BESTENTW_GENSM),
                         g(OPT_BESTENTW_ALLE), g(OPT_BESTENTW_25), g(OPT_BESTENTW_50), g(OPT_BESTENTW_FW),
                         g(CHE_BESTENTW_GRUPPE), g(COM_BESTENTW_GRUPPE), g(CHE_BESTENTW_AK), g(STR_BESTENTW_AKVON),
                         g(STR_BESTENTW_AKBIS), g(CHE_BESTENTW_JG), g(STR_BESTENTW_JGVON), g(STR_BESTENTW_JGBIS),
                         g(OPT_BESTENTW_JAHR), g(OPT_BESTENTW_SAISON), g(CHE_BESTENTW_EINZEL),
                         g(CHE_BESTENTW_EINFACH), g(LII_BESTENTW_STRECKEN)});
}

// Fills the five distance lists, once their column is in place, and ticks the preset rows. The
// flag beside each list selects the preset: true ticks each distance, false leaves out those
// marked bShort. The row text zText is also what tickedDistances later hands to the generators.
void veergexpHookAfterListColInit() {
  const std::pair<Id, bool> lists[] = {{LII_BESTEN_STRECKEN, true},
                                       {LII_LENTW_STRECKEN, false},
                                       {LII_BLZTAB_STRECKEN, false},
                                       {LII_BESTZEIT_STRECKEN, false},
                                       {LII_BESTENTW_STRECKEN, true}};
  for (const auto& [id, all] : lists) {
    const std::int64_t list = g(id);
    rt::guiClearItems(list);
    for (const VEERGEXP_DISTANCE& d : veergexpDistances()) {
      const int item = rt::guiAddItem(list, -1, d.zText);
      // For a short distance the best lists give true || false and tick it; the other three lists
      // give false || false and leave it unticked. The user can still tick it by hand.
      if (all || !d.bShort) rt::guiSetItemState(list, item, rt::kGuiItemChecked);
    }
  }
}

// Fills the four club boxes in one call, so they offer the same clubs. The static declaration at
// the top of the file also governs this definition, which keeps the function local to the file.
int veergexpFillClubs() {
  return vepickFillClubs({g(COM_VSTAT_VEREIN), g(COM_VLISTE_VEREIN), g(COM_BESTEN_VEREIN), g(COM_BESTENTW_VEREIN)},
                         {kVepickAllClubs, true, -1});
}

// Entry point for the page's events, sorted first by action and then by control. Opening the page
// refreshes the club boxes and showing a panel refreshes that panel's boxes. Clicks and changes go
// to the kind list, the button, the tick boxes or the marking buttons, and events with any other
// action are ignored.
void veergexpUiEvents(UI_EVENT* event) {
  // Selected before anything else, because the refills and generators reached from here query the
  // club database.
  dbSelect(DB_CLUB);
  const std::int64_t gadget = uiEventGetGadget(event);
  const UiAction action = uiEventAction(event);
  switch (action) {
    case UiAction::Opened:
      // The first box that reports a change is enough, since veergexpFillClubs rebuilds all four
      // club boxes together.
      if (uiDataChangeCheck(g(COM_BESTEN_VEREIN), "db.ve.verein") == 1 ||
          uiDataChangeCheck(g(COM_VLISTE_VEREIN), "db.ve.verein") == 1 ||
          uiDataChangeCheck(g(COM_VSTAT_VEREIN), "db.ve.verein") == 1)
        veergexpFillClubs();
      return;
    case UiAction::PanelShown:
      // The gadget of this event is the container itself. The result is dropped: after a failed
      // query the panel stays open with the boxes as far as they were filled.
      refreshContainer(gadget);
      return;
    case UiAction::Click:
    case UiAction::Change:
      break;
    default:
      return;
  }
  if (gadget == g(LIV_ART)) {
    showKind();
    return;
  }
  if (gadget == g(BUT_OK)) {
    // A click always goes on. A Change event from the button counts just while
    // expOutputMenuPending reports a waiting menu; otherwise it is dropped so that it cannot start
    // an evaluation.
    if (action != UiAction::Click && expOutputMenuPending(0) == 0) return;
    runKind(gadget);
    return;
  }
  for (const Enabling& e : enablings())
    if (gadget == g(e.box)) {
      // The comparison yields the disabled flag: state 1 gives false and releases the fields, any
      // other state locks them. Their contents are kept, so ticking the box again brings back the
      // former entries.
      for (Id f : e.fields) rt::guiDisable(g(f), rt::guiGetState(gadget) != 1);
      return;
    }
  for (const Marks& m : kMarks) {
    // The second argument picks the action: 1 ticks all rows, 0 clears them and 2 reverses each
    // one.
    if (gadget == g(m.all)) uiListCheckAll(g(m.list), 1);
    else if (gadget == g(m.none)) uiListCheckAll(g(m.list), 0);
    else if (gadget == g(m.invert)) uiListCheckAll(g(m.list), 2);
  }
}

// ---------------------------------------------------------------------------------------------
// Generators of the meet list and the meet statistics

namespace {

// Item data of the chosen item, `none` when nothing is chosen.
std::int64_t chosenData(Id box, std::int64_t none = -1) {
  // The selection is tested before the item data is read, because position -1 has no item. The
  // default of -1 equals the data of the "< keine Anzeige >" entries, so an empty box and that
  // entry mean the same to the generators.
  const long long at = rt::guiGetState(g(box));
  return at >= 0 ? rt::guiGetItemData(g(box), static_cast<int>(at)) : none;
}

// For options and tick boxes alike, exactly 1 counts as set.
bool on(Id box) {
  return rt::guiGetState(g(box)) == 1;
}

// Turns an option group into the course code of the evaluations: 25 and 50 for the pools, 100 for
// open water and 0 when none of the three is set, as with "alle".
std::int64_t courseOf(Id b25, Id b50, Id bFw) {
  if (on(b25)) return 25;
  if (on(b50)) return 50;
  if (on(bFw)) return 100;
  return 0;
}

// The output of a print document: the preview or the PDF file.
void finishDocument(VECVI_DOCUMENT* doc, std::int64_t kind, const std::string& path) {
  // The document passes out of the caller's hands here, and no caller touches it afterwards. For
  // an output kind that is neither preview nor PDF it is freed, so that a document already built
  // is not left behind.
  if (kind == kExpPrinter)
    printShowPreview(doc);
  else if (kind == kExpPdf)
    expFinishPdf(doc, path, 0);
  else
    vecviFree(doc);
}

// Opens the progress window; progressClose is its counterpart. Call it after the input checks that
// can end a generator early, or such a return would leave the window standing.
void progressOpen(const std::string& title) {
  uiProgressWindow(4, title, 0);
}
// Clears the status text and closes the window. The generators call it before testing the result
// of the gathering, so that the window also goes away after a failure.
void progressClose() {
  uiStatusSet(" ", 0);
  uiProgressWindow(5);
}

}  // namespace

namespace {

// The dates of a "von"/"bis" pair; false after the box of a reversed period.
bool datesRange(Id von, Id bis, std::int64_t& from, std::int64_t& to) {
  // Both values are written even when the period is refused, so callers must not use them after
  // false. A side without a date arrives as 0, the value veergexpHookUiLoaded sets for an open
  // period.
  from = rt::guiDateGet(g(von));
  to = rt::guiDateGet(g(bis));
  const std::string refused = valuesDateRangeMessage(from, to, "Zeitraum");
  if (refused.empty()) return true;
  // The refusal is attached to the "von" field, where the user is sent to correct the period.
  uiNumberRefuse(g(von), refused);
  return false;
}

}  // namespace

// Collects club, path, period and course from the panel, gathers the rows and passes them to the
// chosen output. Each refused input returns 0 before the progress window opens; 1 means that the
// output step was reached.
int veergexpExportVeranstaltungsliste(std::int64_t kind) {
  dbSelect(DB_CLUB);
  VEERGEXP_VLISTE_OPTIONS o;
  o.iVerein = chosenData(COM_VLISTE_VEREIN);
  // The name goes into the options next to the id. It is looked up only for a selected entry, and
  // a failed lookup ends the run before a path is asked for.
  if (rt::guiGetState(g(COM_VLISTE_VEREIN)) >= 0 && !veergexpClubName(o.iVerein, o.zVereinName)) return 0;
  const std::string path = expChooseFile("Exportpfad auswählen", prefsStr("Letzter Pfad") + "Veranstaltungsliste", kind);
  // expChooseFile answers "#" when there is no path to go on with; the run ends without a message.
  if (path == "#") return 0;
  if (!datesRange(DAT_VLISTE_VON, DAT_VLISTE_BIS, o.iVon, o.iBis)) return 0;
  o.iBahn = courseOf(OPT_VLISTE_25, OPT_VLISTE_50, OPT_VLISTE_FW);
  progressOpen("Veranstaltungsliste wird erstellt");
  std::vector<VEERGEXP_VLISTE_ROW> rows;
  const int ok = veergexpVlisteGather(o, rows);
  // Closed before the result is tested, so success and failure leave the same screen state.
  progressClose();
  if (!ok) return 0;
  uiStatusSet("Dokument wird erstellt...", -1);
  if (kind == kExpPdf || kind == kExpPrinter) {
    finishDocument(veergexpVlisteDocument(o, rows), kind, path);
  } else if (kind == kExpCsv) {
    CSVEXP_DEFINITION d;
    veergexpVlisteCsv(rows, path, d);
    // The CSV path ends by moving the filled definition into csvexpOpen; `d` must not be used
    // after that.
    csvexpOpen(std::move(d));
  }
  return 1;
}

// Reads the panel, then the meet's own values, then asks for the path. The order matters because
// the suggested file name is made from those values. This is the one generator with four outputs,
// and `values` and `starts` are shared by the document and HTML versions.
int veergexpExportVeranstaltungsstatistik(std::int64_t kind) {
  dbSelect(DB_CLUB);
  VEERGEXP_VSTAT_OPTIONS o;
  o.iVeranstaltung = chosenData(COM_VSTAT_VERANST);
  // The selection is tested rather than the id, so the message depends on whether a row is chosen
  // and not on what number the row carries.
  if (rt::guiGetState(g(COM_VSTAT_VERANST)) < 0) {
    uiMessageShow("Bitte wählen Sie eine Veranstaltung aus.", "", kUiMsgError, 0, 1, "OK");
    return 0;
  }
  o.iVerein = chosenData(COM_VSTAT_VEREIN);
  const long long group = rt::guiGetState(g(COM_VSTAT_GRUPPE));
  // Row 0 is "< alle gestarteten Sportler >", so just rows from 1 on restrict the result. For row
  // 0 and for no selection, both group fields keep the defaults of the options.
  if (group > 0) {
    o.iGruppe = rt::guiGetItemData(g(COM_VSTAT_GRUPPE), static_cast<int>(group));
    o.zGruppe = rt::guiGetItemText(g(COM_VSTAT_GRUPPE), static_cast<int>(group));
  }
  o.bZwischen = on(CHE_VSTAT_ZWISCHEN);
  o.bInaktiv = on(CHE_VSTAT_INAKTIV);
  o.bMeldezeit = on(CHE_VSTAT_VERGLMZ);
  o.bDiffBZ = on(CHE_VSTAT_DIFFBZ);
  o.bAnzBZ = on(CHE_VSTAT_ANZBZ);
  o.bDiffLT = on(CHE_VSTAT_DIFFLT);
  o.bAnzLT = on(CHE_VSTAT_ANZLT);
  o.bDiffSB = on(CHE_VSTAT_DIFFSB);
  o.bAnzSB = on(CHE_VSTAT_ANZSB);
  o.bDiffVB = on(CHE_VSTAT_DIFFVB);
  o.bAnzVB = on(CHE_VSTAT_ANZVB);
  o.iNormtab = chosenData(COM_VSTAT_TABELLE);
  o.iZpunkte = chosenData(COM_VSTAT_ZPUNKTE);
  // The text of the box is the template's name. It matters for HTML output alone, where it is
  // appended to the template folder.
  o.zVorlage = rt::guiGetText(g(COM_VSTAT_VORLAGE));
  VEERGEXP_VALUES values;
  // These values are needed before the path: the place and the end date in them make up the
  // suggested file name.
  if (!veergexpVstatValues(o, values)) return 0;
  const std::string path =
      expChooseFile("Exportpfad auswählen",
                    prefsStr("Letzter Pfad") + veergexpVstatFileName(values["wOrt"], miscTextToInt(values["wBisDb"])),
                    kind);
  if (path == "#") return 0;
  progressOpen("Veranstaltungsstatistik wird erstellt");
  std::vector<VEERGEXP_VSTAT_START> starts;
  const int ok = veergexpVstatGather(o, values, starts);
  progressClose();
  if (!ok) return 0;
  if (kind == kExpPdf || kind == kExpPrinter) {
    finishDocument(veergexpVstatDocument(o, values, starts), kind, path);
  } else if (kind == kExpCsv) {
    CSVEXP_DEFINITION d;
    veergexpVstatCsv(o, starts, path, d);
    csvexpOpen(std::move(d));
  } else if (kind == kExpHtml) {
    // Three outcomes: below 0 the template could not be loaded and the user is told, 0 ends
    // quietly, and a positive result goes on to the report of the finished file.
    const int written = veergexpVstatHtml(o, values, starts,
                                          htmlTemplateFolder("/vereinsergebnis") + "/" + o.zVorlage, path);
    if (written < 0) {
      uiMessageShow("Die HTML-Vorlage für das Vereinsergebnis konnte nicht geladen werden.", "", kUiMsgError, 0, 1,
                    "OK");
      return 0;
    }
    if (written == 0) return 0;
    expReportPdf(1, path);
  }
  return 1;
}

namespace {

// The ticked items of a distance list, in list order.
std::vector<std::string> tickedDistances(Id list) {
  std::vector<std::string> out;
  // The state is tested with a bit mask because it can hold other flags beside the tick. With
  // nothing ticked the result is empty, and what that means is left to the gathering function.
  for (int i = 0; i < rt::guiCountItems(g(list)); ++i)
    if (rt::guiGetItemState(g(list), i) & rt::kGuiItemChecked) out.push_back(rt::guiGetItemText(g(list), i));
  return out;
}

// A field's whole number by its rule; false after the box of a refused text.
bool number(Id field, const MiscNumberRule& rule, const char* label, std::int64_t& value) {
  // uiNumberRead applies the rule and writes the value; the label is handed over so that the
  // refusal can name the field. On refusal the focus goes back to it for correction.
  if (uiNumberRead(g(field), rule, label, value)) return true;
  rt::guiSetFocus(g(field));
  return false;
}

// Two whole numbers of a "von"/"bis" pair by their rule; false after the box of a refused or
// reversed one.
bool numberRange(Id von, Id bis, const MiscNumberRule& rule, const char* label, std::int64_t& from,
                 std::int64_t& to) {
  // The second field is not read once the first is refused, so the user gets one message at a
  // time.
  if (!number(von, rule, label, from) || !number(bis, rule, label, to)) return false;
  // Each number may be valid alone and the pair still be wrong: 12 to 10 passes the rule twice and
  // is refused here, at the "von" field.
  const std::string refused =
      valuesRangeMessage(from, to, label, std::to_string(from), std::to_string(to));
  if (refused.empty()) return true;
  uiNumberRefuse(g(von), refused);
  return false;
}

// Carries the control identifiers of one best-list panel, so that readBestFilter can serve both.
// The callers fill it by position and the members share one type, so a new member or a changed
// order must be followed in both lists; the compiler will not notice a swap.
struct BestIds {
  Id verein, von, bis, gensW, gensM, o25, o50, fw, cheGruppe, comGruppe, cheAk, akVon, akBis, cheJg, jgVon, jgBis,
      einzel, einfach, strecken;
};

// The filters both best-list panels share; false when the club's name could not be read.
bool readBestFilter(const BestIds& ids, VEERGEXP_BEST_FILTER& f) {
  // Reads the panel in a fixed order and stops at the first refusal, when `f` is only partly
  // filled and must be discarded. Filters that do not apply are not written and keep the defaults
  // of VEERGEXP_BEST_FILTER.
  f.iVerein = chosenData(ids.verein);
  // A name is looked up just for a selected entry with an id of 0 or more. The -1 of an empty box
  // or a neutral entry has no club behind it.
  if (rt::guiGetState(g(ids.verein)) >= 0 && f.iVerein >= 0 && !veergexpClubName(f.iVerein, f.zVereinName))
    return false;
  if (!datesRange(ids.von, ids.bis, f.iVon, f.iBis)) return false;
  f.iBahn = courseOf(ids.o25, ids.o50, ids.fw);
  // 0 stands for female, 1 for male and -1 for both, the last being the result when neither option
  // is set.
  f.iGens = on(ids.gensW) ? 0 : on(ids.gensM) ? 1 : -1;
  // The fields are read only while their tick box is set, so an old or incomplete entry in a
  // disabled field cannot block the evaluation.
  if (on(ids.cheAk) && !numberRange(ids.akVon, ids.akBis, kMiscNumberAge, "Wettkampfalter", f.iAkVon, f.iAkBis))
    return false;
  if (on(ids.cheJg) && !numberRange(ids.jgVon, ids.jgBis, kMiscNumberYear, "Jahrgang", f.iJgVon, f.iJgBis))
    return false;
  const long long group = rt::guiGetState(g(ids.comGruppe));
  // Both conditions are needed: the group box starts without a selection, so the tick alone names
  // no group. In that case the list is made without a group filter.
  if (on(ids.cheGruppe) && group >= 0) {
    f.iGruppe = rt::guiGetItemData(g(ids.comGruppe), static_cast<int>(group));
    f.zGruppe = rt::guiGetItemText(g(ids.comGruppe), static_cast<int>(group));
  }
  f.bEinzel = on(ids.einzel);
  f.bEinfach = on(ids.einfach);
  f.Strecken = tickedDistances(ids.strecken);
  return true;
}

// The chosen group or athlete of a group-and-athlete box; false when nothing is chosen.
bool chosenPerson(Id box, bool& group, std::int64_t& id) {
  const long long at = rt::guiGetState(g(box));
  if (at < 0) {
    // The evaluation is made for someone: the user hears whom to choose, never nothing at all.
    uiMessageShow("Bitte wählen Sie eine Gruppe oder einen Sportler aus.", "", kUiMsgError, 0, 1, "OK");
    return false;
  }
  // The count was stored by fillGroups. With 3 groups, position 2 gives true and position 3, the
  // first athlete, gives false. This holds because no entry precedes the groups in these boxes.
  group = at < rt::guiGetData(g(box));
  // Group ids and athlete ids both end up here, so the number has a meaning only together with
  // `group`.
  id = rt::guiGetItemData(g(box), static_cast<int>(at));
  return true;
}

}  // namespace

// Asks for the path first and reads the panel afterwards, so a refused field ends the run after
// the file dialog. The progress window opens when all input is accepted.
int veergexpExportVereinsbestenliste(std::int64_t kind) {
  dbSelect(DB_CLUB);
  const std::string path = expChooseFile("Exportpfad auswählen", prefsStr("Letzter Pfad") + "Vereinsbestenliste", kind);
  if (path == "#") return 0;
  VEERGEXP_BESTEN_OPTIONS o;
  if (!readBestFilter({COM_BESTEN_VEREIN, DAT_BESTEN_VON, DAT_BESTEN_BIS, OPT_BESTEN_GENSW, OPT_BESTEN_GENSM,
                       OPT_BESTEN_25, OPT_BESTEN_50, OPT_BESTEN_FW, CHE_BESTEN_GRUPPE, COM_BESTEN_GRUPPE,
                       CHE_BESTEN_AK, STR_BESTEN_AKVON, STR_BESTEN_AKBIS, CHE_BESTEN_JG, STR_BESTEN_JGVON,
                       STR_BESTEN_JGBIS, CHE_BESTEN_EINZEL, CHE_BESTEN_EINFACH, LII_BESTEN_STRECKEN},
                      o))
    return 0;
  if (!number(STR_BESTEN_PLATZ, kMiscNumberPlace, "bis Platz", o.iPlatz)) return 0;
  // A limit of 0 or less would leave no places to list, so it becomes 10, the number the field
  // starts with.
  if (o.iPlatz <= 0) o.iPlatz = 10;
  // Without the tick the option keeps its default, even if the disabled box still shows a table.
  if (on(CHE_BESTEN_ZPUNKTE)) o.iZpunkte = chosenData(COM_BESTEN_ZPUNKTE);
  progressOpen("Vereinsbestenliste wird erstellt");
  uiStatusSet("Eingaben werden erfasst...", -1);
  std::vector<VEERGEXP_BESTEN_LISTE> lists;
  const int ok = veergexpBestenGather(o, lists);
  progressClose();
  if (!ok) return 0;
  if (kind == kExpPdf || kind == kExpPrinter) {
    finishDocument(veergexpBestenDocument(o, lists), kind, path);
  } else if (kind == kExpCsv) {
    CSVEXP_DEFINITION d;
    veergexpBestenCsv(o, lists, path, d);
    csvexpOpen(std::move(d));
  }
  return 0;
}

// Works on one athlete or on a group, without a period and without a progress window. With no
// person chosen, chosenPerson tells the user and the run ends after the path was picked.
int veergexpExportBestzeitenuebersicht(std::int64_t kind) {
  dbSelect(DB_CLUB);
  const std::string path = expChooseFile("Exportpfad auswählen", prefsStr("Letzter Pfad") + "Bestzeitenübersicht", kind);
  if (path == "#") return 0;
  VEERGEXP_BESTZEIT_OPTIONS o;
  if (!chosenPerson(COM_BESTZEIT_AUSWAHL, o.bGruppe, o.iAuswahl)) return 0;
  o.iBahn = courseOf(OPT_BESTZEIT_25, OPT_BESTZEIT_50, OPT_BESTZEIT_FW);
  o.iZpunkte = chosenData(COM_BESTZEIT_ZPUNKTE);
  o.Strecken = tickedDistances(LII_BESTZEIT_STRECKEN);
  std::vector<VEERGEXP_BESTZEIT_SPORTLER> athletes;
  if (!veergexpBestzeitGather(o, athletes)) return 0;
  if (kind == kExpPdf || kind == kExpPrinter) {
    finishDocument(veergexpBestzeitDocument(o, athletes), kind, path);
  } else if (kind == kExpCsv) {
    CSVEXP_DEFINITION d;
    veergexpBestzeitCsv(o, athletes, path, d);
    csvexpOpen(std::move(d));
  }
  // Clears whatever status text the gathering or output steps may have left, as there is no
  // progressClose() here to do it.
  uiStatusSet(" ");
  return 0;
}

// Follows the best list with the same filter reading, but without a place limit and points, and
// with a choice between calendar year and season.
int veergexpBestentw(std::int64_t kind) {
  dbSelect(DB_CLUB);
  const std::string path = expChooseFile("Exportpfad auswählen", prefsStr("Letzter Pfad") + "Bestenentwicklung", kind);
  if (path == "#") return 0;
  VEERGEXP_BESTENTW_OPTIONS o;
  if (!readBestFilter({COM_BESTENTW_VEREIN, DAT_BESTENTW_VON, DAT_BESTENTW_BIS, OPT_BESTENTW_GENSW,
                       OPT_BESTENTW_GENSM, OPT_BESTENTW_25, OPT_BESTENTW_50, OPT_BESTENTW_FW, CHE_BESTENTW_GRUPPE,
                       COM_BESTENTW_GRUPPE, CHE_BESTENTW_AK, STR_BESTENTW_AKVON, STR_BESTENTW_AKBIS, CHE_BESTENTW_JG,
                       STR_BESTENTW_JGVON, STR_BESTENTW_JGBIS, CHE_BESTENTW_EINZEL, CHE_BESTENTW_EINFACH,
                       LII_BESTENTW_STRECKEN},
                      o))
    return 0;
  // The year wins: season counts just when it is set and the year is not, so an undecided group
  // also means year.
  o.bSaison = !on(OPT_BESTENTW_JAHR) && on(OPT_BESTENTW_SAISON);
  progressOpen("Bestenentwicklung wird erstellt");
  uiStatusSet("Eingaben werden erfasst...", -1);
  std::vector<VEERGEXP_BESTENTW_STRECKE> list;
  const int ok = veergexpBestentwGather(o, list);
  progressClose();
  if (!ok) return 0;
  if (kind == kExpPdf || kind == kExpPrinter) {
    finishDocument(veergexpBestentwDocument(o, list), kind, path);
  } else if (kind == kExpCsv) {
    CSVEXP_DEFINITION d;
    veergexpBestentwCsv(list, path, d);
    csvexpOpen(std::move(d));
  }
  return 0;
}
// Here the person is checked before the path, so the user does not pick a file in vain. It is the
// one generator without a CSV branch, and its row in kKinds does not offer CSV.
int veergexpLentw(std::int64_t kind) {
  dbSelect(DB_CLUB);
  VEERGEXP_LENTW_OPTIONS o;
  if (!chosenPerson(COM_LENTW_AUSWAHL, o.bGruppe, o.iAuswahl)) return 0;
  const std::string path =
      expChooseFile("Exportpfad auswählen", prefsStr("Letzter Pfad") + "Leistungsentwicklung", kind);
  if (path == "#") return 0;
  if (!number(STR_LENTW_STEIGERUNG, kMiscNumberPercent, "Steigerungsziel (%)", o.iSteigerung)) return 0;
  if (!datesRange(DAT_LENTW_VON, DAT_LENTW_BIS, o.iVon, o.iBis)) return 0;
  // Opened after the last input check. From here on each way out has to close the window again.
  progressOpen("Leistungsentwicklung wird erstellt");
  o.iBahn = courseOf(OPT_LENTW_25, OPT_LENTW_50, OPT_LENTW_FW);
  o.iNormtab = chosenData(COM_LENTW_TABELLE);
  o.bZrabz = on(CHE_LENTW_ZRABZ);
  o.bSparen = on(CHE_LENTW_SPAREN);
  o.bEinfach = on(CHE_LENTW_EINFACH);
  o.Strecken = tickedDistances(LII_LENTW_STRECKEN);
  std::vector<VEERGEXP_LENTW_SPORTLER> athletes;
  // The failure path closes the window itself, because on success it stays open until the document
  // is built as well.
  if (!veergexpLentwGather(o, athletes)) {
    progressClose();
    return 0;
  }
  VECVI_DOCUMENT* doc = veergexpLentwDocument(o, athletes);
  uiStatusSet(" ");
  uiProgressWindow(5);
  // Called for any output kind: preview and PDF are served, and another kind would just free the
  // document.
  finishDocument(doc, kind, path);
  return 1;
}

// Evaluates the distances of one athlete or of a group. Unlike the panels with a tick list, this
// one has a single distance box, whose choice is turned into the same kind of text list.
int veergexpStrecken(std::int64_t kind) {
  dbSelect(DB_CLUB);
  const std::string path = expChooseFile("Exportpfad auswählen", prefsStr("Letzter Pfad") + "Streckenstatistik", kind);
  if (path == "#") return 0;
  VEERGEXP_STRECKEN_OPTIONS o;
  if (!chosenPerson(COM_STRECKEN_SPORTLER, o.bGruppe, o.iAuswahl)) return 0;
  const long long at = rt::guiGetState(g(COM_STRECKEN_STRECKE));
  // Row 0 and no selection both mean all distances. The loop starts at 1 to skip the "< alle
  // Strecken >" entry; with a box of 5 rows it collects rows 1 to 4. A chosen row yields a list
  // with one text.
  if (at <= 0) {
    for (int i = 1; i < rt::guiCountItems(g(COM_STRECKEN_STRECKE)); ++i)
      o.Strecken.push_back(rt::guiGetItemText(g(COM_STRECKEN_STRECKE), i));
  } else {
    o.Strecken.push_back(rt::guiGetItemText(g(COM_STRECKEN_STRECKE), static_cast<int>(at)));
  }
  if (!datesRange(DAT_STRECKEN_VON, DAT_STRECKEN_BIS, o.iVon, o.iBis)) return 0;
  progressOpen("Streckenstatistik wird erstellt");
  o.iBahn = courseOf(OPT_STRECKEN_25, OPT_STRECKEN_50, OPT_STRECKEN_FW);
  // One flag is enough for the two sort options: false stands for sorting by time.
  o.bDatum = on(OPT_STRECKEN_DATUM);
  o.bEinfach = on(CHE_STRECKEN_EINFACH);
  o.iZpunkte = chosenData(COM_STRECKEN_ZPUNKTE);
  std::vector<VEERGEXP_STRECKEN_SPORTLER> athletes;
  const int ok = veergexpStreckenGather(o, athletes);
  uiProgressWindow(5);
  uiStatusSet(" ");
  if (!ok) return 0;
  if (kind == kExpPdf || kind == kExpPrinter) {
    finishDocument(veergexpStreckenDocument(o, athletes), kind, path);
  } else if (kind == kExpCsv) {
    CSVEXP_DEFINITION d;
    veergexpStreckenCsv(athletes, path, d);
    csvexpOpen(std::move(d));
  }
  return 1;
}

// Reads person, course, compact output and ticked distances; the panel has no period, so none is
// checked. Gathering runs without a progress window.
int veergexpBlztab(std::int64_t kind) {
  dbSelect(DB_CLUB);
  const std::string path =
      expChooseFile("Exportpfad auswählen", prefsStr("Letzter Pfad") + "Belastungszonentabelle", kind);
  if (path == "#") return 0;
  VEERGEXP_BLZTAB_OPTIONS o;
  if (!chosenPerson(COM_BLZTAB_AUSWAHL, o.bGruppe, o.iAuswahl)) return 0;
  o.iBahn = courseOf(OPT_BLZTAB_25, OPT_BLZTAB_50, OPT_BLZTAB_FW);
  // Passed on to the gathering, the document and the CSV functions as part of the options.
  o.bSparen = on(CHE_BLZTAB_SPAREN);
  o.Strecken = tickedDistances(LII_BLZTAB_STRECKEN);
  std::vector<VEERGEXP_BLZTAB_SPORTLER> athletes;
  if (!veergexpBlztabGather(o, athletes)) return 0;
  if (kind == kExpPdf || kind == kExpPrinter) {
    finishDocument(veergexpBlztabDocument(o, athletes), kind, path);
  } else if (kind == kExpCsv) {
    CSVEXP_DEFINITION d;
    veergexpBlztabCsv(o, athletes, path, d);
    csvexpOpen(std::move(d));
  }
  uiStatusSet(" ");
  return 1;
}

// The simplest of the person evaluations: no distance choice and no points, so person, period,
// course and the simplified events are all it reads. The CSV function needs the gathered list
// alone, while the document also takes the options.
int veergexpGesamt(std::int64_t kind) {
  dbSelect(DB_CLUB);
  const std::string path = expChooseFile("Exportpfad auswählen", prefsStr("Letzter Pfad") + "Gesamtstatistik", kind);
  if (path == "#") return 0;
  VEERGEXP_GESAMT_OPTIONS o;
  if (!chosenPerson(COM_GESAMT_SPORTLER, o.bGruppe, o.iAuswahl)) return 0;
  if (!datesRange(DAT_GESAMT_VON, DAT_GESAMT_BIS, o.iVon, o.iBis)) return 0;
  o.iBahn = courseOf(OPT_GESAMT_25, OPT_GESAMT_50, OPT_GESAMT_FW);
  o.bEinfach = on(CHE_GESAMT_EINFACH);
  std::vector<VEERGEXP_GESAMT> list;
  if (!veergexpGesamtGather(o, list)) return 0;
  if (kind == kExpPdf || kind == kExpPrinter) {
    finishDocument(veergexpGesamtDocument(o, list), kind, path);
  } else if (kind == kExpCsv) {
    CSVEXP_DEFINITION d;
    veergexpGesamtCsv(list, path, d);
    csvexpOpen(std::move(d));
  }
  return 1;
}

// ---------------------------------------------------------------------------------------------
// The module

namespace {

// Ties the three set-up steps to the system events that run them. They build on each other: the
// definition creates the controls, UiLoaded adds the list columns, and AfterListColInit adds the
// rows to them.
const SysModuleHook kHooks[] = {
    {SysEvent::UiDefinition, &veergexpHookUiDefinition},
    {SysEvent::UiLoaded, &veergexpHookUiLoaded},
    {SysEvent::AfterListColInit, &veergexpHookAfterListColInit},
};

}  // namespace

// A const object at namespace scope has internal linkage in C++. This declaration gives the
// definition below external linkage, so that other files can refer to the module.
extern const SysModule veergexpModule;
// Joins the identifier names, the hooks and the event handler into the one object through which
// the rest of the program reaches this page.
const SysModule veergexpModule = {kIdNames, kHooks, &veergexpUiEvents};
