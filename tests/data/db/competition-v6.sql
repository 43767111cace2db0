-- A competition database as the previous release left it: layout version 6, athletes without nations.
CREATE TABLE info (typ TEXT, wert TEXT);
INSERT INTO info (typ, wert) VALUES ('Version', '6');
CREATE TABLE sportler (id INTEGER PRIMARY KEY UNIQUE NOT NULL, name TEXT     NOT NULL, vorname TEXT, gens INTEGER  NOT NULL, datum INTEGER  NOT NULL, dsvid INTEGER, verein INTEGER  NOT NULL);
INSERT INTO sportler (id, name, vorname, gens, datum, dsvid, verein) VALUES (0, 'O''Neill', 'Aoife', 0, 20080512, 123456, 0);
CREATE TABLE verein (id INTEGER PRIMARY KEY UNIQUE NOT NULL, veranstaltung INTEGER  NOT NULL, name TEXT     NOT NULL, kontakt INTEGER, land TEXT, lsv INTEGER, dsv INTEGER);
INSERT INTO verein (id, veranstaltung, name, kontakt, land, lsv, dsv) VALUES (0, 0, 'SV Nordsee', -1, 'GER', 3, 4711);
