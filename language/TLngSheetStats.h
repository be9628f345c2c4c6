#pragma once

#include <QList>
#include <QString>

#include <functional>
#include <vector>

class TLngDocument;
class TLngProject;
class TLngSheetPair;

// How far the translation of one sheet has got. An entry is each line of the reference sheet as
// the grid shows it (a line without "=" counts), less the lines whose key stands higher up (both
// read the same texts: the entry is counted once); it is untranslated when its translation is
// blank (IsUntranslated), and a translated entry that fails a check (CheckMarkers) has a problem.
struct TLngSheetStats
{
    qint64 entries = 0;
    qint64 translated = 0;
    qint64 untranslated = 0;
    qint64 problems = 0;

    TLngSheetStats &operator+=(const TLngSheetStats &other);
    bool operator==(const TLngSheetStats &) const = default;

    // One sheet, read as SelectSheet, GetOriginal and GetTranslation read it, without changing
    // the project's current sheet: the window counts every sheet while one is shown.
    static TLngSheetStats Count(const TLngProject &Project, const QString &Sheet);
    // The same from a sheet already paired with its translation.
    static TLngSheetStats Count(const TLngSheetPair &Pair);
    // The same, each entry's state (TEntryState) kept in States and the entries whose key stands
    // higher up listed in Repeats, in order: the window starts a sheet shown later, or filtered,
    // from the states, and its counts follow an edit only for an entry counted.
    static TLngSheetStats Count(const TLngSheetPair &Pair, std::vector<qint8> &States,
                                std::vector<qint32> &Repeats);
    // Every sheet of the reference file (FOriginal.FSheets), in its order.
    static QList<TLngSheetStats> CountAll(const TLngProject &Project);
    // The same for a reference document and its translation, held without a project: each sheet
    // with its counts handed to Sheet in the reference's order, one at a time, so that a file of
    // millions of sections is never listed whole. A sheet standing twice is handed over once, at
    // its last section (the one read).
    static void CountEach(const TLngDocument &Reference, const TLngDocument &Translation,
                          const std::function<void(const QString &Sheet, const TLngSheetStats &Stats)> &Sheet);
};
