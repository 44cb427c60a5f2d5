// The runner's graph file: drawn from given runs in this process, and written
// by the built program after real runs on a fresh embedded database.
#include "cli/GraphOutput.h"

#include "TempFolder.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QSvgRenderer>
#include <QXmlStreamReader>

#include <cstdio>
#include <map>
#include <set>
#include <sys/wait.h>

// The system's font configuration library keeps a cache for the life of the
// process that the leak checker of sanitizer builds would report as ours.
extern "C" const char* __lsan_default_suppressions()
{
  return "leak:libfontconfig.so\n";
}

namespace {

struct SvgFigures {
  bool valid = false;
  std::map<QString, int> pathsByStroke;
  std::map<QString, int> ellipsesByStroke;
  QString text;
};

SvgFigures ReadSvg(const std::string& fileName)
{
  SvgFigures figures;
  QFile file(QString::fromStdString(fileName));
  if (!file.open(QIODevice::ReadOnly))
    return figures;
  const QByteArray svg = file.readAll();
  figures.valid = QSvgRenderer(svg).isValid();
  // Each figure takes the stroke of the innermost element that names one.
  std::vector<QString> strokes{QString()};
  QXmlStreamReader xml(svg);
  while (!xml.atEnd()) {
    xml.readNext();
    if (xml.isStartElement()) {
      const QString stroke = xml.attributes().value("stroke").toString();
      strokes.push_back(stroke.isEmpty() ? strokes.back() : stroke);
      if (xml.name() == QLatin1String("path"))
        ++figures.pathsByStroke[strokes.back()];
      else if (xml.name() == QLatin1String("ellipse") || xml.name() == QLatin1String("circle"))
        ++figures.ellipsesByStroke[strokes.back()];
    } else if (xml.isEndElement()) {
      strokes.pop_back();
    } else if (xml.isCharacters()) {
      figures.text += xml.text();
    }
  }
  figures.valid = figures.valid && !xml.hasError();
  return figures;
}

std::set<QRgb> Colours(const QImage& image)
{
  std::set<QRgb> colours;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      colours.insert(image.pixel(x, y) & 0xFFFFFF);
  return colours;
}

HcBenchRun MakeRun(const char* path, const char* operation, std::int32_t records, std::uint32_t rate)
{
  HcBenchRun run;
  run.path = path;
  run.operation = operation;
  run.records = records;
  for (int i = 1; i <= 4; ++i)
    run.samples.push_back({500u * i, records * i / 4, rate + 100u * i});
  return run;
}

// The program runs with no display and no platform chosen for it.
int RunBench(const std::string& folder, const std::string& arguments, std::string& output)
{
  const std::string command = "cd '" + folder + "' && env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM '" +
                              TARVOQUE_BENCH_PROGRAM "' " + arguments + " 2>&1";
  std::FILE* pipe = ::popen(command.c_str(), "r");
  if (pipe == nullptr)
    return -1;
  char buffer[4096];
  std::size_t read;
  while ((read = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
    output.append(buffer, read);
  const int status = ::pclose(pipe);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

class GraphOutputTest : public testing::Test {
protected:
  static void SetUpTestSuite()
  {
    static int argc = 3;
    static char name[] = "GraphOutputTest";
    static char option[] = "-platform";
    static char platform[] = "offscreen";
    static char* argv[] = {name, option, platform, nullptr};
    if (QCoreApplication::instance() == nullptr)
      app_ = new QGuiApplication(argc, argv);
  }

  static void TearDownTestSuite()
  {
    delete app_;
    app_ = nullptr;
  }

  static QGuiApplication* app_;
};

QGuiApplication* GraphOutputTest::app_ = nullptr;

TEST(GraphFormat, ByExtension)
{
  struct Case {
    const char* name;
    std::optional<HcGraphFormat> format;
  };
  const Case cases[] = {
      {"out.svg", HcGraphFormat::Svg}, {"a/b.c/OUT.PNG", HcGraphFormat::Png}, {"x.Svg", HcGraphFormat::Svg},
      {"out.txt", std::nullopt},       {"out", std::nullopt},                {"dir.svg/out", std::nullopt},
      {".svg", std::nullopt},          {"dir/.png", std::nullopt},           {"out.", std::nullopt},
      {"out.svgz", std::nullopt},
  };
  for (const Case& c : cases)
    EXPECT_EQ(GraphFormatOf(c.name), c.format) << c.name;
}

TEST_F(GraphOutputTest, EachRunIsOneFigureInThePathsStyle)
{
  TempFolder folder("tarvoque-graph");
  const std::vector<HcBenchRun> runs = {
      MakeRun("native", "write", 4000, 9000), MakeRun("native", "read", 4000, 30000),
      MakeRun("ado", "write", 2000, 5000),    MakeRun("oledb", "write", 3000, 7000)};
  std::string error;
  ASSERT_TRUE(WriteGraph(folder.File("graph.svg"), runs, error)) << error;
  const SvgFigures svg = ReadSvg(folder.File("graph.svg"));
  ASSERT_TRUE(svg.valid);
  // Each curve's line is one path, even for the two native curves that look
  // alike. A curve's native stars are strokes of the line's pen and make one
  // path of their own; ADO adds a circle a point; OLE DB a downward triangle
  // (a path) a point.
  EXPECT_EQ(svg.pathsByStroke.at("#00ff00"), 2 + 2);
  EXPECT_EQ(svg.pathsByStroke.at("#000080"), 1);
  EXPECT_EQ(svg.ellipsesByStroke.at("#000080"), 4);
  EXPECT_EQ(svg.pathsByStroke.at("#ff0000"), 1 + 4);
  for (const char* text : {"Performance Graph", "Records/s", "Legend", "Native API", "ADO (Qt SQL)", "Pure OLE DB"})
    EXPECT_TRUE(svg.text.contains(QLatin1String(text))) << text;

  ASSERT_TRUE(WriteGraph(folder.File("graph.png"), runs, error)) << error;
  QImage image;
  ASSERT_TRUE(image.load(QString::fromStdString(folder.File("graph.png"))));
  EXPECT_EQ(image.size(), QSize(682, 487));
  const std::set<QRgb> colours = Colours(image);
  for (QRgb colour : {0x00FF00u, 0x000080u, 0xFF0000u})
    EXPECT_TRUE(colours.count(colour)) << std::hex << colour;
}

TEST_F(GraphOutputTest, WithoutRunsTheGraphShowsItsEmptyRanges)
{
  TempFolder folder("tarvoque-graph");
  std::string error;
  ASSERT_TRUE(WriteGraph(folder.File("empty.svg"), {}, error)) << error;
  const SvgFigures svg = ReadSvg(folder.File("empty.svg"));
  ASSERT_TRUE(svg.valid);
  EXPECT_EQ(svg.pathsByStroke.count("#00ff00"), 0u);
  EXPECT_TRUE(svg.text.contains(QLatin1String("10")));
}

TEST_F(GraphOutputTest, FailuresAreReported)
{
  TempFolder folder("tarvoque-graph");
  std::string error;
  EXPECT_FALSE(WriteGraph(folder.File("no/such/graph.svg"), {}, error));
  EXPECT_NE(error.find("no/such/graph.svg"), std::string::npos) << error;
  error.clear();
  EXPECT_FALSE(WriteGraph(folder.File("no/such/graph.png"), {}, error));
  EXPECT_NE(error.find("no/such/graph.png"), std::string::npos) << error;
  error.clear();
  EXPECT_FALSE(WriteGraph(folder.File("graph.bmp"), {}, error));
  EXPECT_NE(error.find(".svg or .png"), std::string::npos) << error;
}

TEST(GraphOutputCli, TheRunnerDrawsItsRunsWithoutADisplay)
{
  TempFolder folder("tarvoque-graph-cli");
  for (const char* file : {"out.svg", "out.png"}) {
    std::string output;
    const int status = RunBench(folder.Path(), std::string("--records 5000 --devices 100 --graph ") + file, output);
    ASSERT_EQ(status, 0) << file << "\n" << output;
  }
  // One write and one read run over the native path: two curves, each a line
  // path and a path of its stars; a run short enough to leave one sample
  // has no line, so the count depends on the machine's speed.
  const SvgFigures svg = ReadSvg(folder.File("out.svg"));
  ASSERT_TRUE(svg.valid);
  EXPECT_GE(svg.pathsByStroke.at("#00ff00"), 2);
  EXPECT_LE(svg.pathsByStroke.at("#00ff00"), 4);

  QImage image;
  ASSERT_TRUE(image.load(QString::fromStdString(folder.File("out.png"))));
  EXPECT_EQ(image.size(), QSize(682, 487));
  const std::set<QRgb> colours = Colours(image);
  EXPECT_GT(colours.size(), 3u);
  EXPECT_TRUE(colours.count(0x00FF00));

  std::string output;
  EXPECT_EQ(RunBench(folder.Path(), "--graph out.txt", output), 2);
  EXPECT_NE(output.find("--graph takes a file name ending in .svg or .png"), std::string::npos) << output;
}

}  // namespace
