// Images held by handle in the runtime's one image registry (the GUI layer keeps its images here too):
// create, load, copy, free, pixels, PNG files.
#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageReader>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>

#include "rt/draw/draw.h"
#include "rt/draw/drawqt.h"
#include "rt/fs.h"

namespace rt {

namespace {

// An image, and for a JPEG file the file's own bytes: a PDF takes those as they are (no
// re-encoding, the size of the file) as long as the pixels are still the file's.
struct Entry {
  QImage image;
  std::shared_ptr<const std::string> jpeg;
  qint64 jpegKey = 0;  // cacheKey of the pixels the bytes stand for
};

struct Registry {
  std::unordered_map<long long, Entry> images;
  long long next = 1;
};

std::uint16_t be16(const std::string& b, std::size_t at) {
  return static_cast<std::uint16_t>((static_cast<unsigned char>(b[at]) << 8) |
                                    static_cast<unsigned char>(b[at + 1]));
}

// A JPEG a PDF can take as it is: 8-bit baseline or progressive, grey or colour (CMYK files are
// left to the re-encoding, their inversion differs between writers).
bool passableJpeg(const std::string& b) {
  if (b.size() < 4 || static_cast<unsigned char>(b[0]) != 0xFF || static_cast<unsigned char>(b[1]) != 0xD8)
    return false;
  std::size_t at = 2;
  while (at + 4 <= b.size()) {
    if (static_cast<unsigned char>(b[at]) != 0xFF) return false;
    const unsigned char marker = static_cast<unsigned char>(b[at + 1]);
    if (marker == 0xFF) {  // fill byte
      ++at;
      continue;
    }
    if (marker == 0xD8 || (marker >= 0xD0 && marker <= 0xD7) || marker == 0x01) {
      at += 2;
      continue;
    }
    const std::size_t len = be16(b, at + 2);
    if (len < 2 || at + 2 + len > b.size()) return false;
    if (marker == 0xC0 || marker == 0xC1 || marker == 0xC2) {
      if (len < 8) return false;
      const unsigned precision = static_cast<unsigned char>(b[at + 4]);
      const unsigned components = static_cast<unsigned char>(b[at + 9]);
      return precision == 8 && (components == 1 || components == 3);
    }
    if ((marker >= 0xC3 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC) ||
        marker == 0xDA || marker == 0xD9)
      return false;  // lossless or arithmetic coding, or no frame header before the scan
    at += 2 + len;
  }
  return false;
}

Registry& registry() {
  static Registry r;
  return r;
}

}  // namespace

QImage* drawImageQt(long long image) {
  auto& images = registry().images;
  auto it = images.find(image);
  return it == images.end() ? nullptr : &it->second.image;
}

const std::string* drawImageJpeg(long long image) {
  auto& images = registry().images;
  auto it = images.find(image);
  if (it == images.end() || !it->second.jpeg || it->second.image.cacheKey() != it->second.jpegKey)
    return nullptr;
  return it->second.jpeg.get();
}

long long drawImageFromQt(const QImage& image) {
  if (image.isNull()) return 0;
  drawEnsureApp();
  long long id = registry().next++;
  registry().images.emplace(id, Entry{image, nullptr, 0});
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
  const bool jpeg = reader.format() == "jpeg";
  const long long id = drawImageFromQt(reader.read());
  std::string bytes;
  if (id && jpeg && fsReadFile(path, bytes) && passableJpeg(bytes)) {
    Entry& e = registry().images[id];
    e.jpegKey = e.image.cacheKey();
    e.jpeg = std::make_shared<const std::string>(std::move(bytes));
  }
  return id;
}

// The copy shares the pixels (and the file's bytes) until one of the two is drawn on, so a
// picture placed on every page of a document is held once and written into a PDF once.
long long drawImageCopy(long long image) {
  auto& images = registry().images;
  auto it = images.find(image);
  if (it == images.end()) return 0;
  Entry copy = it->second;
  long long id = registry().next++;
  images.emplace(id, std::move(copy));
  return id;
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
