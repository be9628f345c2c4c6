#pragma once

#include "LngCheckTable.h"
#include "LngFold.h"
#include "LngRunMap.h"
#include "LngSheetLines.h"
#include "TLngEntries.h"

#include <QString>

#include <vector>

class TLngDocument;
class TLngHashSpares;
class TLngProject;

// One sheet of a project with its translation, entry by entry, read by the project's rules
// without changing its current sheet: the entries and reference texts as SelectSheet and
// GetOriginal give them, the translation of each as GetTranslation finds it (the last section
// of that name, the last line of the key). Kept as spans of the files' bytes, so that counting
// a large project decodes only the texts that hold a marker character, over the documents' own
// lines (lent, not copied): a pair is made, read and dropped while both documents stay unchanged.
class TLngSheetPair
{
public:
    TLngSheetPair(const TLngProject &Project, const QString &Sheet);
    // The same, the reference sheet's keys known to stand once each when ReferenceKeysDistinct
    // (TLngEntries::AssignKnownDistinct): they are not told apart again.
    TLngSheetPair(const TLngProject &Project, const QString &Sheet, bool ReferenceKeysDistinct);
    // The same for a reference document and its translation, held without a project.
    TLngSheetPair(const TLngDocument &Original, const TLngDocument &Translation, const QString &Sheet);
    // The same with the sheet's section in the reference found already (its index there).
    TLngSheetPair(const TLngDocument &Original, qint64 OriginalSection, const TLngDocument &Translation,
                  const QString &Sheet);
    // The same from the sheet's lines in both documents (SectionLinesLent), taken beforehand:
    // the pairing reads nothing of the documents but those lines and the files' bytes.
    TLngSheetPair(TLngSheetLines Original, TLngSheetLines Translation);

    int Count() const { return FEntries.Count(); }
    const TLngEntries &Entries() const { return FEntries; }
    // The translation sheet's stored lines and, for each, the line that hides it (the same key
    // further down) or -1.
    const TLngSheetLines &TranslationLines() const { return FLines; }
    qint32 HiddenBy(qint32 j) const { return FHiddenBy[j]; }

    // The translation line that entry i reads; -1 when there is none.
    qint32 TranslationLine(int i) const { return FLineOf[i]; }
    // Where a write of entry i's translation goes, as TLngDocument::TValueWrite::Line takes it:
    // that line, NoLine when there is none, LookUp for a key standing higher up (the write of
    // that first entry may add the line meanwhile). Good until a line of the section is taken out.
    qint64 WriteLine(int i) const;
    // GetTranslation(i) and GetOriginal(i).
    QString Translation(int i) const;
    QString Original(int i) const;
    // A pass over the entries in order calls this at entry i: the translation lines of the
    // entries a little further on are fetched ahead (the line, then its bytes), as a shuffled
    // translation sends each entry far from the last (nothing when the lines were found in
    // order).
    void FetchAhead(int i) const
    {
        if (FScattered)
            fetchAhead(i);
    }
    // IsUntranslated(Translation(i)), without decoding it.
    bool Untranslated(int i) const;
    // Whether CheckMarkers(Original(i), Translation(i), Checks) finds anything, without
    // decoding them.
    bool HasMarkerProblem(int i, TLngChecks Checks = LngCheckTable::All) const;
    // Whether entry i is a line whose key stands higher up in the reference sheet: it reads the
    // same texts as that line, and is counted and checked once, there.
    bool RepeatsKey(int i) const;

    // A stored value undecoded: bytes of its file (under its lines' rule), or a text written
    // since the file was read.
    struct TValue
    {
        QByteArrayView bytes;
        QStringView text;
        bool isText = false;
    };
    // Entry i's reference text and translation as stored, and the lines they belong to (whose
    // bytes and rule tell how to read them).
    TValue OriginalValue(int i) const;
    TValue TranslationValue(int i) const { return ValueOf(FLines, TranslationLine(i)); }
    const TLngSheetLines &OriginalLines() const { return FEntries.Lines(); }

private:
    // Pairs the entries, assigned, with the translation's lines (FLines), the way that fits.
    void pair(TLngHashSpares &spares);
    // Pairs the entries with the translation's lines walking both in order; false, leaving the
    // pairing to the index, when that cannot be shown to give what the index would.
    bool pairInOrder();
    void pairByIndex();
    // Whether the first entries' keys mostly miss the translation's first lines in order (in
    // order, the index path finds most lines as the line after the one before).
    bool looksShuffled() const;
    // Pairs every entry by sorting both sides by key hash and walking them together, for a
    // large translation out of order: no look-up far from the last into a table larger than
    // the caches. Its lists are taken from spares where they hold some.
    void pairBySort(TLngHashSpares &spares);
    void fetchAhead(int i) const;
    static TValue ValueOf(const TLngSheetLines &lines, qint32 j);
    static QString Decode(const TLngSheetLines &lines, const TValue &v);

    TLngEntries FEntries;
    TLngSheetLines FLines;
    // Runs where lines follow each other (a translation in order, a key standing again and
    // again), so that a sheet of millions of the shortest lines costs nothing more a line.
    TLngRunMap FHiddenBy;   // nothing held in most sheets: no line is hidden
    TLngRunMap FLineOf;
    // Whether some entry's line was found away from the line after the one before: only then
    // is there anything to fetch ahead.
    bool FScattered = false;
};
