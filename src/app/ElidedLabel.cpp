#include "app/ElidedLabel.h"

#include <QFontMetrics>
#include <QResizeEvent>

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
  setText(room > 0 ? fontMetrics().elidedText(line, mode_, room) : line);
}
