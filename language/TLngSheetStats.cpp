#include "TLngSheetStats.h"

#include "LngTally.h"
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

namespace {

// One rule for every count: an entry whose key stands higher up reads the same texts as that
// line and is not counted again; Seen learns each entry's state all the same (the grid shows
// its row).
template<bool KeepStates, typename TSeen>
TLngSheetStats countPair(const TLngSheetPair &Pair, TSeen &&Seen)
{
    TLngSheetStats stats;
    stats.entries = Pair.Count();
    for (int i = 0; i < Pair.Count(); ++i) {
        Pair.FetchAhead(i);
        const bool repeats = Pair.RepeatsKey(i);
        if (repeats) {
            --stats.entries;   // the same entry as the line of its key higher up
            if (!KeepStates)
                continue;
        }
        TEntryState state = TEntryState::Translated;
        if (Pair.Untranslated(i))
            state = TEntryState::Untranslated;
        else if (Pair.HasMarkerProblem(i))
            state = TEntryState::Problem;
        Seen(i, state, repeats);
        if (repeats)
            continue;
        if (state == TEntryState::Untranslated) {
            ++stats.untranslated;
            continue;
        }
        ++stats.translated;
        if (state == TEntryState::Problem)
            ++stats.problems;
    }
    return stats;
}

} // namespace

TLngSheetStats TLngSheetStats::Count(const TLngSheetPair &Pair)
{
    return countPair<false>(Pair, [](int, TEntryState, bool) {});
}

TLngSheetStats TLngSheetStats::Count(const TLngSheetPair &Pair, std::vector<qint8> &States,
                                     std::vector<qint32> &Repeats)
{
    States.assign(size_t(Pair.Count()), qint8(TEntryState::Translated));
    Repeats.clear();
    return countPair<true>(Pair, [&](int Entry, TEntryState State, bool Repeated) {
        States[size_t(Entry)] = qint8(State);
        if (Repeated)
            Repeats.push_back(Entry);
    });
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
