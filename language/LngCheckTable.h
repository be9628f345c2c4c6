#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

#include <span>

// The quality checks a translation goes through, one row each: the window tints and explains an
// entry by them, velmora-lng check lists by them and stats counts by them, so all three agree.
enum class TLngCheck : quint8 {
    Specifiers,    // format specifiers missing, added, or unindexed ones in another order
    Separators,    // another number of "|"
    Accelerator,   // the accelerator "&" dropped or added
    Ampersand,     // a literal "&&" turned into "& "
    Percent,       // a literal "%%" turned into a lone "%"
    Punctuation,   // the final ".", ":", "?", "!" or "…" missing or added
    Numbers,       // a number of the reference missing or changed
    Brackets,      // "()", "[]", "{}" unbalanced or a pair dropped
    Spaces,        // a double space
    Words,         // a word written twice in a row
    Urls,          // a web or e-mail address changed
    Escapes,       // an escape such as "\n" dropped
    Tags,          // an XML/HTML tag dropped or added
    Duplicates,    // a sheet or key standing twice, only the last read
    Obsolete,      // a translation's key or sheet that the reference lacks
    Count
};

// A set of checks, one bit each.
using TLngChecks = quint32;

namespace LngCheckTable {

struct TRow
{
    TLngCheck check;
    const char *name;      // as velmora-lng check --checks names it
    const char *french;    // what it finds, for the window
    const char *english;   // the same for velmora-lng
    const char *example;   // one fault it finds, reference → translation
};

std::span<const TRow> Rows();
const TRow &Row(TLngCheck check);

constexpr TLngChecks Bit(TLngCheck check)
{
    return TLngChecks(1) << unsigned(check);
}
constexpr bool Has(TLngChecks checks, TLngCheck check)
{
    return (checks & Bit(check)) != 0;
}
// Every check.
constexpr TLngChecks All = (TLngChecks(1) << unsigned(TLngCheck::Count)) - 1;

// The short names, in the table's order: "specifiers, separators, ...".
QString Names();

// The checks named in a comma-separated list ("numbers,tags"); false, with the first name that
// is none in *unknown, when a name is not in the table. Names are matched exactly; blanks
// around a name and empty names (",,") are ignored.
bool Parse(QStringView list, TLngChecks *checks, QString *unknown);

} // namespace LngCheckTable
