// Entry documents built from the club's entries: fee list, entry list, entry form, bank transfer
// sheet. Plain arguments in, documents and files out; the page hands over what its controls hold.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "club/vemeldexp.h"
#include "print/VecVi.h"
#include "print/htmltpl.h"

struct CSVEXP_DEFINITION;

// ---- HTML values --------------------------------------------------------------------------------
// The meet and club placeholders (WETTKAMPF ... EMAIL); the engine escapes them as it fills.
HtmlValues vemeldexpHtmlHead(const VEMELDEXP_INFO& info);
// Outcomes of an HTML document.
constexpr int kVemeldexpHtmlOk = 1;
constexpr int kVemeldexpHtmlNoTemplate = -1;  // the template cannot be opened (nothing created)
constexpr int kVemeldexpHtmlNoOutput = -2;    // the output cannot be created or written

// ---- Fees ---------------------------------------------------------------------------------------
// One row of the fee list as shown: texts of Posten, Anzahl, Einzelbetrag, Gesamtbetrag.
struct VEMELDEXP_FEE {
  std::string zPosten, zAnzahl, zEinzel, zGesamt;
};
std::string vemeldexpAmount(std::int64_t cents);
std::int64_t vemeldexpCents(const std::string& amount);
// A row from typed texts: the amount normalised, the total amount times count.
VEMELDEXP_FEE vemeldexpFeeRow(const std::string& posten, const std::string& anzahl, const std::string& betrag);
// The stored items of meet and club (a flat fee shown as such); -1 when the query fails.
int vemeldexpStoredFees(std::int64_t meet, std::int64_t club, std::vector<VEMELDEXP_FEE>& out);
// The items computed from the entries (club < 0: every club); 0 when a query fails.
int vemeldexpComputeFees(std::int64_t meet, std::int64_t club, std::vector<VEMELDEXP_FEE>& out);
// Sum of the Gesamtbetrag column, in cents.
std::int64_t vemeldexpFeeSum(const std::vector<VEMELDEXP_FEE>& rows);
// Replaces the stored items in one transaction: 1, or 0 with the items before kept.
int vemeldexpStoreFees(std::int64_t meet, std::int64_t club, const std::vector<VEMELDEXP_FEE>& rows);

// ---- Entry list ---------------------------------------------------------------------------------
struct VEMELDEXP_MELDEZEILE {
  std::int64_t iGens = 0, iJahrgang = 0;
  std::string zName, zVorname;
  std::int64_t iWkNr = 0, iLaenge = 0;
  std::string zStrokeShort, zStrokeName;
  std::int64_t iZeit = 0, iDsvId = 0, iAnz = 1;
};
// Individual rows (group ids, empty: all) then relay rows; the counts of both.
int vemeldexpQueryEntryList(std::int64_t meet, std::int64_t club, const std::vector<std::int64_t>& groups,
                            std::vector<VEMELDEXP_MELDEZEILE>& rows, int& individual, int& relay);
// "DSV-ID: 000042", "keine DSV-ID vorhanden".
std::string vemeldexpDsvIdText(std::int64_t dsvId);
VECVI_DOCUMENT* vemeldexpBuildEntryListDoc(const VEMELDEXP_INFO& info, const std::string& groups,
                                           const std::vector<VEMELDEXP_MELDEZEILE>& rows, int individual,
                                           int relay);
void vemeldexpEntryListCsv(const std::vector<VEMELDEXP_MELDEZEILE>& rows, CSVEXP_DEFINITION& def);
int vemeldexpEntryListHtml(const std::string& templatePath, const std::string& path, const VEMELDEXP_INFO& info,
                           const std::vector<VEMELDEXP_MELDEZEILE>& rows, int individual, int relay);

// ---- Entry form ---------------------------------------------------------------------------------
struct VEMELDEXP_OFFICIAL_LINE {
  std::string zName;  // formatted
  std::string zStufe;  // group code
  std::int64_t iAbschnitt = 0;
  std::string zEinsatz;
};
// Registrations of the club's officials for the meet; -1 when the query fails.
std::int64_t vemeldexpCountOfficials(std::int64_t meet, std::int64_t club);
// Session offers of officials with a licence, by name and session.
int vemeldexpQueryOfficialSessions(std::int64_t meet, std::int64_t club, std::vector<VEMELDEXP_OFFICIAL_LINE>& out);
// Registrations of officials with a licence (one per registration).
int vemeldexpQueryOfficials(std::int64_t meet, std::int64_t club, std::vector<VEMELDEXP_OFFICIAL_LINE>& out);
struct VEMELDEXP_FORM {
  std::vector<VEMELDEXP_FEE> fees;
  std::string zTotal;     // the total text as the fee tab shows it
  std::string zPayment;   // way of payment
  std::string zDeclaration;  // the joined declaration texts ("" none)
  bool bDeclaration = false;  // at least one declaration box ticked
  bool bSignature = false, bSignaturePicture = false;
  std::int64_t iSignatureImage = 0;  // the loaded signature picture (the cell keeps a copy), 0 none
};
// The declaration texts of the ticked boxes (Ermächtigung, Sportgesundheit, Registrierung,
// Staffelteilnehmer, Datenschutz), each followed by a blank.
std::string vemeldexpDeclarationText(const bool ticked[5]);
VECVI_DOCUMENT* vemeldexpBuildEntryFormDoc(std::int64_t meet, std::int64_t club, const VEMELDEXP_INFO& info,
                                           const VEMELDEXP_FORM& form);
int vemeldexpEntryFormHtml(const std::string& templatePath, const std::string& path, std::int64_t meet,
                           std::int64_t club, const VEMELDEXP_INFO& info, const VEMELDEXP_FORM& form);

// ---- Bank transfer sheet ------------------------------------------------------------------------
struct VEMELDEXP_BANK {
  std::string zInhaber, zInstitut, zIban, zBic, zZweck;
};
// The five fields of a stored text; the stored text of five fields (line breaks in a field become
// blanks: the choice texts are split at them).
VEMELDEXP_BANK vemeldexpBankParse(const std::string& stored);
std::string vemeldexpBankJoin(const VEMELDEXP_BANK& bank);
// Empty when the connection can be stored; else the message naming the first field that holds the
// stored text's separator, which would shift every later field.
std::string vemeldexpBankFault(const VEMELDEXP_BANK& bank);
// The stored connection of a meet; -1 when the query fails, 0 no row, 1 found.
int vemeldexpQueryBank(std::int64_t meet, std::string& stored);
// Stores the connection of one meet (bound value, this column of this row only). 1, or 0 when the
// statement fails or a field holds the separator (nothing stored).
int vemeldexpStoreBank(std::int64_t meet, const VEMELDEXP_BANK& bank);
// The comparison key of a connection (without its purpose).
std::string vemeldexpBankKey(const VEMELDEXP_BANK& bank);
// The distinct stored connections as choice texts; 0 when the query fails.
int vemeldexpBankChoices(std::vector<std::string>& out);
// The fields of a choice text (purpose left empty).
VEMELDEXP_BANK vemeldexpBankFromChoice(const std::string& text);
VECVI_DOCUMENT* vemeldexpBuildTransferDoc(const VEMELDEXP_INFO& info, const VEMELDEXP_BANK& bank,
                                          const std::string& total);
int vemeldexpTransferHtml(const std::string& templatePath, const std::string& path, const VEMELDEXP_INFO& info,
                          const VEMELDEXP_BANK& bank, const std::string& total);

// ---- Coaches entry list -------------------------------------------------------------------------
struct PG_NORMTAB_TAB;
struct VEMELDEXP_TRAINERZEILE {
  std::int64_t iSportler = 0, iSchwimmart = 0, iGens = 0, iGeburtstag = 0, iJahrgang = 0;
  std::string zName, zVorname;
  std::int64_t iAbschnitt = 0, iWkNr = 0, iLaenge = 0;
  std::string zStroke;
  std::int64_t iZeit = 0;       // hundredths; no entry time is kept as 1000000000
  std::int64_t iShown = -1;     // -1 the entry time, else the best time found
  std::int64_t iAnz = 0;        // swimmers of a relay, 0 for an individual entry
  std::int64_t iKey = 0;        // session number * 1000 + sort position
};
// The entries of the club (groups and sessions as filters, empty: all; relays on request) with
// the time to show: course -1 the entry time, 0 the best time of any course, else of that course.
int vemeldexpQueryCoachRows(std::int64_t meet, std::int64_t club, const std::vector<std::int64_t>& groups,
                            const std::vector<std::int64_t>& sessions, bool relays, std::int64_t course,
                            std::vector<VEMELDEXP_TRAINERZEILE>& rows);
// Event by event; inside an event by the option (0 entry time descending, 1 ascending, 2 year of
// birth descending, 3 ascending, other: none), then by surname as bytes, then as found.
void vemeldexpSortCoachRows(std::vector<VEMELDEXP_TRAINERZEILE>& rows, int option);
// The event text of a row: "100 F w", "4x100 L x".
std::string vemeldexpCoachEventText(const VEMELDEXP_TRAINERZEILE& row);
VECVI_DOCUMENT* vemeldexpBuildCoachListDoc(const VEMELDEXP_INFO& info, const std::string& groups,
                                           const std::vector<VEMELDEXP_TRAINERZEILE>& rows,
                                           const PG_NORMTAB_TAB* table);
