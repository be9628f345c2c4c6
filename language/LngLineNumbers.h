#pragma once

#include "LngLines.h"

#include <QByteArrayView>

// The line numbers of offsets into one file's bytes, counted in one pass as offsets are asked
// for in increasing order: a report in file order splits the file once and keeps no offsets. An
// offset before the one asked for last starts the count again from the file's start (a
// translation in another order than its reference).
class TLngLineNumbers
{
public:
    explicit TLngLineNumbers(QByteArrayView Bytes);

    // The number (from 1) of the line holding Offset; 0 for an offset below 0 (a line written
    // since the file was read).
    qint64 LineOf(qint64 Offset);

private:
    void Advance();

    QByteArrayView FBytes;
    LngLines::TLineSplitter FSplitter;
    qint64 FNextStart = 0;   // of the line after those counted
    qint64 FCount = 0;       // lines that start at or before the last offset asked for
    qint64 FLastAsked = 0;
};
