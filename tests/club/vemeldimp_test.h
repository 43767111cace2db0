// Shared pieces of the entry-file import tests: the athletes of the club database the files are
// matched against, and small DSV and LENEX entry files written by the tests.
#pragma once

#include <string>
#include <vector>

#include "rt/fs.h"
#include "rt/sys.h"

// Athletes besides the clubs "SV Nord" (id 0) and "SC Süd" (id 1) and the groups "Leistung" (0)
// and "Anfänger" (1) of the club fixture: Anna (10, group Leistung, no licence), Eva (11, licence
// 123456, group Anfänger), Liam O'Brien (12, no licence) and Nina (13), who holds the licence
// code "0". Anna, Eva and Liam have an open start right for SV Nord.
inline const std::vector<std::string>& vemeldimpAthletes() {
  static const std::vector<std::string> statements = {
      "INSERT INTO adresse (id, name, vorname, geburtstag, geschlecht) VALUES (10, 'Meier', 'Anna', 20100505, 0)",
      "INSERT INTO adresse (id, name, vorname, geburtstag, geschlecht) VALUES (11, 'Schulz', 'Eva', 20120101, 0)",
      "INSERT INTO adresse (id, name, vorname, geburtstag, geschlecht) VALUES (12, 'O''Brien', 'Liam', 20110303, 1)",
      "INSERT INTO adresse (id, name, vorname, geburtstag, geschlecht) VALUES (13, 'Null', 'Nina', 20090909, 0)",
      "INSERT INTO lizenz (id, lizenztyp, adresse, stufe, code, ablauf) VALUES (11, 0, 11, '', '123456', 0)",
      "INSERT INTO lizenz (id, lizenztyp, adresse, stufe, code, ablauf) VALUES (13, 0, 13, '', '0', 0)",
      "INSERT INTO sportler (id, adresse, gruppe, attest, jahreslizenz, hs, ns, aktiv) VALUES (10, 10, 0, -1, -1, 0, 0, 1)",
      "INSERT INTO sportler (id, adresse, gruppe, attest, jahreslizenz, hs, ns, aktiv) VALUES (11, 11, 1, -1, 11, 0, 0, 1)",
      "INSERT INTO sportler (id, adresse, gruppe, attest, jahreslizenz, hs, ns, aktiv) VALUES (12, 12, -1, -1, -1, 0, 0, 1)",
      "INSERT INTO sportler (id, adresse, gruppe, attest, jahreslizenz, hs, ns, aktiv) VALUES (13, 13, -1, -1, 13, 0, 0, 1)",
      "INSERT INTO startrecht (id, sportler, verein, datumvon, datumbis) VALUES (0, 10, 0, 20200101, 0)",
      "INSERT INTO startrecht (id, sportler, verein, datumvon, datumbis) VALUES (1, 11, 0, 20200101, 0)",
      "INSERT INTO startrecht (id, sportler, verein, datumvon, datumbis) VALUES (2, 12, 0, 20200101, 0)",
  };
  return statements;
}

inline std::string vemeldimpWrite(const std::string& name, const std::string& text) {
  const std::string dir = rt::sysTempDir() + "quv-vemeldimp/";
  rt::fsMakeDirs(dir);
  const std::string path = dir + name;
  rt::fsWriteFileAtomic(path, text);
  return path;
}

// A club entry list of version 7: sessions dated 3 and then 1 June, events 1 to 3 and event 4 of
// a session the file lacks, the club given as the lines in `club`, four athletes (Anna by name with
// blanks around the comma, Eva by licence, O'Brien with licence "0", Udo unknown) and seven starts.
inline std::string vemeldimpDsv(const std::string& club = "VEREIN:SV Nord;100;3;GER;") {
  const std::vector<std::string> lines = {
      "FORMAT:Vereinsmeldeliste;7;",
      "ERZEUGER:Test;1;t@example.org;",
      "VERANSTALTUNG:Herbstmeeting;Hamburg;25;AUTOMATISCH;",
      "ABSCHNITT:1;03.06.2024;09:00;J;",
      "ABSCHNITT:2;01.06.2024;14:30;N;",
      "WETTKAMPF:1;V;1;;100;F;GL;W;;;",
      "WETTKAMPF:2;V;1;;50;B;GL;M;;;",
      "WETTKAMPF:3;V;2;;200;L;GL;X;;;",
      "WETTKAMPF:4;V;9;;50;F;GL;X;;;",
      club,
      "ANSPRECHPARTNER:Anna;;;;;;;a@example.org;",
      "PNMELDUNG:Meier , Anna;;1;W;2010;;;;;;",
      "PNMELDUNG:Schulz, Eva;123456;2;W;2012;;;;;;",
      "PNMELDUNG:O'Brien, Liam;0;3;M;2011;;;;;;",
      "PNMELDUNG:Unbekannt, Udo;;4;M;2005;;;;;;",
      "STARTPN:1;1;00:01:12,30;",
      "STARTPN:1;2;;",
      "STARTPN:2;1;00:01:05,00;",
      "STARTPN:3;3;00:02:30,00;",
      "STARTPN:3;4;00:00:40,00;",
      "STARTPN:4;1;00:01:00,00;",
      "STARTPN:1;1;00:01:11,00;",
      "DATEIENDE",
  };
  std::string out;
  for (const std::string& l : lines) out += l + "\r\n";
  return out;
}

// A LENEX entry file: sessions dated day 2, day 1, day 3 (the first at 09:30), a freestyle event,
// a kick event of open stroke, a relay event without entries taken; the club "SV Nord" with Anna
// (no licence), "Meier, Anna" of another year (unknown), Eva (licence) and O'Brien, and a club the
// club database does not know.
inline std::string vemeldimpLenex() {
  return R"(<?xml version="1.0" encoding="UTF-8"?>
<LENEX version="3.0">
  <MEETS>
    <MEET name="Pokal O'Neill" city="Kiel" nation="GER" course="LCM" timing="AUTOMATIC">
      <SESSIONS>
        <SESSION number="1" date="2024-07-02" daytime="09:30">
          <EVENTS>
            <EVENT eventid="101" number="1" order="1" gender="F" round="TIM">
              <SWIMSTYLE distance="100" relaycount="1" stroke="FREE"/>
            </EVENT>
            <EVENT eventid="102" number="2" order="2" gender="M">
              <SWIMSTYLE distance="50" stroke="UNKNOWN" technique="KICK"/>
            </EVENT>
          </EVENTS>
        </SESSION>
        <SESSION number="2" date="2024-07-01" daytime="15:00">
          <EVENTS>
            <EVENT eventid="103" number="3" order="3" gender="X">
              <SWIMSTYLE distance="50" relaycount="4" stroke="MEDLEY"/>
            </EVENT>
          </EVENTS>
        </SESSION>
        <SESSION number="3" date="2024-07-03"/>
      </SESSIONS>
      <CLUBS>
        <CLUB name="SV Nord" code="100" region="3" nation="GER">
          <ATHLETES>
            <ATHLETE athleteid="1" lastname="Meier" firstname="Anna" gender="F" birthdate="2010-05-05">
              <ENTRIES>
                <ENTRY eventid="101" entrytime="00:01:05.32"/>
                <ENTRY eventid="102"/>
                <ENTRY eventid="999" entrytime="00:00:40.00"/>
              </ENTRIES>
            </ATHLETE>
            <ATHLETE athleteid="2" lastname="Meier" firstname="Anna" gender="F" birthdate="1999-01-01">
              <ENTRIES>
                <ENTRY eventid="101" entrytime="00:01:00.00"/>
              </ENTRIES>
            </ATHLETE>
            <ATHLETE athleteid="3" lastname="Schulz" firstname="Eva" gender="F" birthdate="2012-01-01" license="123456">
              <ENTRIES>
                <ENTRY eventid="101" entrytime="00:01:10.00"/>
              </ENTRIES>
            </ATHLETE>
            <ATHLETE athleteid="4" lastname="O'Brien" firstname="Liam" gender="M" birthdate="2011-03-03" license="0"/>
          </ATHLETES>
          <RELAYS>
            <RELAY number="1" gender="X">
              <ENTRIES>
                <ENTRY eventid="103" entrytime="00:02:00.00"/>
              </ENTRIES>
            </RELAY>
          </RELAYS>
        </CLUB>
        <CLUB name="SV Irgendwo" code="999" nation="GER">
          <ATHLETES>
            <ATHLETE athleteid="9" lastname="Meier" firstname="Anna" gender="F" birthdate="2010-05-05">
              <ENTRIES>
                <ENTRY eventid="101" entrytime="00:01:05.32"/>
              </ENTRIES>
            </ATHLETE>
          </ATHLETES>
        </CLUB>
      </CLUBS>
    </MEET>
  </MEETS>
</LENEX>
)";
}
