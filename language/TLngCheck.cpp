/*
 * Checks a translation project against its reference file. Each reference sheet name is handled
 * once, matched under the reference file's rule. For that sheet, keys are paired with translation
 * lines to report marker problems, untranslated entries when asked, and translation keys that are
 * obsolete or hidden by a duplicate. Translation sheets that match no reference sheet are reported
 * as obsolete. Findings are stored with byte offsets, which TLinePlaces turns into line numbers in
 * one pass per file. The findings are then sorted, translation's before reference's, by line, and
 * CheckProject returns them as a QList.
 */
#include "TLngCheck.h"

#include "LngLines.h"
#include "LngNameIndex.h"
#include "TLngSheetPair.h"
#include "UProject.h"

#include <algorithm>
#include <vector>

namespace {

using LngFold::TKey;
using LngFold::TName;
using LngFold::TRule;
using Kind = TLngFinding::Kind;

constexpr quint32 NoEq = TLngLine::NoEq;

// A negative start points into the sheet's texts, -1 to texts[0] and -2 to texts[1], and the key
// is their first eq characters. Otherwise the key is the eq bytes from start in the file, trimmed
// on the right.
TName keyOf(const TLngSheetLines &s, const TLngLine &l)
{
    if (l.start < 0)
        return TName(QStringView(s.texts[size_t(-1 - l.start)]).first(l.eq));
    return TName(LngLines::TrimRight(QByteArrayView(s.bytes->Data() + l.start, l.eq)));
}

TLngFinding finding(Kind kind, const QString &sheet)
{
    TLngFinding f;
    f.kind = kind;
    f.sheet = sheet;
    return f;
}

// Names seen so far under one rule of matching, so that a name listed twice (two sections of
// the same name) is handled once, as the document only reaches the last of them.
class TNameSet
{
public:
    explicit TNameSet(TRule rule) : FRule(rule) {}

    // True when the name was not in the set yet.
    bool Insert(const QString &name)
    {
        // Checking first keeps one entry per folded name in FIndex. The index keys positions in
        // FNames by hash, and the same callback tells colliding but different names apart.
        if (Contains(name))
            return false;
        FNames.append(name);
        FIndex.Put(LngFold::Hash(FRule, TName(QStringView(name))), qint32(FNames.size() - 1),
                   [&](qint32 j) { return same(j, name); });
        return true;
    }

    bool Contains(const QString &name) const
    {
        return FIndex.Find(LngFold::Hash(FRule, TName(QStringView(name))),
                           [&](qint32 j) { return same(j, name); }) >= 0;
    }

private:
    bool same(qint32 j, const QString &name) const
    {
        return LngFold::Same(FRule, TName(QStringView(FNames[j])), TName(QStringView(name)));
    }

    TRule FRule;
    QStringList FNames;
    TLngNameIndex FIndex;
};

// Turns byte offsets into line numbers with one pass over each file's bytes, once every finding
// is known: most checks find little, and a 100 MB file is not split twice for nothing.
class TLinePlaces
{
public:
    void Want(bool inReference, qint64 offset, qint64 *line) { FWanted.push_back({inReference, offset, line}); }

    // Only requests for this file with a non-negative offset are answered; the others keep their
    // value. Sorting by offset lets one forward pass over the lines place them all.
    void Resolve(bool inReference, QByteArrayView bytes)
    {
        std::vector<TWanted> wanted;
        for (const TWanted &w : FWanted)
            if (w.inReference == inReference && w.offset >= 0)
                wanted.push_back(w);
        if (wanted.empty())
            return;
        std::sort(wanted.begin(), wanted.end(),
                  [](const TWanted &a, const TWanted &b) { return a.offset < b.offset; });
        LngLines::TLineSplitter splitter(bytes);
        QByteArrayView line;
        qint64 number = 0;
        size_t k = 0;
        // Numbers count from 1. With lines starting at 0, 10 and 25, offset 12 is still waiting
        // when the line at 25 is met, and number is 2 by then.
        while (k < wanted.size() && splitter.Next(line)) {
            const qint64 start = splitter.Offset(line);
            // Offsets before this line's start belong to the line before.
            for (; k < wanted.size() && wanted[k].offset < start; ++k)
                *wanted[k].line = number;
            ++number;
        }
        // Offsets at or past the last line's start fall on the last line.
        for (; k < wanted.size(); ++k)
            *wanted[k].line = number;
    }

private:
    struct TWanted
    {
        bool inReference;
        qint64 offset;
        qint64 *line;
    };
    std::vector<TWanted> FWanted;
};

class TChecker
{
public:
    TChecker(const TLngProject &project, bool listUntranslated)
        : FProject(project), FListUntranslated(listUntranslated)
    {
    }

    std::vector<TLngFinding> Run()
    {
        const TLngDocument &translation = FProject.FTranslation;
        // Each file's matching rule follows its encoding: Windows-1252 files match under Ansi, the
        // others under Unicode.
        const TRule tRule = translation.Encoding() == TLngEncoding::Windows1252 ? TRule::Ansi : TRule::Unicode;
        const TRule rRule = FProject.FOriginal.Encoding() == TLngEncoding::Windows1252 ? TRule::Ansi : TRule::Unicode;

        TNameSet referenceSheets(rRule);
        // The reference's names, folded under the translation's rule, decide which translation
        // sheets are obsolete, so both sides compare by the translation's own rule.
        TNameSet referenceSheetsInTranslation(tRule);
        for (const QString &sheet : FProject.FOriginal.FSheets) {
            referenceSheetsInTranslation.Insert(sheet);
            if (referenceSheets.Insert(sheet))
                CheckSheet(sheet);
        }
        TNameSet translationSheets(tRule);
        for (const QString &sheet : FProject.FTranslation.FSheets) {
            // A translation sheet listed twice is reported once.
            if (!translationSheets.Insert(sheet) || referenceSheetsInTranslation.Contains(sheet))
                continue;
            TLngFinding f = finding(Kind::ObsoleteSheet, sheet);
            Add(std::move(f), false, translation.SectionLines(sheet).nameStart);
        }

        // The pointers into FFindings are taken only now that it no longer grows.
        TLinePlaces places;
        for (size_t i = 0; i < FFindings.size(); ++i) {
            places.Want(FFindings[i].inReference, FOffsets[i].first, &FFindings[i].line);
            if (FOffsets[i].second >= 0)
                places.Want(false, FOffsets[i].second, &FFindings[i].otherLine);
        }
        // Reference offsets come only from Untranslated findings, which are made only when
        // FListUntranslated is set, so the reference file is split only then.
        places.Resolve(false, FProject.FTranslation.SectionLines(QString()).bytes->View());
        if (FListUntranslated)
            places.Resolve(true, FProject.FOriginal.SectionLines(QString()).bytes->View());

        std::vector<size_t> order(FFindings.size());
        for (size_t i = 0; i < order.size(); ++i)
            order[i] = i;
        // The stable sort keeps findings on the same line in the order they were found.
        std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
            const TLngFinding &x = FFindings[a];
            const TLngFinding &y = FFindings[b];
            if (x.inReference != y.inReference)
                return !x.inReference;
            return x.line < y.line;
        });
        std::vector<TLngFinding> sorted;
        sorted.reserve(order.size());
        for (size_t i : order)
            sorted.push_back(std::move(FFindings[i]));
        return sorted;
    }

private:
    // An otherOffset of -1 asks for no second line: Resolve skips negative offsets, so otherLine
    // keeps its value.
    void Add(TLngFinding f, bool inReference, qint64 offset, qint64 otherOffset = -1)
    {
        f.inReference = inReference;
        FFindings.push_back(std::move(f));
        FOffsets.push_back({offset, otherOffset});
    }

    void CheckSheet(const QString &sheet)
    {
        const TLngSheetPair pair(FProject, sheet);
        const TLngSheetLines &lines = pair.TranslationLines();
        const TLngSheetLines &reference = pair.Entries().Lines();
        const auto n = qint32(lines.lines.size());
        // Translation lines no reference entry reads stay false here; the second loop reports them
        // as obsolete or duplicate keys.
        std::vector<bool> used(size_t(n), false);
        for (int i = 0; i < pair.Count(); ++i) {
            const qint32 j = pair.TranslationLine(i);
            // A key standing twice in the reference reads the same translation line: checked once.
            const bool seen = j >= 0 && used[size_t(j)];
            if (j >= 0)
                used[size_t(j)] = true;
            // An untranslated entry has no translation line, so its finding is placed on the
            // reference line.
            if (pair.Untranslated(i)) {
                if (FListUntranslated) {
                    TLngFinding f = finding(Kind::Untranslated, sheet);
                    f.key = pair.Entries().Key(i);
                    f.reference = pair.Original(i);
                    Add(std::move(f), true, reference.lines[size_t(i)].start);
                }
                continue;
            }
            // Only entries for which pair.HasMarkerProblem holds get the full CheckMarkers, and
            // each problem it lists becomes its own finding on the translation line.
            if (seen || !pair.HasMarkerProblem(i))
                continue;
            const QList<TMarkerProblem> problems = CheckMarkers(pair.Original(i), pair.Translation(i));
            for (const TMarkerProblem &p : problems) {
                TLngFinding f = finding(Kind::Marker, sheet);
                f.key = pair.Entries().Key(i);
                f.marker = p;
                Add(std::move(f), false, lines.lines[size_t(j)].start);
            }
        }

        for (qint32 j = 0; j < n; ++j) {
            const TLngLine &l = lines.lines[size_t(j)];
            // Lines without a key (NoEq) are skipped, as are lines some entry reads.
            if (l.eq == NoEq || used[size_t(j)])
                continue;
            // A non-negative HiddenBy value is the line whose same key takes precedence. Its
            // offset is kept so that Text can name that line.
            const qint32 hider = pair.HiddenBy()[size_t(j)];
            TLngFinding f = finding(hider >= 0 ? Kind::DuplicateKey : Kind::ObsoleteKey, sheet);
            f.key = TKey{lines.rule, keyOf(lines, l)}.Text();
            Add(std::move(f), false, l.start, hider >= 0 ? lines.lines[size_t(hider)].start : -1);
        }
    }

    const TLngProject &FProject;
    const bool FListUntranslated;
    std::vector<TLngFinding> FFindings;
    std::vector<std::pair<qint64, qint64>> FOffsets;   // the finding's line and the other line
};

} // namespace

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
        // otherLine was filled by TLinePlaces from the hiding line's offset.
        return QStringLiteral("hidden by the same key on line %1").arg(otherLine);
    case Kind::Untranslated:
        return QStringLiteral("untranslated: \"%1\"").arg(reference);
    }
    return {};
}

QList<TLngFinding> CheckProject(const TLngProject &Project, bool ListUntranslated)
{
    std::vector<TLngFinding> found = TChecker(Project, ListUntranslated).Run();
    return QList<TLngFinding>(std::make_move_iterator(found.begin()), std::make_move_iterator(found.end()));
}
