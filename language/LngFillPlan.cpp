#include "LngFillPlan.h"

#include "EFileError.h"
#include "LngSaveCheck.h"
#include "LngSuggestions.h"
#include "TLngSheetPair.h"
#include "UProject.h"

#include <QHash>

namespace {

// Whether a key of the reference file's bytes is plain: printable ASCII, not beginning with a
// blank, ";" or "[". Such a key adds nothing to the refusals of a line: every encoding carries
// it and it reads back as a key, so the value alone decides.
bool PlainKey(const LngFold::TKey &Key)
{
    if (Key.name.isText || Key.name.bytes.isEmpty())
        return false;
    const char first = Key.name.bytes.front();
    if (first == ' ' || first == ';' || first == '[')
        return false;
    for (const char c : Key.name.bytes)
        if (c < 0x20 || c > 0x7E)
            return false;
    return true;
}

} // namespace

TLngFillPlan TLngFillPlan::Make(const TLngProject &Project, const QStringList &Sheets,
                                const std::vector<TLngSheetStats> &Tallies, int Edited,
                                const TEditedRows &Rows, const TLngSuggestions &Suggestions,
                                const std::atomic<bool> *Stop,
                                const std::vector<std::vector<qint32>> *Repeats)
{
    TLngFillPlan plan;
    const TLngIniFile &translation = Project.FTranslation;
    const TLngEncoding encoding = translation.Encoding();
    // Each reference text met, with the place in the plan's texts of what it gets (-1 for
    // nothing): looked up once, and held once by every entry that has it. Whether the text
    // it gets can stand as a value in the translation file is found once too.
    QHash<QString, qint32> textOf;
    std::vector<bool> writable;
    const auto textFor = [&](const QString &Reference) {
        auto found = textOf.constFind(Reference);
        if (found == textOf.cend()) {
            const QString best = Suggestions.Best(Reference);
            qint32 text = -1;
            if (!best.isEmpty()) {
                text = plan.Entries.AddText(Reference, best);
                const QString line = QStringLiteral("k=") + best;
                writable.push_back(!LngSaveCheck::LineProblem(line, 1, 1, encoding));
            }
            found = textOf.insert(Reference, text);
        }
        return *found;
    };
    const qsizetype rows = qMin(Rows.References.size(), Rows.Untranslated.size());
    for (qsizetype row = 0; row < rows; ++row) {
        if (!Rows.Untranslated[row])
            continue;
        const qint32 text = textFor(Rows.References[row]);
        if (text >= 0)
            plan.Rows.append({int(row), plan.Entries.TextAt(text).Text});
    }
    // The other sheets' reference texts by their bytes in the reference file, so that a text
    // met again is not decoded again.
    QHash<QByteArrayView, qint32> textOfBytes;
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
        // A sheet that the translation lacks and could not hold takes nothing.
        if (translation.SectionIndex(name) < 0 && LngSaveCheck::NameProblem(name, encoding))
            continue;
        const bool distinct = Repeats && size_t(sheet) < Repeats->size() && (*Repeats)[size_t(sheet)].empty();
        const TLngSheetPair pair(Project, name, distinct);
        plan.Entries.StartSheet(int(sheet), pair.OriginalLines().rule, pair.OriginalLines().bytes);
        for (int entry = 0; entry < pair.Count(); ++entry) {
            if (!pair.Untranslated(entry))
                continue;
            const TLngSheetPair::TValue reference = pair.OriginalValue(entry);
            qint32 text;
            if (reference.isText) {
                text = textFor(pair.Original(entry));
            } else {
                const auto found = textOfBytes.constFind(reference.bytes);
                text = found != textOfBytes.cend() ? *found : textFor(pair.Original(entry));
                if (found == textOfBytes.cend())
                    textOfBytes.insert(reference.bytes, text);
            }
            if (text < 0 || !writable[size_t(text)])
                continue;
            const LngFold::TKey key = pair.Entries().KeyOf(entry);
            if (!PlainKey(key)) {
                try {
                    translation.CheckValue(name, key.Text(), plan.Entries.TextAt(text).Text);
                } catch (const EFileError &) {
                    continue;
                }
            }
            plan.Entries.Add(entry, key, text, qint32(pair.WriteLine(entry)));
        }
    }
    return plan;
}

void TLngFillPlan::WriteEntries(TLngProject &Project, const QStringList &Sheets) const
{
    Project.FTranslation.ExpectWrites(Entries.size());
    std::vector<TLngDocument::TValueWrite> writes;
    for (const TLngFillEntries::TSheet &sheet : Entries.Sheets()) {
        writes.clear();
        writes.reserve(sheet.Fills.size());
        for (const TLngFillEntries::TFill &fill : sheet.Fills)
            writes.push_back({Entries.KeyOf(sheet, fill), &Entries.TextAt(fill.Text).Text, fill.Line});
        Project.FTranslation.WriteValues(Sheets[sheet.Sheet], writes);
    }
}
