// The tool bar's images, drawn here at 96 x 96 pixels: a performance chart,
// a clipboard and a printer. UI thread only (they paint into pixmaps).
#pragma once

#include <QIcon>

QIcon MakeGraphIcon();
QIcon MakeClipboardIcon();
QIcon MakePrinterIcon();
