// The runner's graph file: drawn from given runs in this process, and written
// by the built program after real runs on a fresh embedded database.
#include "cli/BenchOptions.h"
#include "cli/GraphOutput.h"

#include "TempFolder.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QFile>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QImage>
#include <QRegularExpression>
#include <QSvgRenderer>
#include <QTransform>
#include <QXmlStreamReader>

#include <sys/wait.h>
#include <cstdio>
#include <map>
#include <set>

// The system's font configuration library keeps a cache for the life of the
// process that the leak checker of sanitizer builds would report as ours.
extern "C" const char* __lsan_default_suppressions()
{
  return "leak:libfontconfig.so\n";
}

namespace {

struct SvgText {
  QString text;
  QRectF box;
};

struct SvgPath {
  QString stroke;
  bool dashed = false;
  int moves = 0;
  std::vector<QPointF> points;
};

struct SvgFigures {
  bool valid = false;
  std::map<QString, int> pathsByStroke;
  std::map<QString, int> ellipsesByStroke;
  QString text;
  std::vector<SvgText> texts;
  std::vector<SvgPath> paths;
};

QTransform ParseMatrix(const QString& transform)
{
  static const QRegularExpression matrix(QStringLiteral("matrix\\(([^)]*)\\)"));
  const QRegularExpressionMatch match = matrix.match(transform);
  if (!match.hasMatch())
    return {};
  const QStringList v = match.captured(1).split(QLatin1Char(','));
  if (v.size() != 6)
    return {};
  return QTransform(v[0].toDouble(), v[1].toDouble(), v[2].toDouble(), v[3].toDouble(), v[4].toDouble(),
                    v[5].toDouble());
}

std::vector<QPointF> PathPoints(const QString& d, int& moves)
{
  std::vector<QPointF> points;
  static const QRegularExpression step(QStringLiteral("([ML])\\s*(-?[0-9.]+)[ ,](-?[0-9.]+)"));
  for (QRegularExpressionMatchIterator it = step.globalMatch(d); it.hasNext();) {
    const QRegularExpressionMatch m = it.next();
    moves += m.captured(1) == QLatin1String("M");
    points.emplace_back(m.captured(2).toDouble(), m.captured(3).toDouble());
  }
  return points;
}

// The figures of the SVG file, each with what the innermost element naming
// it gives: stroke, dashes, transform. A text's box comes from the metrics
// of its font at its pixel size, about its baseline, through its transform.
SvgFigures ReadSvg(const std::string& fileName)
{
  SvgFigures figures;
  QFile file(QString::fromStdString(fileName));
  if (!file.open(QIODevice::ReadOnly))
    return figures;
  const QByteArray svg = file.readAll();
  figures.valid = QSvgRenderer(svg).isValid();
  struct State {
    QString stroke;
    bool dashed = false;
    QTransform transform;
  };
  std::vector<State> states{State{}};
  QXmlStreamReader xml(svg);
  QString pendingText;
  QXmlStreamAttributes textAttributes;
  bool inText = false;
  while (!xml.atEnd()) {
    xml.readNext();
    if (xml.isStartElement()) {
      State state = states.back();
      const QXmlStreamAttributes attributes = xml.attributes();
      if (const QString stroke = attributes.value("stroke").toString(); !stroke.isEmpty())
        state.stroke = stroke;
      if (attributes.hasAttribute("stroke-dasharray"))
        state.dashed = true;
      else if (attributes.hasAttribute("stroke"))
        state.dashed = false;
      if (attributes.hasAttribute("transform"))
        state.transform = ParseMatrix(attributes.value("transform").toString());
      states.push_back(state);
      if (xml.name() == QLatin1String("path")) {
        ++figures.pathsByStroke[state.stroke];
        SvgPath path{state.stroke, state.dashed, 0, {}};
        path.points = PathPoints(attributes.value("d").toString(), path.moves);
        for (QPointF& point : path.points) point = state.transform.map(point);
        figures.paths.push_back(path);
      } else if (xml.name() == QLatin1String("ellipse") || xml.name() == QLatin1String("circle")) {
        ++figures.ellipsesByStroke[state.stroke];
      } else if (xml.name() == QLatin1String("text")) {
        inText = true;
        pendingText.clear();
        textAttributes = attributes;
      }
    } else if (xml.isEndElement()) {
      if (xml.name() == QLatin1String("text") && inText) {
        inText = false;
        QFont font(textAttributes.value("font-family").toString());
        font.setPixelSize(qRound(textAttributes.value("font-size").toDouble()));
        const QFontMetricsF metrics(font);
        const double x = textAttributes.value("x").toDouble();
        const double y = textAttributes.value("y").toDouble();
        const QRectF local(x, y - metrics.ascent(), metrics.horizontalAdvance(pendingText),
                           metrics.ascent() + metrics.descent());
        figures.texts.push_back({pendingText, states.back().transform.mapRect(local)});
      }
      states.pop_back();
    } else if (xml.isCharacters()) {
      figures.text += xml.text();
      if (inText)
        pendingText += xml.text();
    }
  }
  figures.valid = figures.valid && !xml.hasError();
  return figures;
}

std::set<QRgb> Colours(const QImage& image)
{
  std::set<QRgb> colours;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) colours.insert(image.pixel(x, y) & 0xFFFFFF);
  return colours;
}

// A run sampled every 500 ms; samples 1 gives a run too short for a curve.
HcBenchRun MakeRun(const char* path, const char* operation, std::int32_t records, std::uint32_t rate,
                   int samples = 6)
{
  HcBenchRun run;
  run.path = path;
  run.operation = operation;
  run.records = records;
  run.commitInterval = std::string(operation) == "write" ? 1000 : 0;
  run.processingMs = 500u * static_cast<std::uint32_t>(samples) - 200;
  run.averageRate = rate;
  run.protocol = "embedded";
  run.forcedWrites = true;
  run.serverVersion = "3.0.11";
  for (int i = 1; i <= samples; ++i)
    run.samples.push_back({500u * i, records * i / samples, rate + (samples > 1 ? (i % 3) * rate / 10 : 0)});
  return run;
}

// Three paths as a real invocation gives them: writes at tens of thousands
// a second, each read over in one sample at hundreds of thousands.
std::vector<HcBenchRun> ThreePathRuns()
{
  return {MakeRun("native", "write", 100000, 20000), MakeRun("native", "read", 100000, 800000, 1),
          MakeRun("ado", "write", 100000, 15000),    MakeRun("ado", "read", 100000, 300000, 1),
          MakeRun("oledb", "write", 100000, 22000),  MakeRun("oledb", "read", 100000, 850000, 1)};
}

// The frame of the panel whose top is above the picture's middle (the first
// panel) or below it: the black solid path of five points around a box.
QRectF PanelFrame(const SvgFigures& svg, bool first)
{
  for (const SvgPath& path : svg.paths) {
    if (path.stroke != "#000000" || path.dashed || path.points.size() != 5 || path.moves != 1)
      continue;
    QRectF box;
    for (const QPointF& p : path.points)
      box = box.isNull() ? QRectF(p, QSizeF(0.01, 0.01)) : box.united(QRectF(p, QSizeF(0.01, 0.01)));
    if ((box.top() < GraphPictureHeight / 2.0) == first && box.width() > 100 && box.height() > 50)
      return box;
  }
  return {};
}

// The program runs with no display and no platform chosen for it.
int RunBench(const std::string& folder, const std::string& arguments, std::string& output)
{
  const std::string command = "cd '" + folder +
                              "' && env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM '" +
                              TARVOQUE_BENCH_PROGRAM "' " + arguments + " 2>&1";
  std::FILE* pipe = ::popen(command.c_str(), "r");
  if (pipe == nullptr)
    return -1;
  char buffer[4096];
  std::size_t read;
  while ((read = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) output.append(buffer, read);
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
      {"out.svg", HcGraphFormat::Svg}, {"a/b.c/OUT.PNG", HcGraphFormat::Png},
      {"x.Svg", HcGraphFormat::Svg},   {"run.pdf", HcGraphFormat::Pdf},
      {"out.txt", std::nullopt},       {"out", std::nullopt},
      {"dir.svg/out", std::nullopt},   {".svg", std::nullopt},
      {"dir/.png", std::nullopt},      {"out.", std::nullopt},
      {"out.svgz", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(GraphFormatOf(c.name), c.format) << c.name;
}

TEST(BenchOptions, TheSampleInterval)
{
  EXPECT_EQ(ParseBenchOptions({}).options.intervalMs, 500u);
  EXPECT_EQ(ParseBenchOptions({"--interval", "10"}).options.intervalMs, 10u);
  for (const char* refused : {"9", "60001", "half"})
    EXPECT_NE(
        ParseBenchOptions({"--interval", refused}).error.find("--interval takes a whole number from 10"),
        std::string::npos)
        << refused;
}

// The picture of a three-path invocation reads at a glance: write runs and
// read runs in panels of their own, each write curve high in its panel
// rather than flat under the reads, no text over another, a legend entry
// per run, the conditions in a caption, the short reads marked and labelled.
TEST_F(GraphOutputTest, AThreePathPictureReadsAtAGlance)
{
  TempFolder folder("tarvoque-graph");
  std::string error;
  ASSERT_TRUE(WriteGraph(folder.File("graph.svg"), ThreePathRuns(), error)) << error;
  const SvgFigures svg = ReadSvg(folder.File("graph.svg"));
  ASSERT_TRUE(svg.valid);

  ASSERT_GT(svg.texts.size(), 20u);
  for (std::size_t i = 0; i < svg.texts.size(); ++i)
    for (std::size_t j = i + 1; j < svg.texts.size(); ++j) {
      const QRectF overlap = svg.texts[i].box.intersected(svg.texts[j].box);
      EXPECT_FALSE(overlap.width() > 0.5 && overlap.height() > 0.5)
          << "\"" << svg.texts[i].text.toStdString() << "\" and \"" << svg.texts[j].text.toStdString()
          << "\"";
    }

  const QRectF writes = PanelFrame(svg, true);
  const QRectF reads = PanelFrame(svg, false);
  ASSERT_FALSE(writes.isNull());
  ASSERT_FALSE(reads.isNull());
  EXPECT_NEAR(writes.left(), reads.left(), 1);  // one records axis for both
  EXPECT_NEAR(writes.right(), reads.right(), 1);
  for (const char* colour : {"#00ff00", "#000080", "#ff0000"}) {
    SCOPED_TRACE(colour);
    // The write curve: one line of all its samples inside the upper panel.
    int curves = 0;
    for (const SvgPath& path : svg.paths) {
      if (path.stroke != colour || path.moves != 1 || path.points.size() < 6 ||
          path.points[0].y() > writes.bottom())
        continue;
      ++curves;
      double top = writes.bottom();
      for (const QPointF& p : path.points) {
        EXPECT_TRUE(writes.adjusted(-1, -1, 1, 1).contains(p));
        top = std::min(top, p.y());
      }
      EXPECT_GT((writes.bottom() - top) / writes.height(), 0.5) << "squeezed to the bottom of its panel";
    }
    EXPECT_EQ(curves, 1);
  }

  for (const char* text :
       {"Write runs", "Read runs", "Records/s", "Legend", "native write", "ado read", "oledb write",
        "100 000 records, commit 1 000", "native 800 000 records/s", "ado 300 000 records/s",
        "Measured embedded, forced writes on, Firebird 3.0.11", "a sample every 500 ms"})
    EXPECT_TRUE(svg.text.contains(QLatin1String(text))) << text;
}

TEST_F(GraphOutputTest, RunsOfOnePathGetLinesOfTheirOwn)
{
  TempFolder folder("tarvoque-graph");
  std::string error;
  ASSERT_TRUE(WriteGraph(folder.File("graph.svg"),
                         {MakeRun("native", "write", 4000, 9000), MakeRun("native", "write", 4000, 7000)},
                         error))
      << error;
  const SvgFigures svg = ReadSvg(folder.File("graph.svg"));
  ASSERT_TRUE(svg.valid);
  int solid = 0;
  int dashed = 0;
  for (const SvgPath& path : svg.paths)
    if (path.stroke == "#00ff00" && path.moves == 1 && path.points.size() >= 6)
      (path.dashed ? dashed : solid) += 1;
  EXPECT_EQ(solid, 1);
  EXPECT_EQ(dashed, 1);
  // Writes alone fill the picture's height: no empty read panel.
  EXPECT_TRUE(PanelFrame(svg, false).isNull() || PanelFrame(svg, true) == PanelFrame(svg, false));
  EXPECT_FALSE(svg.text.contains(QLatin1String("Read runs")));
}

TEST_F(GraphOutputTest, PngAndPdfShowTheSamePicture)
{
  TempFolder folder("tarvoque-graph");
  std::string error;
  ASSERT_TRUE(WriteGraph(folder.File("graph.png"), ThreePathRuns(), error)) << error;
  QImage image;
  ASSERT_TRUE(image.load(QString::fromStdString(folder.File("graph.png"))));
  EXPECT_EQ(image.size(), QSize(GraphPictureWidth, GraphPictureHeight));
  const std::set<QRgb> colours = Colours(image);
  for (QRgb colour : {0x00FF00u, 0x000080u, 0xFF0000u})
    EXPECT_TRUE(colours.count(colour)) << std::hex << colour;

  ASSERT_TRUE(WriteGraph(folder.File("graph.pdf"), ThreePathRuns(), error)) << error;
  QFile pdf(QString::fromStdString(folder.File("graph.pdf")));
  ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
  EXPECT_TRUE(pdf.read(5) == "%PDF-");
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
  for (const char* name : {"no/such/graph.svg", "no/such/graph.png", "no/such/graph.pdf"}) {
    error.clear();
    EXPECT_FALSE(WriteGraph(folder.File(name), {}, error)) << name;
    EXPECT_NE(error.find(name), std::string::npos) << error;
  }
  error.clear();
  EXPECT_FALSE(WriteGraph(folder.File("graph.bmp"), {}, error));
  EXPECT_NE(error.find(".svg, .png or .pdf"), std::string::npos) << error;
}

TEST_F(GraphOutputTest, TheRunnerDrawsItsRunsWithoutADisplay)
{
  TempFolder folder("tarvoque-graph-cli");
  for (const char* file : {"out.svg", "out.png", "out.pdf"}) {
    std::string output;
    const int status =
        RunBench(folder.Path(), std::string("--records 5000 --devices 100 --graph ") + file, output);
    ASSERT_EQ(status, 0) << file << "\n" << output;
  }
  const SvgFigures svg = ReadSvg(folder.File("out.svg"));
  ASSERT_TRUE(svg.valid);
  EXPECT_GE(svg.pathsByStroke.at("#00ff00"), 2);
  EXPECT_TRUE(svg.text.contains(QLatin1String("native write")));

  QImage image;
  ASSERT_TRUE(image.load(QString::fromStdString(folder.File("out.png"))));
  EXPECT_EQ(image.size(), QSize(GraphPictureWidth, GraphPictureHeight));
  const std::set<QRgb> colours = Colours(image);
  EXPECT_GT(colours.size(), 3u);
  EXPECT_TRUE(colours.count(0x00FF00));

  std::string output;
  EXPECT_EQ(RunBench(folder.Path(), "--graph out.txt", output), 2);
  EXPECT_NE(output.find("--graph takes a file name ending in .svg, .png or .pdf"), std::string::npos)
      << output;
}

// Samples as often as asked: a run of a second sampled every 10 ms gives a
// curve of many points where half-second samples would give two.
TEST_F(GraphOutputTest, TheIntervalSetsHowOftenRunsAreSampled)
{
  TempFolder folder("tarvoque-graph-cli");
  std::string output;
  ASSERT_EQ(RunBench(folder.Path(),
                     "--records 20000 --devices 100 --interval 10 --json run.json --graph g.svg", output),
            0)
      << output;
  QFile json(QString::fromStdString(folder.File("run.json")));
  ASSERT_TRUE(json.open(QIODevice::ReadOnly));
  const QByteArray text = json.readAll();
  // Each run's samples are at least 10 ms apart and there are many of them.
  const qsizetype samples = text.count("\"ms\":");
  EXPECT_GE(samples, 6) << text.toStdString();
  const SvgFigures svg = ReadSvg(folder.File("g.svg"));
  ASSERT_TRUE(svg.valid);
  EXPECT_TRUE(svg.text.contains(QLatin1String("a sample every 10 ms")));
}

}  // namespace

TEST_F(GraphOutputTest, SeveralClientCountsAddAPanelOfTheRateAgainstTheClients)
{
  TempFolder folder("tarvoque-graph");
  std::vector<HcBenchRun> runs;
  for (const char* path : {"native", "oledb"})
    for (std::int32_t clients : {1, 2, 4}) {
      HcBenchRun run = MakeRun(path, "write", 4000, 9000 * static_cast<std::uint32_t>(clients));
      run.clients = clients;
      runs.push_back(run);
    }
  std::string error;
  ASSERT_TRUE(WriteGraph(folder.File("scaling.svg"), runs, error)) << error;
  const SvgFigures svg = ReadSvg(folder.File("scaling.svg"));
  ASSERT_TRUE(svg.valid);
  EXPECT_TRUE(svg.text.contains(QLatin1String("Aggregate write rate against clients")));
  EXPECT_TRUE(svg.text.contains(QLatin1String("Clients")));
  // One curve a path through its three counts, in the path's colour.
  int native = 0, oledb = 0;
  for (const SvgPath& path : svg.paths) {
    if (path.moves != 1 || path.points.size() != 3)
      continue;
    native += path.stroke == "#00ff00" ? 1 : 0;
    oledb += path.stroke == "#ff0000" ? 1 : 0;
  }
  EXPECT_EQ(native, 1);
  EXPECT_EQ(oledb, 1);

  // One count alone has no such panel.
  ASSERT_TRUE(WriteGraph(folder.File("one.svg"), {runs[0], runs[3]}, error)) << error;
  EXPECT_FALSE(ReadSvg(folder.File("one.svg")).text.contains(QLatin1String("Aggregate write rate")));
}
