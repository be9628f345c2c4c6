#include "LngCheck.h"

#include "LngCodec.h"
#include "LngLineEntries.h"
#include "LngLineNumbers.h"
#include "LngLineText.h"
#include "LngLines.h"
#include "TLngSheetPair.h"
#include "ULngIni.h"

#include <algorithm>
#include <limits>
#include <map>
#include <unordered_map>
#include <utility>
#include <vector>

namespace {

using LngFold::TKey;
using LngFold::TName;
using Kind = TLngFinding::Kind;

constexpr quint32 NoEq = TLngLine::NoEq;

// The sheets of a document that stand more than once: for the last section of each (the one
// read), how often its name stands and the line of its header. Held for those names only.
struct TRepeat
{
    qint64 times = 1;   // the last section; each hidden one adds one
    qint64 line = 0;
};

std::map<qint64, TRepeat> sheetRepeats(const TLngDocument &document)
{
    std::map<qint64, TRepeat> repeats;
    for (qint64 k = 0; k < document.SectionCount(); ++k) {
        const QString name = document.SectionName(k);
        if (!TLngIniFile::IsSheetName(name))
            continue;
        const qint64 last = document.SectionIndex(name);
        if (last != k)
            ++repeats[last].times;
    }
    if (repeats.empty())
        return repeats;
    TLngLineNumbers counter(document.SectionLinesLent(QString()).bytes->View());
    for (auto &[index, repeat] : repeats)
        repeat.line = counter.LineOf(document.SectionNameStart(index));
    return repeats;
}

class TChecker
{
public:
    TChecker(const TLngDocument &reference, const TLngDocument &translation, const TLngCheckOptions &options,
             const std::function<void(const TLngFinding &)> &found)
        : FReference(reference), FTranslation(translation), FOptions(options), FFound(found)
    {
    }

    void Run()
    {
        checkTranslation();
        std::sort(FPaired.begin(), FPaired.end());
        std::sort(FRepeatingKeys.begin(), FRepeatingKeys.end());
        if (has(TLngCheck::Duplicates))
            checkReference();
        if (FOptions.listUntranslated)
            listUntranslated();
    }

private:
    bool has(TLngCheck check) const { return LngCheckTable::Has(FOptions.checks, check); }

    // A section never read, as a later one of the same name hides it.
    TLngFinding hiddenSheet(const TLngDocument &document, qint64 k, const QString &name,
                            const std::map<qint64, TRepeat> &repeats, TLngLineNumbers &counter) const
    {
        TLngFinding f = finding(Kind::DuplicateSheet, name);
        f.line = counter.LineOf(document.SectionNameStart(k));
        const auto at = repeats.find(document.SectionIndex(name));
        if (at != repeats.end()) {
            f.otherLine = at->second.line;
            f.times = at->second.times;
        }
        return f;
    }

    // The reference's sheets standing twice and its keys standing twice in a sheet, in the
    // order of its lines. A key standing twice is known from the pairing of the sheet when the
    // translation has it; a sheet the translation lacks has its keys indexed here.
    void checkReference()
    {
        const TLngDocument &reference = FReference;
        const std::map<qint64, TRepeat> repeats = sheetRepeats(reference);
        TLngLineNumbers counter(reference.SectionLinesLent(QString()).bytes->View());
        for (qint64 k = 0; k < reference.SectionCount(); ++k) {
            const QString name = reference.SectionName(k);
            if (!TLngIniFile::IsSheetName(name))
                continue;
            if (reference.SectionIndex(name) != k) {
                TLngFinding f = hiddenSheet(reference, k, name, repeats, counter);
                f.inReference = true;
                FFound(f);
                continue;
            }
            const bool paired = std::binary_search(FPaired.begin(), FPaired.end(), k);
            if (paired && !std::binary_search(FRepeatingKeys.begin(), FRepeatingKeys.end(), k))
                continue;
            TLngEntries entries;
            entries.Assign(reference.SectionLinesLent(name));
            if (!entries.KeysDistinct())
                repeatedKeys(entries, name, counter);
        }
    }

    // The lines of a reference sheet whose key stands higher up: the grid shows them with the
    // texts of that first line.
    void repeatedKeys(const TLngEntries &entries, const QString &sheet, TLngLineNumbers &counter)
    {
        const TLngSheetLines &lines = entries.Lines();
        std::unordered_map<qint32, qint64> firstLines;   // first line of a repeated key -> its number
        for (int i = 0; i < entries.Count(); ++i) {
            const qint32 first = entries.ValueLineOfKey(i);
            if (lines.lines[size_t(i)].eq != NoEq && first >= 0 && first != i)
                firstLines.emplace(first, 0);
        }
        for (int i = 0; i < entries.Count(); ++i) {
            const TLngLine &l = lines.lines[size_t(i)];
            const auto known = firstLines.find(i);
            if (known != firstLines.end()) {
                known->second = counter.LineOf(l.start);
                continue;
            }
            const qint32 first = entries.ValueLineOfKey(i);
            if (l.eq == NoEq || first < 0 || first == i)
                continue;
            TLngFinding f = finding(Kind::DuplicateKey, sheet);
            f.inReference = true;
            f.line = counter.LineOf(l.start);
            f.key = entries.Key(i);
            f.otherLine = firstLines[first];
            FFound(f);
        }
    }

    // The translation's sections in file order, each as the document reads it: a section that a
    // later one of the same name hides is never read, and is not checked.
    void checkTranslation()
    {
        const TLngDocument &translation = FTranslation;
        const TLngDocument &reference = FReference;
        const std::shared_ptr<const TLngBuffer> bytes = translation.SectionLinesLent(QString()).bytes;
        const std::map<qint64, TRepeat> repeats = has(TLngCheck::Duplicates) ? sheetRepeats(translation)
                                                                             : std::map<qint64, TRepeat>();
        TLngLineNumbers counter(bytes->View());
        for (qint64 k = 0; k < translation.SectionCount(); ++k) {
            const QString name = translation.SectionName(k);
            if (translation.SectionIndex(name) != k) {
                if (has(TLngCheck::Duplicates) && TLngIniFile::IsSheetName(name))
                    FFound(hiddenSheet(translation, k, name, repeats, counter));
                continue;
            }
            const qint64 r = reference.SectionIndex(name);
            const QString sheet = r >= 0 ? reference.SectionName(r) : QString();
            if (r >= 0 && TLngIniFile::IsSheetName(sheet)) {
                const TLngSheetPair pair(reference, translation, name);
                FPaired.push_back(r);
                if (!pair.Entries().KeysDistinct())
                    FRepeatingKeys.push_back(r);
                checkSheet(pair, sheet, counter);
            } else if (has(TLngCheck::Obsolete) && TLngIniFile::IsSheetName(name)) {
                TLngFinding f = finding(Kind::ObsoleteSheet, name);
                f.line = counter.LineOf(translation.SectionLinesLent(name).nameStart);
                FFound(f);
            }
        }
    }

    // The findings of one translation sheet, line by line.
    void checkSheet(const TLngSheetPair &pair, const QString &sheet, TLngLineNumbers &counter)
    {
        const TLngSheetLines &lines = pair.TranslationLines();
        const auto n = qint32(lines.lines.size());
        // A line read by two entries (a key standing twice in the reference) is checked once.
        const TLngRunMap entryOf = LngLineEntries::FirstEntryOfEachLine(pair);
        // The lines that hide another stand further down than the line reported. When the
        // bytes between each hidden line and the line hiding it add up to little (as when a key
        // stands again soon after), those bytes are counted for each; else the hiding lines'
        // numbers are counted first, by a counter of their own, and kept.
        const QByteArrayView bytes = lines.bytes->View();
        qint64 between = 0;
        for (qint32 j = 0; j < n; ++j) {
            const qint32 h = pair.HiddenBy(j);
            if (h >= 0)
                between += std::max<qint64>(0, lines.lines[size_t(h)].start - lines.lines[size_t(j)].start);
        }
        std::vector<std::pair<qint32, qint64>> hiders;
        if (between > 2 * bytes.size() + (qint64(1) << 20)) {
            for (qint32 j = 0; j < n; ++j)
                if (pair.HiddenBy(j) >= 0)
                    hiders.push_back({pair.HiddenBy(j), 0});
            std::sort(hiders.begin(), hiders.end());
            hiders.erase(std::unique(hiders.begin(), hiders.end()), hiders.end());
            TLngLineNumbers ahead = counter;
            for (auto &[j, line] : hiders)
                line = ahead.LineOf(lines.lines[size_t(j)].start);
        }
        // The line of hider h, which hides the line at start on line `line`.
        const auto lineOfHider = [&](qint32 h, qint64 start, qint64 line) -> qint64 {
            if (!hiders.empty()) {
                const auto at = std::lower_bound(hiders.begin(), hiders.end(), std::pair<qint32, qint64>(h, 0));
                return at->second;
            }
            const qint64 hiderStart = lines.lines[size_t(h)].start;
            if (start < 0 || hiderStart < 0)
                return 0;
            TLngLineNumbers from(bytes.sliced(start));
            return line + from.LineOf(hiderStart - start) - 1;
        };

        for (qint32 j = 0; j < n; ++j) {
            const TLngLine &l = lines.lines[size_t(j)];
            const qint32 i = entryOf[j];
            if (i >= 0) {
                if (pair.Untranslated(i))
                    continue;
                if (FOptions.listIdentical && pair.Original(i) == pair.Translation(i)) {
                    TLngFinding f = finding(Kind::Identical, sheet);
                    f.line = counter.LineOf(l.start);
                    f.key = pair.Entries().Key(i);
                    FFound(f);
                }
                if (!pair.HasMarkerProblem(i, FOptions.checks))
                    continue;
                TLngFinding f = finding(Kind::Marker, sheet);
                f.line = counter.LineOf(l.start);
                f.key = pair.Entries().Key(i);
                for (const TMarkerProblem &p : CheckMarkers(pair.Original(i), pair.Translation(i), FOptions.checks)) {
                    f.marker = p;
                    FFound(f);
                }
            } else if (l.eq != NoEq) {
                const qint32 hider = pair.HiddenBy(j);
                if (!has(hider >= 0 ? TLngCheck::Duplicates : TLngCheck::Obsolete))
                    continue;
                TLngFinding f = finding(hider >= 0 ? Kind::DuplicateKey : Kind::ObsoleteKey, sheet);
                f.line = counter.LineOf(l.start);
                f.key = TKey{lines.rule, TextOf(lines).Key(l)}.Text();
                if (hider >= 0)
                    f.otherLine = lineOfHider(hider, l.start, f.line);
                FFound(f);
            }
        }
    }

    // The untranslated entries in the order of the reference's lines: its sheets in file order,
    // each as the document reads it.
    void listUntranslated()
    {
        const TLngDocument &reference = FReference;
        const std::shared_ptr<const TLngBuffer> bytes = reference.SectionLinesLent(QString()).bytes;
        TLngLineNumbers counter(bytes->View());
        for (qint64 k = 0; k < reference.SectionCount(); ++k) {
            const QString sheet = reference.SectionName(k);
            if (!TLngIniFile::IsSheetName(sheet) || reference.SectionIndex(sheet) != k)
                continue;
            const TLngSheetPair pair(reference, FTranslation, sheet);
            const TLngSheetLines &lines = pair.OriginalLines();
            for (int i = 0; i < pair.Count(); ++i) {
                pair.FetchAhead(i);
                if (pair.RepeatsKey(i) || !pair.Untranslated(i))
                    continue;
                TLngFinding f = finding(Kind::Untranslated, sheet);
                f.inReference = true;
                f.line = counter.LineOf(lines.lines[size_t(i)].start);
                f.key = pair.Entries().Key(i);
                const TLngSheetPair::TValue v = pair.OriginalValue(i);
                f.referenceBytes = v.bytes;
                f.referenceText = v.text;
                f.referenceIsText = v.isText;
                f.referenceRule = lines.rule;
                FFound(f);
            }
        }
    }

    static TLngFinding finding(Kind kind, const QString &sheet)
    {
        TLngFinding f;
        f.kind = kind;
        f.sheet = sheet;
        return f;
    }

    const TLngDocument &FReference;
    const TLngDocument &FTranslation;
    const TLngCheckOptions FOptions;
    const std::function<void(const TLngFinding &)> &FFound;
    // The reference sheets paired with a translation sheet, and those of them with a key
    // standing twice: both in increasing order, as the translation's sheets mostly follow the
    // reference's (sorted before the reference's pass otherwise).
    std::vector<qint64> FPaired;
    std::vector<qint64> FRepeatingKeys;
};

} // namespace

void TLngFinding::TextInPieces(const std::function<void(QStringView)> &Piece) const
{
    if (kind != Kind::Untranslated) {
        Piece(Text());
        return;
    }
    Piece(u"untranslated: \"");
    if (referenceIsText)
        Piece(referenceText);
    else
        LngCodec::DecodeInPieces(referenceBytes, referenceRule != LngFold::TRule::Ansi, Piece);
    Piece(u"\"");
}

QString TLngFinding::Text() const
{
    switch (kind) {
    case Kind::Marker:
        return MarkerProblemTextEn(marker);
    case Kind::ObsoleteKey:
        return QStringLiteral("not in the reference sheet (obsolete)");
    case Kind::ObsoleteSheet:
        return QStringLiteral("not in the reference file (obsolete sheet)");
    case Kind::DuplicateKey:
        if (inReference)
            return QStringLiteral("the key stands higher up, on line %1, whose texts are read in place of "
                                  "this line's; the entry is counted once").arg(otherLine);
        return QStringLiteral("hidden by the same key on line %1").arg(otherLine);
    case Kind::DuplicateSheet:
        if (times == 2)
            return QStringLiteral("stands twice (lines %1 and %2); only the last is read").arg(line).arg(otherLine);
        return QStringLiteral("stands %1 times (this one on line %2, the last on line %3); only the last is read")
            .arg(times).arg(line).arg(otherLine);
    case Kind::Identical:
        return QStringLiteral("identical to the reference text");
    case Kind::Untranslated: {
        QString text;
        TextInPieces([&](QStringView piece) { text += piece; });
        return text;
    }
    }
    return {};
}

void CheckProject(const TLngDocument &Reference, const TLngDocument &Translation,
                  const TLngCheckOptions &Options, const std::function<void(const TLngFinding &)> &Found)
{
    TChecker(Reference, Translation, Options, Found).Run();
}

void CheckProject(const TLngDocument &Reference, const TLngDocument &Translation, bool ListUntranslated,
                  const std::function<void(const TLngFinding &)> &Found)
{
    TLngCheckOptions options;
    options.listUntranslated = ListUntranslated;
    CheckProject(Reference, Translation, options, Found);
}
