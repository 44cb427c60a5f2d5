#include "app/ElidedLabel.h"

#include <QFontMetrics>
#include <QResizeEvent>
#include <QTextLayout>

TElidedLabel::TElidedLabel(const QString& text, Qt::TextElideMode mode, QWidget* parent)
    : QLabel(parent), mode_(mode)
{
  // The panel takes the width the layout gives it; a long text must not
  // widen the window.
  setMinimumWidth(1);
  setSizePolicy(QSizePolicy::Ignored, sizePolicy().verticalPolicy());
  SetFullText(text, false);
}

void TElidedLabel::SetFullText(const QString& text, bool toolTip)
{
  fullText_ = text;
  setToolTip(toolTip ? text : QString());
  Elide();
}

void TElidedLabel::SetMaximumLines(int lines)
{
  lines_ = std::max(lines, 1);
  Elide();
}

void TElidedLabel::resizeEvent(QResizeEvent* event)
{
  QLabel::resizeEvent(event);
  Elide();
}

void TElidedLabel::Elide()
{
  QString line = fullText_;
  line.replace(QLatin1Char('\n'), QLatin1Char(' '));
  const int room = contentsRect().width() - 2 * margin();
  if (room <= 0) {
    setText(line);
    return;
  }
  // Whole lines while there are lines to spare; the rest elided on the last.
  QString shown;
  QTextLayout layout(line, font());
  layout.beginLayout();
  for (int row = 0; row < lines_; ++row) {
    QTextLine textLine = layout.createLine();
    if (!textLine.isValid())
      break;
    textLine.setLineWidth(room);
    if (row > 0)
      shown += QLatin1Char('\n');
    if (row == lines_ - 1) {
      shown += fontMetrics().elidedText(line.mid(textLine.textStart()), mode_, room);
      break;
    }
    shown += line.mid(textLine.textStart(), textLine.textLength()).trimmed();
  }
  layout.endLayout();
  setText(shown);
}
