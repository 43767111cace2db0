-- A club database as the previous release left it: layout version 8.
CREATE TABLE info (typ TEXT, wert TEXT);
INSERT INTO info (typ, wert) VALUES ('Version', '8');
CREATE TABLE adresse (id INTEGER PRIMARY KEY UNIQUE NOT NULL, vorname TEXT, name TEXT NOT NULL, geburtstag INTEGER NOT NULL, geschlecht INTEGER NOT NULL, land TEXT, plz TEXT, ort TEXT, strassenr TEXT, tel TEXT, fax TEXT, email TEXT, web TEXT, help TEXT);
INSERT INTO adresse (id, vorname, name, geburtstag, geschlecht, land, help) VALUES (0, 'Siobhán', 'O''Brien', 20050317, 0, 'IRL', 'alt');
INSERT INTO adresse (id, vorname, name, geburtstag, geschlecht, land, help) VALUES (1, 'Jörg', 'Müller', 19990101, 1, 'GER', NULL);
CREATE TABLE sportler (id INTEGER PRIMARY KEY UNIQUE NOT NULL, adresse INTEGER NOT NULL, gruppe INTEGER, attest INTEGER, jahreslizenz INTEGER, hs INTEGER, ns INTEGER, aktiv INTEGER, help TEXT);
INSERT INTO sportler (id, adresse, gruppe, attest, jahreslizenz, hs, ns, aktiv, help) VALUES (0, 0, -1, -1, -1, 0, 0, 1, 'x');
CREATE TABLE veranstaltung (id INTEGER PRIMARY KEY UNIQUE NOT NULL, anzabschnitt INTEGER, datumvon INTEGER NOT NULL, datumbis INTEGER NOT NULL, einzelmeldegeld INTEGER, geldpauschal INTEGER, kontakt INTEGER, maxstarts INTEGER, meldeschlussdatum INTEGER, meldeschlusszeit INTEGER, name TEXT NOT NULL, staffelmeldegeld INTEGER, status INTEGER, web TEXT, zeitnahme INTEGER, bankverbindung TEXT, ortname TEXT, bahnlaenge INTEGER, help TEXT);
INSERT INTO veranstaltung (id, datumvon, datumbis, name, bahnlaenge) VALUES (0, 20240302, 20240303, 'Frühjahrsmeeting', 25);
CREATE TABLE wettkampf (id INTEGER PRIMARY KEY UNIQUE NOT NULL, abschnitt INTEGER NOT NULL, sortpos INTEGER, anz INTEGER, art INTEGER, gens INTEGER NOT NULL, laenge INTEGER NOT NULL, meldegeld INTEGER, nr INTEGER NOT NULL, schwimmart INTEGER NOT NULL, veranstaltung INTEGER NOT NULL, bestenliste INTEGER, auswertung INTEGER, help TEXT);
INSERT INTO wettkampf (id, abschnitt, gens, laenge, nr, schwimmart, veranstaltung, auswertung) VALUES (0, 0, 1, 100, 1, 1, 0, 3);
CREATE TABLE lizenztyp (id INTEGER PRIMARY KEY UNIQUE NOT NULL, name TEXT NOT NULL, kurz TEXT, aussteller TEXT);
INSERT INTO lizenztyp (id, name, kurz, aussteller) VALUES (0, 'DSV-Jahreslizenz', 'JL', 'Deutscher Schwimm-Verband');
CREATE TABLE standardwk (id INTEGER PRIMARY KEY UNIQUE NOT NULL, name TEXT);
CREATE TABLE schwimmart (id INTEGER PRIMARY KEY UNIQUE NOT NULL, name TEXT);
