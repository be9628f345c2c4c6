#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class TLngDocument;
class TLngSheetPair;

// One pass over many sheets of a reference document and its translation, on two threads where
// it pays: each sheet is paired once (TLngSheetPair) and handed to Count, then to Index.
//
// Count(k, pair) is called once for every sheet k, on the calling thread or on a helper thread,
// for two sheets at once at times: it must touch nothing but what belongs to sheet k (its slot
// in a list made beforehand). Index(k, pair) is called on the calling thread, in the sheets'
// order, after Count(k, pair): it may build one thing from every sheet (the suggestion index),
// which comes out as if the pass had run on one thread. The documents must stay unchanged and
// be read by nothing else meanwhile. Whatever Count or Index throws is thrown again, once the
// helper has stopped.
class TLngSheetPass
{
public:
    using TStep = std::function<void(qsizetype Sheet, const TLngSheetPair &Pair)>;

    // The helper runs ahead of the sheets indexed by at most this many sheets: what it paired
    // waits that long in memory.
    static constexpr qsizetype Ahead = 32;

    static void Run(const TLngDocument &Reference, const TLngDocument &Translation,
                    const QStringList &Sheets, const TStep &Count, const TStep &Index);
    // The same on the calling thread alone.
    static void RunHere(const TLngDocument &Reference, const TLngDocument &Translation,
                        const QStringList &Sheets, const TStep &Count, const TStep &Index);
};
