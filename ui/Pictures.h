#pragma once

#include <QIcon>
#include <QPixmap>
#include <QPoint>

// The pictures of the main window, built into the program (drawn by ui/pictures/make_pictures.py).

// "Nouveau": a blank page, 15 x 18. Its top-left colour is its transparent colour in a button.
QPixmap PictureNewPage();
// "Ouvrir": an open folder, 17 x 16. Its top-left colour is its transparent colour in a button.
QPixmap PictureOpenFolder();
// The sheet row's mark: a window outline with a red check mark, 17 x 16, already transparent
// through the colour of its bottom-left pixel (its pure red frame).
QPixmap PictureSheet();
// The program's icon, 32 x 32.
QIcon ProgramIcon();

// `picture` with every pixel of the colour found at `keyPixel` made fully transparent.
QPixmap TransparentThrough(const QPixmap &picture, QPoint keyPixel);
