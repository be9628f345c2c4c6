#include "LngSuggestions.h"

#include "LngMarkers.h"
#include "LngSheetWalk.h"
#include "UProject.h"

void TLngSuggestions::Clear()
{
    FTexts.clear();
    FSeen = 0;
}

void TLngSuggestions::Add(const QString &Reference, const QString &Translation)
{
    if (IsUntranslated(Translation))
        return;
    QList<TCandidate> &candidates = FTexts[Reference];
    for (TCandidate &c : candidates) {
        if (c.Text == Translation) {
            ++c.Count;
            return;
        }
    }
    candidates.append({Translation, 1, FSeen++});
}

void TLngSuggestions::Remove(const QString &Reference, const QString &Translation)
{
    if (IsUntranslated(Translation))
        return;
    auto it = FTexts.find(Reference);
    if (it == FTexts.end())
        return;
    QList<TCandidate> &candidates = *it;
    for (qsizetype i = 0; i < candidates.size(); ++i) {
        if (candidates[i].Text == Translation) {
            if (--candidates[i].Count == 0)
                candidates.removeAt(i);
            break;
        }
    }
    if (candidates.isEmpty())
        FTexts.erase(it);
}

void TLngSuggestions::AddSheet(const TLngProject &Project, const QString &Sheet)
{
    WalkSheet(Project.FOriginal, Project.FTranslation, Sheet,
              [this](const TLngEntries &, int, const QString &Reference,
                     const QString &Translation) { Add(Reference, Translation); });
}

QString TLngSuggestions::Best(const QString &Reference) const
{
    const auto it = FTexts.constFind(Reference);
    if (it == FTexts.constEnd())
        return {};
    const TCandidate *best = nullptr;
    for (const TCandidate &c : *it) {
        if (!best || c.Count > best->Count
            || (c.Count == best->Count && c.FirstSeen < best->FirstSeen))
            best = &c;
    }
    return best ? best->Text : QString();
}
