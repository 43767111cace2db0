// Qt-level access to GUI objects, for the drawing layer and for tests only.
#pragma once

#include <QImage>

class QAction;
class QMainWindow;
class QWidget;

namespace rt {

// The backing image of a canvas control (draw on it, then guiCanvasRefresh); nullptr when none.
QImage* guiCanvasQImage(long long gadget);
// An image of the registry; nullptr when none.
QImage* guiImageQImage(long long image);
// Adds a copy of the image to the registry; 0 for a null image.
long long guiImageFromQImage(const QImage& image);
QWidget* guiGadgetWidget(long long gadget);
QMainWindow* guiWindowWidget(long long window);
// The client area of a window (coordinates of controls and mouse positions).
QWidget* guiWindowClient(long long window);
QAction* guiMenuQAction(long long menu, long long item);

}  // namespace rt
