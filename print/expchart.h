// Value charts of the export documents: axes with ticks and labels, a value line and range bars on a raster
// image.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// One point of a chart: position on the x axis, the value, and its range as offsets from the
// value (fLow zero or negative, fHigh zero or positive).
struct EXP_CHART_POINT {
  float fX = 0;
  float fY = 0;
  float fLow = 0;
  float fHigh = 0;
};

// Axis flags: ticks to the minus side (left, above), to the plus side (right, below), labels as
// minutes and seconds.
enum ExpChartFlag : std::int64_t {
  EXP_CHART_TICKS_MINUS = 1,
  EXP_CHART_TICKS_PLUS = 2,
  EXP_CHART_TIME = 16,
};

// Where an axis puts its ticks and labels (pixels), as expChartAxis draws them.
struct EXP_CHART_LABEL {
  std::string zText;
  double dX = 0, dY = 0;  // top-left corner
  double dWidth = 0;
};
struct EXP_CHART_AXIS_LAYOUT {
  double dScale = 0;                     // pixels per value unit
  std::int64_t iDivisions = 1;           // minor divisions per step actually used
  std::vector<double> mMinor;            // axis coordinates of the minor ticks
  std::vector<double> mMajor;            // axis coordinates of the major ticks
  std::vector<EXP_CHART_LABEL> mLabels;  // the labels that are drawn
};

// The label text of a tick value.
std::string expChartLabel(double value, std::int64_t decimals, std::int64_t flags);

// Computes an axis without drawing; text sizes come from the current raster font.
EXP_CHART_AXIS_LAYOUT expChartAxisLayout(std::int64_t orientation, double start, double end, double position,
                                         double vMin, double vMax, std::int64_t decimals, std::int64_t flags,
                                         double step, std::int64_t divisions, double minorLength,
                                         double majorLength);

// Draws one axis on the current raster output and returns its scale (pixels per value unit).
// Orientation 0 is horizontal, anything else vertical. Colours are RGB, red in the lowest byte.
double expChartAxis(std::int64_t orientation, double start, double end, double position, double vMin,
                    double vMax, std::int64_t decimals, std::int64_t flags, double step,
                    std::int64_t divisions, double minorLength, double majorLength, std::uint32_t textColor,
                    std::uint32_t lineColor);

// Draws both axes, the line through the points and a range bar at every point on the current
// raster output. (x0, y0) is where (xMin, yMin) lies; a negative height runs the y axis upwards.
std::int64_t expChartPlot(std::int64_t flags, std::int64_t count, double x0, double y0, double width,
                          double height, double xMin, double xMax, double yMin, double yMax,
                          std::uint32_t axisColor, std::uint32_t lineColor, std::uint32_t barColor,
                          const EXP_CHART_POINT* points);
