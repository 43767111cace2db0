// Vector outputs on Qt paint devices: images, canvas controls and the printer.
#include <QApplication>
#include <QGlyphRun>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPainterPath>
#include <QPrintDialog>
#include <QPrinter>
#include <QRawFont>
#include <QWidget>
#include <algorithm>
#include <cmath>
#include <map>
#include <memory>

#include "rt/draw/draw.h"
#include "rt/draw/drawint.h"
#include "rt/draw/drawqt.h"
#include "rt/gui/gui.h"
#include "rt/gui/gui_qt.h"

namespace rt {

namespace {

// Draws paths, images and text given in millimetres onto a Qt paint device, and runs the one print
// job of the process. An output for an image or a canvas makes its own painter in begin(), while
// drawOpenPrinter lends out the painter that drawPrintJobStart opened, so a job must be started
// before its output and ended after it. Shapes are drawn under a millimetre scale, text and full
// fills in plain device pixels, so each call sets the transform it needs.
QColor toQColor(DrawColor c) {
  return QColor(static_cast<int>(c & 0xFF), static_cast<int>((c >> 8) & 0xFF),
                static_cast<int>((c >> 16) & 0xFF), static_cast<int>((c >> 24) & 0xFF));
}

// An empty function stands for the default, the GUI layer's canvases; findCanvas tests for that.
DrawCanvasLookup& canvasLookup() {
  static DrawCanvasLookup lookup;
  return lookup;
}

// The running print job: its printer and the painter that stays open across its pages.
struct PrintJob {
  // Kept from job to job, so the page setup chosen in the dialog still holds when a job starts;
  // the painter exists only while a job runs.
  std::unique_ptr<QPrinter> printer;
  std::unique_ptr<QPainter> painter;
  QPageLayout::Orientation orientation = QPageLayout::Portrait;  // as the job began
};
PrintJob& job() {
  static auto* j = new PrintJob();  // kept until the process ends, like the application object
  return *j;
}
// Made on first use, because a QPrinter needs the application object. Full page mode puts the
// origin at the corner of the paper instead of the printable area.
QPrinter& printer() {
  auto& j = job();
  if (!j.printer) {
    drawEnsureApp();
    j.printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    j.printer->setFullPage(true);
    j.printer->setPageSize(QPageSize(QPageSize::A4));
  }
  return *j.printer;
}

// Works with a painter of its own or with a borrowed one. p_ is the painter in use and is null
// before begin() and after end(), which turns the drawing calls into no-ops.
class QtOutput : public DrawOutput {
 public:
  QtOutput(QPaintDevice* device, QPainter* shared, std::function<void()> done)
      : dev_(device), shared_(shared), done_(std::move(done)) {
    dpmmX_ = device->logicalDpiX() / 25.4;
    dpmmY_ = device->logicalDpiY() / 25.4;
    // An image keeps its resolution exactly; the device's dpi figures are whole numbers.
    if (auto* img = dynamic_cast<QImage*>(device);
        img && img->dotsPerMeterX() > 0 && img->dotsPerMeterY() > 0) {
      // At 1000 dots per metre this gives exactly 1 pixel per millimetre; the rounded 25 dpi would
      // give 0.984. The raster drawing relies on the exact value.
      dpmmX_ = img->dotsPerMeterX() / 1000.0;
      dpmmY_ = img->dotsPerMeterY() / 1000.0;
    }
    if (auto* pr = dynamic_cast<QPrinter*>(device)) {
      dpmmX_ = dpmmY_ = pr->resolution() / 25.4;
      printer_ = pr;
    }
  }
  ~QtOutput() override {
    // A borrowed painter is left alone here, since the print job ends it. An output dropped
    // without end() does not run done_.
    if (p_ && p_ == own_.get() && p_->isActive()) p_->end();
  }

  bool begin() override {
    if (shared_) {
      if (!shared_->isActive()) return false;
      p_ = shared_;
    } else {
      own_ = std::make_unique<QPainter>();
      if (!own_->begin(dev_)) return false;
      p_ = own_.get();
    }
    p_->setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform);
    return true;
  }

  bool end() override {
    // A second end() reports false and does not run done_ again.
    if (!p_) return false;
    // A borrowed painter goes on to the next output, which must not inherit this scale.
    p_->resetTransform();
    if (p_ == own_.get()) p_->end();
    p_ = nullptr;
    // Runs after an own painter has closed, so the receiver sees the finished picture.
    if (done_) done_();
    return true;
  }

  bool newPage(double w, double h) override {
    // The first page of a print job is opened by the job itself; a landscape page turns the
    // paper for the pages that follow.
    if (!printer_) return true;
    // Must come before newPage(), as Qt applies page layout changes to the next page. 297 x 210
    // gives landscape, a square page portrait; a zero size keeps the current orientation.
    if (w > 0 && h > 0) printer_->setPageOrientation(w > h ? QPageLayout::Landscape : QPageLayout::Portrait);
    return printer_->newPage();
  }
  void setPageSize(double, double) override {}

  // An image 2480 pixels wide at 11.811 pixels per millimetre reports about 210.
  double width() const override { return dev_->width() / dpmmX_; }
  double height() const override { return dev_->height() / dpmmY_; }
  double resolutionX() const override { return dpmmX_ * 25.4; }

  void fillAll() override {
    if (!p_) return;
    // The rectangle is in device pixels, so a scale left by an earlier call would enlarge it.
    p_->resetTransform();
    p_->fillRect(QRect(0, 0, dev_->width(), dev_->height()), toQColor(color_));
  }

  void drawImage(long long image, double x, double y, double w, double h, int alpha) override {
    QImage* img = drawImageQt(image);
    if (!p_ || !img || w <= 0 || h <= 0) return;
    mm();
    // Confines the opacity to this picture; later fills and text would otherwise fade too.
    p_->save();
    p_->setOpacity(std::clamp(alpha, 0, 255) / 255.0);
    p_->drawImage(QRectF(x, y, w, h), *img);
    p_->restore();
  }

  void pushClip(double x, double y, double w, double h) override {
    if (!p_) return;
    mm();
    // Saved after the scale is set and restored by popClip. Each push needs exactly one pop, since
    // nothing here counts them.
    p_->save();
    // A nested clip can only narrow the one around it.
    p_->setClipRect(QRectF(x, y, w, h), p_->hasClipping() ? Qt::IntersectClip : Qt::ReplaceClip);
  }
  void popClip() override {
    if (p_) p_->restore();
  }

 protected:
  void fillOps(const std::vector<DrawPathOp>& ops) override {
    if (!p_) return;
    mm();
    QPainterPath path = toPath(ops);
    // A QPainterPath fills odd-even by default; the winding rule is the one the PDF output's fill
    // uses, so overlapping figures look the same in both.
    path.setFillRule(Qt::WindingFill);
    p_->fillPath(path, toQColor(color_));
  }

  void strokeOps(const std::vector<DrawPathOp>& ops, double width, int cap) override {
    if (!p_) return;
    mm();
    // The pen width is in millimetres and grows with the transform: 0.5 at 11.811 pixels per
    // millimetre is about 5.9 pixels.
    QPen pen(toQColor(color_), width, Qt::SolidLine, cap == DRAW_CAP_SQUARE ? Qt::SquareCap : Qt::FlatCap,
             Qt::MiterJoin);
    p_->strokePath(toPath(ops), pen);
  }

  void textRun(double x, double baseline, const std::string& text) override {
    drawint::Face* face = drawint::fontFace(font_);
    if (!p_ || !face) return;
    // Glyphs are placed in device pixels by the engine's own advances, so every output sets
    // a line exactly as it was measured.
    const double kx = dpmmX_ * sx_, ky = dpmmY_ * sy_;
    // Glyph shapes take their size from the vertical scale; the horizontal one only spaces them.
    const double px = fontSize_ * ky;
    if (px <= 0.01) return;
    QRawFont& raw = rawAt(face, px);
    std::u32string t = drawint::decodeText(text);
    QList<quint32> glyphs;
    QList<QPointF> pos;
    glyphs.reserve(static_cast<qsizetype>(t.size()));
    pos.reserve(static_cast<qsizetype>(t.size()));
    long pen = 0;
    const double by = baseline * ky;
    for (char32_t c : t) {
      const auto& g = face->glyph(c);
      glyphs.push_back(g.index);
      // The pen counts thousandths of the font size: at size 4, a pen of 1500 puts the glyph 6 mm
      // right of x.
      pos.push_back(QPointF(x * kx + pen * fontSize_ / 1000.0 * kx, by));
      pen += g.adv1000;
    }
    QGlyphRun run;
    run.setRawFont(raw);
    run.setGlyphIndexes(glyphs);
    run.setPositions(pos);
    // The positions are already device pixels and would be scaled twice under the millimetre
    // transform.
    p_->resetTransform();
    p_->setPen(toQColor(color_));
    p_->drawGlyphRun(QPointF(0, 0), run);
  }

 private:
  // Replaces the transform instead of adding to it, so repeated calls do not pile up scales.
  void mm() { p_->setWorldTransform(QTransform::fromScale(dpmmX_ * sx_, dpmmY_ * sy_)); }

  static QPainterPath toPath(const std::vector<DrawPathOp>& ops) {
    QPainterPath path;
    for (const auto& op : ops) {
      switch (op.kind) {
        case DrawPathOp::Move:
          path.moveTo(op.x, op.y);
          break;
        case DrawPathOp::Line:
          path.lineTo(op.x, op.y);
          break;
        case DrawPathOp::Cubic:
          path.cubicTo(op.x1, op.y1, op.x2, op.y2, op.x, op.y);
          break;
        case DrawPathOp::Close:
          path.closeSubpath();
          break;
      }
    }
    return path;
  }

  QRawFont& rawAt(drawint::Face* face, double px) {
    // Sizes are told apart to 1/64 pixel: 12 and 12.004 both give 768 and share one font.
    auto key = std::make_pair(face, std::lround(px * 64));
    auto it = raws_.find(key);
    if (it == raws_.end()) {
      // A copy, because the glyph metrics depend on the face's own font staying at its em size.
      QRawFont r = face->raw;
      r.setPixelSize(px);
      it = raws_.emplace(key, r).first;
    }
    return it->second;
  }

  QPaintDevice* dev_;
  QPainter* shared_;
  std::function<void()> done_;
  QPrinter* printer_ = nullptr;
  std::unique_ptr<QPainter> own_;
  QPainter* p_ = nullptr;
  double dpmmX_ = 96 / 25.4, dpmmY_ = 96 / 25.4;
  std::map<std::pair<drawint::Face*, long>, QRawFont> raws_;
};

}  // namespace

void drawSetCanvasLookup(DrawCanvasLookup lookup) {
  canvasLookup() = std::move(lookup);
}

std::unique_ptr<DrawOutput> drawOpenDevice(QPaintDevice* device, std::function<void()> done) {
  // Only the pointer is kept, so the device must outlive the output. The caller still has to call
  // begin().
  if (!device || device->width() <= 0 || device->height() <= 0) return nullptr;
  drawEnsureApp();
  return std::make_unique<QtOutput>(device, nullptr, std::move(done));
}

std::unique_ptr<DrawOutput> drawOpenImage(long long image) {
  return drawOpenDevice(drawImageQt(image));
}

namespace {

// A canvas control: the one the lookup names, by default the GUI layer's canvas image.
bool findCanvas(long long control, DrawCanvasTarget& target) {
  // A lookup put in place has the last word; its failure does not fall back to the GUI layer.
  if (canvasLookup()) return canvasLookup()(control, target);
  QImage* img = guiCanvasQImage(control);
  if (!img) return false;
  target.device = img;
  target.done = [control] { guiCanvasRefresh(control); };
  return true;
}

}  // namespace

std::unique_ptr<DrawOutput> drawOpenCanvas(long long control) {
  DrawCanvasTarget target;
  if (!findCanvas(control, target)) return nullptr;
  return drawOpenDevice(target.device, std::move(target.done));
}

double drawCanvasResolution(long long control) {
  DrawCanvasTarget target;
  if (!findCanvas(control, target) || !target.device) return 0;
  // 3780 dots per metre give 96.012 dpi, where the device's own figure would be a whole number.
  if (auto* img = dynamic_cast<QImage*>(target.device); img && img->dotsPerMeterX() > 0)
    return img->dotsPerMeterX() * 0.0254;
  return target.device->logicalDpiX();
}

std::unique_ptr<DrawOutput> drawOpenPrinter() {
  auto& j = job();
  if (!j.painter || !j.painter->isActive()) return nullptr;
  return std::make_unique<QtOutput>(j.printer.get(), j.painter.get(), std::function<void()>());
}

bool drawPrinterDialog() {
  QPrintDialog dialog(&printer(), QApplication::activeWindow());
  return dialog.exec() == QDialog::Accepted;
}

bool drawPrintJobStart(const std::string& name, const std::string& outputFile) {
  auto& j = job();
  QPrinter& pr = printer();
  if (j.painter && j.painter->isActive()) return false;
  pr.setDocName(QString::fromStdString(name));
  pr.setOutputFileName(QString::fromStdString(outputFile));
  // Taken before any page can turn the paper, so that drawPrintJobEnd can put it back.
  j.orientation = pr.pageLayout().orientation();
  j.painter = std::make_unique<QPainter>();
  if (!j.painter->begin(&pr)) {
    // Without this a failed start would look like a job to drawPrintJobEnd.
    j.painter.reset();
    return false;
  }
  return true;
}

// Outputs from drawOpenPrinter must be ended first, as their end() still uses this painter.
bool drawPrintJobEnd() {
  auto& j = job();
  if (!j.painter) return false;
  bool ok = j.painter->end();
  j.painter.reset();
  j.printer->setPageOrientation(j.orientation);  // landscape pages of a document do not stick
  return ok;
}

}  // namespace rt
