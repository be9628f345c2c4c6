#include "LngFillPlan.h"

#include "EFileError.h"
#include "LngSuggestions.h"
#include "TLngSheetPair.h"
#include "UProject.h"

TLngFillPlan TLngFillPlan::Make(const TLngProject &Project, const QStringList &Sheets,
                                const std::vector<TLngSheetStats> &Tallies, int Edited,
                                const TEditedRows &Rows, const TLngSuggestions &Suggestions)
{
    TLngFillPlan plan;
    const qsizetype rows = qMin(Rows.References.size(), Rows.Untranslated.size());
    for (qsizetype row = 0; row < rows; ++row) {
        if (!Rows.Untranslated[row])
            continue;
        const QString best = Suggestions.Best(Rows.References[row]);
        if (!best.isEmpty())
            plan.Rows.append({int(row), best});
    }
    const TLngIniFile &translation = Project.FTranslation;
    const qsizetype sheets = qMin(Sheets.size(), qsizetype(Tallies.size()));
    for (qsizetype sheet = 0; sheet < sheets; ++sheet) {
        const QString &name = Sheets[sheet];
        if (sheet == Edited || Tallies[size_t(sheet)].untranslated == 0
            || translation.SameName(name, Project.FSheet))
            continue;
        const TLngSheetPair pair(Project, name);
        for (int entry = 0; entry < pair.Count(); ++entry) {
            if (!pair.Untranslated(entry))
                continue;
            const QString reference = pair.Original(entry);
            const QString best = Suggestions.Best(reference);
            if (best.isEmpty())
                continue;
            const QString key = pair.Entries().Key(entry);
            try {
                translation.CheckValue(name, key, best);
            } catch (const EFileError &) {
                continue;
            }
            plan.Entries.append({int(sheet), key, reference, best, entry});
        }
    }
    return plan;
}

void TLngFillPlan::WriteEntries(TLngProject &Project, const QStringList &Sheets) const
{
    for (const TEntry &fill : Entries)
        Project.FTranslation.WriteValue(Sheets[fill.Sheet], fill.Key, fill.Text);
}
