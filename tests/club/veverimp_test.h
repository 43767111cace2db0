// Definition files of the club-side definition import tests: a DSV7 "Wettkampfdefinitionsliste" and
// a LENEX definition, as other programs write them.
#pragma once

// Version 7: sessions 2 (dated later) before 1, events 1, "05" and 5, rankings of every form, a
// real and a zero qualifying time, fees by type and by event, no bank line.
inline const char* const kVeverimpDsv7 =
    "FORMAT:Wettkampfdefinitionsliste;7;\r\n"
    "ERZEUGER:Testprogramm;1.0;test@example.org;\r\n"
    "VERANSTALTUNG:Sommerpokal;Kiel;25;AUTOMATISCH;\r\n"
    "VERANSTALTUNGSORT:Hallenbad Nord;Hafen 1;24103;Kiel;GER;;;;\r\n"
    "AUSSCHREIBUNGIMNETZ:www.example.org/pokal;\r\n"
    "VERANSTALTER:SV Nord;\r\n"
    "AUSRICHTER:SG Kiel;Hans Berg;Weg 2;24104;Kiel;GER;0431 3;;hans@example.org;\r\n"
    "MELDEADRESSE:Meier, Anna;Hafen 1;24103;Kiel;GER;0431 1;0431 2;anna@example.org;\r\n"
    "MELDESCHLUSS:20.05.2024;18:00;\r\n"
    "ABSCHNITT:2;02.06.2024;;;10:00;J;\r\n"
    "ABSCHNITT:1;01.06.2024;08:00;08:30;09:00;;\r\n"
    "WETTKAMPF:1;V;1;;100;F;GL;W;SW;;;\r\n"
    "WETTKAMPF:05;E;1;1;50;B;GL;M;MS;;;\r\n"
    "WETTKAMPF:5;E;2;4;50;L;GL;X;SW;;;\r\n"
    "WERTUNG:5;E;1;AK;80+;99+;;Staffel;\r\n"
    "WERTUNG:1;V;2;JG;2010;;;Jahrgang 2010 und jünger;\r\n"
    "WERTUNG:05;E;3;AK;C;A;;Jugend;\r\n"
    "WERTUNG:05;E;4;AK;25;29;;AK 25;\r\n"
    "WERTUNG:05;E;5;AK;025;029;;falsch;\r\n"
    "PFLICHTZEIT:1;V;JG;2010;2012;00:01:20,50;;\r\n"
    "PFLICHTZEIT:1;V;JG;2013;2014;00:00:00,00;;\r\n"
    "MELDEGELD:Einzelmeldegeld;4,00;;\r\n"
    "MELDEGELD:Einzelmeldegeld;9,00;;\r\n"
    "MELDEGELD:Staffelmeldegeld;12,00;;\r\n"
    "MELDEGELD:Wkmeldegeld;4,50;5;\r\n"
    "MELDEGELD:Wkmeldegeld;3,00;1;\r\n"
    "DATEIENDE\r\n";

// A LENEX definition: age date 31.12.2024, two athlete fees, sessions 2 (earlier date) and 1, a
// youth event with an age group, an open one and a time standard, a Masters relay and a Masters
// individual event with a class time standard and an event of unknown stroke with kick technique.
inline const char* const kVeverimpLenex =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<LENEX version=\"3.0\"><CONSTRUCTOR name=\"Test\"><CONTACT email=\"t@example.org\"/></CONSTRUCTOR>"
    "<MEETS><MEET name=\"Pokal\" city=\"Kiel\" nation=\"GER\" course=\"LCM\" timing=\"AUTOMATIC\""
    " deadline=\"2024-05-20\" deadlinetime=\"18:00\" maxentriesathlete=\"3\">"
    "<AGEDATE type=\"DATE\" value=\"2024-12-31\"/>"
    "<CONTACT name=\"Meier, Anna\" city=\"Kiel\" zip=\"24103\" street=\"Hafen 1\" country=\"GER\""
    " email=\"anna@example.org\" internet=\"https://example.org\"/>"
    "<FEES><FEE type=\"ATHLETE\" value=\"400\"/><FEE type=\"CLUB\" value=\"5000\"/>"
    "<FEE type=\"ATHLETE\" value=\"450\"/><FEE type=\"RELAY\" value=\"1000\"/></FEES>"
    "<SESSIONS>"
    "<SESSION number=\"2\" date=\"2024-05-31\" daytime=\"15:00\"><EVENTS>"
    "<EVENT eventid=\"9\" number=\"9\" order=\"1\" gender=\"M\"><SWIMSTYLE distance=\"50\" relaycount=\"1\""
    " stroke=\"UNKNOWN\" technique=\"KICK\"/></EVENT>"
    "</EVENTS></SESSION>"
    "<SESSION number=\"1\" date=\"2024-06-01\" daytime=\"09:00\" warmupfrom=\"08:00\"><EVENTS>"
    "<EVENT eventid=\"1\" number=\"1\" order=\"2\" gender=\"F\" round=\"TIM\"><SWIMSTYLE distance=\"100\""
    " relaycount=\"1\" stroke=\"FREE\"/><FEE value=\"350\"/><AGEGROUPS>"
    "<AGEGROUP agegroupid=\"1\" agemin=\"10\" agemax=\"12\"/><AGEGROUP agegroupid=\"2\" agemin=\"-1\" agemax=\"-1\"/>"
    "</AGEGROUPS><TIMESTANDARDREFS><TIMESTANDARDREF timestandardlistid=\"7\"/></TIMESTANDARDREFS></EVENT>"
    "<EVENT eventid=\"2\" number=\"2\" order=\"1\" gender=\"X\" type=\"MASTERS\"><SWIMSTYLE distance=\"50\""
    " relaycount=\"4\" stroke=\"MEDLEY\"/><AGEGROUPS><AGEGROUP agegroupid=\"3\" agemin=\"100\" agemax=\"119\""
    " calculate=\"TOTAL\"/></AGEGROUPS></EVENT>"
    "<EVENT eventid=\"3\" number=\"3\" order=\"3\" gender=\"M\" type=\"MASTERS\"><SWIMSTYLE distance=\"50\""
    " relaycount=\"1\" stroke=\"BREAST\"/><AGEGROUPS><AGEGROUP agegroupid=\"4\" agemin=\"25\" agemax=\"29\""
    " calculate=\"SINGLE\"/></AGEGROUPS><TIMESTANDARDREFS><TIMESTANDARDREF timestandardlistid=\"8\"/>"
    "</TIMESTANDARDREFS></EVENT>"
    "</EVENTS></SESSION></SESSIONS></MEET></MEETS>"
    "<TIMESTANDARDLISTS>"
    "<TIMESTANDARDLIST timestandardlistid=\"7\" name=\"Normen\" course=\"LCM\" gender=\"F\" type=\"MAXIMUM\">"
    "<AGEGROUP agegroupid=\"1\" agemin=\"-1\" agemax=\"12\"/><TIMESTANDARDS><TIMESTANDARD swimtime=\"00:01:05.30\">"
    "<SWIMSTYLE distance=\"100\" relaycount=\"1\" stroke=\"FREE\"/></TIMESTANDARD></TIMESTANDARDS></TIMESTANDARDLIST>"
    "<TIMESTANDARDLIST timestandardlistid=\"8\" name=\"Masters\" course=\"LCM\" gender=\"M\" type=\"MAXIMUM\">"
    "<AGEGROUP agegroupid=\"1\" agemin=\"25\" agemax=\"29\" calculate=\"SINGLE\"/><TIMESTANDARDS>"
    "<TIMESTANDARD swimtime=\"00:00:40.00\"><SWIMSTYLE distance=\"50\" relaycount=\"1\" stroke=\"BREAST\"/>"
    "</TIMESTANDARD></TIMESTANDARDS></TIMESTANDARDLIST>"
    "</TIMESTANDARDLISTS></LENEX>\n";

