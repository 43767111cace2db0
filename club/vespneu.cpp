// Quick new athlete: the steps of the creation through the entry points of persons, licences and
// start rights, in one transaction.
#include "club/vespneu.h"

#include "app/misc.h"
#include "app/sys.h"
#include "club/velizenz.h"
#include "club/veperson.h"
#include "club/vestartr.h"
#include "db/cascade.h"
#include "db/db.h"
#include "rt/date.h"
#include "swim/values.h"

namespace {

constexpr std::int64_t kError = 2;
constexpr std::int64_t kSuccess = 16;

// True for an empty text too, since the search then also finds nothing; a tab counts as content.
bool blank(const std::string& text) {
  return text.find_first_not_of(' ') == std::string::npos;
}

// Returns -1 so that a failing step can gather its message and leave vespneuCreate in one
// statement.
std::int64_t failed(const std::string& text) {
  sysMessageAdd(VESPNEU_KEY, text, kError);
  return -1;
}

}  // namespace

// The form is checked before the write unit opens, so a refused form has written nothing. After
// that the order follows the ids: the person first, then the records that need its id, then the
// athlete, then the start right.
std::int64_t vespneuCreate(const VESPNEU_FORM& f) {
  if (blank(f.zName) || blank(f.zVorname)) return failed("Name und Vorname müssen mindestens angegeben sein.");
  if (const std::string refused = valuesBirthDateMessage(f.iGeburtstag, rt::dateToday()); !refused.empty())
    return failed(refused);
  std::int64_t nummer = 0;
  std::string refused;
  // The member number is read only when a club is chosen; with iVerein at -1, whatever was typed
  // there is ignored.
  if (f.iVerein >= 0 && !miscReadNumber(f.zMitgliedsnummer, kMiscNumberCode, "Mitgliedsnummer", nummer, refused))
    return failed(refused);
  dbSelect(DB_CLUB);
  // Everything or nothing: a failed step undoes the steps before it.
  DbWriteUnit unit;
  if (!unit.ok()) return failed("Beim Anlegen der Adressinformationen trat ein Fehler auf.");
  const std::int64_t person =
      _vepersonAddAdresse(f.zName, f.zVorname, f.iGeburtstag, f.iGeschlecht, "", f.zPlz, f.zOrt, f.zStrassenr,
                          f.zTel, f.zFax, f.zEmail, "", f.zNation1, f.zNation2, f.zNation3);
  if (person < 0) return failed("Beim Anlegen der Adressinformationen trat ein Fehler auf.");
  if (f.iVerein >= 0 && _vepersonAddMitglied(person, f.iVerein, nummer, -1) < 0)
    return failed("Beim Anlegen der Mitgliedschaft trat ein Fehler auf.");
  std::int64_t licence = -1;
  // The number decides whether a licence is created, so a date without a number creates none; for
  // the attest below the date decides.
  if (!f.zLizenznummer.empty()) {
    licence = _velizenzAddLizenz(person, VELIZENZ_TYP_JAHRESLIZENZ, "", f.zLizenznummer, f.iLizenzBis);
    if (licence < 0) return failed("Beim Anlegen der DSV-Jahreslizenz trat ein Fehler auf.");
  }
  std::int64_t attest = -1;
  if (f.iAttestBis > 0) {
    attest = _velizenzAddLizenz(person, VELIZENZ_TYP_ATTEST, "", "", f.iAttestBis);
    if (attest < 0) return failed("Beim Anlegen des Sportattests trat ein Fehler auf.");
  }
  // Licence and attest come first because the athlete takes their ids; either stays -1 when it was
  // not asked for.
  const std::int64_t athlete = _vepersonAddSportler(person, f.iGruppe, attest, licence, -1, -1, 1);
  if (athlete < 0) return failed("Beim Anlegen der Sportlerinformationen trat ein Fehler auf.");
  // Takes the athlete's id, not the person's, so it can only follow the athlete.
  if (f.iStartrecht >= 0 && _vestartrAddStartrecht(athlete, f.iStartrecht, f.iStartrechtVon, 0) < 0)
    return failed("Beim Anlegen des Startrechts trat ein Fehler auf.");
  dbSelect(DB_CLUB);
  if (!unit.commit()) return failed("Beim Anlegen der Sportlerinformationen trat ein Fehler auf.");
  // Reported only after the commit, so a failed commit never leaves a success message beside its
  // error.
  sysMessageAdd(VESPNEU_KEY, "Der neue Sportler wurde erfolgreich angelegt.", kSuccess);
  return athlete;
}
