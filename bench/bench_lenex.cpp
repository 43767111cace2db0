// Reading a LENEX result file (athletes, results, splits) against expat's bare parse of the same
// bytes; the peak heap of a read against the file size; hostile files.
#include <benchmark/benchmark.h>
#include <expat.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "app/log.h"
#include "bench/peak_heap.h"
#include "bench/ratio_reporter.h"
#include "exchange/lenex/lenex.h"
#include "rt/fs.h"
#include "rt/sys.h"
#include "rt/xml.h"
#include "rt/zip.h"
#include "swim/conv.h"

namespace {

// Has to stay even, as the results pick events by parity, and at most 90, as the session number is
// a single digit in the date: 40 events make sessions 1 to 4 on 2024-07-01 to 2024-07-04.
constexpr int kEvents = 40;
// A file of 5,000 athletes thus has 100 clubs, with codes 4000 to 4099.
constexpr int kAthletesPerClub = 50;
// At most 10, because the result's number is the last digit of the seconds in its swim time; here
// 00:02:10.45 to 00:02:13.45.
constexpr int kResultsPerAthlete = 4;

// A result file of `athletes` athletes with four results each; results of 200 m and more carry
// splits every 50 m. Written once per size and kept for the run.
std::map<int, std::string> files;

// Returns a reference into the map. It stays valid when further sizes are added, since std::map
// does not move its entries.
const std::string& resultFile(int athletes) {
  auto it = files.find(athletes);
  if (it != files.end()) return it->second;

  LENEX_DOCUMENT* d = dataCreateDocument("3.0");
  lenexAddConstructor(d);
  LENEX_ELEMENT* meet = dataAddMeet(d);
  dataSetAttribute(meet, "name", "Benchmark-Meeting");
  dataSetAttribute(meet, "city", "Berlin");
  dataSetAttribute(meet, "nation", "GER");
  dataSetAttribute(meet, "course", "LCM");
  const int distances[] = {50, 100, 200, 400};
  const char* strokes[] = {"FREE", "BACK", "BREAST", "FLY", "MEDLEY"};
  LENEX_ELEMENT* session = nullptr;
  for (int e = 0; e < kEvents; ++e) {
    // True at e = 0, so a session exists before the first event is added; the clubs below rely on
    // the same with a = 0.
    if (e % 10 == 0) {
      session = dataAddSession(meet);
      dataSetAttribute(session, "number", std::to_string(e / 10 + 1));
      dataSetAttribute(session, "date", "2024-07-0" + std::to_string(e / 10 + 1));
    }
    LENEX_ELEMENT* event = dataAddEvent(session);
    dataSetAttribute(event, "eventid", std::to_string(e + 1));
    dataSetAttribute(event, "number", std::to_string(e + 1));
    // Even indexes are men's events and odd ones women's; the choice of events for the results
    // depends on this.
    dataSetAttribute(event, "gender", e % 2 ? "F" : "M");
    LENEX_ELEMENT* style = dataAddSwimStyle(event);
    // As the distances repeat every four events, men get 50 and 200 m and women 100 and 400 m.
    dataSetAttribute(style, "distance", std::to_string(distances[e % 4]));
    dataSetAttribute(style, "relaycount", "1");
    dataSetAttribute(style, "stroke", strokes[e % 5]);
  }
  LENEX_ELEMENT* club = nullptr;
  int resultId = 0;
  for (int a = 0; a < athletes; ++a) {
    if (a % kAthletesPerClub == 0) {
      club = dataAddClub(meet);
      dataSetAttribute(club, "name", "Schwimmverein " + std::to_string(a / kAthletesPerClub + 1) + " e.V.");
      dataSetAttribute(club, "code", std::to_string(4000 + a / kAthletesPerClub));
      dataSetAttribute(club, "nation", "GER");
    }
    LENEX_ELEMENT* athlete = dataAddAthlete(club);
    dataSetAttribute(athlete, "athleteid", std::to_string(a + 1));
    dataSetAttribute(athlete, "lastname", "Müller-" + std::to_string(a));
    dataSetAttribute(athlete, "firstname", "Jörg");
    dataSetAttribute(athlete, "gender", a % 2 ? "F" : "M");
    dataSetAttribute(athlete, "birthdate", "2010-05-06");
    dataSetAttribute(athlete, "nation", "GER");
    dataSetAttribute(athlete, "license", std::to_string(100000 + a));
    for (int r = 0; r < kResultsPerAthlete; ++r) {
      // The first term keeps the athlete in events of the matching gender, the second moves on by
      // one such event per result. Athlete a = 3 gets indexes 7, 9, 11 and 13, that is 400, 100,
      // 400 and 100 m. With fewer than 20 results no athlete has the same event twice.
      int eventIndex = (a % 2) + 2 * ((a + r) % (kEvents / 2));
      int distance = distances[eventIndex % 4];
      LENEX_ELEMENT* result = dataAddChild(dataGetOrAddChild(athlete, "RESULTS"), "RESULT");
      dataSetAttribute(result, "resultid", std::to_string(++resultId));
      dataSetAttribute(result, "eventid", std::to_string(eventIndex + 1));
      dataSetAttribute(result, "swimtime", "00:02:1" + std::to_string(r) + ".45");
      dataSetAttribute(result, "lane", std::to_string(1 + r));
      dataSetAttribute(result, "heatid", std::to_string(1000 + a / 8));
      dataSetAttribute(result, "points", "512");
      dataSetAttribute(result, "reactiontime", "+71");
      if (distance >= 200) {
        LENEX_ELEMENT* splits = dataAddChild(result, "SPLITS");
        // The finish itself gets no split: 200 m has three (50, 100, 150) and 400 m seven. Two of
        // an athlete's four results carry splits, so men have 6 and women 14, and 5,000 athletes
        // make 50,000 splits beside 20,000 results.
        for (int s = 50; s < distance; s += 50) {
          LENEX_ELEMENT* split = dataAddChild(splits, "SPLIT");
          dataSetAttribute(split, "distance", std::to_string(s));
          dataSetAttribute(split, "swimtime", "00:00:3" + std::to_string(s % 10) + ".12");
        }
      }
    }
  }
  // The size is part of the name, so the files of different sizes exist side by side until main
  // deletes them.
  std::string path = rt::sysTempDir() + "quv-bench-lenex-" + std::to_string(athletes) + ".lef";
  lenexSaveFile(d, path);
  dataFreeDocument(d);
  return files.emplace(athletes, path).first->second;
}

void BM_LenexReadFile(benchmark::State& state) {
  // A size not asked for before is generated here, ahead of the timed loop.
  const std::string& path = resultFile(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    LENEX_DOCUMENT* d = lenexReadFile(path);
    if (!d) state.SkipWithError("reading failed");
    benchmark::DoNotOptimize(d);
    // Freeing is timed as well, as is XML_ParserFree in the bare parse it is compared with.
    dataFreeDocument(d);
  }
  state.SetBytesProcessed(state.iterations() * rt::fsSize(path));
  // The athlete count is the N of the linear fit; the file grows in step with it.
  state.SetComplexityN(state.range(0));
}

// The floor: expat parsing the bytes (read from the file each time) with no handlers at all.
void BM_ExpatBareParse(benchmark::State& state) {
  const std::string& path = resultFile(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    std::string bytes;
    rt::fsReadFile(path, bytes);
    // With no encoding given, expat goes by the document's own declaration or its default.
    XML_Parser parser = XML_ParserCreate(nullptr);
    // The whole file goes in as one final buffer. The length is an int, so this works only for
    // files below 2 GB. Even without handlers expat checks that the document is well formed.
    if (XML_Parse(parser, bytes.data(), static_cast<int>(bytes.size()), 1) != XML_STATUS_OK)
      state.SkipWithError("expat failed");
    XML_ParserFree(parser);
  }
  state.SetBytesProcessed(state.iterations() * rt::fsSize(path));
  state.SetComplexityN(state.range(0));
}

// The input tree alone, before copying and checking.
void BM_XmlTreeParse(benchmark::State& state) {
  const std::string& path = resultFile(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    // The tree lives for one turn, so building and freeing it are both timed.
    rt::XmlDocument doc;
    if (!rt::xmlParseFile(path, doc)) state.SkipWithError("parse failed");
    benchmark::DoNotOptimize(doc);
  }
  state.SetBytesProcessed(state.iterations() * rt::fsSize(path));
}

// The most heap in use while reading (the document kept to the end), in multiples of the file.
void BM_LenexPeakHeap(benchmark::State& state) {
  // Must come before start(): generating the file builds a whole document in memory, which would
  // otherwise set the peak.
  const std::string& path = resultFile(static_cast<int>(state.range(0)));
  double ratio = 0;
  for (auto _ : state) {
    logCreate(kLenexProtocol);  // the last run's findings go before counting starts
    long long before = peakheap::start();
    LENEX_DOCUMENT* d = lenexReadFile(path);
    if (!d) state.SkipWithError("reading failed");
    dataFreeDocument(d);
    // Divided by the size of the file on disk, which is plain XML here, so the ratio compares like
    // with like.
    ratio = static_cast<double>(peakheap::stop() - before) / static_cast<double>(rt::fsSize(path));
  }
  state.counters["Spitze/Datei"] = ratio;
}

// Small archives that unpack to 16 MB of XML: empty elements, and elements with an attribute.
std::vector<std::string> hostileFiles;

const std::string& hostileArchive(int kind) {
  static std::map<int, std::string> made;
  auto it = made.find(kind);
  if (it != made.end()) return it->second;
  // 4 bytes make about 4.2 million elements in 16 MB, 9 bytes about 1.9 million with one empty
  // attribute each.
  const std::string element = kind == 0 ? "<A/>" : "<A a=\"\"/>";
  std::string xml = "<LENEX version=\"3.0\">";
  while (xml.size() < 16u * 1024 * 1024) xml += element;
  xml += "</LENEX>";
  std::string path = rt::sysTempDir() + "quv-bench-hostile-" + std::to_string(kind) + ".lxf";
  rt::ZipWriter writer;
  rt::zipWriterOpen(writer, path, 9);
  rt::zipWriterAddData(writer, "x.lef", xml);
  // A ZIP archive has its directory at the end, so it has to be closed before anything reads it.
  rt::zipWriterClose(writer);
  // Listed for deletion by main, while the map below serves repeated calls for the same kind.
  hostileFiles.push_back(path);
  return made.emplace(kind, path).first->second;
}

void BM_LenexHostileArchive(benchmark::State& state) {
  const std::string& path = hostileArchive(static_cast<int>(state.range(0)));
  double peak = 0;
  for (auto _ : state) {
    logCreate(kLenexProtocol);  // the last run's findings go before counting starts
    long long before = peakheap::start();
    LENEX_DOCUMENT* d = lenexReadFile(path);
    // The result is not checked for null, as refusing the archive is also an outcome worth
    // measuring; the count of findings below helps tell what happened.
    benchmark::DoNotOptimize(d);
    dataFreeDocument(d);
    peak = static_cast<double>(peakheap::stop() - before);
  }
  // An absolute figure, because the archive is tiny beside what it unpacks to and a multiple of
  // its size would say little.
  state.counters["Spitze MB"] = peak / (1024 * 1024);
  state.counters["Archiv KB"] = static_cast<double>(rt::fsSize(path)) / 1024;
  state.counters["Meldungen"] = static_cast<double>(logCount(kLenexProtocol, 6));
}

// A Latin-1 file whose 20,000 attribute names XML does not allow in UTF-8, read and saved again.
void BM_LenexLatin1Names(benchmark::State& state) {
  std::string xml = "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><LENEX version=\"3.0\"><MEETS>";
  // The byte AA is one Latin-1 character in the attribute name. The "=" after it ends the hex
  // escape; a hex digit in that place would be read as part of it. Each element has its own number
  // as the value.
  for (int i = 0; i < 20000; ++i)
    xml += "<MEET name=\"M\" city=\"C\" nation=\"GER\" x\xAA=\"" + std::to_string(i) + "\"/>";
  xml += "</MEETS></LENEX>";
  std::string in = rt::sysTempDir() + "quv-bench-latin1.lef",
              out = rt::sysTempDir() + "quv-bench-latin1-out.lef";
  rt::fsWriteFileAtomic(in, xml);
  // Both paths are listed before the loop, so main also deletes them when reading or saving fails.
  hostileFiles.push_back(in);
  hostileFiles.push_back(out);
  double peak = 0;
  for (auto _ : state) {
    logCreate(kLenexProtocol);  // the last run's findings go before counting starts
    long long before = peakheap::start();
    LENEX_DOCUMENT* d = lenexReadFile(in);
    // Saving is tried only if reading gave a document, and its memory counts towards the same
    // peak.
    if (!d || !lenexSaveFile(d, out)) state.SkipWithError("reading or saving failed");
    dataFreeDocument(d);
    peak = static_cast<double>(peakheap::stop() - before);
  }
  state.counters["Spitze MB"] = peak / (1024 * 1024);
}

// The AGEDATE whose month overflowed the date arithmetic.
void BM_ConvHostileDate(benchmark::State& state) {
  // The month is larger than a 64-bit integer can hold. The converted value is not checked, only
  // kept from being optimised away.
  for (auto _ : state) benchmark::DoNotOptimize(convDate("1-99999999999999999999-1", CONV_LENEX, CONV_DB));
}

}  // namespace

// Benchmarks run in the order of registration, so the heap is measured before the timed reads.
BENCHMARK(BM_LenexPeakHeap)->Arg(5000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_LenexHostileArchive)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_LenexLatin1Names)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_ConvHostileDate);
BENCHMARK(BM_XmlTreeParse)->Arg(5000)->Unit(benchmark::kMillisecond);
// Three sizes, each double the last, give the linear fit its points; the bare parse uses the same
// ones.
BENCHMARK(BM_LenexReadFile)
    ->Arg(1250)
    ->Arg(2500)
    ->Arg(5000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);
BENCHMARK(BM_ExpatBareParse)
    ->Arg(1250)
    ->Arg(2500)
    ->Arg(5000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);
// The same function once more under a name of its own, with one size and repetitions. main looks
// up this name with "/5000" appended, so the name, the size and the goal below change together.
BENCHMARK(BM_LenexReadFile)
    ->Name("BM_LenexReadFileRepeated")
    ->Arg(5000)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(bench::reps(5))
    ->ComputeStatistics("min", benchMinimum);
BENCHMARK(BM_ExpatBareParse)
    ->Name("BM_ExpatBareParseRepeated")
    ->Arg(5000)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(bench::reps(5))
    ->ComputeStatistics("min", benchMinimum);

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  reporter.printGoal("LENEX lesen / expat allein", "BM_LenexReadFileRepeated/5000",
                      "BM_ExpatBareParseRepeated/5000", 5);
  // Only the peak heap benchmark uses this counter name; the hostile inputs report "Spitze MB" and
  // are left out. The goal is printed beside the value without a verdict.
  for (const auto& [name, value] : reporter.counter)
    if (name.find("Spitze/Datei") != std::string::npos)
      std::printf("%s: %.2fx (Ziel <= 5)\n", name.c_str(), value);
  // The files are shared between benchmarks, so they can go only after all of them have run.
  for (const auto& [athletes, path] : files) rt::fsDelete(path);
  for (const std::string& path : hostileFiles) rt::fsDelete(path);
  return reporter.exitCode();
}
