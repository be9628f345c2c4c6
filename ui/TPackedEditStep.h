#pragma once

#include "TEditStep.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <vector>

// A step of the edit history as it is kept: its title, the place undo and redo go to, and its
// changes packed into one block of bytes (numbers seven bits a byte, sheet and row as the
// difference from the change before, texts in UTF-8). A text that many changes carry (a fill
// gives each of its texts to many entries) is kept once and named by its number; a block of
// large texts of their own is compressed. A step thus holds less memory than the texts it
// carries, which matters for a fill of half a million entries kept for as long as the project
// is open.
class TPackedEditStep
{
public:
    TPackedEditStep(QString Title, int Sheet, int Row, const QList<TEditChange> &Changes);
    // A step made change by change, never held as a list (a fill of half a million entries):
    // Add each change, then Finish once.
    TPackedEditStep(QString Title, int Sheet, int Row);
    void Add(int Sheet, int Row, const QString &Before, const QString &After);
    // A text kept once for the changes that carry it: its number, for AddShared.
    qint32 ShareText(const QString &Text);
    // A change whose text after is the shared text of that number.
    void AddShared(int Sheet, int Row, const QString &Before, qint32 After);
    void Finish();

    const QString &Title() const { return FTitle; }
    int Sheet() const { return FSheet; }
    int Row() const { return FRow; }
    qsizetype Count() const { return FCount; }
    // Calls Visit with each change, in the order they were given, unpacked one at a time (the
    // changes carrying one shared text share one string).
    void ForEach(const std::function<void(const TEditChange &Change)> &Visit) const;
    // The bytes the step holds on the heap.
    qsizetype MemoryUsed() const;
    // The size of the texts it carries as strings hold them (two bytes a character).
    qsizetype TextBytes() const { return FTextBytes; }

    // Blocks holding this many bytes of texts of their own are compressed.
    static constexpr qsizetype CompressFrom = 64 * 1024;

private:
    // Writes where a change stands (as the difference from the change before) at Out; the
    // end of what it wrote.
    quint8 *putPlace(quint8 *Out, int Sheet, int Row);

    QString FTitle;
    QByteArray FData;
    QByteArray FShared;                 // the shared texts in UTF-8, one after the other
    std::vector<quint32> FSharedEnds;   // where each ends in FShared
    std::vector<qsizetype> FSharedSizes;   // each one's length in characters
    qsizetype FCount = 0;
    qsizetype FTextBytes = 0;
    qsizetype FOwnTextBytes = 0;   // UTF-8 bytes of the texts in FData
    int FSheet = -1;
    int FRow = -1;
    int FLastSheet = 0;   // of the change added last
    int FLastRow = 0;
    bool FCompressed = false;
};
