#include "meet/wkztplan.h"

int wkztplanCalcSchedule(std::int64_t meet, std::int64_t start, std::int64_t write, WKZTPLAN_ZEITPLAN* plan) {
  (void)meet;
  (void)start;
  (void)write;
  (void)plan;
  return 1;
}
