#pragma once

#include <QFont>

// The fonts of the main window. Tahoma comes from fonts-wine, whose folder fontconfig does not
// search, so it is loaded by hand when the system lacks it; Verdana, which has no free twin, is
// drawn with Tahoma.
void LoadWindowFonts();

// Tahoma at a height in pixels.
QFont TahomaFont(int PixelSize, bool Bold = false);
// Verdana (or its substitute) at a height in pixels.
QFont VerdanaFont(int PixelSize);
