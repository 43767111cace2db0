// Raster drawing in pixels on an image: lines and text for charts.
#include <QImage>
#include <cmath>
#include <memory>

#include "rt/draw/draw.h"
#include "rt/draw/drawqt.h"

namespace rt {

namespace {

// Draws lines, boxes and text in whole pixels on one image at a time, through the same output
// class as the vector drawing. drawRasterStart sets the image to 1000 dots per metre, which makes
// a millimetre one pixel, and drawRasterStop puts the old resolution back, so every start needs
// its stop. Colours, font and size live in one shared state and carry over from one image to the
// next.
struct Raster {
  std::unique_ptr<DrawOutput> text;
  long long image = 0;
  int dpmX = 0, dpmY = 0;  // the text engine on the same image, in pixels
  std::uint32_t front = 0x000000;
  std::uint32_t back = 0xFFFFFF;
  bool transparent = false;
  int font = 0;
  bool ownFont = false;
  double size = 13;
};

Raster& raster() {
  static auto* r = new Raster();  // holds Qt objects: never torn down after Qt at exit
  return *r;
}

// Raster colours carry no alpha; without the top byte set they would be drawn fully transparent.
DrawColor rgba(std::uint32_t c) {
  return (c & 0xFFFFFF) | 0xFF000000u;
}

int currentFont() {
  auto& r = raster();
  if (!r.font) {
    r.font = drawFontLoad("Arial", 0);
    // Marks the default font as loaded here, so drawRasterFont may free it. A failed load leaves 0
    // and is tried again on the next call.
    r.ownFont = r.font != 0;
  }
  return r.font;
}

}  // namespace

bool drawRasterStart(long long image) {
  // Gives an image still in progress its resolution back before the saved figures are overwritten.
  drawRasterStop();
  QImage* img = drawImageQt(image);
  if (!img) return false;
  auto& r = raster();
  // Text goes through the same engine as every vector output, at one millimetre per pixel.
  r.image = image;
  // Saved before the change, which in turn must precede drawOpenImage: the output reads the
  // resolution when it is constructed.
  r.dpmX = img->dotsPerMeterX();
  r.dpmY = img->dotsPerMeterY();
  img->setDotsPerMeterX(1000);
  img->setDotsPerMeterY(1000);
  r.text = drawOpenImage(image);
  if (!r.text || !r.text->begin()) {
    drawRasterStop();
    return false;
  }
  return true;
}

void drawRasterStop() {
  auto& r = raster();
  if (r.text) r.text->end();
  r.text.reset();
  if (QImage* img = drawImageQt(r.image)) {
    img->setDotsPerMeterX(r.dpmX);
    img->setDotsPerMeterY(r.dpmY);
  }
  r.image = 0;
}

void drawRasterFrontColor(std::uint32_t c) {
  raster().front = c;
}
void drawRasterBackColor(std::uint32_t c) {
  raster().back = c;
}
void drawRasterTextTransparent(bool transparent) {
  raster().transparent = transparent;
}

void drawRasterFont(int font, double sizePx) {
  auto& r = raster();
  // Fonts set by the caller stay the caller's to free.
  if (r.ownFont && r.font && r.font != font) drawFontFree(r.font);
  r.ownFont = false;
  r.font = font;
  if (sizePx > 0) r.size = sizePx;
}

void drawRasterLine(int x1, int y1, int x2, int y2) {
  auto& r = raster();
  if (!r.text) return;
  // Whole pixels: a line covers the pixel centres from one end to the other.
  r.text->setColor(rgba(r.front));
  if (x1 == x2 || y1 == y2) {
    double x = std::min(x1, x2), y = std::min(y1, y2);
    // Both ends count: from 2 to 5 the width is 4 and pixels 2 to 5 are filled. Equal ends give a
    // single pixel.
    r.text->addRect(x, y, std::abs(x2 - x1) + 1, std::abs(y2 - y1) + 1);
    r.text->fillPath();
  } else {
    // Half a pixel moves the ends from pixel corners to pixel centres.
    r.text->moveTo(x1 + 0.5, y1 + 0.5);
    r.text->lineTo(x2 + 0.5, y2 + 0.5);
    r.text->strokePath(1.0, false, DRAW_CAP_SQUARE);
  }
}

void drawRasterBox(int x, int y, int width, int height) {
  auto& r = raster();
  if (!r.text || width <= 0 || height <= 0) return;
  r.text->setColor(rgba(r.front));
  r.text->addRect(x, y, width, height);
  r.text->fillPath();
}

void drawRasterText(int x, int y, const std::string& text) {
  auto& r = raster();
  int font = currentFont();
  if (!r.text || !font || text.empty()) return;
  if (!r.transparent) {
    r.text->setColor(rgba(r.back));
    r.text->addRect(x, y, drawRasterTextWidth(text), drawRasterTextHeight(text));
    r.text->fillPath();
  }
  r.text->setColor(rgba(r.front));
  r.text->setFont(font, r.size);
  r.text->drawText(x, y, text);
}

int drawRasterTextWidth(const std::string& text) {
  int font = currentFont();
  return static_cast<int>(std::lround(drawTextAdvance(font, raster().size, text)));
}

int drawRasterTextHeight(const std::string&) {
  int font = currentFont();
  return static_cast<int>(
      std::lround(drawFontAscent(font, raster().size) + drawFontDescent(font, raster().size)));
}

}  // namespace rt
