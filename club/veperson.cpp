// Persons of the club database with their roles: list, record, entry points and list export.
#include "club/veperson.h"

#include <algorithm>
#include <unordered_map>
#include <vector>

#include "app/misc.h"
#include "app/sys.h"
#include "db/cascade.h"
#include "db/db.h"
#include "db/vecore.h"
#include "exchange/csvexp.h"
#include "print/exp.h"
#include "rt/date.h"
#include "rt/regex.h"
#include "swim/conv.h"
#include "swim/values.h"

namespace {

constexpr std::int64_t kBoxError = 2;
constexpr std::int64_t kBoxWarning = 4;
constexpr int kRegexEmail = 3;
// Stands in an update for each column the form does not edit: the athlete update passes it for six
// columns and sets only `aktiv`. kKeep plays the same part for text columns. Neither belongs in an
// insert, where each column needs a real value or -1.
constexpr std::int64_t X = DB_IGNORE_INT;
const std::string kKeep(DB_IGNORE_TEXT);

// Strips blanks and tabs at both ends only, so other white space such as a line break stays. A
// text of nothing but blanks has no first character to keep and gives "", which lets the form
// check treat it as empty.
std::string trimmed(const std::string& text) {
  std::size_t begin = text.find_first_not_of(" \t");
  if (begin == std::string::npos) return "";
  return text.substr(begin, text.find_last_not_of(" \t") - begin + 1);
}


// Takes integers only, so what is joined into the SQL strings here can never be more than digits
// and a sign. Texts go through bound parameters instead, as in the duplicate query.
std::string sqlInt(std::int64_t v) {
  return std::to_string(v);
}

void errorBox(const std::string& text) {
  sysMessageShow(text, "", kBoxError, 0, 1, "OK");
}

// A question with the buttons "Löschen" and "Abbrechen"; true for "Löschen".
bool removalConfirmed(const std::string& text) {
  // Every result other than button 1 counts as declined, so the callers delete nothing unless the
  // answer was clearly "Löschen".
  return sysMessageAskDelete(text, "", kBoxWarning, 1, "Löschen", 2, "Abbrechen") == 1;
}

// The progress window stays open exactly as long as this lives.
class ProgressShown {
 public:
  // Keeps a reference to the callback, not a copy, so the callback has to outlive this object. The
  // functions below meet this by passing their own parameter. An empty callback is skipped at both
  // ends.
  ProgressShown(const VEPERSON_PROGRESS& progress, const std::string& title) : progress_(progress) {
    if (progress_) progress_(4, title);
  }
  ~ProgressShown() {
    if (progress_) progress_(5, "");
  }
  // A copy would run the destructor a second time and send the closing operation 5 twice for one
  // opening.
  ProgressShown(const ProgressShown&) = delete;
  ProgressShown& operator=(const ProgressShown&) = delete;

 private:
  const VEPERSON_PROGRESS& progress_;
};

// UTF-16 code-unit order of two UTF-8 texts: byte order, except that the lead bytes of U+E000 to
// U+FFFF sort after those of the characters beyond U+FFFF, as their code units do.
bool lessUtf16(const std::string& a, const std::string& b) {
  std::size_t n = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < n; ++i) {
    unsigned x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
    if (x == y) continue;
    // Moves 0xEE and 0xEF to 0xFE and 0xFF, above the lead bytes 0xF0 to 0xF4 of four-byte
    // characters. Example: U+FF5E starts with 0xEF and U+1F600 with 0xF0; after the shift 0xFF >
    // 0xF0, so U+1F600 sorts first, as its first code unit 0xD83D is below 0xFF5E. Continuation
    // bytes lie below 0xC0 and are never shifted.
    if (x == 0xEE || x == 0xEF) x += 0x10;
    if (y == 0xEE || y == 0xEF) y += 0x10;
    return x < y;
  }
  // All shared bytes are equal here, so the shorter text comes first: "Meier" before "MeierAnna".
  // Equal texts give false, as a strict order for sorting must.
  return a.size() < b.size();
}

// The ids a query returns, each with the role bit added.
bool collect(const std::string& sql, std::int64_t bit, std::unordered_map<std::int64_t, std::int64_t>& roles) {
  // The bit is merged into what earlier calls left in the map, so a person found as athlete (1)
  // and coach (2) ends with 3. A bit of 0 still creates the entry, which is how persons without a
  // role get into the map.
  if (!dbExecute(sql)) return false;
  while (dbNextRow()) roles[dbGetLong(0)] |= bit;
  dbFinishQuery();
  return true;
}

// The first id of a person's licence of the type: -1 without one; false when the query failed.
bool licenceOf(std::int64_t type, std::int64_t adresse, std::int64_t& licence) {
  // Set before the query, so "no licence" and "query failed" both leave -1 and only the return
  // value tells them apart. The ORDER BY makes the lowest id win when a person has several
  // licences of the type.
  licence = -1;
  if (!dbExecute("SELECT id FROM lizenz WHERE lizenztyp = " + sqlInt(type) + " AND adresse = " + sqlInt(adresse) +
                 " ORDER BY id"))
    return false;
  if (dbNextRow()) licence = dbGetLong(0);
  dbFinishQuery();
  return true;
}

// The first row of "SELECT ... WHERE <column> = id": false when the query failed, `found` when a row
// came back (it is then in the row cache).
bool firstRow(const std::string& sql, std::int64_t id, bool& found) {
  // After a true result the query is still open, with or without a row: the caller reads the
  // columns first and then calls dbFinishQuery. The id is bound to the single ? of the statement.
  found = false;
  if (!dbExecute(sql, "", 0, -1, {rt::DbValue(id)})) return false;
  found = dbNextRow() != 0;
  return true;
}

// _vepersonAddAdresse with the difference between declined (no failure) and failed.
std::int64_t addAdresse(const std::string& name, const std::string& vorname, std::int64_t geburtstag,
                        std::int64_t geschlecht, const std::string& land, const std::string& plz,
                        const std::string& ort, const std::string& strassenr, const std::string& tel,
                        const std::string& fax, const std::string& email, const std::string& web,
                        const std::string& nation1, const std::string& nation2, const std::string& nation3,
                        bool& failed) {
  failed = false;
  dbSelect(DB_CLUB);
  // The stored names are trimmed, so the duplicate query compares trimmed names too.
  const std::string n = trimmed(name), v = trimmed(vorname);
  if (!dbExecute("SELECT id FROM adresse WHERE name = ? AND vorname = ? AND geschlecht = ? AND geburtstag = ?", "",
                 0, -1, {rt::DbValue(n), rt::DbValue(v), rt::DbValue(geschlecht), rt::DbValue(geburtstag)})) {
    failed = true;
    return -1;
  }
  // Only the existence of a row matters, so the query is finished before the question opens. Any
  // answer but "Ja" returns -1 with `failed` still false, which saveAll takes as a decision and
  // not as an error.
  bool duplicate = dbNextRow() != 0;
  dbFinishQuery();
  if (duplicate &&
      sysMessageShow("Es existiert bereits eine Person mit diesem Namen, Geschlecht und Geburtstag. Soll der neue "
                     "Datensatz trotzdem angelegt werden?",
                     "", kBoxWarning, 0, 1, "Ja", 2, "Nein") != 1)
    return -1;
  dbSelect(DB_CLUB);
  // A negative id means none could be obtained and counts as failed, like a refused write. Web
  // address and nations are stored as passed, while the other texts are trimmed on the way in.
  std::int64_t id = dbNewId("adresse");
  if (id < 0 || !vecoreWriteAdresse(DB_WRITE_INSERT, id, n, v, geburtstag, geschlecht, trimmed(land), trimmed(plz),
                                    trimmed(ort), trimmed(strassenr), trimmed(tel), trimmed(fax), trimmed(email),
                                    web, nation1, nation2, nation3)) {
    failed = true;
    return -1;
  }
  return id;
}

// Turns the typed digits into numbers without checking them. That relies on vepersonFormCheck
// having accepted the three numbers, which it tests whenever the para box is ticked; the calls
// here happen only with that box ticked.
int writePara(DB_WRITE_OP op, std::int64_t id, std::int64_t sportler, const VEPERSON_FORM& f) {
  return vecoreWritePara(op, id, sportler, miscTextToInt(f.zDbsId), miscTextToInt(f.zIpcId),
                         miscTextToInt(f.zLizenzjahr), f.zKlasseS, f.zKlasseB, f.zKlasseL, f.zException);
}

// The athlete step; false after a failed statement.
bool saveAthlete(VEPERSON_FORM& f, std::int64_t a) {
  // Row id and box together choose the action: no id and ticked inserts, id and ticked updates, id
  // and unticked removes, no id and unticked does nothing. Insert and update also need an address
  // id, so they are skipped when the user declined to create a duplicate person.
  VEPERSON_ROLE& s = f.Sportler;
  VEPERSON_ROLE& p = f.Para;
  const std::int64_t aktiv = s.bAktiv ? 1 : 0;
  if (s.iId == -1 && s.bOn && a != -1) {
    // The -1 for attest and annual licence makes _vepersonAddSportler look up the person's own
    // licences. The new athlete id must exist before the para step, because the para row refers to
    // the athlete and not to the address.
    s.iId = _vepersonAddSportler(a, -1, -1, -1, -1, -1, aktiv);
    if (s.iId == -1) return false;
    if (p.iId == -1 && p.bOn) {
      std::int64_t id = dbNewId("para");
      if (id < 0 || !writePara(DB_WRITE_INSERT, id, s.iId, f)) return false;
      p.iId = id;
    }
  } else if (s.iId != -1 && s.bOn && a != -1) {
    // Only `aktiv` is written. Group, licences and the other columns of the athlete row keep their
    // values, since this form does not show them.
    if (!vecoreWriteSportler(DB_WRITE_UPDATE, s.iId, X, X, X, X, X, X, aktiv)) return false;
    if (p.iId == -1 && p.bOn) {
      dbSelect(DB_CLUB);
      std::int64_t id = dbNewId("para");
      if (id < 0 || !writePara(DB_WRITE_INSERT, id, s.iId, f)) return false;
      p.iId = id;
    } else if (p.iId != -1 && p.bOn) {
      if (!writePara(DB_WRITE_UPDATE, p.iId, s.iId, f)) return false;
    } else if (p.iId != -1) {
      if (!dbDeleteCascadeVe("para", "id", p.iId, "")) return false;
      p.iId = -1;
    }
  } else if (s.iId != -1 && !s.bOn) {
    if (removalConfirmed("Soll die Zuordnung als Sportler wirklich entfernt werden? Es werden auch alle verknüpften "
                         "Daten gelöscht.")) {
      if (!dbDeleteCascadeVe("sportler", "id", s.iId, "")) return false;
      s.iId = -1;
      // The para row hangs on the athlete row just deleted, so its id is dropped too; a kept id
      // would make a later save update a row that is gone. When the question is declined, both ids
      // stay and the next save with the box still unticked asks again.
      p.iId = -1;
    }
  }
  return true;
}

// The official and coach steps: a new row links the person's licence of the type.
bool saveLicensedRole(VEPERSON_ROLE& r, std::int64_t a, const char* table, std::int64_t licenceType,
                      const std::string& question) {
  const std::int64_t aktiv = r.bAktiv ? 1 : 0;
  // The table name picks the write function: "trainer" takes one more column than "kampfrichter".
  // The name also goes straight into dbNewId and the cascade delete, so it has to be one of these
  // two literals.
  const bool coach = std::string(table) == "trainer";
  if (r.iId == -1 && r.bOn && a != -1) {
    dbSelect(DB_CLUB);
    std::int64_t licence = -1;
    // A person without a licence of this type still gets the role; the row is then stored with
    // licence -1. Only a failed query stops the save.
    if (!licenceOf(licenceType, a, licence)) return false;
    std::int64_t id = dbNewId(table);
    if (id < 0) return false;
    int ok = coach ? vecoreWriteTrainer(DB_WRITE_INSERT, id, a, r.iVerein, licence, aktiv, -1)
                   : vecoreWriteKampfrichter(DB_WRITE_INSERT, id, a, r.iVerein, licence, aktiv);
    if (!ok) return false;
    r.iId = id;
  } else if (r.iId != -1 && r.bOn && a != -1) {
    // Club and active flag are the only columns an update touches. The licence linked at creation
    // stays, even if the person has received another one since.
    int ok = coach ? vecoreWriteTrainer(DB_WRITE_UPDATE, r.iId, X, r.iVerein, X, aktiv, X)
                   : vecoreWriteKampfrichter(DB_WRITE_UPDATE, r.iId, X, r.iVerein, X, aktiv);
    if (!ok) return false;
  } else if (r.iId != -1 && !r.bOn) {
    if (removalConfirmed(question)) {
      if (!dbDeleteCascadeVe(table, "id", r.iId, "")) return false;
      r.iId = -1;
    }
  }
  return true;
}

bool saveMember(VEPERSON_FORM& f, std::int64_t a) {
  VEPERSON_ROLE& m = f.Mitglied;
  // Converted up front but used only in the two branches with the box ticked, the same case in
  // which vepersonFormCheck has tested the number. For an unticked membership the value is
  // ignored.
  const std::int64_t nummer = miscTextToInt(f.zMitgliedsnummer);
  if (m.iId == -1 && m.bOn && a != -1) {
    dbSelect(DB_CLUB);
    m.iId = _vepersonAddMitglied(a, m.iVerein, nummer, -1);
    if (m.iId == -1) return false;
  } else if (m.iId != -1 && m.bOn && a != -1) {
    if (!vecoreWriteMitglied(DB_WRITE_UPDATE, m.iId, X, m.iVerein, nummer, X)) return false;
  } else if (m.iId != -1 && !m.bOn) {
    if (removalConfirmed("Soll die Zuordnung als Vereinsmitglied wirklich entfernt werden? Es werden auch alle "
                         "verknüpften Daten gelöscht.")) {
      if (!dbDeleteCascadeVe("mitglied", "id", m.iId, "")) return false;
      m.iId = -1;
    }
  }
  return true;
}

// Every write of a save in one transaction; false (everything undone) after a failed statement.
bool saveAll(VEPERSON_FORM& f) {
  dbSelect(DB_CLUB);
  // Each return before commit() leaves the unit uncommitted. The role steps below therefore just
  // return false on a failed statement and need no clean-up of their own.
  DbWriteUnit unit;
  if (!unit.ok()) return false;
  std::int64_t a = f.iId;
  // The address comes first because every role row stores its id. When the duplicate question is
  // declined, `a` stays -1, the role steps of a new person all skip themselves, and the commit
  // closes a save without any write, so the result is success with the form's id still -1.
  if (a == -1) {
    bool failed = false;
    a = addAdresse(f.zName, f.zVorname, f.iGeburtstag, f.iGeschlecht, "", f.zPlz, f.zOrt, f.zStrassenr, f.zTel,
                   f.zFax, f.zEmail, "", f.zNation1, f.zNation2, f.zNation3, failed);
    if (failed) return false;
    f.iId = a;
  } else if (!vecoreWriteAdresse(DB_WRITE_UPDATE, a, f.zName, f.zVorname, f.iGeburtstag, f.iGeschlecht, kKeep,
                                 f.zPlz, f.zOrt, f.zStrassenr, f.zTel, f.zFax, f.zEmail, kKeep, f.zNation1,
                                 f.zNation2, f.zNation3)) {
    return false;
  }
  if (!saveAthlete(f, a)) return false;
  // Licence type 2 belongs to officials and 3 to coaches; types 0 and 1 are the annual licence and
  // the attest that _vepersonAddSportler looks up.
  if (!saveLicensedRole(f.Kampfrichter, a, "kampfrichter", 2,
                        "Soll die Zuordnung als Kampfrichter wirklich entfernt werden? Es werden auch alle "
                        "verknüpften Daten gelöscht."))
    return false;
  if (!saveLicensedRole(f.Trainer, a, "trainer", 3,
                        "Soll die Zuordnung als Trainer wirklich entfernt werden? Es werden auch alle verknüpften "
                        "Daten gelöscht."))
    return false;
  if (!saveMember(f, a)) return false;
  dbSelect(DB_CLUB);
  return unit.commit();
}

struct CsvColumn {
  const char* name;
  const char* description;
  const char* pattern;
};
// The order is that of list columns 0 to 5: the same index addresses this table and the texts of a
// row. Adding or moving an entry means changing kExportColumns and the list columns with it, as
// the loops index this table up to that count.
const CsvColumn kCsvColumns[] = {
    {"Name", "Name der Person", ".*"},
    {"Vorname", "Vorname der Person", ".*"},
    {"Geburtstag", "Geburtsdatum der Person", R"(\d{1,2}\.\d{1,2}\.\d{4})"},
    {"Adresse", "Adresse der Person", ".*"},
    {"Telefon", "Telefonnummern der Person", ".*"},
    {"E-Mail", "E-Mail-Adresse(n) der Person", ".*"},
};
constexpr std::size_t kExportColumns = 6;
constexpr double kDefaultRowHeight = 8;

// A row with fewer texts than columns gives empty cells instead of a read past its end.
std::string cellText(const VEPERSON_EXPORT_ROW& row, std::size_t c) {
  return c < row.Texts.size() ? row.Texts[c] : std::string();
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Person list

int vepersonListLoad(const VEPERSON_FILTER& f, std::vector<VEPERSON_ENTRY>& entries) {
  entries.clear();
  dbSelect(DB_CLUB);
  const bool club = f.iVerein >= 0, group = f.iGruppe >= 0;
  const bool status = f.iStatus == 0 || f.iStatus == 1;
  // Builds one extra condition, or "" when the filter is off. With club 7 and status 1 the coach
  // part becomes " AND trainer.verein = 7 AND trainer.aktiv = 1".
  auto part = [](bool on, const std::string& column, std::int64_t value) {
    return on ? " AND " + column + " = " + sqlInt(value) : std::string();
  };
  // Each role takes only the filters listed for it: athletes group and status, coaches and
  // officials club and status, members the club alone.
  const std::string athletes = part(group, "sportler.gruppe", f.iGruppe) + part(status, "sportler.aktiv", f.iStatus);
  const std::string coaches = part(club, "trainer.verein", f.iVerein) + part(status, "trainer.aktiv", f.iStatus);
  const std::string officials =
      part(club, "kampfrichter.verein", f.iVerein) + part(status, "kampfrichter.aktiv", f.iStatus);
  const std::string members = part(club, "mitglied.verein", f.iVerein);

  std::unordered_map<std::int64_t, std::int64_t> roles;  // address id -> role bits
  struct Role {
    std::int64_t bit;
    const char* table;
    // A reference to one of the four strings above, which must therefore stay alive and unchanged
    // while kRoles is in use.
    const std::string& filter;
  };
  const Role kRoles[] = {{VEPERSON_ROLE_ATHLETE, "sportler", athletes},
                         {VEPERSON_ROLE_COACH, "trainer", coaches},
                         {VEPERSON_ROLE_OFFICIAL, "kampfrichter", officials},
                         {VEPERSON_ROLE_MEMBER, "mitglied", members}};
  // Any of the four bits selects the search by role, one query per requested bit. With iRollen 3
  // only athletes and coaches are queried: a person who is both gets 3, a coach alone gets 2, and
  // a membership is not shown because it was never asked for.
  if ((f.iRollen & 15) != 0) {
    for (const Role& r : kRoles) {
      if (!(f.iRollen & r.bit)) continue;
      const std::string t = r.table;
      if (!collect("SELECT adresse.id FROM " + t + ", adresse WHERE " + t + ".adresse = adresse.id" + r.filter,
                   r.bit, roles))
        return 0;
    }
  } else {
    // Looks for persons left over after all four roles, and only among addresses with a birth
    // date. The filters sit inside the subqueries, so with status 1 a person whose only role is an
    // inactive coach counts as without a role and is listed.
    std::string sql = "SELECT adresse.id FROM adresse WHERE adresse.geburtstag > 0";
    for (int i = 3; i >= 0; --i) {
      const std::string t = kRoles[i].table;
      // The join yields only ids of existing addresses, which keeps NULL out of the subquery; a
      // single NULL in it would make NOT IN reject every row.
      sql += " AND adresse.id NOT IN (SELECT adresse.id FROM " + t + ", adresse WHERE " + t +
             ".adresse = adresse.id" + kRoles[i].filter + ")";
    }
    if (!collect(sql, 0, roles)) return 0;
  }

  // The birth-date and gender filters depend on the address row alone, so one pass over the
  // addresses under them picks the collected persons.
  std::string sql =
      "SELECT id, name, vorname, geburtstag, plz, ort, strassenr, tel, email, geschlecht FROM adresse WHERE 1 = 1";
  // Dates are numbers of the form yyyymmdd, so comparing them as numbers compares them by time:
  // 19991231 < 20000101. A lower bound also drops persons stored with birth date 0.
  if (f.iGebVon > 0) sql += " AND geburtstag >=" + sqlInt(f.iGebVon);
  if (f.iGebBis > 0) sql += " AND geburtstag <=" + sqlInt(f.iGebBis);
  if (f.iGeschlecht == 0 || f.iGeschlecht == 1) sql += " AND geschlecht = " + sqlInt(f.iGeschlecht);
  // The id order matters later: the stable sort keeps it for persons with equal sort keys.
  sql += " ORDER BY id";
  // When no one was collected, the second query is skipped and the empty list is a success.
  if (!roles.empty()) {
    if (!dbExecute(sql)) return 0;
    while (dbNextRow()) {
      auto it = roles.find(dbGetLong(0));
      if (it == roles.end()) continue;
      VEPERSON_ENTRY e;
      e.iId = it->first;
      e.iRollen = it->second;
      e.zName = dbGetString(1);
      e.zVorname = dbGetString(2);
      e.zSortKey = e.zName + e.zVorname;
      std::int64_t birth = dbGetLong(3);
      e.zGeburtstag = birth > 0 ? convDate(std::to_string(birth), CONV_DB, CONV_GERMAN) : std::string();
      e.zAdresse = dbGetString(4) + " " + dbGetString(5) + ", " + dbGetString(6);
      // Three empty parts leave just the separators " , ", which would look like an address in the
      // list. With only some parts filled the separators stay.
      if (e.zAdresse == " , ") e.zAdresse.clear();
      e.zTelefon = dbGetString(7);
      e.zEmail = dbGetString(8);
      e.iGeschlecht = dbGetLong(9);
      entries.push_back(std::move(e));
    }
    dbFinishQuery();
  }
  // Sorted through their places: moving the entries themselves costs seven texts per move.
  std::vector<std::uint32_t> order(entries.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = static_cast<std::uint32_t>(i);
  // Has to be a stable sort, otherwise persons with the same name could change places between two
  // loads. Comparing through the indexes leaves `entries` untouched until the order is final.
  std::stable_sort(order.begin(), order.end(), [&entries](std::uint32_t a, std::uint32_t b) {
    return lessUtf16(entries[a].zSortKey, entries[b].zSortKey);
  });
  std::vector<VEPERSON_ENTRY> sorted;
  sorted.reserve(entries.size());
  // Each index occurs exactly once in `order`, so no entry is moved from twice.
  for (std::uint32_t i : order) sorted.push_back(std::move(entries[i]));
  entries = std::move(sorted);
  return 1;
}

int vepersonReadGroups(std::vector<VEPERSON_ITEM>& items) {
  items.clear();
  dbSelect(DB_CLUB);
  if (!dbExecute("SELECT id, name FROM gruppe ORDER BY name")) return 0;
  while (dbNextRow()) items.push_back({dbGetLong(0), dbGetString(1)});
  dbFinishQuery();
  return 1;
}

// ---------------------------------------------------------------------------------------------
// Person record

int vepersonFormLoad(std::int64_t id, VEPERSON_FORM& form) {
  // Starting from a fresh form means that whatever is not found keeps its default: role ids -1,
  // boxes off, para classes "AB". After a result of 0 the form may be partly filled and should not
  // be used.
  form = VEPERSON_FORM{};
  dbSelect(DB_CLUB);
  if (id < 0) return 1;
  bool found = false;
  if (!firstRow("SELECT name, vorname, geburtstag, strassenr, plz, ort, tel, fax, email, geschlecht, nation1, "
                "nation2, nation3 FROM adresse WHERE id = ?",
                id, found))
    return 0;
  if (found) {
    form.iId = id;
    form.zName = dbGetString(0);
    form.zVorname = dbGetString(1);
    form.iGeburtstag = dbGetLong(2);
    form.zStrassenr = dbGetString(3);
    form.zPlz = dbGetString(4);
    form.zOrt = dbGetString(5);
    form.zTel = dbGetString(6);
    form.zFax = dbGetString(7);
    form.zEmail = dbGetString(8);
    form.iGeschlecht = dbGetLong(9) != 0 ? 1 : 0;
    form.zNation1 = dbGetString(10);
    form.zNation2 = dbGetString(11);
    form.zNation3 = dbGetString(12);
  }
  dbFinishQuery();

  if (!firstRow("SELECT id, aktiv FROM sportler WHERE adresse = ?", id, found)) return 0;
  // The values follow the member order of VEPERSON_ROLE: row id, box, active flag, club. An
  // athlete gets club -1, as this query reads none.
  if (found) form.Sportler = {dbGetLong(0), true, dbGetLong(1) != 0, -1};
  dbFinishQuery();
  // The para row is found by athlete id, so without an athlete row there is nothing to look for
  // and the para fields stay at their defaults.
  if (form.Sportler.bOn) {
    if (!firstRow("SELECT id, dbsid, ipcid, lizenzjahr, startklasses, startklasseb, startklassel, exception FROM "
                  "para WHERE sportler = ?",
                  form.Sportler.iId, found))
      return 0;
    if (found) {
      form.Para = {dbGetLong(0), true, false, -1};
      form.zDbsId = std::to_string(dbGetLong(1));
      form.zIpcId = std::to_string(dbGetLong(2));
      form.zLizenzjahr = std::to_string(dbGetLong(3));
      form.zKlasseS = dbGetString(4);
      form.zKlasseB = dbGetString(5);
      form.zKlasseL = dbGetString(6);
      form.zException = dbGetString(7);
    }
    dbFinishQuery();
  }
  struct RoleQuery {
    const char* sql;
    VEPERSON_ROLE& role;
  };
  // Officials and coaches share the same three columns, so one loop serves both. Each element
  // refers to the form's own role, and the assignment in the loop writes straight into the form.
  for (const RoleQuery& q : {RoleQuery{"SELECT id, aktiv, verein FROM kampfrichter WHERE adresse = ?", form.Kampfrichter},
                             RoleQuery{"SELECT id, aktiv, verein FROM trainer WHERE adresse = ?", form.Trainer}}) {
    if (!firstRow(q.sql, id, found)) return 0;
    if (found) q.role = {dbGetLong(0), true, dbGetLong(1) != 0, dbGetLong(2)};
    dbFinishQuery();
  }
  if (!firstRow("SELECT id, nummer, verein FROM mitglied WHERE adresse = ?", id, found)) return 0;
  if (found) {
    form.Mitglied = {dbGetLong(0), true, false, dbGetLong(2)};
    form.zMitgliedsnummer = std::to_string(dbGetLong(1));
  }
  dbFinishQuery();
  return 1;
}

// Only one box appears, and a later test replaces the message of an earlier one: with an empty
// name and an unreadable e-mail address the user sees the e-mail message. The para numbers are the
// exception, tested only while there is no message yet.
int vepersonFormCheck(VEPERSON_FORM& f) {
  // Trimmed first, so that a name of blanks is refused rather than stored empty.
  for (std::string* text : {&f.zVorname, &f.zName, &f.zPlz, &f.zOrt, &f.zStrassenr, &f.zTel, &f.zFax, &f.zEmail})
    *text = trimmed(*text);
  std::string message;
  if (f.zName.empty() || f.zVorname.empty())
    message = "Es müssen mindestens Vor- und Nachname angegeben werden, um eine Person anzulegen bzw. zu ändern.";
  // The e-mail address is optional; only a filled one has to match the pattern.
  if (!f.zEmail.empty() && !rt::regexMatch(kRegexEmail, f.zEmail))
    message = "Die eingegebene E-Mail-Adresse kann nicht als solche interpretiert werden.";
  if (const std::string refused = valuesBirthDateMessage(f.iGeburtstag, rt::dateToday()); !refused.empty())
    message = refused;
  // Numbers of the roles that are saved: by the rule of their kind, never stored out of range.
  std::int64_t number = 0;
  std::string refused;
  if (f.Mitglied.bOn && !miscReadNumber(f.zMitgliedsnummer, kMiscNumberCode, "Mitgliedsnummer", number, refused))
    message = refused;
  // The && chain stops at the first refused number, so `refused` holds the text for that one.
  // `number` is only a place for the result; the save converts the texts again.
  if (f.Para.bOn && message.empty() &&
      !(miscReadNumber(f.zDbsId, kMiscNumberCode, "DBS-ID", number, refused) &&
        miscReadNumber(f.zIpcId, kMiscNumberCode, "IPC-ID", number, refused) &&
        miscReadNumber(f.zLizenzjahr, kMiscNumberYear, "Lizenzjahr", number, refused)))
    message = refused;
  if (message.empty()) return 1;
  errorBox(message);
  return 0;
}

// The club is only tested for being chosen; the rows take the clubs held in the form's roles. Both
// refusals come before the progress window opens.
int vepersonFormSave(VEPERSON_FORM& form, std::int64_t club, const VEPERSON_PROGRESS& progress) {
  dbSelect(DB_CLUB);
  if (club < 0) {
    errorBox("Zum Anlegen oder Bearbeiten einer Person muss ein Verein ausgewählt sein.");
    return 0;
  }
  if (!vepersonFormCheck(form)) return 0;
  ProgressShown shown(progress, "Personendaten werden aktualisiert");
  // The form takes the new ids only when the whole save is kept.
  VEPERSON_FORM work = form;
  // saveAll enters new row ids and clears removed ones as it goes. Working on a copy keeps ids of
  // undone rows out of the caller's form, which could otherwise turn the next save into an update
  // of rows that do not exist.
  if (!saveAll(work)) return 0;
  form = std::move(work);
  return 1;
}

int vepersonDelete(std::int64_t id, const VEPERSON_PROGRESS& progress) {
  dbSelect(DB_CLUB);
  if (id < 0) return 0;
  // Asked before the progress window opens, so declining leaves without showing it.
  if (!removalConfirmed("Soll die gewählte Person wirklich gelöscht werden? Es werden auch alle verknüpften Daten "
                        "gelöscht."))
    return 1;
  ProgressShown shown(progress, "Person wird gelöscht");
  dbDeleteCascadeVe("adresse", "id", id, "");
  return 1;
}

std::int64_t _vepersonAddAdresse(const std::string& name, const std::string& vorname, std::int64_t geburtstag,
                                 std::int64_t geschlecht, const std::string& land, const std::string& plz,
                                 const std::string& ort, const std::string& strassenr, const std::string& tel,
                                 const std::string& fax, const std::string& email, const std::string& web,
                                 const std::string& nation1, const std::string& nation2,
                                 const std::string& nation3) {
  // The flag is dropped here: callers get -1 both for a declined duplicate and for a failed
  // statement. A caller that must tell them apart needs addAdresse, as saveAll does.
  bool failed = false;
  return addAdresse(name, vorname, geburtstag, geschlecht, land, plz, ort, strassenr, tel, fax, email, web, nation1,
                    nation2, nation3, failed);
}

std::int64_t _vepersonAddSportler(std::int64_t adresse, std::int64_t gruppe, std::int64_t attest,
                                  std::int64_t jahreslizenz, std::int64_t hs, std::int64_t ns,
                                  std::int64_t aktiv) {
  dbSelect(DB_CLUB);
  // -1 asks for a lookup, type 0 for the annual licence and type 1 for the attest; any other value
  // is stored as given. If the person has no such licence the value remains -1 and the row is
  // created all the same, while a failed query creates nothing.
  if (jahreslizenz == -1 && !licenceOf(0, adresse, jahreslizenz)) return -1;
  if (attest == -1 && !licenceOf(1, adresse, attest)) return -1;
  std::int64_t id = dbNewId("sportler");
  if (id < 0 || !vecoreWriteSportler(DB_WRITE_INSERT, id, adresse, gruppe, attest, jahreslizenz, hs, ns, aktiv))
    return -1;
  return id;
}

std::int64_t _vepersonAddMitglied(std::int64_t adresse, std::int64_t verein, std::int64_t nummer,
                                  std::int64_t beitrag) {
  // Does not select a database itself, unlike _vepersonAddSportler, so the caller has to select
  // the right one first, as saveMember does.
  std::int64_t id = dbNewId("mitglied");
  if (id < 0 || !vecoreWriteMitglied(DB_WRITE_INSERT, id, adresse, verein, nummer, beitrag)) return -1;
  return id;
}

// ---------------------------------------------------------------------------------------------
// Person list export

VECVI_DOCUMENT* vepersonExportDocument(const VEPERSON_EXPORT& list) {
  // Widths: the columns' share of their total on screen; before the list was laid out (total 0)
  // the registered percentages.
  std::vector<double> widths(kExportColumns, 0);
  double total = 0;
  for (std::size_t c = 0; c < kExportColumns; ++c) {
    widths[c] = c < list.Widths.size() ? list.Widths[c] : 0;
    total += widths[c];
  }
  // Falls back as a whole: the percentages replace all widths or none, so the two units never mix
  // in one total.
  if (!(total > 0)) {
    total = 0;
    for (std::size_t c = 0; c < kExportColumns; ++c) {
      widths[c] = c < list.Percent.size() ? list.Percent[c] : 0;
      total += widths[c];
    }
  }
  // Columns are matched to the chooser by title, not by position. A column whose title is missing
  // from the chooser, or that has no tick stored, is left out.
  std::vector<bool> selected(kExportColumns, false);
  for (std::size_t c = 0; c < kExportColumns && c < list.Titles.size(); ++c) {
    auto item = std::find(list.Spalten.begin(), list.Spalten.end(), list.Titles[c]);
    std::size_t i = static_cast<std::size_t>(item - list.Spalten.begin());
    selected[c] = item != list.Spalten.end() && i < list.SpaltenTicked.size() && list.SpaltenTicked[i];
  }
  double rowHeight = static_cast<double>(miscTextToInt(list.zZeilenhoehe));
  if (rowHeight <= 0) rowHeight = kDefaultRowHeight;
  // A height of 0 or less has already become 8 mm; this caps the other end at the upper limit of
  // the millimetre number kind.
  rowHeight = std::min(rowHeight, static_cast<double>(kMiscNumberMillimetres.hi));

  VECVI_DOCUMENT* doc = vecviCreate("210,297", 2);
  EXP_HEADER header;
  header.zTitle = list.zTitle;
  expPageFooter(doc, header);
  expPageHeader(doc, header);
  const double page = vecviGetPageWidth(doc, 0, 1);
  // The share is taken of all six columns, ticked or not: a column 150 wide out of 600 gets a
  // quarter of the page even when others are left out. The test for 0 avoids dividing by an empty
  // total when neither widths nor percentages are known.
  auto width = [&](std::size_t c) { return total > 0 ? page * widths[c] / total : 0.0; };
  auto cell = [&](double w, double h, const std::string& text) {
    vecviTextCell(doc, w, h, text, VECVI_LN_RIGHT, VECVI_BORDER_BOTTOM, VECVI_ALIGN_LEFT, VECVI_VALIGN_CENTER, 0);
  };
  vecviSetFont(doc, "Arial", VECVI_FONT_BOLD, 3);
  for (std::size_t c = 0; c < kExportColumns; ++c)
    if (selected[c]) cell(width(c), 5, list.Titles[c]);
  vecviLn(doc, 5);
  vecviSetFont(doc, "Arial", VECVI_FONT_REGULAR, 3);

  vecviBeginSection(doc, "", 0, 0);
  vecviBeginBlock(doc, 1);
  vecviSetFont(doc, "Arial", VECVI_FONT_REGULAR, 3);
  for (const VEPERSON_EXPORT_ROW& row : list.Rows) {
    if (!row.bTicked) continue;
    for (std::size_t c = 0; c < kExportColumns; ++c) {
      if (!selected[c]) continue;
      // For the blank form only the names are printed. The other cells are still drawn with an
      // empty text, so they keep their width and bottom line for filling in by hand.
      const bool name = list.Titles[c] == "Name" || list.Titles[c] == "Vorname";
      cell(width(c), rowHeight, list.bVordruck && !name ? std::string() : cellText(row, c));
    }
    vecviLn(doc, rowHeight);
  }
  return doc;
}

void vepersonExportCsv(const VEPERSON_EXPORT& list, const std::string& file, CSVEXP_DEFINITION& out) {
  // Resets the job first, so columns and values of an earlier export in the same object do not end
  // up in this one.
  out = CSVEXP_DEFINITION{};
  out.zSubject = "Personenliste";
  out.zFile = file;
  for (std::size_t c = 0; c < kExportColumns; ++c) {
    // Every column is added, ticked or not, and carries its tick as a flag. A missing tick counts
    // as not ticked.
    const bool ticked = c < list.SpaltenTicked.size() && list.SpaltenTicked[c];
    csvexpAddColumn(&out, kCsvColumns[c].name, kCsvColumns[c].description, kCsvColumns[c].pattern,
                    static_cast<std::int64_t>(c), ticked ? 1 : 0);
  }
  // The row check boxes are not looked at here, unlike in the print document. A missing text is
  // added as an empty value, so each column receives one value per row and the rows stay aligned.
  for (const VEPERSON_EXPORT_ROW& row : list.Rows)
    for (std::size_t c = 0; c < kExportColumns; ++c) csvexpAddValue(&out, kCsvColumns[c].name, cellText(row, c));
}

// The parentheses are part of the registered names, so a lookup has to use the same spelling.
void vepersonRegister() {
  sysRegisterProc("_vepersonAddAdresse()", &_vepersonAddAdresse);
  sysRegisterProc("_vepersonAddSportler()", &_vepersonAddSportler);
  sysRegisterProc("_vepersonAddMitglied()", &_vepersonAddMitglied);
}
