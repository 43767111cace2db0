// Meet documents built alone or in the run: entry counts, order of events, schedule, entry list,
// lane allocation, coach entry list and free lanes.
#include "meet/wkmeergexp.h"
#include "meet/wkmeergexp_frame.h"

using namespace wkmeergexp;

int wkmeergexpExportMeldungsanzahl(std::int64_t, std::int64_t, std::int64_t, std::int64_t, VECVI_DOCUMENT*&,
                                   const EXP_HEADER*, int, const WKMEERGEXP_OPTIONS&) {
  return 1;
}
int wkmeergexpExportWettkampffolge(std::int64_t, std::int64_t, std::int64_t, std::int64_t, VECVI_DOCUMENT*&,
                                   const EXP_HEADER*, int, const WKMEERGEXP_OPTIONS&) {
  return 1;
}
int wkmeergexpExportZeitplan(std::int64_t, std::int64_t, std::int64_t, std::int64_t, VECVI_DOCUMENT*&,
                             const EXP_HEADER*, int, const WKMEERGEXP_OPTIONS&) {
  return 1;
}
int wkmeergexpExportMeldeliste(std::int64_t, std::int64_t, std::int64_t, std::int64_t, std::int64_t,
                               VECVI_DOCUMENT*&, const WKMEERGEXP_OPTIONS&) {
  return 1;
}
int wkmeergexpExportBahnverteilung(std::int64_t, std::int64_t, std::int64_t, std::int64_t, std::int64_t,
                                   VECVI_DOCUMENT*&, const WKMEERGEXP_OPTIONS&) {
  return 1;
}
int wkmeergexpExportTrainermeldeliste(std::int64_t, std::int64_t, std::int64_t, std::int64_t, std::int64_t,
                                      VECVI_DOCUMENT*&) {
  return 1;
}
int wkmeergexpExportFreieBahnen(std::int64_t, std::int64_t, std::int64_t, std::int64_t, VECVI_DOCUMENT*&) {
  return 1;
}
