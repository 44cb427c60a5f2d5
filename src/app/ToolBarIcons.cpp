#include "app/ToolBarIcons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace {

constexpr int IconSize = 96;

QPixmap BlankPixmap()
{
  QPixmap pixmap(IconSize, IconSize);
  pixmap.fill(Qt::transparent);
  return pixmap;
}

}  // namespace

QIcon MakeGraphIcon()
{
  QPixmap pixmap = BlankPixmap();
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::NoPen);
  painter.setBrush(QColor(250, 250, 250));
  painter.drawRoundedRect(QRectF(6, 6, 84, 84), 8, 8);
  // Grid and axes.
  painter.setPen(QPen(QColor(200, 200, 210), 1.5));
  for (int i = 1; i < 4; ++i) {
    painter.drawLine(QPointF(18, 18 + i * 16), QPointF(82, 18 + i * 16));
    painter.drawLine(QPointF(18 + i * 16, 18), QPointF(18 + i * 16, 78));
  }
  painter.setPen(QPen(QColor(30, 30, 60), 4, Qt::SolidLine, Qt::RoundCap));
  painter.drawLine(QPointF(18, 14), QPointF(18, 80));
  painter.drawLine(QPointF(16, 78), QPointF(84, 78));
  // Two runs: one rising quickly, one more slowly.
  QPainterPath fast;
  fast.moveTo(20, 74);
  fast.cubicTo(30, 30, 50, 28, 82, 26);
  painter.setPen(QPen(QColor(0, 170, 0), 5, Qt::SolidLine, Qt::RoundCap));
  painter.setBrush(Qt::NoBrush);
  painter.drawPath(fast);
  QPainterPath slow;
  slow.moveTo(20, 76);
  slow.cubicTo(36, 56, 58, 52, 82, 50);
  painter.setPen(QPen(QColor(0, 0, 128), 5, Qt::SolidLine, Qt::RoundCap));
  painter.drawPath(slow);
  return QIcon(pixmap);
}

QIcon MakeClipboardIcon()
{
  QPixmap pixmap = BlankPixmap();
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  // Board.
  painter.setPen(QPen(QColor(90, 60, 30), 3));
  painter.setBrush(QColor(190, 140, 80));
  painter.drawRoundedRect(QRectF(16, 12, 64, 78), 7, 7);
  // Sheet with a small chart.
  painter.setPen(QPen(QColor(120, 120, 120), 1.5));
  painter.setBrush(Qt::white);
  painter.drawRect(QRectF(24, 24, 48, 58));
  painter.setPen(QPen(QColor(0, 170, 0), 4, Qt::SolidLine, Qt::RoundCap));
  painter.drawPolyline(QPolygonF({QPointF(30, 72), QPointF(40, 56), QPointF(50, 62), QPointF(64, 38)}));
  // Clip.
  painter.setPen(QPen(QColor(60, 60, 70), 2.5));
  painter.setBrush(QColor(170, 170, 180));
  painter.drawRoundedRect(QRectF(34, 6, 28, 14), 4, 4);
  return QIcon(pixmap);
}

QIcon MakePrinterIcon()
{
  QPixmap pixmap = BlankPixmap();
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  // Paper going in.
  painter.setPen(QPen(QColor(120, 120, 120), 1.5));
  painter.setBrush(Qt::white);
  painter.drawRect(QRectF(26, 8, 44, 30));
  // Body.
  painter.setPen(QPen(QColor(40, 40, 50), 3));
  painter.setBrush(QColor(110, 115, 130));
  painter.drawRoundedRect(QRectF(8, 32, 80, 36), 8, 8);
  painter.setBrush(QColor(0, 200, 0));
  painter.setPen(Qt::NoPen);
  painter.drawEllipse(QPointF(76, 44), 4, 4);
  // Printed page coming out, with a chart.
  painter.setPen(QPen(QColor(120, 120, 120), 1.5));
  painter.setBrush(Qt::white);
  painter.drawRect(QRectF(24, 56, 48, 34));
  painter.setPen(QPen(QColor(0, 0, 128), 4, Qt::SolidLine, Qt::RoundCap));
  painter.drawPolyline(QPolygonF({QPointF(30, 84), QPointF(42, 72), QPointF(52, 78), QPointF(66, 64)}));
  return QIcon(pixmap);
}
