/*
 * Walks the entries in order and keeps, for each translation line, the first entry that reads it.
 */
#include "LngLineEntries.h"

#include "TLngSheetPair.h"

TLngRunMap LngLineEntries::FirstEntryOfEachLine(const TLngSheetPair &Pair)
{
    TLngRunMap entryOf;
    entryOf.Reset(qint64(Pair.TranslationLines().lines.size()));
    for (int i = 0; i < Pair.Count(); ++i) {
        const qint32 j = Pair.TranslationLine(i);
        // A line already taken keeps its earlier entry, so a duplicate key is not reported twice.
        if (j >= 0 && entryOf[j] < 0)
            entryOf.Set(j, i);
    }
    return entryOf;
}
