// TElidedLabel: a panel that shows as much of its text as fits in its
// lines (one unless told), wrapped at word boundaries and elided at one end
// of the last, with the whole text in its tooltip. The status bar and the
// data-source panel use it. UI thread only.
#pragma once

#include <QLabel>
#include <QString>

class TElidedLabel : public QLabel {
  Q_OBJECT

public:
  TElidedLabel(const QString& text, Qt::TextElideMode mode, QWidget* parent = nullptr);

  // Shows text (line breaks as blanks), elided to the label's width; the
  // tooltip carries it whole, or caption-like texts none when toolTip is false.
  void SetFullText(const QString& text, bool toolTip = true);
  const QString& FullText() const { return fullText_; }
  void SetMaximumLines(int lines);

protected:
  void resizeEvent(QResizeEvent* event) override;

private:
  void Elide();

  QString fullText_;
  Qt::TextElideMode mode_;
  int lines_ = 1;
};
