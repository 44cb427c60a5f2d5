#include "plot/qt/QtPlotCanvas.h"

#include <QFontMetrics>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPolygon>

namespace {

Qt::PenStyle ToQtPenStyle(TPenStyle style)
{
  switch (style) {
    case TPenStyle::Dash:
      return Qt::DashLine;
    case TPenStyle::Dot:
      return Qt::DotLine;
    case TPenStyle::DashDot:
      return Qt::DashDotLine;
    case TPenStyle::DashDotDot:
      return Qt::DashDotDotLine;
    case TPenStyle::Clear:
      return Qt::NoPen;
    default:
      return Qt::SolidLine;
  }
}

QString ToQString(std::string_view text)
{
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace

TQtPlotCanvas::TQtPlotCanvas(QPainter& painter) : painter_(painter)
{
  painter_.save();
}

TQtPlotCanvas::~TQtPlotCanvas()
{
  Flush();
  painter_.restore();
}

QColor TQtPlotCanvas::ToQColor(TColor color)
{
  return QColor(ColorRed(color), ColorGreen(color), ColorBlue(color));
}

void TQtPlotCanvas::ApplyPenAndBrush()
{
  // Width 0 is Qt's cosmetic one-device-pixel pen, as thin as the device draws.
  QPen pen(ToQColor(Pen().color), 0, ToQtPenStyle(Pen().style));
  painter_.setPen(pen);
  if (Brush().style == TBrushStyle::Solid) {
    painter_.setBrush(ToQColor(Brush().color));
  } else {
    painter_.setBrush(Qt::NoBrush);
  }
  const bool rasterOps =
      painter_.paintEngine() && painter_.paintEngine()->hasFeature(QPaintEngine::RasterOpModes);
  if (Pen().mode == TPenMode::NotXor && rasterOps) {
    painter_.setCompositionMode(QPainter::RasterOp_NotSourceXorDestination);
  } else {
    painter_.setCompositionMode(QPainter::CompositionMode_SourceOver);
  }
}

void TQtPlotCanvas::Flush()
{
  if (!pathOpen_) {
    return;
  }
  const TPen current = Pen();
  SetPen(pathPen_);
  ApplyPenAndBrush();
  painter_.setBrush(Qt::NoBrush);
  painter_.drawPath(path_);
  SetPen(current);
  path_.clear();
  pathOpen_ = false;
}

void TQtPlotCanvas::MoveTo(int x, int y)
{
  position_ = QPoint(x, y);
}

void TQtPlotCanvas::LineTo(int x, int y)
{
  // A line leaves out its end pixel, so one that ends where it starts draws
  // nothing; dense curves have many such steps.
  if (position_ == QPoint(x, y)) {
    return;
  }
  if (pathOpen_ && !(Pen() == pathPen_)) {
    Flush();
  }
  if (!pathOpen_) {
    pathPen_ = Pen();
    pathOpen_ = true;
    path_.moveTo(position_);
  } else if (pathEnd_ != position_) {
    path_.moveTo(position_);
  }
  path_.lineTo(x, y);
  position_ = pathEnd_ = QPoint(x, y);
}

void TQtPlotCanvas::Rectangle(int left, int top, int right, int bottom)
{
  Flush();
  ApplyPenAndBrush();
  painter_.drawRect(QRectF(left, top, right - left - 1, bottom - top - 1));
}

void TQtPlotCanvas::Ellipse(int left, int top, int right, int bottom)
{
  Flush();
  ApplyPenAndBrush();
  painter_.drawEllipse(QRectF(left, top, right - left, bottom - top));
}

void TQtPlotCanvas::Polygon(const std::vector<TCanvasPoint>& points)
{
  Flush();
  ApplyPenAndBrush();
  QPolygon polygon;
  for (const TCanvasPoint& p : points) {
    polygon << QPoint(p.x, p.y);
  }
  painter_.drawPolygon(polygon);
}

void TQtPlotCanvas::FillRect(int left, int top, int right, int bottom)
{
  Flush();
  painter_.setCompositionMode(QPainter::CompositionMode_SourceOver);
  painter_.fillRect(QRect(left, top, right - left, bottom - top), ToQColor(Brush().color));
}

QFont TQtPlotCanvas::ToQFont() const
{
  QFont font(QString::fromStdString(Font().name));
  font.setPointSize(Font().size > 0 ? Font().size : 1);
  return font;
}

void TQtPlotCanvas::TextOut(int x, int y, std::string_view text)
{
  Flush();
  const QFont font = ToQFont();
  const QFontMetrics metrics(font, painter_.device());
  painter_.save();
  painter_.setCompositionMode(QPainter::CompositionMode_SourceOver);
  painter_.setFont(font);
  painter_.setPen(ToQColor(Font().color));
  painter_.translate(x, y);
  if (Font().escapement != 0) {
    painter_.rotate(-Font().escapement / 10.0);
  }
  painter_.drawText(0, metrics.ascent(), ToQString(text));
  painter_.restore();
}

int TQtPlotCanvas::TextWidth(std::string_view text)
{
  return QFontMetrics(ToQFont(), painter_.device()).horizontalAdvance(ToQString(text));
}

int TQtPlotCanvas::TextHeight(std::string_view)
{
  return QFontMetrics(ToQFont(), painter_.device()).height();
}

int TQtPlotCanvas::PixelsPerInch() const
{
  return painter_.device() ? painter_.device()->logicalDpiX() : 96;
}
