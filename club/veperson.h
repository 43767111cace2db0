// Persons of the club database with their roles (athlete with para data, coach, official, club member):
// the person list, one person's record, the entry points other screens create persons through, and the
// person list export. No user interface here; the page "#CON_VEPERSON" lives in veperson_page.cpp.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "print/VecVi.h"

struct CSVEXP_DEFINITION;

// Role bits of a listed person.
constexpr std::int64_t VEPERSON_ROLE_ATHLETE = 1;
constexpr std::int64_t VEPERSON_ROLE_COACH = 2;
constexpr std::int64_t VEPERSON_ROLE_OFFICIAL = 4;
constexpr std::int64_t VEPERSON_ROLE_MEMBER = 8;

// ---------------------------------------------------------------------------------------------
// Person list

// The filters of the list.
struct VEPERSON_FILTER {
  std::int64_t iVerein = -1;     // club id; -1 none
  std::int64_t iGruppe = -1;     // group id; -1 none
  std::int64_t iGebVon = 0;      // birth date bounds yyyymmdd, inclusive; 0 none
  std::int64_t iGebBis = 0;
  std::int64_t iGeschlecht = 2;  // 0 female, 1 male, 2 both
  std::int64_t iRollen = 15;     // role bits; 0 lists the persons without a matching role
  std::int64_t iStatus = 1;      // 1 active, 0 inactive, 2 all
};

// One listed person.
struct VEPERSON_ENTRY {
  std::string zName;
  std::string zVorname;
  std::string zSortKey;     // surname directly followed by first name
  std::string zGeburtstag;  // dd.mm.yyyy, "" without birth date
  std::string zAdresse;     // "plz ort, street"; "" when all three are empty
  std::string zTelefon;
  std::string zEmail;
  std::int64_t iRollen = 0;  // the role bits the person was found under
  std::int64_t iId = -1;     // adresse.id
  std::int64_t iGeschlecht = 0;
};

// The persons the filters select, sorted by sort key in UTF-16 code units (upper case before lower
// case; equal keys in id order). 1, or 0 when a statement failed (reported; `entries` then holds
// nothing).
int vepersonListLoad(const VEPERSON_FILTER& filter, std::vector<VEPERSON_ENTRY>& entries);

// One group of a chooser.
struct VEPERSON_ITEM {
  std::int64_t iId = -1;
  std::string zName;
};
// Groups by name. 1, or 0 when the query failed.
int vepersonReadGroups(std::vector<VEPERSON_ITEM>& items);

// ---------------------------------------------------------------------------------------------
// Person record

// One role as the form shows it: the id of its row (-1 none), the role box and its details.
struct VEPERSON_ROLE {
  std::int64_t iId = -1;
  bool bOn = false;
  bool bAktiv = false;
  std::int64_t iVerein = -1;  // coach, official, member: the club (-1 none)
  bool operator==(const VEPERSON_ROLE&) const = default;
};

// The person form.
struct VEPERSON_FORM {
  std::int64_t iId = -1;  // adresse.id; -1 while the form holds a new person
  std::string zName, zVorname, zStrassenr, zPlz, zOrt, zTel, zFax, zEmail;
  std::int64_t iGeburtstag = 0;  // yyyymmdd, 0 none
  std::int64_t iGeschlecht = 1;  // 0 female, 1 male
  std::string zNation1, zNation2, zNation3;  // three-letter codes, "" none
  VEPERSON_ROLE Sportler;
  VEPERSON_ROLE Para;  // the athlete's para row
  std::string zDbsId, zIpcId, zLizenzjahr;  // digits as typed
  std::string zKlasseS = "AB", zKlasseB = "AB", zKlasseL = "AB";
  std::string zException;  // exception codes separated by single blanks
  VEPERSON_ROLE Kampfrichter;
  VEPERSON_ROLE Trainer;
  VEPERSON_ROLE Mitglied;
  std::string zMitgliedsnummer;
  bool operator==(const VEPERSON_FORM&) const = default;
};

// Shows or hides the progress window while a save or delete runs: operation 4 opens it with the
// title, 5 closes it. May be empty.
using VEPERSON_PROGRESS = std::function<void(int operation, const std::string& title)>;

// The stored person with its roles (the first row of each role); an empty form for an id without
// row (-1 for a new person). 1, or 0 when a statement failed.
int vepersonFormLoad(std::int64_t id, VEPERSON_FORM& form);
// Trims the texts, then checks them; 1 when the form may be saved, else 0 after an error box.
int vepersonFormCheck(VEPERSON_FORM& form);
// Saves the form as the club filter allows (club -1: refused with a box): the address, then each
// role as its box says, a removal only after its question. One transaction: a failed statement
// undoes the whole save (result 0); a declined question is no failure. The form takes the new ids.
// 1 after success, 0 when refused or failed. The progress window is closed on every way out.
int vepersonFormSave(VEPERSON_FORM& form, std::int64_t club, const VEPERSON_PROGRESS& progress = {});
// Deletes the stored person after a question, with everything that depends on it. 0 for id -1 (a
// new person), else 1 (also when declined or failed).
int vepersonDelete(std::int64_t id, const VEPERSON_PROGRESS& progress = {});

// Entry points other screens create records through (registered as "...()", called directly).
// A new person after the duplicate question; its id, or -1 when none was created.
std::int64_t _vepersonAddAdresse(const std::string& name, const std::string& vorname, std::int64_t geburtstag,
                                 std::int64_t geschlecht, const std::string& land, const std::string& plz,
                                 const std::string& ort, const std::string& strassenr, const std::string& tel,
                                 const std::string& fax, const std::string& email, const std::string& web,
                                 const std::string& nation1, const std::string& nation2,
                                 const std::string& nation3);
// A new athlete row; attest and annual licence -1 link the person's licence of that type when it
// has one. Its id, or -1.
std::int64_t _vepersonAddSportler(std::int64_t adresse, std::int64_t gruppe, std::int64_t attest,
                                  std::int64_t jahreslizenz, std::int64_t hs, std::int64_t ns,
                                  std::int64_t aktiv);
// A new membership under the smallest free id of the current connection. Its id, or -1.
std::int64_t _vepersonAddMitglied(std::int64_t adresse, std::int64_t verein, std::int64_t nummer,
                                  std::int64_t beitrag);

// ---------------------------------------------------------------------------------------------
// Person list export

// One row of the list: its check box and the texts of columns 0 to 5.
struct VEPERSON_EXPORT_ROW {
  bool bTicked = true;
  std::vector<std::string> Texts;
};

// The list and the frame "Ansicht exportieren" as the page shows them.
struct VEPERSON_EXPORT {
  std::string zTitle;
  std::vector<std::string> Titles;    // registered titles of list columns 0 to 5
  std::vector<double> Widths;         // their widths on screen; 0 while not laid out
  std::vector<double> Percent;        // their registered widths in percent
  std::vector<std::string> Spalten;   // items of the column chooser, in order
  std::vector<bool> SpaltenTicked;
  bool bVordruck = false;             // only the names filled in
  std::string zZeilenhoehe;           // row height in mm as typed
  std::vector<VEPERSON_EXPORT_ROW> Rows;
};

// The print document of the ticked rows (A4 landscape, column titles in the page header); the
// caller owns it.
VECVI_DOCUMENT* vepersonExportDocument(const VEPERSON_EXPORT& list);
// The CSV job "Personenliste" of every row for the file.
void vepersonExportCsv(const VEPERSON_EXPORT& list, const std::string& file, CSVEXP_DEFINITION& out);

// Registers the entry points by name.
void vepersonRegister();
