// Clubs of the club database: list, form and contact queries, the checked all-or-nothing save with the
// home-club rule, the delete, and the club overview export.
#include "club/veverein.h"

#include "app/misc.h"
#include "db/cascade.h"
#include "db/db.h"
#include "db/vecore.h"
#include "exchange/csvexp.h"
#include "print/VecVi.h"
#include "print/exp.h"
#include "swim/conv.h"

namespace {

// Serves both insert and update through `op`, so a new club and a changed one store the same set
// of fields. The short name goes in where a person's first name would stand; the queries below
// read it back from adresse.vorname.
int writeAddress(DB_WRITE_OP op, std::int64_t id, const VEVEREIN_FORM& f) {
  // A club's own address holds no person data: birthday, gender, country and nations stay empty.
  return vecoreWriteAdresse(op, id, f.zName, f.zKurz, 0, 0, "", f.zPlz, f.zOrt, f.zAdresse, f.zTel, f.zFax,
                            f.zEmail, f.zWeb, "", "", "");
}

// The address of an existing club; -1 when the query failed or the club has none.
std::int64_t addressOf(std::int64_t club) {
  // The functions here select the club database before their own statements instead of relying on
  // what an earlier call left selected.
  dbSelect(DB_CLUB);
  if (!dbExecute("SELECT adresse.id"
                 " FROM adresse, verein"
                 " WHERE verein.adresse = adresse.id"
                 " AND verein.id = " +
                 std::to_string(club)))
    return -1;
  // The id has to be read before dbFinishQuery ends the result. A missing row gives the same -1 as
  // a failed query, so vevereinWrite needs only one test.
  std::int64_t id = dbNextRow() ? dbGetLong(0) : -1;
  dbFinishQuery();
  return id;
}

}  // namespace

// The position of an entry equals the number in front of it: index 0 is the unknown federation,
// index 17 is "17 - Schwimmverband Nordrhein-Westfalen". Keep the order without gaps when changing
// the list. The vector is built on the first call and lives until the program ends, so the
// returned reference stays valid.
const std::vector<std::string>& vevereinFederationItems() {
  static const std::vector<std::string> items = {
      "< unbekannt >",
      "01 - Badischer Schwimmverband",
      "02 - Bayerischer Schwimmverband",
      "03 - Berliner Schwimmverband",
      "04 - Landesschwimmverband Brandenburg",
      "05 - Landesschwimmverband Bremen",
      "06 - Hamburger Schwimmverband",
      "07 - Hessischer Schwimmverband",
      "08 - Schwimmverband Mecklenburg-Vorpommern",
      "09 - Landesschwimmverband Niedersachsen",
      "10 - Schwimmverband Rheinland",
      "11 - Saarländischer Schwimm-Bund",
      "12 - Sächsischer Schwimm-Verband",
      "13 - Landesschwimmverband Sachsen-Anhalt",
      "14 - Schleswig-Holsteinischer Schwimmverband",
      "15 - Südwestdeutscher Schwimmverband",
      "16 - Thüringer Schwimmverband",
      "17 - Schwimmverband Nordrhein-Westfalen",
      "18 - Schwimmverband Württemberg",
  };
  return items;
}

// The rows are cleared before the query, so a failure leaves an empty list rather than the
// previous one. The join on the address means that a club without an address row does not appear.
int vevereinQueryList(std::vector<VEVEREIN_ROW>& rows) {
  rows.clear();
  dbSelect(DB_CLUB);
  // No ORDER BY: the user sorts the list by its columns.
  if (!dbExecute("SELECT adresse.name, adresse.vorname, verein.lsv, verein.vid, verein.home, verein.id,"
                 " verein.kontakt"
                 " FROM adresse, verein"
                 " WHERE verein.adresse = adresse.id"))
    return 0;
  while (dbNextRow()) {
    VEVEREIN_ROW r;
    // The column numbers follow the order of the SELECT list; a column inserted there shifts every
    // index after it.
    r.zName = dbGetString(0);
    r.zKurz = dbGetString(1);
    r.iLsv = dbGetLong(2);
    r.iVid = dbGetLong(3);
    r.iHome = dbGetLong(4);
    r.iId = dbGetLong(5);
    r.iKontakt = dbGetLong(6);
    rows.push_back(std::move(r));
  }
  dbFinishQuery();
  return 1;
}

// Gives five texts in a fixed order: name, short name, federation, club number, home mark. The
// federation number is turned into text first because convFederation translates between text
// forms; a home value of 1 gives "X", 0 gives an empty text.
std::vector<std::string> vevereinListTexts(const VEVEREIN_ROW& row) {
  return {row.zName, row.zKurz, convFederation(std::to_string(row.iLsv), CONV_DB, CONV_GERMAN),
          std::to_string(row.iVid), row.iHome > 0 ? "X" : ""};
}

// The form is written only when a row was found. After a 0, whether from a failed query or an
// unknown club, it still holds what the caller passed in.
int vevereinQueryForm(std::int64_t club, VEVEREIN_FORM& form) {
  dbSelect(DB_CLUB);
  if (!dbExecute("SELECT adresse.name, adresse.vorname, verein.lsv, verein.vid, adresse.plz, adresse.ort,"
                 " adresse.strassenr, adresse.tel, adresse.fax, adresse.email, adresse.web, verein.home"
                 " FROM adresse, verein"
                 " WHERE verein.adresse = adresse.id"
                 " AND verein.id = " +
                 std::to_string(club)))
    return 0;
  int found = 0;
  if (dbNextRow()) {
    form.zName = dbGetString(0);
    form.zKurz = dbGetString(1);
    form.iLsv = dbGetLong(2);
    // The number becomes text because the form edits it as text; vevereinWrite parses it back. A
    // club saved with an empty number is stored as 0 and therefore returns here as "0".
    form.zKenn = std::to_string(dbGetLong(3));
    form.zPlz = dbGetString(4);
    form.zOrt = dbGetString(5);
    form.zAdresse = dbGetString(6);
    form.zTel = dbGetString(7);
    form.zFax = dbGetString(8);
    form.zEmail = dbGetString(9);
    form.zWeb = dbGetString(10);
    form.iHome = dbGetLong(11);
    found = 1;
  }
  dbFinishQuery();
  return found;
}

// The candidates are the members of the club, found through mitglied. The club's own contact id
// comes along in each row, so marking the current contact needs no second query.
int vevereinQueryContacts(std::int64_t club, std::vector<VEVEREIN_CONTACT>& contacts) {
  contacts.clear();
  dbSelect(DB_CLUB);
  if (!dbExecute("SELECT adresse.id, adresse.vorname, adresse.name, adresse.geschlecht, verein.kontakt"
                 " FROM adresse, verein, mitglied"
                 " WHERE mitglied.adresse = adresse.id"
                 " AND mitglied.verein = verein.id"
                 " AND verein.id = " +
                 std::to_string(club) + " ORDER BY adresse.name, adresse.vorname"))
    return 0;
  while (dbNextRow()) {
    VEVEREIN_CONTACT c;
    c.iAdresse = dbGetLong(0);
    c.zVorname = dbGetString(1);
    c.zName = dbGetString(2);
    c.iGeschlecht = dbGetLong(3);
    const std::int64_t kontakt = dbGetLong(4);
    // -1 stands for no contact and must not match an address. With kontakt 12, the member whose
    // address id is 12 gets 1 and the others get 0.
    c.iChecked = kontakt != -1 && kontakt == c.iAdresse ? 1 : 0;
    contacts.push_back(std::move(c));
  }
  dbFinishQuery();
  return 1;
}

// A name and a federation other than 0 are required; the short name and the club number may be
// missing.
int vevereinCheck(const VEVEREIN_FORM& form) {
  return !form.zName.empty() && form.iLsv != 0 ? 1 : 0;
}

// A negative `club` inserts a new club, any other value updates that one. Each early return leaves
// before commit(), which is what the all-or-nothing rule rests on, so a new step must also return
// 0 on failure.
int vevereinWrite(std::int64_t club, const VEVEREIN_FORM& form, std::int64_t kontakt) {
  if (!vevereinCheck(form)) return 0;
  dbSelect(DB_CLUB);
  // Address, club and home mark stand or fall together: a failed step leaves no club without
  // address, no orphan address and no half-moved home mark.
  DbWriteUnit unit;
  if (!unit.ok()) return 0;
  std::int64_t vid = 0;  // 0 when empty
  std::string refused;
  // Parsed ahead of the first write, so an unreadable club number ends the save before any row is
  // touched.
  if (!miscReadNumber(form.zKenn, kMiscNumberCode, "Vereinskennzahl", vid, refused)) return 0;
  if (club < 0) {
    // The address comes first because the club row stores its id.
    const std::int64_t adresse = dbNewId("adresse");
    if (adresse < 0 || !writeAddress(DB_WRITE_INSERT, adresse, form)) return 0;
    dbSelect(DB_CLUB);
    // The parameter takes over the new id, so the home-mark step below spares the new club just as
    // it spares an updated one.
    club = dbNewId("verein");
    if (club < 0 || !vecoreWriteVerein(DB_WRITE_INSERT, club, adresse, form.iLsv, vid, form.iHome, kontakt))
      return 0;
  } else {
    // An update changes the address row the club already has; the club write then gets
    // DB_IGNORE_INT in the place where the insert passes the address id.
    const std::int64_t adresse = addressOf(club);
    if (adresse < 0 || !writeAddress(DB_WRITE_UPDATE, adresse, form)) return 0;
    if (!vecoreWriteVerein(DB_WRITE_UPDATE, club, DB_IGNORE_INT, form.iLsv, vid, form.iHome, kontakt)) return 0;
  }
  // At most one club keeps the mark: if club 3 was home and club 7 is saved with iHome 1, club 3
  // drops to 0 and 7 keeps its 1. Saving with iHome 0 leaves the other clubs alone, so there may
  // be no home club.
  if (form.iHome == 1) {
    dbSelect(DB_CLUB);
    if (!dbExecute("UPDATE verein SET home = 0 WHERE id <> " + std::to_string(club), "", 1)) return 0;
  }
  dbSelect(DB_CLUB);
  return unit.commit() ? 1 : 0;
}

int vevereinDeleteClub(std::int64_t club) {
  return dbDeleteCascadeVe("verein", "id", club, "");
}

// ---------------------------------------------------------------------------------------------
// Club overview

int vevereinOverviewContacts(std::vector<VEVEREIN_OVERVIEW>& clubs) {
  // Fills only zFields[4] to zFields[11]; the first four, printed as the club's own columns, must
  // come from the caller. If a query fails, the clubs before it are already filled and the rest
  // are unchanged.
  dbSelect(DB_CLUB);
  for (VEVEREIN_OVERVIEW& club : clubs) {
    if (!dbExecute("SELECT adresse.name, adresse.vorname, adresse.strassenr, adresse.plz, adresse.ort,"
                   " adresse.tel, adresse.fax, adresse.email"
                   " FROM adresse, verein"
                   " WHERE verein.kontakt = adresse.id"
                   " AND verein.id = " +
                   std::to_string(club.iId)))
      return 0;
    const bool found = dbNextRow() != 0;
    // The SELECT order sets the target: column 0, the name, goes to field 4 and column 7, the
    // e-mail, to field 11. Without a contact the fields are emptied, so no older values remain.
    for (int f = 0; f < 8; ++f) club.zFields[4 + f] = found ? dbGetString(f) : std::string();
    dbFinishQuery();
  }
  return 1;
}

// Commas and labels are fixed text and appear even when the fields between them are empty. Postal
// code and town, fields 7 and 8, are joined by a space only.
std::string vevereinContactLine(const VEVEREIN_OVERVIEW& club) {
  const auto& f = club.zFields;
  return f[4] + ", " + f[5] + ", " + f[6] + ", " + f[7] + " " + f[8] + ", Telefon: " + f[9] +
         ", Telefax: " + f[10] + ", E-Mail: " + f[11];
}

// Gives nullptr when the document cannot be created; otherwise the finished document passes to the
// caller, as nothing here closes it.
VECVI_DOCUMENT* vevereinOverviewDocument(const std::vector<VEVEREIN_OVERVIEW>& clubs) {
  VECVI_DOCUMENT* doc = vecviCreate("210,297", 1);
  if (!doc) return nullptr;
  EXP_HEADER header;
  header.zTitle = "Vereinsübersicht";
  expPageHeader(doc, header);
  expPageFooter(doc, header);
  // One percent of the width, so cell widths read as percentages. The four columns 45, 8, 35 and
  // 12 add up to 100; changing one means adjusting another, in the heading and in the club rows
  // alike.
  const double u = vecviGetPageWidth(doc, 0, 1) / 100;

  vecviBeginSection(doc, "", 0, 0);
  // The heading row opens the first body block, so it is printed on the first page only.
  vecviBeginBlock(doc, 0);
  vecviSetFont(doc, "Arial", VECVI_FONT_BOLD, 3);
  const auto heading = [&](double width, const char* text, std::int64_t ln) {
    vecviTextCell(doc, width * u, 5, text, ln, VECVI_BORDER_NONE, VECVI_ALIGN_LEFT, VECVI_VALIGN_CENTER, 0);
  };
  heading(45, "Name", VECVI_LN_RIGHT);
  heading(8, "Kürzel", VECVI_LN_RIGHT);
  heading(35, "Landesschwimmverband", VECVI_LN_RIGHT);
  heading(12, "DSV-Kennzahl", VECVI_LN_NEXTLINE);
  vecviSetFont(doc, "Arial", VECVI_FONT_REGULAR, 3);

  for (const VEVEREIN_OVERVIEW& club : clubs) {
    // One block per club keeps its two lines on one page.
    vecviBeginBlock(doc, 0);
    // Differs from the heading cell in its top border, which draws a line above each club.
    const auto cell = [&](double width, const std::string& text, std::int64_t ln) {
      vecviTextCell(doc, width * u, 5, text, ln, VECVI_BORDER_TOP, VECVI_ALIGN_LEFT, VECVI_VALIGN_CENTER, 0);
    };
    cell(45, club.zFields[0], VECVI_LN_RIGHT);
    cell(8, club.zFields[1], VECVI_LN_RIGHT);
    cell(35, club.zFields[2], VECVI_LN_RIGHT);
    cell(12, club.zFields[3], VECVI_LN_NEXTLINE);
    vecviLn(doc, 0.5);
    vecviSetFont(doc, "Arial", VECVI_FONT_REGULAR, 2);
    // An empty cell of 20 percent indents the contact line, which takes the remaining 80.
    vecviTextCell(doc, 20 * u, 5, "", VECVI_LN_RIGHT, VECVI_BORDER_NONE, VECVI_ALIGN_RIGHT, VECVI_VALIGN_CENTER,
                  0);
    // A long contact line takes the lines it needs instead of being cut off.
    vecviParagraphCell(doc, 80 * u, 0, vevereinContactLine(club), VECVI_LN_NEXTLINE, VECVI_BORDER_NONE,
                       VECVI_ALIGN_LEFT, 0);
    // Back to size 3, or the next club's first line would be printed in the small contact size.
    vecviSetFont(doc, "Arial", VECVI_FONT_REGULAR, 3);
  }
  // Closing rule across the usable width.
  vecviTextCell(doc, 0, 2, "", VECVI_LN_RIGHT, VECVI_BORDER_TOP, VECVI_ALIGN_LEFT, VECVI_VALIGN_CENTER, 0);
  return doc;
}

void vevereinOverviewCsv(const std::vector<VEVEREIN_OVERVIEW>& clubs, const std::string& path,
                         CSVEXP_DEFINITION& definition) {
  struct Column {
    const char* name;
    const char* description;
    const char* pattern;
  };
  // The order matches zFields: entry c describes field c, for the heading as well as the value. A
  // new column needs its field at the same index and a higher 12 in the array and both loops.
  static const Column kColumns[12] = {
      {"Vereinsname", "Name des Vereins", ".*"},
      {"Kürzel", "Kurzbezeichnung des Vereins", ".*"},
      {"Name LSV", "Name des Landesschwimmverbands", ".*"},
      {"DSV-Kennzahl", "Kennzahl des Vereins beim DSV", "\\d+"},
      {"Name Kontakt", "Name der Kontaktperson", ".*"},
      {"Vorname Kontakt", "Vorname der Kontaktperson", ".*"},
      {"Adresse Kontakt", "Adresse der Kontaktperson", ".*"},
      {"PLZ Kontakt", "Postleitzahl der Kontaktperson", ".*"},
      {"Ort Kontakt", "Wohnort der Kontaktperson", ".*"},
      {"Telefon Kontakt", "Telefonnummer(n) der Kontaktperson", ".*"},
      {"Telefax Kontakt", "Telefaxnummer(n) der Kontaktperson", ".*"},
      {"E-Mail Kontakt", "E-Mail-Adresse der Kontaktperson", ".*"},
  };
  // Starting from a fresh definition keeps columns and values of an earlier use out of this
  // export.
  definition = CSVEXP_DEFINITION{};
  definition.zSubject = "Vereinsübersicht";
  definition.zFile = path;
  for (int c = 0; c < 12; ++c)
    csvexpAddColumn(&definition, kColumns[c].name, kColumns[c].description, kColumns[c].pattern, c, 1);
  for (const VEVEREIN_OVERVIEW& club : clubs)
    for (int c = 0; c < 12; ++c) csvexpAddValue(&definition, kColumns[c].name, club.zFields[c]);
}
