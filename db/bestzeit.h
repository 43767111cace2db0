// Best-time rebuild: the club's best times brought up to date from all stored results.
#pragma once

// For every active athlete and every stroke, distance and pool length with a valid individual
// result (time above 0, individual event, event not left out of best times): a missing best time
// is added and a slower one (or one of 0) lowered, each with the meet of the fastest result.
// Best times are never raised or deleted. One transaction: 1 when the pass completed, 0 after a
// reported failure, and then nothing has changed.
int dbRebuildBestTimes();
