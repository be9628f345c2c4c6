#pragma once

#include "LngFold.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QHash>
#include <QList>
#include <QString>

#include <deque>
#include <memory>
#include <vector>

class TLngBuffer;
class TLngProject;
class TLngSheetPair;

// Which translations the project already gives each reference text, so that an untranslated
// entry can be offered the translation of an identical text elsewhere. Texts compare exactly
// (case and blanks count). Every translated entry counts once; the suggestion for a text is
// its most frequent translation, the one seen first on a tie.
//
// Texts are held in UTF-8, as spans of the files' bytes wherever those already are that form:
// a whole project is indexed without decoding its texts, and only a suggestion asked for is.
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
    void AddSheet(const TLngSheetPair &Pair);

    // The most frequent translation of Reference; empty when no entry translates it.
    QString Best(const QString &Reference) const;
    // Number of distinct reference texts with at least one translation.
    qsizetype Size() const { return FNonEmpty; }

private:
    struct TCandidate
    {
        QByteArray Text;    // UTF-8
        qint64 Count;
        qint64 FirstSeen;   // keeps the choice on a tie stable whatever the order of removals
        // The same text as a file holds it (bytes under RawRule), when it came from one: a
        // translation met again in a file of that rule is recognised by its bytes, unconverted.
        QByteArrayView Raw;
        LngFold::TRule RawRule = LngFold::TRule::Ansi;
        bool HasRaw = false;
    };
    // The list of candidates of a reference text (UTF-8), made when the text is new. Copied:
    // the text points into a scratch buffer, to be copied if kept.
    qsizetype listOf(const QByteArray &Reference, bool Copied);
    // A reference text as a file holds it (bytes under Rule), met before: its list, or -1.
    qsizetype rawListOf(LngFold::TRule Rule, QByteArrayView Raw) const;
    void putRaw(LngFold::TRule Rule, QByteArrayView Raw, qsizetype List);
    // Counts one entry translated as Raw under Rule when a candidate holds those very bytes.
    static bool countRaw(QList<TCandidate> &Candidates, QByteArrayView Raw, LngFold::TRule Rule);
    // Counts one entry translated as Translation (UTF-8); Raw, when not empty, is the same text
    // as its file holds it under Rule.
    void countText(QList<TCandidate> &Candidates, const QByteArray &Translation, bool Copied,
                   QByteArrayView Raw = {}, LngFold::TRule Rule = LngFold::TRule::Ansi);
    void KeepBuffer(const std::shared_ptr<const TLngBuffer> &Bytes);

    // The candidates of every reference text met (a text whose last candidate was removed
    // keeps its empty list), found by the text in UTF-8.
    std::deque<QList<TCandidate>> FLists;
    QHash<QByteArray, qsizetype> FTexts;
    qsizetype FNonEmpty = 0;
    // The reference texts met in files, by their bytes, so that a text met again needs neither
    // converting nor the UTF-8 look-up: open addressing, a power of two of slots.
    struct TRawText
    {
        const char *data = nullptr;
        qsizetype size = 0;
        quint64 hash = 0;
        qsizetype list = -1;   // -1: a free slot
        LngFold::TRule rule = LngFold::TRule::Ansi;
    };
    std::vector<TRawText> FRaw;
    qsizetype FRawUsed = 0;
    quint64 FSeed = 0;
    qint64 FSeen = 0;
    // The files' bytes that keys and candidates may point into.
    std::vector<std::shared_ptr<const TLngBuffer>> FBuffers;
};
