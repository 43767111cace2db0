// Certificates at a real meet's size: 600 certificates of the shipped template on a 1 MB A4 JPEG
// background, laid out and written as PDF, against libharu alone writing the same pages with the
// picture embedded once. Goals: time at most 3x, the file at most the picture plus 20 KB a page,
// and the peak memory not growing with the picture per certificate (the picture is held once,
// whatever the count; a further certificate adds only its page, at most 64 KB).
#include <benchmark/benchmark.h>
#include <hpdf.h>
#include <unistd.h>

#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QPainter>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "app/prefs.h"
#include "bench/bare_pdf.h"
#include "bench/peak_heap.h"
#include "bench/ratio_reporter.h"
#include "meet/wkurkunde.h"
#include "print/VecVi.h"
#include "rt/draw/draw.h"
#include "rt/draw/drawqt.h"
#include "rt/fs.h"

namespace {

const int kCount = static_cast<int>(bench::sized(600, 6));
const int kFew = static_cast<int>(bench::sized(100, 2));
constexpr long long kPictureBytes = 1000 * 1000;

std::string folder() {
  static const std::string dir = "/tmp/quv-bench-ukd-" + std::to_string(getpid()) + "/";
  return dir;
}
std::string picturePath() {
  return folder() + "urkunden/hintergrund.jpg";
}

// A scanned-looking A4 page at 200 dpi: a frame, gradients and fine grain, saved as JPEG at the
// best quality that stays within 1 MB.
long long makePicture() {
  QImage img(1654, 2339, QImage::Format_RGB32);
  unsigned seed = 12345;
  for (int y = 0; y < img.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
    for (int x = 0; x < img.width(); ++x) {
      seed = seed * 1103515245u + 12345u;
      const int grain = static_cast<int>((seed >> 16) & 31) - 16;
      const int r = 235 + grain - (x * 20 / img.width()), g = 228 + grain - (y * 25 / img.height());
      line[x] = qRgb(std::clamp(r, 0, 255), std::clamp(g, 0, 255), std::clamp(200 + grain, 0, 255));
    }
  }
  QPainter p(&img);
  p.setPen(QPen(QColor(30, 60, 140), 24));
  p.drawRect(80, 80, img.width() - 160, img.height() - 160);
  p.setPen(QPen(QColor(180, 140, 40), 6));
  p.drawRect(130, 130, img.width() - 260, img.height() - 260);
  p.end();
  QByteArray bytes;
  for (int quality = 98; quality >= 30; --quality) {
    bytes.clear();
    QBuffer buf(&bytes);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, "JPEG", quality);
    if (bytes.size() <= kPictureBytes) break;
  }
  rt::fsMakeDirs(folder() + "urkunden/");
  if (!rt::fsWriteFileAtomic(picturePath(),
                             std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()))))
    return 0;
  return bytes.size();
}

// The shipped template with the picture as its background.
WKURKUNDE_VORLAGE vorlage() {
  std::string xml;
  const std::string shipped = QUV_TEMPLATE;
  WKURKUNDE_VORLAGE v;
  std::string error;
  if (!rt::fsReadFile(shipped, xml) || !wkurkundeParse(xml, v, error)) std::abort();
  v.zHintergrund = "hintergrund.jpg";
  return v;
}

// Certificates of a masters meet: long club names, double names, accents, places 1 to 3.
std::vector<WKURKUNDE_WERTE> urkunden(int n) {
  const char* names[] = {"Müller-Lüdenscheidt, Anna-Katharina", "Thévenaz, Jean-Édouard", "Weiß, Käthe",
                         "Ærøskøbing-Groß, Zoë", "Dupont, Marie"};
  const char* clubs[] = {"Schwimmklub Musterstadt und Umgebung – Société de Natation Régionale Masters Ouest",
                         "SC Zürich", "Schwimmverein Limmat Masters", "Nuoto Club Lugano e Dintorni",
                         "Cercle des Nageurs de Genève"};
  std::vector<WKURKUNDE_WERTE> out;
  for (int i = 0; i < n; ++i)
    out.push_back({{"veranstaltung", "Internationale Schweizer Masters-Meisterschaften Langbahn"},
                   {"datum", "30.06.2024 - 02.07.2024"},
                   {"ort", "Sursee"},
                   {"wettkampf", "Wettkampf " + std::to_string(1 + i / 30) + " - 100m Freistil weiblich"},
                   {"wertung", "Altersklasse " + std::to_string(25 + 5 * (i % 14))},
                   {"platz", std::to_string(1 + i % 3)},
                   {"name", names[i % 5]},
                   {"jahrgang", std::to_string(1950 + i % 50)},
                   {"verein", clubs[i % 5]},
                   {"zeit", "1:0" + std::to_string(i % 10) + "," + std::to_string(10 + i % 90)},
                   {"schwimmer", ""}});
  return out;
}

struct Fixture {
  long long pictureBytes = 0;
  WKURKUNDE_VORLAGE v;
  std::vector<WKURKUNDE_WERTE> all, few;
};

Fixture& fixture() {
  static Fixture* f = [] {
    auto* x = new Fixture;
    x->pictureBytes = makePicture();
    if (x->pictureBytes <= 0) std::abort();
    prefsStr("Vorlagen-Pfad", 1, folder());
    x->v = vorlage();
    x->all = urkunden(kCount);
    x->few = urkunden(kFew);
    return x;
  }();
  return *f;
}

// The program's way: the document of the certificates, written as PDF. The size of the file.
long long writeCertificates(const std::vector<WKURKUNDE_WERTE>& list, const std::string& path) {
  std::string error;
  VECVI_DOCUMENT* d = wkurkundeDocument(fixture().v, list, true, error);
  if (!d) return -1;
  const bool ok = vecviOutputPdf(d, path) == 1;
  vecviFree(d);
  return ok ? rt::fsSize(path) : -1;
}

double gFileBytes = 0;

void BM_Urkunden(benchmark::State& state) {
  Fixture& f = fixture();
  const std::string path = folder() + "urkunden.pdf";
  for (auto _ : state) {
    const long long size = writeCertificates(f.all, path);
    if (size < 0) state.SkipWithError("PDF nicht geschrieben");
    gFileBytes = static_cast<double>(size);
  }
  state.counters["Urkunden"] = static_cast<double>(f.all.size());
  state.counters["Datei_KiB"] = gFileBytes / 1024.0;
}
BENCHMARK(BM_Urkunden)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(bench::reps(3))
    ->ComputeStatistics("min", benchMinimum);

// libharu alone: the JPEG embedded once, each page the picture and the filled texts of the
// template, centred in their boxes at the template's sizes.
void BM_BareLibharu(benchmark::State& state) {
  Fixture& f = fixture();
  const std::string path = folder() + "bare.pdf";
  const float mm = 72.0f / 25.4f;
  for (auto _ : state) {
    bench::BareDoc pdf;
    HPDF_SetCurrentEncoder(pdf.doc(), "UTF-8");
    HPDF_Font plain = pdf.font("LiberationSans-Regular.ttf");
    HPDF_Font heavy = pdf.font("LiberationSans-Bold.ttf");
    HPDF_Image image = HPDF_LoadJpegImageFromFile(pdf.doc(), picturePath().c_str());
    if (!plain || !heavy || !image) {
      state.SkipWithError("libharu");
      break;
    }
    for (const WKURKUNDE_WERTE& values : f.all) {
      HPDF_Page page = HPDF_AddPage(pdf.doc());
      HPDF_Page_SetSize(page, HPDF_PAGE_SIZE_A4, HPDF_PAGE_PORTRAIT);
      HPDF_Page_DrawImage(page, image, 0, 0, 210 * mm, 297 * mm);
      HPDF_Page_BeginText(page);
      for (const WKURKUNDE_TEXT& t : f.v.Texte) {
        const std::string text = wkurkundeFill(t.zText, values);
        HPDF_Font font = t.iStil & VECVI_FONT_BOLD ? heavy : plain;
        const float size = static_cast<float>(t.dGroesse) * mm;
        HPDF_Page_SetFontAndSize(page, font, size);
        const float w = HPDF_Page_TextWidth(page, text.c_str());
        HPDF_Page_TextOut(page, static_cast<float>(t.dX + t.dBreite / 2) * mm - w / 2,
                          static_cast<float>(297 - t.dY - t.dHoehe / 2) * mm, text.c_str());
      }
      HPDF_Page_EndText(page);
    }
    if (!pdf.save(path)) state.SkipWithError("PDF nicht geschrieben");
  }
}
BENCHMARK(BM_BareLibharu)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(bench::reps(3))
    ->ComputeStatistics("min", benchMinimum);

// Peak heap of the program's run for few and for all certificates.
double gPeakFew = 0, gPeakAll = 0;

void BM_PeakMemory(benchmark::State& state) {
  Fixture& f = fixture();
  const std::string path = folder() + "peak.pdf";
  for (auto _ : state) {
    long long before = peakheap::start();
    if (writeCertificates(f.few, path) < 0) state.SkipWithError("PDF nicht geschrieben");
    gPeakFew = static_cast<double>(peakheap::stop() - before);
    before = peakheap::start();
    if (writeCertificates(f.all, path) < 0) state.SkipWithError("PDF nicht geschrieben");
    gPeakAll = static_cast<double>(peakheap::stop() - before);
  }
  state.counters["Spitze_wenige_MiB"] = gPeakFew / (1024.0 * 1024.0);
  state.counters["Spitze_alle_MiB"] = gPeakAll / (1024.0 * 1024.0);
}
BENCHMARK(BM_PeakMemory)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(1);

}  // namespace

int main(int argc, char** argv) {
  rt::drawEnsureApp();
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  const Fixture& f = fixture();
  const char* tinyNote = bench::tiny() ? " [Kleinstlauf, ohne Aussage]" : "";
  reporter.printGoal("Urkunden als PDF / libharu allein mit einmal eingebettetem Bild", "BM_Urkunden",
                     "BM_BareLibharu", 3);
  // The file: the picture once, and per page no more than its texts.
  const double budget = static_cast<double>(f.pictureBytes) + 20.0 * 1024 * static_cast<double>(f.all.size());
  const bool sizeMet = gFileBytes > 0 && gFileBytes <= budget;
  std::printf("\nDateigröße von %zu Urkunden: %.0f KiB, Bild %.0f KiB, Grenze %.0f KiB %s%s\n", f.all.size(),
              gFileBytes / 1024, static_cast<double>(f.pictureBytes) / 1024, budget / 1024,
              sizeMet ? "erreicht" : "VERFEHLT", tinyNote);
  // Memory: the picture is held once, whatever the count; what each further certificate adds is
  // its page in the layout (its texts' elements) and in libharu's document, some 30 KB. A picture
  // held per page would add its decoded size, megabytes, per certificate.
  const double extra = static_cast<double>(f.all.size() - f.few.size());
  const double perCertificate = extra > 0 ? (gPeakAll - gPeakFew) / extra : 0;
  const bool memoryMet = gPeakAll > 0 && perCertificate <= 64.0 * 1024;
  std::printf(
      "Speicherspitze: %.1f MiB bei %zu, %.1f MiB bei %zu Urkunden, %.1f KiB je weitere Urkunde, Grenze 64 "
      "KiB %s%s\n",
      gPeakFew / (1024.0 * 1024.0), f.few.size(), gPeakAll / (1024.0 * 1024.0), f.all.size(),
      perCertificate / 1024, memoryMet ? "erreicht" : "VERFEHLT", tinyNote);
  if (!sizeMet || !memoryMet) reporter.missedGoal = true;
  std::error_code ec;
  std::filesystem::remove_all(folder(), ec);
  return reporter.exitCode();
}
