#pragma once

#include "LngBlockList.h"
#include "LngFold.h"
#include "LngNameIndex.h"
#include "TLngSheetPair.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QHash>
#include <QList>
#include <QString>

#include <deque>
#include <memory>
#include <span>
#include <vector>

class TLngBuffer;
class TLngProject;

// Which translations the project already gives each reference text, so that an untranslated
// entry can be offered the translation of an identical text elsewhere. Texts compare exactly
// (case and blanks count). Every translated entry counts once; the suggestion for a text is
// its most frequent translation, the one seen first on a tie.
//
// Built for a whole project without decoding its texts: a reference text is found by its bytes
// in the reference file, and a text met in one translated entry only (most texts of a project)
// is held as two spans of the files' bytes, nothing allocated for it; it gets a list of
// candidates in UTF-8 when a second entry with that text is translated, or when the window
// adds or removes one. Only a suggestion asked for is decoded.
class TLngSuggestions
{
public:
    void Clear();
    // One more (or one fewer) entry whose reference text is Reference, translated as Translation.
    // Translations that count as untranslated are ignored, so callers can pass any cell text.
    void Add(const QString &Reference, const QString &Translation);
    // The same for Times entries at once (a fill).
    void Add(const QString &Reference, const QString &Translation, qint64 Times);
    void Remove(const QString &Reference, const QString &Translation);
    // Every entry of one sheet of the project, read as the project shows it.
    void AddSheet(const TLngProject &Project, const QString &Sheet);
    void AddSheet(const TLngSheetPair &Pair);
    // The same when the counts have found each entry's state already (a TEntryState a byte, one
    // for each entry of the pair): the entries they found untranslated are passed over unread.
    // States of another length are not used.
    void AddSheet(const TLngSheetPair &Pair, std::span<const qint8> States);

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
    // A reference text as the reference files hold it (their one rule, FRule): its bytes (in a
    // file, in FOwned for a text given as a string, or copied aside once met again), and either
    // its list of candidates or, while one entry only translates it, that translation's bytes.
    // Twenty-four bytes, as a project may hold millions of distinct texts.
    struct TRawText
    {
        const char *data;
        quintptr link;      // pending: the translation's address; else the list's number
        quint32 size;
        quint32 pending;    // pending: the translation's size, its top bit set under Unicode; else 0

        static constexpr quint32 UnicodeBit = 0x80000000u;
        static constexpr qsizetype MaxPendingSize = UnicodeBit - 1;

        bool isPending() const { return pending != 0; }
        qsizetype list() const { return qsizetype(link); }
        QByteArrayView translation() const
        {
            return {reinterpret_cast<const char *>(link), qsizetype(pending & ~UnicodeBit)};
        }
        LngFold::TRule translationRule() const
        {
            return pending & UnicodeBit ? LngFold::TRule::Unicode : LngFold::TRule::Ansi;
        }
        static TRawText Listed(QByteArrayView Bytes, qsizetype List)
        {
            return {Bytes.data(), quintptr(List), quint32(Bytes.size()), 0};
        }
        // Translation is not empty and at most MaxPendingSize bytes.
        static TRawText Pending(QByteArrayView Bytes, QByteArrayView Translation,
                                LngFold::TRule Rule)
        {
            return {Bytes.data(), reinterpret_cast<quintptr>(Translation.data()),
                    quint32(Bytes.size()),
                    quint32(Translation.size()) | (Rule == LngFold::TRule::Unicode ? UnicodeBit : 0)};
        }
    };
    static_assert(sizeof(void *) != 8 || sizeof(TRawText) == 24);
    enum class TMode { Unset, OneRule, Mixed };

    // The list of candidates of a reference text (UTF-8), made when the text is new. Copied:
    // the text points into a scratch buffer, to be copied if kept.
    qsizetype listOf(const QByteArray &Reference, bool Copied);
    // The list of a text given as a string (made when Create), its pending form made a list;
    // -1 when there is none.
    qsizetype listOfText(const QString &Reference, bool Create);
    // Counts one entry translated as Raw under Rule when a candidate holds those very bytes.
    static bool countRaw(QList<TCandidate> &Candidates, QByteArrayView Raw, LngFold::TRule Rule);
    // Counts one entry translated as Translation (UTF-8); Raw, when not empty, is the same text
    // as its file holds it under Rule.
    void countText(QList<TCandidate> &Candidates, const QByteArray &Translation, bool Copied,
                   QByteArrayView Raw = {}, LngFold::TRule Rule = LngFold::TRule::Ansi,
                   qint64 Times = 1);
    void KeepBuffer(const std::shared_ptr<const TLngBuffer> &Bytes);

    // The bytes a text has under FRule, when they read back as that very text.
    bool canonicalBytes(const QString &Text, QByteArray &Bytes) const;
    bool sameRaw(qint32 Text, QByteArrayView Bytes) const;
    qint32 findRaw(QByteArrayView Bytes, quint32 Hash) const;
    // The text of those bytes, added as given when new.
    qint32 addRaw(const TRawText &Text, quint32 Hash);
    static quint32 rawHash(QByteArrayView Bytes);
    // Gives a pending text its list, holding its one translation.
    qsizetype promote(qint32 Text);
    // Binds the index to the reference files' rule, or leaves the lookup by bytes when a second
    // rule comes (every text then has its list).
    void useRule(LngFold::TRule Rule);
    // The AddSheet step of one translated entry through the UTF-8 texts.
    void addByText(const TLngSheetLines &Reference, const TLngSheetPair::TValue &Original,
                   const TLngSheetLines &Translation, const TLngSheetPair::TValue &Value,
                   QByteArray &ReferenceScratch, QByteArray &TranslationScratch);

    // The candidates of every reference text with a list (a text whose last candidate was
    // removed keeps its empty list), found by the text in UTF-8.
    std::deque<QList<TCandidate>> FLists;
    QHash<QByteArray, qsizetype> FTexts;
    qsizetype FNonEmpty = 0;   // texts with a translation: lists not empty, and pending texts
    // Every reference text known and expressible under FRule, by its bytes (OneRule mode).
    TMode FMode = TMode::Unset;
    LngFold::TRule FRule = LngFold::TRule::Ansi;
    // Never moved as it grows; in blocks of 6 MB, as a project may hold millions of texts.
    TLngBlockList<TRawText, 18, true> FRawTexts;
    TLngNameIndex FSlots;   // the texts by their bytes' hash
    std::deque<QByteArray> FOwned;
    // Copies of the bytes of texts met more than once, side by side: compared at every meeting,
    // they stay in the caches, where the file's copies lie scattered through it.
    QByteArrayView copyAside(QByteArrayView Bytes);
    static constexpr qsizetype ArenaBlock = qsizetype(1) << 16;
    std::vector<std::unique_ptr<char[]>> FArena;   // blocks of ArenaBlock bytes
    qsizetype FArenaUsed = 0;                      // in the last block
    qint64 FSeen = 0;
    // The files' bytes that texts and candidates may point into.
    std::vector<std::shared_ptr<const TLngBuffer>> FBuffers;
};
