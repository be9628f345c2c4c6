#pragma once

#include <QList>
#include <QString>

// One translation changed by a step of the translator's: the entry (its sheet, an index into
// the sheet list, and its row in that sheet) and its text before and after.
struct TEditChange
{
    int Sheet = -1;
    int Row = -1;
    QString Before;
    QString After;
};

// A step of the edit history as it is recorded: what the menu calls it (« Saisie »,
// « Remplir les identiques (3 entrées) ») and every translation it changed. Undo and redo go to
// Sheet and Row: by default (-1) the place of its one change, or for a step of several changes
// the row the translator was on when it was recorded.
struct TEditStep
{
    QString Title;
    QList<TEditChange> Changes;
    int Sheet = -1;
    int Row = -1;
};
