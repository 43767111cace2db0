// Vector drawing in millimetres onto a canvas, the printer, a PDF file or an image, with one text engine for
// all.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace rt {

// Colours are 32-bit RGBA: red in the lowest byte, alpha in the top byte (0xFF000000 opaque black).
using DrawColor = std::uint32_t;

// ---------------------------------------------------------------------------------------------
// Fonts and the text engine. One metric (the advance widths of the TrueType file, in the same
// 1/1000 em units a PDF viewer uses) and one line breaker serve every output, so text measured
// for a layout wraps and aligns the same way on screen, on paper and in a PDF.

// Style flags of fonts; they add up.
enum DrawFontStyle : int {
  DRAW_FONT_UNDERLINE = 4,
  DRAW_FONT_STRIKEOUT = 8,
  DRAW_FONT_BOLD = 256,
  DRAW_FONT_ITALIC = 512,
};

// Loads a font by family name and style flags. "Arial" is Liberation Sans, "Courier New"
// Liberation Mono, "Times New Roman" Liberation Serif; an unknown family falls back to DejaVu.
// Returns a handle > 0, or 0 when no font file could be found at all.
int drawFontLoad(const std::string& name, int style);
void drawFontFree(int font);
// The TrueType file behind a handle ("" for an unknown handle).
std::string drawFontFile(int font);
int drawFontStyle(int font);

// Width of the text when set: the sum of the advances, in the unit of size.
double drawTextAdvance(int font, double size, const std::string& text);

// The visible part (ink) of a one-line text, relative to the text origin (x of the pen at the
// start, y of the top of the text line); all zero for an empty or blank text.
struct DrawInk {
  double left = 0;  // offset of the ink from the origin
  double top = 0;   // offset of the ink from the top of the line
  double width = 0;
  double height = 0;
};
DrawInk drawTextInk(int font, double size, const std::string& text);

// Vertical metrics at a size: ascent above the baseline, descent below it, distance of two lines.
double drawFontAscent(int font, double size);
double drawFontDescent(int font, double size);
double drawLineHeight(int font, double size);

// One line of a wrapped paragraph: its text and advance width.
struct DrawTextLine {
  std::string text;
  double width = 0;
};
// Breaks a text into lines no wider than width: at line breaks, then between words; a word
// wider than the width is broken between characters. Every line keeps at least one character.
std::vector<DrawTextLine> drawWrapText(int font, double size, const std::string& text, double width);
// Height of the wrapped text: the number of lines times the line height.
double drawParagraphHeight(int font, double size, const std::string& text, double width);

// ---------------------------------------------------------------------------------------------
// Images, held by handle (> 0) in the one image registry of the runtime (the GUI layer's), so an
// image made for a window can go into a document and the other way round.

long long drawImageCreate(int widthPx, int heightPx, DrawColor fill = 0xFFFFFFFF);
long long drawImageLoad(const std::string& path);  // PNG or JPEG; 0 when it cannot be read
long long drawImageCopy(long long image);          // 0 when the handle is unknown
void drawImageFree(long long image);
bool drawImageValid(long long image);
int drawImageWidth(long long image);
int drawImageHeight(long long image);
// Resolution used when the image is a vector output (dots per inch, 96 by default).
void drawImageSetResolution(long long image, double dpi);
// The pixel at (x, y) as RGBA (0 outside the image).
DrawColor drawImagePixel(long long image, int x, int y);
// Writes the image as PNG (temporary file renamed over the target).
bool drawImageSavePng(long long image, const std::string& path, std::string* error = nullptr);

// ---------------------------------------------------------------------------------------------
// Vector outputs. All coordinates are millimetres of the target, x to the right, y downwards,
// multiplied by the scale set with setScale.

enum DrawAlign : int { DRAW_ALIGN_LEFT = 0, DRAW_ALIGN_CENTER = 1, DRAW_ALIGN_RIGHT = 2 };
enum DrawCap : int { DRAW_CAP_FLAT = 0, DRAW_CAP_SQUARE = 1 };

// One path segment; arcs are stored as cubic curves.
struct DrawPathOp {
  enum Kind { Move, Line, Cubic, Close } kind = Move;
  double x1 = 0, y1 = 0, x2 = 0, y2 = 0, x = 0, y = 0;
};

class DrawOutput {
 public:
  virtual ~DrawOutput() = default;

  // Starts and stops drawing. end() returns false when the result could not be kept (for a PDF:
  // the file could not be written).
  virtual bool begin() = 0;
  virtual bool end() = 0;
  // Begins a further page (printer and PDF; width and height 0 keep the current page size).
  virtual bool newPage(double widthMm = 0, double heightMm = 0) = 0;
  // Sets the size of the current page (PDF only; other outputs keep theirs).
  virtual void setPageSize(double widthMm, double heightMm) = 0;

  void setScale(double sx, double sy);
  double scaleX() const { return sx_; }
  double scaleY() const { return sy_; }
  // Size of the target in millimetres at scale 1, and its horizontal resolution.
  virtual double width() const = 0;
  virtual double height() const = 0;
  virtual double resolutionX() const = 0;

  void setColor(DrawColor color) { color_ = color; }
  DrawColor color() const { return color_; }
  // Fills the whole target with the colour.
  virtual void fillAll() = 0;

  // The path.
  void moveTo(double x, double y);
  void lineTo(double x, double y);
  void lineRel(double dx, double dy);
  void addRect(double x, double y, double w, double h);
  // Elliptic arc around (cx, cy) from angle a0 to a1 in degrees, clockwise on the page from the
  // direction of positive x; equal angles give a full turn. connect joins the arc to the current
  // point, otherwise it begins a new figure.
  void addArc(double cx, double cy, double rx, double ry, double a0, double a1, bool connect);
  void closePath();
  void resetPath() { path_.clear(); }
  void fillPath(bool keep = false);
  void strokePath(double width, bool keep = false, int cap = DRAW_CAP_FLAT);

  // Text in a font at a size (millimetres, the em of the font).
  void setFont(int font, double size);
  // One line with the top of the text line at y; underline and strike-out are drawn as lines.
  void drawText(double x, double y, const std::string& text);
  // A wrapped paragraph in the box, clipped to it, top-aligned.
  void drawParagraph(double x, double y, double w, double h, const std::string& text, int align);

  // The image scaled into the rectangle, with an opacity from 0 to 255.
  virtual void drawImage(long long image, double x, double y, double w, double h, int alpha = 255) = 0;

  // Clipping to a rectangle; calls nest.
  virtual void pushClip(double x, double y, double w, double h) = 0;
  virtual void popClip() = 0;

 protected:
  virtual void fillOps(const std::vector<DrawPathOp>& ops) = 0;
  virtual void strokeOps(const std::vector<DrawPathOp>& ops, double width, int cap) = 0;
  // One line of text already measured: glyphs are placed by the engine's advances.
  virtual void textRun(double x, double baseline, const std::string& text) = 0;

  double sx_ = 1, sy_ = 1;
  DrawColor color_ = 0xFF000000;
  int font_ = 0;
  double fontSize_ = 1;
  std::vector<DrawPathOp> path_;
  double curX_ = 0, curY_ = 0;
  double startX_ = 0, startY_ = 0;
};

// A vector output on an image, at the image's resolution.
std::unique_ptr<DrawOutput> drawOpenImage(long long image);
// A PDF file with pages of the given size; written on end().
std::unique_ptr<DrawOutput> drawOpenPdf(const std::string& path, double widthMm, double heightMm);
// A canvas control of the GUI layer: drawn into its image, shown when drawing ends (nullptr
// when there is no such canvas).
std::unique_ptr<DrawOutput> drawOpenCanvas(long long control);
// The printer's current print job (nullptr when no job is running).
std::unique_ptr<DrawOutput> drawOpenPrinter();
// Horizontal resolution of a canvas control in dots per inch (0 when there is none).
double drawCanvasResolution(long long control);

// ---------------------------------------------------------------------------------------------
// Printing: the printer dialog and a named print job.

// Shows the printer dialog over the active window; false when cancelled.
bool drawPrinterDialog();
// Starts a print job; with an output file the job prints into that PDF file instead.
bool drawPrintJobStart(const std::string& name, const std::string& outputFile = "");
bool drawPrintJobEnd();

// ---------------------------------------------------------------------------------------------
// Raster drawing in pixels on an image (charts). One output is current between start and stop.

bool drawRasterStart(long long image);
void drawRasterStop();
// Colours are RGB (red in the lowest byte), drawn opaque.
void drawRasterFrontColor(std::uint32_t rgb);
void drawRasterBackColor(std::uint32_t rgb);
// Transparent text leaves the background; otherwise text is drawn on the back colour.
void drawRasterTextTransparent(bool transparent);
// Font for text; by default "Arial" at 13 pixels.
void drawRasterFont(int font, double sizePx);
void drawRasterLine(int x1, int y1, int x2, int y2);
// A filled box of width x height pixels in the front colour.
void drawRasterBox(int x, int y, int width, int height);
// Text with its top-left corner at (x, y).
void drawRasterText(int x, int y, const std::string& text);
int drawRasterTextWidth(const std::string& text);
int drawRasterTextHeight(const std::string& text);

}  // namespace rt
