#include "TLngSheetStats.h"

#include "TLngSheetPair.h"
#include "UProject.h"

#include <utility>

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
        Pair.FetchAhead(i);
        if (Pair.RepeatsKey(i)) {
            --stats.entries;   // the same entry as the line of its key higher up
            continue;
        }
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

void TLngSheetStats::CountEach(const TLngDocument &Reference, const TLngDocument &Translation,
                               const std::function<void(const QString &, const TLngSheetStats &)> &Sheet)
{
    // A sheet standing twice is read from its last section only: it is counted once, there
    // (velmora-lng check names the sections never read).
    for (qint64 k = 0; k < Reference.SectionCount(); ++k) {
        const QString name = Reference.SectionName(k);
        if (!TLngIniFile::IsSheetName(name) || !Reference.IsSectionReached(k, name))
            continue;
        // the reference's section found once, here
        Sheet(name, Count(TLngSheetPair(Reference, k, Translation, name)));
    }
}
