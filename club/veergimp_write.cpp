// Result import, writing: the meet, its sessions and events, the chosen results with their split
// times and the best times, as one transaction.
#include <algorithm>
#include <numeric>
#include <tuple>

#include "app/log.h"
#include "app/sys.h"
#include "club/veergimp.h"
#include "club/veimport.h"
#include "club/vemeldimp.h"
#include "swim/conv.h"
#include "db/cascade.h"
#include "db/db.h"
#include "db/vecore.h"

namespace {

void status(const std::string& text) {
  sysStatus(text, -1);
}

class Writer {
 public:
  Writer(VEERGIMP_DATA& model, std::int64_t meet, std::int64_t meetStatus,
         const std::map<std::int64_t, std::string>& chosen, VEERGIMP_RESULT& result)
      : m_(model), meet_(meet), status_(meetStatus), chosen_(chosen), result_(result),
        session_(model.mAbschnitt.size(), -1), event_(model.mWettkampf.size(), -1),
        mismatch_(model.mWettkampf.size()) {}

  // Protocol lines (text, title) of the results left out as another race.
  const std::vector<std::pair<std::string, std::string>>& notes() const { return notes_; }

  int run() {
    if (!(meet_ < 0 ? newMeet() : existingMeet())) return 0;
    markDuplicateSplits();
    return results();
  }

 private:
  int writeSession(std::size_t i) {
    VEERGIMP_ABSCHNITT& a = m_.mAbschnitt[i];
    const std::int64_t id = dbNewId("abschnitt");
    if (id < 0 || !vecoreWriteAbschnitt(DB_WRITE_INSERT, id, meet_, a.iNr, a.iDatum, -1, -1, a.iZeit, 0, a.iRelativ))
      return 0;
    session_[i] = a.iID = id;
    return 1;
  }

  // The event in a savepoint: one a rule of the database refuses is not created, named, and its
  // results count as without event; 0 after a failure of the database.
  int event(std::size_t i, std::int64_t session) {
    if (refusedEvents_.count(i)) return 1;  // not tried again under another session
    dbDropHeldError();
    bool written = false;
    {
      DbWriteUnit unit;
      written = unit.ok() && writeEvent(i, session) && unit.commit();
    }
    if (written) return 1;
    if (!dbDataConflict(dbHeldError())) return 0;
    dbDropHeldError();
    event_[i] = m_.mWettkampf[i].iID = -1;
    refusedEvents_.insert(i);
    const std::string nr = std::to_string(m_.mWettkampf[i].iNr);
    notes_.emplace_back("Der Wettkampf " + nr +
                            " wurde nicht angelegt: Die Vereinsdatenbank nimmt ihn nicht an (Datenkonflikt). Seine "
                            "Ergebnisse werden nicht übernommen.",
                        "Datenkonflikt: Wettkampf " + nr);
    return 1;
  }

  // The event with one ranking open to all ages.
  int writeEvent(std::size_t i, std::int64_t session) {
    VEERGIMP_WETTKAMPF& w = m_.mWettkampf[i];
    const std::int64_t id = dbNewId("wettkampf");
    if (id < 0 || !vecoreWriteWettkampf(DB_WRITE_INSERT, id, meet_, session, w.iNr, w.iSortpos, w.iAnz, w.iArt,
                                        w.iGens, w.iLaenge, w.iSchwimmart, 0, w.iBestenliste))
      return 0;
    event_[i] = w.iID = id;
    const std::int64_t wertung = dbNewId("wertung");
    return wertung >= 0 && vecoreWriteWertung(DB_WRITE_INSERT, wertung, id, 1, 0, 0, 0);
  }

  // The session of an event: the first of its number, else the last one of the file.
  std::int64_t sessionOf(const VEERGIMP_WETTKAMPF& w) const {
    for (std::size_t i = 0; i < m_.mAbschnitt.size(); ++i)
      if (m_.mAbschnitt[i].iNr == w.iAbschnittNr) return session_[i];
    return session_.empty() ? -1 : session_.back();
  }

  int newMeet() {
    status("Veranstaltungsdaten werden importiert...");
    meet_ = dbNewId("veranstaltung");
    if (meet_ < 0 || !vecoreWriteVeranstaltung(DB_WRITE_INSERT, meet_, m_.iAnzAbschnitt, m_.iDatumVon, m_.iDatumBis,
                                               0, 0, 0, -1, 0, 0, 0, m_.zName, 4, "", m_.iZeitnahme, "", m_.zOrt,
                                               m_.iBahnlaenge))
      return 0;
    for (std::size_t s = 0; s < m_.mAbschnitt.size(); ++s) {
      status("Abschnitt Nr. " + std::to_string(m_.mAbschnitt[s].iNr) + " wird importiert...");
      if (!writeSession(s)) return 0;
      for (std::size_t e = 0; e < m_.mWettkampf.size(); ++e) {
        if (event_[e] >= 0 || m_.mWettkampf[e].iAbschnittNr != m_.mAbschnitt[s].iNr) continue;
        status("Wettkampf Nr. " + std::to_string(m_.mWettkampf[e].iNr) + " wird importiert...");
        if (!event(e, session_[s])) return 0;
      }
    }
    // Events of a session the file lacks go to the last session.
    for (std::size_t e = 0; e < m_.mWettkampf.size(); ++e) {
      if (event_[e] >= 0) continue;
      const std::int64_t session = sessionOf(m_.mWettkampf[e]);
      if (session < 0) continue;
      status("Wettkampf Nr. " + std::to_string(m_.mWettkampf[e].iNr) + " wird importiert...");
      if (!event(e, session)) return 0;
    }
    return 1;
  }

  // The meet's event of the file's event (see veimportStoredEvent).
  std::int64_t storedEvent(const VEERGIMP_WETTKAMPF& w, XM_RACE& race) {
    const bool alone = std::count_if(m_.mWettkampf.begin(), m_.mWettkampf.end(),
                                     [&w](const VEERGIMP_WETTKAMPF& o) { return o.iNr == w.iNr; }) == 1;
    return veimportStoredEvent(meet_, w.iNr, w.iArt, alone, race);
  }

  int existingMeet() {
    status("Veranstaltungsdaten werden aktualisiert...");
    if (!dbExecute("UPDATE veranstaltung SET status = ? WHERE id = ?", "", 1, -1, {status_ | 4, meet_})) return 0;
    // A file of another course adds no session or event: they would be the file's course in a meet
    // of another.
    XM_MEETKEY stored;
    if (!vemeldimpStoredMeet(meet_, stored)) return 0;
    const bool otherCourse = xmCourseDiffers(m_.iBahnlaenge, stored.iBahnlaenge);
    for (std::size_t s = 0; s < m_.mAbschnitt.size(); ++s) {
      const std::int64_t id = veimportFirstId("SELECT id FROM abschnitt WHERE veranstaltung = ? AND nr = ? ORDER BY id",
                                      {meet_, m_.mAbschnitt[s].iNr});
      if (id == -2) return 0;
      if (id >= 0) {
        session_[s] = m_.mAbschnitt[s].iID = id;
        continue;
      }
      if (otherCourse) continue;
      status("Abschnitt Nr. " + std::to_string(m_.mAbschnitt[s].iNr) + " wird nachgetragen...");
      if (!writeSession(s)) return 0;
    }
    status("Wettkämpfe werden aktualisiert...");
    for (std::size_t e = 0; e < m_.mWettkampf.size(); ++e) {
      const VEERGIMP_WETTKAMPF& w = m_.mWettkampf[e];
      const XM_RACE fileRace{w.iAnz, w.iLaenge, w.iSchwimmart, w.iGens, m_.iBahnlaenge};
      XM_RACE race;
      const std::int64_t id = storedEvent(w, race);
      if (id == -2) return 0;
      if (id >= 0) {
        // Another race under the number takes no result of the file's.
        race.iBahnlaenge = stored.iBahnlaenge;
        mismatch_[e] = xmRaceMismatch(w.iNr, race, fileRace, "die Ergebnisdatei nennt");
        if (mismatch_[e].empty()) event_[e] = m_.mWettkampf[e].iID = id;
        continue;
      }
      if (otherCourse) {
        mismatch_[e] = "Wettkampf " + std::to_string(w.iNr) + " der Ergebnisdatei (" + xmRaceText(fileRace) + ", " +
                       convCourse(std::to_string(m_.iBahnlaenge), CONV_DB, CONV_GERMAN) +
                       ") fehlt in der gewählten Veranstaltung (" +
                       convCourse(std::to_string(stored.iBahnlaenge), CONV_DB, CONV_GERMAN) +
                       ") und wird dort nicht angelegt";
        continue;
      }
      const std::int64_t session = sessionOf(w);
      if (session < 0) continue;
      status("Wettkampf Nr. " + std::to_string(w.iNr) + " wird nachgetragen...");
      if (!event(e, session)) return 0;
    }
    // The results the meet holds already, read once.
    if (!dbExecute("SELECT einzelergebnis.sportler, einzelergebnis.wettkampf, einzelergebnis.zeit, einzelergebnis.platz"
                   " FROM einzelergebnis INNER JOIN wettkampf ON einzelergebnis.wettkampf = wettkampf.id"
                   " WHERE wettkampf.veranstaltung = ?",
                   "", 0, -1, {meet_}))
      return 0;
    while (dbNextRow()) stored_.emplace(dbGetLong(0), dbGetLong(1), dbGetLong(2), dbGetLong(3));
    dbFinishQuery();
    return 1;
  }

  // Of several splits of one result at one distance only the first read is written.
  void markDuplicateSplits() {
    std::stable_sort(m_.mZwischenzeit.begin(), m_.mZwischenzeit.end(),
                     [](const VEERGIMP_ZWISCHENZEIT& a, const VEERGIMP_ZWISCHENZEIT& b) {
                       return std::tie(a.iErgebnis, a.iDistanz) < std::tie(b.iErgebnis, b.iDistanz);
                     });
    for (std::size_t i = 1; i < m_.mZwischenzeit.size(); ++i) {
      const VEERGIMP_ZWISCHENZEIT& p = m_.mZwischenzeit[i - 1];
      VEERGIMP_ZWISCHENZEIT& z = m_.mZwischenzeit[i];
      if (p.iErgebnis == z.iErgebnis && p.iDistanz == z.iDistanz) z.iID = -1;
    }
  }

  int bestTime(const DBVE_STRUCT_EINZELERGEBNIS& e, const VEERGIMP_WETTKAMPF& w) {
    const std::int64_t id = veimportFirstId(
        "SELECT id FROM bestzeit WHERE sportler = ? AND bahnlaenge = ? AND distanz = ? AND schwimmart = ?",
        {e.iIDSportler, m_.iBahnlaenge, w.iLaenge, w.iSchwimmart});
    if (id == -2) return 0;
    if (id >= 0) {
      // Not slower replaces; a stored 0 is no time at all.
      if (!dbExecute("UPDATE bestzeit SET zeit = ?, veranstaltung = ? WHERE id = ? AND (zeit >= ? OR zeit <= 0)", "", 1,
                     -1, {e.iZeit, meet_, id, e.iZeit}))
        return 0;
      sysDataChanged("db.ve.bestzeit");
      return 1;
    }
    const std::int64_t newId = dbNewId("bestzeit");
    return newId >= 0 && vecoreWriteBestzeit(DB_WRITE_INSERT, newId, e.iIDSportler, w.iLaenge, w.iSchwimmart,
                                             m_.iBahnlaenge, e.iZeit, meet_);
  }

  int results() {
    // Split positions per result, in the sorted order.
    std::vector<std::vector<std::size_t>> splitsOf(m_.mErgebnis.size());
    for (std::size_t i = 0; i < m_.mZwischenzeit.size(); ++i) {
      const std::int64_t r = m_.mZwischenzeit[i].iErgebnis;
      if (r >= 0 && r < static_cast<std::int64_t>(splitsOf.size())) splitsOf[r].push_back(i);
    }
    std::map<std::pair<std::int64_t, int>, std::size_t> taken;  // athlete, event position -> result
    for (std::size_t r = 0; r < m_.mErgebnis.size(); ++r) {
      DBVE_STRUCT_EINZELERGEBNIS& e = m_.mErgebnis[r];
      if (e.iID == -1) continue;
      auto row = chosen_.find(e.iID);
      if (row == chosen_.end()) continue;
      status("Ergebnis von " + row->second + " im Wettkampf Nr. " + std::to_string(e.iIDWettkampf) +
             " wird importiert...");
      const int event = veergimpEventOf(m_, e.iIDWettkampf, e.iArt);
      if (event < 0) {
        ++result_.iOhneWettkampf;
        continue;
      }
      // Of several results of one athlete in one event only the first is written; the same start
      // in another ranking is that result.
      const auto [first, fresh] = taken.emplace(std::make_pair(e.iIDSportler, event), r);
      if (!fresh) {
        if (!veergimpSameStart(m_.mErgebnis[first->second], e)) ++result_.iDoppelt;
        e.iID = -1;
        continue;
      }
      if (!mismatch_[event].empty()) {
        ++result_.iAbweichend;
        if (reported_.insert(event).second) result_.mAbweichungen.push_back(mismatch_[event]);
        notes_.emplace_back("Das Ergebnis von " + row->second + " im Wettkampf " + std::to_string(e.iIDWettkampf) +
                                " wurde nicht übernommen: " + mismatch_[event] + ".",
                            "Anderer Wettkampf: " + row->second);
        continue;
      }
      if (event_[event] < 0) {
        ++result_.iOhneWettkampf;
        continue;
      }
      const VEERGIMP_WETTKAMPF& w = m_.mWettkampf[event];
      if (stored_.count({e.iIDSportler, event_[event], e.iZeit, e.iPlatz})) {
        ++result_.iVorhanden;
        e.iID = -1;
        continue;
      }
      // Each result with its best time and splits in a savepoint: one a rule of the database
      // refuses is left out, named; the others are taken.
      dbDropHeldError();
      bool written = false;
      {
        DbWriteUnit unit;
        written = unit.ok() && writeResult(e, w, event_[event], splitsOf[r]) && unit.commit();
      }
      if (!written) {
        if (!dbDataConflict(dbHeldError())) return 0;
        dbDropHeldError();
        e.iID = -1;
        for (std::size_t sp : splitsOf[r]) m_.mZwischenzeit[sp].iID = -1;
        ++result_.iKonflikt;
        notes_.emplace_back("Das Ergebnis von " + row->second + " im Wettkampf " + std::to_string(e.iIDWettkampf) +
                                " wurde nicht übernommen: Die Vereinsdatenbank nimmt es nicht an (Datenkonflikt).",
                            "Datenkonflikt: " + row->second);
        continue;
      }
      ++result_.iGeschrieben;
    }
    return 1;
  }

  int writeResult(DBVE_STRUCT_EINZELERGEBNIS& e, const VEERGIMP_WETTKAMPF& w, std::int64_t event,
                  const std::vector<std::size_t>& splits) {
    const std::int64_t id = dbNewId("einzelergebnis");
    if (id < 0 || !vecoreWriteEinzelergebnis(DB_WRITE_INSERT, id, e.iIDSportler, event, e.iZeittyp, e.iZeit, e.iPlatz))
      return 0;
    e.iID = id;
    if (e.iZeit > 0 && w.iBestenliste != 5 && !bestTime(e, w)) return 0;
    for (std::size_t s : splits) {
      VEERGIMP_ZWISCHENZEIT& z = m_.mZwischenzeit[s];
      if (z.iID == -1) continue;
      const std::int64_t splitId = dbNewId("zwischenergebnis");
      if (splitId < 0 || !vecoreWriteZwischenergebnis(DB_WRITE_INSERT, splitId, id, z.iDistanz, z.iZeit)) return 0;
      z.iID = splitId;
    }
    return 1;
  }

  VEERGIMP_DATA& m_;
  std::int64_t meet_;
  std::int64_t status_;
  const std::map<std::int64_t, std::string>& chosen_;
  VEERGIMP_RESULT& result_;
  std::vector<std::int64_t> session_;  // club-database ids, -1 while none
  std::vector<std::int64_t> event_;
  std::vector<std::string> mismatch_;  // per file event: why no result goes to the meet's event
  std::set<int> reported_;
  std::set<std::size_t> refusedEvents_;  // events a rule of the database refused
  std::vector<std::pair<std::string, std::string>> notes_;
  std::set<std::tuple<std::int64_t, std::int64_t, std::int64_t, std::int64_t>> stored_;
};

}  // namespace

int veergimpFindMeet(const VEERGIMP_DATA& model, std::int64_t picked, std::int64_t& meet, std::int64_t& status) {
  dbSelect(DB_CLUB);
  meet = -1;
  status = 0;
  if (picked >= 0) {
    if (!dbExecute("SELECT id, status FROM veranstaltung WHERE id = ?", "", 0, -1, {picked})) return 0;
    if (dbNextRow()) {
      meet = dbGetLong(0);
      status = dbGetLong(1);
    }
    dbFinishQuery();
    return 1;  // a meet deleted meanwhile is created anew
  }
  if (!dbExecute("SELECT id, status FROM veranstaltung WHERE name = ? AND ortname = ? AND datumvon = ? ORDER BY id", "",
                 0, -1, {model.zName, model.zOrt, model.iDatumVon}))
    return 0;
  if (dbNextRow()) {
    meet = dbGetLong(0);
    status = dbGetLong(1);
  }
  dbFinishQuery();
  if (meet >= 0 && (status & 4)) {
    sysMessageShow("Es wurden bereits Ergebnisse zu dieser Veranstaltung eingelesen.", "", 2, 0, 1, "OK", -1, "", -1,
                   "");
    return -1;
  }
  return 1;
}

int veergimpWrite(VEERGIMP_DATA& model, std::int64_t meet, std::int64_t meetStatus,
                  const std::map<std::int64_t, std::string>& chosen, VEERGIMP_RESULT* result) {
  const VEERGIMP_DATA before = model;
  VEERGIMP_RESULT tally;
  dbSelect(DB_CLUB);
  bool ok;
  std::vector<std::pair<std::string, std::string>> notes;
  {
    const DbErrorHold hold;  // a data conflict is named in the protocol, not in the engine's words
    {
      DbWriteUnit unit;
      Writer writer(model, meet, meetStatus, chosen, tally);
      ok = unit.ok() && writer.run() == 1 && unit.commit();
      notes = writer.notes();
    }
    // The meet or a session refused by a rule of a table: nothing can hang on it. Said in German;
    // any other failure is one of the database itself, as the engine says it.
    if (!ok && dbDataConflict(dbHeldError()))
      logAdd(kVeergimpProtocol,
             "Die Veranstaltung oder einer ihrer Abschnitte wird von der Vereinsdatenbank nicht angenommen "
             "(Datenkonflikt); es wurde nichts übernommen.",
             2, "Datenkonflikt");
    else if (!ok)
      dbShowHeldError();
  }
  dbSelect(DB_CLUB);
  if (!ok) {
    model = before;
    return 0;
  }
  for (const auto& [text, title] : notes) logAdd(kVeergimpProtocol, text, 4, title);
  if (result) *result = tally;
  return 1;
}
