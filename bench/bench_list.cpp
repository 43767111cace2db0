// List speed: sorting and type-ahead filtering of a 5,000-row registered list (offscreen).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include <QApplication>
#include <QStringList>
#include <QTreeWidget>

#include <memory>
#include <vector>

#include "app/main.h"
#include "bench/ratio_reporter.h"
#include "app/res.h"
#include "app/sys.h"
#include "rt/gui/gui.h"
#include "ui/dlg.h"
#include "ui/uiContainer.h"
#include "ui/uiList.h"
#include "ui/uiTypeAhead.h"

namespace {

// Fills a four-column list with generated rows and times sorting and prefix filtering through the
// program's own list code, then runs the same work on a plain QTreeWidget. The benchmarks share
// one lazily built dialog and one bare tree, so the first to run pays for the setup outside its
// timed loop. The rows are kept in a vector while the program's list is filled, and the bare tree
// is built from that vector, so setUp() has to succeed before bareTree() is called. After the
// runs, main sets the two sides against each other by benchmark name.
constexpr long long kList = 1701;
const int kRows = static_cast<int>(bench::sized(5000, 100));
std::vector<std::string> gRows;  // the rows as added, columns split by line breaks

// Builds everything on the first successful call. Later calls return at once, so the rows are not
// added twice. A failure leaves the flag unset and the next benchmark tries again.
bool setUp() {
  static bool ready = false;
  if (ready) return true;
  // The last argument 0 keeps a platform already set in the environment, so the benchmark can also
  // be run on a real display.
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  if (!rt::guiInit()) return false;
  mainRegister();
  resInit();
  sysRegister("#WIN_BENCH", 40);
  sysRegister("#CON_BENCH", 1700);
  sysRegister("#LII_BENCH_LISTE", kList);
  dlgNew();
  dlgWindow("#WIN_BENCH", "WIN_BENCH", "Liste", 900, 600);
  dlgVBox();
  uiContainerBegin("BENCH", "Liste", 0);
  dlgGadget("listicon", "#LII_BENCH_LISTE", "", "#KX_ListIcon_CheckBoxes", 800, 500);
  uiContainerEnd();
  dlgClose();
  dlgClose();
  std::string error;
  if (rt::guiDialogOpen(*dlgDocument(), "WIN_BENCH", -1, -1, &error) < 0) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return false;
  }
  uiListAddColumn("#LII_BENCH_LISTE", 0, "Name", 40, ".*", -1);
  uiListAddColumn("#LII_BENCH_LISTE", 1, "Geburtsdatum", 20, R"(\d{1,2}\.\d{1,2}\.\d{4})", -1);
  uiListAddColumn("#LII_BENCH_LISTE", 2, "Meldezeit", 20, R"(\d{0,2}:?\d{1,2}:\d{2},\d{2})", 1);
  uiListAddColumn("#LII_BENCH_LISTE", 3, "Nr.", 20, R"(\d+)", 1);
  uiListBuildColumns();
  const char* names[] = {"Müller, Jörg", "Özdemir, Ayşe", "Weiß, Käthe", "Groß, Andrea", "Schäfer, Lukas"};
  // A fixed seed gives the same rows on each run with the same C library, which keeps timings
  // comparable.
  std::srand(7);
  for (int i = 0; i < kRows; ++i) {
    int r = std::rand();
    // All four columns derive from one random number. For r = 10 the row is "Müller, Jörg 10",
    // "11.11.2000", "0:20,20" and "10". Seconds and hundredths start at 10, so they have two
    // digits without padding, as the column's pattern demands.
    std::string row = std::string(names[r % 5]) + " " + std::to_string(r % 997) + "\n" +
                      std::to_string(1 + r % 28) + "." + std::to_string(1 + r % 12) + "." +
                      std::to_string(1990 + r % 30) + "\n" + std::to_string(r % 5) + ":" +
                      std::to_string(10 + r % 50) + "," + std::to_string(10 + r % 90) + "\n" +
                      std::to_string(r % 10000);
    gRows.push_back(row);
    rt::guiAddItem(kList, -1, row);
    rt::guiSetItemData(kList, i, i);
    if (r % 3 == 0) rt::guiSetItemColor(kList, i, rt::kGuiColorBack, 0xFFEEEE, -1);
  }
  ready = true;
  return true;
}

// Discards events until none is pending. Called inside the timed loops, it charges queued work
// such as repainting to the iteration that caused it.
void drainEvents() {
  while (rt::guiWaitEvent(0).kind != rt::kGuiEventNone) {
  }
}

void BM_SortColumn(benchmark::State& state) {
  if (!setUp()) {
    state.SkipWithError("no display");
    return;
  }
  int column = static_cast<int>(state.range(0));
  for (auto _ : state) {
    uiListSort("BENCH", kList, column);
    drainEvents();
  }
  state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_SortColumn)->Arg(0)->Arg(1)->Arg(2)->Arg(3)->Unit(benchmark::kMillisecond)->Repetitions(bench::reps(5));

// The toolkit alone: a tree list of the same rows sorted by the column's text, in both directions
// (the program's sort turns on every second call). It is shown at the program list's size, as
// that one is, so both sides draw their visible rows after each change.
std::unique_ptr<QTreeWidget> gTree;
// Needs gRows filled. The tree takes ownership of the items, and the first display is drained
// here, before any timing starts.
QTreeWidget& bareTree() {
  if (gTree) return *gTree;
  gTree = std::make_unique<QTreeWidget>();
  gTree->setColumnCount(4);
  QList<QTreeWidgetItem*> items;
  for (const std::string& row : gRows)
    items.append(new QTreeWidgetItem(QString::fromStdString(row).split('\n')));
  gTree->addTopLevelItems(items);
  gTree->resize(800, 500);
  gTree->show();
  drainEvents();
  return *gTree;
}

void BM_BareToolkitSort(benchmark::State& state) {
  if (!setUp()) {
    state.SkipWithError("no display");
    return;
  }
  QTreeWidget& tree = bareTree();
  const int column = static_cast<int>(state.range(0));
  // Flipping the direction keeps later iterations from sorting rows that are already in order.
  bool up = true;
  for (auto _ : state) {
    tree.sortItems(column, up ? Qt::AscendingOrder : Qt::DescendingOrder);
    up = !up;
    drainEvents();
  }
}
BENCHMARK(BM_BareToolkitSort)->Arg(0)->Arg(1)->Arg(2)->Arg(3)->Unit(benchmark::kMillisecond)->Repetitions(bench::reps(5));

// Typing two letters and two Backspaces: snapshot, two filters and the full list back.
void BM_TypeAheadFilter(benchmark::State& state) {
  if (!setUp()) {
    state.SkipWithError("no display");
    return;
  }
  for (auto _ : state) {
    uiTypeAheadList(kList, 'M', 0);
    // 252 is the code point of "ü", so the typed prefix is now "Mü"; 8 is Backspace.
    uiTypeAheadList(kList, 252, 0);
    uiTypeAheadList(kList, 8, 0);
    uiTypeAheadList(kList, 8, 0);
    drainEvents();
    // Both Backspaces must have restored the full list, otherwise the next iteration would filter
    // fewer rows.
    if (rt::guiCountItems(kList) != kRows) state.SkipWithError("rows lost");
  }
  state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_TypeAheadFilter)->Unit(benchmark::kMillisecond)->Repetitions(bench::reps(5));

// The toolkit alone: the rows not starting with "M", then "Mü", hidden, and all shown again.
void BM_BareToolkitFilter(benchmark::State& state) {
  if (!setUp()) {
    state.SkipWithError("no display");
    return;
  }
  QTreeWidget& tree = bareTree();
  for (auto _ : state) {
    for (const QString& prefix : {QString("M"), QString::fromUtf8("Mü")})
      for (int i = 0; i < tree.topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = tree.topLevelItem(i);
        // Sets the state both ways, so the second prefix needs no reset in between. "Müller" rows
        // stay visible for both prefixes, the other names are hidden.
        item->setHidden(!item->text(0).startsWith(prefix, Qt::CaseInsensitive));
      }
    // Two passes stand for the two Backspaces; the second finds every row already visible.
    for (int k = 0; k < 2; ++k)
      for (int i = 0; i < tree.topLevelItemCount(); ++i) tree.topLevelItem(i)->setHidden(false);
    drainEvents();
  }
}
BENCHMARK(BM_BareToolkitFilter)->Unit(benchmark::kMillisecond)->Repetitions(bench::reps(5));

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  for (int c = 0; c < 4; ++c) {
    const std::string what = "Spalte " + std::to_string(c) + " sortieren / Baumliste des Toolkits";
    // The number after the slash is the benchmark's Arg, so these names must match the
    // registrations above.
    reporter.printGoal(what.c_str(), "BM_SortColumn/" + std::to_string(c), "BM_BareToolkitSort/" + std::to_string(c), 3);
  }
  reporter.printGoal("Tippfilter zwei Zeichen und zurück / Zeilen des Toolkits aus- und einblenden", "BM_TypeAheadFilter",
                     "BM_BareToolkitFilter", 5);
  // A widget must be destroyed before the QApplication, so the tree is not left to static
  // destruction.
  gTree.reset();
  return reporter.exitCode();
}
