/*
 * Maps a translator's language field to a dictionary tag, then picks the installed dictionary that
 * serves that tag. TagFor folds the field with Folded() and compares it exactly with the Names
 * table. If no name matches, it parses the folded text as a tag of two or three letters with an
 * optional two-letter country. Installed() uses the same table a second way: the first entry whose
 * tag starts with a language gives that language's usual country. Table names must therefore
 * already be in folded form, or they can never match.
 */
#include "SpellLanguages.h"

#include <QRegularExpression>

namespace SpellLanguages {

namespace {

struct TName
{
    // Must equal Folded()'s output for the typed name, e.g. "portugais (bresil)", since the lookup
    // compares exactly.
    const char16_t *name;   // lower case, without accents
    const char *tag;
};

// The languages by their French names, with the forms translators write for a country.
constexpr TName Names[] = {
    {u"anglais", "en_US"},
    {u"anglais (etats-unis)", "en_US"},
    {u"anglais americain", "en_US"},
    {u"americain", "en_US"},
    {u"anglais (royaume-uni)", "en_GB"},
    {u"anglais (grande-bretagne)", "en_GB"},
    {u"anglais britannique", "en_GB"},
    {u"britannique", "en_GB"},
    {u"allemand", "de_DE"},
    {u"allemand (allemagne)", "de_DE"},
    {u"allemand (autriche)", "de_AT"},
    {u"allemand (suisse)", "de_CH"},
    {u"espagnol", "es_ES"},
    {u"espagnol (espagne)", "es_ES"},
    {u"espagnol (mexique)", "es_MX"},
    {u"espagnol (argentine)", "es_AR"},
    {u"italien", "it_IT"},
    {u"portugais", "pt_PT"},
    {u"portugais (portugal)", "pt_PT"},
    {u"portugais (bresil)", "pt_BR"},
    {u"portugais bresilien", "pt_BR"},
    {u"bresilien", "pt_BR"},
    {u"neerlandais", "nl_NL"},
    {u"hollandais", "nl_NL"},
    {u"flamand", "nl_BE"},
    {u"polonais", "pl_PL"},
    {u"russe", "ru_RU"},
    {u"francais", "fr_FR"},
    {u"francais (france)", "fr_FR"},
    {u"francais (belgique)", "fr_BE"},
    {u"francais (suisse)", "fr_CH"},
    {u"francais (canada)", "fr_CA"},
    {u"catalan", "ca_ES"},
    {u"danois", "da_DK"},
    {u"suedois", "sv_SE"},
    {u"norvegien", "nb_NO"},
    {u"finnois", "fi_FI"},
    {u"islandais", "is_IS"},
    {u"tcheque", "cs_CZ"},
    {u"slovaque", "sk_SK"},
    {u"slovene", "sl_SI"},
    {u"croate", "hr_HR"},
    {u"serbe", "sr_RS"},
    {u"hongrois", "hu_HU"},
    {u"roumain", "ro_RO"},
    {u"bulgare", "bg_BG"},
    {u"ukrainien", "uk_UA"},
    {u"grec", "el_GR"},
    {u"turc", "tr_TR"},
    {u"estonien", "et_EE"},
    {u"letton", "lv_LV"},
    {u"lituanien", "lt_LT"},
    {u"hebreu", "he_IL"},
    {u"arabe", "ar"},
    {u"basque", "eu_ES"},
    {u"galicien", "gl_ES"},
    {u"breton", "br_FR"},
    {u"occitan", "oc_FR"},
    {u"irlandais", "ga_IE"},
    {u"gallois", "cy_GB"},
    {u"afrikaans", "af_ZA"},
    {u"indonesien", "id_ID"},
    {u"vietnamien", "vi_VN"},
    {u"esperanto", "eo"},
    // The same languages as translators also write them, in English.
    {u"english", "en_US"},
    {u"english (us)", "en_US"},
    {u"english (uk)", "en_GB"},
    {u"british english", "en_GB"},
    {u"german", "de_DE"},
    {u"spanish", "es_ES"},
    {u"italian", "it_IT"},
    {u"portuguese", "pt_PT"},
    {u"portuguese (brazil)", "pt_BR"},
    {u"brazilian portuguese", "pt_BR"},
    {u"dutch", "nl_NL"},
    {u"polish", "pl_PL"},
    {u"russian", "ru_RU"},
    {u"french", "fr_FR"},
};

// Lower case, accents dropped, blanks trimmed and runs of them made one space.
QString Folded(const QString &Text)
{
    // Form D splits an accented letter into its base letter plus a combining mark. Dropping the
    // marks turns "Brésil" into "bresil".
    const QString decomposed = Text.normalized(QString::NormalizationForm_D);
    QString folded;
    folded.reserve(decomposed.size());
    for (QChar c : decomposed) {
        if (!c.isMark())
            folded.append(c.toLower());
    }
    // simplified() trims and collapses inner blanks, so " Anglais   (Royaume-Uni) " becomes
    // "anglais (royaume-uni)", which maps to "en_GB".
    return folded.simplified();
}

} // namespace

QString TagFor(const QString &Language)
{
    const QString folded = Folded(Language);
    // A blank or empty field has no tag.
    if (folded.isEmpty())
        return {};
    for (const TName &entry : Names) {
        if (folded == QStringView(entry.name))
            return QString::fromLatin1(entry.tag);
    }
    // Matched against the folded, lower-case text, so "pt-BR" arrives as "pt-br", and "DE" as
    // "de". The static expression is compiled once.
    static const QRegularExpression tag(QStringLiteral("^([a-z]{2,3})(?:[_-]([a-z]{2}))?$"));
    const QRegularExpressionMatch match = tag.match(folded);
    if (!match.hasMatch())
        return {};
    // The separator becomes "_" and the country is upper-cased: "pt-br" gives "pt_BR"; "de" stays
    // "de".
    return match.captured(2).isEmpty() ? match.captured(1)
                                       : match.captured(1) + u'_' + match.captured(2).toUpper();
}

QString Installed(const QString &Tag, const QStringList &Installed)
{
    if (Tag.isEmpty())
        return {};
    if (Installed.contains(Tag))
        return Tag;
    // The part before the first "_": "de_AT" gives "de", and a bare "de" gives itself.
    const QString language = Tag.section(u'_', 0, 0);
    // The country the table names first for the language ("en" → "en_US"), else "de_DE".
    QString usual = language + u'_' + language.toUpper();
    for (const TName &entry : Names) {
        const QString tag = QString::fromLatin1(entry.tag);
        // The first table entry for the language wins, e.g. "en_US" for "en", since it is listed
        // before "en_GB".
        if (tag.startsWith(language + u'_')) {
            usual = tag;
            break;
        }
    }
    // A country form prefers the bare language: for "de_AT" with {"de", "de_DE"} installed, the
    // result is "de".
    if (language != Tag && Installed.contains(language))
        return language;
    if (Installed.contains(usual))
        return usual;
    QStringList countries;
    for (const QString &tag : Installed) {
        if (tag.startsWith(language + u'_'))
            countries.append(tag);
    }
    countries.sort();
    // Only a bare language falls back to its alphabetically first installed country. For "pt" with
    // only {"pt_BR"}, the result is "pt_BR". A country form such as "de_CH" with only "de_AT"
    // installed gets an empty string, which value(0) also gives when the list is empty.
    return language == Tag ? countries.value(0) : QString();
}

} // namespace SpellLanguages
