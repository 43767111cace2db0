// Athletes to the portal. Until the portal's athlete exchange is built, the upload is a stand-in
// that sends nothing.
#pragma once

#include <cstdint>

// Sends the athlete to the portal as a new record; with contactData 1 also its contact data.
// 1 when the portal accepted it. The stand-in sends nothing and returns 0.
std::int64_t _webpersUploadSportler(std::int64_t athlete, std::int64_t contactData);
// How often the upload was asked for since the start, and the athlete of the last call (tests).
int webpersUploadCalls();
std::int64_t webpersLastUpload();
