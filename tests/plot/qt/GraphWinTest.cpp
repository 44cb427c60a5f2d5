#include "plot/qt/GraphWin.h"

#include "TestApplication.h"
#include "plot/Convert.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QMimeData>
#include <QMouseEvent>
#include <QProcess>
#include <QRegularExpression>
#include <QSvgRenderer>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include <map>
#include <memory>

// The system's font configuration library keeps a cache for the life of the
// process that the leak checker of sanitizer builds would report as ours.
extern "C" const char* __lsan_default_suppressions()
{
  return "leak:libfontconfig.so\n";
}

namespace {

class GraphWinTest : public testing::Test {
protected:
  static void SetUpTestSuite() { TestApplication(); }

  void SetUp() override
  {
    win_ = std::make_unique<TGraphWin>();
    win_->resize(400, 300);
    win_->SetXFrom(0);
    win_->SetXTo(10);
    win_->SetYFrom(0);
    win_->SetYTo(10);
    win_->SetAutoScale(false);
    win_->SetZoomEnabled(true);
    win_->SetPanningEnabled(true);
    win_->Refresh();
  }

  void Mouse(QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::KeyboardModifiers modifiers = {})
  {
    const Qt::MouseButtons held =
        type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button);
    QMouseEvent event(type, QPointF(at), QPointF(win_->mapToGlobal(at)), button, held, modifiers);
    QApplication::sendEvent(win_.get(), &event);
  }
  void Drag(QPoint from, QPoint to, Qt::KeyboardModifiers modifiers = {})
  {
    Mouse(QEvent::MouseButtonPress, from, Qt::LeftButton, modifiers);
    Mouse(QEvent::MouseMove, (from + to) / 2, Qt::LeftButton, modifiers);
    Mouse(QEvent::MouseMove, to, Qt::LeftButton, modifiers);
    Mouse(QEvent::MouseButtonRelease, to, Qt::LeftButton, modifiers);
  }
  void RightClick(QPoint at)
  {
    Mouse(QEvent::MouseButtonPress, at, Qt::RightButton);
    Mouse(QEvent::MouseButtonRelease, at, Qt::RightButton);
  }
  std::vector<long double> Ranges() const
  {
    return {win_->GetXFrom(), win_->GetXTo(), win_->GetYFrom(), win_->GetYTo()};
  }
  QPoint Centre() const
  {
    const TKooAxis& x = win_->GetPlot().System().X();
    const TKooAxis& y = win_->GetPlot().System().Y();
    return QPoint((x.GetPixelStart() + x.GetPixelEnd()) / 2, (y.GetPixelStart() + y.GetPixelEnd()) / 2);
  }

  std::unique_ptr<TGraphWin> win_;
};

}  // namespace

TEST_F(GraphWinTest, ClickWithoutDragChangesNothing)
{
  const auto before = Ranges();
  Drag(Centre(), Centre());
  EXPECT_EQ(Ranges(), before);
  EXPECT_FALSE(win_->GetPlot().CanZoomBack());
  // A drag along one line only is no rectangle either.
  Drag(Centre(), Centre() + QPoint(40, 0));
  EXPECT_EQ(Ranges(), before);
}

TEST_F(GraphWinTest, ThreeZoomsAndThreeRightClicksRestoreTheRanges)
{
  const auto before = Ranges();
  const QPoint c = Centre();
  Drag(c + QPoint(-60, -40), c + QPoint(60, 40));
  const auto first = Ranges();
  EXPECT_NE(first, before);
  EXPECT_GT(win_->GetXFrom(), 0);
  EXPECT_LT(win_->GetXTo(), 10);
  Drag(c + QPoint(30, 20), c + QPoint(-30, -20));  // dragged the other way round
  Drag(c + QPoint(-50, -50), c + QPoint(10, 10));
  for (int i = 0; i < 3; ++i) {
    RightClick(c);
  }
  EXPECT_EQ(Ranges(), before);
  RightClick(c);
  EXPECT_EQ(Ranges(), before);
}

TEST_F(GraphWinTest, PlotRestoresTheStoredRangesAfterAPan)
{
  const auto before = Ranges();
  Drag(Centre(), Centre() + QPoint(50, -30), Qt::ShiftModifier);
  EXPECT_NE(Ranges(), before);
  EXPECT_LT(win_->GetXFrom(), 0);  // the content followed the mouse to the right
  EXPECT_LT(win_->GetYFrom(), 0);  // and up
  EXPECT_EQ(win_->GetXTo() - win_->GetXFrom(), 10);
  win_->Plot();
  EXPECT_EQ(Ranges(), before);
  EXPECT_FALSE(win_->GetPlot().IsZoomed());
}

TEST_F(GraphWinTest, ReadOutShowsTheNearestBorderPoint)
{
  win_->SetShowMouseCoords(true);
  long double seenX = -1;
  long double seenY = -1;
  win_->SetOnCoordChanged([&](TGraphWin*, long double x, long double y) {
    seenX = x;
    seenY = y;
  });
  // Far right of and above the plot area: its top right corner, (10, 10).
  Mouse(QEvent::MouseMove, QPoint(399, 0), Qt::NoButton);
  EXPECT_NEAR(static_cast<double>(seenX), 10, 1e-12);
  EXPECT_NEAR(static_cast<double>(seenY), 10, 1e-12);
  const QStringList lines = win_->MouseCoordsText().split('\n');
  ASSERT_EQ(lines.size(), 2);
  EXPECT_TRUE(lines[0].startsWith("x=")) << lines[0].toStdString();
  EXPECT_TRUE(lines[1].startsWith("y=")) << lines[1].toStdString();
  EXPECT_NEAR(static_cast<double>(StrToFloatP(lines[0].mid(2).toStdString())), 10, 1e-12);
  EXPECT_NEAR(static_cast<double>(StrToFloatP(lines[1].mid(2).toStdString())), 10, 1e-12);
  // Left of the plot at the height of its middle.
  Mouse(QEvent::MouseMove, QPoint(0, Centre().y()), Qt::NoButton);
  EXPECT_NEAR(static_cast<double>(seenX), 0, 1e-12);
  EXPECT_NEAR(static_cast<double>(seenY), 5, 0.1);
  win_->SetShowMouseCoords(false);
  EXPECT_TRUE(win_->MouseCoordsText().isEmpty());
}

TEST_F(GraphWinTest, InvalidRangeDrawsOnlyTheBackgroundAndRefusesCopyAndPrint)
{
  win_->AddData(1, 1);
  win_->AddData(2, 3);
  win_->SetXTo(0);
  win_->UnZoom();
  const QImage& image = win_->ScreenImage();
  const QRgb background = image.pixel(0, 0);
  bool onlyBackground = true;
  for (int y = 0; y < image.height() && onlyBackground; ++y) {
    for (int x = 0; x < image.width(); ++x) {
      if (image.pixel(x, y) != background) {
        onlyBackground = false;
        break;
      }
    }
  }
  EXPECT_TRUE(onlyBackground);
  QApplication::clipboard()->clear();
  EXPECT_FALSE(win_->CopyToClipBoard());
  const QMimeData* mime = QApplication::clipboard()->mimeData();
  EXPECT_TRUE(mime == nullptr || !mime->hasFormat("image/svg+xml"));
  QTemporaryDir dir;
  EXPECT_FALSE(win_->Print(dir.filePath("none.pdf")));
  EXPECT_FALSE(QFile::exists(dir.filePath("none.pdf")));
}

TEST_F(GraphWinTest, ClipboardHoldsSvgAndPngWithOnePathPerCurve)
{
  win_->SetTitle("Performance Graph");
  win_->AddData(1, 1);
  win_->AddData(5, 8);
  win_->AddData(9, 2);
  // A second curve in the first one's colour stays a figure of its own.
  win_->NewDataSet();
  win_->SetColor(clRed);
  win_->AddData(3, 3);
  win_->AddData(7, 4);
  win_->NewDataSet();
  win_->SetColor(clNavy);
  win_->AddData(2, 2);
  win_->AddData(4, 6);
  ASSERT_TRUE(win_->CopyToClipBoard());

  const QMimeData* mime = QApplication::clipboard()->mimeData();
  ASSERT_NE(mime, nullptr);
  ASSERT_TRUE(mime->hasFormat("image/svg+xml"));
  ASSERT_TRUE(mime->hasImage());
  const QImage image = qvariant_cast<QImage>(mime->imageData());
  EXPECT_EQ(image.size(), QSize(400, 300));

  const QByteArray svg = mime->data("image/svg+xml");
  EXPECT_TRUE(QSvgRenderer(svg).isValid());
  // Count the path elements under groups stroked in each curve's colour.
  std::map<QString, int> pathsByStroke;
  std::vector<QString> strokes{QString()};
  QXmlStreamReader xml(svg);
  while (!xml.atEnd()) {
    xml.readNext();
    if (xml.isStartElement()) {
      const QString stroke = xml.attributes().value("stroke").toString();
      strokes.push_back(stroke.isEmpty() ? strokes.back() : stroke);
      if (xml.name() == QLatin1String("path")) {
        ++pathsByStroke[strokes.back()];
      }
    } else if (xml.isEndElement()) {
      strokes.pop_back();
    }
  }
  ASSERT_FALSE(xml.hasError()) << xml.errorString().toStdString();
  EXPECT_EQ(pathsByStroke["#ff0000"], 2);
  EXPECT_EQ(pathsByStroke["#000080"], 1);
}

TEST_F(GraphWinTest, PrintingToPdfGivesOnePage)
{
  win_->AddData(1, 1);
  win_->AddData(9, 9);
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString file = dir.filePath("graph.pdf");
  ASSERT_TRUE(win_->Print(file));
  ASSERT_TRUE(QFile::exists(file));
  QProcess pdfinfo;
  pdfinfo.start("pdfinfo", {file});
  ASSERT_TRUE(pdfinfo.waitForFinished(30000));
  const QString info = QString::fromUtf8(pdfinfo.readAllStandardOutput());
  EXPECT_TRUE(info.contains(QRegularExpression("Pages:\\s+1\\n"))) << info.toStdString();
  EXPECT_TRUE(info.contains("Performance Graph")) << info.toStdString();
}

TEST_F(GraphWinTest, ContinuousPointsDrawAtOnceAndSurviveACopy)
{
  const auto limePixels = [](const QImage& image) {
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
      for (int x = 0; x < image.width(); ++x) {
        count += QColor(image.pixel(x, y)) == QColor(0, 255, 0);
      }
    }
    return count;
  };
  win_->SetContinuous(true);
  win_->NewDataSet();  // curve 1: lime
  win_->AddData(1, 1);
  EXPECT_EQ(limePixels(win_->ScreenImage()), 0);
  win_->AddData(9, 9);
  const int one = limePixels(win_->ScreenImage());
  EXPECT_GT(one, 100);
  ASSERT_TRUE(win_->CopyToClipBoard());
  win_->AddData(9, 1);  // the screen is laid out again before the segment is drawn
  EXPECT_GT(limePixels(win_->ScreenImage()), one + 50);
}
