#include "plot/qt/GraphWin.h"

#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QSvgGenerator>

#include <algorithm>

#include "plot/Convert.h"
#include "plot/Rounding.h"
#include "plot/qt/QtPlotCanvas.h"

namespace {

// The plot binds its text measures to the canvas in use; this drops the
// binding when that canvas goes, so the plot never measures through a
// canvas that no longer exists.
class TMeasureBinding {
public:
  TMeasureBinding(TPlot& plot, TPlotCanvas& canvas) : plot_(plot) { plot_.BindTextMeasures(canvas); }
  ~TMeasureBinding()
  {
    plot_.SetTextHeight(nullptr);
    plot_.SetTextWidth(nullptr);
  }
  TMeasureBinding(const TMeasureBinding&) = delete;
  TMeasureBinding& operator=(const TMeasureBinding&) = delete;

private:
  TPlot& plot_;
};

const char* const readoutSample = "0.00000000000000000E+0000";

}  // namespace

TGraphWin::TGraphWin(QWidget* parent) : QWidget(parent)
{
  resize(200, 200);
  setMouseTracking(true);
  // The widget paints every pixel itself from its backing image.
  setAttribute(Qt::WA_OpaquePaintEvent);
}

TGraphWin::~TGraphWin() = default;

// ---- data ----

void TGraphWin::AddData(long double x, long double y)
{
  if (!plot_.GetContinuous()) {
    plot_.AddData(nullptr, x, y);
    Invalidate();
    return;
  }
  EnsureBacking();
  QPainter painter(&backing_);
  TQtPlotCanvas canvas(painter);
  if (!layoutInitialised_) {
    InitScreenPlot(canvas);
  }
  plot_.AddData(&canvas, x, y);
  canvas.Flush();
  update();
}

// ---- display ----

void TGraphWin::EnsureBacking()
{
  const qreal ratio = devicePixelRatioF();
  const QSize pixels = size() * ratio;
  if (backing_.size() != pixels || backing_.devicePixelRatio() != ratio) {
    backing_ = QImage(pixels.expandedTo(QSize(1, 1)), QImage::Format_RGB32);
    backing_.setDevicePixelRatio(ratio);
    backingValid_ = false;
    layoutInitialised_ = false;
  }
}

void TGraphWin::InitScreenPlot(TQtPlotCanvas& canvas)
{
  TMeasureBinding binding(plot_, canvas);
  plot_.SetTextRoom(canvas);
  plot_.SetExtensions(0, 0, width(), height(), TPlotLayout::Screen);
  layoutInitialised_ = true;
}

void TGraphWin::ResizeSelection()
{
  const TKooAxis& x = plot_.System().X();
  const TKooAxis& y = plot_.System().Y();
  const int xStart = x.GetPixelStart();
  const int yStart = y.GetPixelStart();
  const int newWidth = x.GetPixelEnd() - xStart;
  const int newHeight = y.GetPixelEnd() - yStart;
  const long double fx = previousWidth_ != 0 ? newWidth * 1.0L / previousWidth_ : 1;
  const long double fy = previousHeight_ != 0 ? newHeight * 1.0L / previousHeight_ : 1;
  for (QPoint* corner : {&corner1_, &corner2_}) {
    corner->setX(RoundToPixel((corner->x() - previousXStart_) * fx) + xStart);
    corner->setY(RoundToPixel((corner->y() - previousYStart_) * fy) + yStart);
  }
  previousXStart_ = xStart;
  previousYStart_ = yStart;
  previousWidth_ = newWidth;
  previousHeight_ = newHeight;
}

void TGraphWin::ScreenPlot()
{
  printing_ = false;
  EnsureBacking();
  {
    QPainter painter(&backing_);
    TQtPlotCanvas canvas(painter);
    canvas.SetBrush(TBrush{bkColor_, TBrushStyle::Solid});
    canvas.FillRect(0, 0, width(), height());
    plot_.Render(canvas, 0, 0, width(), height(), TPlotLayout::Screen, true);
    layoutInitialised_ = true;
    ResizeSelection();
  }
  backingValid_ = true;
  update();
}

void TGraphWin::Refresh()
{
  ScreenPlot();
  selectionVisible_ = false;
  corner1_ = corner2_ = QPoint(0, 0);
}

void TGraphWin::Plot()
{
  UnZoom();
  plot_.ResetScaleLineFactors();
  ScreenPlot();
}

void TGraphWin::UnZoom()
{
  plot_.UnZoom();
  plot_.SetXFrom(xFrom_);
  plot_.SetXTo(xTo_);
  plot_.SetYFrom(yFrom_);
  plot_.SetYTo(yTo_);
  Refresh();
}

void TGraphWin::paintEvent(QPaintEvent*)
{
  if (printing_) {
    return;
  }
  EnsureBacking();
  if (!backingValid_) {
    ScreenPlot();
  }
  QPainter painter(this);
  painter.drawImage(QPoint(0, 0), backing_);

  if (selectionVisible_ || (leftDown_ && rubberBandDrawn_)) {
    // Dotted black in not-xor mode where the device has raster operations,
    // so the band stays visible on black curves as well as on white.
    TQtPlotCanvas canvas(painter);
    canvas.SetPen(TPen{clBlack, TPenStyle::Dot, TPenMode::NotXor});
    canvas.SetBrush(TBrush{clWhite, TBrushStyle::Clear});
    const QRect band = QRect(corner1_, corner2_).normalized();
    canvas.Rectangle(band.left(), band.top(), band.right() + 1, band.bottom() + 1);
  }

  if (showMouseCoords_ && readoutShown_) {
    TQtPlotCanvas canvas(painter);
    canvas.SetFont(TFont{"Arial", 7, 0, clBlack});
    const int w = canvas.TextWidth(readoutSample);
    const int h = canvas.TextHeight(readoutSample);
    const int xEnd = plot_.System().X().GetPixelEnd();
    canvas.SetBrush(TBrush{bkColor_, TBrushStyle::Solid});
    canvas.FillRect(xEnd - w, 0, xEnd, 2 * h);
    const QStringList lines = MouseCoordsText().split('\n');
    canvas.TextOut(xEnd - w, 0, lines.value(0).toStdString());
    canvas.TextOut(xEnd - w, h, lines.value(1).toStdString());
  }
}

void TGraphWin::resizeEvent(QResizeEvent* event)
{
  QWidget::resizeEvent(event);
  Invalidate();
}

QString TGraphWin::MouseCoordsText() const
{
  if (!showMouseCoords_ || !readoutShown_) {
    return {};
  }
  return QString::fromStdString("x=" + FloatToStrFP(readoutX_, ffExponent, 18, 0) +
                                "\ny=" + FloatToStrFP(readoutY_, ffExponent, 18, 0));
}

// ---- mouse ----

QPoint TGraphWin::Clamp(QPoint point) const
{
  const TKooAxis& x = plot_.System().X();
  const TKooAxis& y = plot_.System().Y();
  const int xLow = std::min(x.GetPixelStart(), x.GetPixelEnd());
  const int xHigh = std::max(x.GetPixelStart(), x.GetPixelEnd());
  const int yLow = std::min(y.GetPixelStart(), y.GetPixelEnd());
  const int yHigh = std::max(y.GetPixelStart(), y.GetPixelEnd());
  return QPoint(std::clamp(point.x(), xLow, xHigh), std::clamp(point.y(), yLow, yHigh));
}

void TGraphWin::mousePressEvent(QMouseEvent* event)
{
  const QPoint position = event->position().toPoint();
  if (event->button() == Qt::LeftButton) {
    if (panningEnabled_ && (event->modifiers() & Qt::ShiftModifier)) {
      panStart_ = Clamp(position);
      panning_ = true;
    } else if (zoomEnabled_ && plot_.SetupDone()) {
      selectionVisible_ = false;
      corner1_ = corner2_ = Clamp(position);
      update();
    }
    leftDown_ = true;
  } else if (event->button() == Qt::RightButton) {
    if (plot_.SetupDone() && plot_.ZoomBack()) {
      Refresh();
    }
  }
  QWidget::mousePressEvent(event);
}

void TGraphWin::mouseMoveEvent(QMouseEvent* event)
{
  const QPoint position = event->position().toPoint();
  lastMouse_ = position;
  if (!panning_) {
    if (zoomEnabled_ && leftDown_ && plot_.SetupDone()) {
      rubberBandDrawn_ = true;
      corner2_ = Clamp(position);
      update();
    }
  } else if (leftDown_ && plot_.SetupDone()) {
    plot_.Pan(panStart_.x(), panStart_.y(), position.x(), position.y());
    panStart_ = position;
    Refresh();
  }
  if (plot_.SetupDone()) {
    const QPoint clamped = Clamp(position);
    const long double x = plot_.ScreenToX(clamped.x());
    const long double y = plot_.ScreenToY(clamped.y());
    if (onCoordChanged_) {
      onCoordChanged_(this, x, y);
    }
    if (showMouseCoords_) {
      readoutShown_ = true;
      readoutX_ = x;
      readoutY_ = y;
      update();
    }
  }
  QWidget::mouseMoveEvent(event);
}

void TGraphWin::mouseReleaseEvent(QMouseEvent* event)
{
  if (event->button() == Qt::LeftButton) {
    panning_ = false;
    if (zoomEnabled_ && plot_.SetupDone()) {
      rubberBandDrawn_ = false;
      selectionVisible_ = corner1_.x() != corner2_.x() && corner1_.y() != corner2_.y();
      if (selectionVisible_ && leftDown_) {
        plot_.Zoom(corner1_.x(), corner1_.y(), corner2_.x(), corner2_.y());
        corner2_ = corner1_;
        Refresh();
      }
      update();
    }
    leftDown_ = false;
  }
  QWidget::mouseReleaseEvent(event);
}

// ---- properties ----

void TGraphWin::SetBkColor(TColor color)
{
  bkColor_ = color;
  Invalidate();
}

void TGraphWin::SetLogXAxis(bool log)
{
  log ? plot_.SetLogXAxis() : plot_.SetLinXAxis();
  Invalidate();
}

void TGraphWin::SetLogYAxis(bool log)
{
  log ? plot_.SetLogYAxis() : plot_.SetLinYAxis();
  Invalidate();
}

void TGraphWin::SetXFrom(long double value)
{
  xFrom_ = value;
  plot_.SetXFrom(value);
  Invalidate();
}

void TGraphWin::SetXTo(long double value)
{
  xTo_ = value;
  plot_.SetXTo(value);
  Invalidate();
}

void TGraphWin::SetYFrom(long double value)
{
  yFrom_ = value;
  plot_.SetYFrom(value);
  Invalidate();
}

void TGraphWin::SetYTo(long double value)
{
  yTo_ = value;
  plot_.SetYTo(value);
  Invalidate();
}

void TGraphWin::SetXLabel(const std::string& label)
{
  plot_.SetXLabel(label);
  Invalidate();
}

void TGraphWin::SetYLabel(const std::string& label)
{
  plot_.SetYLabel(label);
  Invalidate();
}

void TGraphWin::SetTitle(const std::string& title)
{
  plot_.SetTitle(title);
  Invalidate();
}

void TGraphWin::SetGrid(bool grid)
{
  plot_.SetGrid(grid);
  layoutInitialised_ = false;
  Invalidate();
}

void TGraphWin::SetShowMouseCoords(bool show)
{
  showMouseCoords_ = show;
  if (!show) {
    readoutShown_ = false;
    update();
  }
}

// ---- clipboard and printing ----

void TGraphWin::SetPageLegend(std::string heading, std::vector<TLegendEntry> entries, int width)
{
  pageLegendHeading_ = std::move(heading);
  pageLegend_ = std::move(entries);
  pageLegendWidth_ = std::max(width, 0);
}

int TGraphWin::PictureWidth() const
{
  return std::max(width(), 1) + (pageLegend_.empty() ? 0 : pageLegendWidth_);
}

void TGraphWin::RenderPage(QPainter& painter, int pageWidth, int pageHeight, bool colour)
{
  TQtPlotCanvas canvas(painter);
  const int legend =
      pageLegend_.empty() ? 0 : RoundToPixel(pageLegendWidth_ * canvas.PixelsPerInch() / 96.0L);
  plot_.Render(canvas, 0, 0, pageWidth - legend, pageHeight, TPlotLayout::Page, colour);
  layoutInitialised_ = false;
  if (legend > 0) {
    std::vector<TLegendEntry> entries = pageLegend_;
    if (!colour) {
      for (TLegendEntry& entry : entries) {
        entry.color = clBlack;
      }
    }
    DrawPlotLegend(canvas, pageWidth - legend, 0, pageWidth, pageLegendHeading_, entries);
  }
}

QByteArray TGraphWin::SvgPicture()
{
  if (!plot_.IsValid()) {
    return {};
  }
  const int w = PictureWidth();
  const int h = std::max(height(), 1);
  QBuffer svg;
  svg.open(QIODevice::WriteOnly);
  {
    QSvgGenerator generator;
    generator.setOutputDevice(&svg);
    generator.setSize(QSize(w, h));
    generator.setViewBox(QRect(0, 0, w, h));
    generator.setResolution(logicalDpiX());
    generator.setTitle(QString::fromStdString(plot_.GetTitle()));
    QPainter painter(&generator);
    RenderPage(painter, w, h, true);
  }
  return svg.data();
}

QImage TGraphWin::ImagePicture()
{
  if (!plot_.IsValid()) {
    return {};
  }
  QImage image(PictureWidth(), std::max(height(), 1), QImage::Format_RGB32);
  image.setDotsPerMeterX(RoundToPixel(logicalDpiX() / 0.0254L));
  image.setDotsPerMeterY(RoundToPixel(logicalDpiY() / 0.0254L));
  // The picture's background is the system's window colour, as documents
  // pasted into expect.
  image.fill(palette().color(QPalette::Base));
  {
    QPainter painter(&image);
    RenderPage(painter, image.width(), image.height(), true);
  }
  return image;
}

bool TGraphWin::CopyToClipBoard()
{
  if (!plot_.IsValid()) {
    return false;
  }
  auto* mime = new QMimeData;
  mime->setData(QStringLiteral("image/svg+xml"), SvgPicture());
  mime->setImageData(ImagePicture());
  QApplication::clipboard()->setMimeData(mime);
  Refresh();
  return true;
}

bool TGraphWin::Print(QPrinter& printer)
{
  if (!plot_.IsValid()) {
    return false;
  }
  printing_ = true;
  printer.setDocName(printJobTitle_);
  QPainter painter;
  bool printed = false;
  if (painter.begin(&printer)) {
    const bool colour = printer.colorMode() == QPrinter::Color;
    RenderPage(painter, printer.width(), printer.height(), colour);
    printed = painter.end();
  }
  printing_ = false;
  Refresh();
  return printed;
}

bool TGraphWin::Print(const QString& pdfFileName)
{
  QPrinter printer(QPrinter::HighResolution);
  if (!pdfFileName.isEmpty()) {
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdfFileName);
  } else if (!HasPrinter()) {
    return false;
  }
  return Print(printer);
}

bool TGraphWin::HasPrinter()
{
  return !QPrinterInfo::defaultPrinter().isNull();
}
