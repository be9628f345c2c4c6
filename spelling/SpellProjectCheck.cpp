#include "SpellProjectCheck.h"

#include "LngLineEntries.h"
#include "LngLineNumbers.h"
#include "LngLines.h"
#include "LngRunMap.h"
#include "SpellChecker.h"
#include "TLngDocument.h"
#include "TLngSheetPair.h"
#include "ULngIni.h"

#include <QHash>
#include <QSet>

#include <limits>

namespace {

// The values kept as known clean: each at most this long, all together at most this much.
constexpr qsizetype MaxKeptValue = 256;
constexpr qint64 MaxKeptBytes = qint64(16) << 20;

} // namespace

QString LanguageField(const TLngDocument &Translation)
{
    return Translation.ReadValue(TLngIniFile::MakeSectionName(QStringLiteral("Projet Info")),
                                 QStringLiteral("Language"), QString());
}

void CheckSpelling(const TLngDocument &Reference, const TLngDocument &Translation,
                   TSpellChecker &Checker, const std::function<void(const TSpellFinding &)> &Found)
{
    const std::shared_ptr<const TLngBuffer> bytes = Translation.SectionLinesLent(QString()).bytes;
    TLngLineNumbers numbers(bytes->View());
    QHash<QString, QStringList> suggestions;
    // A user interface says the same things again and again: the stored bytes of short values
    // found without an unknown word are kept (up to a bound), so that a value met again is
    // neither decoded nor split.
    QSet<QByteArray> clean;
    qint64 cleanBytes = 0;
    for (qint64 k = 0; k < Translation.SectionCount(); ++k) {
        const QString name = Translation.SectionName(k);
        // A section hidden by a later one of the same name is never read.
        if (Translation.SectionIndex(name) != k)
            continue;
        const qint64 r = Reference.SectionIndex(name);
        if (r < 0 || !TLngIniFile::IsSheetName(Reference.SectionName(r)))
            continue;
        const QString sheet = Reference.SectionName(r);
        const TLngSheetPair pair(Reference, Translation, name);
        const TLngSheetLines &lines = pair.TranslationLines();
        const auto n = qint32(lines.lines.size());
        const TLngRunMap entryOf = LngLineEntries::FirstEntryOfEachLine(pair);
        for (qint32 j = 0; j < n; ++j) {
            const qint32 i = entryOf[j];
            if (i < 0 || pair.Untranslated(i))
                continue;
            const TLngSheetPair::TValue value = pair.TranslationValue(i);
            const bool keep = !value.isText && value.bytes.size() <= MaxKeptValue;
            if (keep && clean.contains(QByteArray::fromRawData(value.bytes.data(), value.bytes.size())))
                continue;
            // The reference text is read only for a text with an unknown word.
            QList<SpellWords::TWord> words = Checker.Misspelt(pair.Translation(i), QStringView());
            if (words.isEmpty() && keep && cleanBytes < MaxKeptBytes) {
                clean.insert(value.bytes.toByteArray());
                cleanBytes += value.bytes.size() + 32;
            }
            if (!words.isEmpty())
                SpellWords::RemoveReferenceWords(words, pair.Original(i));
            if (words.isEmpty())
                continue;
            TSpellFinding f;
            f.line = numbers.LineOf(lines.lines[size_t(j)].start);
            f.sheet = sheet;
            f.key = pair.Entries().Key(i);
            for (const SpellWords::TWord &w : words) {
                auto known = suggestions.find(w.word);
                if (known == suggestions.end())
                    known = suggestions.insert(w.word, Checker.Suggestions(w.word));
                f.word = w.word;
                f.suggestions = *known;
                Found(f);
            }
        }
    }
}
