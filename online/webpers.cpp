// Stand-in for the athlete upload to the portal: it records the call and sends nothing.
#include "online/webpers.h"

namespace {

int gCalls = 0;
std::int64_t gLast = -1;

}  // namespace

std::int64_t _webpersUploadSportler(std::int64_t athlete, std::int64_t /*contactData*/) {
  ++gCalls;
  gLast = athlete;
  return 0;
}

int webpersUploadCalls() {
  return gCalls;
}

std::int64_t webpersLastUpload() {
  return gLast;
}
