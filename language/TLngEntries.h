#pragma once

#include "LngNameIndex.h"

#include <QString>
#include <QStringList>

// The stored lines of the sheet loaded last (FEntries), read by position and by key.
// The lookup by key finds the first line, counted from the top, whose key equals the given
// key without regard to case (Unicode simple case folding); it is indexed, so reading every
// entry of a sheet costs O(n) in all.
class TLngEntries
{
public:
    int Count() const;
    const QString &Line(int i) const;
    // The text before the first "=" of line i; empty when the line holds none.
    QString Key(int i) const;
    // The text after the first "=" of the first line with that key; empty when there is none.
    // A line without "=" never matches.
    QString Value(const QString &key) const;

    void Clear();
    void Assign(QStringList lines);   // replaces the content

    // Whether two keys are equal without regard to case, as Value compares them.
    static bool SameKey(QStringView a, QStringView b);

private:
    QStringList FLines;
    // folded key -> first line with it; built at the first look-up by key
    mutable TLngNameIndex FIndex;
};
