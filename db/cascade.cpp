#include "db/cascade.h"

#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "app/sys.h"
#include "db/db.h"

namespace {

// What a rule does with the id X of a deleted row.
enum class StepKind {
  Delete,         // delete the rows of table whose column holds X (with their own rules)
  Reset,          // set column of table to -1 wherever it holds X
  DeleteThrough,  // for every row of viaTable whose viaColumn holds X: delete table.column = that row's id
  DeleteNegated,  // delete the rows of table whose column holds -X (with their own rules)
};

struct Step {
  StepKind kind;
  const char* table;
  const char* column;
  const char* extra = "";
  const char* viaTable = "";
  const char* viaColumn = "";
};

using Rules = std::unordered_map<std::string_view, std::vector<Step>>;

Step del(const char* table, const char* column, const char* extra = "") {
  return {StepKind::Delete, table, column, extra};
}
Step reset(const char* table, const char* column, const char* extra = "") {
  return {StepKind::Reset, table, column, extra};
}

// A competition event without a session keeps the negated id of its meet in `abschnitt`, marked by
// `unzugeordnet` 1 (empty counts as 0): such a value is never a session's id.
constexpr const char* kAssignedEvent = "COALESCE(unzugeordnet, 0) <> 1";

// Ids are reused, so every reference to a deleted row goes with it or becomes -1. Within a rule
// the deletions come first, then the resets.
const Rules& clubRules() {
  static const Rules rules = {
      {"abschnitt", {del("kampfrichterabschnitt", "abschnitt"), del("wettkampf", "abschnitt")}},
      {"adresse",
       {del("anwesenheit", "adresse"), del("kampfrichter", "adresse"), del("lizenz", "adresse"),
        del("mitglied", "adresse"), del("sportler", "adresse"), del("trainer", "adresse"),
        reset("verein", "kontakt"), reset("veranstaltung", "kontakt"), reset("verein", "adresse")}},
      {"einheit", {del("anwesenheit", "einheit"), del("wasseraufgabe", "einheit")}},
      {"einzelergebnis", {del("zwischenergebnis", "ergebnis")}},
      {"gruppe",
       {del("anwesenheit", "gruppe"), del("gruppentage", "gruppe"), del("trainerfuergruppe", "gruppe"),
        reset("sportler", "gruppe")}},
      {"kampfrichter", {del("kampfrichtermeldung", "kampfrichter")}},
      {"kampfrichtermeldung", {del("kampfrichterabschnitt", "kampfrichtermeldung")}},
      {"lizenz",
       {reset("kampfrichter", "lizenz"), reset("trainer", "lizenz"), reset("sportler", "attest"),
        reset("sportler", "jahreslizenz")}},
      {"lizenztyp", {del("lizenz", "lizenztyp")}},
      {"meldung", {del("staffelschwimmer", "meldung")}},
      // An athlete's individual entries only: a relay entry's sportler column holds the team's id.
      {"sportler",
       {del("bestzeit", "sportler"), del("einzelergebnis", "sportler"),
        del("meldung", "sportler", "zeittyp = -1"), del("para", "sportler"),
        del("staffelschwimmer", "sportler"), del("startrecht", "sportler"), del("testeintrag", "sportler")}},
      {"staffel", {del("meldung", "sportler", "zeittyp = -4")}},
      {"testsatz", {del("testeintrag", "testsatz")}},
      {"testtyp", {del("testsatz", "testtyp")}},
      {"trainer", {del("trainermeldung", "trainer"), del("trainerfuergruppe", "trainer")}},
      {"veranstaltung",
       {del("abschnitt", "veranstaltung"), del("kampfrichtermeldung", "veranstaltung"),
        del("meldebogen", "veranstaltung"), del("staffel", "veranstaltung"),
        del("trainermeldung", "veranstaltung"), del("wettkampf", "veranstaltung"),
        reset("bestzeit", "veranstaltung")}},
      {"verein",
       {del("meldebogen", "verein"), del("mitglied", "verein"), del("staffel", "verein"),
        del("startrecht", "verein"), reset("kampfrichter", "verein"), reset("trainer", "verein")}},
      {"wasseraufgabe", {del("wasserteilarbeit", "wasseraufgabe")}},
      {"wettkampf",
       {del("einzelergebnis", "wettkampf"), del("meldung", "wettkampf"), del("pflichtzeit", "wettkampf"),
        del("wertung", "wettkampf")}},
  };
  return rules;
}

const Rules& competitionRules() {
  static const Rules rules = {
      {"abschnitt", {del("kampfrichterabschnitt", "abschnitt"), reset("wettkampf", "abschnitt", kAssignedEvent)}},
      {"anlage", {reset("abschnitt", "anlage")}},
      {"kampfrichter", {del("kampfrichtermeldung", "kampfrichter")}},
      {"kampfrichtermeldung", {del("kampfrichterabschnitt", "kampfrichtermeldung")}},
      {"lauf", {reset("start", "lauf")}},
      {"person",
       {reset("veranstaltung", "verantwortlicher"), reset("veranstaltung", "meldeadresse"),
        reset("verein", "kontakt")}},
      {"sportler",
       {del("staffelsportler", "sportler"), del("start", "sportler"), del("rueckweisung", "sportler")}},
      {"staffel", {del("start", "staffel"), del("rueckweisung", "staffel")}},
      {"start",
       {del("reaktionszeit", "start"), del("staffelsportler", "start"), del("zwischenzeit", "start"),
        del("zeitnahmebahn", "start")}},
      {"trainer", {del("trainermeldung", "trainer")}},
      // Events have no column for their meet: they belong to it through its sessions, so they go
      // before the sessions that would only unlink them; its events without a session go as well.
      {"veranstaltung",
       {{StepKind::DeleteThrough, "wettkampf", "abschnitt", kAssignedEvent, "abschnitt", "veranstaltung"},
        {StepKind::DeleteNegated, "wettkampf", "abschnitt", "unzugeordnet = 1"},
        del("abschnitt", "veranstaltung"),
        del("kampfrichtermeldung", "veranstaltung"),
        del("trainermeldung", "veranstaltung"),
        del("verein", "veranstaltung"),
        del("zeitnahmedatei", "veranstaltung")}},
      {"verein",
       {del("kampfrichter", "verein"), del("sportler", "verein"), del("staffel", "verein"),
        del("trainer", "verein")}},
      {"wettkampf",
       {del("lauf", "wettkampf"), del("pflichtzeit", "wettkampf"), del("standardwertung", "wettkampf"),
        del("start", "wettkampf"), del("rueckweisung", "wettkampf")}},
  };
  return rules;
}

struct Cascade {
  DB_CONNECTION connection;
  const Rules& rules;
  std::vector<std::string> visited;  // tables deleted from, in the order first visited
  std::unordered_set<std::string> seen;
};

// "column = ?" for one value, else a test against the set of values bound as one JSON array, so
// that each statement stays one prepared shape whatever the number of rows.
std::string match(const std::string& column, const std::vector<std::int64_t>& values, rt::DbParams& params) {
  if (values.size() == 1) {
    params.emplace_back(values[0]);
    return column + " = ?";
  }
  std::string list = "[";
  for (std::int64_t v : values) {
    if (list.size() > 1) list += ',';
    list += std::to_string(v);
  }
  params.emplace_back(list + "]");
  return column + " IN (SELECT value FROM json_each(?))";
}

// The ids of "SELECT id FROM table WHERE column matches the values" on the current connection;
// false after a reported failure.
bool selectIds(const std::string& table, const std::string& column, const std::vector<std::int64_t>& values,
               const std::string& condition, std::vector<std::int64_t>& ids) {
  rt::DbParams params;
  std::string sql = "SELECT id FROM " + table + " WHERE " + match(column, values, params) + condition;
  if (!dbExecute(sql, "", 0, -1, params)) return false;
  while (dbNextRow(0)) ids.push_back(dbGetLong(0));
  dbFinishQuery();
  return true;
}

// Deletes the rows of the table whose column holds one of the values (and that meet the extra
// condition), then applies the table's rule to all of them at once: each step is one statement
// for the whole set of deleted rows, not one per row.
bool run(Cascade& c, const std::string& table, const std::string& column, const std::vector<std::int64_t>& values,
         const std::string& extra) {
  dbSelect(c.connection);
  sysStatus("Einträge in Datenbanktabelle " + table + " werden gelöscht", -1);
  // The extra condition narrows the selection too, so the table's rule runs only for rows that
  // are really deleted.
  const std::string condition = extra.empty() ? std::string() : " AND (" + extra + ")";
  std::vector<std::int64_t> ids;
  if (!selectIds(table, column, values, condition, ids)) return false;
  if (c.seen.insert(table).second) c.visited.push_back(table);
  if (!ids.empty()) {
    rt::DbParams params;
    if (!dbExecute("DELETE FROM " + table + " WHERE " + match("id", ids, params) + condition, "", 1, -1, params))
      return false;
    auto rule = c.rules.find(table);
    if (rule != c.rules.end()) {
      for (const Step& s : rule->second) {
        switch (s.kind) {
          case StepKind::Delete:
            if (!run(c, s.table, s.column, ids, s.extra)) return false;
            break;
          case StepKind::Reset: {
            rt::DbParams p{-1};
            const std::string col = s.column;
            const std::string narrow = *s.extra ? std::string(" AND (") + s.extra + ")" : std::string();
            dbSelect(c.connection);
            if (!dbExecute(std::string("UPDATE ") + s.table + " SET " + col + " = ? WHERE " + match(col, ids, p) +
                               narrow,
                           "", 1, -1, p))
              return false;
            break;
          }
          case StepKind::DeleteNegated: {
            std::vector<std::int64_t> negated;
            for (std::int64_t v : ids) negated.push_back(-v);
            if (!run(c, s.table, s.column, negated, s.extra)) return false;
            break;
          }
          case StepKind::DeleteThrough: {
            std::vector<std::int64_t> owners;
            dbSelect(c.connection);
            if (!selectIds(s.viaTable, s.viaColumn, ids, "", owners)) return false;
            if (!owners.empty() && !run(c, s.table, s.column, owners, s.extra)) return false;
            break;
          }
        }
      }
    }
  }
  sysStatus(" ");
  return true;
}

int cascade(DB_CONNECTION connection, const Rules& rules, const char* keyPrefix, const std::string& table,
            const std::string& column, std::int64_t value, const std::string& extra) {
  dbSelect(connection);
  DbWriteUnit unit;
  if (!unit.ok()) return 0;
  Cascade c{connection, rules, {}, {}};
  if (!run(c, table, column, {value}, extra) || !unit.commit()) {
    dbSelect(connection);
    return 0;
  }
  dbSelect(connection);
  for (const std::string& t : c.visited) sysDataChanged(keyPrefix + t);
  return 1;
}

void reportEngine(const std::string& text) {
  dbErrorReport(text.empty() ? "unbekannter Datenbankfehler" : text, 1);
}

}  // namespace

int dbDeleteCascadeVe(const std::string& table, const std::string& column, std::int64_t value,
                      const std::string& extraCondition) {
  return cascade(DB_CLUB, clubRules(), "db.ve.", table, column, value, extraCondition);
}

int dbDeleteCascadeWk(const std::string& table, const std::string& column, std::int64_t value,
                      const std::string& extraCondition) {
  return cascade(DB_COMPETITION, competitionRules(), "db.wk.", table, column, value, extraCondition);
}

DbWriteUnit::DbWriteUnit() {
  db_ = dbConnection(dbCurrentConnection());
  if (!db_) return;
  tx_.emplace(*db_);
  if (!tx_->ok()) {
    ok_ = false;
    tx_.reset();
    reportEngine(rt::dbLastError(*db_));
  }
}

bool DbWriteUnit::commit() {
  if (!ok_) return false;
  if (!tx_) return true;
  std::string error;
  bool kept = tx_->commit(&error);
  tx_.reset();
  if (!kept) reportEngine(error);
  return kept;
}
