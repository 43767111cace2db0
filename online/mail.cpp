// Mail accounts: the SMTP accounts the user defined, kept in one list for the whole run, and
// their file "quv-mailaccounts.xml".
#include "online/mail.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <unordered_map>
#include <unordered_set>

#include "app/misc.h"
#include "app/prefs.h"
#include "app/sys.h"
#include "db/db.h"
#include "rt/fs.h"
#include "rt/regex.h"
#include "rt/xml.h"
#include "swim/conv.h"

namespace {

// A file that is there but cannot be taken is kept beside itself: the list is written over it
// whenever it changes and at the end of the run.
void keepUnreadable(const std::string& path, const std::string& reason) {
  // The warning comes first, so it appears even when the copy fails. The second message is given
  // only after a successful copy, since it promises that the .bak file exists.
  sysMessageAdd("externalfiles", "Die E-Mail-Konten " + path + " wurden nicht gelesen: " + reason, 4);
  if (rt::fsCopy(path, path + ".bak", true))
    sysMessageAdd("externalfiles", "Die Datei bleibt als " + path + ".bak erhalten.", 4);
}

}  // namespace

// The list is created on the first call and lives until the end of the run. Loading, saving, the
// settings and mailAccountFor share this one vector, so a pointer to an account lasts only until
// the vector is refilled or resized.
std::vector<PG_MAIL_ACCOUNT>& mailAccounts() {
  static std::vector<PG_MAIL_ACCOUNT> accounts;
  return accounts;
}

// Fills the list only after the file has parsed and its envelope has been checked, so each return
// of 0 leaves the accounts in memory untouched. A valid file without any account still counts as
// read and gives an empty list.
int mailAccountsLoad() {
  std::string path = prefsStr("Mailaccount-Pfad");
  // No file yet is the normal state of a new installation.
  if (path.empty() || !rt::fsExists(path)) return 0;
  rt::XmlDocument doc;
  std::string error;
  if (!rt::xmlParseFile(path, doc, &error)) {
    // The parser's own reason is passed on; the fixed text stands in when it gave none.
    keepUnreadable(path, error.empty() ? "Die Datei kann nicht gelesen werden." : error);
    return 0;
  }
  rt::XmlNode* root = rt::xmlRoot(doc);
  // The first child is taken whatever its name is. mailAccountsSave adds its "list" node even when
  // there are no accounts, so an empty list can be told from a foreign file.
  rt::XmlNode* list = root ? rt::xmlFirstChild(root) : nullptr;
  if (!root || rt::xmlAttr(root, "type") != "mailaccounts" || !list) {
    keepUnreadable(path, "Die Datei ist keine E-Mail-Kontendatei.");
    return 0;
  }
  std::vector<PG_MAIL_ACCOUNT>& accounts = mailAccounts();
  // Clearing has to wait until here: the reference is to the shared list, and a refused file must
  // not empty it.
  accounts.clear();
  for (rt::XmlNode* el : rt::xmlChildren(list, "element")) {
    auto field = [el](const char* name) { return rt::xmlText(rt::xmlFirstChild(el, name)); };
    PG_MAIL_ACCOUNT a;
    a.zName = field("zName");
    a.zAdresse = field("zAdresse");
    a.zServer = field("zServer");
    a.zBenutzer = field("zBenutzer");
    a.zPasswort = field("zPasswort");
    a.iPort = miscTextToInt(field("iPort"));
    a.iSSL = miscTextToInt(field("iSSL"));
    a.zSignatur = field("zSignatur");
    accounts.push_back(std::move(a));
  }
  return 1;
}

// Builds the whole document from the shared list in memory, then writes it in one go. Returns 0
// when no path is set, the envelope has no root, the folder cannot be made or the write fails.
int mailAccountsSave() {
  std::string path = prefsStr("Mailaccount-Pfad");
  if (path.empty()) return 0;
  rt::XmlDocument doc = prefsEnvelope("mailaccounts");
  rt::XmlNode* root = rt::xmlRoot(doc);
  if (!root) return 0;
  rt::XmlNode* list = rt::xmlAddChild(root, "list");
  for (const PG_MAIL_ACCOUNT& a : mailAccounts()) {
    rt::XmlNode* el = rt::xmlAddChild(list, "element");
    // Writes one child per field. The names must stay the same as those mailAccountsLoad asks for,
    // otherwise a value is lost on the next start.
    auto field = [el](const char* name, const std::string& value) { rt::xmlSetText(rt::xmlAddChild(el, name), value); };
    field("zName", a.zName);
    field("zAdresse", a.zAdresse);
    field("zServer", a.zServer);
    field("zBenutzer", a.zBenutzer);
    field("zPasswort", a.zPasswort);
    field("iPort", std::to_string(a.iPort));
    field("iSSL", std::to_string(a.iSSL));
    field("zSignatur", a.zSignatur);
  }
  rt::XmlWriteOptions options;
  options.indent = true;
  // The file holds the passwords: readable by the user alone, never half written.
  if (!rt::fsMakeDirs(rt::fsDirName(path))) return 0;
  return sysWriteFile(path, rt::xmlSerialize(doc, options), true) ? 1 : 0;
}

// --- mail records, placeholders, resolution ----------------------------------------------------

namespace {

// Pattern number handed to the regex layer. mailFindAddress and mailPersonTexts share it, so the
// tree texts, the duplicate checks and the typed recipients agree on what an address is.
constexpr int kRegexEmail = 3;

using misc::num;

std::string dateText(std::int64_t value) {
  return convDate(num(value), CONV_DB, CONV_GERMAN);
}

}  // namespace

// The text between the braces must equal a key that gatherPersons sets, because
// mailReplacePlaceholders rebuilds "{{" + key + "}}" from the map. A new entry here needs a
// matching put there.
const std::vector<MAIL_PLACEHOLDER>& mailPlaceholders() {
  static const std::vector<MAIL_PLACEHOLDER> list = {
      {"{{PERS:NAME}}", "für Personen; Familienname"},
      {"{{PERS:VORNAME}}", "für Personen; Vorname"},
      {"{{PERS:GEBURTSTAG}}", "für Personen; Geburtstag in der Form TT.MM.JJJJ"},
      {"{{PERS:GESCHLECHT}}", "für Personen; weiblich/männlich"},
      {"{{PERS:LAND}}", "für Personen; Herkunftsland"},
      {"{{PERS:PLZ}}", "für Personen; Postleitzahl"},
      {"{{PERS:ORT}}", "für Personen; Wohnort"},
      {"{{PERS:STRASSENR}}", "für Personen; Straße und Hausnummer"},
      {"{{PERS:TELEFON}}", "für Personen; Telefonnummern"},
      {"{{PERS:FAX}}", "für Personen; Faxnummern"},
      {"{{PERS:EMAIL}}", "für Personen; E-Mail-Adresse"},
      {"{{SPORTLER:GRUPPE}}", "für Sportler; Gruppenname"},
      {"{{SPORTLER:AKTIV}}", "für Sportler; Aktivität (0/1)"},
      {"{{SPORTLER:DSVID}}", "für Sportler; DSV-Nummer"},
      {"{{SPORTLER:VEREIN}}", "für Sportler; Vereinsname"},
      {"{{TRAINER:GEHALT}}", "für Trainer; Gehalt in Cent"},
      {"{{TRAINER:AKTIV}}", "für Trainer; Aktivität (0/1)"},
      {"{{TRAINER:VEREIN}}", "für Trainer; Vereinsname"},
      {"{{TRAINER:LIZENZABLAUF}}", "für Trainer; Lizenzablaufdatum in der Form TT.MM.JJJJ"},
      {"{{TRAINER:LIZENZSTUFE}}", "für Trainer; Stufe der Trainerlizenz"},
      {"{{TRAINER:LIZENZCODE}}", "für Trainer; Code der Trainerlizenz"},
      {"{{KARI:AKTIV}}", "für Kampfrichter; Aktivität (0/1)"},
      {"{{KARI:VEREIN}}", "für Kampfrichter; Vereinsame"},
      {"{{KARI:LIZENZABLAUF}}", "für Kampfrichter; Lizenzablaufdatum in der Form TT.MM.JJJJ"},
      {"{{KARI:LIZENZSTUFE}}", "für Kampfrichter; Stufe der Kampfrichterlizenz"},
      {"{{KARI:LIZENZCODE}}", "für Kampfrichter; Code der Kampfrichterlizenz"},
      {"{{MITGLIED:NUMMER}}", "für Vereinsmitglieder; Mitgliedsnummer"},
      {"{{MITGLIED:BEITRAG}}", "für Vereinsmitglieder; Beitrag in Cent"},
      {"{{MITGLIED:VEREIN}}", "für Vereinsmitglieder; Vereinsname"},
  };
  return list;
}

namespace {

// A person the five look-ups fill: its recipient (values and text go straight into it), whether
// its address row was found and the last look-up that gave it a row.
struct Wanted {
  // Not owned. It points to the caller's recipient, in mailResolve to an element of the mail's
  // vector, so that vector must not grow or shrink while the look-ups run.
  MAIL_RECIPIENT* recipient = nullptr;
  bool found = false;
  // Compared with the running number of the look-up, so no flag has to be reset for each person
  // between two look-ups.
  int step = 0;
};

// The five look-ups of the person placeholders for the persons in `out`: for one person (`one`,
// its address id bound) each look-up asks for that id; for the persons of a category each
// look-up reads its whole table once, and rows of other persons are passed over, so the work
// grows with the tables, not with five statements per person. Per person only the first row of
// each look-up counts, in the order of the role's own rows; a person whose address row is missing
// gets nothing. An empty zAdressat gets the person's text, a value already in the map is
// overwritten. 1 when every look-up ran; after a failing one (reported) 0, with the values of the
// earlier look-ups kept.
int gatherPersons(bool one, const rt::DbParams& params, std::unordered_map<std::int64_t, Wanted>& out) {
  dbSelect(DB_CLUB);
  int step = 0;
  // Dates and genders repeat from person to person: each text is made once.
  std::unordered_map<std::int64_t, std::string> dates, genders;
  // The returned reference stays good while the map grows, because an unordered_map keeps its
  // elements in place when it rehashes.
  auto date = [&dates](std::int64_t v) -> const std::string& {
    auto it = dates.find(v);
    return it != dates.end() ? it->second : dates.emplace(v, dateText(v)).first->second;
  };
  auto gender = [&genders](std::int64_t v) -> const std::string& {
    auto it = genders.find(v);
    return it != genders.end() ? it->second
                               : genders.emplace(v, convGender(num(v), CONV_DB, CONV_GERMAN)).first->second;
  };
  // Runs one look-up and hands the first row of every wanted person found to `take`, with the
  // place of the look-up's first name in the person's map: the names of one look-up are set in
  // key order, each behind the one before.
  using Values = std::map<std::string, std::string>;
  // The names of a look-up mostly go behind or before all names there: then only the last or the
  // first entry is compared, not a path from the root.
  auto placeOf = [](Values& values, const char* name) {
    // Example with a map that starts empty: SPORTLER and TRAINER names go behind all PERS names,
    // so end() is right. KARI sorts before PERS and gets begin(). MITGLIED lies between KARI and
    // PERS and needs lower_bound once KARI names are there.
    if (values.empty() || values.rbegin()->first < name) return values.end();
    if (values.begin()->first > name) return values.begin();
    return values.lower_bound(name);
  };
  // Column 0 of each statement must be the person's address id, as it is the key into `out`. The
  // number of the look-up rises only once its statement has run, so the address look-up is number
  // 1.
  auto lookUp = [&](const std::string& statement, const char* firstName, auto take) {
    if (!dbExecute(statement, "", 0, -1, params)) return false;
    ++step;
    while (dbNextRow()) {
      auto person = out.find(dbGetLong(0));
      // Passes over persons nobody asked for, persons for whom look-up 1 found no address row, and
      // further rows of a person already served. An athlete with two open rows in startrecht has
      // step 2 after the first, so the second is skipped.
      if (person == out.end() || (step > 1 && !person->second.found) || person->second.step == step) continue;
      Wanted& w = person->second;
      w.step = step;
      Values& values = w.recipient->mPlatzhalter;
      Values::iterator at = placeOf(values, firstName);
      auto put = [&values, &at](const char* name, std::string value) {
        // Moving the hint behind the entry just set lets the next, larger name go in without a
        // search. A name out of key order would still land correctly, only more slowly.
        at = std::next(values.insert_or_assign(at, name, std::move(value)));
      };
      take(w, put);
    }
    dbFinishQuery();
    return true;
  };
  const char* where = one ? " WHERE id = ?" : "";
  // This look-up must come first: it sets `found`, without which the four others ignore the
  // person.
  if (!lookUp(std::string("SELECT id, name, vorname, geburtstag, geschlecht, land, plz, ort, strassenr, tel, fax,"
                          " email FROM adresse") + where,
              "PERS:EMAIL", [&](Wanted& w, auto& put) {
                // Opens the later look-ups for this person.
                w.found = true;
                // A text chosen in the tree or typed by the user is kept. Only the blank
                // recipients that mailResolve creates for a category get their text here, from
                // columns 2, 1 and 11.
                if (w.recipient->zAdressat.empty())
                  w.recipient->zAdressat = dbGetString(2) + " " + dbGetString(1) + " <" + dbGetString(11) + ">";
                put("PERS:EMAIL", dbGetString(11));
                put("PERS:FAX", dbGetString(10));
                put("PERS:GEBURTSTAG", date(dbGetLong(3)));
                put("PERS:GESCHLECHT", gender(dbGetLong(4)));
                put("PERS:LAND", dbGetString(5));
                put("PERS:NAME", dbGetString(1));
                put("PERS:ORT", dbGetString(7));
                put("PERS:PLZ", dbGetString(6));
                put("PERS:STRASSENR", dbGetString(8));
                put("PERS:TELEFON", dbGetString(9));
                put("PERS:VORNAME", dbGetString(2));
              }))
    return 0;
  // Continues the WHERE clause that the coach, official and member statements already have. The
  // underscore is needed because "and" is a reserved word in C++.
  const char* and_ = one ? " AND " : "";
  // The inner joins mean that an athlete without a group, or without a startrecht row whose
  // datumbis is 0, gets no SPORTLER value at all, while a missing yearly licence still leaves a
  // row. adresse is joined through verein, so adresse.name is the club's name. With several open
  // rows the lowest club id wins.
  if (!lookUp(std::string("SELECT sportler.adresse, gruppe.name, sportler.aktiv, lizenz.code, adresse.name"
                          " FROM ((((sportler INNER JOIN gruppe ON sportler.gruppe = gruppe.id)"
                          " INNER JOIN startrecht ON (startrecht.sportler = sportler.id AND startrecht.datumbis = 0))"
                          " INNER JOIN verein ON startrecht.verein = verein.id)"
                          " INNER JOIN adresse ON verein.adresse = adresse.id)"
                          " LEFT JOIN lizenz ON sportler.jahreslizenz = lizenz.id") +
                  (one ? " WHERE sportler.adresse = ?" : "") + " ORDER BY startrecht.sportler, startrecht.verein",
              "SPORTLER:AKTIV", [](Wanted&, auto& put) {
                put("SPORTLER:AKTIV", num(dbGetLong(2)));
                put("SPORTLER:DSVID", dbGetString(3));
                put("SPORTLER:GRUPPE", dbGetString(1));
                put("SPORTLER:VEREIN", dbGetString(4));
              }))
    return 0;
  // The licence and the club are both required: a coach lacking either gets no TRAINER value, not
  // even the salary. When an address belongs to several coach rows, the lowest trainer.id counts.
  if (!lookUp(std::string("SELECT trainer.adresse, trainer.gehalt, trainer.aktiv, adresse.name, lizenz.ablauf,"
                          " lizenz.stufe, lizenz.code FROM trainer, lizenz, verein, adresse"
                          " WHERE trainer.lizenz = lizenz.id AND trainer.verein = verein.id"
                          " AND verein.adresse = adresse.id") +
                  and_ + (one ? "trainer.adresse = ?" : "") + " ORDER BY trainer.id",
              "TRAINER:AKTIV", [&](Wanted&, auto& put) {
                put("TRAINER:AKTIV", num(dbGetLong(2)));
                put("TRAINER:GEHALT", num(dbGetLong(1)));
                put("TRAINER:LIZENZABLAUF", date(dbGetLong(4)));
                put("TRAINER:LIZENZCODE", dbGetString(6));
                put("TRAINER:LIZENZSTUFE", dbGetString(5));
                put("TRAINER:VEREIN", dbGetString(3));
              }))
    return 0;
  // Built like the coach look-up but with other column places: the club's name is column 1 and the
  // licence fields are 3 to 5. Changing the SELECT list means changing the numbers below.
  if (!lookUp(std::string("SELECT kampfrichter.adresse, adresse.name, kampfrichter.aktiv, lizenz.ablauf, lizenz.stufe,"
                          " lizenz.code FROM kampfrichter, lizenz, verein, adresse"
                          " WHERE kampfrichter.lizenz = lizenz.id AND kampfrichter.verein = verein.id"
                          " AND verein.adresse = adresse.id") +
                  and_ + (one ? "kampfrichter.adresse = ?" : "") + " ORDER BY kampfrichter.id",
              "KARI:AKTIV", [&](Wanted&, auto& put) {
                put("KARI:AKTIV", num(dbGetLong(2)));
                put("KARI:LIZENZABLAUF", date(dbGetLong(3)));
                put("KARI:LIZENZCODE", dbGetString(5));
                put("KARI:LIZENZSTUFE", dbGetString(4));
                put("KARI:VEREIN", dbGetString(1));
              }))
    return 0;
  // Needs no licence, only a club. Of several memberships under one address the one with the
  // lowest id supplies the number and the fee.
  if (!lookUp(std::string("SELECT mitglied.adresse, mitglied.nummer, mitglied.beitrag, adresse.name"
                          " FROM mitglied, verein, adresse"
                          " WHERE mitglied.verein = verein.id AND verein.adresse = adresse.id") +
                  and_ + (one ? "mitglied.adresse = ?" : "") + " ORDER BY mitglied.id",
              "MITGLIED:BEITRAG", [](Wanted&, auto& put) {
                put("MITGLIED:BEITRAG", num(dbGetLong(2)));
                put("MITGLIED:NUMMER", num(dbGetLong(1)));
                put("MITGLIED:VEREIN", dbGetString(3));
              }))
    return 0;
  return 1;
}

}  // namespace

// Runs the look-ups with a map of a single person. The result is 1 only when all five ran and the
// address row exists; an unknown id gives 0 and leaves the recipient unchanged.
int mailPersonPlaceholders(std::int64_t addressId, MAIL_RECIPIENT& recipient) {
  std::unordered_map<std::int64_t, Wanted> persons;
  persons[addressId].recipient = &recipient;
  const int ran = gatherPersons(true, {addressId}, persons);
  return persons[addressId].found ? ran : 0;
}

std::string mailFindAddress(const std::string& text) {
  rt::RegexMatch m;
  return rt::regexFirst(kRegexEmail, text, m) ? m.group(0) : std::string();
}

// Works in two passes: first categories are expanded and persons filled, then repeated addresses
// are dropped. It must run only once per mail, because a second run would read the send flag 1 as
// "Cc" and turn it into 2.
int mailResolve(MAIL_MESSAGE& mail) {
  dbSelect(DB_CLUB);
  auto& list = mail.mEmpfaenger;
  // The list grows and shrinks during the walk, so it goes by index and each branch moves `i`
  // itself.
  for (std::size_t i = 0; i < list.size();) {
    MAIL_RECIPIENT& r = list[i];
    // Turns the header field into a flag: 0 becomes 1, 1 becomes 2 and 2 becomes 4. Any other
    // value counts as "An".
    const std::int64_t flag = r.iFeld == 1 ? 2 : r.iFeld == 2 ? 4 : 1;
    r.iFeld = flag;
    std::string statement;
    rt::DbParams params;
    switch (r.iArt) {
      case MAIL_PERSON:
        // The person keeps its place in the list, and a text it already has stays, even one the
        // user has edited.
        mailPersonPlaceholders(r.iId, r);
        ++i;
        continue;
      case MAIL_GROUP:
        statement = "SELECT adresse FROM sportler WHERE gruppe = ?";
        params = {r.iId};
        break;
      case MAIL_ATHLETES: statement = "SELECT adresse FROM sportler WHERE aktiv = 1"; break;
      case MAIL_COACHES: statement = "SELECT adresse FROM trainer WHERE aktiv = 1"; break;
      case MAIL_OFFICIALS: statement = "SELECT adresse FROM kampfrichter WHERE aktiv = 1"; break;
      case MAIL_MEMBERS: statement = "SELECT adresse FROM mitglied"; break;
      // Typed recipients, and kinds not listed above, need no look-up; only their field has been
      // converted.
      default: ++i; continue;
    }
    if (!dbExecute(statement, "", 0, -1, params)) return 0;
    std::vector<std::int64_t> ids;
    while (dbNextRow()) ids.push_back(dbGetLong(0));
    dbFinishQuery();
    // The persons take the category's place, in the order of its rows.
    if (ids.empty()) {
      // A category without persons disappears. `i` stays, because the next recipient has moved
      // into this place.
      list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
      continue;
    }
    // The category's own slot takes the first person, so one entry fewer is inserted. With 3
    // persons at i = 1, two blanks go in at 2, the persons fill 1 to 3 and the walk goes on at 4.
    // The insert may move the vector, so `r` must not be used after it, and the pointers in
    // `wanted` are taken only afterwards.
    list.insert(list.begin() + static_cast<std::ptrdiff_t>(i) + 1, ids.size() - 1, MAIL_RECIPIENT{});
    // The placeholders of all the category's persons in five statements, not five per person;
    // a person the category holds twice is filled once and copied.
    std::unordered_map<std::int64_t, Wanted> wanted;
    wanted.reserve(ids.size());
    // For each row, the offset from `i` of the first entry with the same address id. Rows 7, 4, 7
    // give 0, 1, 0, so only the third is copied, from the first.
    std::vector<std::size_t> firstOf(ids.size());
    for (std::size_t k = 0; k < ids.size(); ++k) {
      MAIL_RECIPIENT& person = list[i + k];
      // Slot 0 still holds the category's own text. It must be emptied, or gatherPersons would
      // keep that text instead of the person's name and address.
      person = MAIL_RECIPIENT{};
      person.iArt = MAIL_PERSON;
      person.iId = ids[k];
      person.iFeld = flag;
      Wanted& w = wanted[ids[k]];
      if (!w.recipient) w.recipient = &person;
      firstOf[k] = static_cast<std::size_t>(w.recipient - &list[i]);
    }
    // Without a bound id each look-up reads its whole table and picks out the persons in `wanted`.
    gatherPersons(false, {}, wanted);
    for (std::size_t k = 0; k < ids.size(); ++k) {
      // This entry was filled directly by the look-ups.
      if (firstOf[k] == k) continue;
      const MAIL_RECIPIENT& first = list[i + firstOf[k]];
      list[i + k].zAdressat = first.zAdressat;
      list[i + k].mPlatzhalter = first.mPlatzhalter;
    }
    i += ids.size();  // the walk goes on behind the inserted persons
  }
  // The first of each address and kind stays; the list closes up behind it.
  std::unordered_set<std::string> seen;
  seen.reserve(list.size());
  std::size_t kept = 0;
  for (std::size_t k = 0; k < list.size(); ++k) {
    MAIL_RECIPIENT& r = list[k];
    std::string key = mailFindAddress(r.zAdressat);
    // The key joins address and kind, so the same address stays twice when it comes once as a
    // person and once as typed. The header field is not part of it: an address under "An" and "Cc"
    // keeps the earlier entry. Recipients without a recognisable address are never taken for
    // duplicates.
    if (!key.empty() && !seen.insert(key.append("##").append(num(r.iArt))).second) continue;
    // Entries are shifted forward only after a gap has opened, which avoids moving an element onto
    // itself.
    if (kept != k) list[kept] = std::move(r);
    ++kept;
  }
  list.erase(list.begin() + static_cast<std::ptrdiff_t>(kept), list.end());
  return 1;
}

// Attachments of a single recipient already force separate mails. Otherwise the subject and the
// text decide, and any text in double braces counts, whether or not a value for it exists.
int mailFindPlaceholders(const MAIL_MESSAGE& mail) {
  for (const MAIL_RECIPIENT& r : mail.mEmpfaenger)
    if (!r.mAnhaenge.empty()) return 0;
  // Matches "{{", at least one character other than "}", then "}}", so empty braces do not count.
  // Being static, the pattern is created once.
  static const int placeholder = rt::regexCreate(rt::RegexAutoId, R"(\{\{[^\}]+\}\})");
  if (rt::regexMatch(placeholder, mail.zBetreff) || rt::regexMatch(placeholder, mail.zNachricht)) return 0;
  return 1;
}

// Goes through the map in key order, replacing each name throughout the text. Placeholders without
// an entry in the map stay in the text as they are.
std::string mailReplacePlaceholders(const std::string& text, const std::map<std::string, std::string>& values) {
  std::string out = text;
  for (const auto& [name, value] : values) {
    const std::string key = "{{" + name + "}}";
    // The search goes on behind the inserted value, so a value that contains its own placeholder
    // cannot loop forever. In "in {{PERS:ORT}}." the key starts at 3; with the value "Kiel" the
    // next search starts at 7.
    for (std::size_t pos = out.find(key); pos != std::string::npos; pos = out.find(key, pos + value.size()))
      out.replace(pos, key.size(), value);
  }
  return out;
}

// --- recipient choice -----------------------------------------------------------------------------

namespace {

// The caller selects the database first and must ask for id, surname, first name and e-mail in
// this order, which is the field order of MAIL_TREE_PERSON. `out` is emptied beforehand, so a
// failing statement leaves it empty.
int queryPersons(const std::string& statement, std::vector<MAIL_TREE_PERSON>& out) {
  out.clear();
  if (!dbExecute(statement)) return 0;
  while (dbNextRow()) out.push_back({dbGetLong(0), dbGetString(1), dbGetString(2), dbGetString(3)});
  dbFinishQuery();
  return 1;
}

}  // namespace

int mailQueryGroups(std::vector<MAIL_TREE_GROUP>& out) {
  out.clear();
  dbSelect(DB_CLUB);
  if (!dbExecute("SELECT id, name FROM gruppe ORDER BY name")) return 0;
  while (dbNextRow()) out.push_back({dbGetLong(0), dbGetString(1)});
  dbFinishQuery();
  return 1;
}

int mailQueryGroupPersons(std::int64_t groupId, std::vector<MAIL_TREE_PERSON>& out) {
  dbSelect(DB_CLUB);
  // The rows come in descending order and are turned round below, so the caller gets them
  // ascending. The id is a number made into text, so it needs no quoting.
  int ok = queryPersons("SELECT adresse.id, adresse.name, adresse.vorname, adresse.email FROM adresse, sportler"
                        " WHERE sportler.gruppe = " + num(groupId) +
                        " AND sportler.adresse = adresse.id AND adresse.email <> ''"
                        " ORDER BY adresse.name DESC, adresse.vorname DESC",
                        out);
  // Each row was put directly below the group, so the group shows them the other way round.
  std::reverse(out.begin(), out.end());
  return ok;
}

int mailQueryCategoryPersons(std::int64_t kind, std::vector<MAIL_TREE_PERSON>& out) {
  const std::string columns = "SELECT adresse.id, adresse.name, adresse.vorname, adresse.email";
  // Starts with AND, so every statement it is added to must already have a WHERE clause.
  const std::string order = " AND adresse.email <> '' ORDER BY adresse.name ASC, adresse.vorname ASC";
  std::string statement;
  switch (kind) {
    case MAIL_ATHLETES:
      statement = columns + " FROM adresse, sportler WHERE sportler.adresse = adresse.id AND sportler.aktiv = 1";
      break;
    case MAIL_COACHES:
      statement = columns + " FROM adresse, trainer WHERE trainer.adresse = adresse.id AND trainer.aktiv = 1";
      break;
    case MAIL_OFFICIALS:
      statement = columns +
                  " FROM adresse, kampfrichter WHERE kampfrichter.adresse = adresse.id AND kampfrichter.aktiv = 1";
      break;
    case MAIL_MEMBERS:
      statement = columns + " FROM adresse, mitglied WHERE mitglied.adresse = adresse.id";
      break;
    default:
      // Persons, groups and typed recipients are not categories; the list is emptied so that no
      // earlier result is left in it.
      out.clear();
      return 0;
  }
  dbSelect(DB_CLUB);
  return queryPersons(statement + order, out);
}

bool mailPersonPasses(const MAIL_TREE_PERSON& person, const std::string& filter) {
  if (filter.empty()) return true;
  // First name, surname and e-mail text are joined without separators, and only this side is put
  // in lower case, so the filter must arrive in lower case.
  return convToLower(person.zVorname + person.zName + person.zEmail).find(filter) != std::string::npos;
}

// An e-mail text with two addresses gives two entries, one with none gives an empty list. Outside
// a group, a missing name is left out together with its space.
std::vector<std::string> mailPersonTexts(const MAIL_TREE_PERSON& person, bool underGroup) {
  std::vector<std::string> out;
  for (const rt::RegexMatch& m : rt::regexAll(kRegexEmail, person.zEmail)) {
    const std::string& address = m.group(0);
    const std::string& first = person.zVorname;
    const std::string& last = person.zName;
    if (underGroup || (!first.empty() && !last.empty()))
      out.push_back(first + " " + last + " <" + address + ">");
    else if (!first.empty())
      out.push_back(first + " <" + address + ">");
    else if (!last.empty())
      out.push_back(last + " <" + address + ">");
    else
      out.push_back(address);
  }
  return out;
}

int mailAddTreeRecipient(MAIL_MESSAGE& mail, std::int64_t itemValue, const std::string& text, std::int64_t field) {
  // This test must precede the decoding: -1 would otherwise split into kind 65535 and id -1.
  if (itemValue == -1) return 0;
  // Example: the person with address id 5 has the item value 5 * 65536 + 0 = 327680; the low 16
  // bits give back kind 0 and the shift gives 5.
  const std::int64_t kind = mailItemKind(itemValue);
  const std::int64_t id = mailItemId(itemValue);
  // The address is part of the comparison because a person with two addresses has two tree items
  // with the same id, and both may be added.
  const std::string address = mailFindAddress(text);
  for (const MAIL_RECIPIENT& r : mail.mEmpfaenger) {
    // An empty address is never contained: groups and categories may come more than once.
    if (r.iArt == kind && r.iId == id && r.iFeld == field && !address.empty() &&
        r.zAdressat.find(address) != std::string::npos)
      return 0;
  }
  MAIL_RECIPIENT r;
  r.iArt = kind;
  r.iId = id;
  r.iFeld = field;
  r.zAdressat = text;
  mail.mEmpfaenger.push_back(std::move(r));
  return 1;
}

// The checks run in this order: empty text, index past the end, text without an address. Nothing
// is changed unless all three pass, and any negative index appends.
int mailAddTypedRecipient(MAIL_MESSAGE& mail, int selected, const std::string& text, std::int64_t field) {
  if (text.empty()) return 0;
  if (selected >= static_cast<int>(mail.mEmpfaenger.size())) return 0;
  if (mailFindAddress(text).empty()) return -1;
  if (selected < 0) {
    MAIL_RECIPIENT r;
    r.iArt = MAIL_TYPED;
    r.iFeld = field;
    r.zAdressat = text;
    mail.mEmpfaenger.push_back(std::move(r));
    return 1;
  }
  MAIL_RECIPIENT& r = mail.mEmpfaenger[static_cast<std::size_t>(selected)];
  r.iFeld = field;
  r.zAdressat = text;
  // A person keeps its id, so its placeholders still come from the database.
  if (r.iArt != MAIL_PERSON) {
    // A group or category that is overwritten becomes an ordinary typed recipient, so mailResolve
    // no longer expands it into persons.
    r.iArt = MAIL_TYPED;
    r.iId = 0;
  }
  return 1;
}

namespace {

// The mail and its mark are kept apart because reading the preset with op 2 leaves it pending.
struct Preset {
  MAIL_MESSAGE mail;
  bool pending = false;
};

Preset& preset() {
  static Preset p;
  return p;
}

}  // namespace

int mailSetPreset(int op, MAIL_MESSAGE* mail, int force) {
  Preset& p = preset();
  switch (op) {
    case 0:
      if (!mail) return 0;
      p.mail = *mail;
      p.pending = true;
      return 1;
    case 1:
      // A mail that is waiting must survive an ordinary reset. The call then reports success
      // without touching `mail`, which may even be null here.
      if (p.pending && force != 1) return 1;
      if (!mail) return 0;
      *mail = MAIL_MESSAGE{};
      // The stored copy goes together with the mark, so a later op 2 yields an empty mail.
      p.mail = MAIL_MESSAGE{};
      p.pending = false;
      return 1;
    case 2:
      if (!mail) return 0;
      *mail = p.mail;
      // Only copies: the preset stays pending until op 1 is called with force 1 or mailPresetReset
      // runs.
      return 1;
    default:
      return 0;
  }
}

void mailPresetReset() {
  preset() = Preset{};
}

bool mailPresetPending() {
  return preset().pending;
}

// Reduces the sender text to its bare address and returns the first account with the same one. The
// pointer leads into the shared list and is good only until that list changes.
const PG_MAIL_ACCOUNT* mailAccountFor(const std::string& sender) {
  auto lower = [](std::string s) {
    // std::tolower needs a value in the range of unsigned char; a negative char, as in UTF-8
    // umlauts, would be undefined behaviour.
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
  };
  auto trimmed = [](const std::string& s) {
    std::size_t a = s.find_first_not_of(" \t");
    if (a == std::string::npos) return std::string();
    return s.substr(a, s.find_last_not_of(" \t") - a + 1);
  };
  std::string address = sender;
  // The last "<" counts, so one inside the display name does no harm. With "<" at 5 and ">" at 12
  // the address is the 6 characters from 6 on; without a closing ">" the rest of the text is
  // taken.
  if (std::size_t lt = sender.rfind('<'); lt != std::string::npos) {
    std::size_t gt = sender.find('>', lt);
    address = sender.substr(lt + 1, gt == std::string::npos ? std::string::npos : gt - lt - 1);
  }
  address = lower(trimmed(address));
  // Without this an empty sender would match an account whose address is still blank.
  if (address.empty()) return nullptr;
  for (const PG_MAIL_ACCOUNT& a : mailAccounts())
    if (lower(trimmed(a.zAdresse)) == address) return &a;
  return nullptr;
}

// The result is dropped because 0 is also the answer when no file exists yet; a file that cannot
// be taken has already reported itself.
void mailHookExternalFileOpen() {
  mailAccountsLoad();
}

void mailHookExternalFileSave() {
  mailAccountsSave();
}
