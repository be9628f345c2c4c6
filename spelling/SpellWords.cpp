#include "SpellWords.h"

#include "LngMarkers.h"

#include <QSet>

namespace SpellWords {

namespace {

bool IsLetter(QChar c)
{
    const char16_t u = c.unicode();
    if (u < 0x80)
        return (u | 0x20) >= u'a' && (u | 0x20) <= u'z';
    return c.isLetter() || c.isMark();
}

bool IsNumber(QChar c)
{
    const char16_t u = c.unicode();
    if (u < 0x80)
        return u >= u'0' && u <= u'9';
    return c.isNumber();
}

bool IsWordChar(QChar c)
{
    return IsLetter(c) || IsNumber(c) || c == u'_';
}

// An apostrophe or a hyphen, which joins two letters into one word.
bool IsJoiner(QChar c)
{
    return c == u'\'' || c == QChar(0x2019) || c == u'-' || c == QChar(0x2011);
}

bool IsBlank(QChar c)
{
    const char16_t u = c.unicode();
    if (u < 0x80)
        return u == u' ' || (u >= 9 && u <= 13);
    return c.isSpace();
}

// A piece between blanks that names no words: a URL, an e-mail address, a path or a file name.
bool IsAddress(QStringView Piece)
{
    if (Piece.size() > 4 && Piece.startsWith(u"www.", Qt::CaseInsensitive))
        return true;
    const qsizetype n = Piece.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = Piece[i];
        // "://" is a URL; "@", "/" and "\" an address or a path.
        if (c == u'@' || c == u'/' || c == u'\\')
            return true;
        // A dot between two letters (or digits): "readme.txt", "velmora.ini".
        if (c == u'.' && i > 0 && i + 1 < n && IsWordChar(Piece[i - 1]) && IsWordChar(Piece[i + 1]))
            return true;
    }
    return false;
}

// Adds the word of Text[Start, End) unless it holds a digit or an underscore or no letter.
void AddSpan(QStringView Text, qsizetype Start, qsizetype End, std::vector<TSpan> &Spans)
{
    bool letter = false;
    bool plain = true;
    for (qsizetype i = Start; i < End; ++i) {
        const QChar c = Text[i];
        if (c == u'&' || c == QChar(0x2019) || c == QChar(0x2011)) {
            plain = false;
            continue;
        }
        if (c == u'_' || IsNumber(c))
            return;
        letter = letter || IsLetter(c);
    }
    if (letter)
        Spans.push_back(TSpan{Start, End - Start, plain});
}

// The words of one piece between blanks, Text[Start, End).
void SplitPiece(QStringView Text, qsizetype Start, qsizetype End, std::vector<TSpan> &Spans)
{
    qsizetype word = -1;   // where the word being read began
    auto endWord = [&](qsizetype At) {
        if (word >= 0)
            AddSpan(Text, word, At, Spans);
        word = -1;
    };
    qsizetype i = Start;
    while (i < End) {
        const QChar c = Text[i];
        const QChar next = i + 1 < End ? Text[i + 1] : QChar();
        if (IsWordChar(c)) {
            if (word < 0)
                word = i;
            ++i;
        } else if (c == u'%') {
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

void SplitSpans(QStringView Text, std::vector<TSpan> &Spans)
{
    qsizetype i = 0;
    const qsizetype n = Text.size();
    while (i < n) {
        while (i < n && IsBlank(Text[i]))
            ++i;
        const qsizetype start = i;
        while (i < n && !IsBlank(Text[i]))
            ++i;
        if (i > start && !IsAddress(Text.sliced(start, i - start)))
            SplitPiece(Text, start, i, Spans);
    }
}

QString WordAt(QStringView Text, const TSpan &Span)
{
    const QStringView span = Text.sliced(Span.start, Span.length);
    if (Span.plain)
        return span.toString();
    QString word;
    word.reserve(span.size());
    for (QChar c : span) {
        if (c != u'&')
            word.append(c == QChar(0x2019) ? QChar(u'\'') : c == QChar(0x2011) ? QChar(u'-') : c);
    }
    return word;
}

QList<TWord> Split(QStringView Text)
{
    std::vector<TSpan> spans;
    SplitSpans(Text, spans);
    QList<TWord> words;
    words.reserve(qsizetype(spans.size()));
    for (const TSpan &s : spans)
        words.append(TWord{s.start, s.length, WordAt(Text, s)});
    return words;
}

QList<TWord> ToCheck(QStringView Translation, QStringView Reference)
{
    QList<TWord> words = Split(Translation);
    RemoveReferenceWords(words, Reference);
    return words;
}

void RemoveReferenceWords(QList<TWord> &Words, QStringView Reference)
{
    if (Words.isEmpty() || Reference.isEmpty())
        return;
    QSet<QString> kept;
    for (const TWord &w : Split(Reference))
        kept.insert(w.word.toCaseFolded());
    if (!kept.isEmpty())
        Words.removeIf([&](const TWord &w) { return kept.contains(w.word.toCaseFolded()); });
}

} // namespace SpellWords
