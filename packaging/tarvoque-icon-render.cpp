// Renders the program's SVG icon as square PNG files at build time, so that
// one drawing serves every size the icon theme asks for.
//   tarvoque-icon-render icon.svg size out.png [size out.png ...]
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv)
{
  if (argc < 4 || argc % 2 != 0) {
    std::fprintf(stderr, "usage: tarvoque-icon-render icon.svg size out.png [size out.png ...]\n");
    return 2;
  }
  // Drawing needs no display.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication application(argc, argv);
  QSvgRenderer renderer(QString::fromLocal8Bit(argv[1]));
  if (!renderer.isValid()) {
    std::fprintf(stderr, "tarvoque-icon-render: cannot read %s\n", argv[1]);
    return 1;
  }
  for (int i = 2; i + 1 < argc; i += 2) {
    const int size = std::atoi(argv[i]);
    if (size <= 0) {
      std::fprintf(stderr, "tarvoque-icon-render: bad size %s\n", argv[i]);
      return 2;
    }
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    renderer.render(&painter);
    painter.end();
    if (!image.save(QString::fromLocal8Bit(argv[i + 1]), "PNG")) {
      std::fprintf(stderr, "tarvoque-icon-render: cannot write %s\n", argv[i + 1]);
      return 1;
    }
  }
  return 0;
}
