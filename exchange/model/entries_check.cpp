// Written entry files read back by the program's own readers.
#include "exchange/model/entries_check.h"

#include <map>
#include <vector>

#include "exchange/dsv.h"
#include "exchange/lenex/Data.h"
#include "exchange/lenex/Parser.h"
#include "exchange/model/entries_dsv.h"
#include "exchange/model/entries_lenex.h"
#include "rt/fs.h"

namespace {

// Reads a written entry file back and returns the first problem as a German sentence, or an empty
// string when nothing was found. Both public functions go from coarse to fine: can the file be
// opened, does its content satisfy the format, and do the record counts match those of the entries
// that were written. The DSV path checks the raw lines against the format definition, while the
// LENEX path walks the parser's messages and then the event ids. Both end in countsOf and compare,
// which look at the numbers of records in the first club and not at field contents.
std::string num(std::size_t v) {
  return std::to_string(v);
}

// Changes ASCII letters only, so bytes of umlauts pass through untouched. Definition names and
// line keywords both go through here, which makes the keyword lookup independent of letter case.
std::string upper(std::string s) {
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return s;
}

// What a reader needs to take the entries as they were meant: every athlete, start, relay team,
// line-up, official and coach of the first club.
struct Counts {
  // The sessions here are the assignments of officials, not the sessions of the meet.
  std::size_t athletes = 0, starts = 0, relays = 0, relayStarts = 0, legs = 0, officials = 0, sessions = 0,
              coaches = 0;
};

Counts countsOf(const XM_ENTRIES& e) {
  Counts n;
  // Without a club the counts stay zero; front() on an empty vector would be undefined.
  if (e.Clubs.empty()) return n;
  const XM_CLUB& c = e.Clubs.front();
  n.athletes = c.Athletes.size();
  for (const XM_ATHLETE& a : c.Athletes) n.starts += a.Starts.size();
  n.relays = c.Relays.size();
  for (const XM_RELAY& r : c.Relays) {
    n.relayStarts += r.Starts.size();
    // Legs are added up over the relay entries, so a swimmer in two line-ups counts twice.
    for (const XM_START& s : r.Starts) n.legs += s.Legs.size();
  }
  n.officials = c.Officials.size();
  for (const XM_OFFICIAL& o : c.Officials) n.sessions += o.Sessions.size();
  n.coaches = c.Coaches.size();
  return n;
}

// The first count that differs, as "3 von 4 Sportlern"; "" when all agree. LENEX carries neither
// officials' sessions nor coaches.
std::string compare(const Counts& read, const Counts& written, bool lenex) {
  struct Item {
    // A pointer to member lets one table row pick the same count out of both structs.
    std::size_t Counts::*count;
    const char* what;
  };
  // The order decides which difference is told first: a lost athlete is reported before the starts
  // lost with it. The words are in the dative because they follow "von 4".
  static const Item kItems[] = {
      {&Counts::athletes, "Sportlern"},   {&Counts::starts, "Einzelmeldungen"},
      {&Counts::relays, "Staffeln"},      {&Counts::relayStarts, "Staffelmeldungen"},
      {&Counts::legs, "Staffelschwimmern"}, {&Counts::officials, "Kampfrichtern"},
      {&Counts::sessions, "Kampfrichtereinsätzen"}, {&Counts::coaches, "Trainern"},
  };
  for (const Item& i : kItems) {
    if (lenex && (i.count == &Counts::sessions || i.count == &Counts::coaches)) continue;
    // Reading more than was written is as much a difference as reading less.
    if (read.*i.count != written.*i.count)
      return "Beim Lesen der Datei ergeben sich " + num(read.*i.count) + " von " + num(written.*i.count) + " " +
             i.what + ".";
  }
  return {};
}

// The place of a line among those of its kind: "VEREIN-Zeile", "2. PNMELDUNG-Zeile".
std::string lineName(const std::string& keyword, std::size_t ordinal, std::size_t ofKind) {
  // The ordinal appears only if the file has several lines of the kind, where the keyword alone
  // would not identify one.
  return (ofKind > 1 ? num(ordinal) + ". " : std::string()) + keyword + "-Zeile";
}

// Why the reader refuses or empties a field of the line; "" when it takes the line whole.
std::string lineProblem(const DSV_ELEMENT_DEF& def, const std::string& keyword, std::string_view line) {
  std::vector<std::string_view> values;
  // The whole line is tried first. Only when that fails is it taken apart to find the field to
  // blame.
  if (dsvMatchLine(def, line, &values)) {
    for (std::size_t a = 0; a < def.Attribute.size() && a < values.size(); ++a)
      if (def.Attribute[a].iPflicht && values[a].empty())
        return "fehlt die Pflichtangabe \"" + def.Attribute[a].zName + "\"";
    return {};
  }
  // Field by field, each against its own pattern.
  std::vector<std::string_view> fields;
  const std::size_t colon = line.find(':');
  std::string_view rest = colon == std::string_view::npos ? std::string_view() : line.substr(colon + 1);
  // Splits at semicolons and keeps empty fields: "A;;B;" gives "A", "" and "B". The closing
  // semicolon leaves nothing over, so it adds no fourth field.
  while (!rest.empty()) {
    const std::size_t semicolon = rest.find(';');
    fields.push_back(rest.substr(0, semicolon));
    rest = semicolon == std::string_view::npos ? std::string_view() : rest.substr(semicolon + 1);
  }
  for (std::size_t a = 0; a < def.Attribute.size(); ++a) {
    const DSV_ATTRIBUTE_DEF& attribute = def.Attribute[a];
    // Fields the line is too short for count as empty, so a mandatory one among them is reported
    // as missing.
    const std::string_view value = a < fields.size() ? fields[a] : std::string_view();
    if (value.empty()) {
      if (attribute.iPflicht) return "fehlt die Pflichtangabe \"" + attribute.zName + "\"";
      continue;
    }
    // A definition with this single attribute lets the ordinary line matcher judge the value
    // alone, wrapped as a line of its own.
    const DSV_ELEMENT_DEF one{def.zName, 0, 0, {attribute}};
    if (!dsvMatchLine(one, keyword + ":" + std::string(value) + ";", nullptr))
      return "ist die Angabe \"" + attribute.zName + "\" ungültig (\"" + std::string(value) + "\")";
  }
  // Reached when the listed fields pass singly but the line as a whole does not, for example
  // because it has surplus fields, which the loop above never looks at.
  return "hat nicht die erwartete Zahl von Angaben";
}

// A LENEX element of the read document by its path, named as a user finds it: "ATHLETE Berg,
// Bea", "EVENT eventid=\"7\"", else by its path.
std::string describe(LENEX_DOCUMENT* document, const std::string& path) {
  const LENEX_ELEMENT* e = document ? dataLookup(dataGetRoot(document), path) : nullptr;
  if (!e) return path;
  const std::string name(e->zName);
  const std::string& last = dataGetAttribute(e, "lastname");
  const std::string& first = dataGetAttribute(e, "firstname");
  if (!last.empty() || !first.empty()) return name + " " + last + ", " + first;
  // The first key with a value wins, so a readable name is preferred to an id.
  for (const char* key : {"name", "athleteid", "eventid", "officialid", "number"}) {
    const std::string& value = dataGetAttribute(e, key);
    if (!value.empty()) return name + " " + key + "=\"" + value + "\"";
  }
  return path;
}

}  // namespace

std::string xmCheckEntriesDsvFile(const std::string& path, int version, const XM_ENTRIES& written) {
  const DSV_DEFINITION* definition = dsvGetDefinition(version, "Vereinsmeldeliste");
  // The lines collected below are views into this string, so it must stay alive and unchanged
  // until they have been checked.
  std::string text;
  DSV_DATA data;
  if (!definition || !rt::fsReadFile(path, text) || !dsvReadFile(data, path, "Vereinsmeldeliste", version))
    return "Die geschriebene Datei konnte nicht wieder gelesen werden.";

  // Every line by its element; the lines of each kind counted for the names.
  std::map<std::string, const DSV_ELEMENT_DEF*> byKeyword;
  for (const DSV_ELEMENT_DEF& e : definition->Elemente) byKeyword[upper(e.zName)] = &e;
  std::vector<std::pair<std::string, std::string_view>> lines;
  std::map<std::string, std::size_t> ofKind;
  std::string_view rest = text;
  while (!rest.empty()) {
    // Lines are separated by CR LF. A last line without it is still taken, and empty lines are
    // skipped.
    const std::size_t end = rest.find("\r\n");
    const std::string_view line = rest.substr(0, end);
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 2);
    if (line.empty()) continue;
    std::string keyword = upper(std::string(line.substr(0, line.find(':'))));
    // Counted in a pass of its own, because lineName needs the total of a kind before the first
    // faulty line is reported.
    ++ofKind[keyword];
    lines.emplace_back(std::move(keyword), line);
  }
  std::map<std::string, std::size_t> seen;
  for (const auto& [keyword, line] : lines) {
    const std::size_t ordinal = ++seen[keyword];
    auto it = byKeyword.find(keyword);
    if (it == byKeyword.end()) return "Die Zeile \"" + std::string(line) + "\" gehört zu keinem Satz der Liste.";
    const std::string problem = lineProblem(*it->second, keyword, line);
    if (!problem.empty())
      return "In der " + lineName(keyword, ordinal, ofKind[keyword]) + " " + problem + ".";
  }
  // Missing mandatory elements have no line to complain about, so they are looked for once the
  // existing lines have passed.
  for (const DSV_ELEMENT_DEF& e : definition->Elemente)
    if (e.iPflicht && !ofKind.count(upper(e.zName)))
      return "Die Datei enthält keine " + upper(e.zName) + "-Zeile, die die Liste verlangt.";

  // The reader leaves out lines whose person or team is not defined. Such a loss surfaces in the
  // comparison as a lower count.
  XM_ENTRIES read;
  xmReadEntriesDsv(data, read);
  return compare(countsOf(read), countsOf(written), false);
}

std::string xmCheckEntriesLenexFile(const std::string& path, const XM_ENTRIES& written) {
  LENEX_PARSER* parser = parserOpenFile(path, 0);
  if (parserGetResult(parser) != 1) {
    // Copied into a string of its own before the parser is freed.
    const std::string failure = parserGetFailure(parser);
    parserFree(parser);
    return "Die geschriebene LENEX-Datei konnte nicht wieder gelesen werden." +
           (failure.empty() ? std::string() : " " + failure);
  }
  // A finding of the schema that a reader would refuse: the element, what is missing or wrong. An
  // attribute the schema does not list for the place is only passed over.
  LENEX_DOCUMENT* document = parserGetDocument(parser);
  std::string problem;
  parserResetMessages(parser);
  // Stops at the first finding that sets a problem.
  while (problem.empty() && parserNextMessage(parser)) {
    const std::string& code = parserGetMessageText(parser);
    if (code == parserCodeText(LENEX_PARSE_ATTRIBUTE_CONTEXT)) continue;
    const std::string element = describe(document, parserGetMessageElement(parser));
    const std::string& detail = parserGetMessageDetail(parser);
    if (code == parserCodeText(LENEX_PARSE_ATTRIBUTE_MISSING))
      problem = "Im Element " + element + " fehlt die Pflichtangabe \"" + detail + "\".";
    else if (code == parserCodeText(LENEX_PARSE_ELEMENT_MISSING))
      problem = "Im Element " + element + " fehlt das Pflichtelement " + detail + ".";
    else
      problem = "Im Element " + element + " ist eine Angabe ungültig (" + detail + ").";
  }
  // The document is used after this point and freed separately, on the early return as well as
  // after reading.
  parserFree(parser);
  if (!problem.empty()) {
    dataFreeDocument(document);
    return problem;
  }
  XM_ENTRIES read;
  // The result is kept so that the document can be freed before either outcome returns.
  const int ok = xmReadEntriesLenex(document, read);
  dataFreeDocument(document);
  if (!ok) return "Die geschriebene LENEX-Datei enthält keine Veranstaltung (MEET).";
  // Hosts find an entry's event through its id.
  for (const XM_CLUB& c : read.Clubs) {
    // Looks for the event id among the events read from the same file. With events 3 and 5, an
    // entry for 7 is reported.
    auto known = [&read](const XM_START& s) {
      for (const XM_EVENT& w : read.Events)
        if (w.iId == s.iEventId) return true;
      return false;
    };
    for (const XM_ATHLETE& a : c.Athletes)
      for (const XM_START& s : a.Starts)
        if (!known(s))
          return "Die Meldung von " + a.zName + ", " + a.zVorname + " nennt mit eventid=\"" +
                 std::to_string(s.iEventId) + "\" keinen Wettkampf der Datei.";
    for (const XM_RELAY& r : c.Relays)
      for (const XM_START& s : r.Starts)
        if (!known(s))
          return "Die Meldung der Staffel " + r.zName + " nennt mit eventid=\"" + std::to_string(s.iEventId) +
                 "\" keinen Wettkampf der Datei.";
  }
  return compare(countsOf(read), countsOf(written), true);
}
