#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <cstdint>

// Writes large, realistic language files for the benchmarks: Windows-1252, CR LF, a
// "::Projet Info::" section and sheets of typical French user-interface texts (accents, "%d",
// "%s", "|" separated caption and hint, "…", "€", "«»"). The output depends only on the
// arguments, so every run measures the same bytes.
namespace LngGen {

struct Stats
{
    qint64 bytes = 0;
    qint64 lines = 0;     // physical lines written (headers, comments and blanks included)
    int sheets = 0;       // sections other than "::Projet Info::"
    qint64 entries = 0;   // key=value lines in the sheets
};

// Many sheets of 5 to 150 entries each, until the file reaches about targetBytes.
// Returns false (and leaves *error set) when the file cannot be written.
bool WriteProjectFile(const QString &path, qint64 targetBytes, std::uint64_t seed, Stats *stats,
                      QString *error = nullptr);

// One sheet, sheetName, of exactly `entries` entries with unique keys. When translationOf is
// true the values are the "translated" texts of the same keys, and only two entries in three
// are present, as in a translation still under way.
bool WriteSingleSheet(const QString &path, const QString &sheetName, int entries,
                      std::uint64_t seed, bool translationOf, Stats *stats,
                      QString *error = nullptr);

// Several sheets in the given order, each of the given number of entries, written as
// WriteSingleSheet writes its one sheet (which is this with a single sheet), blank lines between.
bool WriteSheets(const QString &path, const QList<QPair<QString, int>> &sheets,
                 std::uint64_t seed, bool translationOf, Stats *stats, QString *error = nullptr);

// The sheets of a generated project as WriteSheets takes them: "TForm1", "TForm2", ..., each of
// 5 to 150 entries drawn from seed (about 3.6 KB a sheet once written).
QList<QPair<QString, int>> SheetSizes(int sheets, std::uint64_t seed);

// Files of unusual shapes, for the memory of velmora-lng: each about targetBytes.
enum class TShape {
    TinySections,    // "[S0000001]" headers and nothing else
    SameSection,     // "[Same]" again and again
    CaseNames,       // sections whose 20-letter names differ only in letter case
    CaseKeys,        // one section of keys that differ only in letter case
    TinyEntries,     // one section of "k1=v" lines
    HugeValue,       // one section holding one key whose value is the whole file
    BareLines,       // one section of "k" lines, the shortest line there is
    EmptyHeaders,    // "[]" headers and nothing else, the shortest header
    EmptyValues,     // one section of "k=" lines, the shortest entry (one key again and again)
    DuplicateKeys,   // one section of "k=v" lines, one key again and again
};
struct ShapeInfo
{
    TShape shape;
    const char *label;
    const char *section;   // a section and key that velmora-lng lines/get/set use
    const char *key;
};
const QList<ShapeInfo> &Shapes();
bool WriteShape(const QString &path, TShape shape, qint64 targetBytes, QString *error = nullptr);

} // namespace LngGen
