/*
 * Holds the single table of checks, indexed by TLngCheck, and answers from it: a row by check, the
 * names listed for help, and the parsing of a comma-separated list of names into a bit set. Row
 * indexes the array directly, so the rows must stand in the enum's order; the static_assert
 * catches only a count that differs, not rows that have been reordered.
 */
#include "LngCheckTable.h"

namespace LngCheckTable {

namespace {

// One row per check, in the order of TLngCheck.
const TRow Table[] = {
    {TLngCheck::Specifiers, "specifiers", "Spécificateurs de format (%d, %s, %0:s) : manquants, en trop ou dans un autre ordre",
     "format specifiers (%d, %s, %0:s) missing, added or, unindexed, in another order",
     "Police : %s, %d pt → Font: %d, %s pt"},
    {TLngCheck::Separators, "separators", "Nombre de séparateurs « | »", "number of \"|\" separators",
     "Ouvrir|Ouvre un fichier → Open"},
    {TLngCheck::Accelerator, "accelerator", "Raccourci « & » manquant ou en trop", "accelerator \"&\" missing or added",
     "&Fichier → File"},
    {TLngCheck::Ampersand, "ampersand", "« && » (une esperluette) devenu « & »", "\"&&\" (an ampersand) turned into \"&\"",
     "Noir && blanc → Black & white"},
    {TLngCheck::Percent, "percent", "« %% » (un signe pour cent) devenu « % »", "\"%%\" (a percent sign) turned into \"%\"",
     "Progression : %d %% → Progress: %d%"},
    {TLngCheck::Punctuation, "punctuation", "Ponctuation finale (. : ? ! …) différente", "final punctuation (. : ? ! …) differs",
     "Enregistrer les modifications ? → Save the changes"},
    {TLngCheck::Numbers, "numbers", "Nombre de l'original absent ou changé", "a number of the reference missing or changed",
     "Appuyez sur F5 → Press F50"},
    {TLngCheck::Brackets, "brackets", "Parenthèses ou crochets déséquilibrés ou supprimés", "brackets unbalanced or dropped",
     "Taille (Ko) → Size (KB"},
    {TLngCheck::Spaces, "spaces", "Espace double", "double space", "Nom du fichier → File  name"},
    {TLngCheck::Words, "words", "Mot répété", "word repeated", "Ouvrir le fichier → Open the the file"},
    {TLngCheck::Urls, "urls", "Adresse web ou e-mail changée", "web or e-mail address changed",
     "Voir https://velmora.fr/aide → See https://velmora.com/help"},
    {TLngCheck::Escapes, "escapes", "Séquence d'échappement (\\n, \\t, \\r) supprimée", "escape (\\n, \\t, \\r) dropped",
     "Ligne 1\\nLigne 2 → Line 1 Line 2"},
    {TLngCheck::Tags, "tags", "Balise XML/HTML supprimée ou ajoutée", "XML/HTML tag dropped or added",
     "<b>Attention</b> → <b>Warning"},
    {TLngCheck::Duplicates, "duplicates", "Fiche ou clé présente deux fois", "sheet or key standing twice",
     "[Main] on lines 5 and 40"},
    {TLngCheck::Obsolete, "obsolete", "Clé ou fiche absente de l'original", "key or sheet not in the reference",
     "OldCaption=... in the translation only"},
};

static_assert(std::size(Table) == size_t(TLngCheck::Count), "one row per check");

} // namespace

std::span<const TRow> Rows()
{
    return Table;
}

const TRow &Row(TLngCheck check)
{
    // The array is indexed without a bounds check, so check must be a real check below Count;
    // passing Count itself would read past the end of the table.
    return Table[size_t(check)];
}

QString Names()
{
    QStringList names;
    // The names are joined in the table's order, giving "specifiers, separators, accelerator, ..."
    // as the header shows.
    for (const TRow &row : Table)
        names << QLatin1String(row.name);
    return names.join(QStringLiteral(", "));
}

bool Parse(QStringView list, TLngChecks *checks, QString *unknown)
{
    // The set starts empty, so a list made only of blanks or commas returns true with no checks
    // chosen.
    TLngChecks found = 0;
    // For example, "numbers, tags" splits into "numbers" and " tags", which trimming reduces to
    // "tags"; the result is Bit(Numbers) | Bit(Tags) = (1<<6) | (1<<12) = 0x1040.
    for (QStringView word : list.split(u',')) {
        word = word.trimmed();
        if (word.isEmpty())
            continue;
        const TRow *row = nullptr;
        // This is a linear search that compares case-sensitively, so "Numbers" is reported as
        // unknown.
        for (const TRow &r : Table)
            if (word == QLatin1String(r.name))
                row = &r;
        // The parse stops at the first unknown name and leaves *checks untouched, so the caller
        // keeps whatever set it held before.
        if (!row) {
            if (unknown)
                *unknown = word.toString();
            return false;
        }
        // A repeated name sets the same bit again, so "tags,tags" gives the same set as "tags".
        found |= Bit(row->check);
    }
    *checks = found;
    return true;
}

} // namespace LngCheckTable
