/*
 * Implements the find command: each sheet of a reference file, paired with its translation, is
 * searched for a pattern, and each hit is printed with its file and line. A TLngSheetPair gives
 * each entry's original and translated values and the stored lines they sit on. A TLngLineNumbers
 * per file turns a line's start offset into its line number. Sheets follow the reference's order,
 * and the entries within a sheet their order, so the output does too.
 */
#include "TFindCommand.h"

#include "LngFindPattern.h"
#include "LngLineNumbers.h"
#include "LngLines.h"
#include "TLngDocument.h"
#include "TLngSheetPair.h"
#include "ULngIni.h"

#include <QTextStream>

#include <limits>

namespace {

bool Holds(const TLngFindPattern &Pattern, const TLngSheetPair::TValue &Value, LngFold::TRule Rule)
{
    // A text value is searched as text, stopping at the first match. Otherwise the raw bytes are
    // searched under the sheet's fold rule, without decoding them.
    return Value.isText ? Pattern.CountIn(Value.text, 1) > 0 : Pattern.FoundIn(Value.bytes, Rule);
}

} // namespace

int RunFindCommand(const QStringList &Arguments, const QStringList &Options, QTextStream &Out)
{
    auto has = [&](const char *option) { return Options.contains(QLatin1String(option)); };
    // Naming any field limits the search to the fields named. With none named, the original and
    // the translation are both searched, while keys are searched only with --key.
    const bool anyField = has("--original") || has("--translation") || has("--key");
    const bool inOriginal = anyField ? has("--original") : true;
    const bool inTranslation = anyField ? has("--translation") : true;
    const bool inKey = has("--key");
    // The third flag is true unless --accents is given, so by default a plain letter also finds
    // its accented forms.
    const TLngFindPattern pattern(Arguments[0], {has("--case"), has("--word"), !has("--accents")});

    const QString referenceName = Arguments[1];
    const QString translationName = Arguments.value(2);
    const TLngDocument reference(referenceName);
    // Without a translation only the reference is searched.
    const TLngDocument translation(translationName);
    TLngLineNumbers referenceLines(reference.SectionLinesLent(QString()).bytes->View());
    TLngLineNumbers translationLines(translation.SectionLinesLent(QString()).bytes->View());

    bool found = false;
    auto print = [&](const QString &file, qint64 line, const QString &sheet, const QString &key,
                     const QString &text) {
        Out << file << ':' << line << ": sheet \"" << sheet << "\", key \"" << key << "\": " << text
            << '\n';
        found = true;
    };
    for (qint64 k = 0; k < reference.SectionCount(); ++k) {
        const QString sheet = reference.SectionName(k);
        // A sheet is read as the editor reads it: the last section of its name.
        if (!TLngIniFile::IsSheetName(sheet) || reference.SectionIndex(sheet) != k)
            continue;
        const TLngSheetPair pair(reference, translation, sheet);
        const TLngSheetLines &original = pair.OriginalLines();
        const TLngSheetLines &translated = pair.TranslationLines();
        for (int i = 0; i < pair.Count(); ++i) {
            if (inOriginal && Holds(pattern, pair.OriginalValue(i), original.rule)) {
                // The entry's key gives the index of its value line among the original lines, and
                // that line's start offset gives its line number in the file.
                const qint32 j = pair.Entries().ValueLineOfKey(i);
                print(referenceName, referenceLines.LineOf(original.lines[size_t(j)].start), sheet,
                      pair.Entries().Key(i), pair.Original(i));
            }
            if (inTranslation && Holds(pattern, pair.TranslationValue(i), translated.rule)) {
                const qint32 j = pair.TranslationLine(i);
                print(translationName, translationLines.LineOf(translated.lines[size_t(j)].start),
                      sheet, pair.Entries().Key(i), pair.Translation(i));
            }
            if (inKey) {
                const LngFold::TKey key = pair.Entries().KeyOf(i);
                const bool hit = key.name.isText ? pattern.CountIn(key.name.text, 1) > 0
                                                 : pattern.FoundIn(key.name.bytes, key.rule);
                if (hit)
                    print(referenceName, referenceLines.LineOf(original.lines[size_t(i)].start),
                          sheet, pair.Entries().Key(i), pair.Entries().Line(i));
            }
        }
    }
    // The result is 0 once print has run for any text, and 1 when nothing matched, so a script can
    // test the exit status alone.
    return found ? 0 : 1;
}
