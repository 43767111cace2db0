// Worker tasks: registration, start and stop, the data map and semaphore, posting and dispatch.
#include <atomic>
#include <chrono>
#include <string>
#include <vector>

#include "app/async.h"
#include "app_test.h"
#include "rt/gui/gui.h"
#include "ui/uiEvent.h"

namespace {

std::vector<std::string> gCalls;
std::atomic<int> gFreed{0};
std::atomic<bool> gWorkerDone{false};

struct CountedRecord : ASYNC_RECORD {
  ~CountedRecord() override { ++gFreed; }
};

// Asks the GUI side a question and waits for the answer, then says goodbye.
void askingWorker(std::int64_t) {
  auto* rec = new CountedRecord;
  rec->m["frage"] = "wie viel?";
  asyncPost(5, 1, rec);
  asyncWait(5);
  std::string answer;
  if (auto* data = asyncLock(5)) {
    answer = (*data)["antwort"];
    asyncUnlock(5);
  }
  auto* bye = new CountedRecord;
  bye->m["antwort"] = answer;
  asyncPost(5, 2, bye);
  gWorkerDone = true;
}

void answeringHandler(std::int64_t type, ASYNC_RECORD* rec) {
  gCalls.push_back("first:" + std::to_string(type) + ":" + (rec ? rec->m["frage"] + rec->m["antwort"] : "-"));
  if (type == 1) {
    if (auto* data = asyncLock(5)) {
      (*data)["antwort"] = "42";
      asyncUnlock(5);
    }
    asyncSignal(5);
  } else if (type == 2) {
    asyncStop(5);
  }
}

void secondHandler(std::int64_t type, ASYNC_RECORD*) {
  gCalls.push_back("second:" + std::to_string(type));
}

void idleWorker(std::int64_t) {
  gWorkerDone = true;
}

class AsyncTest : public AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    ASSERT_TRUE(rt::guiInit());
    while (rt::guiWaitEvent(0).kind != rt::kGuiEventNone) {
    }
    asyncReset();
    gCalls.clear();
    gFreed = 0;
    gWorkerDone = false;
    sysRegisterProc("answeringHandler()", answeringHandler);
    sysRegisterProc("secondHandler()", secondHandler);
    sysRegisterProc("askingWorker()", askingWorker);
    sysRegisterProc("idleWorker()", idleWorker);
    asyncHookStartFinished();
  }
  void TearDown() override {
    asyncReset();
    AppTest::TearDown();
  }
  // Runs the event loop until the condition holds; false after 5 seconds.
  template <class F>
  bool pumpUntil(F done) {
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!done()) {
      if (std::chrono::steady_clock::now() > end) return false;
      rt::guiWaitEvent(20);
    }
    return true;
  }
};

}  // namespace

TEST_F(AsyncTest, RegistrationNeedsBothProceduresInTheRegistry) {
  EXPECT_EQ(asyncRegister(5, "answeringHandler()", "gibtsNicht()"), 0);
  EXPECT_EQ(asyncRegister(5, "gibtsNicht()", "askingWorker()"), 0);
  EXPECT_EQ(asyncTask(0, 5), nullptr);
  EXPECT_EQ(asyncRegister(5, "ANSWERINGHANDLER()", "askingWorker()"), 1);
  ASSERT_NE(asyncTask(0, 5), nullptr);
  EXPECT_EQ(asyncTask(0, 5)->running, 0);
  EXPECT_EQ(asyncTask(0, 5)->mutex, nullptr);
}

TEST_F(AsyncTest, OperationsOnUnknownTaskDoNothing) {
  EXPECT_EQ(asyncStart(9), 0);
  EXPECT_EQ(asyncStop(9), 0);
  EXPECT_EQ(asyncLock(9), nullptr);
  EXPECT_EQ(asyncUnlock(9), 0);
  EXPECT_EQ(asyncSignal(9), 0);
  EXPECT_EQ(asyncWait(9), 0);
  EXPECT_EQ(asyncTask(2, 9), nullptr);
  EXPECT_EQ(asyncTask(7, 9), nullptr);
}

TEST_F(AsyncTest, WorkerAndHandlerTalkThroughEventsDataMapAndSemaphore) {
  ASSERT_EQ(asyncRegister(5, "answeringHandler()", "askingWorker()"), 1);
  ASSERT_EQ(asyncStart(5), 1);
  EXPECT_EQ(asyncStart(5), 0);  // running: the second start creates nothing
  ASSERT_TRUE(pumpUntil([] { return asyncTask(0, 5)->running == 0; }));
  EXPECT_EQ(gCalls, (std::vector<std::string>{"first:1:wie viel?", "first:2:42"}));
  EXPECT_EQ(gFreed, 2);  // both records freed by the dispatcher
  ASYNC_TASK* task = asyncTask(0, 5);
  EXPECT_EQ(task->mutex, nullptr);
  EXPECT_EQ(task->semaphore, nullptr);
}

TEST_F(AsyncTest, StoppedTaskStartsAgainWithFreshMutexAndSemaphore) {
  ASSERT_EQ(asyncRegister(5, "answeringHandler()", "askingWorker()"), 1);
  for (int round = 0; round < 2; ++round) {
    gWorkerDone = false;
    ASSERT_EQ(asyncStart(5), 1) << round;
    EXPECT_NE(asyncTask(0, 5)->mutex, nullptr);
    EXPECT_NE(asyncTask(0, 5)->semaphore, nullptr);
    ASSERT_TRUE(pumpUntil([] { return asyncTask(0, 5)->running == 0; })) << round;
  }
  EXPECT_EQ(gCalls.size(), 4u);
}

TEST_F(AsyncTest, EventForNoTaskFreesItsRecordAndCallsNothing) {
  ASSERT_EQ(asyncRegister(5, "answeringHandler()", "idleWorker()"), 1);
  asyncPost(77, 1, new CountedRecord);
  asyncPost(77, 1, nullptr);  // no record is no error
  ASSERT_TRUE(pumpUntil([] { return gFreed == 1; }));
  while (rt::guiWaitEvent(0).kind != rt::kGuiEventNone) {
  }
  EXPECT_TRUE(gCalls.empty());
}

TEST_F(AsyncTest, TwoRegistrationsUnderOneIdReachTheFirstOnly) {
  ASSERT_EQ(asyncRegister(6, "secondHandler()", "idleWorker()"), 1);
  ASSERT_EQ(asyncRegister(6, "answeringHandler()", "idleWorker()"), 1);
  asyncPost(6, 3, nullptr);
  ASSERT_TRUE(pumpUntil([] { return !gCalls.empty(); }));
  EXPECT_EQ(gCalls, std::vector<std::string>{"second:3"});
  // Removing takes out the first; then the second answers.
  ASYNC_TASK* removed = asyncTask(2, 6);
  ASSERT_NE(removed, nullptr);
  EXPECT_EQ(removed->handler, &secondHandler);
  EXPECT_EQ(asyncTask(0, 6)->handler, &answeringHandler);
}

TEST_F(AsyncTest, BindingTheDispatcherAgainDispatchesEachEventOnce) {
  asyncHookStartFinished();
  asyncHookStartFinished();
  ASSERT_EQ(asyncRegister(6, "secondHandler()", "idleWorker()"), 1);
  asyncPost(6, 4, new CountedRecord);
  ASSERT_TRUE(pumpUntil([] { return gFreed >= 1; }));
  while (rt::guiWaitEvent(0).kind != rt::kGuiEventNone) {
  }
  EXPECT_EQ(gCalls, std::vector<std::string>{"second:4"});
  EXPECT_EQ(gFreed, 1);
}

TEST_F(AsyncTest, ForeignEventOfTheTaskKindIsNeverFreedAsARecord) {
  ASSERT_EQ(asyncRegister(6, "secondHandler()", "idleWorker()"), 1);
  // Someone else posts the worker-task kind with a plain number as data: nothing may be deleted.
  uiEventPost(0x10000, 0, 6, 9, 99);
  ASSERT_TRUE(pumpUntil([] { return !gCalls.empty(); }));
  EXPECT_EQ(gCalls, std::vector<std::string>{"second:9"});
  EXPECT_EQ(gFreed, 0);
}
