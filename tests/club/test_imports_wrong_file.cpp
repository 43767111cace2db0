// Every import that matches meets, races or persons, walked from one list, against a file of
// another meet, a file of another course, a file whose two persons share name, club and year but
// not their DSV ids, and a file whose two persons of another gender and year share one DSV id. What each checks is listed in docs/imports.md.
#include <functional>

#include "app/log.h"
#include "club/veergimp.h"
#include "club/vemeldimp.h"
#include "club_test.h"
#include "meet/wkmeldimp.h"
#include "veergimp_test.h"

namespace {

// The first two kinds describe another meet than the stored one, the last two the same meet with
// persons that are easily confused; sameMeet() draws that line. The failure trace prints the value
// as a number, so 2 stands for NamesCollide.
enum class WrongFile { OtherMeet, OtherCourse, NamesCollide, OneIdTwoPersons };

std::string fixture(const std::string& name) {
  return std::string(QUV_TEST_DATA) + "/exchange/dsv/" + name;
}

// Two "Meier, Anna" of SV Nord born 2010 with the DSV ids 111111 and 222222, each in event 1 of
// "Pokal"; the club database knows one Anna, without licence.
std::string collidingEntries() {
  // A STARTPN line names its swimmer by the number that follows the DSV id in PNMELDUNG, then the
  // event. So 1;1 and 2;1 are two persons in event 1, and their different times show later whose
  // entry was kept.
  return veergimpLines({"FORMAT:Vereinsmeldeliste;7;", "ERZEUGER:QUV-Test;1.0;test@example.org;",
                        "VERANSTALTUNG:Pokal;Potsdam;50;AUTOMATISCH;", "ABSCHNITT:1;15.06.2024;09:00;N;",
                        "WETTKAMPF:1;E;1;1;100;F;GL;W;;;", "VEREIN:SV Nord;100;3;GER;",
                        "ANSPRECHPARTNER:Meier, Anna;Weg 1;12345;Potsdam;GER;;;anna@example.org;",
                        "PNMELDUNG:Meier, Anna;111111;1;W;2010;;;;;;", "PNMELDUNG:Meier, Anna;222222;2;W;2010;;;;;;",
                        "STARTPN:1;1;00:01:10,00;", "STARTPN:2;1;00:01:20,00;", "DATEIENDE"});
}
// "Meier, Anna" (W, 2010) in event 1 and "O'Brien, Liam" (M, 2011) in event 2 of "Pokal", both with
// the DSV id 333333: two people, each said, both taken.
const std::vector<std::string> kOneIdHead = {"VERANSTALTUNG:Pokal;Potsdam;50;AUTOMATISCH;",
                                             "ABSCHNITT:1;15.06.2024;09:00;N;"};
// The club is a parameter because the same two people go to the club's import as SV Nord and to
// the host's as SV Beispiel. They swim different events, so each stored time shows whose it is:
// 1:10,00 is 7000 hundredths, 2:40,00 is 16000.
std::string oneIdEntries(const std::string& club) {
  return veergimpLines({"FORMAT:Vereinsmeldeliste;7;", "ERZEUGER:QUV-Test;1.0;test@example.org;", kOneIdHead[0],
                        kOneIdHead[1], "WETTKAMPF:1;E;1;1;100;F;GL;W;;;", "WETTKAMPF:2;E;1;1;200;R;GL;M;;;",
                        "VEREIN:" + club + ";100;3;GER;",
                        "ANSPRECHPARTNER:Meier, Anna;Weg 1;12345;Potsdam;GER;;;anna@example.org;",
                        "PNMELDUNG:Meier, Anna;333333;1;W;2010;;;;;;", "PNMELDUNG:O'Brien, Liam;333333;2;M;2011;;;;;;",
                        "STARTPN:1;1;00:01:10,00;", "STARTPN:2;2;00:02:40,00;", "DATEIENDE"});
}
// The persons, events and times of oneIdEntries() as a result list, so that both imports can be
// held to the same rows. The shared head is used line by line because the organiser lines stand
// between meet and session here.
std::string oneIdResults() {
  return veergimpLines({"FORMAT:Wettkampfergebnisliste;7;", "ERZEUGER:QUV-Test;1.0;test@example.org;", kOneIdHead[0],
                        "VERANSTALTER:Bezirk Nord;", "AUSRICHTER:SV Nord;Hans Muster;;;;;;;h@example.org;",
                        kOneIdHead[1], "WETTKAMPF:1;E;1;;100;F;GL;W;SW;;;", "WETTKAMPF:2;E;1;;200;R;GL;M;SW;;;",
                        "WERTUNG:1;E;1;JG;0;0;W;Offen;", "WERTUNG:2;E;2;JG;0;0;M;Offen;", "VEREIN:SV Nord;100;3;GER;",
                        "PNERGEBNIS:1;E;1;1;;Meier, Anna;333333;1;W;2010;;SV Nord;100;00:01:10,00;;;;;;",
                        "PNERGEBNIS:2;E;2;1;;O'Brien, Liam;333333;2;M;2011;;SV Nord;100;00:02:40,00;;;;;;",
                        "DATEIENDE"});
}

// The counterpart of collidingEntries(): the same two ids, with places 1 and 2 in one event. The
// faster swimmer comes first and is the one clubResults() expects to find stored.
std::string collidingResults() {
  return veergimpLines({"FORMAT:Wettkampfergebnisliste;7;", "ERZEUGER:QUV-Test;1.0;test@example.org;",
                        "VERANSTALTUNG:Pokal;Potsdam;50;AUTOMATISCH;", "VERANSTALTER:Bezirk Nord;",
                        "AUSRICHTER:SV Nord;Hans Muster;;;;;;;h@example.org;", "ABSCHNITT:1;15.06.2024;09:00;N;",
                        "WETTKAMPF:1;E;1;;100;F;GL;W;SW;;;", "WERTUNG:1;E;1;JG;0;0;W;Offen;",
                        "VEREIN:SV Nord;100;3;GER;",
                        "PNERGEBNIS:1;E;1;1;;Meier, Anna;111111;1;W;2010;;SV Nord;100;00:01:10,00;;;;;;",
                        "PNERGEBNIS:1;E;1;2;;Meier, Anna;222222;2;W;2010;;SV Nord;100;00:01:20,00;;;;;;",
                        "DATEIENDE"});
}

// A LENEX file of one meet and one club. Events "eventid:number:distance:STROKE"; each athlete
// "last|first|birthdate|license" with its starts "eventid@swimtime" (entries or results).
struct LenexAthlete {
  // A fifth field may give the gender; without it the athlete is female. The licence may be empty,
  // but its separator must be there, since lenex() reads the fourth field in any case.
  std::string person;
  // The id before the @ is the eventid, not the race number: 11@00:01:10.00 belongs to the event
  // 11:1:100:FREE, which is race 1.
  std::vector<std::string> starts;
};
// Joins the pieces as plain text without XML escaping, so no argument may hold an ampersand, a
// less-than sign or a double quote; the apostrophe in one surname is fine inside double quotes. An
// event takes an optional fifth field for the gender, F by default.
std::string lenex(const std::string& meet, const std::string& city, const std::string& course,
                  const std::string& date, const std::vector<std::string>& events, const std::string& club,
                  const std::vector<LenexAthlete>& athletes, bool results) {
  // Starts with one empty field, so a text that ends in the separator yields an empty last field:
  // a|b| gives three. An athlete without a licence depends on this.
  auto split = [](const std::string& text, char by) {
    std::vector<std::string> out(1);
    for (char c : text)
      if (c == by)
        out.emplace_back();
      else
        out.back() += c;
    return out;
  };
  std::string x = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<LENEX version=\"3.0\"><MEETS><MEET name=\"" + meet +
                  "\" city=\"" + city + "\" nation=\"GER\" course=\"" + course + "\"><SESSIONS><SESSION number=\"1\" date=\"" +
                  date + "\"><EVENTS>";
  for (const std::string& e : events) {
    const auto f = split(e, ':');
    x += "<EVENT eventid=\"" + f[0] + "\" number=\"" + f[1] + "\" gender=\"" + (f.size() > 4 ? f[4] : "F") +
         "\" round=\"TIM\"><SWIMSTYLE distance=\"" + f[2] +
         "\" relaycount=\"1\" stroke=\"" + f[3] + "\"/></EVENT>";
  }
  x += "</EVENTS></SESSION></SESSIONS><CLUBS><CLUB name=\"" + club + "\" code=\"100\" nation=\"GER\"><ATHLETES>";
  // Both counters run through the whole file. The result counter is not reset per athlete, which
  // keeps each resultid unique.
  int id = 0, result = 0;
  for (const LenexAthlete& a : athletes) {
    const auto f = split(a.person, '|');
    // An empty licence leaves the attribute out altogether, which gives a swimmer without a DSV
    // id.
    x += "<ATHLETE athleteid=\"" + std::to_string(++id) + "\" lastname=\"" + f[0] + "\" firstname=\"" + f[1] +
         "\" gender=\"" + (f.size() > 4 ? f[4] : "F") + "\" birthdate=\"" + f[2] + "\"" +
         (f[3].empty() ? "" : " license=\"" + f[3] + "\"") + ">" +
         (results ? "<RESULTS>" : "<ENTRIES>");
    for (const std::string& st : a.starts) {
      const auto g = split(st, '@');
      x += results ? "<RESULT resultid=\"" + std::to_string(++result) + "\" eventid=\"" + g[0] + "\" swimtime=\"" + g[1] + "\"/>"
                   : "<ENTRY eventid=\"" + g[0] + "\" entrytime=\"" + g[1] + "\"/>";
    }
    x += results ? "</RESULTS></ATHLETE>" : "</ENTRIES></ATHLETE>";
  }
  return x + "</ATHLETES></CLUB></CLUBS></MEET></MEETS></LENEX>\n";
}

// The DSV fixtures' files as LENEX: the same meets, events, persons and times.
std::string lenexFile(bool results, WrongFile kind, const std::string& club = "SV Nord") {
  // Only the person strings of these two are used; the starts are given case by case below. The
  // first has no licence, the second has one.
  const LenexAthlete anna{"Meier|Anna|2010-05-05|", {}};
  const LenexAthlete eva{"Schulz|Eva|2012-01-01|123456", {}};
  std::string name;
  // The order of the branches matters: the host's namesakes must be caught by the club name before
  // the general NamesCollide case. After that only OtherMeet and OtherCourse remain, split into
  // results and entries. The variable holds the whole file text, not a file name.
  if (kind == WrongFile::OneIdTwoPersons)
    name = lenex("Pokal", "Potsdam", "LCM", "2024-06-15", {"11:1:100:FREE:F", "12:2:200:BACK:M"}, club,
                 {{"Meier|Anna|2010-05-05|333333|F", {"11@00:01:10.00"}},
                  {"O'Brien|Liam|2011-03-03|333333|M", {"12@00:02:40.00"}}},
                 results);
  else if (kind == WrongFile::NamesCollide && club != "SV Nord")  // the host's two swimmers
    name = lenex("Pokal", "Potsdam", "LCM", "2024-06-15", {"11:5:100:BREAST"}, club,
                 {{"Lang|Mia|2011-01-01|111111", {"11@00:01:40.00"}}, {"Lang|Mia|2011-01-01|222222", {"11@00:01:45.00"}}},
                 false);
  else if (kind == WrongFile::NamesCollide)
    name = lenex("Pokal", "Potsdam", "LCM", "2024-06-15", {"11:1:100:FREE"}, club,
                 {{"Meier|Anna|2010-05-05|111111", {"11@00:01:10.00"}}, {"Meier|Anna|2010-05-05|222222", {"11@00:01:20.00"}}},
                 results);
  else if (results)
    name = lenex(kind == WrongFile::OtherMeet ? "Herbstmeeting" : "Pokal",
                 kind == WrongFile::OtherMeet ? "Hamburg" : "Potsdam", kind == WrongFile::OtherMeet ? "LCM" : "SCM",
                 kind == WrongFile::OtherMeet ? "2024-06-03" : "2024-06-15", {"11:1:100:FREE", "13:3:100:FLY"}, club,
                 {{anna.person, {"11@00:01:10.00", "13@00:01:20.00"}}, {eva.person, {"11@00:01:15.00"}}}, true);
  else if (kind == WrongFile::OtherMeet)
    name = lenex("Herbstmeeting", "Hamburg", "LCM", "2024-06-03",
                 {"11:1:100:FREE", "12:2:200:MEDLEY", "13:3:50:BREAST", "14:4:100:BREAST"}, club,
                 {{anna.person, {"11@00:01:10.00", "12@00:02:50.00", "14@00:01:30.00"}}, {eva.person, {"13@00:00:45.00"}}},
                 false);
  else
    name = lenex("Pokal", "Potsdam", "SCM", "2024-06-15", {"11:1:100:FREE", "15:5:50:FREE"}, club,
                 {{anna.person, {"11@00:01:10.00"}}, {eva.person, {"15@00:00:40.00"}}}, false);
  return name;
}

// Serves the club's and the host's imports alike. Each run resets its tables, reads one file, lets
// the import work on it and compares the stored rows. The test at the end picks the import and the
// kind of file.
class ImportsWrongFileTest : public ClubDataTest {
 protected:
  // The base class must go first: it installs message handlers of its own, which are replaced
  // below. The athletes are added once here, and clubMeet() does not delete them between runs.
  void SetUp() override {
    ClubDataTest::SetUp();
    for (const std::string& s : vemeldimpAthletes()) ve({s});
    logRegistry(2, kVemeldimpProtocol);
    logRegistry(2, kVeergimpProtocol);
    logRegistry(2, kWkmeldimpProtocol);
    // The boxes with the lines added before them, answered by position from `answers`.
    sysSetMessageHandlers(
        [this](const std::string&, const std::string& text, std::int64_t) { lines_ += "|" + text; },
        [this](const std::string& text, const std::string&, std::int64_t kind, std::int64_t, std::int64_t v1,
               const std::string& l1, std::int64_t v2, const std::string& l2, std::int64_t v3,
               const std::string& l3) -> std::int64_t {
          // Collected lines follow the text, each after a bar, as in text|line1|line2. They are
          // cleared at once so that the next box does not carry them again.
          ClubBox box{text + lines_, kind, {}};
          lines_.clear();
          // A negative value means that the box has no such button, so it gets no label.
          for (const auto& [v, l] : {std::pair{v1, l1}, std::pair{v2, l2}, std::pair{v3, l3}})
            if (v >= 0) box.labels.push_back(l);
          boxes.push_back(box);
          int button = 1;
          if (!answers.empty()) {
            button = answers.front();
            answers.pop_front();
          }
          // Turns the position into the button's own value: a scripted 2 returns v2, whatever
          // number that is.
          return button == 1 ? v1 : button == 2 ? v2 : v3;
        });
  }
  std::string lines_;

  // The club's "Pokal" (Potsdam, 15.06.2024, long course): event 1 100m Freistil weiblich, event 2
  // 200m Rücken männlich, event 3 50m Brust männlich.
  void clubMeet() {
    // Dependent tables are emptied before the ones they refer to. All runs share one SetUp, so
    // rows left by an earlier import would show up in stored() and in the event counts.
    for (const char* t : {"meldung", "einzelergebnis", "zwischenergebnis", "bestzeit", "wertung", "wettkampf",
                          "abschnitt", "veranstaltung"})
      ve({std::string("DELETE FROM ") + t});
    // The row ids 21 to 23 differ from the race numbers 1 to 3, so a mix-up of the two would show.
    // In these columns gens 0 is female and 1 male; schwimmart 0 is freestyle, 1 breaststroke and
    // 2 backstroke.
    ve({"INSERT INTO veranstaltung (id, name, ortname, datumvon, datumbis, kontakt, bahnlaenge, zeitnahme, status)"
        " VALUES (5, 'Pokal', 'Potsdam', 20240615, 20240615, -1, 50, 0, 0)",
        "INSERT INTO abschnitt (id, veranstaltung, nr, datum) VALUES (7, 5, 1, 20240615)",
        "INSERT INTO wettkampf (id, veranstaltung, abschnitt, nr, sortpos, anz, art, gens, laenge, schwimmart)"
        " VALUES (21, 5, 7, 1, 1, 1, 0, 0, 100, 0)",
        "INSERT INTO wettkampf (id, veranstaltung, abschnitt, nr, sortpos, anz, art, gens, laenge, schwimmart)"
        " VALUES (22, 5, 7, 2, 2, 1, 0, 1, 200, 2)",
        "INSERT INTO wettkampf (id, veranstaltung, abschnitt, nr, sortpos, anz, art, gens, laenge, schwimmart)"
        " VALUES (23, 5, 7, 3, 3, 1, 0, 1, 50, 1)"});
  }
  // The host's "Pokal" in Potsdam's long-course pool on 15.06.2024, event 1 100m Freistil weiblich,
  // event 5 100m Brust weiblich.
  void hostMeet() {
    // Clubs and athletes go too, unlike in clubMeet(): hostEntries() reads the whole sportler
    // table and expects just the persons of the file it has imported.
    for (const char* t : {"start", "rueckweisung", "sportler", "verein", "person", "standardwertung", "wettkampf",
                          "abschnitt", "veranstaltung", "anlage"})
      wk({std::string("DELETE FROM ") + t});
    // The 50 m length belongs to the pool, which the session points to, and not to the meet row.
    // Event 2, 200 m backstroke for men, gives the second person with the shared DSV id a race to
    // enter.
    wk({"INSERT INTO anlage (id, name, ort, bahnlaenge, erstebahn, letztebahn) VALUES (1, 'Bad', 'Potsdam', 50, 1, 8)",
        "INSERT INTO veranstaltung (id, name, maxstarts) VALUES (0, 'Pokal', 0)",
        "INSERT INTO abschnitt (id, veranstaltung, nr, datum, anlage) VALUES (0, 0, 1, 20240615, 1)",
        "INSERT INTO wettkampf (id, abschnitt, nr, sortpos, anz, distanz, schwimmart, gens, art)"
        " VALUES (0, 0, 1, 1, 1, 100, 0, 0, 0)",
        "INSERT INTO standardwertung (id, wettkampf, typ, wertmin, wertmax) VALUES (0, 0, 1, 0, 0)",
        "INSERT INTO wettkampf (id, abschnitt, nr, sortpos, anz, distanz, schwimmart, gens, art)"
        " VALUES (1, 0, 5, 5, 1, 100, 1, 0, 0)",
        "INSERT INTO standardwertung (id, wettkampf, typ, wertmin, wertmax) VALUES (1, 1, 1, 0, 0)",
        "INSERT INTO wettkampf (id, abschnitt, nr, sortpos, anz, distanz, schwimmart, gens, art)"
        " VALUES (2, 0, 2, 2, 1, 200, 2, 1, 0)",
        "INSERT INTO standardwertung (id, wettkampf, typ, wertmin, wertmax) VALUES (2, 2, 1, 0, 0)"});
  }

  // Rows of the club's meet 5 as "event number:athlete:time", in id order.
  static std::vector<std::string> stored(const std::string& table, const std::string& time) {
    // Table and time are pasted in as SQL names, so they must be literals of this class. 1:10:7000
    // reads as race number 1, athlete 10, 70 seconds. Rows of another meet are filtered out.
    return rows(DB_CLUB, "SELECT w.nr || ':' || x.sportler || ':' || x." + time + " FROM " + table +
                             " x JOIN wettkampf w ON x.wettkampf = w.id WHERE w.veranstaltung = 5 ORDER BY x.id");
  }
  // An unknown protocol gives an empty list, so a check with has() fails instead of reading
  // through a null pointer.
  static std::vector<std::string> titles(const char* protocol) {
    std::vector<std::string> out;
    if (const LOG_PROTOCOL* p = logProtocol(protocol))
      for (const LOG_ENTRY& e : p->entries) out.push_back(e.title);
    return out;
  }
  static bool has(const std::vector<std::string>& list, const std::string& text) {
    return std::find(list.begin(), list.end(), text) != list.end();
  }

  // Has two uses: the club runs expect no meet differences where this is true, and the host run
  // expects a question where it is false.
  static bool sameMeet(WrongFile kind) { return kind == WrongFile::NamesCollide || kind == WrongFile::OneIdTwoPersons; }

  // Both persons of the one DSV id are said in the protocol, each with both names, and no failure.
  static void expectTwoPersonsSaid(const char* protocol, const std::string& path) {
    SCOPED_TRACE(path);
    std::vector<std::string> said;
    if (const LOG_PROTOCOL* p = logProtocol(protocol))
      for (const LOG_ENTRY& e : p->entries) {
        // Both phrases are checked in every entry, whatever its title, so a failure reported under
        // another heading is caught as well.
        EXPECT_EQ(e.description.find("nichts importiert"), std::string::npos) << e.description;
        EXPECT_EQ(e.description.find("in die Datenbank"), std::string::npos) << e.description;
        if (e.title == "Eine DSV-ID, zwei Personen") said.push_back(e.description);
      }
    // Must stop here on any other number, as said[0] and said[1] are read below. The count covers
    // the whole protocol, so it holds only if the entries with this title come from a single
    // import.
    ASSERT_EQ(said.size(), 2u);
    for (const std::string& text : said) {
      EXPECT_NE(text.find("Meier, Anna"), std::string::npos) << text;
      EXPECT_NE(text.find("O'Brien, Liam"), std::string::npos) << text;
    }
    // Each text names both persons, so the full stop before the name is needed to tell which one
    // the sentence is about. The order is that of the file: first the woman, then the man.
    EXPECT_NE(said[0].find(". Meier, Anna wird als eigene Person"), std::string::npos) << said[0];
    EXPECT_NE(said[1].find(". O'Brien, Liam wird als eigene Person"), std::string::npos) << said[1];
  }

  // ---- the imports ----------------------------------------------------------------------------
 public:

  // Public because kImports, outside the class, takes the addresses of these methods.
  void clubEntriesLenex(WrongFile kind) { clubEntries(kind, vemeldimpWrite("datei.lef", lenexFile(false, kind))); }
  void clubEntriesDsv(WrongFile kind) {
    clubEntries(kind, kind == WrongFile::OtherMeet       ? fixture("vereinsmeldeliste_herbstmeeting.dsv7")
                      : kind == WrongFile::OtherCourse   ? fixture("vereinsmeldeliste_kurzbahn.dsv7")
                      : kind == WrongFile::NamesCollide ? vemeldimpWrite("namensgleich.dsv7", collidingEntries())
                                                         : vemeldimpWrite("eine_id.dsv7", oneIdEntries("SV Nord")));
  }
  // Shared by both formats, so DSV and LENEX are held to the same rows. A failed ASSERT leaves
  // only this method; the test then goes on with the next run, which clears the tables again.
  void clubEntries(WrongFile kind, const std::string& path) {
    clubMeet();
    VEMELDIMP_IMPORT model;
    ASSERT_EQ(vemeldimpReadPath(model, path), 1);
    XM_MEETKEY chosen;
    ASSERT_TRUE(vemeldimpStoredMeet(5, chosen));
    // The difference is only checked here and does not stop the run: the entries are still written
    // into meet 5. The checks that follow therefore show what the matching of single races keeps
    // out.
    EXPECT_EQ(xmMeetDifferences(vemeldimpFileMeet(model), chosen).empty(), sameMeet(kind));
    // Selects every athlete id found in the starts, so an entry that is absent afterwards was held
    // back by the import and not by the selection.
    std::set<std::int64_t> athletes;
    for (const VEMELDIMP_START& s : model.mStarts) athletes.insert(s.iIDSportler);
    VEMELDIMP_RESULT result;
    ASSERT_EQ(vemeldimpWriteEntries(model, 5, athletes, result), 1);
    switch (kind) {
      case WrongFile::OtherMeet:  // the freestyle into event 1, the breaststroke into the new event 4
        EXPECT_EQ(stored("meldung", "zeit"), (std::vector<std::string>{"1:10:7000", "4:10:9000"}));
        // In the LENEX file these are the 200 m medley, whose number 2 is a backstroke race here,
        // and the women's 50 m breaststroke, whose number 3 is a men's race. Four starts less two
        // stored leave two.
        EXPECT_EQ(result.iAbweichend, 2);
        break;
      case WrongFile::OtherCourse:
        // The pool length alone keeps everything out, although event 1 is the women's 100 m
        // freestyle on both sides. A count of three shows that no event was created from the file
        // either.
        EXPECT_EQ(stored("meldung", "zeit"), std::vector<std::string>{});
        EXPECT_EQ(count(DB_CLUB, "wettkampf"), 3);
        break;
      case WrongFile::NamesCollide:
        // Name, club and year of both swimmers fit the one known athlete. Only the first entry is
        // kept; the second, 8000, must neither replace it nor add a row.
        EXPECT_EQ(stored("meldung", "zeit"), std::vector<std::string>{"1:10:7000"});
        EXPECT_TRUE(has(titles(kVemeldimpProtocol), "Zwei Personen gleichen Namens: Meier, Anna"));
        break;
      case WrongFile::OneIdTwoPersons:
        // The shared DSV id must not merge the two: athletes 10 and 12 each get the race of their
        // own gender.
        EXPECT_EQ(stored("meldung", "zeit"), (std::vector<std::string>{"1:10:7000", "2:12:16000"}));
        expectTwoPersonsSaid(kVemeldimpProtocol, path);
        break;
    }
  }

  void clubResultsLenex(WrongFile kind) { clubResults(kind, veergimpWrite("datei.lef", lenexFile(true, kind))); }
  void clubResultsDsv(WrongFile kind) {
    clubResults(kind, kind == WrongFile::OtherMeet       ? fixture("wettkampfergebnisliste_herbstmeeting.dsv7")
                      : kind == WrongFile::OtherCourse   ? fixture("wettkampfergebnisliste_kurzbahn.dsv7")
                      : kind == WrongFile::NamesCollide ? veergimpWrite("namensgleich.dsv7", collidingResults())
                                                         : veergimpWrite("eine_id.dsv7", oneIdResults()));
  }
  // Follows the steps of clubEntries(), with one more in between: veergimpFindMeet() must run
  // before the write, which is handed the meet and status from that call.
  void clubResults(WrongFile kind, const std::string& path) {
    clubMeet();
    VEERGIMP_DATA model;
    ASSERT_EQ(veergimpReadPath(model, path), 1);
    XM_MEETKEY chosen;
    ASSERT_TRUE(vemeldimpStoredMeet(5, chosen));
    EXPECT_EQ(xmMeetDifferences(veergimpFileMeet(model), chosen).empty(), sameMeet(kind));
    // Selects every result row of the file by its id; emplace keeps the first name should an id
    // come twice.
    std::map<std::int64_t, std::string> all;
    for (const DBVE_STRUCT_EINZELERGEBNIS& e : model.mErgebnis) all.emplace(e.iID, e.zName);
    std::int64_t meet = -1, status = 0;
    ASSERT_EQ(veergimpFindMeet(model, 5, meet, status), 1);
    VEERGIMP_RESULT result;
    ASSERT_EQ(veergimpWrite(model, meet, status, all, &result), 1);
    switch (kind) {
      case WrongFile::OtherMeet:  // event 3 is 100m butterfly in the file, 50m breaststroke here
        EXPECT_EQ(stored("einzelergebnis", "zeit"), (std::vector<std::string>{"1:10:7000", "1:11:7500"}));
        // Of the three results in the LENEX file two fit event 1, 1:10 and 1:15 giving 7000 and
        // 7500. The butterfly swim is the one that deviates, so the import does not count as
        // whole.
        EXPECT_EQ(result.iAbweichend, 1);
        EXPECT_FALSE(result.whole());
        break;
      case WrongFile::OtherCourse:
        // A short-course time must not end up among long-course results: no row, no new event, and
        // the import's own count of written results agrees.
        EXPECT_EQ(stored("einzelergebnis", "zeit"), std::vector<std::string>{});
        EXPECT_EQ(count(DB_CLUB, "wettkampf"), 3);
        EXPECT_EQ(result.iGeschrieben, 0);
        break;
      case WrongFile::NamesCollide:
        EXPECT_EQ(stored("einzelergebnis", "zeit"), std::vector<std::string>{"1:10:7000"});
        EXPECT_TRUE(has(titles(kVeergimpProtocol), "Zwei Personen gleichen Namens: Meier, Anna"));
        break;
      case WrongFile::OneIdTwoPersons:
        EXPECT_EQ(stored("einzelergebnis", "zeit"), (std::vector<std::string>{"1:10:7000", "2:12:16000"}));
        // The shared id is reported, yet both results are stored, so this import counts as whole.
        EXPECT_TRUE(result.whole());
        expectTwoPersonsSaid(kVeergimpProtocol, path);
        break;
    }
  }

  void hostEntriesLenex(WrongFile kind) {
    // The other club name matters: for NamesCollide it makes lenexFile() choose the host's pair of
    // swimmers, who are entered in event 5.
    hostEntries(kind, vemeldimpWrite("host.lef", lenexFile(false, kind, "SV Beispiel")));
  }
  void hostEntriesDsv(WrongFile kind) {
    // Handled before the choice below, whose last branch would otherwise give this kind the file
    // with the two namesakes.
    if (kind == WrongFile::OneIdTwoPersons) return hostEntries(kind, vemeldimpWrite("eine_id.dsv7", oneIdEntries("SV Beispiel")));
    hostEntries(kind, fixture(kind == WrongFile::OtherMeet     ? "vereinsmeldeliste_herbstmeeting.dsv7"
                              : kind == WrongFile::OtherCourse ? "vereinsmeldeliste_kurzbahn.dsv7"
                                                               : "vereinsmeldeliste_namensgleich.dsv7"));
  }
  // A file of another meet must be stopped by the question, so the import itself is not called for
  // it; a file of the same meet goes straight to the import.
  void hostEntries(WrongFile kind, const std::string& path) {
    hostMeet();
    WKMELDIMP_VEREINE clubs;
    ASSERT_EQ(wkmeldimpReadFiles(clubs, path, 1, 0), 1);
    ASSERT_EQ(clubs.size(), 1u);
    if (!sameMeet(kind)) {
      // Asked first; "Nein" leaves no club of the file to import.
      answers = {2};
      // Boxes of earlier runs may still be in the list; clearing it makes boxes[0] the question
      // asked here.
      boxes.clear();
      EXPECT_EQ(wkmeldimpConfirmMeet(clubs, 0), 1);
      ASSERT_EQ(boxes.size(), 1u);
      EXPECT_EQ(boxes[0].labels, (std::vector<std::string>{"Ja", "Nein"}));
      // The pool length is not in the first text, as both meets use a 50 m pool; in the second it
      // is the only difference.
      EXPECT_NE(boxes[0].text.find(kind == WrongFile::OtherMeet ? "(abweichend: Name, Ort, Datum)"
                                                                : "(abweichend: Bahnlänge)"),
                std::string::npos)
          << boxes[0].text;
      // The call returns 1 even after a refusal. The empty list is what shows that nothing is left
      // to import.
      EXPECT_TRUE(clubs.empty());
      EXPECT_EQ(count(DB_COMPETITION, "start"), 0);
      return;
    }
    ASSERT_EQ(wkmeldimpImportClub(clubs, 0, 0, {}), 1);
    if (kind == WrongFile::OneIdTwoPersons) {
      // Both are stored with 0 as their DSV id, so neither keeps the disputed 333333. The second
      // number is the gender, 0 for the woman and 1 for the man.
      EXPECT_EQ(rows(DB_COMPETITION, "SELECT sportler.name || ':' || sportler.gens || ':' || sportler.dsvid || ':' ||"
                                     " start.meldezeit FROM sportler JOIN start ON start.sportler = sportler.id"
                                     " ORDER BY sportler.name"),
                (std::vector<std::string>{"Meier:0:0:7000", "O'Brien:1:0:16000"}));
      expectTwoPersonsSaid(kWkmeldimpProtocol, path);
      return;
    }
    // Unlike the club's import, this one stores both namesakes, each under its own DSV id: 1:40,00
    // gives 10000 and 1:45,00 gives 10500.
    EXPECT_EQ(rows(DB_COMPETITION, "SELECT sportler.dsvid || ':' || start.meldezeit FROM sportler"
                                   " JOIN start ON start.sportler = sportler.id ORDER BY sportler.dsvid"),
              (std::vector<std::string>{"111111:10000", "222222:10500"}));
  }
};

// The one list of imports that match meets, races or persons; the definition, CSV and portal
// imports match none of them (docs/imports.md says why).
struct Import {
  const char* name;
  // A pointer to member, so that the test can call it on its own fixture object.
  void (ImportsWrongFileTest::*run)(WrongFile);
};
// An import added here runs against each kind of wrong file without further code. Its method must
// take just the kind and reset its tables itself.
const Import kImports[] = {
    {"Meldedateien importieren, DSV", &ImportsWrongFileTest::clubEntriesDsv},
    {"Meldedateien importieren, LENEX", &ImportsWrongFileTest::clubEntriesLenex},
    {"Wettkampfergebnisse importieren, DSV", &ImportsWrongFileTest::clubResultsDsv},
    {"Wettkampfergebnisse importieren, LENEX", &ImportsWrongFileTest::clubResultsLenex},
    {"Meldungen importieren, DSV", &ImportsWrongFileTest::hostEntriesDsv},
    {"Meldungen importieren, LENEX", &ImportsWrongFileTest::hostEntriesLenex},
};

// Six imports and four kinds make 24 runs within one test and one SetUp.
TEST_F(ImportsWrongFileTest, EveryImportKeepsAWrongFileOffOtherRacesAndPersons) {
  for (const Import& i : kImports)
    for (WrongFile kind :
         {WrongFile::OtherMeet, WrongFile::OtherCourse, WrongFile::NamesCollide, WrongFile::OneIdTwoPersons}) {
      // Set anew for each run, so that a failure deep in a shared helper still tells the import
      // and the kind.
      SCOPED_TRACE(std::string(i.name) + " / " + std::to_string(static_cast<int>(kind)));
      (this->*i.run)(kind);
    }
}

}  // namespace
