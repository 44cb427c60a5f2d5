#include "app/GraphSheet.h"

#include "TestApplication.h"
#include "plot/qt/GraphWin.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QImage>
#include <QMimeData>
#include <QScreen>
#include <QTemporaryDir>

#include <memory>

// The system's font configuration library keeps a cache for the life of the
// process that the leak checker of sanitizer builds would report as ours.
extern "C" const char* __lsan_default_suppressions()
{
  return "leak:libfontconfig.so\n";
}

namespace {

class GraphSheetTest : public testing::Test {
protected:
  static void SetUpTestSuite() { TestApplication(); }

  void SetUp() override
  {
    HcPerformanceGraph::ProgramRanges() = HcGraphRanges{};
    owner_ = std::make_unique<QWidget>();
    owner_->setGeometry(100, 50, 400, 300);
    owner_->show();
  }

  void TearDown() override
  {
    TGraphSheet::Close();
    owner_.reset();
  }

  const TDataPointList& CurrentCurve() const
  {
    const TDataCurveList& curves = GraphSheet->Graphix().GetPlot().CurrentData();
    return curves.Curve(curves.GetAktCurve());
  }

  std::unique_ptr<QWidget> owner_;
};

TEST_F(GraphSheetTest, OpensBesideTheMainWindowAndFollowsItsMoves)
{
  EXPECT_FALSE(TGraphSheet::IsOpen());
  TGraphSheet* sheet = TGraphSheet::Open(*owner_);
  ASSERT_NE(sheet, nullptr);
  EXPECT_EQ(GraphSheet, sheet);
  EXPECT_TRUE(TGraphSheet::IsOpen());
  EXPECT_TRUE(sheet->isVisible());
  EXPECT_TRUE(sheet->isWindow());
  EXPECT_EQ(sheet->parentWidget(), owner_.get());
  EXPECT_EQ(TGraphSheet::Open(*owner_), sheet);  // an open sheet is kept

  // Docked flush right as far as the (offscreen) screen allows.
  const QRect available = sheet->screen()->availableGeometry();
  EXPECT_EQ(sheet->frameGeometry().topLeft(),
            TGraphSheet::DockedPosition(owner_->frameGeometry(), sheet->frameGeometry().size(), available));
  EXPECT_TRUE(available.contains(sheet->frameGeometry()));
  EXPECT_EQ(sheet->size(), QSize(682, 487));
  EXPECT_EQ(sheet->minimumSize(), sheet->maximumSize());
  EXPECT_EQ(sheet->Graphix().geometry(), QRect(0, 0, 529, 487));
  EXPECT_EQ(sheet->Legend().geometry(), QRect(529, 0, 153, 487));
  // No title-bar buttons: the owner's graph button is the way to close it.
  for (Qt::WindowType hint :
       {Qt::WindowCloseButtonHint, Qt::WindowMinimizeButtonHint, Qt::WindowMaximizeButtonHint})
    EXPECT_FALSE(sheet->windowFlags() & hint) << hint;

  owner_->move(30, 120);
  sheet->FollowMainWindow(owner_->frameGeometry());
  EXPECT_EQ(sheet->frameGeometry().topLeft(),
            TGraphSheet::DockedPosition(owner_->frameGeometry(), sheet->frameGeometry().size(), available));
  EXPECT_EQ(sheet->frameGeometry().top(), owner_->frameGeometry().top());

  TGraphSheet::Close();
  EXPECT_EQ(GraphSheet, nullptr);
  EXPECT_FALSE(TGraphSheet::IsOpen());
  TGraphSheet::Close();  // closing a closed graph does nothing
}

// A main window centred on a 1600-pixel screen: the graph docked flush right
// would end past the screen, so the pair moves left; where even the pair is
// too wide, the graph stays on the screen over the main window's edge.
TEST(GraphSheetPlacement, TheWholeGraphStaysOnTheScreen)
{
  const QSize sheet(690, 515);
  struct Case {
    const char* name;
    QRect available, owner;
    int shift;
    QPoint docked;  // for the owner after the shift
  };
  const Case cases[] = {
      {"fits", QRect(0, 0, 1920, 1080), QRect(100, 100, 640, 760), 0, QPoint(740, 100)},
      {"centred on 1600", QRect(0, 0, 1600, 1000), QRect(480, 120, 640, 760), -210, QPoint(910, 120)},
      {"panel on the right", QRect(0, 0, 1536, 1000), QRect(480, 120, 640, 760), -274, QPoint(846, 120)},
      {"pair too wide", QRect(0, 0, 1024, 768), QRect(200, 0, 640, 760), -200, QPoint(334, 0)},
      {"low on the screen", QRect(0, 0, 1920, 1080), QRect(0, 700, 640, 300), 0, QPoint(640, 565)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const int shift = TGraphSheet::PairShift(c.owner, sheet, c.available);
    EXPECT_EQ(shift, c.shift);
    const QRect moved = c.owner.translated(shift, 0);
    EXPECT_TRUE(c.available.contains(moved));
    const QPoint docked = TGraphSheet::DockedPosition(moved, sheet, c.available);
    EXPECT_EQ(docked, c.docked);
    EXPECT_TRUE(c.available.contains(QRect(docked, sheet)));
  }
}

// Alt+F4 and the like: the sheet asks its owner instead of hiding behind
// its back.
TEST_F(GraphSheetTest, ACloseFromTheWindowManagerIsPassedToTheOwner)
{
  TGraphSheet* sheet = TGraphSheet::Open(*owner_);
  int requests = 0;
  QObject::connect(sheet, &TGraphSheet::CloseRequested, [&requests] { ++requests; });
  EXPECT_FALSE(sheet->close());
  EXPECT_EQ(requests, 1);
  EXPECT_TRUE(sheet->isVisible());
  EXPECT_EQ(GraphSheet, sheet);
  // With its owner closed the program is ending, which a refusal would stop.
  owner_->hide();
  EXPECT_TRUE(sheet->close());
  EXPECT_EQ(requests, 1);
}

TEST_F(GraphSheetTest, TheMainWindowTakesAnOpenSheetWithIt)
{
  TGraphSheet::Open(*owner_);
  owner_.reset();
  EXPECT_EQ(GraphSheet, nullptr);
}

TEST_F(GraphSheetTest, AReopenedSheetStartsEmptyAndKeepsTheProgramsLargestRanges)
{
  TGraphSheet::Open(*owner_);
  GraphSheet->StartCurve(1000);
  GraphSheet->ExtendRateRange(4000);
  GraphSheet->AddPoint(500, 4000);
  GraphSheet->ApplyCurveStyle(0);
  EXPECT_EQ(CurrentCurve().GetColor(), clLime);
  TGraphSheet::Close();

  TGraphSheet::Open(*owner_);
  TGraphWin& graphix = GraphSheet->Graphix();
  EXPECT_EQ(graphix.GetPlot().CurrentData().Curve(0).Count(), 0u);
  EXPECT_EQ(graphix.GetNumDataSets(), 1);
  GraphSheet->StartCurve(800);
  GraphSheet->ExtendRateRange(3000);
  EXPECT_EQ(graphix.GetXFrom(), 0);
  EXPECT_EQ(graphix.GetXTo(), 10);
  EXPECT_EQ(graphix.GetYTo(), 10);
  GraphSheet->StartCurve(2000);
  EXPECT_EQ(graphix.GetXFrom(), -500);
  EXPECT_EQ(graphix.GetXTo(), 2500);
}

TEST_F(GraphSheetTest, CopiesAndPrintsTheGraph)
{
  TGraphSheet::Open(*owner_);
  GraphSheet->StartCurve(1000);
  for (int i = 1; i <= 4; ++i) {
    GraphSheet->ExtendRateRange(1000 * i);
    GraphSheet->AddPoint(250 * i, 1000 * i);
    GraphSheet->ApplyCurveStyle(2);
  }
  EXPECT_EQ(CurrentCurve().GetColor(), clRed);
  EXPECT_EQ(CurrentCurve().GetPlotSymbol(), psTriangleDown);

  QApplication::clipboard()->clear();
  ASSERT_TRUE(GraphSheet->CopyToClipboard());
  const QMimeData* mime = QApplication::clipboard()->mimeData();
  ASSERT_NE(mime, nullptr);
  EXPECT_TRUE(mime->hasFormat("image/svg+xml"));
  // The copy carries the legend that the sheet shows beside the plot.
  const QByteArray svg = mime->data("image/svg+xml");
  for (const char* text : {"Legend", "Native API", "ADO (Qt SQL)", "Pure OLE DB"})
    EXPECT_TRUE(svg.contains(text)) << text;
  const QImage image = qvariant_cast<QImage>(mime->imageData());
  EXPECT_EQ(image.size(), QSize(682, 487));

  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  const QString pdf = folder.filePath("graph.pdf");
  ASSERT_TRUE(GraphSheet->Print(pdf));
  QFile file(pdf);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_TRUE(file.read(5) == "%PDF-");
}

}  // namespace
