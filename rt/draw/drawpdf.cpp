// PDF output on libharu: vector paths, UTF-8 text in embedded TrueType fonts, images.
#include <hpdf.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "rt/draw/draw.h"
#include "rt/fs.h"
#include "rt/draw/drawint.h"
#include "rt/draw/drawqt.h"

namespace rt {

namespace {

constexpr double kPt = 72.0 / 25.4;

// libharu gives a font in its UTF-8 encoding a copy of the encoding CMap as /ToUnicode: a
// "begincidrange" table, which is no ToUnicode map, so readers warn on every use and guess the
// text. The codes in the text are the characters' own UCS-2 values, so the right map is the
// identity; its ranges may not cross a high byte, and the surrogates stay out.
void identityToUnicode(HPDF_Font font) {
  auto* cmap = static_cast<HPDF_Dict>(HPDF_Dict_GetItem(font, "ToUnicode", HPDF_OCLASS_DICT));
  if (!cmap || !cmap->stream) return;
  std::vector<int> highs;
  for (int h = 0; h < 256; ++h)
    if (h < 0xD8 || h > 0xDF) highs.push_back(h);
  std::string text =
      "/CIDInit /ProcSet findresource begin\n12 dict begin\nbegincmap\n"
      "/CIDSystemInfo << /Registry (Adobe) /Ordering (UCS) /Supplement 0 >> def\n"
      "/CMapName /Adobe-Identity-UCS def\n/CMapType 2 def\n"
      "1 begincodespacerange\n<0000> <FFFF>\nendcodespacerange\n";
  char line[32];
  for (std::size_t i = 0; i < highs.size(); i += 100) {  // at most 100 entries a block
    const std::size_t n = std::min<std::size_t>(100, highs.size() - i);
    text += std::to_string(n) + " beginbfrange\n";
    for (std::size_t j = i; j < i + n; ++j) {
      std::snprintf(line, sizeof line, "<%02X00> <%02XFF> <%02X00>\n", highs[j], highs[j], highs[j]);
      text += line;
    }
    text += "endbfrange\n";
  }
  text += "endcmap\nCMapName currentdict /CMap defineresource pop\nend\nend\n";
  HPDF_MemStream_FreeData(cmap->stream);
  HPDF_Stream_Write(cmap->stream, reinterpret_cast<const HPDF_BYTE*>(text.data()), static_cast<HPDF_UINT>(text.size()));
  for (const char* key : {"Type", "CMapName", "CIDSystemInfo", "WMode"}) HPDF_Dict_RemoveElement(cmap, key);
}

class PdfOutput : public DrawOutput {
 public:
  PdfOutput(std::string path, double w, double h) : path_(std::move(path)), pageW_(w), pageH_(h) {}
  ~PdfOutput() override {
    if (pdf_) HPDF_Free(pdf_);
  }

  bool begin() override {
    if (pdf_ || pageW_ <= 0 || pageH_ <= 0) return false;
    pdf_ = HPDF_New(&PdfOutput::onError, this);
    if (!pdf_) return false;
    HPDF_SetCompressionMode(pdf_, HPDF_COMP_ALL);
    HPDF_UseUTFEncodings(pdf_);
    HPDF_SetCurrentEncoder(pdf_, "UTF-8");
    HPDF_SetInfoAttr(pdf_, HPDF_INFO_CREATOR, "QUV");
    return addPage(pageW_, pageH_);
  }

  // The file is written to a temporary name in the target's folder and renamed over the
  // target only when libharu reports a complete save, so a failed write never leaves a
  // half-written PDF behind or counts as written.
  bool end() override {
    if (!pdf_ || failed_) return finish(false);
    std::string tmpl = path_ + ".XXXXXX";
    int fd = mkstemp(tmpl.data());
    if (fd < 0) return finish(false);
    close(fd);
    chmod(tmpl.c_str(), 0666 & ~rt::fsUmask());
    errors_ = 0;
    HPDF_STATUS st = HPDF_SaveToFile(pdf_, tmpl.c_str());
    bool ok = st == HPDF_OK && errors_ == 0;
    if (ok) ok = std::rename(tmpl.c_str(), path_.c_str()) == 0;
    if (!ok) std::remove(tmpl.c_str());
    return finish(ok);
  }

  bool newPage(double w, double h) override {
    if (!pdf_) return false;
    return addPage(w > 0 ? w : pageW_, h > 0 ? h : pageH_);
  }

  void setPageSize(double w, double h) override {
    if (!page_ || w <= 0 || h <= 0) return;
    curW_ = w;
    curH_ = h;
    HPDF_Page_SetWidth(page_, static_cast<HPDF_REAL>(w * kPt));
    HPDF_Page_SetHeight(page_, static_cast<HPDF_REAL>(h * kPt));
  }

  double width() const override { return curW_; }
  double height() const override { return curH_; }
  double resolutionX() const override { return 72; }

  void fillAll() override {
    if (!page_) return;
    fillColor();
    HPDF_Page_Rectangle(page_, 0, 0, static_cast<HPDF_REAL>(curW_ * kPt),
                        static_cast<HPDF_REAL>(curH_ * kPt));
    HPDF_Page_Fill(page_);
  }

  void drawImage(long long image, double x, double y, double w, double h, int alpha) override {
    if (!page_ || w <= 0 || h <= 0) return;
    HPDF_Image img = pdfImage(image);
    if (!img) return;
    setAlpha(std::clamp(alpha, 0, 255));
    HPDF_Page_DrawImage(page_, img, X(x), Y(y + h), static_cast<HPDF_REAL>(w * sx_ * kPt),
                        static_cast<HPDF_REAL>(h * sy_ * kPt));
  }

  void pushClip(double x, double y, double w, double h) override {
    if (!page_) return;
    HPDF_Page_GSave(page_);
    alphaStack_.push_back(alpha_);
    HPDF_Page_Rectangle(page_, X(x), Y(y + h), static_cast<HPDF_REAL>(w * sx_ * kPt),
                        static_cast<HPDF_REAL>(h * sy_ * kPt));
    HPDF_Page_Clip(page_);
    HPDF_Page_EndPath(page_);
  }

  void popClip() override {
    if (!page_ || alphaStack_.empty()) return;
    HPDF_Page_GRestore(page_);
    alpha_ = alphaStack_.back();
    alphaStack_.pop_back();
  }

 protected:
  void fillOps(const std::vector<DrawPathOp>& ops) override {
    if (!page_) return;
    fillColor();
    emitPath(ops);
    HPDF_Page_Fill(page_);
  }

  void strokeOps(const std::vector<DrawPathOp>& ops, double width, int cap) override {
    if (!page_) return;
    DrawColor c = color_;
    HPDF_Page_SetRGBStroke(page_, (c & 0xFF) / 255.0f, ((c >> 8) & 0xFF) / 255.0f,
                           ((c >> 16) & 0xFF) / 255.0f);
    setAlpha(static_cast<int>((c >> 24) & 0xFF));
    HPDF_Page_SetLineWidth(page_, static_cast<HPDF_REAL>(width * std::sqrt(sx_ * sy_) * kPt));
    HPDF_Page_SetLineCap(page_, cap == DRAW_CAP_SQUARE ? HPDF_PROJECTING_SCUARE_END : HPDF_BUTT_END);
    HPDF_Page_SetLineJoin(page_, HPDF_MITER_JOIN);
    emitPath(ops);
    HPDF_Page_Stroke(page_);
  }

  void textRun(double x, double baseline, const std::string& text) override {
    if (!page_) return;
    HPDF_Font font = pdfFont();
    if (!font) return;
    // Clean UTF-8 only: the encoder of libharu does not guard against broken sequences.
    std::string clean = drawint::encodeText(drawint::decodeText(text));
    if (clean.empty()) return;
    fillColor();
    HPDF_Page_BeginText(page_);
    HPDF_Page_SetFontAndSize(page_, font, static_cast<HPDF_REAL>(fontSize_ * sy_ * kPt));
    HPDF_Page_TextOut(page_, X(x), Y(baseline), clean.c_str());
    HPDF_Page_EndText(page_);
  }

 private:
  static void onError(HPDF_STATUS, HPDF_STATUS, void* user) {
    auto* self = static_cast<PdfOutput*>(user);
    ++self->errors_;
    // A single failed operation (such as a glyph the font lacks) must not stop the document.
    if (self->pdf_) HPDF_ResetError(self->pdf_);
  }

  bool finish(bool ok) {
    if (pdf_) HPDF_Free(pdf_);
    pdf_ = nullptr;
    page_ = nullptr;
    return ok;
  }

  bool addPage(double w, double h) {
    page_ = HPDF_AddPage(pdf_);
    if (!page_) {
      failed_ = true;
      return false;
    }
    alpha_ = 255;
    alphaStack_.clear();
    setPageSize(w, h);
    return true;
  }

  HPDF_REAL X(double x) const { return static_cast<HPDF_REAL>(x * sx_ * kPt); }
  HPDF_REAL Y(double y) const { return static_cast<HPDF_REAL>((curH_ - y * sy_) * kPt); }

  void emitPath(const std::vector<DrawPathOp>& ops) {
    for (const auto& op : ops) {
      switch (op.kind) {
        case DrawPathOp::Move:
          HPDF_Page_MoveTo(page_, X(op.x), Y(op.y));
          break;
        case DrawPathOp::Line:
          HPDF_Page_LineTo(page_, X(op.x), Y(op.y));
          break;
        case DrawPathOp::Cubic:
          HPDF_Page_CurveTo(page_, X(op.x1), Y(op.y1), X(op.x2), Y(op.y2), X(op.x), Y(op.y));
          break;
        case DrawPathOp::Close:
          HPDF_Page_ClosePath(page_);
          break;
      }
    }
  }

  void fillColor() {
    DrawColor c = color_;
    HPDF_Page_SetRGBFill(page_, (c & 0xFF) / 255.0f, ((c >> 8) & 0xFF) / 255.0f, ((c >> 16) & 0xFF) / 255.0f);
    setAlpha(static_cast<int>((c >> 24) & 0xFF));
  }

  void setAlpha(int alpha) {
    if (alpha == alpha_) return;
    auto it = states_.find(alpha);
    if (it == states_.end()) {
      HPDF_ExtGState gs = HPDF_CreateExtGState(pdf_);
      if (!gs) return;
      HPDF_ExtGState_SetAlphaFill(gs, static_cast<HPDF_REAL>(alpha / 255.0));
      HPDF_ExtGState_SetAlphaStroke(gs, static_cast<HPDF_REAL>(alpha / 255.0));
      it = states_.emplace(alpha, gs).first;
    }
    HPDF_Page_SetExtGState(page_, it->second);
    alpha_ = alpha;
  }

  HPDF_Font pdfFont() {
    std::string file = drawFontFile(font_);
    if (file.empty()) return nullptr;
    auto it = fonts_.find(file);
    if (it != fonts_.end()) return it->second;
    HPDF_Font font = nullptr;
    const char* name = HPDF_LoadTTFontFromFile(pdf_, file.c_str(), HPDF_TRUE);
    if (name) font = HPDF_GetFont(pdf_, name, "UTF-8");
    if (font) identityToUnicode(font);
    fonts_[file] = font;
    return font;
  }

  // One image object per picture and document: every page that shows the same pixels (copies of
  // one picture share them) refers to it. A JPEG file goes in as it is; other pictures go in as
  // 8-bit PNG, which is what the library reads correctly (a 16-bit one comes out with its
  // channels and rows mixed up).
  HPDF_Image pdfImage(long long image) {
    QImage* img = drawImageQt(image);
    if (!img) return nullptr;
    const qint64 key = img->cacheKey();
    auto it = images_.find(key);
    if (it != images_.end()) return it->second;
    HPDF_Image out = nullptr;
    if (const std::string* jpeg = drawImageJpeg(image))
      out = HPDF_LoadJpegImageFromMem(pdf_, reinterpret_cast<const HPDF_BYTE*>(jpeg->data()),
                                      static_cast<HPDF_UINT>(jpeg->size()));
    if (!out) {
      QImage eight;
      switch (img->format()) {
        case QImage::Format_RGB32:
        case QImage::Format_ARGB32:
        case QImage::Format_Grayscale8:
        case QImage::Format_Indexed8:
        case QImage::Format_Mono:
        case QImage::Format_MonoLSB:
        case QImage::Format_RGB888:
          eight = *img;
          break;
        default:
          eight = img->convertToFormat(img->hasAlphaChannel() ? QImage::Format_ARGB32 : QImage::Format_RGB32);
          break;
      }
      QByteArray bytes;
      QBuffer buf(&bytes);
      buf.open(QIODevice::WriteOnly);
      if (eight.save(&buf, "PNG"))
        out = HPDF_LoadPngImageFromMem(pdf_, reinterpret_cast<const HPDF_BYTE*>(bytes.constData()),
                                       static_cast<HPDF_UINT>(bytes.size()));
    }
    images_[key] = out;
    return out;
  }

  std::string path_;
  double pageW_, pageH_;
  double curW_ = 0, curH_ = 0;
  HPDF_Doc pdf_ = nullptr;
  HPDF_Page page_ = nullptr;
  int errors_ = 0;
  bool failed_ = false;
  int alpha_ = 255;
  std::vector<int> alphaStack_;
  std::map<int, HPDF_ExtGState> states_;
  std::map<std::string, HPDF_Font> fonts_;
  std::map<qint64, HPDF_Image> images_;  // by the pixels' cacheKey
};

}  // namespace

std::unique_ptr<DrawOutput> drawOpenPdf(const std::string& path, double widthMm, double heightMm) {
  if (path.empty() || widthMm <= 0 || heightMm <= 0) return nullptr;
  drawEnsureApp();
  return std::make_unique<PdfOutput>(path, widthMm, heightMm);
}

}  // namespace rt
