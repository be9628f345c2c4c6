#pragma once

#include <QtGlobal>

#include <limits>

// One stored line. A line read from the file is a span of the buffer (the trimmed line and the
// offset of its first "="), decoded when asked for; a line written later owns its text.
// Left uninitialised by default, so that the lines of a large file are not written twice.
struct TLngLine
{
    static constexpr quint32 NoEq = std::numeric_limits<quint32>::max();

    qint64 start;   // offset in the buffer; below 0: -1 - the index of its owned text
    quint32 len;    // owned text: the length of the key it was written under (0 for a bare line)
    quint32 eq;     // offset of the first "=" in the line; NoEq for a bare line
};
