// Clubs of the club database: list, form and contact queries, the checked all-or-nothing save with the
// home-club rule, the delete, and the club overview export.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

struct CSVEXP_DEFINITION;
struct VECVI_DOCUMENT;

// One row of the club list.
struct VEVEREIN_ROW {
  std::int64_t iId = -1;  // verein.id
  std::string zName;      // adresse.name
  std::string zKurz;      // adresse.vorname
  std::int64_t iLsv = 0;
  std::int64_t iVid = 0;
  std::int64_t iHome = 0;
  std::int64_t iKontakt = -1;
};

// The form of one club, texts as typed.
struct VEVEREIN_FORM {
  std::string zName;
  std::string zKurz;
  std::int64_t iLsv = 0;  // index of the federation item, 0 = none given
  std::string zKenn;      // federation club number as typed
  std::string zPlz;
  std::string zOrt;
  std::string zAdresse;  // street and number
  std::string zTel;
  std::string zFax;
  std::string zEmail;
  std::string zWeb;
  std::int64_t iHome = 0;  // 1: the home club
};

// One member of a club, a possible contact person.
struct VEVEREIN_CONTACT {
  std::int64_t iAdresse = -1;
  std::string zName;
  std::string zVorname;
  std::int64_t iGeschlecht = 0;
  std::int64_t iChecked = 0;  // 1: the club's contact
};

// The 19 items of the federation chooser; an item's index is the stored number.
const std::vector<std::string>& vevereinFederationItems();

// All clubs, in the order the database gives them (the user sorts the list). 1, or 0 after a
// failed query (reported), rows then empty.
int vevereinQueryList(std::vector<VEVEREIN_ROW>& rows);
// The five column texts of a list row: name, short name, federation name, club number, "X" or "".
std::vector<std::string> vevereinListTexts(const VEVEREIN_ROW& row);
// The form of a club. 1, or 0 when the query failed or found no club (the form is then untouched).
int vevereinQueryForm(std::int64_t club, VEVEREIN_FORM& form);
// The club's members by name, the contact ticked. 1, or 0 after a failed query.
int vevereinQueryContacts(std::int64_t club, std::vector<VEVEREIN_CONTACT>& contacts);

// 1 when the form may be saved: a name and a federation are given.
int vevereinCheck(const VEVEREIN_FORM& form);
// Saves the form as a new club (club -1) or over the existing one, with the contact (-1 none), and
// when the form marks the home club takes the mark from every other club. All in one transaction:
// 1 after success, 0 after a refused form or a failed write, and then nothing is written.
int vevereinWrite(std::int64_t club, const VEVEREIN_FORM& form, std::int64_t kontakt);
// Deletes the club with its dependent rows; its own address stays. 1, or 0 (nothing deleted).
int vevereinDeleteClub(std::int64_t club);

// ---------------------------------------------------------------------------------------------
// Club overview.

// One club of the overview: the list row's club id and its twelve fields (name, short name,
// federation, club number, then the contact's surname, first name, street, postcode, town,
// telephone, telefax and e-mail).
struct VEVEREIN_OVERVIEW {
  std::int64_t iId = -1;
  std::array<std::string, 12> zFields;
};

// Fills the contact fields of every club from its contact person (empty without one). 1, or 0
// after the first failed query.
int vevereinOverviewContacts(std::vector<VEVEREIN_OVERVIEW>& clubs);
// The contact line of the printed table.
std::string vevereinContactLine(const VEVEREIN_OVERVIEW& club);
// The printed table: A4 portrait, heading row on the first page, two lines per club kept together,
// a closing rule. The caller owns the document.
VECVI_DOCUMENT* vevereinOverviewDocument(const std::vector<VEVEREIN_OVERVIEW>& clubs);
// The CSV job "Vereinsübersicht" with its twelve columns and the clubs' fields as values.
void vevereinOverviewCsv(const std::vector<VEVEREIN_OVERVIEW>& clubs, const std::string& path,
                         CSVEXP_DEFINITION& definition);
