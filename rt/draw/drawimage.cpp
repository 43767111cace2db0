// Images held by handle: create, load, copy, free, pixels and PNG files.
#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageReader>

#include <cmath>
#include <memory>
#include <unordered_map>

#include "rt/draw/draw.h"
#include "rt/draw/drawqt.h"
#include "rt/fs.h"

namespace rt {

namespace {

std::unordered_map<int, std::unique_ptr<QImage>>& images() {
  static std::unordered_map<int, std::unique_ptr<QImage>> m;
  return m;
}
int nextImage = 1;

int keep(QImage img) {
  if (img.isNull()) return 0;
  if (img.format() != QImage::Format_ARGB32_Premultiplied && img.format() != QImage::Format_ARGB32 &&
      img.format() != QImage::Format_RGB32)
    img = img.convertToFormat(img.hasAlphaChannel() ? QImage::Format_ARGB32 : QImage::Format_RGB32);
  int h = nextImage++;
  images()[h] = std::make_unique<QImage>(std::move(img));
  return h;
}

QColor toQColor(DrawColor c) {
  return QColor(static_cast<int>(c & 0xFF), static_cast<int>((c >> 8) & 0xFF), static_cast<int>((c >> 16) & 0xFF),
                static_cast<int>((c >> 24) & 0xFF));
}

}  // namespace

QImage* drawImageQt(int image) {
  auto it = images().find(image);
  return it == images().end() ? nullptr : it->second.get();
}

int drawImageFromQt(const QImage& image) { return keep(image); }

int drawImageCreate(int widthPx, int heightPx, DrawColor fill) {
  if (widthPx <= 0 || heightPx <= 0) return 0;
  drawEnsureApp();
  QImage img(widthPx, heightPx, QImage::Format_ARGB32_Premultiplied);
  if (img.isNull()) return 0;
  img.fill(toQColor(fill));
  return keep(std::move(img));
}

int drawImageLoad(const std::string& path) {
  drawEnsureApp();
  QImageReader reader(QString::fromStdString(path));
  QImage img = reader.read();
  return keep(std::move(img));
}

int drawImageCopy(int image) {
  QImage* src = drawImageQt(image);
  return src ? keep(src->copy()) : 0;
}

void drawImageFree(int image) { images().erase(image); }

bool drawImageValid(int image) { return drawImageQt(image) != nullptr; }

int drawImageWidth(int image) {
  QImage* img = drawImageQt(image);
  return img ? img->width() : 0;
}

int drawImageHeight(int image) {
  QImage* img = drawImageQt(image);
  return img ? img->height() : 0;
}

void drawImageSetResolution(int image, double dpi) {
  QImage* img = drawImageQt(image);
  if (!img || dpi <= 0) return;
  int dpm = static_cast<int>(std::lround(dpi / 0.0254));
  img->setDotsPerMeterX(dpm);
  img->setDotsPerMeterY(dpm);
}

DrawColor drawImagePixel(int image, int x, int y) {
  QImage* img = drawImageQt(image);
  if (!img || x < 0 || y < 0 || x >= img->width() || y >= img->height()) return 0;
  QColor c = img->pixelColor(x, y);
  return static_cast<DrawColor>(c.red()) | (static_cast<DrawColor>(c.green()) << 8) |
         (static_cast<DrawColor>(c.blue()) << 16) | (static_cast<DrawColor>(c.alpha()) << 24);
}

bool drawImageSavePng(int image, const std::string& path, std::string* error) {
  QImage* img = drawImageQt(image);
  if (!img) {
    if (error) *error = "Das Bild ist nicht vorhanden.";
    return false;
  }
  QByteArray bytes;
  QBuffer buf(&bytes);
  buf.open(QIODevice::WriteOnly);
  if (!img->save(&buf, "PNG")) {
    if (error) *error = "Das Bild konnte nicht als PNG kodiert werden.";
    return false;
  }
  return fsWriteFileAtomic(path, std::string(bytes.constData(), static_cast<size_t>(bytes.size())), error);
}

}  // namespace rt
