#pragma once

#include "LngBuffer.h"
#include "LngFold.h"

#include <QString>

#include <limits>
#include <memory>
#include <vector>

// One stored line. A line read from the file is a span of the buffer (the trimmed line and the
// offset of its first "="), decoded when asked for; a line written later owns its text.
// Left uninitialised by default, so that the blocks of a large file are not written twice.
struct TLngLine
{
    static constexpr quint32 NoEq = std::numeric_limits<quint32>::max();

    qint64 start;   // offset in the buffer; below 0: -1 - the index of its owned text
    quint32 len;    // owned text: the length of the key it was written under (0 for a bare line)
    quint32 eq;     // offset of the first "=" in the line; NoEq for a bare line
};

// The stored lines of one section as they stand at one moment, for a reader that keeps them
// (FEntries): the lines share the file's bytes with the document, so that loading a sheet
// copies no text.
struct TLngSheetLines
{
    std::shared_ptr<const TLngBuffer> bytes;
    LngFold::TRule rule = LngFold::TRule::Ansi;
    std::vector<TLngLine> lines;
    std::vector<QString> texts;   // the owned texts the lines refer to
    // offset in the buffer of the section's header line (where its name stands); -1 when there
    // is no such section or its name was written later
    qint64 nameStart = -1;
};
