#include "TLngSheetStats.h"

#include "LngMarkers.h"
#include "UProject.h"

TLngSheetStats &TLngSheetStats::operator+=(const TLngSheetStats &other)
{
    entries += other.entries;
    translated += other.translated;
    untranslated += other.untranslated;
    problems += other.problems;
    return *this;
}

TLngSheetStats TLngSheetStats::Count(const TLngProject &Project, const QString &Sheet)
{
    // The sheet's own copy of what SelectSheet loads into FEntries.
    TLngEntries entries;
    entries.Assign(Project.FOriginal.SectionLines(Sheet));
    TLngSheetStats stats;
    stats.entries = entries.Count();
    for (int i = 0; i < entries.Count(); ++i) {
        const QString translation = Project.FTranslation.ReadValue(Sheet, entries.KeyOf(i), QString());
        if (IsUntranslated(translation)) {
            ++stats.untranslated;
            continue;
        }
        ++stats.translated;
        if (!CheckMarkers(entries.ValueOfKey(i), translation).isEmpty())
            ++stats.problems;
    }
    return stats;
}

QList<TLngSheetStats> TLngSheetStats::CountAll(const TLngProject &Project)
{
    QList<TLngSheetStats> all;
    all.reserve(Project.FOriginal.FSheets.size());
    for (const QString &sheet : Project.FOriginal.FSheets)
        all.append(Count(Project, sheet));
    return all;
}
