#include "LngFillPlan.h"

#include "EFileError.h"
#include "LngSuggestions.h"
#include "TLngSheetPair.h"
#include "UProject.h"

#include <QHash>

TLngFillPlan TLngFillPlan::Make(const TLngProject &Project, const QStringList &Sheets,
                                const std::vector<TLngSheetStats> &Tallies, int Edited,
                                const TEditedRows &Rows, const TLngSuggestions &Suggestions,
                                const std::atomic<bool> *Stop)
{
    TLngFillPlan plan;
    // Each reference text met, with what it gets (empty for nothing): looked up once, and held
    // once by every entry that has it.
    QHash<QString, QString> best;
    const auto bestOf = [&](const QString &Reference) -> std::pair<const QString &, const QString &> {
        auto found = best.find(Reference);
        if (found == best.end())
            found = best.insert(Reference, Suggestions.Best(Reference));
        return {found.key(), found.value()};
    };
    const qsizetype rows = qMin(Rows.References.size(), Rows.Untranslated.size());
    for (qsizetype row = 0; row < rows; ++row) {
        if (!Rows.Untranslated[row])
            continue;
        const QString &text = bestOf(Rows.References[row]).second;
        if (!text.isEmpty())
            plan.Rows.append({int(row), text});
    }
    const TLngIniFile &translation = Project.FTranslation;
    const qsizetype sheets = qMin(Sheets.size(), qsizetype(Tallies.size()));
    for (qsizetype sheet = 0; sheet < sheets; ++sheet) {
        if (Stop && *Stop) {
            plan = {};
            plan.Stopped = true;
            return plan;
        }
        const QString &name = Sheets[sheet];
        if (sheet == Edited || Tallies[size_t(sheet)].untranslated == 0
            || translation.SameName(name, Project.FSheet))
            continue;
        const TLngSheetPair pair(Project, name);
        for (int entry = 0; entry < pair.Count(); ++entry) {
            if (!pair.Untranslated(entry))
                continue;
            const auto [reference, text] = bestOf(pair.Original(entry));
            if (text.isEmpty())
                continue;
            const QString key = pair.Entries().Key(entry);
            try {
                translation.CheckValue(name, key, text);
            } catch (const EFileError &) {
                continue;
            }
            plan.Entries.append({int(sheet), entry, key, reference, text});
        }
    }
    return plan;
}

void TLngFillPlan::WriteEntries(TLngProject &Project, const QStringList &Sheets) const
{
    for (const TEntry &fill : Entries)
        Project.FTranslation.WriteValue(Sheets[fill.Sheet], fill.Key, fill.Text);
}
