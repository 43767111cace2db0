// The window system's closes of a window as a wait that holds input back sees them.
#pragma once

#include <cstdint>

namespace rt {

// How often the window system asked to close the window (the window manager's close, Alt+F4, the
// title bar's X): a wait that holds input back sees a close that came meanwhile, also when its event
// was taken from the queue and dropped there.
std::uint64_t guiWindowCloseRequests(long long window);
// Whether a close of the window waits in the event queue.
bool guiWindowCloseQueued(long long window);

}  // namespace rt
