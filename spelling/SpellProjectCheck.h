#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class TLngDocument;
class TSpellChecker;

// One unknown word of a translation (velmora-lng check --spelling), on the line of the
// translation file where its entry stands.
struct TSpellFinding
{
    qint64 line = 0;   // from 1; 0 when not known (a text written since the file was read)
    QString sheet;
    QString key;
    QString word;
    QStringList suggestions;
};

// Hands every unknown word of the translated entries to Found, in the order of the
// translation's lines (and of the words in a text). Entries are paired as the check of markers
// pairs them; untranslated entries are skipped. A word unknown in several places is reported
// at each; its suggestions are asked for once.
void CheckSpelling(const TLngDocument &Reference, const TLngDocument &Translation,
                   TSpellChecker &Checker, const std::function<void(const TSpellFinding &)> &Found);

// The language field of a translation document ("Anglais"), as its project info holds it.
QString LanguageField(const TLngDocument &Translation);
