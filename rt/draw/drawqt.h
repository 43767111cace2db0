// Qt side of the drawing layer: how the GUI layer hands its canvases and images to the outputs.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "rt/draw/draw.h"

class QImage;
class QPaintDevice;

namespace rt {

// Makes sure a Qt application object exists (fonts and painting need one); the GUI layer may
// create its own QApplication first, which is then used.
void drawEnsureApp();
// How drawEnsureApp makes the application object: by default a QGuiApplication; the GUI layer puts
// in one that makes its QApplication.
using DrawAppMaker = void (*)(int& argc, char** argv);
void drawSetAppMaker(DrawAppMaker maker);

// What a canvas control paints into; done is called after drawing so the control shows it.
struct DrawCanvasTarget {
  QPaintDevice* device = nullptr;
  std::function<void()> done;
};
// How a canvas control number is resolved. By default the canvas controls of the GUI layer;
// tests put their own in place (an empty lookup restores the default).
using DrawCanvasLookup = std::function<bool(long long control, DrawCanvasTarget& out)>;
void drawSetCanvasLookup(DrawCanvasLookup lookup);

// A vector output on any paint device (millimetres at the device's resolution).
std::unique_ptr<DrawOutput> drawOpenDevice(QPaintDevice* device, std::function<void()> done = {});

// The QImage behind an image handle (nullptr for an unknown handle).
QImage* drawImageQt(long long image);
// The bytes of the JPEG file an image was loaded from, while its pixels are still the file's and a
// PDF can take the file as it is; nullptr otherwise.
const std::string* drawImageJpeg(long long image);
// Registers a copy of a QImage as an image handle.
long long drawImageFromQt(const QImage& image);

}  // namespace rt
