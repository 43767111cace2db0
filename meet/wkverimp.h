// Meet-definition import: the in-memory definition read from a DSV "Wettkampfdefinitionsliste" or a
// LENEX file, its two readers, the reading of a file with its protocol, and the writing of the
// definition into the competition database as a new meet.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

struct DSV_DATA;
struct LENEX_DOCUMENT;

// Name of the import protocol the reading fills.
inline constexpr const char* kWkverimpProtocol = "wkVerImport";

// Each record mirrors its table of the competition database field by field, id first. Links between
// the lists go by number: a competition belongs to every session whose nr is its iAbschnitt,
// rankings and qualifying times to every competition whose nr is their iWettkampf.

struct WKVERIMP_PERSON {  // person
  std::int64_t iId = 0;
  std::string zVorname, zName, zAdresse, zPlz, zOrt, zTelefon, zTelefax, zEmail;
  std::string zLand;  // country code as the file gives it
};

struct WKVERIMP_VERANSTALTUNG {  // veranstaltung
  std::int64_t iId = 0;
  WKVERIMP_PERSON Verantwortlicher;  // the organiser contact
  WKVERIMP_PERSON Meldeadresse;      // the entry address
  std::string zName, zVeranstalter, zAusrichter, zWebsite, zBesonderes, zBankinhaber, zBankiban, zBankbic,
      zBankinstitut;
  std::int64_t iMeldeschlussdatum = 0;  // yyyymmdd
  std::int64_t iMeldeschlusszeit = 0;   // hhmmss
  std::int64_t iMaxstarts = 0;
  std::string zWaehrung = "EUR";  // the fees' currency; a DSV file gives none
  std::string zNation;            // the meet's nation, else the venue's as the file gives it
};

struct WKVERIMP_ANLAGE {  // anlage
  std::int64_t iId = 0;
  std::string zName, zAdresse, zPlz, zOrt;
  std::int64_t iBahnlaenge = 0;  // course code
  std::string zTiefe, zTemperatur, zLeinen;
  std::int64_t iErstebahn = 0, iLetztebahn = 0;
};

struct WKVERIMP_ABSCHNITT {  // abschnitt
  std::int64_t iId = 0, iVeranstaltung = 0, iNr = 0;
  std::string zName;
  std::int64_t iDatum = 0;  // yyyymmdd; the times below hhmmss, 0 = none
  std::int64_t iEinlass = 0, iEinschwimmen = 0, iKarisitzung = 0, iTechsitzung = 0, iMannsitzung = 0,
               iBeginn = 0;
  std::string zRelativ;  // "nach vorherigem Abschnitt" or empty
  std::int64_t iEnde = 0, iAnlage = 0;
  WKVERIMP_ANLAGE Anlage;
  std::int64_t iZeitmessung = 0;  // timing code
};

struct WKVERIMP_WETTKAMPF {  // wettkampf up to pausenach
  std::int64_t iId = 0;
  std::int64_t iAbschnitt = 0;  // number of its session
  std::int64_t iUnzugeordnet = 0, iNr = 0, iSortpos = 0;
  std::string zName, zZusatz;
  std::int64_t iAnz = 0, iDistanz = 0;
  std::int64_t iSchwimmart = 0;  // stroke code; negative for a stroke no form knows
  std::int64_t iGens = 0, iArt = 0, iBestenliste = 0, iZwischenzeiten = 0, iSortierung = 0, iSortierungrf = 0,
               iDoppelbahn = 0, iMaxlaeufe = 0;
  std::int64_t iMeldegeld = 0;  // cents
  std::int64_t iMeldegeldrueck = 0, iMeldegeldenm = 0, iBeginn = 0, iEnde = 0, iPausenach = 0;
  // Not a column: the round the file names as the one a final or semi-final qualifies from, by
  // number and round (stored as wettkampf.qualidef); number 0 none.
  std::int64_t iQualiNr = 0, iQualiArt = 0;
};

// Age-group kinds (typ) of rankings and qualifying times: 0 birth years (bounds yyyymmdd), 1 ages,
// 2 youth classes, 3 Masters classes (class n = ages n..n+4), 4 relay total ages. A bound of 0 is open.
// iArt, not a column, is the round of the competition the file gave it under: with heats and final
// under one number each keeps its own; -1 (or a round no competition of the number has) links to
// every competition of the number.
struct WKVERIMP_STANDARDWERTUNG {  // standardwertung
  std::int64_t iId = 0;
  std::int64_t iWettkampf = 0;  // number of its competition
  std::int64_t iSortpos = 0, iTyp = 0, iWertmin = 0, iWertmax = 0;
  std::string zName, zSieger;
  std::int64_t iUnterdruecken = 0, iKeinplatz = 0, iTabelle = 0;
  std::int64_t iArt = -1;
};

struct WKVERIMP_PFLICHTZEIT {  // pflichtzeit
  std::int64_t iId = 0;
  std::int64_t iWettkampf = 0;  // number of its competition
  std::int64_t iTyp = 0, iWertmin = 0, iWertmax = 0;
  std::int64_t iZeit = 0;  // hundredths
  std::int64_t iArt = -1;
};

struct WKVERIMP_DEFINITION {
  WKVERIMP_VERANSTALTUNG Veranstaltung;
  std::vector<WKVERIMP_ABSCHNITT> mAbschnitte;
  std::vector<WKVERIMP_WETTKAMPF> mWettkaempfe;
  std::vector<WKVERIMP_STANDARDWERTUNG> mWertungen;
  std::vector<WKVERIMP_PFLICHTZEIT> mPflichtzeiten;
};

// The program's one definition, empty at start.
WKVERIMP_DEFINITION& wkverimpDefinition();
// Every text empty, every number 0, every list empty.
void wkverimpClear(WKVERIMP_DEFINITION& definition);

// ---------------------------------------------------------------------------------------------
// Readers; both fill the definition, which the caller has emptied.

// From the data of a DSV "Wettkampfdefinitionsliste" (version 6 or 7); always 1.
int wkverimpReadDsv(WKVERIMP_DEFINITION& definition, DSV_DATA& data);
// From the first MEET of a LENEX document; 0 (definition untouched) without a MEET, else 1.
int wkverimpReadLenex(WKVERIMP_DEFINITION& definition, LENEX_DOCUMENT* document);

// Opens (4, title) and closes (5) the progress window while a file is read. May be empty.
using WKVERIMP_PROGRESS = std::function<void(int operation, const std::string& title)>;

// Empties the definition and the protocol "wkVerImport", then reads the file by its extension
// ("dsv6", "dsv7", "lef", "lxf" in any letter case) into both; a file without lanes is noted as a
// warning. 1 when the read succeeded, 0 when it
// failed (the reasons are in the protocol), -1 for an empty path or another extension (nothing read,
// nothing in the protocol).
int wkverimpReadFile(WKVERIMP_DEFINITION& definition, const std::string& path,
                     const WKVERIMP_PROGRESS& progress = {});
// True for the extensions the reading accepts.
bool wkverimpKnownExtension(const std::string& path);
// Whether the definition names at least two lanes for the pool of its first session (DSV files
// name none); true without sessions.
bool wkverimpPoolLanesKnown(const WKVERIMP_DEFINITION& definition);
// The text of the pool choice's item that makes the pool from the file; it says when the file
// names no lanes.
std::string wkverimpPoolFromFileText(const WKVERIMP_DEFINITION& definition);

// ---------------------------------------------------------------------------------------------
// Writing.

// Stores the definition in the competition database as a new meet, all in one transaction.
// unassigned: competitions still without a known stroke; when above 0 the user is asked first.
// pool: the id of an existing pool for every session, or -1 to write the first session's pool.
// 1 when written or when the user declined to go on; 0 when a meet of that name exists (any letter
// case), the name query failed or a write failed or was refused (then nothing is written).
int wkverimpImport(const WKVERIMP_DEFINITION& definition, std::int64_t unassigned, std::int64_t pool,
                   const WKVERIMP_PROGRESS& progress = {});

// ---------------------------------------------------------------------------------------------
// Texts of the page.

// "4 x 50m Freistil mixed": count and " x " only for teams.
std::string wkverimpEventText(const WKVERIMP_WETTKAMPF& event);
// The link a text of the file may open: "http(s)://..." as it stands, an e-mail address as
// "mailto:" + address; "" for anything else (other schemes, the "-" placeholder, blanks).
std::string wkverimpWebLink(const std::string& text);
std::string wkverimpMailLink(const std::string& text);
