// Page cache of the program databases.
#pragma once

#include <cstdint>

// Page cache (KiB) given to a program database of that size when it is opened.
std::int64_t dbCacheKiB(std::int64_t fileBytes);
