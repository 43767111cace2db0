// Worker tasks: a piece of work on a thread of its own that reports to the GUI thread through posted events.
#include "app/async.h"

#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <unordered_set>
#include <vector>

#include "app/module.h"
#include "app/sys.h"
#include "rt/gui/gui.h"
#include "ui/uiEvent.h"

namespace {

struct TaskList {
  std::mutex mutex;
  std::deque<std::unique_ptr<ASYNC_TASK>> tasks;
  std::vector<std::unique_ptr<ASYNC_TASK>> retired;  // taken out of the list, kept valid
  long long binding = 0;                             // the dispatcher's binding, 0 when unbound
  std::int64_t nextThread = 1;
};

TaskList& list() {
  static TaskList* l = new TaskList;  // never destroyed: a worker may still run at process end
  return *l;
}

// The task's mutex and semaphore, copied under the list mutex so that a stop on the GUI thread
// never races with a worker taking them.
std::shared_ptr<std::mutex> mutexOf(std::int64_t id, ASYNC_TASK** out = nullptr);
std::shared_ptr<std::counting_semaphore<>> semaphoreOf(std::int64_t id);

}  // namespace

ASYNC_TASK* asyncTask(int operation, std::int64_t id) {
  TaskList& l = list();
  std::lock_guard<std::mutex> lock(l.mutex);
  switch (operation) {
    case 0:
      for (auto& t : l.tasks)
        if (t->id == id) return t.get();
      return nullptr;
    case 1:
      l.tasks.push_back(std::make_unique<ASYNC_TASK>());
      l.tasks.back()->id = id;
      return l.tasks.back().get();
    case 2:
      for (auto it = l.tasks.begin(); it != l.tasks.end(); ++it) {
        if ((*it)->id != id) continue;
        ASYNC_TASK* task = it->get();
        l.retired.push_back(std::move(*it));
        l.tasks.erase(it);
        return task;
      }
      return nullptr;
    default:
      return nullptr;
  }
}

int asyncRegister(std::int64_t id, const std::string& handlerName, const std::string& workerName) {
  auto handler = sysLookupProcAs<void(std::int64_t, ASYNC_RECORD*)>(handlerName);
  auto worker = sysLookupProcAs<void(std::int64_t)>(workerName);
  if (!handler || !worker) return 0;
  ASYNC_TASK* task = asyncTask(1, id);
  task->handler = handler;
  task->worker = worker;
  task->running = 0;
  return 1;
}

int asyncStart(std::int64_t id) {
  ASYNC_TASK* task = asyncTask(0, id);
  if (!task || task->running || !task->worker) return 0;
  {
    std::lock_guard<std::mutex> lock(list().mutex);
    task->mutex = std::make_shared<std::mutex>();
    task->semaphore = std::make_shared<std::counting_semaphore<>>(0);
    task->running = 1;
    task->thread = list().nextThread++;
  }
  // The worker stops itself; nobody waits for the thread.
  std::thread(task->worker, std::int64_t{0}).detach();
  return 1;
}

int asyncStop(std::int64_t id) {
  ASYNC_TASK* task = asyncTask(0, id);
  if (!task) return 0;
  std::lock_guard<std::mutex> lock(list().mutex);
  task->mutex.reset();
  task->semaphore.reset();
  task->running = 0;
  return 1;
}

std::map<std::string, std::string>* asyncLock(std::int64_t id) {
  ASYNC_TASK* task = nullptr;
  std::shared_ptr<std::mutex> m = mutexOf(id, &task);
  if (!m) return nullptr;
  m->lock();
  return &task->data;
}

int asyncUnlock(std::int64_t id) {
  std::shared_ptr<std::mutex> m = mutexOf(id);
  if (!m) return 0;
  m->unlock();
  return 1;
}

int asyncSignal(std::int64_t id) {
  std::shared_ptr<std::counting_semaphore<>> s = semaphoreOf(id);
  if (!s) return 0;
  s->release();
  return 1;
}

int asyncWait(std::int64_t id) {
  std::shared_ptr<std::counting_semaphore<>> s = semaphoreOf(id);
  if (!s) return 0;
  s->acquire();
  return 1;
}

namespace {

ASYNC_TASK* findLocked(std::int64_t id) {
  for (auto& t : list().tasks)
    if (t->id == id) return t.get();
  return nullptr;
}

std::shared_ptr<std::mutex> mutexOf(std::int64_t id, ASYNC_TASK** out) {
  std::lock_guard<std::mutex> lock(list().mutex);
  ASYNC_TASK* task = findLocked(id);
  if (out) *out = task;
  return task ? task->mutex : nullptr;
}

std::shared_ptr<std::counting_semaphore<>> semaphoreOf(std::int64_t id) {
  std::lock_guard<std::mutex> lock(list().mutex);
  ASYNC_TASK* task = findLocked(id);
  return task ? task->semaphore : nullptr;
}

}  // namespace

namespace {

// Records on their way to the GUI thread. The dispatcher frees only what was posted here, so a
// foreign event of the same kind can never make it delete an arbitrary value.
std::mutex gInFlightMutex;
std::unordered_set<ASYNC_RECORD*> gInFlight;

}  // namespace

int asyncPost(std::int64_t id, std::int64_t type, ASYNC_RECORD* record) {
  if (record) {
    std::lock_guard<std::mutex> lock(gInFlightMutex);
    gInFlight.insert(record);
  }
  uiEventPost(kAsyncEvent, 0, id, type, static_cast<std::int64_t>(reinterpret_cast<std::intptr_t>(record)));
  return 0;
}

void asyncDispatch() {
  rt::GuiEvent ev = rt::guiCurrentEvent();
  if (ev.kind != kAsyncEvent) return;
  auto* posted = reinterpret_cast<ASYNC_RECORD*>(static_cast<std::intptr_t>(ev.data));
  std::unique_ptr<ASYNC_RECORD> record;
  {
    std::lock_guard<std::mutex> lock(gInFlightMutex);
    if (gInFlight.erase(posted)) record.reset(posted);
  }
  ASYNC_TASK* task = asyncTask(0, ev.object);
  if (task && task->handler) task->handler(ev.type, record.get());
}

void asyncHookStartFinished() {
  TaskList& l = list();
  // Bound once: a second binding would free each record twice.
  if (l.binding) rt::guiUnbind(l.binding);
  l.binding = rt::guiBind(kAsyncEvent, -1, -1, -1, asyncDispatch);
}

namespace {
const SysModuleHook kHooks[] = {{SysEvent::StartFinished, &asyncHookStartFinished}};
}  // namespace

extern const SysModule asyncModule;
const SysModule asyncModule = {{}, kHooks};

void asyncReset() {
  TaskList& l = list();
  if (l.binding) rt::guiUnbind(l.binding);
  l.binding = 0;
  std::lock_guard<std::mutex> lock(l.mutex);
  for (auto& t : l.tasks) l.retired.push_back(std::move(t));
  l.tasks.clear();
}
