// Shared pieces of the result import tests: the athletes the files are matched against and small
// DSV and LENEX result files as other programs write them.
#pragma once

#include <string>
#include <vector>

#include "exchange/lenex/lenex.h"
#include "rt/fs.h"
#include "rt/sys.h"
#include "vemeldimp_test.h"

// Besides the entry import's athletes (Anna 10 without licence, Eva 11 with licence 123456,
// O'Brien 12, Nina 13 holding the licence code "0"; Anna, Eva, O'Brien with a start right for SV
// Nord): the club "Sportfreunde 'Blau'" (id 2) and its athlete Marco D'Angelo (14).
inline std::vector<std::string> veergimpAthletes() {
  std::vector<std::string> statements = vemeldimpAthletes();
  for (const char* s : {
           "INSERT INTO adresse (id, name, vorname, geburtstag, geschlecht) VALUES (2, 'Sportfreunde ''Blau''', 'SFB', 0, 0)",
           "INSERT INTO verein (id, adresse, lsv, vid, home, kontakt) VALUES (2, 2, 5, 555, 0, -1)",
           "INSERT INTO adresse (id, name, vorname, geburtstag, geschlecht) VALUES (14, 'D''Angelo', 'Marco', 20110202, 1)",
           "INSERT INTO sportler (id, adresse, gruppe, attest, jahreslizenz, hs, ns, aktiv) VALUES (14, 14, 0, -1, -1, 0, 0, 1)",
           "INSERT INTO startrecht (id, sportler, verein, datumvon, datumbis) VALUES (3, 14, 2, 20200101, 0)",
       })
    statements.push_back(s);
  return statements;
}

inline std::string veergimpWrite(const std::string& name, const std::string& text) {
  const std::string dir = rt::sysDataDir() + "/quv-veergimp/";
  rt::fsMakeDirs(dir);
  const std::string path = dir + name;
  rt::fsWriteFileAtomic(path, text);
  return path;
}

inline std::string veergimpLines(const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& l : lines) out += l + "\r\n";
  return out;
}

// The head of a result list of the version: meet "Frühjahrsmeeting" in Kiel on 1 and 2 June 2024,
// event 1 as heat and final, event 2 (breaststroke), and events 7 and 8 of session 2 whose stroke
// is "X" with "BE".
inline std::vector<std::string> veergimpDsvHead(const std::string& list, int version) {
  return {
      "FORMAT:" + list + ";" + std::to_string(version) + ";",
      "ERZEUGER:Zeitnehmer;2.1;info@example.org;",
      "VERANSTALTUNG:Frühjahrsmeeting;Kiel;25;AUTOMATISCH;",
      "VERANSTALTER:Bezirk Nord;",
      "AUSRICHTER:SV Nord;Hans Muster;;;;;;;h@example.org;",
      "ABSCHNITT:1;01.06.2024;09:00;N;",
      "ABSCHNITT:2;02.06.2024;14:00;N;",
      "WETTKAMPF:1;V;1;;100;F;GL;W;SW;;;",
      "WETTKAMPF:1;F;1;;100;F;GL;W;SW;;;",
      "WETTKAMPF:2;V;1;;50;B;GL;W;SW;;;",
      "WETTKAMPF:7;V;2;;50;X;BE;W;SW;;;",
      "WETTKAMPF:8;V;2;;50;X;BE;M;SW;;;",
      "WERTUNG:1;V;1;JG;2009;2012;W;Jahrgang 2009-2012;",
      "WERTUNG:1;F;2;JG;2009;2012;W;Jahrgang 2009-2012;",
      "WERTUNG:2;V;3;JG;2009;2012;W;Jahrgang 2009-2012;",
  };
}

// A "Wettkampfergebnisliste" with the clubs SV Nord and "SV Unbekannt" (not in the club database):
// Anna (no registration number) swims event 1 in the heat and in the final with a split each; Eva
// (by her licence) is disqualified in event 2; Frida of the unknown club wins the heat.
inline std::string veergimpDsvMeet(int version = 7) {
  std::vector<std::string> lines = veergimpDsvHead("Wettkampfergebnisliste", version);
  const std::string nat = version == 7 ? ";;;" : "";
  for (const std::string& l : {
           std::string("VEREIN:SV Nord;100;3;GER;"),
           std::string("VEREIN:SV Unbekannt;200;3;GER;"),
           "PNERGEBNIS:1;V;1;3;;Meier, Anna;0;1;W;2010;;SV Nord;100;00:01:12,30;;;" + nat,
           "PNERGEBNIS:1;F;2;2;;Meier, Anna;0;1;W;2010;;SV Nord;100;00:01:10,00;;;" + nat,
           "PNERGEBNIS:2;V;3;4;DS;Schulz, Eva;123456;2;W;2012;;SV Nord;100;00:00:40,00;;;" + nat,
           "PNERGEBNIS:1;V;1;1;;Fremd, Frida;0;7;W;2010;;SV Unbekannt;200;00:01:05,00;;;" + nat,
           std::string("PNZWISCHENZEIT:1;1;V;50;00:00:35,00;"),
           std::string("PNZWISCHENZEIT:1;1;F;50;00:00:34,00;"),
           std::string("PNZWISCHENZEIT:7;1;V;50;00:00:30,00;"),
           std::string("DATEIENDE"),
       })
    lines.push_back(l);
  return veergimpLines(lines);
}

// A "Vereinsergebnisliste" of the club in `club` with Anna's two results and Eva's one.
inline std::string veergimpDsvClub(const std::string& club = "VEREIN:SV Nord;100;3;GER;", int version = 7) {
  std::vector<std::string> lines = veergimpDsvHead("Vereinsergebnisliste", version);
  const std::string nat = version == 7 ? ";;;" : "";
  for (const std::string& l : {
           club,
           "PERSON:Meier, Anna;0;1;W;2010;;" + nat,
           "PERSON:Schulz, Eva;123456;2;W;2012;;" + nat,
           std::string("PERSONENERGEBNIS:1;1;V;1;3;00:01:12,30;;;;"),
           std::string("PERSONENERGEBNIS:1;1;F;2;2;00:01:10,00;;;;"),
           std::string("PERSONENERGEBNIS:2;2;V;3;1;00:00:39,00;;;;"),
           std::string("PERSONENERGEBNIS:9;2;V;3;2;00:00:41,00;;;;"),
           std::string("PNZWISCHENZEIT:1;1;F;50;00:00:34,00;"),
           std::string("DATEIENDE"),
       })
    lines.push_back(l);
  return veergimpLines(lines);
}

// A LENEX result file: event 1 as heat (eventid 11) and final (12) on 1 June, event 2 in a session
// without date, event 3 (backstroke) on 2 June. SV Nord: Anna with
// the heat (ranked in two age groups: 3rd, then 1st), the final and a result of an unknown
// eventid; Eva disqualified with a swim time and her backstroke; Ulla with licence "0" and O'Brien without birth
// date, both unknown. "Sportfreunde 'Blau'": Marco D'Angelo. "SV Irgendwo" is not in the club
// database.
inline std::string veergimpLenex() {
  return R"(<?xml version="1.0" encoding="UTF-8"?>
<LENEX version="3.0">
  <CONSTRUCTOR name="Zeitnehmer" version="2.1">
    <CONTACT email="info@example.org"/>
  </CONSTRUCTOR>
  <MEETS>
    <MEET name="Sommerpokal" city="Lübeck" nation="GER" course="SCM" timing="AUTOMATIC">
      <SESSIONS>
        <SESSION number="1" date="2024-06-01" daytime="09:00">
          <EVENTS>
            <EVENT eventid="11" number="1" order="1" gender="F" round="PRE">
              <SWIMSTYLE distance="100" relaycount="1" stroke="FREE"/>
              <AGEGROUPS>
                <AGEGROUP agegroupid="1" agemin="-1" agemax="-1">
                  <RANKINGS>
                    <RANKING place="3" resultid="101"/>
                  </RANKINGS>
                </AGEGROUP>
                <AGEGROUP agegroupid="2" agemin="12" agemax="14">
                  <RANKINGS>
                    <RANKING place="1" resultid="101"/>
                  </RANKINGS>
                </AGEGROUP>
              </AGEGROUPS>
            </EVENT>
            <EVENT eventid="12" number="1" order="2" gender="F" round="FIN">
              <SWIMSTYLE distance="100" relaycount="1" stroke="FREE"/>
              <AGEGROUPS>
                <AGEGROUP agegroupid="3" agemin="-1" agemax="-1">
                  <RANKINGS>
                    <RANKING place="2" resultid="103"/>
                  </RANKINGS>
                </AGEGROUP>
              </AGEGROUPS>
            </EVENT>
          </EVENTS>
        </SESSION>
        <SESSION number="2" daytime="15:00">
          <EVENTS>
            <EVENT eventid="21" number="2" order="3" gender="X">
              <SWIMSTYLE distance="50" stroke="BREAST"/>
            </EVENT>
          </EVENTS>
        </SESSION>
        <SESSION number="3" date="2024-06-02" daytime="10:00">
          <EVENTS>
            <EVENT eventid="31" number="3" order="4" gender="F">
              <SWIMSTYLE distance="50" relaycount="1" stroke="BACK"/>
            </EVENT>
          </EVENTS>
        </SESSION>
      </SESSIONS>
      <CLUBS>
        <CLUB name="SV Nord" code="100" nation="GER">
          <ATHLETES>
            <ATHLETE athleteid="1" lastname="Meier" firstname="Anna" gender="F" birthdate="2010-05-05">
              <RESULTS>
                <RESULT resultid="101" eventid="11" swimtime="00:01:12.30">
                  <SPLITS>
                    <SPLIT distance="50" swimtime="00:00:35.00"/>
                  </SPLITS>
                </RESULT>
                <RESULT resultid="103" eventid="12" swimtime="00:01:10.00">
                  <SPLITS>
                    <SPLIT distance="50" swimtime="00:00:34.00"/>
                    <SPLIT distance="75" swimtime="00:00:52.00"/>
                  </SPLITS>
                </RESULT>
                <RESULT resultid="104" eventid="99" swimtime="00:00:40.00"/>
              </RESULTS>
            </ATHLETE>
            <ATHLETE athleteid="2" lastname="Schulz" firstname="Eva" gender="F" birthdate="2012-01-01" license="123456">
              <RESULTS>
                <RESULT resultid="201" eventid="21" swimtime="00:00:45.00" status="DSQ"/>
                <RESULT resultid="202" eventid="31" swimtime="00:00:44.00"/>
              </RESULTS>
            </ATHLETE>
            <ATHLETE athleteid="3" lastname="Unbekannt" firstname="Ulla" gender="F" birthdate="2009-09-09" license="0">
              <RESULTS>
                <RESULT resultid="301" eventid="21" swimtime="00:00:50.00"/>
              </RESULTS>
            </ATHLETE>
            <ATHLETE athleteid="4" lastname="O'Brien" firstname="Liam" gender="M" birthdate="">
              <RESULTS>
                <RESULT resultid="401" eventid="21" swimtime="00:00:50.00"/>
              </RESULTS>
            </ATHLETE>
          </ATHLETES>
        </CLUB>
        <CLUB name="Sportfreunde 'Blau'" code="555" nation="GER">
          <ATHLETES>
            <ATHLETE athleteid="5" lastname="D'Angelo" firstname="Marco" gender="M" birthdate="2011-02-02" license="000">
              <RESULTS>
                <RESULT resultid="501" eventid="21" swimtime="00:00:38.00"/>
              </RESULTS>
            </ATHLETE>
          </ATHLETES>
        </CLUB>
        <CLUB name="SV Irgendwo" code="999" nation="GER">
          <ATHLETES>
            <ATHLETE athleteid="9" lastname="Meier" firstname="Anna" gender="F" birthdate="2010-05-05">
              <RESULTS>
                <RESULT resultid="901" eventid="11" swimtime="00:01:00.00"/>
              </RESULTS>
            </ATHLETE>
          </ATHLETES>
        </CLUB>
      </CLUBS>
    </MEET>
  </MEETS>
</LENEX>
)";
}

// The LENEX result file saved as a zipped "RESULTS.LXF", as timing programs hand it out.
inline std::string veergimpLxf(const std::string& text = veergimpLenex()) {
  const std::string lef = veergimpWrite("zwischen.lef", text);
  LENEX_DOCUMENT* document = lenexReadFile(lef);
  const std::string path = rt::sysDataDir() + "/quv-veergimp/RESULTS.LXF";
  if (document) lenexSaveFile(document, path);
  dataFreeDocument(document);
  return path;
}
