#include "SpellWords.h"

#include "LngMarkers.h"

#include <QSet>

namespace SpellWords {

namespace {

bool IsLetter(QChar c)
{
    return c.isLetter() || c.isMark();
}

bool IsWordChar(QChar c)
{
    return IsLetter(c) || c.isNumber() || c == u'_';
}

// An apostrophe or a hyphen, which joins two letters into one word.
bool IsJoiner(QChar c)
{
    return c == u'\'' || c == QChar(0x2019) || c == u'-' || c == QChar(0x2011);
}

bool IsBlank(QChar c)
{
    return c.isSpace();
}

// A piece between blanks that names no words: a URL, an e-mail address, a path or a file name.
bool IsAddress(QStringView Piece)
{
    if (Piece.contains(u"://") || Piece.startsWith(u"www.", Qt::CaseInsensitive))
        return true;
    if (Piece.contains(u'@') || Piece.contains(u'/') || Piece.contains(u'\\'))
        return true;
    // A dot between two letters (or digits): "readme.txt", "velmora.ini".
    for (qsizetype i = 1; i + 1 < Piece.size(); ++i) {
        if (Piece[i] == u'.' && IsWordChar(Piece[i - 1]) && IsWordChar(Piece[i + 1]))
            return true;
    }
    return false;
}

// Adds the word of Text[Start, End) unless it holds a digit or an underscore or no letter.
void AddWord(QStringView Text, qsizetype Start, qsizetype End, QList<TWord> &Words)
{
    QString word;
    word.reserve(End - Start);
    bool letter = false;
    for (qsizetype i = Start; i < End; ++i) {
        const QChar c = Text[i];
        if (c == u'&')
            continue;
        if (c.isNumber() || c == u'_')
            return;
        letter = letter || IsLetter(c);
        word.append(c == QChar(0x2019) ? QChar(u'\'') : c == QChar(0x2011) ? QChar(u'-') : c);
    }
    if (letter)
        Words.append(TWord{Start, End - Start, word});
}

// The words of one piece between blanks, Text[Start, End).
void SplitPiece(QStringView Text, qsizetype Start, qsizetype End, QList<TWord> &Words)
{
    qsizetype word = -1;   // where the word being read began
    auto endWord = [&](qsizetype At) {
        if (word >= 0)
            AddWord(Text, word, At, Words);
        word = -1;
    };
    qsizetype i = Start;
    while (i < End) {
        const QChar c = Text[i];
        const QChar next = i + 1 < End ? Text[i + 1] : QChar();
        if (c == u'%') {
            endWord(i);
            // "%%" is a percent sign; a specifier is skipped whole.
            const qsizetype n = next == u'%' ? 2 : SpecifierLengthAt(Text, i);
            i += n > 0 ? n : 1;
        } else if (c == u'&') {
            if (next == u'&') {
                endWord(i);
                i += 2;
            } else if (IsLetter(next)) {
                // The accelerator: part of the word it stands in, dropped from what is looked up.
                if (word < 0)
                    word = i;
                ++i;
            } else {
                endWord(i);
                ++i;
            }
        } else if (IsWordChar(c)) {
            if (word < 0)
                word = i;
            ++i;
        } else if (IsJoiner(c) && word >= 0 && IsLetter(Text[i - 1]) && IsLetter(next)) {
            ++i;
        } else {
            endWord(i);
            ++i;
        }
    }
    endWord(End);
}

} // namespace

QList<TWord> Split(QStringView Text)
{
    QList<TWord> words;
    qsizetype i = 0;
    const qsizetype n = Text.size();
    while (i < n) {
        while (i < n && IsBlank(Text[i]))
            ++i;
        const qsizetype start = i;
        while (i < n && !IsBlank(Text[i]))
            ++i;
        if (i > start && !IsAddress(Text.sliced(start, i - start)))
            SplitPiece(Text, start, i, words);
    }
    return words;
}

QList<TWord> ToCheck(QStringView Translation, QStringView Reference)
{
    QList<TWord> words = Split(Translation);
    if (words.isEmpty() || Reference.isEmpty())
        return words;
    QSet<QString> kept;
    for (const TWord &w : Split(Reference))
        kept.insert(w.word.toCaseFolded());
    if (kept.isEmpty())
        return words;
    words.removeIf([&](const TWord &w) { return kept.contains(w.word.toCaseFolded()); });
    return words;
}

} // namespace SpellWords
