#pragma once

#include <QHash>
#include <QList>
#include <QString>

class TLngProject;

// Which translations the project already gives each reference text, so that an untranslated
// entry can be offered the translation of an identical text elsewhere. Texts compare exactly
// (case and blanks count). Every translated entry counts once; the suggestion for a text is
// its most frequent translation, the one seen first on a tie.
class TLngSuggestions
{
public:
    void Clear();
    // One more (or one fewer) entry whose reference text is Reference, translated as Translation.
    // Translations that count as untranslated are ignored, so callers can pass any cell text.
    void Add(const QString &Reference, const QString &Translation);
    void Remove(const QString &Reference, const QString &Translation);
    // Every entry of one sheet of the project, read as the project shows it.
    void AddSheet(const TLngProject &Project, const QString &Sheet);

    // The most frequent translation of Reference; empty when no entry translates it.
    QString Best(const QString &Reference) const;
    // Number of distinct reference texts with at least one translation.
    qsizetype Size() const { return FTexts.size(); }

private:
    struct TCandidate
    {
        QString Text;
        qint64 Count;
        qint64 FirstSeen;   // keeps the choice on a tie stable whatever the order of removals
    };
    QHash<QString, QList<TCandidate>> FTexts;
    qint64 FSeen = 0;
};
