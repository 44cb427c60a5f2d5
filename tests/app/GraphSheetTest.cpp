#include "app/GraphSheet.h"

#include "plot/qt/GraphWin.h"
#include "TestApplication.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QMimeData>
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

TEST_F(GraphSheetTest, OpensFlushRightOfTheMainWindowAndFollowsItsMoves)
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

  const QRect frame = owner_->frameGeometry();
  EXPECT_EQ(sheet->frameGeometry().topLeft(), QPoint(frame.x() + frame.width(), frame.y()));
  EXPECT_EQ(sheet->size(), QSize(682, 487));
  EXPECT_EQ(sheet->minimumSize(), sheet->maximumSize());
  EXPECT_EQ(sheet->Graphix().geometry(), QRect(0, 0, 529, 487));
  EXPECT_EQ(sheet->Legend().geometry(), QRect(529, 0, 153, 487));
  EXPECT_FALSE(sheet->windowFlags() & Qt::WindowCloseButtonHint);

  owner_->move(300, 120);
  sheet->FollowMainWindow(owner_->frameGeometry());
  const QRect moved = owner_->frameGeometry();
  EXPECT_EQ(sheet->frameGeometry().topLeft(), QPoint(moved.x() + moved.width(), moved.y()));

  TGraphSheet::Close();
  EXPECT_EQ(GraphSheet, nullptr);
  EXPECT_FALSE(TGraphSheet::IsOpen());
  TGraphSheet::Close();  // closing a closed graph does nothing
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

  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  const QString pdf = folder.filePath("graph.pdf");
  ASSERT_TRUE(GraphSheet->Print(pdf));
  QFile file(pdf);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_TRUE(file.read(5) == "%PDF-");
}

}  // namespace
