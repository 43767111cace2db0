// Record writers of the competition database, with the checks of pools, heats, starts and rejections, and the
// meet header.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "db/vecore.h"

// The writers of the competition tables follow the writer convention (vecoreWriteRow) on the
// competition database: op, id (the start and rejection writers take the event first), then the
// columns; 1, or 0 when a check refused the row or a statement failed.
// Checks, for insert and update, before anything is written (a refusal writes and reports nothing):
// - pool: a name, not both lanes -1, both lanes changed together, the last lane not below the first;
// - heat: no heat of the event with that number yet (callers that change a heat pass -65535 as
//   the event);
// - start and rejection, unless the event is -65535: the athlete's or relay team's gender fits
//   the event's (mixed events take both), no athlete in a relay event, no relay team in an
//   individual event, and no second start (rejection) of the same athlete or team in the event.
int wkcoreWriteAbschnitt(std::int64_t op, std::int64_t id, std::int64_t veranstaltung, std::int64_t nr,
                         const std::string& name, std::int64_t datum, std::int64_t einlass,
                         std::int64_t einschwimmen, std::int64_t karisitzung, std::int64_t techsitzung,
                         std::int64_t mannsitzung, std::int64_t beginn, const std::string& relativ,
                         std::int64_t ende, std::int64_t anlage, std::int64_t zeitmessung);
int wkcoreWriteAnlage(std::int64_t op, std::int64_t id, const std::string& name, const std::string& adresse,
                      const std::string& plz, const std::string& ort, std::int64_t bahnlaenge,
                      const std::string& tiefe, const std::string& temperatur, const std::string& leinen,
                      std::int64_t erstebahn, std::int64_t letztebahn);
int wkcoreWriteKampfrichterabschnitt(std::int64_t op, std::int64_t id, std::int64_t kampfrichtermeldung,
                                     std::int64_t abschnitt, const std::string& einsatz);
int wkcoreWriteLauf(std::int64_t op, std::int64_t id, std::int64_t wettkampf, std::int64_t nr,
                    std::int64_t zeit, std::int64_t doppel, std::int64_t pausenach,
                    const std::string& pausetext);
int wkcoreWritePerson(std::int64_t op, std::int64_t id, const std::string& name, const std::string& vorname,
                      const std::string& adresse, const std::string& plz, const std::string& ort,
                      const std::string& telefon, const std::string& telefax, const std::string& email,
                      const std::string* land = nullptr);  // land: nullptr keeps the stored country (none when new)
int wkcoreWritePflichtzeit(std::int64_t op, std::int64_t id, std::int64_t wettkampf, std::int64_t typ,
                           std::int64_t wertmin, std::int64_t wertmax, std::int64_t zeit);
// duplicateOnly keeps only the duplicate test: a host stores entries it rejected for their gender
// or kind of event, which the other tests would refuse.
int wkcoreWriteRueckweisung(std::int64_t op, std::int64_t wettkampf, std::int64_t id, std::int64_t sportler,
                            std::int64_t staffel, std::int64_t meldezeit, const std::string& bemerkung,
                            bool duplicateOnly = false);
int wkcoreWriteSportler(std::int64_t op, std::int64_t id, std::int64_t verein, const std::string& name,
                        const std::string& vorname, std::int64_t gens, std::int64_t datum, std::int64_t dsvid,
                        const std::string& nation1, const std::string& nation2, const std::string& nation3);
int wkcoreWriteStaffel(std::int64_t op, std::int64_t id, std::int64_t verein, std::int64_t nr,
                       const std::string& name, std::int64_t gens, std::int64_t typ, std::int64_t wertmin,
                       std::int64_t wertmax);
// One start per lane and heat, the rule every writer of a start's heat and lane goes through: a
// lane of a heat holds one start, two where its event swims two per lane (wettkampf.doppelbahn).
// wkcoreWriteStart refuses (0, nothing written, nothing said) a start written onto a lane that has
// no room left; a start that stays on its lane is never refused, so a lane holding more from before
// keeps its starts.
// The room of the heat's lanes: 2 or 1; 0 after a reported failure.
int wkcoreLaneRoom(std::int64_t heat);
// The starts on the heat's lane other than `start`, by id. 1, or 0 after a reported failure.
int wkcoreLaneHolders(std::int64_t heat, std::int64_t lane, std::int64_t start, std::vector<std::int64_t>& holders);
// What a move onto a full lane does: writes nothing (the page asks), or swaps the two starts.
enum class WkcoreTaken { Refuse, Swap };
// Moves a start onto the heat's lane (a heat or lane below 0: out of every heat). Onto a lane with
// room at once; onto a full one Refuse writes nothing and names its first holder, Swap gives that
// holder the start's former heat and lane, in one unit. 1 placed (or there already), 0 the lane is
// full (Refuse), -1 after a failure (nothing changed).
int wkcorePlaceStart(std::int64_t start, std::int64_t heat, std::int64_t lane, WkcoreTaken taken,
                     std::int64_t* holder = nullptr);
// ersatz: a final's reserve mark (1, 2; 0 none); left out of an insert (and kept by an update) when it
// holds the unchanged marker.
int wkcoreWriteStart(std::int64_t op, std::int64_t wettkampf, std::int64_t id, std::int64_t sportler,
                     std::int64_t staffel, std::int64_t lauf, std::int64_t bahn, std::int64_t meldezeit,
                     std::int64_t endzeit, std::int64_t einlauf, std::int64_t lenpunkte, std::int64_t status,
                     const std::string& disqbem, std::int64_t disqzeit, std::int64_t ersatz = DB_IGNORE_INT);
// The condition of a start that holds a result, for the start table as a query names it: a time, an
// arrival position, a status other than counting or withdrawn, splits or a reaction time. Seeding,
// withdrawals and filling a round never change such a start.
std::string wkcoreResultCondition(const std::string& table = "start");
int wkcoreWriteTrainermeldung(std::int64_t op, std::int64_t id, std::int64_t trainer,
                              std::int64_t veranstaltung);
int wkcoreWriteVerein(std::int64_t op, std::int64_t id, std::int64_t veranstaltung, const std::string& name,
                      std::int64_t kontakt, const std::string& land, std::int64_t lsv, std::int64_t dsv);
int wkcoreWriteWettkampf(std::int64_t op, std::int64_t id, std::int64_t abschnitt, std::int64_t unzugeordnet,
                         std::int64_t nr, std::int64_t sortpos, const std::string& name,
                         const std::string& zusatz, std::int64_t anz, std::int64_t distanz,
                         std::int64_t schwimmart, std::int64_t gens, std::int64_t art,
                         std::int64_t bestenliste, std::int64_t zwischenzeiten, std::int64_t sortierung,
                         std::int64_t sortierungrf, std::int64_t doppelbahn, std::int64_t maxlaeufe,
                         std::int64_t meldegeld, std::int64_t meldegeldrueck, std::int64_t meldegeldenm,
                         std::int64_t beginn, std::int64_t ende, std::int64_t pausenach,
                         std::int64_t pauselauf, const std::string& pausetext, std::int64_t setzdatum,
                         std::int64_t setzzeit, const std::string& setztext, std::int64_t status);
int wkcoreWriteStaffelsportler(std::int64_t op, std::int64_t id, std::int64_t sportler, std::int64_t start,
                               std::int64_t position);
int wkcoreWriteKampfrichtermeldung(std::int64_t op, std::int64_t id, std::int64_t kampfrichter,
                                   std::int64_t veranstaltung);
int wkcoreWriteVeranstaltung(std::int64_t op, std::int64_t id, const std::string& name,
                             const std::string& veranstalter, const std::string& ausrichter,
                             const std::string& website, const std::string& besonderes,
                             std::int64_t verantwortlicher, std::int64_t meldeadresse,
                             const std::string& bankinhaber, const std::string& bankiban,
                             const std::string& bankbic, const std::string& bankinstitut,
                             std::int64_t meldeschlussdatum, std::int64_t meldeschlusszeit,
                             std::int64_t maxstarts, const std::string& waehrung, const std::string& nation);
int wkcoreWriteZwischenzeit(std::int64_t op, std::int64_t id, std::int64_t start, std::int64_t distanz,
                            std::int64_t zeit);
int wkcoreWriteKampfrichter(std::int64_t op, std::int64_t id, std::int64_t verein, const std::string& name,
                            const std::string& vorname, std::int64_t gruppe, const std::string& lizenz);
int wkcoreWriteStandardwertung(std::int64_t op, std::int64_t id, std::int64_t wettkampf, std::int64_t sortpos,
                               std::int64_t typ, std::int64_t wertmin, std::int64_t wertmax,
                               const std::string& name, const std::string& sieger, std::int64_t unterdruecken,
                               std::int64_t keinplatz, std::int64_t tabelle);

// Heading facts of a meet for the host's documents, under the keys "Name", "Veranstalter",
// "Ausrichter", "Von", "Bis", "Anlage", "Ort", "Bahn", "Tiefe", "Temperatur", "Leinen", "ErsteBahn",
// "LetzteBahn", "Bahnen" and "Zeitnahme"; other keys of the map are left alone, and so are keys
// whose query finds no row. The pool and the timing are those of the given session (-1: the
// meet's session with a pool that comes first by number). Leaves the competition database
// selected. 1 when every query ran, 0 after a reported failure.
int wkcoreReadMeetHeader(std::int64_t meet, std::map<std::string, std::string>& header, std::int64_t session);
