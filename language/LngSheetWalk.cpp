/*
 * Goes through a sheet's reference entries in order. Each entry is passed with its value and the
 * translation's value under the same key, which is empty when that key is missing.
 */
#include "LngSheetWalk.h"

void WalkSheet(const TLngIniFile &Original, const TLngIniFile &Translation, const QString &Sheet,
               const TEntryVisitor &Visit)
{
    TLngEntries entries;
    entries.Assign(Original.SectionLines(Sheet));
    const int count = entries.Count();
    for (int i = 0; i < count; ++i)
        Visit(entries, i, entries.ValueOfKey(i),
              Translation.ReadValue(Sheet, entries.KeyOf(i), QString()));
}
