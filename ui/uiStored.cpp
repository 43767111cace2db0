// "Changed meanwhile" for values written at once or held for their record.
#include "ui/uiStored.h"

#include <memory>

#include "db/db.h"
#include "rt/db.h"
#include "ui/ui.h"
#include "ui/uiWindow.h"

namespace {

constexpr std::int64_t kKeepMine = 9;
constexpr std::int64_t kTakeStored = 8;
constexpr std::int64_t kCancel = 0;
// Rounds another desk's commits may overtake before the write gives up.
constexpr int kRounds = 20;
constexpr const char* kBusy =
    "Der Datensatz wird gerade an einem anderen Arbeitsplatz laufend geändert. Die Änderungen wurden nicht "
    "gespeichert; bitte noch einmal versuchen.";

std::string quoted(const std::string& text) {
  return text.empty() ? "(leer)" : "„" + text + "“";
}

// One round of compare and write inside a checked transaction. Asked: a value clashes (the
// transaction is already ended). Overtaken: another desk's commit overtook the write; nothing is
// written and the round runs again.
enum class Round { Written, Asked, Overtaken, Failed };

// Says once why the round failed: the error held back, else the database's own failure since the
// round began (a transaction that cannot begin or commit reports nothing itself). A write refused
// by the page's own rules failed nothing here; the page says that.
void sayFailure(rt::DbConnection* db, std::unique_ptr<DbErrorHold>& hold, std::uint64_t failures) {
  if (!dbHeldError().empty()) {
    dbShowHeldError();
    return;
  }
  if (!db || rt::dbFailureCount(*db) == failures) return;
  const std::string why = rt::dbLastError(*db);
  const rt::DbError kind = rt::dbLastErrorKind(*db);
  hold.reset();
  dbErrorReport(why, kind);
}

Round writeRound(std::vector<UiStoredValue>& values, bool& gone,
                 const std::function<bool(std::vector<std::string>&)>& read, const std::function<bool(bool)>& write) {
  rt::DbConnection* db = dbConnection(dbDatabaseWk().iHandle);
  auto hold = std::make_unique<DbErrorHold>();
  const std::uint64_t began = db ? rt::dbFailureCount(*db) : 0;
  if (db && !rt::dbBeginChecked(*db)) {
    sayFailure(db, hold, began);
    return Round::Failed;
  }
  // Ends what the round began, unless it was committed.
  const auto end = [db](bool commit) {
    if (!db) return true;
    if (commit) return rt::dbCommit(*db);
    rt::dbRollback(*db);
    return false;
  };
  std::vector<std::string> stored(values.size());
  const std::uint64_t failures = db ? rt::dbFailureCount(*db) : 0;
  gone = !read(stored);
  // A read that failed (the server gone) is no record deleted meanwhile: nothing is asked or written.
  if (db && rt::dbFailureCount(*db) != failures) {
    const std::string why = dbHeldError().empty() ? rt::dbLastError(*db) : dbHeldError();
    const rt::DbError kind = rt::dbLastErrorKind(*db);
    end(false);
    dbDropHeldError();
    hold.reset();
    dbErrorReport(why, kind);
    return Round::Failed;
  }
  if (gone) stored.assign(values.size(), "");
  stored.resize(values.size());
  bool clash = false;
  for (std::size_t i = 0; i < values.size(); ++i) {
    values[i].stored = stored[i];
    clash = clash || uiStoredClash(values[i]);
  }
  if (clash) {
    end(false);
    dbDropHeldError();
    return Round::Asked;
  }
  const bool written = write(gone) && end(true);
  if (written) return Round::Written;
  const bool overtaken = db && rt::dbOvertaken(*db);
  if (db && rt::dbTransactionDepth(*db) > 0) end(false);
  if (overtaken) {
    dbDropHeldError();
    return Round::Overtaken;
  }
  sayFailure(db, hold, began);
  return Round::Failed;
}

}  // namespace

bool uiStoredClash(const UiStoredValue& value) {
  return value.stored != value.shown && value.mine != value.stored;
}

UiStoredAnswer uiStoredAsk(const std::string& record, const std::vector<UiStoredValue>& values, bool gone) {
  std::string text = gone ? "Der Datensatz wurde inzwischen an einem anderen Arbeitsplatz gelöscht.\n"
                          : "Der Datensatz wurde inzwischen an einem anderen Arbeitsplatz geändert.\n";
  if (!record.empty()) text += record + "\n";
  for (const UiStoredValue& v : values)
    if (uiStoredClash(v))
      text += "\n" + v.name + ": Ihre Eingabe " + (v.text ? v.text(v.mine) : quoted(v.mine)) + ", gespeichert " +
              (v.text ? v.text(v.stored) : quoted(v.stored));
  text += "\n\nWelche Werte sollen gespeichert werden?";
  const std::int64_t answer = uiWindowMessageBox(kUiMsgQuestion, "", text, kKeepMine, "Meine Werte", kTakeStored,
                                                 "Gespeicherte Werte", kCancel, "Abbrechen", 2, kCancel);
  return answer == kKeepMine ? UiStoredAnswer::Mine : answer == kTakeStored ? UiStoredAnswer::Stored : UiStoredAnswer::Cancel;
}

UiStoredResult uiStoredWrite(const std::string& record, std::vector<UiStoredValue>& values,
                             const std::function<bool(std::vector<std::string>& stored)>& read,
                             const std::function<bool(bool gone)>& write) {
  for (int overtaken = 0;;) {
    bool gone = false;
    const Round round = writeRound(values, gone, read, write);
    if (round == Round::Written) return UiStoredResult::Written;
    if (round == Round::Failed) return UiStoredResult::Failed;
    if (round == Round::Overtaken) {
      if (++overtaken < kRounds) continue;
      uiWindowMessageBox(kUiMsgError, "", kBusy, 1, "OK", -1, "", -1, "");
      return UiStoredResult::Failed;
    }
    const UiStoredAnswer answer = uiStoredAsk(record, values, gone);
    if (answer == UiStoredAnswer::Cancel) return UiStoredResult::Cancelled;
    if (answer == UiStoredAnswer::Stored) {
      for (UiStoredValue& v : values)
        if (uiStoredClash(v)) v.mine = v.stored;
      // The record stays deleted, as the other desk left it.
      if (gone) return UiStoredResult::Written;
    }
    // The user has seen what is stored now: that is what a further change is told against.
    for (UiStoredValue& v : values) v.shown = v.stored;
  }
}
