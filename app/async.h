// Worker tasks: a piece of work on a thread of its own that reports to the GUI thread through posted events.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <semaphore>
#include <string>

// The custom event by which a worker task reports to the GUI thread: object = task id,
// type = the task's own code, data = the posted record (or none).
constexpr std::int64_t kAsyncEvent = 0x10000;

// A record posted with the event. The poster allocates it with new; the dispatcher deletes it
// after the handler has returned. Posters may derive their own records from it.
struct ASYNC_RECORD {
  std::map<std::string, std::string> m;
  virtual ~ASYNC_RECORD() = default;
};

// GUI-side procedure of a task, called with (type, record); the record may be nullptr.
using AsyncHandler = void (*)(std::int64_t type, ASYNC_RECORD* record);
// Thread procedure of a task, called with the argument 0.
using AsyncWorker = void (*)(std::int64_t argument);

struct ASYNC_TASK {
  std::int64_t id = 0;
  std::int64_t running = 0;                              // 1 while started
  std::int64_t thread = 0;                               // number of the worker thread, set at start
  std::shared_ptr<std::counting_semaphore<>> semaphore;  // made at start; none after stop
  std::shared_ptr<std::mutex> mutex;                     // made at start, guards `data`; none after stop
  AsyncHandler handler = nullptr;
  AsyncWorker worker = nullptr;
  std::map<std::string, std::string> data;  // the task's shared values
};

// Operation 0 finds the first task with the id (nullptr when none), 1 appends a new zeroed task
// and returns it, 2 takes the first task with the id out of the list and returns it (nullptr
// when none; the record itself stays valid, so a holder of it never dangles). Other operations:
// nullptr.
ASYNC_TASK* asyncTask(int operation, std::int64_t id);
// Registers a task with a handler and a worker named in the name registry ("name()" form); 1, or
// 0 (nothing appended) when either name is not a registered procedure.
int asyncRegister(std::int64_t id, const std::string& handlerName, const std::string& workerName);
// Makes the task's mutex and semaphore and starts its worker on a new thread; 0 when the task is
// not registered or already running.
int asyncStart(std::int64_t id);
// Frees the task's mutex and semaphore and marks it stopped (the worker ends by itself); 1, or 0.
int asyncStop(std::int64_t id);
// Locks the task's mutex and returns its data map; nullptr when not registered or not started.
std::map<std::string, std::string>* asyncLock(std::int64_t id);
int asyncUnlock(std::int64_t id);
// Semaphore: the GUI side signals once per answer, the worker waits without time limit.
int asyncSignal(std::int64_t id);
int asyncWait(std::int64_t id);
// Posts the custom event to the main window; the record's ownership goes with it. 0.
int asyncPost(std::int64_t id, std::int64_t type, ASYNC_RECORD* record);
// Bound to the custom event: calls the handler of the task whose id is the event's object and
// frees the record (also when no task has that id).
void asyncDispatch();
// Hook StartFinished: binds asyncDispatch to the custom event for every window and object.
void asyncHookStartFinished();
// Empties the task list and unbinds the dispatcher (tests start over).
void asyncReset();
