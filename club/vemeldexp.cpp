// Entry documents: facts of meet and club, files written last, licence problems, entry template,
// entry mail.
#include "club/vemeldexp.h"

#include <algorithm>

#include "app/misc.h"
#include "app/prefs.h"
#include "app/sys.h"
#include "db/db.h"
#include "exchange/model/xmtypes.h"
#include "online/mail.h"
#include "print/exp.h"
#include "rt/fs.h"
#include "rt/utf8.h"
#include "swim/conv.h"

namespace {

using misc::num;

// dd.mm.yyyy of a stored date; "" for none, the year alone for day and month 00.
std::string germanDate(std::int64_t date) {
  return convDate(num(date), CONV_DB, CONV_DSV);
}

// The first n characters (not bytes) of a UTF-8 text.
std::string firstChars(const std::string& text, std::size_t n) {
  // Stepping by whole UTF-8 sequences keeps the cut from landing inside a multi-byte character; a
  // text shorter than n characters comes back whole.
  std::size_t at = 0;
  for (std::size_t count = 0; count < n && at < text.size(); ++count) at += rt::utf8SequenceLength(text, at);
  return text.substr(0, std::min(at, text.size()));
}

// The search resumes behind the inserted text, so a replacement that itself contains the searched
// text is not replaced again. The searched text must not be empty, because an empty one matches at
// each position and the loop would not end.
void replaceAll(std::string& text, const std::string& from, const std::string& to) {
  for (std::size_t at = 0; (at = text.find(from, at)) != std::string::npos; at += to.size())
    text.replace(at, from.size(), to);
}

// A place or club name as part of a file name: no blanks, hyphens or dots, small umlauts spelt out.
std::string cleanNamePart(std::string text) {
  // Comparing single bytes is fine in UTF-8 here: the bytes of a multi-byte character are 0x80 or
  // above and cannot equal a blank, hyphen or dot. "Bad Köln-Süd" becomes "BadKölnSüd" here and
  // "BadKoelnSued" after the replacements below.
  text.erase(std::remove_if(text.begin(), text.end(), [](char c) { return c == ' ' || c == '-' || c == '.'; }),
             text.end());
  replaceAll(text, "ä", "ae");
  replaceAll(text, "ö", "oe");
  replaceAll(text, "ü", "ue");
  replaceAll(text, "ß", "ss");
  return text;
}

// One map for the whole process, built on first use. The exports' file paths stay in it until it
// is cleared, and both the mail warnings and the mail attachments read from it.
std::map<std::string, std::string>& lastFiles() {
  static std::map<std::string, std::string> files;
  return files;
}

}  // namespace

// Reads a fact without adding the key to the map. A missing key and an empty value look the same
// to the caller, which the file name and the mail rely on when a meet has no contact.
std::string vemeldexpInfo(const VEMELDEXP_INFO& info, const std::string& key) {
  auto it = info.find(key);
  return it == info.end() ? std::string() : it->second;
}

std::int64_t vemeldexpLeadingInteger(const std::string& code) {
  return xmLeadingInteger(code);
}

// ---------------------------------------------------------------------------------------------
// Store of files written last

std::string vemeldexpLastFile(int operation, const std::string& key, const std::string& file) {
  // Operation 0 reads, 2 empties the store and 3 records a file under its key; other values do
  // nothing and return "". Reading an unknown key also gives "", which the callers take as "not
  // exported yet".
  switch (operation) {
    case 0: return lastFiles()[key];
    case 2: lastFiles().clear(); return {};
    case 3: lastFiles()[key] = file; return {};
    default: return {};
  }
}

// ---------------------------------------------------------------------------------------------
// Choosers and contact

int vemeldexpQueryMeets(std::int64_t today, std::vector<VEMELDEXP_MEET>& out, int& preselect) {
  // Both results are reset first, so a failed query leaves an empty list and preselect 0, not the
  // values of an earlier call.
  out.clear();
  preselect = 0;
  dbSelect(DB_CLUB);
  if (!dbExecute("SELECT id, name, datumvon, bahnlaenge FROM veranstaltung ORDER BY datumvon DESC, id")) return 0;
  bool marked = false;
  while (dbNextRow()) {
    VEMELDEXP_MEET m{dbGetLong(0), dbGetString(1), dbGetLong(2), dbGetLong(3)};
    // Rows come newest first, so the first meet before today marks the border between past and
    // coming, and the row above it is the next meet due. With dates 20250601, 20250510 and
    // 20250401 and today 20250505, the third row is the first past one and preselect becomes 1,
    // the meet of 20250510. If the newest meet is already past, it is chosen itself.
    if (!marked && m.iDatumvon < today) {
      const int i = static_cast<int>(out.size());
      preselect = i > 0 ? i - 1 : 0;
      marked = true;
    }
    out.push_back(std::move(m));
  }
  dbFinishQuery();
  return 1;
}

// Takes the person's name from the club's contact record and the postal address, phone and mail
// from the club's own address record, hence two queries. A club without one of the records still
// returns 1 with those fields empty. If the second query fails, the result is 0 although the names
// are already filled in.
int vemeldexpQueryContact(std::int64_t club, VEMELDEXP_CONTACT& out) {
  out = VEMELDEXP_CONTACT{};
  dbSelect(DB_CLUB);
  if (!dbExecute("SELECT adresse.name, adresse.vorname FROM adresse INNER JOIN verein ON verein.kontakt = "
                 "adresse.id WHERE verein.id = " +
                 num(club)))
    return 0;
  if (dbNextRow()) {
    out.zName = dbGetString(0);
    out.zVorname = dbGetString(1);
  }
  dbFinishQuery();
  if (!dbExecute("SELECT adresse.strassenr, adresse.plz, adresse.ort, adresse.tel, adresse.email FROM adresse "
                 "INNER JOIN verein ON verein.adresse = adresse.id WHERE verein.id = " +
                 num(club)))
    return 0;
  if (dbNextRow()) {
    out.zAdresse = dbGetString(0);
    out.zPLZ = dbGetString(1);
    out.zOrt = dbGetString(2);
    out.zTel = dbGetString(3);
    out.zMail = dbGetString(4);
  }
  dbFinishQuery();
  return 1;
}

namespace {

// Fields apart by ";", a "%" or ";" within a field written as "%25" or "%3B".
std::string escapeField(const std::string& text) {
  std::string out;
  // Escaping "%" as well as ";" keeps the coding reversible: a typed "%3B" is stored as "%253B"
  // and reads back as "%3B", not as ";".
  for (char c : text) out += c == '%' ? "%25" : c == ';' ? "%3B" : std::string(1, c);
  return out;
}

// Decodes in a single pass from left to right. Replacing "%25" everywhere first and "%3B"
// afterwards would turn "%253B" into ";" instead of "%3B". Any other "%" is kept as it stands.
std::string unescapeField(const std::string& text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text.compare(i, 3, "%25") == 0) {
      out += '%';
      i += 2;
    } else if (text.compare(i, 3, "%3B") == 0) {
      out += ';';
      i += 2;
    } else {
      out += text[i];
    }
  }
  return out;
}

}  // namespace

// Writes the club id and the seven contact fields, eight parts in all. vemeldexpContactFromText
// reads them back by position, so both field lists must keep the same order. Club 7 with the name
// "A;B" starts "7;A%3BB;".
std::string vemeldexpContactText(std::int64_t club, const VEMELDEXP_CONTACT& c) {
  std::string text = num(club);
  for (const std::string* f : {&c.zName, &c.zVorname, &c.zAdresse, &c.zPLZ, &c.zOrt, &c.zTel, &c.zMail})
    text += ";" + escapeField(*f);
  return text;
}

// Reverses vemeldexpContactText. On malformed text it returns false and leaves club and contact
// untouched, since both are assigned only after the checks have passed.
bool vemeldexpContactFromText(const std::string& text, std::int64_t& club, VEMELDEXP_CONTACT& contact) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  // Splitting at each ";" is correct because those inside a field were escaped. The part behind
  // the last ";" is added after the loop, so an empty last field still counts as a part.
  for (std::size_t end; (end = text.find(';', start)) != std::string::npos; start = end + 1)
    parts.push_back(text.substr(start, end - start));
  parts.push_back(text.substr(start));
  // The id must be plain digits, so a negative club is refused. At most 18 digits always fit into
  // 64 bits, which keeps std::stoll below from throwing on overflow.
  if (parts.size() != 8 || parts[0].empty() || parts[0].size() > 18 ||
      parts[0].find_first_not_of("0123456789") != std::string::npos)
    return false;
  VEMELDEXP_CONTACT c;
  std::string* fields[] = {&c.zName, &c.zVorname, &c.zAdresse, &c.zPLZ, &c.zOrt, &c.zTel, &c.zMail};
  for (std::size_t i = 0; i < 7; ++i) *fields[i] = unescapeField(parts[i + 1]);
  club = std::stoll(parts[0]);
  contact = c;
  return true;
}

// ---------------------------------------------------------------------------------------------
// Meet and club facts

std::int64_t vemeldexpMeetInfo(int kind, std::int64_t meet, std::int64_t club, const VEMELDEXP_CONTACT& contact,
                               VEMELDEXP_INFO& info) {
  dbSelect(DB_CLUB);
  // A negative id means nothing is chosen and gives -1, apart from the 0 for a failed query or a
  // missing record.
  if (meet < 0 || club < 0) return -1;
  if (!dbExecute("SELECT name, ortname, datumvon, datumbis FROM veranstaltung WHERE id = " + num(meet))) return 0;
  if (!dbNextRow()) {
    dbFinishQuery();
    return 0;
  }
  // From here on info is filled step by step, so a later failure returns 0 with part of the keys
  // set. Keys are set but the map is not emptied first.
  info["wName"] = dbGetString(0);
  info["wOrt"] = dbGetString(1);
  info["wVon"] = germanDate(dbGetLong(2));
  info["wBis"] = germanDate(dbGetLong(3));
  dbFinishQuery();

  if (!dbExecute("SELECT verein.id, adresse.name, verein.vid, verein.lsv FROM verein INNER JOIN adresse ON "
                 "verein.adresse = adresse.id WHERE verein.id = " +
                 num(club)))
    return 0;
  if (!dbNextRow()) {
    dbFinishQuery();
    sysMessageShow("Es wurde kein Verein gefunden", "", 2, 0, 1, "OK");
    return 0;
  }
  info["vID"] = num(dbGetLong(0));
  info["vName"] = dbGetString(1);
  info["vKennz"] = num(dbGetLong(2));
  info["vLSV"] = num(dbGetLong(3));
  dbFinishQuery();

  // The contact comes from the caller and is not read from the database here, so values changed by
  // the user reach the documents.
  info["aName"] = contact.zName;
  info["aVorname"] = contact.zVorname;
  info["vStraße"] = contact.zAdresse;
  info["vPLZ"] = contact.zPLZ;
  info["vOrt"] = contact.zOrt;
  info["vTel"] = contact.zTel;
  info["vMail"] = contact.zMail;

  if (!dbExecute("SELECT adresse.name, adresse.vorname, adresse.email FROM veranstaltung INNER JOIN adresse ON "
                 "veranstaltung.kontakt = adresse.id WHERE veranstaltung.id = " +
                 num(meet)))
    return 0;
  // A meet without a contact person is no error: the three keys are not set here, and
  // vemeldexpBuildMail decides by "mMail" whether it can name a recipient.
  if (dbNextRow()) {
    info["mName"] = dbGetString(0);
    info["mVorname"] = dbGetString(1);
    info["mMail"] = dbGetString(2);
  }
  dbFinishQuery();

  // The kind matters only for the file name, so it is checked after the facts are in place. A kind
  // outside 1 to 5 returns 0, yet info holds the facts, without a new "_file".
  if (kind < 1 || kind > 5) return 0;
  info["_file"] = vemeldexpDefaultFileName(kind, info);
  return meet;
}

// Joins date, place, a mark for the kind and the club. Last day "25.05.2025", place "Bad Köln",
// kind 1 and club "SV Süd 1920" give "2025-05-25-BadKoeln-Me-SVSued1920" before the safety steps.
// Place and club are cut to 8 and 16 characters after the umlauts are spelt out, so "oe" counts as
// two.
std::string vemeldexpDefaultFileName(int kind, const VEMELDEXP_INFO& info) {
  static const char* const kParts[] = {"", "-Me-", "-Mb-", "-Ta-", "-Tm-", "-Mv-"};
  if (kind < 1 || kind > 5) return {};
  // yyyy-mm-dd from the last day dd.mm.yyyy, field by field.
  std::vector<std::string> fields;
  const std::string bis = vemeldexpInfo(info, "wBis");
  for (std::size_t start = 0;;) {
    const std::size_t dot = bis.find('.', start);
    fields.push_back(bis.substr(start, dot == std::string::npos ? std::string::npos : dot - start));
    if (dot == std::string::npos) break;
    start = dot + 1;
  }
  // A part the date lacks reads as "", so an empty or dotless date does not index past the vector.
  auto field = [&](std::size_t i) { return i < fields.size() ? fields[i] : std::string(); };
  const std::string date = field(2) + "-" + field(1) + "-" + field(0);
  std::string name = date + "-" + firstChars(cleanNamePart(vemeldexpInfo(info, "wOrt")), 8) + kParts[kind] +
                     firstChars(cleanNamePart(vemeldexpInfo(info, "vName")), 16);
  // The name is put behind a folder: no separators and no way up out of it.
  name = expSafeFileName(name);
  while (name.find("..") != std::string::npos) replaceAll(name, "..", "");
  return name;
}

// Turns what the user typed or pasted into a folder ending in a separator, or "" if it names none.
// "C:/Meld/a.pdf" gives "C:/Meld/", while a bare "a.pdf" gives "".
std::string vemeldexpSaveFolder(const std::string& typed) {
  std::string text = typed;
  if (!text.empty() && text.front() == '"') text.erase(0, 1);
  if (text.empty()) return {};
  // An existing folder typed without a trailing separator must be caught before the cut below,
  // which would take its last part for a file name and return the parent folder.
  if (text.back() != '/' && text.back() != '\\' && rt::fsIsDir(text)) return text + "/";
  const std::size_t last = text.find_last_of("/\\");
  return last == std::string::npos ? std::string() : text.substr(0, last + 1);
}

// ---------------------------------------------------------------------------------------------
// Licence and attest problems

int vemeldexpQueryProblems(std::int64_t meet, std::int64_t club, std::int64_t today, VEMELDEXP_PROBLEMS& out) {
  // bComplete is set only at the very end, so after an early return the caller can tell a
  // broken-off check from one that found no problems.
  out = VEMELDEXP_PROBLEMS{};
  dbSelect(DB_CLUB);
  if (meet < 0) return 0;
  std::string sql =
      "SELECT DISTINCT adresse.id FROM sportler INNER JOIN adresse ON sportler.adresse = adresse.id "
      "INNER JOIN meldung ON meldung.sportler = sportler.id INNER JOIN wettkampf ON meldung.wettkampf = "
      "wettkampf.id INNER JOIN startrecht ON startrecht.sportler = sportler.id WHERE meldung.zeittyp = -1 AND "
      "wettkampf.veranstaltung = " +
      num(meet) + " AND startrecht.datumbis = 0";
  // A negative club leaves the condition out and checks the athletes of all clubs with an entry in
  // the meet. DISTINCT above keeps an athlete with several entries from being listed once per
  // entry.
  if (club >= 0) sql += " AND startrecht.verein = " + num(club);
  if (!dbExecute(sql)) return 0;
  // The ids are collected before the loop because the database calls carry no query handle: the
  // licence query of each athlete would otherwise replace the result still being read.
  std::vector<std::int64_t> athletes;
  while (dbNextRow()) athletes.push_back(dbGetLong(0));
  dbFinishQuery();

  for (std::int64_t address : athletes) {
    // The outer join gives an athlete without licence one row whose type reads -1: no record.
    if (!dbExecute("SELECT adresse.name, adresse.vorname, COALESCE(lizenz.lizenztyp, -1), lizenz.ablauf FROM "
                   "adresse LEFT JOIN lizenz ON lizenz.adresse = adresse.id AND lizenz.lizenztyp IN (0, 1) WHERE "
                   "adresse.id = " +
                   num(address) + " ORDER BY lizenz.id"))
      return 0;
    bool annual = false, attest = false;
    std::string name;
    struct Record {
      std::int64_t type, expiry;
    };
    // The licence types are restricted in the join condition, not in WHERE, so each address yields
    // at least one row and the name is known even without a licence. That row's type -1 matches
    // neither branch below, both flags stay false, and the athlete goes into lists 1 and 3.
    std::vector<Record> records;
    while (dbNextRow()) {
      name = miscFormatName(dbGetString(0), dbGetString(1));
      records.push_back({dbGetLong(2), dbGetLong(3)});
    }
    dbFinishQuery();
    for (const Record& r : records) {
      // Type 0 fills list 0 and type 1 fills list 2, with a missing or past expiry date. The
      // comparison is strict, so a record that expires today still counts as valid. For type 1 the
      // date 19700101 is also treated as missing.
      if (r.type == 0) {
        annual = true;
        if (r.expiry == 0)
          out.mChildren[0].push_back(name + ": kein Ablaufdatum");
        else if (r.expiry < today)
          out.mChildren[0].push_back(name + ": " + germanDate(r.expiry));
      } else if (r.type == 1) {
        attest = true;
        if (r.expiry == 0 || r.expiry == 19700101)
          out.mChildren[2].push_back(name + ": kein Ablaufdatum");
        else if (r.expiry < today)
          out.mChildren[2].push_back(name + ": " + germanDate(r.expiry));
      }
    }
    // Lists 1 and 3 are for athletes with no record of the type at all; an expired record sets the
    // flag and is reported in list 0 or 2 instead.
    if (!annual) out.mChildren[1].push_back(name);
    if (!attest) out.mChildren[3].push_back(name);
  }
  out.bComplete = true;
  return 1;
}

// Adds the number of entries to the heading, such as " (3)". The index is used unchecked for both
// the headings and the lists, so it must be valid for both.
std::string vemeldexpProblemHeading(const VEMELDEXP_PROBLEMS& problems, int heading) {
  const std::size_t h = static_cast<std::size_t>(heading);
  return std::string(kVemeldexpProblemHeadings[h]) + " (" + num(static_cast<std::int64_t>(problems.mChildren[h].size())) +
         ")";
}

// ---------------------------------------------------------------------------------------------
// Entry template

int vemeldexpQueryGroups(std::vector<VEMELDEXP_GROUP>& out) {
  // The query has no ORDER BY, so callers must not count on any order of the groups.
  out.clear();
  dbSelect(DB_CLUB);
  if (!dbExecute("SELECT id, name FROM gruppe")) return 0;
  while (dbNextRow()) out.push_back({dbGetLong(0), dbGetString(1)});
  dbFinishQuery();
  return 1;
}

// Returns 0 with an empty list if the query fails, and 1 with an empty list if the meet has no
// sessions. The rows come in no fixed order.
int vemeldexpQuerySessions(std::int64_t meet, std::vector<VEMELDEXP_SESSION>& out) {
  out.clear();
  dbSelect(DB_CLUB);
  if (!dbExecute("SELECT id, nr, datum, zeit, relativ FROM abschnitt WHERE veranstaltung = " + num(meet))) return 0;
  while (dbNextRow()) out.push_back({dbGetLong(0), dbGetLong(1), dbGetLong(2), dbGetLong(3), dbGetLong(4)});
  dbFinishQuery();
  return 1;
}

namespace {

// One column of the template. The birth years are whole years taken from the stored dates, ready
// to compare with TemplateAthlete.
struct TemplateEvent {
  std::int64_t iId = 0, iNr = 0, iLaenge = 0, iGens = 0, iAbschnitt = 0;
  std::string zStroke;
  std::int64_t iJgVon = 0, iJgBis = 0;  // 0 = open
};

struct TemplateAthlete {
  std::string zName;
  std::int64_t iJahrgang = 0;
};

// Reads the events first and finishes that query before asking for each event's birth years, since
// both use the same current result. The inner join leaves out events without a session.
bool queryTemplateEvents(std::int64_t meet, std::vector<TemplateEvent>& out) {
  if (!dbExecute("SELECT wettkampf.id, wettkampf.nr, wettkampf.laenge, wettkampf.gens, wettkampf.schwimmart, "
                 "abschnitt.nr FROM wettkampf INNER JOIN abschnitt ON wettkampf.abschnitt = abschnitt.id WHERE "
                 "wettkampf.veranstaltung = " +
                 num(meet) + " ORDER BY abschnitt.nr, wettkampf.sortpos, wettkampf.nr"))
    return false;
  while (dbNextRow()) {
    TemplateEvent e;
    e.iId = dbGetLong(0);
    e.iNr = dbGetLong(1);
    e.iLaenge = dbGetLong(2);
    e.iGens = dbGetLong(3);
    e.zStroke = convToUpper(convStrokeTechnique(num(dbGetLong(4)), "", CONV_DB, CONV_GERMAN, 1));
    e.iAbschnitt = dbGetLong(5);
    out.push_back(std::move(e));
  }
  dbFinishQuery();
  for (TemplateEvent& e : out) {
    if (!dbExecute("SELECT MIN(jgvon), MIN(jgbis), MAX(jgbis), COUNT(*) FROM wertung WHERE wettkampf = " +
                   num(e.iId)))
      return false;
    // An aggregate without GROUP BY returns a row even if nothing matches, so the count tells
    // whether the event has any ratings. Without ratings both years stay 0, meaning open.
    if (dbNextRow() && dbGetLong(3) > 0) {
      e.iJgVon = dbGetLong(0) / 10000;
      if (e.iJgVon == 1900) e.iJgVon = 0;
      // One rating with no upper limit (0) opens the whole event, which is why the minimum is
      // tested before the maximum is used. Ratings from 20100101 to 20111231 and from 20080101 to
      // 0 give 2008 and open; with 20091231 in place of the 0 the upper year would be 2011.
      e.iJgBis = dbGetLong(1) == 0 ? 0 : dbGetLong(2) / 10000;
    }
    dbFinishQuery();
  }
  return true;
}

bool queryTemplateAthletes(std::int64_t club, std::int64_t gender, std::int64_t group,
                           std::vector<TemplateAthlete>& out) {
  std::string sql =
      "SELECT adresse.name, adresse.vorname, adresse.geburtstag FROM sportler INNER JOIN adresse ON "
      "sportler.adresse = adresse.id INNER JOIN startrecht ON startrecht.sportler = sportler.id WHERE "
      "startrecht.datumbis = 0 AND startrecht.verein = " +
      num(club) + " AND sportler.aktiv = 1 AND adresse.geschlecht = " + num(gender);
  // A negative group means athletes of every group.
  if (group >= 0) sql += " AND sportler.gruppe = " + num(group);
  sql += " ORDER BY adresse.name, adresse.vorname";
  if (!dbExecute(sql)) return false;
  while (dbNextRow()) out.push_back({miscFormatName(dbGetString(0), dbGetString(1)), dbGetLong(2) / 10000});
  dbFinishQuery();
  return true;
}

// 2009 becomes "09" and an open year "", so an event from 2008 without an upper limit is headed
// "08-".
std::string lastTwo(std::int64_t year) {
  if (year == 0) return {};
  std::string y = num(year % 100);
  return y.size() < 2 ? "0" + y : y;
}

// The width of 10 must match the empty cells in the athlete rows, or the headings would no longer
// stand above their columns.
void headerCell(VECVI_DOCUMENT* doc, const std::string& text) {
  vecviTextCell(doc, 10, 5, text, VECVI_LN_RIGHT, VECVI_BORDER_ALL, VECVI_ALIGN_CENTER, VECVI_VALIGN_CENTER, 0);
}

// The width of 55 equals the name cell (45) plus the birth year cell (10) of the athlete rows, so
// the event columns start at the same place in both. The 55 in the band calculation of
// vemeldexpBuildEntryTemplate depends on it too.
void labelCell(VECVI_DOCUMENT* doc, const std::string& text) {
  vecviSetFontSize(doc, 3);
  vecviTextCell(doc, 55, 5, text, VECVI_LN_RIGHT, VECVI_BORDER_ALL, VECVI_ALIGN_RIGHT, VECVI_VALIGN_CENTER, 0);
}

// One band of event columns: the four header rows and a row per athlete.
void templateBand(VECVI_DOCUMENT* doc, const std::vector<const TemplateEvent*>& events,
                  const std::vector<TemplateAthlete>& athletes) {
  vecviLn(doc, 5);
  const struct {
    const char* label;
    double size;
  } rows[] = {{"Abschnitt", 2.5}, {"Wettkampf", 2.5}, {"Strecke", 2.5}, {"Jahrgang", 2}};
  for (int row = 0; row < 4; ++row) {
    labelCell(doc, rows[row].label);
    // Must come after labelCell, which sets the font size to 3 for its own text.
    vecviSetFontSize(doc, rows[row].size);
    for (const TemplateEvent* e : events) {
      switch (row) {
        case 0: headerCell(doc, num(e->iAbschnitt)); break;
        case 1: headerCell(doc, num(e->iNr)); break;
        case 2: headerCell(doc, num(e->iLaenge) + " " + e->zStroke); break;
        default: headerCell(doc, lastTwo(e->iJgVon) + "-" + lastTwo(e->iJgBis)); break;
      }
    }
    vecviSetFontSize(doc, 3);
    vecviLn(doc, 5);
  }
  for (const TemplateAthlete& a : athletes) {
    vecviTextCell(doc, 45, 5, a.zName, VECVI_LN_RIGHT, VECVI_BORDER_ALL, VECVI_ALIGN_LEFT, VECVI_VALIGN_CENTER, 0);
    vecviTextCell(doc, 10, 5, num(a.iJahrgang), VECVI_LN_RIGHT, VECVI_BORDER_ALL, VECVI_ALIGN_LEFT,
                  VECVI_VALIGN_CENTER, 0);
    for (const TemplateEvent* e : events) {
      // A limit of 0 excludes nobody. For an event of 2008 to 2010 an athlete born in 2011 gets a
      // grey cell and one born in 2009 does not.
      const bool outside =
          (e->iJgVon != 0 && a.iJahrgang < e->iJgVon) || (e->iJgBis != 0 && a.iJahrgang > e->iJgBis);
      vecviSetFillColor(doc, outside ? kVemeldexpGrey : 0xFFFFFFFF);
      vecviTextCell(doc, 10, 5, "", VECVI_LN_RIGHT, VECVI_BORDER_ALL, VECVI_ALIGN_CENTER, VECVI_VALIGN_CENTER, 1);
    }
    // Resets the fill colour so that a grey last column does not carry over into what is drawn
    // next.
    vecviSetFillColor(doc, 0xFFFFFFFF);
    vecviLn(doc, 5);
  }
}

}  // namespace

// Builds one section per entry of passes, each a group id or a negative value for all groups, with
// the bands of gender 0 before those of gender 1. Returns nullptr if a query fails.
VECVI_DOCUMENT* vemeldexpBuildEntryTemplate(std::int64_t meet, std::int64_t club,
                                            const std::vector<std::int64_t>& passes, const VEMELDEXP_INFO& info) {
  dbSelect(DB_CLUB);
  std::vector<TemplateEvent> events;
  if (!queryTemplateEvents(meet, events)) return nullptr;
  // Every athlete list first: a failing query leaves no half-made document.
  std::vector<std::array<std::vector<TemplateAthlete>, 2>> athletes(passes.size());
  for (std::size_t p = 0; p < passes.size(); ++p)
    for (std::int64_t gender = 0; gender < 2; ++gender)
      if (!queryTemplateAthletes(club, gender, passes[p], athletes[p][static_cast<std::size_t>(gender)]))
        return nullptr;

  VECVI_DOCUMENT* doc = vecviCreate("210,297", 2);
  EXP_HEADER header;
  header.zTitle = "Meldevorlage";
  std::string meetText = vemeldexpInfo(info, "wName");
  if (!vemeldexpInfo(info, "wOrt").empty()) meetText += " in " + vemeldexpInfo(info, "wOrt");
  meetText += " " + expDateRange(vemeldexpInfo(info, "wVon"), vemeldexpInfo(info, "wBis"));
  expHeaderAddLine(header, kExpLineLabel, "Veranstaltung", meetText);
  expPageHeader(doc, header);
  expPageFooter(doc, header);

  // Columns that do not fit beside the label column continue in further bands.
  const double width = vecviGetPageWidth(doc, 0, 1);
  // With a width of 190 this gives (190 - 55) / 10 = 13 columns, so 25 events take bands of 13 and
  // 12. The minimum of 1 matters for the loop below, which would not advance with a step of 0.
  const std::size_t perBand = std::max<std::size_t>(1, static_cast<std::size_t>((width - 55) / 10));
  for (std::size_t p = 0; p < passes.size(); ++p) {
    vecviBeginSection(doc, "210,297", 2, 0);
    vecviBeginBlock(doc, 1);
    vecviSetFont(doc, "Arial", VECVI_FONT_REGULAR, 3);
    for (std::int64_t gender = 0; gender < 2; ++gender) {
      // Holds pointers into events, which must therefore not grow or be reordered while the bands
      // are drawn.
      std::vector<const TemplateEvent*> mine;
      for (const TemplateEvent& e : events)
        if (e.iGens == gender) mine.push_back(&e);
      const auto& list = athletes[p][static_cast<std::size_t>(gender)];
      // Without events for this gender the loop below would draw nothing; this one band still
      // prints the row labels and the athletes.
      if (mine.empty()) {
        templateBand(doc, mine, list);
        continue;
      }
      for (std::size_t from = 0; from < mine.size(); from += perBand) {
        std::vector<const TemplateEvent*> band(mine.begin() + static_cast<std::ptrdiff_t>(from),
                                               mine.begin() + static_cast<std::ptrdiff_t>(
                                                                  std::min(mine.size(), from + perBand)));
        templateBand(doc, band, list);
      }
    }
  }
  return doc;
}

// ---------------------------------------------------------------------------------------------
// Entry mail

std::vector<std::string> vemeldexpMailWarnings() {
  // Looks only at the store of files written last. One entry file is enough, in either the DSV or
  // the LENEX format, so up to three warnings come back.
  std::vector<std::string> out;
  if (vemeldexpLastFile(0, "ML").empty())
    out.push_back("Es wurde noch keine Meldeliste exportiert. Diese wird bei den meisten Meldungen benötigt.");
  if (vemeldexpLastFile(0, "MB").empty())
    out.push_back("Es wurde noch kein Meldebogen exportiert. Dieser wird bei den meisten Meldungen benötigt.");
  if (vemeldexpLastFile(0, "MD_DSV").empty() && vemeldexpLastFile(0, "MD_LENEX3").empty())
    out.push_back("Es wurde noch keine Meldedatei exportiert. Diese wird bei den meisten Meldungen benötigt.");
  return out;
}

// Discards whatever mail held and builds it anew from the stored texts, the facts gathered by
// vemeldexpMeetInfo and the files written last.
void vemeldexpBuildMail(const VEMELDEXP_INFO& info, MAIL_MESSAGE& mail) {
  auto v = [&](const char* key) { return vemeldexpInfo(info, key); };
  mail = MAIL_MESSAGE{};
  mail.zBetreff = prefsText("Vereinsmeldung-Mail-Betreff");
  mail.zNachricht = prefsText("Vereinsmeldung-Mail-Text");
  MAIL_RECIPIENT r;
  r.iArt = MAIL_TYPED;
  r.iFeld = 0;
  r.zAdressat = v("mVorname") + " " + v("mName") + " <" + v("mMail") + ">";
  r.mPlatzhalter = {{"VERANSTALTUNG", v("wName")},
                    {"DATUMVON", v("wVon")},
                    {"DATUMBIS", v("wBis")},
                    {"ORT", v("wOrt")},
                    {"VEREIN", v("vName")},
                    {"LSV", convFederation(v("vLSV"), CONV_DB, CONV_GERMAN)},
                    {"KENNZAHL", v("vKennz")},
                    {"MAIL", v("vMail")},
                    {"TEL", v("vTel")},
                    {"MELDE_VORNAME", v("mVorname")},
                    {"MELDE_NAME", v("mName")}};
  if (!v("mMail").empty()) {
    // The texts keep their placeholders in this case, and the values travel with the recipient.
    // Moving r is fine because the other branch is the only further place that reads it.
    mail.mEmpfaenger.push_back(std::move(r));
  } else {
    // No entry address: no recipient "<>" the server would refuse; the meet's values go into the
    // texts at once, and the user types the address.
    mail.zBetreff = mailReplacePlaceholders(mail.zBetreff, r.mPlatzhalter);
    mail.zNachricht = mailReplacePlaceholders(mail.zNachricht, r.mPlatzhalter);
  }
  // These are the keys that vemeldexpMailWarnings checks. A key without a file is skipped, and if
  // both entry file formats were written, both are attached.
  for (const char* key : {"ML", "MB", "MD_DSV", "MD_LENEX3"}) {
    const std::string file = vemeldexpLastFile(0, key);
    if (file.empty()) continue;
    MAIL_ATTACHMENT a;
    a.iDynamisch = 0;
    a.zName = rt::fsFileName(file);
    a.zPfad = file;
    mail.mAnhaenge.push_back(std::move(a));
  }
}
