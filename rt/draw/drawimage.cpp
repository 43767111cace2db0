// Images held by handle in the runtime's one image registry (the GUI layer keeps its images here too):
// create, load, copy, free, pixels, PNG files.
#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageReader>
#include <cmath>
#include <unordered_map>

#include "rt/draw/draw.h"
#include "rt/draw/drawqt.h"
#include "rt/fs.h"

namespace rt {

namespace {

struct Registry {
  std::unordered_map<long long, QImage> images;
  long long next = 1;
};

Registry& registry() {
  static Registry r;
  return r;
}

}  // namespace

QImage* drawImageQt(long long image) {
  auto& images = registry().images;
  auto it = images.find(image);
  return it == images.end() ? nullptr : &it->second;
}

long long drawImageFromQt(const QImage& image) {
  if (image.isNull()) return 0;
  drawEnsureApp();
  long long id = registry().next++;
  registry().images.emplace(id, image);
  return id;
}

long long drawImageCreate(int widthPx, int heightPx, DrawColor fill) {
  if (widthPx <= 0 || heightPx <= 0) return 0;
  drawEnsureApp();
  QImage img(widthPx, heightPx, QImage::Format_ARGB32_Premultiplied);
  if (img.isNull()) return 0;
  img.fill(QColor(static_cast<int>(fill & 0xFF), static_cast<int>((fill >> 8) & 0xFF),
                  static_cast<int>((fill >> 16) & 0xFF), static_cast<int>((fill >> 24) & 0xFF)));
  return drawImageFromQt(img);
}

long long drawImageLoad(const std::string& path) {
  drawEnsureApp();
  QImageReader reader(QString::fromStdString(path));
  return drawImageFromQt(reader.read());
}

long long drawImageCopy(long long image) {
  QImage* src = drawImageQt(image);
  return src ? drawImageFromQt(src->copy()) : 0;
}

void drawImageFree(long long image) {
  registry().images.erase(image);
}

bool drawImageValid(long long image) {
  return drawImageQt(image) != nullptr;
}

int drawImageWidth(long long image) {
  QImage* img = drawImageQt(image);
  return img ? img->width() : 0;
}

int drawImageHeight(long long image) {
  QImage* img = drawImageQt(image);
  return img ? img->height() : 0;
}

void drawImageSetResolution(long long image, double dpi) {
  QImage* img = drawImageQt(image);
  if (!img || dpi <= 0) return;
  int dpm = static_cast<int>(std::lround(dpi / 0.0254));
  img->setDotsPerMeterX(dpm);
  img->setDotsPerMeterY(dpm);
}

DrawColor drawImagePixel(long long image, int x, int y) {
  QImage* img = drawImageQt(image);
  if (!img || x < 0 || y < 0 || x >= img->width() || y >= img->height()) return 0;
  QColor c = img->pixelColor(x, y);
  return static_cast<DrawColor>(c.red()) | (static_cast<DrawColor>(c.green()) << 8) |
         (static_cast<DrawColor>(c.blue()) << 16) | (static_cast<DrawColor>(c.alpha()) << 24);
}

bool drawImageSavePng(long long image, const std::string& path, std::string* error) {
  QImage* img = drawImageQt(image);
  if (!img) {
    if (error) *error = "Das Bild ist nicht vorhanden.";
    return false;
  }
  QByteArray bytes;
  QBuffer buf(&bytes);
  buf.open(QIODevice::WriteOnly);
  if (!img->save(&buf, "PNG")) {
    if (error) *error = "Das Bild konnte nicht als PNG gespeichert werden.";
    return false;
  }
  return fsWriteFileAtomic(path, std::string(bytes.constData(), static_cast<size_t>(bytes.size())), error);
}

}  // namespace rt
