#include "TLngSheetStats.h"

#include "TLngSheetPair.h"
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
    const TLngSheetPair pair(Project, Sheet);
    TLngSheetStats stats;
    stats.entries = pair.Count();
    for (int i = 0; i < pair.Count(); ++i) {
        if (pair.Untranslated(i)) {
            ++stats.untranslated;
            continue;
        }
        ++stats.translated;
        if (pair.HasMarkerProblem(i))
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
