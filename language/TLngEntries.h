#pragma once

#include "LngFold.h"
#include "LngLineText.h"
#include "LngNameIndex.h"
#include "LngRunMap.h"
#include "LngSheetLines.h"

#include <QString>

#include <atomic>
#include <vector>

class TLngHashSpares;

// The stored lines of the sheet loaded last (FEntries), read by position and by key.
// The lookup by key finds the first line, counted from the top, whose key equals the given
// key without regard to case (LngKeyFold: Unicode simple case folding); reading every entry of a
// sheet costs O(n) in all. A large sheet's keys (lines not of the shortest) are indexed only at
// the first look-up by key (its repeated keys are found by sorting their hashes): a sheet read
// entry by entry, as a pairing reads its reference, never needs the index.
//
// The lines are spans of the file's bytes, decoded only when asked for.
class TLngEntries
{
public:
    TLngEntries() = default;
    TLngEntries(TLngEntries &&Other) noexcept;
    TLngEntries &operator=(TLngEntries &&Other) noexcept;

    int Count() const;
    QString Line(int i) const;
    // The text before the first "=" of line i; empty when the line holds none.
    QString Key(int i) const;
    // The same key as a document takes it, without making a string of it.
    LngFold::TKey KeyOf(int i) const;
    // The text after the first "=" of the first line with that key; empty when there is none.
    // A line without "=" never matches.
    QString Value(const QString &key) const;
    // True when a line has that key (a line without "=" never matches).
    bool HasKey(const QString &key) const;
    // Value(Key(i)), without making a string of the key.
    QString ValueOfKey(int i) const;
    // The line whose value ValueOfKey(i) gives; -1 when there is none.
    qint32 ValueLineOfKey(int i) const;
    // The lines as assigned, for a reader that looks at their bytes (the sheet counts).
    const TLngSheetLines &Lines() const { return F; }

    void Clear();
    void Assign(TLngSheetLines lines);   // replaces the content
    // The same, a large sheet's sort lists kept in spares for a sort to come.
    void Assign(TLngSheetLines lines, TLngHashSpares &spares);
    // The same for lines whose keys the caller knows to stand once each (it has read this very
    // sheet of a file that has not changed since, and found no key standing twice): nothing is
    // hashed; the index is built at the first look-up by key.
    void AssignKnownDistinct(TLngSheetLines lines);

    // True when every line holds "=" and no two lines have keys equal without regard to case:
    // then line i is the first (and only) line of its key.
    bool KeysDistinct() const { return FDistinct; }

    // Whether two keys are equal without regard to case, as Value compares them.
    static bool SameKey(QStringView a, QStringView b);

private:
    TLngLineText text() const;
    qint32 find(const LngFold::TName &key) const;
    // Indexes the keys (the first line of each) unless done.
    void index() const;
    // Finds the first line of each key and whether the keys are distinct, without the index.
    void firstBySort(TLngHashSpares *spares);
    void assign(TLngSheetLines lines, TLngHashSpares *spares);
    // Takes Lines, emptied of what was known of the lines before; their count.
    qint32 reset(TLngSheetLines lines);

    TLngSheetLines F;
    // folded key -> first line with it; built once FIndexed says so (at once for a small sheet
    // but one of a Windows-1252 file's bytes, whose keys are told apart by a cheaper hash)
    mutable TLngNameIndex FIndex;
    mutable std::atomic<bool> FIndexed = false;
    // for each line, the first line with its key (found while indexing, so that reading the
    // entries in order waits on no look-up); -1 for a line without "=". Runs, not a number a
    // line, where the keys are distinct or stand again and again.
    TLngRunMap FFirst;
    bool FDistinct = true;
};
