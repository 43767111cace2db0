// The compare and write of values that are not a form, on both engines: each answer of the
// "changed meanwhile" question writes what it says, a record deleted meanwhile is entered anew or
// left deleted, and another desk's commit between the compare and the write is never written over.
#include "desks_page_test.h"
#include "rt/db.h"
#include "ui/uiStored.h"

namespace {

using desks::DesksPageTest;
using desks::Engine;
using desks::engineName;

class DesksStoredTest : public DesksPageTest {
 protected:
  static rt::DbConnection& mine() { return *dbConnection(dbDatabaseWk().iHandle); }

  // The athlete's name and first name as this desk shows them.
  static std::vector<UiStoredValue> athleteValues(const std::string& name, const std::string& first) {
    return {{"Name", name, name, ""}, {"Vorname", first, first, ""}};
  }
  static bool readAthlete(std::int64_t id, std::vector<std::string>& stored) {
    rt::DbQuery query = rt::dbQuery(mine(), "SELECT name, vorname FROM sportler WHERE id = ?", {id});
    if (!rt::dbNext(query)) return false;
    stored = {rt::dbGetText(query, 0), rt::dbGetText(query, 1)};
    return true;
  }
  std::string athlete(std::int64_t id) {
    const std::vector<std::string> rows = q("SELECT name, vorname FROM sportler WHERE id = " + std::to_string(id));
    return rows.empty() ? "(gelöscht)" : rows[0];
  }

  // The write of this desk: the values' `mine` over the athlete, or the athlete entered anew.
  struct Write {
    Write(std::int64_t i, std::vector<UiStoredValue>* v) : id(i), values(v) {}
    std::int64_t id;
    std::vector<UiStoredValue>* values;
    int calls = 0;
    bool gone = false;
    std::function<void()> before;  // another desk's work just before this desk writes
    bool operator()(bool wasGone) {
      ++calls;
      gone = wasGone;
      if (before) before();
      const std::string& name = (*values)[0].mine;
      const std::string& first = (*values)[1].mine;
      // The athlete as he was before the other desk deleted him (kept by the test), with this desk's values.
      if (wasGone && !rt::dbExec(mine(), "INSERT INTO sportler SELECT * FROM kept WHERE id = ?", {id})) return false;
      return rt::dbExec(mine(), "UPDATE sportler SET name = ?, vorname = ? WHERE id = ?", {name, first, id});
    }
  };

  UiStoredResult write(std::vector<UiStoredValue>& values, Write& w, std::vector<int> answers,
                       std::vector<uitest::BoxInfo>& boxes) {
    UiStoredResult result = UiStoredResult::Failed;
    boxes = acting(
        [&] {
          result = uiStoredWrite("Sportler 2", values, [&](std::vector<std::string>& s) { return readAthlete(w.id, s); },
                                 [&](bool gone) { return w(gone); });
        },
        std::move(answers));
    return result;
  }
};

struct StoredAnswer {
  const char* name;
  int button;
  UiStoredResult result;
  const char* stored;
  const char* mineAfter;  // the values' `mine` after the write: what the page shows
};

TEST_P(DesksStoredTest, EachAnswerWritesWhatItSaysAndTheRoundAfterComparesWithWhatWasSeen) {
  if (skipped()) return;
  const StoredAnswer answers[] = {
      {"Mine", 1, UiStoredResult::Written, "Berg-Ost|Karl", "Berg-Ost|Karl"},
      // The name the other desk changed takes its value; the first name this desk typed is written.
      {"Stored", 2, UiStoredResult::Written, "Bergmann|Karl", "Bergmann|Karl"},
      {"Cancel", 3, UiStoredResult::Cancelled, "Bergmann|Carl", "Berg-Ost|Karl"},
  };
  for (const StoredAnswer& a : answers) {
    SCOPED_TRACE(a.name);
    elsewhere("UPDATE sportler SET name = 'Berg', vorname = 'Carl' WHERE id = 2");
    std::vector<UiStoredValue> values = athleteValues("Berg", "Carl");
    values[0].mine = "Berg-Ost";
    values[1].mine = "Karl";
    // The other desk changes the name, and the first name to what this desk typed (no question).
    elsewhere("UPDATE sportler SET name = 'Bergmann', vorname = 'Karl' WHERE id = 2");
    Write w{2, &values};
    std::vector<uitest::BoxInfo> boxes;
    EXPECT_EQ(write(values, w, {a.button}, boxes), a.result);
    ASSERT_EQ(boxes.size(), 1u);
    const std::string& text = boxes[0].heading;
    EXPECT_NE(text.find("an einem anderen Arbeitsplatz geändert.\nSportler 2\n"), std::string::npos) << text;
    EXPECT_NE(text.find("Name: Ihre Eingabe „Berg-Ost“, gespeichert „Bergmann“"), std::string::npos) << text;
    EXPECT_EQ(text.find("Vorname"), std::string::npos) << text;
    EXPECT_EQ(boxes[0].labels, (std::vector<std::string>{"Meine Werte", "Gespeicherte Werte", "Abbrechen"}));
    if (a.result == UiStoredResult::Cancelled) {
      // Nothing written; what was shown stays, so the next write asks again.
      EXPECT_EQ(w.calls, 0);
      EXPECT_EQ(values[0].shown, "Berg");
      EXPECT_EQ(athlete(2), "Bergmann|Karl");
      Write again{2, &values};
      EXPECT_EQ(write(values, again, {3}, boxes), UiStoredResult::Cancelled);
      EXPECT_EQ(boxes.size(), 1u);
      elsewhere("UPDATE sportler SET vorname = 'Carl' WHERE id = 2");
    } else {
      EXPECT_EQ(w.calls, 1);
      EXPECT_EQ(values[0].shown, "Bergmann");
    }
    EXPECT_EQ(athlete(2), a.stored);
    EXPECT_EQ(values[0].mine + "|" + values[1].mine, a.mineAfter);
  }
}

TEST_P(DesksStoredTest, NoQuestionWhereNothingClashes) {
  if (skipped()) return;
  // Unchanged elsewhere, and changed elsewhere to just what this desk has.
  for (const char* other : {"Adler", "Adler-Ost"}) {
    SCOPED_TRACE(other);
    elsewhere(std::string("UPDATE sportler SET name = '") + other + "' WHERE id = 1");
    std::vector<UiStoredValue> values = athleteValues("Adler", "Bea");
    values[0].mine = "Adler-Ost";
    Write w{1, &values};
    std::vector<uitest::BoxInfo> boxes;
    EXPECT_EQ(write(values, w, {}, boxes), UiStoredResult::Written);
    EXPECT_EQ(w.calls, 1);
    EXPECT_EQ(athlete(1), "Adler-Ost|Bea");
    elsewhere("UPDATE sportler SET name = 'Adler' WHERE id = 1");
  }
}

TEST_P(DesksStoredTest, ARecordDeletedMeanwhileIsEnteredAnewOrStaysDeleted) {
  if (skipped()) return;
  const struct {
    const char* name;
    int button;
    const char* stored;
    bool entered;
  } cases[] = {{"Mine", 1, "", true}, {"Stored", 2, "(gelöscht)", false}, {"Cancel", 3, "(gelöscht)", false}};
  ASSERT_TRUE(rt::dbExec(mine(), "CREATE TEMP TABLE kept AS SELECT * FROM sportler WHERE id = 2"));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<std::string> shown = q("SELECT name, vorname FROM sportler WHERE id = 2");
    ASSERT_EQ(shown.size(), 1u);
    std::vector<UiStoredValue> values = athleteValues(shown[0].substr(0, shown[0].find('|')), shown[0].substr(shown[0].find('|') + 1));
    values[0].mine = "Berg-Ost";
    elsewhere("DELETE FROM sportler WHERE id = 2");
    Write w{2, &values};
    std::vector<uitest::BoxInfo> boxes;
    const UiStoredResult result = write(values, w, {c.button}, boxes);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].heading.find("an einem anderen Arbeitsplatz gelöscht"), std::string::npos) << boxes[0].heading;
    EXPECT_NE(boxes[0].heading.find("Name: Ihre Eingabe „Berg-Ost“, gespeichert (leer)"), std::string::npos)
        << boxes[0].heading;
    EXPECT_EQ(result, c.button == 3 ? UiStoredResult::Cancelled : UiStoredResult::Written);
    EXPECT_EQ(w.calls, c.entered ? 1 : 0);
    EXPECT_EQ(w.gone, c.entered);
    EXPECT_EQ(athlete(2), *c.stored ? c.stored : "Berg-Ost|" + values[1].mine);
    ASSERT_TRUE(rt::dbExec(mine(), "DELETE FROM sportler WHERE id = 2"));
    ASSERT_TRUE(rt::dbExec(mine(), "INSERT INTO sportler SELECT * FROM kept"));
  }
}

// Another desk commits between this desk's compare and its write: on the server the write fails
// unseen and the compare runs again, so the question comes; on the file the other desk cannot write
// while the compare and write hold the database.
TEST_P(DesksStoredTest, AnotherDesksCommitBetweenCompareAndWriteIsNeverWrittenOver) {
  if (skipped()) return;
  std::vector<UiStoredValue> values = athleteValues("Adler", "Bea");
  values[0].mine = "Adler-Ost";
  Write w{1, &values};
  bool otherWrote = false;
  if (GetParam() == Engine::File) {
    ASSERT_TRUE(rt::dbExec(other(), "PRAGMA busy_timeout = 50"));
  }
  w.before = [&] {
    if (w.calls > 1) return;
    otherWrote = rt::dbExec(other(), "UPDATE sportler SET name = 'Adler-West' WHERE id = 1");
  };
  std::vector<uitest::BoxInfo> boxes;
  const UiStoredResult result = write(values, w, {3}, boxes);
  if (GetParam() == Engine::Server) {
    EXPECT_TRUE(otherWrote);
    ASSERT_EQ(boxes.size(), 1u);  // the question, no box of the engine's failure
    EXPECT_NE(boxes[0].heading.find("Name: Ihre Eingabe „Adler-Ost“, gespeichert „Adler-West“"), std::string::npos)
        << boxes[0].heading;
    EXPECT_EQ(result, UiStoredResult::Cancelled);
    EXPECT_EQ(athlete(1), "Adler-West|Bea");
  } else {
    EXPECT_FALSE(otherWrote);
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(result, UiStoredResult::Written);
    EXPECT_EQ(athlete(1), "Adler-Ost|Bea");
  }
}

// A read that fails (a broken statement, as when the server is gone) is no record deleted meanwhile:
// nothing is asked or written, and the failure is said.
TEST_P(DesksStoredTest, AReadThatFailsAsksNothingAndWritesNothing) {
  if (skipped()) return;
  std::vector<UiStoredValue> values = athleteValues("Adler", "Bea");
  values[0].mine = "Adler-Ost";
  Write w(1, &values);
  UiStoredResult result = UiStoredResult::Written;
  const std::vector<uitest::BoxInfo> boxes = acting(
      [&] {
        result = uiStoredWrite("Sportler 1", values,
                               [](std::vector<std::string>&) {
                                 rt::DbQuery broken = rt::dbQuery(mine(), "SELECT name FROM keine_tabelle");
                                 return rt::dbNext(broken);
                               },
                               [&](bool gone) { return w(gone); });
      },
      {1});
  EXPECT_EQ(result, UiStoredResult::Failed);
  ASSERT_EQ(boxes.size(), 1u);
  // Said: on the file in the engine's text (a fault of the program), on the server by its code in
  // QUV's words (the server's own words go to the protocol).
  const std::string said = boxes[0].title + boxes[0].heading + boxes[0].list;
  EXPECT_NE(said.find(GetParam() == Engine::File ? "keine_tabelle" : "(Fehlercode 42P01)"), std::string::npos) << said;
  EXPECT_EQ(w.calls, 0);
  EXPECT_EQ(athlete(1), "Adler|Bea");
}

INSTANTIATE_TEST_SUITE_P(Engines, DesksStoredTest, testing::Values(Engine::File, Engine::Server), engineName);

}  // namespace
