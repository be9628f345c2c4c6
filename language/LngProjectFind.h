#pragma once

#include "LngFindPattern.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class TLngProject;

// The texts of an entry that a search looks at, in the order it visits them within a row.
enum class TLngFindField { Original = 0, Translation = 1, Key = 2 };

// Which of them are searched (« Texte original », « Traduction », « Clé »).
struct TLngFindWhere
{
    bool Original = true;
    bool Translation = true;
    bool Key = false;
    bool Has(TLngFindField Field) const
    {
        return Field == TLngFindField::Original ? Original
               : Field == TLngFindField::Translation ? Translation : Key;
    }
};

// A place in a project: a sheet (its index in the list of sheets searched), a row (entry), a
// field and a match in its decoded text (start and length in UTF-16 units). A place before
// every match of a row has Field Original and Start -1.
struct TLngFindSpot
{
    int Sheet = 0;
    int Row = 0;
    TLngFindField Field = TLngFindField::Original;
    qsizetype Start = -1;
    qsizetype Length = 0;
    bool operator==(const TLngFindSpot &) const = default;
};

// The rows of one sheet as the editor holds them (texts typed and not yet in the document):
// the search reads that sheet from here rather than from the project.
struct TLngShownRows
{
    int Sheet = -1;
    int Count = 0;
    std::function<QString(int Row, TLngFindField Field)> Text;
};

// One translation a replacement changes: where, under which key, and its text before and after.
struct TLngTextChange
{
    int Sheet = 0;
    int Row = 0;
    QString Key;
    QString Before;
    QString After;
};

// Searching a whole project, sheet by sheet in the list's order and row by row, for a pattern
// in the chosen fields. Sheets other than the shown one are read as the project's sheet pairs
// (TLngSheetPair) over the files' bytes: a sheet whose lines hold no byte that could begin a
// match is passed over without pairing it, and only the text of a match found is decoded.
class TLngProjectFind
{
public:
    TLngProjectFind(const TLngProject &Project, const QStringList &Sheets,
                    const TLngFindPattern &Pattern, const TLngFindWhere &Where,
                    const TLngShownRows &Shown = {});

    // The first match after From (before it when Forward is false), going on into the next
    // sheets and around the project's end; Wrapped tells whether it went around. Nothing when
    // the project holds no match. From itself is found only after going around.
    std::optional<TLngFindSpot> Next(const TLngFindSpot &From, bool Forward,
                                     bool *Wrapped = nullptr) const;
    // The number of matches in one sheet.
    qint64 CountSheet(int Sheet) const;
    // The number of matches of a sheet that come before At (At in that sheet).
    qint64 CountBefore(const TLngFindSpot &At) const;

    // Every translation holding a match, with each match replaced by With; a new text that the
    // translation file could not hold (a line break, a character its encoding lacks) is left
    // out and named in Skipped (« fiche « S », clé « K » : why »). Replacements gets the number
    // of matches replaced.
    QList<TLngTextChange> ReplaceAll(const QString &With, QStringList *Skipped,
                                     int *Replacements = nullptr) const;

    // Whether New may replace a translation of Key: nothing, or why the file cannot hold it.
    QString RefusalOf(const QString &Key, const QString &New) const;

private:
    class TSheetReader;
    // Calls Visit(row, field, text, hits) for every row and field holding a match, in order
    // (in reverse order when Forward is false), from row From on (down from it); Visit returns
    // false to stop.
    void visit(int Sheet, bool Forward, int From,
               const std::function<bool(int, TLngFindField, const QString &,
                                        const QList<TLngFindHit> &)> &Visit) const;

    const TLngProject &FProject;
    QStringList FSheets;
    TLngFindPattern FPattern;
    TLngFindWhere FWhere;
    TLngShownRows FShown;
};
