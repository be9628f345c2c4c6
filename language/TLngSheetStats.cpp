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
    return Count(TLngSheetPair(Project, Sheet));
}

TLngSheetStats TLngSheetStats::Count(const TLngSheetPair &Pair)
{
    TLngSheetStats stats;
    stats.entries = Pair.Count();
    for (int i = 0; i < Pair.Count(); ++i) {
        if (Pair.Untranslated(i)) {
            ++stats.untranslated;
            continue;
        }
        ++stats.translated;
        if (Pair.HasMarkerProblem(i))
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
