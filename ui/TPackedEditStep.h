#pragma once

#include "TEditStep.h"

#include <QByteArray>
#include <QString>

#include <functional>

// A step of the edit history as it is kept: its title, the place undo and redo go to, and its
// changes packed into one block of bytes (numbers seven bits a byte, texts in UTF-8), the block
// compressed when it is large. A step thus holds less memory than the texts it carries, which
// matters for a fill of half a million entries kept for as long as the project is open.
class TPackedEditStep
{
public:
    TPackedEditStep(QString Title, int Sheet, int Row, const QList<TEditChange> &Changes);
    // A step made change by change, never held as a list (a fill of half a million entries):
    // Add each change, then Finish once. AfterUtf8, when given, is After in UTF-8 already (a
    // text that many changes share is converted once).
    TPackedEditStep(QString Title, int Sheet, int Row);
    void Add(int Sheet, int Row, const QString &Before, const QString &After,
             const QByteArray *AfterUtf8 = nullptr);
    void Finish();

    const QString &Title() const { return FTitle; }
    int Sheet() const { return FSheet; }
    int Row() const { return FRow; }
    qsizetype Count() const { return FCount; }
    // Calls Visit with each change, in the order they were given, unpacked one at a time.
    void ForEach(const std::function<void(const TEditChange &Change)> &Visit) const;
    // The bytes the step holds on the heap.
    qsizetype MemoryUsed() const;
    // The size of the texts it carries as strings hold them (two bytes a character).
    qsizetype TextBytes() const { return FTextBytes; }

    // Blocks from this size on are compressed.
    static constexpr qsizetype CompressFrom = 64 * 1024;

private:
    QString FTitle;
    QByteArray FData;
    qsizetype FCount = 0;
    qsizetype FTextBytes = 0;
    int FSheet = -1;
    int FRow = -1;
    bool FCompressed = false;
};
