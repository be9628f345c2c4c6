#pragma once

#include "SpellWords.h"

#include <QColor>
#include <QList>

class QLineEdit;
class QPainter;
class QStyleOptionViewItem;

// The red wavy line under a misspelt word: in a grid cell, drawn over the cell's text where
// the style put it, and in a line edit, through the edit's own text formats (so that it
// scrolls and moves with the text as it is typed).
namespace SpellUnderline {

QColor Colour();

// The wave from x = Left to Right, its crests on Y and its troughs two pixels below.
void DrawWave(QPainter &Painter, int Left, int Right, int Y);

// Underlines Words of the text Option shows (one line, as the grid's delegate draws it: the
// style's text rectangle, its margin, the text centred vertically). What the cell cuts off is
// not underlined.
void PaintCell(QPainter &Painter, const QStyleOptionViewItem &Option,
               const QList<SpellWords::TWord> &Words);

// Underlines Words of Editor's text, in place of the words underlined before (none clears).
void MarkEditor(QLineEdit &Editor, const QList<SpellWords::TWord> &Words);

} // namespace SpellUnderline
