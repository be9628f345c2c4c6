/*
 * Counts lines lazily: FNextStart holds the start of the first uncounted line, and LineOf counts
 * lines until that start passes the asked offset.
 */
#include "LngLineNumbers.h"

#include <limits>

TLngLineNumbers::TLngLineNumbers(QByteArrayView Bytes) : FBytes(Bytes), FSplitter(Bytes)
{
    Advance();
}

qint64 TLngLineNumbers::LineOf(qint64 Offset)
{
    if (Offset < 0)
        return 0;
    // The splitter only moves forward, so an earlier offset restarts the count from the file's
    // start.
    if (Offset < FLastAsked) {
        FSplitter = LngLines::TLineSplitter(FBytes);
        FCount = 0;
        Advance();
    }
    FLastAsked = Offset;
    while (FNextStart <= Offset) {
        ++FCount;
        Advance();
    }
    return FCount;
}

void TLngLineNumbers::Advance()
{
    QByteArrayView line;
    // With no line left, the maximum stops LineOf's loop for good.
    FNextStart = FSplitter.Next(line) ? qint64(FSplitter.Offset(line))
                                      : std::numeric_limits<qint64>::max();
}
