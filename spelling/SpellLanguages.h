#pragma once

#include <QString>
#include <QStringList>

// Which spelling dictionary suits a translation's language field. Translators type the language
// in French ("Anglais", "Allemand", "Portugais (Brésil)"), at times in English ("English"), or
// as a tag ("en_GB", "de", "pt-BR");
// this table, the only one, maps a name to a dictionary tag. Names compare without regard to
// letter case, accents or surrounding blanks.
namespace SpellLanguages {

// The tag the table gives Language ("Anglais" → "en_US", "Anglais (Royaume-Uni)" → "en_GB"),
// the tag itself written the usual way ("en-gb" → "en_GB", "DE" → "de"), or empty when Language
// is neither a known name nor a tag.
QString TagFor(const QString &Language);

// The tag among Installed (dictionary tags) that serves Tag: Tag itself, else for a bare
// language ("de") its usual country ("de_DE") or its first one, else for a country form
// ("de_AT") the bare language or its usual country. Empty when none serves.
QString Installed(const QString &Tag, const QStringList &Installed);

} // namespace SpellLanguages
