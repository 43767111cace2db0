#include "db/dblay.h"

#include <charconv>
#include <cstdint>
#include <cstdio>
#include <string_view>
#include <system_error>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "app/sys.h"

namespace {

// SQL type texts; their blanks are part of the declaration.
constexpr const char* I = "INTEGER";
constexpr const char* IN = "INTEGER  NOT NULL";
constexpr const char* T = "TEXT";
constexpr const char* TN = "TEXT     NOT NULL";
constexpr const char* TN2 = "TEXT  NOT NULL";
constexpr const char* T3 = "TEXT(3)";
constexpr const char* T4 = "TEXT(4)";
constexpr const char* F = "FLOAT  ";

struct Decl {
  const char* table;
  std::vector<std::pair<const char*, const char*>> columns;
};

const std::vector<Decl>& clubLayout() {
  static const std::vector<Decl> layout = {
      {"abschnitt",
       {{"datum", IN},
        {"einlass", I},
        {"einschwimmen", I},
        {"maxstarts", I},
        {"nr", IN},
        {"veranstaltung", IN},
        {"zeit", I},
        {"relativ", I}}},
      {"adresse",
       {{"vorname", T},
        {"name", TN},
        {"geburtstag", IN},
        {"geschlecht", IN},
        {"land", T},
        {"plz", T},
        {"ort", T},
        {"strassenr", T},
        {"tel", T},
        {"fax", T},
        {"email", T},
        {"web", T},
        {"nation1", T3},
        {"nation2", T3},
        {"nation3", T3}}},
      {"anwesenheit", {{"einheit", IN}, {"adresse", I}, {"gruppe", I}, {"stunden", F}}},
      {"bestzeit",
       {{"sportler", IN},
        {"distanz", IN},
        {"schwimmart", IN},
        {"bahnlaenge", IN},
        {"zeit", I},
        {"veranstaltung", I}}},
      {"einheit", {{"datum", IN}, {"zeit", I}, {"dauer", I}, {"anm", T}, {"typ", I}}},
      {"einzelergebnis", {{"sportler", IN}, {"wettkampf", IN}, {"zeittyp", I}, {"zeit", I}, {"platz", I}}},
      {"gruppe", {{"name", TN}, {"jgvon", I}, {"jgbis", I}}},
      {"gruppentage",
       {{"gruppe", IN}, {"mo", I}, {"di", I}, {"mi", I}, {"do", I}, {"fr", I}, {"sa", I}, {"so", I}}},
      {"info", {{"typ", T}, {"wert", T}}},
      {"kampfrichter", {{"adresse", IN}, {"verein", I}, {"lizenz", I}, {"aktiv", I}}},
      {"kampfrichterabschnitt", {{"kampfrichtermeldung", IN}, {"abschnitt", IN}, {"einsatz", T}}},
      {"kampfrichtermeldung", {{"kampfrichter", IN}, {"veranstaltung", IN}}},
      {"lizenztyp", {{"name", TN2}, {"kurz", T}, {"aussteller", T}}},
      {"lizenz", {{"lizenztyp", IN}, {"adresse", IN}, {"stufe", T}, {"code", T}, {"ablauf", I}}},
      {"meldebogen", {{"veranstaltung", IN}, {"verein", IN}, {"posten", T}, {"anzahl", I}, {"betrag", I}}},
      {"meldung", {{"sportler", IN}, {"wettkampf", IN}, {"zeittyp", I}, {"zeit", I}}},
      {"mitglied", {{"adresse", IN}, {"nummer", I}, {"beitrag", I}, {"verein", IN}}},
      {"para",
       {{"sportler", IN},
        {"dbsid", I},
        {"ipcid", I},
        {"lizenzjahr", I},
        {"startklasses", T3},
        {"startklasseb", T4},
        {"startklassel", T4},
        {"exception", T}}},
      {"pflichtzeit", {{"wettkampf", IN}, {"typ", I}, {"wertmin", I}, {"wertmax", I}, {"zeit", I}}},
      {"sportler",
       {{"adresse", IN},
        {"gruppe", I},
        {"attest", I},
        {"jahreslizenz", I},
        {"hs", I},
        {"ns", I},
        {"aktiv", I}}},
      {"staffel",
       {{"nr", I},
        {"name", T},
        {"veranstaltung", IN},
        {"gens", IN},
        {"jgvon", I},
        {"jgbis", I},
        {"verein", IN}}},
      {"staffelschwimmer", {{"sportler", IN}, {"meldung", IN}, {"position", I}}},
      {"startrecht", {{"sportler", IN}, {"verein", IN}, {"datumvon", I}, {"datumbis", I}}},
      {"testtyp", {{"name", TN}, {"anz", I}, {"typ", I}}},
      {"testsatz", {{"testtyp", IN}, {"datum", IN}}},
      {"testeintrag", {{"testsatz", IN}, {"sportler", IN}, {"nr", IN}, {"wert", I}}},
      {"trainer", {{"adresse", IN}, {"gehalt", I}, {"verein", I}, {"lizenz", I}, {"aktiv", I}}},
      {"trainermeldung", {{"trainer", IN}, {"veranstaltung", IN}}},
      {"veranstaltung",
       {{"anzabschnitt", I},
        {"datumvon", IN},
        {"datumbis", IN},
        {"einzelmeldegeld", I},
        {"geldpauschal", I},
        {"kontakt", I},
        {"maxstarts", I},
        {"meldeschlussdatum", I},
        {"meldeschlusszeit", I},
        {"name", TN},
        {"staffelmeldegeld", I},
        {"status", I},
        {"web", T},
        {"zeitnahme", I},
        {"bankverbindung", T},
        {"ortname", T},
        {"bahnlaenge", I}}},
      {"verein", {{"adresse", IN}, {"lsv", I}, {"vid", I}, {"home", I}, {"kontakt", I}}},
      {"wertung", {{"wettkampf", IN}, {"sortpos", I}, {"typ", I}, {"jgvon", I}, {"jgbis", I}}},
      {"wettkampf",
       {{"abschnitt", IN},
        {"sortpos", I},
        {"anz", I},
        {"art", I},
        {"gens", IN},
        {"laenge", IN},
        {"meldegeld", I},
        {"nr", IN},
        {"schwimmart", IN},
        {"veranstaltung", IN},
        {"bestenliste", I},
        {"lenexid", I}}},
      {"trainerfuergruppe", {{"gruppe", IN}, {"trainer", IN}, {"von", I}, {"bis", I}}},
      {"wasseraufgabe",
       {{"einheit", IN}, {"nr", I}, {"bz", I}, {"dauer", I}, {"wiederholung", I}, {"gesamt", F}, {"anm", T}}},
      {"wasserteilarbeit",
       {{"wasseraufgabe", IN},
        {"be", I},
        {"ar", I},
        {"str", I},
        {"ges", I},
        {"de", I},
        {"ru", I},
        {"br", I},
        {"fr", I},
        {"sko", I},
        {"hs", I},
        {"ns", I}}},
      {"zwischenergebnis", {{"ergebnis", IN}, {"distanz", IN}, {"zeit", I}}},
  };
  return layout;
}

const std::vector<Decl>& competitionLayout() {
  static const std::vector<Decl> layout = {
      {"abschnitt",
       {{"veranstaltung", IN},
        {"nr", IN},
        {"name", T},
        {"datum", IN},
        {"einlass", I},
        {"einschwimmen", I},
        {"karisitzung", I},
        {"techsitzung", I},
        {"mannsitzung", I},
        {"beginn", I},
        {"relativ", T},
        {"ende", I},
        {"anlage", I},
        {"zeitmessung", I}}},
      {"anlage",
       {{"name", T},
        {"adresse", T},
        {"plz", T},
        {"ort", T},
        {"bahnlaenge", I},
        {"tiefe", T},
        {"temperatur", T},
        {"leinen", T},
        {"erstebahn", I},
        {"letztebahn", I}}},
      {"info", {{"typ", T}, {"wert", T}}},
      {"kampfrichter", {{"name", TN}, {"vorname", T}, {"gruppe", I}, {"lizenz", T}, {"verein", IN}}},
      {"kampfrichterabschnitt", {{"kampfrichtermeldung", IN}, {"abschnitt", IN}, {"einsatz", T}}},
      {"kampfrichtermeldung", {{"kampfrichter", IN}, {"veranstaltung", IN}}},
      {"lauf",
       {{"wettkampf", IN}, {"nr", IN}, {"zeit", I}, {"doppel", I}, {"pausenach", I}, {"pausetext", T}}},
      {"person",
       {{"name", TN2},
        {"vorname", T},
        {"adresse", T},
        {"plz", T},
        {"ort", T},
        {"telefon", T},
        {"telefax", T},
        {"email", T},
        {"land", T3}}},
      {"pflichtzeit", {{"wettkampf", I}, {"typ", I}, {"wertmin", I}, {"wertmax", I}, {"zeit", I}}},
      {"reaktionszeit", {{"start", IN}, {"zeit", I}}},
      {"rueckweisung",
       {{"sportler", I}, {"staffel", I}, {"wettkampf", IN}, {"meldezeit", I}, {"bemerkung", T}}},
      {"sportler",
       {{"name", TN},
        {"vorname", T},
        {"gens", IN},
        {"datum", IN},
        {"dsvid", I},
        {"verein", IN},
        {"nation1", T3},
        {"nation2", T3},
        {"nation3", T3}}},
      {"staffel",
       {{"nr", I}, {"name", T}, {"gens", IN}, {"typ", I}, {"wertmin", I}, {"wertmax", I}, {"verein", IN}}},
      {"staffelsportler", {{"sportler", IN}, {"start", IN}, {"position", I}}},
      {"standardwertung",
       {{"wettkampf", IN},
        {"sortpos", I},
        {"typ", I},
        {"wertmin", I},
        {"wertmax", I},
        {"name", T},
        {"sieger", T},
        {"unterdruecken", I},
        {"keinplatz", I},
        {"tabelle", I}}},
      {"start",
       {{"sportler", I},
        {"staffel", I},
        {"wettkampf", IN},
        {"lauf", I},
        {"bahn", I},
        {"meldezeit", I},
        {"endzeit", I},
        {"einlauf", I},
        {"lenpunkte", I},
        {"status", I},
        {"disqbem", T},
        {"disqzeit", I},
        {"ersatz", I}}},
      {"trainer", {{"name", TN}, {"vorname", T}, {"verein", IN}}},
      {"trainermeldung", {{"trainer", IN}, {"veranstaltung", IN}}},
      {"veranstaltung",
       {{"name", TN},
        {"veranstalter", T},
        {"ausrichter", T},
        {"website", T},
        {"besonderes", T},
        {"verantwortlicher", I},
        {"meldeadresse", I},
        {"bankinhaber", T},
        {"bankiban", T},
        {"bankbic", T},
        {"bankinstitut", T},
        {"meldeschlussdatum", I},
        {"meldeschlusszeit", I},
        {"maxstarts", I},
        {"waehrung", T3},
        {"nation", T3}}},
      {"verein", {{"veranstaltung", IN}, {"name", TN}, {"kontakt", I}, {"land", T}, {"lsv", I}, {"dsv", I}}},
      {"wettkampf",
       {{"abschnitt", I},
        {"unzugeordnet", I},
        {"nr", IN},
        {"sortpos", I},
        {"name", T},
        {"zusatz", T},
        {"anz", I},
        {"distanz", IN},
        {"schwimmart", IN},
        {"gens", IN},
        {"art", I},
        {"bestenliste", I},
        {"zwischenzeiten", I},
        {"sortierung", I},
        {"sortierungrf", I},
        {"doppelbahn", I},
        {"maxlaeufe", I},
        {"meldegeld", I},
        {"meldegeldrueck", I},
        {"meldegeldenm", I},
        {"beginn", I},
        {"ende", I},
        {"pausenach", I},
        {"pauselauf", I},
        {"pausetext", T},
        {"setzdatum", I},
        {"setzzeit", I},
        {"setztext", T},
        {"status", I},
        {"quali", I},
        {"finalbahnen", I},
        {"qualidef", I}}},
      // What the heat-file watch did to a lane and which files it took, so a restart neither takes
      // an unchanged file again nor loses the conflicts and backup times the desk still chooses.
      {"zeitnahmebahn",
       {{"start", IN}, {"datei", T}, {"zeit", I}, {"status", I}, {"werte", T}, {"art", I}, {"grund", T}}},
      {"zeitnahmedatei",
       {{"veranstaltung", IN},
        {"abschnitt", I},
        {"name", T},
        {"version", T},
        {"uhrzeit", T},
        {"ergebnis", T},
        {"meldungen", T},
        {"ok", I}}},
      {"zwischenzeit", {{"start", IN}, {"distanz", IN}, {"zeit", I}}},
  };
  return layout;
}

// Indexes on the reference columns that the writers' checks, the cascades and the lists look up,
// and on the names and licence codes the file imports match athletes by (columns separated by
// ", "). Ids need none: they are the tables' row keys.
struct IndexDecl {
  const char* table;
  const char* columns;
};

const std::vector<IndexDecl>& clubIndexes() {
  static const std::vector<IndexDecl> indexes = {
      {"abschnitt", "veranstaltung"},
      {"adresse", "name, vorname"},
      {"anwesenheit", "adresse"},
      {"anwesenheit", "einheit"},
      {"anwesenheit", "gruppe"},
      {"bestzeit", "sportler"},
      {"bestzeit", "veranstaltung"},
      {"einzelergebnis", "sportler"},
      {"einzelergebnis", "wettkampf"},
      {"gruppentage", "gruppe"},
      {"kampfrichter", "adresse"},
      {"kampfrichter", "verein"},
      {"kampfrichter", "lizenz"},
      {"kampfrichterabschnitt", "kampfrichtermeldung"},
      {"kampfrichterabschnitt", "abschnitt"},
      {"kampfrichtermeldung", "kampfrichter"},
      {"kampfrichtermeldung", "veranstaltung"},
      {"lizenz", "adresse"},
      {"lizenz", "code"},
      {"lizenz", "lizenztyp"},
      {"meldebogen", "veranstaltung"},
      {"meldebogen", "verein"},
      {"meldung", "sportler"},
      {"meldung", "wettkampf"},
      {"mitglied", "adresse"},
      {"mitglied", "verein"},
      {"para", "sportler"},
      {"pflichtzeit", "wettkampf"},
      {"sportler", "adresse"},
      {"sportler", "gruppe"},
      {"sportler", "attest"},
      {"sportler", "jahreslizenz"},
      {"staffel", "veranstaltung"},
      {"staffel", "verein"},
      {"staffelschwimmer", "meldung"},
      {"staffelschwimmer", "sportler"},
      {"startrecht", "sportler, verein"},  // the evaluations ask for a right of one athlete at one club
      {"startrecht", "verein"},
      {"testeintrag", "testsatz"},
      {"testeintrag", "sportler"},
      {"testsatz", "testtyp"},
      {"trainer", "adresse"},
      {"trainer", "verein"},
      {"trainer", "lizenz"},
      {"trainerfuergruppe", "gruppe"},
      {"trainerfuergruppe", "trainer"},
      {"trainermeldung", "trainer"},
      {"trainermeldung", "veranstaltung"},
      {"veranstaltung", "kontakt"},
      {"verein", "adresse"},
      {"verein", "kontakt"},
      {"wasseraufgabe", "einheit"},
      {"wasserteilarbeit", "wasseraufgabe"},
      {"wertung", "wettkampf"},
      {"wettkampf", "abschnitt"},
      {"wettkampf", "veranstaltung"},
      {"zwischenergebnis", "ergebnis"},
  };
  return indexes;
}

const std::vector<IndexDecl>& competitionIndexes() {
  static const std::vector<IndexDecl> indexes = {
      {"abschnitt", "veranstaltung"},
      {"abschnitt", "anlage"},
      {"kampfrichter", "verein"},
      {"kampfrichterabschnitt", "kampfrichtermeldung"},
      {"kampfrichterabschnitt", "abschnitt"},
      {"kampfrichtermeldung", "kampfrichter"},
      {"kampfrichtermeldung", "veranstaltung"},
      // The heat check looks for a heat by event and number.
      {"lauf", "wettkampf, nr"},
      {"pflichtzeit", "wettkampf"},
      {"reaktionszeit", "start"},
      // The duplicate check of starts and rejections looks up event, athlete and relay team at once.
      {"rueckweisung", "wettkampf, sportler, staffel"},
      {"rueckweisung", "sportler"},
      {"rueckweisung", "staffel"},
      {"sportler", "verein"},
      {"staffel", "verein"},
      {"staffelsportler", "start"},
      {"staffelsportler", "sportler"},
      {"standardwertung", "wettkampf"},
      {"start", "wettkampf, sportler, staffel"},
      {"start", "sportler"},
      {"start", "staffel"},
      {"start", "lauf"},
      {"trainer", "verein"},
      {"trainermeldung", "trainer"},
      {"trainermeldung", "veranstaltung"},
      {"veranstaltung", "verantwortlicher"},
      {"veranstaltung", "meldeadresse"},
      {"verein", "veranstaltung"},
      {"verein", "kontakt"},
      {"wettkampf", "abschnitt"},
      {"zeitnahmebahn", "start"},
      {"zeitnahmedatei", "veranstaltung, name"},
      {"zwischenzeit", "start"},
  };
  return indexes;
}

// "ix_start_wettkampf_sportler_staffel"
std::string indexName(const IndexDecl& x) {
  std::string name = std::string("ix_") + x.table + "_";
  for (const char* c = x.columns; *c; ++c) {
    if (*c == ' ') continue;
    name += *c == ',' ? '_' : *c;
  }
  return name;
}

void declare(DB_DATABASE& d, const std::vector<Decl>& layout) {
  d.mTables.clear();
  d.mTables.reserve(layout.size());
  for (const Decl& decl : layout) {
    DB_TABLE t;
    t.zName = decl.table;
    for (const auto& [name, type] : decl.columns) t.add(name, type);
    d.mTables.push_back(std::move(t));
  }
}

// The stored version, read straight from the file (no trace, no report); false without a row.
bool readVersion(rt::DbConnection& db, std::int64_t& version) {
  rt::DbQuery q = rt::dbQuery(db, "SELECT wert FROM info WHERE typ = 'Version'");
  if (!q || !rt::dbNext(q)) return false;
  version = dblayStoredVersion(rt::dbGetText(q, 0));
  return true;
}

struct SyncKind {
  DB_DATABASE& (*record)();
  const char* status;
  const char* name;  // "Vereinsdatenbank" ...
  int (*seed)(const std::string&);
  int (*migrate)(std::int64_t);
  const std::vector<IndexDecl>& indexes;
};

// What the file holds, read in two statements instead of one probe per table and index: each
// table (and view) with its column names, and the names of its indexes. Names are compared as
// the engine compares them, without regard to case.
struct Schema {
  std::unordered_map<std::string, std::vector<std::string>> columns;  // lower-case table name
  std::unordered_set<std::string> indexes;                              // lower-case index names
  const std::vector<std::string>* table(std::string_view name) const {
    auto it = columns.find(lowerAscii(name));
    return it == columns.end() ? nullptr : &it->second;
  }
  bool hasColumn(std::string_view table, std::string_view column) const {
    const std::vector<std::string>* cols = this->table(table);
    if (!cols) return false;
    const std::string want = lowerAscii(column);
    for (const std::string& c : *cols)
      if (lowerAscii(c) == want) return true;
    return false;
  }
  static std::string lowerAscii(std::string_view v) {
    std::string out(v);
    for (char& c : out)
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
  }
};

bool readSchema(rt::DbConnection& db, Schema& schema, std::string& error) {
  schema = Schema{};
  std::vector<rt::DbSchemaTable> tables;
  std::vector<std::string> indexes;
  if (!rt::dbReadSchema(db, tables, indexes, &error)) return false;
  for (rt::DbSchemaTable& t : tables) schema.columns[Schema::lowerAscii(t.name)] = std::move(t.columns);
  for (const std::string& x : indexes) schema.indexes.insert(Schema::lowerAscii(x));
  return true;
}

// Creates the declared indexes the file lacks, in one transaction. Like a declared column a file
// lacks, an index whose table or column is missing is passed over; one that cannot be made is
// reported and the others are made all the same.
void createIndexes(rt::DbConnection& db, const Schema& schema, const std::vector<IndexDecl>& indexes) {
  std::vector<const IndexDecl*> missing;
  for (const IndexDecl& x : indexes) {
    if (schema.indexes.count(Schema::lowerAscii(indexName(x)))) continue;
    bool usable = schema.table(x.table) != nullptr;
    std::string_view cols = x.columns;
    while (usable && !cols.empty()) {
      std::size_t cut = cols.find(", ");
      usable = schema.hasColumn(x.table, cols.substr(0, cut));
      cols = cut == std::string_view::npos ? std::string_view() : cols.substr(cut + 2);
    }
    if (usable) missing.push_back(&x);
  }
  if (missing.empty()) return;
  std::string error;
  bool tx = rt::dbBegin(db, &error);
  for (const IndexDecl* x : missing)
    if (!rt::dbExec(db, "CREATE INDEX IF NOT EXISTS " + indexName(*x) + " ON " + x->table + " (" + x->columns + ")",
                    {}, &error))
      dbErrorReport(error.empty() ? "unbekannter Datenbankfehler" : error, 1);
  if (tx && !rt::dbCommit(db, &error)) {
    dbErrorReport(error.empty() ? "unbekannter Datenbankfehler" : error, 1);
    rt::dbRollback(db);
  }
}

// Every declared table has the row key "id" but the version table.
bool hasIdColumn(const DB_TABLE& table) { return table.zName != "info"; }

constexpr const char* kWideHead = "Die ganzen Zahlen der Wettkampfdatenbank auf dem Server ";
constexpr const char* kTooLarge = "Zahlen über 2.147.483.647 (etwa eine zwölfstellige Registriernummer) werden ";

void sayWidening(const std::string& text) {
  dbLog(text, 0);
  sysStatus(text);
}

// A server database made before whole numbers became 64 bits holds the layout's whole numbers as
// integer (or smallint): they are widened to the layout's bigint when the desk opens it. The
// change rewrites the tables under an exclusive lock and makes the statements other desks keep
// prepared fail, so it is made only while no other desk works on the database and no table is in
// use; then the desk works on with 32 bits and a later opening tries again.
void widenWholeNumbers(rt::DbConnection& db, const DB_DATABASE& d) {
  if (rt::dbEngine(db) != rt::DbEngine::Server) return;
  std::string error;
  std::unordered_set<std::string> narrow;  // "table.column", as the server names them
  {
    const std::uint64_t failures = rt::dbFailureCount(db);
    rt::DbQuery q = rt::dbQuery(db,
                                "SELECT cl.relname, a.attname FROM pg_class cl JOIN pg_attribute a ON a.attrelid = cl.oid"
                                " WHERE cl.relnamespace = to_regnamespace(current_schema())::oid AND cl.relkind = 'r'"
                                " AND a.attnum > 0 AND NOT a.attisdropped"
                                " AND a.atttypid IN ('int2'::regtype, 'int4'::regtype)",
                                {}, &error);
    while (q && rt::dbNext(q)) narrow.insert(rt::dbGetText(q, 0) + "." + rt::dbGetText(q, 1));
    if (rt::dbFailureCount(db) != failures) {
      sayWidening(std::string(kWideHead) + "können nicht geprüft werden: " + error);
      return;
    }
  }
  // The names come from the layout; the server holds them in lower case, as they were created.
  struct Widen {
    std::string table;
    std::vector<std::string> columns;
    bool id = false;  // the row key is one of them
  };
  std::vector<Widen> plan;
  std::size_t columns = 0;
  for (const DB_TABLE& t : d.mTables) {
    Widen w{Schema::lowerAscii(t.zName), {}};
    auto take = [&](const std::string& column) {
      const std::string name = Schema::lowerAscii(column);
      if (narrow.count(w.table + "." + name)) w.columns.push_back(name);
    };
    if (hasIdColumn(t)) take("id");
    w.id = !w.columns.empty();
    for (const DB_COLUMN& c : t.mColumns)
      if (dblayWholeNumberOnServer(c.zType)) take(c.zName);
    if (w.columns.empty()) continue;
    columns += w.columns.size();
    plan.push_back(std::move(w));
  }
  if (plan.empty()) return;

  auto waits = [&](const char* why) {
    sayWidening(std::string(kWideHead) +
                "haben noch 32 Bit; sie werden auf 64 Bit erweitert, wenn QUV die Datenbank öffnet, während kein "
                "anderer Arbeitsplatz mit ihr arbeitet. " + why + " " + kTooLarge + "bis dahin abgelehnt.");
  };
  auto failed = [&](const std::string& reason) {
    sayWidening(std::string(kWideHead) + "konnten nicht auf 64 Bit erweitert werden: " +
                (reason.empty() ? std::string("unbekannter Datenbankfehler.") : reason) +
                " Die Datenbank bleibt, wie sie war. " + kTooLarge + "weiter abgelehnt.");
  };
  if (!rt::dbBegin(db, &error)) {
    failed(error);
    return;
  }
  // Each step in the one transaction: a failure takes back what the steps before it changed.
  auto step = [&](const std::string& sql) {
    if (rt::dbExec(db, sql, {}, &error)) return true;
    const bool locked = rt::dbLastErrorKind(db) == rt::DbError::Locked;
    rt::dbRollback(db);
    if (locked)
      waits("Ein anderer Arbeitsplatz oder ein anderes Programm benutzt gerade ihre Tabellen.");
    else
      failed(error);
    return false;
  };
  // Taken without waiting: a desk reading a table is never held up by a lock waiting behind it.
  std::string tables;
  for (const Widen& w : plan) tables += (tables.empty() ? "" : ", ") + rt::dbQuotedName(w.table);
  if (!step("LOCK TABLE " + tables + " IN ACCESS EXCLUSIVE MODE NOWAIT")) return;
  // Desks that have the database open keep statements prepared for the narrow columns.
  {
    rt::DbQuery q = rt::dbQuery(db, "SELECT COUNT(*) FROM quv_other_desks()", {}, &error);
    const bool read = q && rt::dbNext(q);
    const std::int64_t others = read ? rt::dbGetInt64(q, 0) : 0;
    q = rt::DbQuery();
    if (!read || others > 0) {
      rt::dbRollback(db);
      if (read)
        waits("Gerade arbeiten andere Arbeitsplätze mit ihr.");
      else
        failed(error);
      return;
    }
  }
  for (const Widen& w : plan) {
    // The guard's trigger on changed ids names the id column; the guard makes it again below.
    if (w.id && !(step("DROP TRIGGER IF EXISTS quv_ids_moved ON " + rt::dbQuotedName(w.table)) &&
                  step("DROP TRIGGER IF EXISTS quv_ids_retire ON " + rt::dbQuotedName(w.table))))
      return;
    std::string sql = "ALTER TABLE " + rt::dbQuotedName(w.table);
    for (std::size_t i = 0; i < w.columns.size(); ++i)
      sql += std::string(i ? "," : "") + " ALTER COLUMN " + rt::dbQuotedName(w.columns[i]) + " TYPE bigint";
    if (!step(sql)) return;
  }
  if (!rt::dbServerGuardIds(db, &error)) {
    rt::dbRollback(db);
    failed(error);
    return;
  }
  // A commit that fails has ended the transaction: nothing of it is kept.
  if (!rt::dbCommit(db, &error)) {
    failed(error);
    return;
  }
  sayWidening(std::string(kWideHead) + "wurden auf 64 Bit erweitert (" + std::to_string(columns) + " Spalten in " +
              std::to_string(plan.size()) + " Tabellen).");
}

int sync(const SyncKind& k) {
  DB_DATABASE& d = k.record();
  sysStatus(k.status);
  rt::DbConnection* db = dbConnection(d.iHandle);
  if (!db) return 1;

  // A file written by a newer program is left exactly as it is: no table created, no version
  // written back.
  std::int64_t stored = 0;
  if (readVersion(*db, stored) && stored > d.iVersion) {
    sysMessageAdd(
        "dbinit",
        std::string("Die ") + k.name + " " + d.zPath + " hat die Version " + std::to_string(stored) +
            " und stammt aus einer neueren Version von QUV; diese Version von QUV kennt nur die Version " +
            std::to_string(d.iVersion) + " und verwendet die Datei daher nicht.",
        2);
    sysMessageAdd("dbinit", "Bitte aktualisieren Sie QUV, um die Datenbank wieder nutzen zu können.", 2);
    return 0;
  }

  // The collation's rule changed since the file's indexes were made: they are rebuilt (a file that
  // cannot be written now keeps them until a later start).
  rt::dbRebuildForCollation(*db);

  Schema schema;
  std::string schemaError;
  if (!readSchema(*db, schema, schemaError)) {
    dbErrorReport(schemaError.empty() ? "unbekannter Datenbankfehler" : schemaError, 1);
    return 0;
  }
  bool differs = false, changed = false;
  for (const DB_TABLE& t : d.mTables) {
    if (const std::vector<std::string>* columns = schema.table(t.zName)) {
      for (const std::string& name : *columns)
        if (name != "id" && !t.column(name)) differs = true;
      continue;
    }
    std::string error;
    changed = true;
    if (rt::dbExec(*db, dblayCreateSql(t), {}, &error))
      k.seed(t.zName);
    else
      dbErrorReport(error.empty() ? "unbekannter Datenbankfehler" : error, 1);
  }

  if (readVersion(*db, stored) && (stored < d.iVersion || differs)) {
    k.migrate(stored);
    changed = true;
  }
  // After the migration steps, which may add the columns an index needs.
  if (changed && !readSchema(*db, schema, schemaError)) {
    dbErrorReport(schemaError.empty() ? "unbekannter Datenbankfehler" : schemaError, 1);
    return 0;
  }
  createIndexes(*db, schema, k.indexes);
  widenWholeNumbers(*db, d);
  // On a server the ids other desks' deletes free are noted from the first opening on.
  // The desk says it works on this database, so that its replacement can name the desks first.
  std::string guardError;
  if (!rt::dbServerGuardIds(*db, &guardError) ||
      !rt::dbServerDeskHere(*db, &guardError))
    dbErrorReport(guardError.empty() ? "unbekannter Datenbankfehler" : guardError, 1);
  return 1;
}

std::string threeDigits(std::int64_t v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%03lld", static_cast<long long>(v));
  return buf;
}

struct ChainKind {
  DB_CONNECTION connection;
  const char* status;
  const char* prefix;
};

int migrate(const ChainKind& k, std::int64_t stored) {
  sysStatus(k.status);
  dbSelect(k.connection);
  DB_DATABASE& d = *dbDatabase(k.connection);
  rt::DbConnection* db = dbConnection(d.iHandle);
  if (!db) return 0;
  // The whole chain and the new version row form one transaction: a step that fails leaves the
  // file as it was, and the next start tries again.
  std::string error;
  if (!rt::dbBegin(*db, &error)) {
    dbErrorReport(error.empty() ? "unbekannter Datenbankfehler" : error, 1);
    return 0;
  }
  for (std::int64_t v = stored; v < d.iVersion; ++v) {
    std::string name = std::string(k.prefix) + threeDigits(v) + "_v" + threeDigits(v + 1) + "()";
    auto* step = sysLookupProcAs<int()>(name);
    if (step && !step()) {
      rt::dbRollback(*db);
      return 0;
    }
  }
  dbSelect(k.connection);
  if (!dbExecute("UPDATE info SET wert = '" + std::to_string(d.iVersion) + "' WHERE typ = 'Version'", "", 1,
                 -1)) {
    rt::dbRollback(*db);
    return 0;
  }
  if (!rt::dbCommit(*db, &error)) {
    dbErrorReport(error.empty() ? "unbekannter Datenbankfehler" : error, 1);
    rt::dbRollback(*db);
    return 0;
  }
  return 1;
}

rt::DbConnection* helperConnection(DB_CONNECTION connection, std::int64_t& handle) {
  DB_DATABASE* d = dbDatabase(connection);
  if (!d) return nullptr;
  handle = d->iHandle;
  return dbConnection(handle);
}

bool tableExists(rt::DbConnection& db, const std::string& table) { return rt::dbTableExists(db, table); }

bool columnExists(rt::DbConnection& db, const std::string& table, const std::string& column) {
  if (!tableExists(db, table)) return false;
  rt::DbQuery q = rt::dbQuery(db, "SELECT * FROM " + table + " LIMIT 0");
  return q && rt::dbColumnIndex(q, column) >= 0;
}

}  // namespace

void dblayDeclareClub() {
  declare(dbDatabaseVe(), clubLayout());
}
void dblayDeclareCompetition() {
  declare(dbDatabaseWk(), competitionLayout());
}

int dblaySyncClub() {
  return sync({&dbDatabaseVe, "Struktur der Vereinsdatenbank synchronisieren...", "Vereinsdatenbank",
               &dblaySeedClubTable, &dblayMigrateClub, clubIndexes()});
}

int dblaySyncCompetition() {
  return sync({&dbDatabaseWk, "Struktur der Wettkampfdatenbank synchronisieren...", "Wettkampfdatenbank",
               &dblaySeedCompetitionTable, &dblayMigrateCompetition, competitionIndexes()});
}

int dblaySeedClubTable(const std::string& table) {
  dbSelect(DB_CLUB);
  if (table == "info")
    return dbExecute(
               "INSERT INTO info (typ, wert) VALUES ('Version', '" + std::to_string(DB_VERSION_CLUB) + "')",
               "", 1, -1)
               ? 0
               : 1;
  if (table == "lizenztyp") {
    static const char* const kRows[] = {
        "INSERT INTO lizenztyp (id, name, kurz, aussteller) VALUES (0, 'DSV-Jahreslizenz', 'JL', 'Deutscher "
        "Schwimm-Verband')",
        "INSERT INTO lizenztyp (id, name, kurz, aussteller) VALUES (1, 'Sportattest', 'SA', '')",
        "INSERT INTO lizenztyp (id, name, kurz, aussteller) VALUES (2, 'Kampfrichterlizenz', 'Kari', "
        "'Deutscher "
        "Schwimm-Verband')",
        "INSERT INTO lizenztyp (id, name, kurz, aussteller) VALUES (3, 'Trainerlizenz', 'Trainer', '')",
    };
    for (const char* row : kRows)
      if (!dbExecute(row, "", 1, -1)) return 8;
  }
  return 0;
}

int dblaySeedCompetitionTable(const std::string& table) {
  dbSelect(DB_COMPETITION);
  if (table != "info") return 0;
  return dbExecute("INSERT INTO info (typ, wert) VALUES ('Version', '" +
                       std::to_string(DB_VERSION_COMPETITION) + "')",
                   "", 1, -1)
             ? 0
             : 1;
}

int dblayMigrateClub(std::int64_t storedVersion) {
  return migrate({DB_CLUB, "Vereinsdatenbank aktualisieren...", "migrateDB_VE_v"}, storedVersion);
}

int dblayMigrateCompetition(std::int64_t storedVersion) {
  return migrate({DB_COMPETITION, "Wettkampfdatenbank aktualisieren...", "migrateDB_WK_v"}, storedVersion);
}

int dblayAddColumn(DB_CONNECTION connection, const std::string& table, const std::string& column,
                   const std::string& type) {
  std::int64_t handle = 0;
  rt::DbConnection* db = helperConnection(connection, handle);
  if (!dbDatabase(connection)) return 0;
  if (db && columnExists(*db, table, column)) return 1;
  return dbExecute("ALTER TABLE " + table + " ADD " + column + " " + type, "", 1, handle);
}

int dblayDropColumn(DB_CONNECTION connection, const std::string& table, const std::string& column) {
  std::int64_t handle = 0;
  rt::DbConnection* db = helperConnection(connection, handle);
  if (!dbDatabase(connection)) return 0;
  if (db && !columnExists(*db, table, column)) return 1;
  // The engine drops no column an index names; the synchronisation makes the declared ones again.
  if (db) {
    const std::vector<std::string> names = rt::dbIndexesOnColumn(*db, table, column);
    for (const std::string& name : names)
      if (!dbExecute("DROP INDEX \"" + name + "\"", "", 1, handle)) return 0;
  }
  return dbExecute("ALTER TABLE " + table + " DROP " + column, "", 1, handle);
}

int dblayDropTable(DB_CONNECTION connection, const std::string& table) {
  std::int64_t handle = 0;
  rt::DbConnection* db = helperConnection(connection, handle);
  if (!dbDatabase(connection)) return 0;
  if (db && !tableExists(*db, table)) return 1;
  return dbExecute("DROP TABLE " + table, "", 1, handle);
}

int migrateDB_VE_v008_v009() {
  sysStatus("Aktualisiere Vereinsdatenbank von Version 8 auf Version 9...");
  for (const char* c : {"nation1", "nation2", "nation3"})
    if (!dblayAddColumn(DB_CLUB, "adresse", c, "TEXT(3)")) return 0;
  static const std::pair<const char*, const char*> kDrop[] = {{"adresse", "help"},
                                                              {"sportler", "help"},
                                                              {"veranstaltung", "help"},
                                                              {"wettkampf", "auswertung"},
                                                              {"wettkampf", "help"}};
  for (const auto& [table, column] : kDrop)
    if (!dblayDropColumn(DB_CLUB, table, column)) return 0;
  for (const char* table : {"standardwk", "schwimmart"})
    if (!dblayDropTable(DB_CLUB, table)) return 0;
  return 1;
}

// The event id a LENEX invitation gave the event, which the club's entry file names again.
int migrateDB_VE_v009_v010() {
  sysStatus("Aktualisiere Vereinsdatenbank von Version 9 auf Version 10...");
  return dblayAddColumn(DB_CLUB, "wettkampf", "lenexid", "INTEGER");
}

int migrateDB_WK_v006_v007() {
  sysStatus("Aktualisiere Wettkampfdatenbank von Version 6 auf Version 7...");
  for (const char* c : {"nation1", "nation2", "nation3"})
    if (!dblayAddColumn(DB_COMPETITION, "sportler", c, "TEXT(3)")) return 0;
  return 1;
}

// The meet's fee currency and nation, which LENEX files carry; empty in older meets, which export
// with the euro and the venue's nation as before.
int migrateDB_WK_v007_v008() {
  sysStatus("Aktualisiere Wettkampfdatenbank von Version 7 auf Version 8...");
  for (const char* c : {"waehrung", "nation"})
    if (!dblayAddColumn(DB_COMPETITION, "veranstaltung", c, "TEXT(3)")) return 0;
  return 1;
}

// The country of a person (the organiser's contact of a definition), which the DSV and LENEX files
// carry; empty in older meets, which write none as before.
int migrateDB_WK_v008_v009() {
  sysStatus("Aktualisiere Wettkampfdatenbank von Version 8 auf Version 9...");
  return dblayAddColumn(DB_COMPETITION, "person", "land", "TEXT(3)");
}

// What the heat-file watch took and did, kept with the meet; the synchronisation creates the
// declared tables before the steps run, a step run on its own makes them too.
int migrateDB_WK_v009_v010() {
  sysStatus("Aktualisiere Wettkampfdatenbank von Version 9 auf Version 10...");
  dbSelect(DB_COMPETITION);
  for (const char* name : {"zeitnahmebahn", "zeitnahmedatei"}) {
    const DB_TABLE* table = dblayTable(dbDatabaseWk(), name);
    if (!table) return 0;
    std::string sql = dblayCreateSql(*table);
    sql.replace(0, 13, "CREATE TABLE IF NOT EXISTS ");
    if (!dbExecute(sql, "", 1, -1)) return 0;
  }
  return 1;
}

// Rounds: the qualifying event a final or semi-final is filled from (the host's confirmed choice, a
// swim-off's the final it decides), the lanes a final heat fills, and the reserves of a final.
// Empty in older meets: no link confirmed, every lane, no reserve.
int migrateDB_WK_v010_v011() {
  sysStatus("Aktualisiere Wettkampfdatenbank von Version 10 auf Version 11...");
  for (const char* c : {"quali", "finalbahnen"})
    if (!dblayAddColumn(DB_COMPETITION, "wettkampf", c, "INTEGER")) return 0;
  return dblayAddColumn(DB_COMPETITION, "start", "ersatz", "INTEGER");
}

// The qualifying event the definition file names for a round, apart from the host's confirmed one:
// a definition read again must not overwrite the host's choice, and a written definition names what
// the file named. Empty in older meets: the link falls back to the numbers and the proposal.
int migrateDB_WK_v011_v012() {
  sysStatus("Aktualisiere Wettkampfdatenbank von Version 11 auf Version 12...");
  return dblayAddColumn(DB_COMPETITION, "wettkampf", "qualidef", "INTEGER");
}

std::int64_t dblayStoredVersion(const std::string& wert) {
  std::string head = wert.substr(0, wert.find('.'));
  std::size_t n = 0;
  while (n < head.size() && head[n] >= '0' && head[n] <= '9') ++n;
  if (n == 0) return 0;
  std::int64_t v = 0;
  auto [ptr, ec] = std::from_chars(head.data(), head.data() + n, v);
  // Too many digits for a number: certainly newer than anything this program knows.
  if (ec == std::errc::result_out_of_range) return INT64_MAX;
  return v;
}

std::string dblayCreateSql(const DB_TABLE& table) {
  std::string sql = "CREATE TABLE " + table.zName + " (";
  // The primary key is the row key itself; UNIQUE would add a second index on it.
  if (hasIdColumn(table)) sql += std::string("id ") + I + " PRIMARY KEY NOT NULL,";
  for (const DB_COLUMN& c : table.mColumns) sql += c.zName + " " + c.zType + ",";
  if (sql.back() == ',') sql.pop_back();
  return sql + ")";
}

bool dblayWholeNumberOnServer(const std::string& declaredType) {
  // Asked of the rewrite that makes the server's columns, so the two never differ.
  const std::string made = rt::dbRewriteServer("ALTER TABLE t ADD c " + declaredType);
  const std::string head = "ALTER TABLE t ADD c bigint";
  return made.compare(0, head.size(), head) == 0 && (made.size() == head.size() || made[head.size()] == ' ');
}

const DB_TABLE* dblayTable(const DB_DATABASE& database, const std::string& name) {
  for (const DB_TABLE& t : database.mTables)
    if (t.zName == name) return &t;
  return nullptr;
}

void dblayRegister() {
  sysRegisterProc("migrateDB_VE_v008_v009()", &migrateDB_VE_v008_v009);
  sysRegisterProc("migrateDB_VE_v009_v010()", &migrateDB_VE_v009_v010);
  sysRegisterProc("migrateDB_WK_v006_v007()", &migrateDB_WK_v006_v007);
  sysRegisterProc("migrateDB_WK_v007_v008()", &migrateDB_WK_v007_v008);
  sysRegisterProc("migrateDB_WK_v008_v009()", &migrateDB_WK_v008_v009);
  sysRegisterProc("migrateDB_WK_v009_v010()", &migrateDB_WK_v009_v010);
  sysRegisterProc("migrateDB_WK_v010_v011()", &migrateDB_WK_v010_v011);
  sysRegisterProc("migrateDB_WK_v011_v012()", &migrateDB_WK_v011_v012);
}
