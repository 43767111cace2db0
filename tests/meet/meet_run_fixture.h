// The meet of another program's files the host-side tests run: a LENEX entries file that carries
// its own definition, and a DSV7 definition with one club's DSV7 entry list; and the host's steps
// that build a meet of them (definition import, entry import with its check, seeding with the
// schedule). Used by the whole-meet run and by the test of two desks on one meet.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "app/log.h"
#include "db/db.h"
#include "meet/wkmeldimp.h"
#include "meet/wksetzen.h"
#include "meet/wkverimp.h"
#include "meet/wkztplan.h"

namespace meetrun {

// A LENEX entries file with its own definition, as meet programs send it to clubs and get it back:
// no FACILITY, the lanes only in MEET/POOL (1 to 4); event 2 without gender; the relay events 3
// and 4 without AGEGROUP; two clubs whose entries carry WDR and "DNS".
inline std::string lenexAthlete(int id, const std::string& last, const std::string& first, const std::string& gender,
                                const std::string& born, const std::string& entries) {
  return "<ATHLETE athleteid=\"" + std::to_string(id) + "\" lastname=\"" + last + "\" firstname=\"" + first +
         "\" gender=\"" + gender + "\" birthdate=\"" + born + "\" license=\"" + std::to_string(100000 + id) +
         "\" nation=\"GER\"><ENTRIES>" + entries + "</ENTRIES></ATHLETE>";
}
inline std::string lenexEntry(int event, const std::string& time, const std::string& status = "") {
  return "<ENTRY eventid=\"" + std::to_string(event) + "\"" + (time.empty() ? "" : " entrytime=\"" + time + "\"") +
         (status.empty() ? "" : " status=\"" + status + "\"") + "/>";
}
inline std::string lenexRelay(int number, const std::string& gender, int event, const std::string& time,
                              const std::vector<int>& swimmers, const std::string& status = "") {
  std::string positions;
  for (std::size_t i = 0; i < swimmers.size(); ++i)
    positions += "<RELAYPOSITION athleteid=\"" + std::to_string(swimmers[i]) + "\" number=\"" +
                 std::to_string(i + 1) + "\"/>";
  return "<RELAY number=\"" + std::to_string(number) + "\" gender=\"" + gender +
         "\" agemin=\"-1\" agemax=\"-1\" agetotalmin=\"-1\" agetotalmax=\"-1\"><ENTRIES><ENTRY eventid=\"" +
         std::to_string(event) + "\" entrytime=\"" + time + "\"" + (status.empty() ? "" : " status=\"" + status + "\"") +
         "><RELAYPOSITIONS>" + positions + "</RELAYPOSITIONS></ENTRY></ENTRIES></RELAY>";
}

inline std::string lenexMeet() {
  const std::string groups1014 =
      "<AGEGROUPS><AGEGROUP agegroupid=\"1\" agemin=\"10\" agemax=\"14\" name=\"10 bis 14 Jahre\"/></AGEGROUPS>";
  const std::string events1 =
      "<EVENT eventid=\"11\" number=\"1\" order=\"1\" gender=\"F\" round=\"TIM\"><SWIMSTYLE distance=\"50\" "
      "relaycount=\"1\" stroke=\"FREE\"/><FEE currency=\"EUR\" value=\"400\"/>" + groups1014 + "</EVENT>"
      "<EVENT eventid=\"12\" number=\"2\" order=\"2\" round=\"TIM\"><SWIMSTYLE distance=\"100\" relaycount=\"1\" "
      "stroke=\"BREAST\"/><FEE currency=\"EUR\" value=\"450\"/>"
      "<AGEGROUPS><AGEGROUP agegroupid=\"2\" agemin=\"-1\" agemax=\"-1\" name=\"offen\"/></AGEGROUPS></EVENT>"
      "<EVENT eventid=\"13\" number=\"3\" order=\"3\" gender=\"F\" round=\"TIM\"><SWIMSTYLE distance=\"50\" "
      "relaycount=\"4\" stroke=\"FREE\"/><FEE currency=\"EUR\" value=\"800\"/></EVENT>";
  const std::string events2 =
      "<EVENT eventid=\"14\" number=\"4\" order=\"1\" gender=\"X\" round=\"TIM\"><SWIMSTYLE distance=\"50\" "
      "relaycount=\"4\" stroke=\"MEDLEY\"/><FEE currency=\"EUR\" value=\"800\"/></EVENT>"
      "<EVENT eventid=\"15\" number=\"5\" order=\"2\" gender=\"M\" round=\"TIM\"><SWIMSTYLE distance=\"50\" "
      "relaycount=\"1\" stroke=\"BACK\"/><FEE currency=\"EUR\" value=\"400\"/>" +
      std::string(
          "<AGEGROUPS><AGEGROUP agegroupid=\"3\" agemin=\"10\" agemax=\"14\" name=\"10 bis 14 Jahre\"/></AGEGROUPS>") +
      "</EVENT>";
  const std::string nord =
      "<CLUB name=\"SV Nord\" code=\"1234\" nation=\"GER\" region=\"17\">"
      "<CONTACT name=\"Meier, Anna\" email=\"anna@example.org\"/><ATHLETES>" +
      lenexAthlete(1, "Adler", "Bea", "F", "2011-03-05",
                   lenexEntry(11, "00:00:35.10") + lenexEntry(12, "00:01:30.00")) +
      lenexAthlete(2, "Berg", "Cora", "F", "2012-06-01", lenexEntry(11, "00:00:36.20")) +
      lenexAthlete(3, "Cox", "Dana", "F", "2011-01-01", lenexEntry(11, "00:00:34.00", "WDR")) +
      lenexAthlete(4, "Dorn", "Emil", "M", "2010-02-02", lenexEntry(12, "00:01:25.00") + lenexEntry(15, "00:00:33.00")) +
      lenexAthlete(5, "Ernst", "Finn", "M", "2012-05-05", lenexEntry(15, "00:00:38.00")) +
      lenexAthlete(6, "Frei", "Gina", "F", "2013-07-07", lenexEntry(11, "00:00:40.00") + lenexEntry(12, "")) +
      "</ATHLETES><RELAYS>" + lenexRelay(1, "F", 13, "00:02:30.00", {1, 2, 3, 6}) +
      lenexRelay(2, "X", 14, "00:02:50.00", {1, 4, 2, 5}) + "</RELAYS></CLUB>";
  const std::string sued =
      "<CLUB name=\"TSV Süd\" code=\"5678\" nation=\"GER\" region=\"17\"><ATHLETES>" +
      lenexAthlete(11, "Graf", "Hanna", "F", "2011-04-04", lenexEntry(11, "00:00:37.00")) +
      lenexAthlete(12, "Horn", "Ida", "F", "2012-08-08", lenexEntry(11, "00:00:38.50", "DNS")) +
      lenexAthlete(13, "Iser", "Jan", "M", "2011-09-09", lenexEntry(15, "00:00:34.50") + lenexEntry(12, "00:01:28.00")) +
      lenexAthlete(14, "Jung", "Kai", "M", "2012-10-10", lenexEntry(15, "00:00:36.00", "WDR")) +
      lenexAthlete(15, "Kern", "Lea", "F", "2010-11-11", lenexEntry(11, "00:00:33.50")) +
      lenexAthlete(16, "Lang", "Mia", "F", "2013-12-12", lenexEntry(11, "00:00:39.90")) +
      lenexAthlete(17, "Moor", "Nils", "M", "2013-01-15", lenexEntry(15, "00:00:39.00")) +
      "</ATHLETES><RELAYS>" + lenexRelay(1, "F", 13, "00:02:40.00", {11, 12, 15, 16}) +
      lenexRelay(2, "X", 14, "00:02:55.00", {13, 14, 15, 16}, "WDR") + lenexRelay(3, "X", 14, "00:03:05.00", {13, 17, 11, 16}) +
      "</RELAYS></CLUB>";
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
         "<LENEX version=\"3.0\"><CONSTRUCTOR name=\"Fremdprogramm\" version=\"2.1\"><CONTACT "
         "email=\"info@example.org\"/></CONSTRUCTOR><MEETS>"
         "<MEET name=\"Frühlingsmeeting\" city=\"Kiel\" nation=\"GER\" course=\"SCM\" timing=\"AUTOMATIC\" "
         "deadline=\"2024-04-20\" organizer=\"SV Nord\">"
         "<AGEDATE type=\"YEAR\" value=\"2024-12-31\"/><POOL lanemin=\"1\" lanemax=\"4\"/>"
         "<CONTACT name=\"Meier, Anna\" city=\"Kiel\" email=\"anna@example.org\"/>"
         "<SESSIONS>"
         "<SESSION number=\"1\" date=\"2024-05-04\" daytime=\"09:00\" warmupfrom=\"08:00\"><EVENTS>" + events1 +
         "</EVENTS></SESSION>"
         "<SESSION number=\"2\" date=\"2024-05-04\" daytime=\"14:00\"><EVENTS>" + events2 +
         "</EVENTS></SESSION></SESSIONS><CLUBS>" + nord + sued + "</CLUBS></MEET></MEETS></LENEX>\n";
}

// A DSV7 definition: events 1 and 2 in session 1, the relay 3 and event 4 in session 2; only the
// meet-wide fees, but for event 4; a qualifying time for event 1. DSV files name no lanes.
inline constexpr const char* kDsvDefinition =
    "FORMAT:Wettkampfdefinitionsliste;7;\r\n"
    "ERZEUGER:Fremdprogramm;2.1;info@example.org;\r\n"
    "VERANSTALTUNG:Herbstpokal;Kiel;25;AUTOMATISCH;\r\n"
    "VERANSTALTUNGSORT:Hallenbad Nord;Hafen 1;24103;Kiel;GER;;;;\r\n"
    "AUSSCHREIBUNGIMNETZ:https://example.org/herbst;\r\n"
    "VERANSTALTER:SV Nord;\r\n"
    "AUSRICHTER:SV Nord;Berg, Hans;Weg 2;24104;Kiel;GER;0431 3;;hans@example.org;\r\n"
    "MELDEADRESSE:Meier, Anna;Hafen 1;24103;Kiel;GER;0431 1;;anna@example.org;\r\n"
    "MELDESCHLUSS:20.09.2024;18:00;\r\n"
    "ABSCHNITT:1;05.10.2024;08:00;08:30;09:00;N;\r\n"
    "ABSCHNITT:2;05.10.2024;;;14:00;N;\r\n"
    "WETTKAMPF:1;E;1;;50;F;GL;W;SW;;;\r\n"
    "WETTKAMPF:2;E;1;;50;B;GL;M;SW;;;\r\n"
    "WETTKAMPF:3;E;2;4;50;F;GL;X;SW;;;\r\n"
    "WETTKAMPF:4;E;2;;100;L;GL;X;SW;;;\r\n"
    "WERTUNG:1;E;1;JG;2010;2014;;Jahrgang 2010-2014;\r\n"
    "WERTUNG:2;E;2;JG;2010;2014;;Jahrgang 2010-2014;\r\n"
    "WERTUNG:3;E;3;JG;2008;2014;;Jugend;\r\n"
    "WERTUNG:4;E;4;JG;0;0;;offen;\r\n"
    "PFLICHTZEIT:1;E;JG;2010;2014;00:00:45,00;;\r\n"
    "MELDEGELD:Einzelmeldegeld;4,00;;\r\n"
    "MELDEGELD:Staffelmeldegeld;8,00;;\r\n"
    "MELDEGELD:Wkmeldegeld;3,00;4;\r\n"
    "DATEIENDE\r\n";

// The entry list of one club for it: five swimmers in event 1, three in event 2, a relay with its
// four swimmers in event 3, two in event 4 (one without entry time).
inline constexpr const char* kDsvEntries =
    "FORMAT:Vereinsmeldeliste;7;\r\n"
    "ERZEUGER:Vereinsprogramm;1.0;verein@example.org;\r\n"
    "VERANSTALTUNG:Herbstpokal;Kiel;25;AUTOMATISCH;\r\n"
    "ABSCHNITT:1;05.10.2024;09:00;N;\r\n"
    "ABSCHNITT:2;05.10.2024;14:00;N;\r\n"
    "WETTKAMPF:1;E;1;;50;F;GL;W;;;\r\n"
    "WETTKAMPF:2;E;1;;50;B;GL;M;;;\r\n"
    "WETTKAMPF:3;E;2;4;50;F;GL;X;;;\r\n"
    "WETTKAMPF:4;E;2;;100;L;GL;X;;;\r\n"
    "VEREIN:SV Nord;1234;17;GER;\r\n"
    "ANSPRECHPARTNER:Müller, Anna;Weg 1;24103;Kiel;GER;0431 1;;anna@example.org;\r\n"
    "PNMELDUNG:Adler, Bea;100001;1;W;2011;;;GER;;;\r\n"
    "PNMELDUNG:Berg, Cora;100002;2;W;2012;;;GER;;;\r\n"
    "PNMELDUNG:Cox, Dana;100003;3;W;2011;;;GER;;;\r\n"
    "PNMELDUNG:Frei, Gina;100006;6;W;2013;;;GER;;;\r\n"
    "PNMELDUNG:Kern, Lea;100015;15;W;2010;;;GER;;;\r\n"
    "PNMELDUNG:Dorn, Emil;100004;4;M;2010;;;GER;;;\r\n"
    "PNMELDUNG:Ernst, Finn;100005;5;M;2012;;;GER;;;\r\n"
    "PNMELDUNG:Iser, Jan;100013;13;M;2011;;;GER;;;\r\n"
    "STARTPN:1;1;00:00:35,10;\r\n"
    "STARTPN:2;1;00:00:36,20;\r\n"
    "STARTPN:3;1;00:00:34,00;\r\n"
    "STARTPN:6;1;00:00:40,00;\r\n"
    "STARTPN:15;1;00:00:33,50;\r\n"
    "STARTPN:4;2;00:00:41,00;\r\n"
    "STARTPN:5;2;00:00:44,00;\r\n"
    "STARTPN:13;2;00:00:42,50;\r\n"
    "STARTPN:1;4;00:01:30,00;\r\n"
    "STARTPN:4;4;;\r\n"
    "STMELDUNG:1;7;JG;2010;2013;SV Nord I;\r\n"
    "STARTST:7;3;00:02:20,00;\r\n"
    "STAFFELPERSON:7;3;1;1;\r\n"
    "STAFFELPERSON:7;3;4;2;\r\n"
    "STAFFELPERSON:7;3;2;3;\r\n"
    "STAFFELPERSON:7;3;5;4;\r\n"
    "DATEIENDE\r\n";


// ---------------------------------------------------------------------------------------------
// The host's steps

// The entries of a protocol of the run, one line each: "kind|title|description".
inline std::string protocolText(const char* name) {
  std::string out;
  if (LOG_PROTOCOL* p = logProtocol(name))
    for (const LOG_ENTRY& e : p->entries) out += std::to_string(e.kind) + "|" + e.title + "|" + e.description + "\n";
  return out;
}

// Definition import as the import page runs it: read, then write a new meet with the pool from the
// file. The id of the new meet; -1 with the reason in `why` when it failed.
inline std::int64_t importDefinition(const std::string& path, std::string& why) {
  WKVERIMP_DEFINITION d;
  if (wkverimpReadFile(d, path) != 1) {
    why = "Lesen: " + protocolText(kWkverimpProtocol);
    return -1;
  }
  if (wkverimpImport(d, 0, -1) != 1) {
    why = "Import schlug fehl";
    return -1;
  }
  std::int64_t id = -1;
  dbSelect(DB_COMPETITION);
  if (dbExecute("SELECT id FROM veranstaltung WHERE name = ?", "", 0, -1, {d.Veranstaltung.zName}) && dbNextRow())
    id = dbGetLong(0);
  dbFinishQuery();
  if (id < 0) why = "keine Veranstaltung " + d.Veranstaltung.zName;
  return id;
}

// Entry import as the page runs it: read the file with the check against the meet, then import
// every club as a new club. The check's verdict per entry, "club|name|event|code|remark"; false
// with the reason in `why` when a club was not imported.
inline bool importEntries(const std::string& path, std::int64_t meet, std::vector<std::string>& checked,
                          std::string& why) {
  WKMELDIMP_VEREINE& clubs = wkmeldimpVereine();
  if (wkmeldimpReadFiles(clubs, path, 1, meet) != 1) {
    why = "Lesen: " + protocolText(kWkmeldimpProtocol);
    return false;
  }
  for (const WKMELDIMP_VEREIN& c : clubs) {
    for (const WKMELDIMP_SPORTLER& a : c.mSportler)
      for (const WKMELDIMP_START& s : a.mStarts)
        checked.push_back(c.zName + "|" + a.zName + "|" + std::to_string(s.iWkNr) + "|" + std::to_string(s.iStatus) +
                          "|" + s.zBemerkung);
    for (const WKMELDIMP_STAFFEL& r : c.mStaffeln)
      for (const WKMELDIMP_START& s : r.mStarts)
        checked.push_back(c.zName + "|Staffel " + std::to_string(r.iNr) + "|" + std::to_string(s.iWkNr) + "|" +
                          std::to_string(s.iStatus) + "|" + s.zBemerkung);
  }
  while (!clubs.empty()) {
    const std::size_t before = clubs.size();
    const int ok = wkmeldimpImportClub(clubs, meet, 0, WKMELDIMP_OPTIONEN{});
    if (ok != 1 || clubs.size() == before) {
      why = "Verein nicht importiert: " + clubs.front().zName + "\n" + protocolText(kWkmeldimpProtocol);
      return false;
    }
  }
  return true;
}

// Seeding of the whole meet with the schedule, as the seeding window runs it, then the schedule
// page's run over the whole meet. False when either failed.
inline bool seed(std::int64_t meet) {
  WKSETZEN_AUFTRAG a;
  a.iVeranstaltung = meet;
  a.bZeitplan = true;
  return wksetzenSeed(a) == 1 && wkztplanCalcSchedule(meet, -1, 1, nullptr) == 1;
}

}  // namespace meetrun
