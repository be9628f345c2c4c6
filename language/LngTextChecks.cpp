#include "LngTextChecks.h"

#include "LngCodec.h"
#include "LngTextMasks.h"
#include "Utf8Sequence.h"
#include "TextTrim.h"

#include <QChar>
#include <QVarLengthArray>

#include <algorithm>
#include <cstring>
#include <type_traits>

namespace {

using Kind = TMarkerProblem::Kind;
using LngCheckTable::Has;

// The bytes a word's run of letters is skipped over by: ASCII letters, and for Windows-1252
// the code page's letters (the accented letters of Western languages, Š, Œ, Ž, š, œ, ž, Ÿ, ª, µ, º).
struct TLetterBytes
{
    bool ascii[256];
    bool ansi[256];
    constexpr TLetterBytes() : ascii(), ansi()
    {
        for (int c = 0; c < 256; ++c) {
            ascii[c] = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
            ansi[c] = ascii[c] || (c >= 0xC0 && c != 0xD7 && c != 0xF7) || c == 0x8A || c == 0x8C
                      || c == 0x8E || c == 0x9A || c == 0x9C || c == 0x9E || c == 0x9F || c == 0xAA
                      || c == 0xB5 || c == 0xBA;
        }
    }
};

constexpr TLetterBytes LetterBytes;

inline qsizetype skipAnsiLetters(QByteArrayView b, qsizetype i)
{
    const auto *data = reinterpret_cast<const unsigned char *>(b.data());
    const qsizetype n = b.size();
    while (i < n && LetterBytes.ansi[data[i]])
        ++i;
    return i;
}

// In UTF-8 also the two bytes of a letter of Latin-1 (U+00C0 to U+00FF but × and ÷) and of
// Latin Extended-A (U+0100 to U+017F, every one a letter).
inline qsizetype skipUtf8Letters(QByteArrayView b, qsizetype i)
{
    const auto *data = reinterpret_cast<const unsigned char *>(b.data());
    const qsizetype n = b.size();
    while (i < n) {
        const unsigned char c = data[i];
        if (LetterBytes.ascii[c]) {
            ++i;
            continue;
        }
        if (i + 1 < n && (c == 0xC3 || c == 0xC4 || c == 0xC5) && (data[i + 1] & 0xC0) == 0x80
            && !(c == 0xC3 && (data[i + 1] == 0x97 || data[i + 1] == 0xB7))) {
            i += 2;
            continue;
        }
        break;
    }
    return i;
}

// The readers of the three forms: next(i) gives the character at unit i and moves i past it.
// A broken UTF-8 sequence reads as U+FFFD, one byte at a time.
struct TUtf16Reader
{
    QStringView t;
    qsizetype size() const { return t.size(); }
    char32_t next(qsizetype &i) const
    {
        const char16_t c = t[i++].unicode();
        if (QChar::isHighSurrogate(c) && i < t.size() && QChar::isLowSurrogate(t[i].unicode()))
            return QChar::surrogateToUcs4(c, t[i++].unicode());
        return c;
    }
    // Past the ASCII letters from unit i on.
    qsizetype skipLetters(qsizetype i) const
    {
        while (i < t.size() && t[i].unicode() < 0x80 && LetterBytes.ascii[t[i].unicode()])
            ++i;
        return i;
    }
    // Where the character before unit j begins.
    qsizetype back(qsizetype j) const
    {
        return j >= 2 && QChar::isLowSurrogate(t[j - 1].unicode()) && QChar::isHighSurrogate(t[j - 2].unicode())
                ? j - 2 : j - 1;
    }
    // The character before unit j, j moved to where it begins.
    char32_t before(qsizetype &j) const
    {
        const char16_t u = t[j - 1].unicode();
        if (u < 0x80) {
            --j;
            return u;
        }
        j = back(j);
        qsizetype after = j;
        return next(after);
    }
};

struct TUtf8Reader
{
    QByteArrayView b;
    qsizetype size() const { return b.size(); }
    // A byte that starts no well-formed sequence reads as U+FFFD on its own, as Qt's decoder
    // reads it.
    char32_t next(qsizetype &i) const
    {
        const auto *p = reinterpret_cast<const uchar *>(b.data()) + i;
        if (*p < 0x80) {
            ++i;
            return *p;
        }
        char32_t cp;
        const qsizetype n = Utf8Sequence::Read(p, reinterpret_cast<const uchar *>(b.data()) + b.size(), &cp);
        i += n ? n : 1;
        return n ? cp : 0xFFFD;
    }
    qsizetype skipLetters(qsizetype i) const { return skipUtf8Letters(b, i); }
    qsizetype back(qsizetype j) const
    {
        qsizetype k = j - 1;
        while (k > 0 && j - k < 4 && (static_cast<unsigned char>(b[k]) & 0xC0) == 0x80)
            --k;
        qsizetype end = k;
        next(end);
        return end == j ? k : j - 1;
    }
    char32_t before(qsizetype &j) const
    {
        const auto u = static_cast<unsigned char>(b[j - 1]);
        if (u < 0x80) {
            --j;
            return u;
        }
        j = back(j);
        qsizetype after = j;
        return next(after);
    }
};

struct TAnsiReader
{
    QByteArrayView b;
    qsizetype size() const { return b.size(); }
    char32_t next(qsizetype &i) const
    {
        const auto c = static_cast<unsigned char>(b[i++]);
        return c < 0x80 || c >= 0xA0 ? char32_t(c) : LngCodec::AnsiChar(c);
    }
    qsizetype skipLetters(qsizetype i) const { return skipAnsiLetters(b, i); }
    qsizetype back(qsizetype j) const { return j - 1; }
    char32_t before(qsizetype &j) const
    {
        qsizetype at = --j;
        return next(at);
    }
};

inline bool isBlank(char32_t c)
{
    if (c < 0x80)
        return c <= 32;
    if (c < 0x100)
        return c == 0xA0 || c == 0x85;
    return QChar::isSpace(c);
}

inline bool isDigit(char32_t c)
{
    return c >= '0' && c <= '9';
}

constexpr bool isAsciiLetter(char32_t c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

inline bool isLetter(char32_t c)
{
    if (c < 0x80)
        return isAsciiLetter(c);
    if (c < 0x100)   // Latin-1: the accented letters, ª, µ, º
        return (c >= 0xC0 && c != 0xD7 && c != 0xF7) || c == 0xAA || c == 0xB5 || c == 0xBA;
    return QChar::isLetter(c);
}

inline char32_t folded(char32_t c)
{
    if (c < 0x80)
        return (c >= 'A' && c <= 'Z') ? c + 32 : c;
    return QChar::toCaseFolded(c);
}

// The conversion letters a specifier ends with, as the marker check reads them.
inline bool isConversion(char32_t c)
{
    switch (c) {
    case 'd': case 'i': case 'u': case 'x': case 'X': case 'o': case 'c': case 's':
    case 'f': case 'F': case 'e': case 'E': case 'g': case 'G': case 'a': case 'A':
    case 'n': case 'm': case 'p':
    case 'D': case 'U': case 'S': case 'N': case 'M': case 'P':
        return true;
    default:
        return false;
    }
}

struct THash
{
    quint64 h = 1469598103934665603ull;
    void add(char32_t c)
    {
        h ^= c;
        h *= 1099511628211ull;
    }
};

// A number, address or tag: its hash and where it stands, in units of its text.
struct TItem
{
    quint64 hash;
    qsizetype start;
    qsizetype end;
};

using TItems = QVarLengthArray<TItem, 12>;

// What the checks need of one text, gathered in one pass.
struct TProfile
{
    char32_t tail[3] = {0, 0, 0};   // the last three characters that are not blank, the last at 2
    int doubleSpaces = 0;
    int percents = 0;        // "%%"
    int lonePercents = 0;    // "%" that begins no specifier
    int ampersands = 0;      // "&&"
    int bareAmpersands = 0;  // "&" before a blank or at the end
    int opens[3] = {0, 0, 0};    // "(", "[", "{" (a plural mark "(s)" left out)
    int closes[3] = {0, 0, 0};
    int escapes[3] = {0, 0, 0};  // "\n", "\t", "\r"
    TItems numbers;
    TItems addresses;
    TItems tags;
    qsizetype doubledStart = -1;   // the first word written twice in a row, both times
    qsizetype doubledEnd = -1;
};

constexpr char32_t Ellipsis = 0x2026;

// The final punctuation of a text: "." ":" "?" "!" or "…" (also written "..."); 0 for none.
char32_t endOf(const char32_t (&tail)[3])
{
    switch (tail[2]) {
    case '.':
        return tail[1] == '.' && tail[0] == '.' ? Ellipsis : char32_t('.');
    case ':': case '?': case '!': case Ellipsis:
        return tail[2];
    default:
        return 0;
    }
}

char32_t endOf(const TProfile &p)
{
    return endOf(p.tail);
}

// The characters that end an address without belonging to it ("see www.a.fr.") and those that
// open around it ("(www.a.fr)").
inline bool trailsAddress(char32_t c)
{
    switch (c) {
    case '.': case ',': case ';': case ':': case '!': case '?': case ')': case ']': case '}':
    case '"': case '\'': case '>': case 0x00BB: case 0x201D: case 0x2019:
        return true;
    default:
        return false;
    }
}

inline bool leadsAddress(char32_t c)
{
    switch (c) {
    case '(': case '[': case '{': case '"': case '\'': case '<': case 0x00AB: case 0x201C: case 0x2018:
        return true;
    default:
        return false;
    }
}

// What an ASCII character is to the scanner.
enum TClass : quint8 { Other, Letter, Blank, Digit, Special };

struct TAsciiClasses
{
    TClass of[128];
    constexpr TAsciiClasses() : of()
    {
        for (int c = 0; c < 128; ++c) {
            if (c <= 32)
                of[c] = Blank;
            else if (isAsciiLetter(char32_t(c)))
                of[c] = Letter;
            else if (c >= '0' && c <= '9')
                of[c] = Digit;
            else
                of[c] = Other;
        }
        for (char c : {'%', '&', '\\', '<', '(', ')', '[', ']', '{', '}', '@', ':', '/'})
            of[int(c)] = Special;
    }
};

constexpr TAsciiClasses AsciiClasses;

inline TClass classOf(char32_t c)
{
    if (c < 0x80)
        return AsciiClasses.of[c];
    if (isBlank(c))
        return Blank;
    return isLetter(c) ? Letter : Other;
}

// The last three characters of a text before the blanks at its end.
template<class Reader>
void readTail(const Reader &r, char32_t (&tail)[3])
{
    qsizetype j = r.size();
    int found = 0;
    while (j > 0 && found < 3) {
        const char32_t c = r.before(j);
        if (found == 0 && isBlank(c))
            continue;
        tail[2 - found] = c;
        ++found;
    }
}

// Whether each byte of Windows-1252, read as the scanner reads it, is a character that Is takes.
template<bool (*Is)(char32_t)>
struct TAnsiBytes
{
    bool of[256];
    TAnsiBytes()
    {
        for (int c = 0; c < 256; ++c) {
            const char b = char(c);
            qsizetype i = 0;
            of[c] = Is(TAnsiReader{QByteArrayView(&b, 1)}.next(i));
        }
    }
};

// In Windows-1252 a character is a byte.
template<>
void readTail(const TAnsiReader &r, char32_t (&tail)[3])
{
    static const TAnsiBytes<isBlank> blanks;
    const auto *data = reinterpret_cast<const unsigned char *>(r.b.data());
    qsizetype j = r.b.size();
    while (j > 0 && blanks.of[data[j - 1]])
        --j;
    for (int k = 2; k >= 0 && j > 0; --k) {
        qsizetype at = --j;
        tail[k] = r.next(at);
    }
}

// One pass over a text: most characters (letters, blanks) cost a look-up and a branch; words
// and addresses are compared or hashed only when they may matter. Without Words, the double
// spaces and words written twice are not looked for (a reference text needs them only when its
// translation has one).
template<class Reader, bool Words>
class TScanner
{
public:
    TScanner(const Reader &r, TProfile &p) : R(r), P(p), N(r.size()) {}

    // What Run finds but the words and double spaces, in a text that holds no address ("@",
    // "://", "www."), visiting only the characters at the places NextAt(from) gives in turn (the
    // first place from `from` on that holds a digit, "%", "&", "\\", "<" or a bracket; N when
    // there is none). Taken(at, end) hears of each that takes the characters after it as well
    // (a number, a specifier, "%%", "&&", an escape, a tag, a plural mark "(s)"). The characters
    // between are letters, blanks and others, at which Run does nothing else in such a text.
    template<class NextAt, class Taken>
    void RunSpecials(NextAt nextAt, Taken taken)
    {
        qsizetype i = 0;
        qsizetype lastEnd = -1;   // where the last of those characters, with what it took, ended
        char32_t lastFirst = 0;
        for (qsizetype at = nextAt(0); at < N; at = nextAt(i)) {
            i = at;
            const char32_t c = R.next(i);
            if (isDigit(c)) {
                number(c, at, i);
            } else {
                // Run's previous character: the first of what came before, which is the one right
                // before unless a character above took it
                char32_t prev = lastFirst;
                if (c == '(' && at > 0 && at != lastEnd) {
                    qsizetype before = at;
                    prev = R.before(before);
                }
                special(c, at, i, prev);
            }
            if (i - at > 1)
                taken(at, i);
            lastEnd = i;
            lastFirst = c;
        }
        tail();
    }

    void Run()
    {
        char32_t prev = 0;
        qsizetype i = 0;
        while (i < N) {
            const qsizetype at = i;
            const char32_t c = R.next(i);
            const TClass k = classOf(c);
            if (k == Letter) {
                if (FTokenStart < 0)
                    startToken(c, at);
                // the rest of a word at once
                i = R.skipLetters(i);
                if (Words) {
                    if (FWordStart < 0)
                        FWordStart = at;
                    FWordEnd = i;
                }
                prev = c;
                continue;
            }
            if (Words && FWordStart >= 0)
                endWord();
            if (k == Blank) {
                if (Words) {
                    if (c != ' ')
                        FSpacesOnly = false;
                    else if (prev == ' ')
                        ++P.doubleSpaces;
                }
                if (FTokenStart >= 0) {
                    if (FAt >= 0 || FScheme || FWww)
                        endToken();
                    else
                        FTokenStart = -1;   // no address: nothing to look at
                }
                prev = c;
                continue;
            }
            FSpacesOnly = false;
            if (FTokenStart < 0)
                startToken(c, at);
            if (k == Digit) {
                number(c, at, i);
            } else if (k == Special) {
                special(c, at, i, prev);
            }
            prev = c;
        }
        if (Words && FWordStart >= 0)
            endWord();
        endToken();
        tail();
    }

private:
    char32_t peek(qsizetype j, qsizetype &after) const
    {
        if (j >= N) {
            after = j;
            return 0;
        }
        after = j;
        return R.next(after);
    }

    void tail() { readTail(R, P.tail); }

    void special(char32_t c, qsizetype at, qsizetype &i, char32_t prev)
    {
        switch (c) {
        case '%':
            percent(i);
            break;
        case '&':
            ampersand(i);
            break;
        case '\\':
            escape(i);
            break;
        case '<':
            tag(at, i);
            break;
        case '(':
            if (!pluralMark(isLetter(prev) || FMarkEnd == at, i))
                ++P.opens[0];
            break;
        case ')': ++P.closes[0]; break;
        case '[': ++P.opens[1]; break;
        case ']': ++P.closes[1]; break;
        case '{': ++P.opens[2]; break;
        case '}': ++P.closes[2]; break;
        case '@':
            if (at > FTokenStart)
                FAt = at;
            break;
        case ':': {
            qsizetype a;
            qsizetype b;
            if (peek(i, a) == '/' && peek(a, b) == '/')
                FScheme = true;
            break;
        }
        default:
            break;
        }
    }

    // Words: a word written again right after itself, spaces only between.
    void endWord()
    {
        if (FSpacesOnly && P.doubledStart < 0 && FWordEnd - FWordStart == FLastEnd - FLastStart
            && longerThanOne() && sameWord())
        {
            P.doubledStart = FLastStart;
            P.doubledEnd = FWordEnd;
        }
        FLastStart = FWordStart;
        FLastEnd = FWordEnd;
        FWordStart = -1;
        FSpacesOnly = true;
    }

    // Whether the word holds two characters or more ("a a" is no slip).
    bool longerThanOne() const
    {
        qsizetype j = FWordStart;
        R.next(j);
        return j < FWordEnd;
    }

    bool sameWord() const
    {
        qsizetype a = FLastStart;
        qsizetype b = FWordStart;
        while (a < FLastEnd && b < FWordEnd)
            if (folded(R.next(a)) != folded(R.next(b)))
                return false;
        return a == FLastEnd && b == FWordEnd;
    }

    // Addresses: a run of characters without blanks that holds "://", starts with "www." or
    // holds "@" with a "." after it; what opens and closes around it is left out.
    void startToken(char32_t c, qsizetype at)
    {
        FTokenStart = at;
        FAt = -1;
        FScheme = false;
        FWww = false;
        if (c == 'w' || c == 'W') {
            qsizetype j = at;
            int k = 0;
            for (; k < 4; ++k) {
                const char32_t x = peek(j, j);
                if (k < 3 ? folded(x) != 'w' : x != '.')
                    break;
            }
            FWww = k == 4;
        }
    }

    void endToken()
    {
        if (FTokenStart < 0)
            return;
        const qsizetype start = FTokenStart;
        FTokenStart = -1;
        bool atAddress = false;
        if (FAt >= 0) {
            qsizetype j = FAt + 1;
            qsizetype n = FAt + 1;
            while (j < N && !atAddress) {
                const char32_t c = R.next(n);
                if (isBlank(c))
                    break;
                atAddress = c == '.' && n < N && !isBlank(peekAt(n)) && !trailsAddress(peekAt(n));
                j = n;
            }
        }
        if (!FScheme && !FWww && !atAddress)
            return;
        // the token's end: the first blank from its start
        qsizetype end = start;
        for (qsizetype j = start; j < N;) {
            if (isBlank(R.next(j)))
                break;
            end = j;
        }
        qsizetype s = start;
        for (qsizetype j = s; j < end;) {
            if (!leadsAddress(R.next(j)))
                break;
            s = j;
        }
        qsizetype e = end;
        while (e > s) {
            const qsizetype b = R.back(e);
            qsizetype after = b;
            if (!trailsAddress(R.next(after)))
                break;
            e = b;
        }
        if (e <= s)
            return;
        THash h;
        for (qsizetype j = s; j < e;)
            h.add(R.next(j));
        P.addresses.append({h.h, s, e});
    }

    char32_t peekAt(qsizetype j) const
    {
        qsizetype after;
        return peek(j, after);
    }

    void percent(qsizetype &i)
    {
        qsizetype after;
        if (peek(i, after) == '%') {
            ++P.percents;
            i = after;
            return;
        }
        // A specifier as the marker check takes it: its digits are not numbers of the text.
        qsizetype j = i;
        auto skipDigits = [&] {
            qsizetype a;
            while (isDigit(peek(j, a)))
                j = a;
        };
        skipDigits();
        qsizetype a;
        if (j > i && (peek(j, a) == ':' || peek(j, a) == '$'))
            j = a;
        else
            j = i;
        for (char32_t c = peek(j, a); c == '-' || c == '+' || c == '#' || c == '0'; c = peek(j, a))
            j = a;
        if (peek(j, a) == '*')
            j = a;
        else
            skipDigits();
        if (peek(j, a) == '.') {
            j = a;
            if (peek(j, a) == '*')
                j = a;
            else
                skipDigits();
        }
        for (char32_t c = peek(j, a); c == 'h' || c == 'l' || c == 'L'; c = peek(j, a))
            j = a;
        if (isConversion(peek(j, a))) {
            i = a;
            return;
        }
        ++P.lonePercents;
    }

    void ampersand(qsizetype &i)
    {
        qsizetype after;
        const char32_t next = peek(i, after);
        if (next == '&') {
            ++P.ampersands;
            i = after;
        } else if (i >= N || isBlank(next)) {
            ++P.bareAmpersands;
        }
    }

    void escape(qsizetype &i)
    {
        qsizetype after;
        switch (peek(i, after)) {
        case 'n': ++P.escapes[0]; break;
        case 't': ++P.escapes[1]; break;
        case 'r': ++P.escapes[2]; break;
        case '\\': break;
        default: return;
        }
        i = after;
        FTokenStart = -1;   // "a\nb" is no address
    }

    // "<b>", "</b>", "<br/>", "<a href=...>": its name, whether it closes, whether it stands
    // alone; what is inside is skipped.
    void tag(qsizetype at, qsizetype &i)
    {
        qsizetype j = i;
        qsizetype a;
        THash h;
        char32_t c = peek(j, a);
        if (c == '/') {
            h.add('/');
            j = a;
            c = peek(j, a);
        }
        if (!isAsciiLetter(c))
            return;
        while (isAsciiLetter(c) || isDigit(c) || c == ':' || c == '-' || c == '_') {
            h.add(folded(c));
            j = a;
            c = peek(j, a);
        }
        char32_t last = 0;
        for (int k = 0; c != '>'; ++k) {
            if (j >= N || c == '<' || k > 500)
                return;
            last = c;
            j = a;
            c = peek(j, a);
        }
        if (last == '/')
            h.add('/');
        P.tags.append({h.h, at, a});
        i = a;
        FTokenStart = -1;
    }

    // "(s)", "(e)", "(es)", "(x)", "(nes)" right after a letter (or another mark: "(e)(s)"): a
    // French plural or feminine mark.
    bool pluralMark(bool afterWord, qsizetype &i)
    {
        if (!afterWord)
            return false;
        qsizetype j = i;
        qsizetype a;
        int letters = 0;
        char32_t c = peek(j, a);
        while (c >= 'a' && c <= 'z' && letters < 3) {
            ++letters;
            j = a;
            c = peek(j, a);
        }
        if (letters == 0 || c != ')')
            return false;
        i = a;
        FMarkEnd = a;
        return true;
    }

    // A number: digits, a "." or "," between digits, a blank before a group of three digits
    // ("1 000"); only the digits count, so that "2,5" and "2.5" are the same number.
    void number(char32_t first, qsizetype at, qsizetype &i)
    {
        THash h;
        h.add(first);
        int group = 1;
        qsizetype end = i;
        for (;;) {
            qsizetype a;
            const char32_t c = peek(end, a);
            if (isDigit(c)) {
                h.add(c);
                ++group;
                end = a;
                continue;
            }
            if (c == '.' || c == ',') {
                qsizetype b;
                if (isDigit(peek(a, b))) {
                    end = a;
                    group = 0;
                    continue;
                }
                break;
            }
            if ((c == ' ' || c == 0x00A0 || c == 0x202F) && group <= 3) {
                // exactly three digits, then no digit
                qsizetype b = a;
                int k = 0;
                qsizetype d;
                while (k < 4 && isDigit(peek(b, d))) {
                    b = d;
                    ++k;
                }
                if (k == 3) {
                    end = a;
                    group = 0;
                    continue;
                }
            }
            break;
        }
        P.numbers.append({h.h, at, end});
        i = end;
    }

    const Reader &R;
    TProfile &P;
    const qsizetype N;

    qsizetype FWordStart = -1;
    qsizetype FWordEnd = -1;
    qsizetype FLastStart = -1;
    qsizetype FLastEnd = -1;
    bool FSpacesOnly = false;
    qsizetype FMarkEnd = -1;   // where the last plural mark ended

    qsizetype FTokenStart = -1;
    qsizetype FAt = -1;        // the token's "@", not at its start
    bool FScheme = false;      // the token holds "://"
    bool FWww = false;         // the token starts with "www."
};

// Masks: the bit of byte i, and the nearest clear bit before or after a place.
inline bool bitAt(const quint64 *m, qsizetype i)
{
    return (m[i >> 6] >> (i & 63)) & 1;
}

// The last byte at or before i whose bit is clear; -1 when there is none.
inline qsizetype lastClear(const quint64 *m, qsizetype i)
{
    while (i >= 0) {
        const quint64 clear = ~m[i >> 6] & (~quint64(0) >> (63 - (i & 63)));
        if (clear)
            return (i & ~qsizetype(63)) + 63 - __builtin_clzll(clear);
        i = (i & ~qsizetype(63)) - 1;
    }
    return -1;
}

// The first byte at or after i whose bit is clear (the bits past the text are).
inline qsizetype firstClear(const quint64 *m, int words, qsizetype i)
{
    while ((i >> 6) < words) {
        const quint64 clear = ~m[i >> 6] & (~quint64(0) << (i & 63));
        if (clear)
            return (i & ~qsizetype(63)) + __builtin_ctzll(clear);
        i = (i & ~qsizetype(63)) + 64;
    }
    return qsizetype(words) * 64;
}

// Calls f(i) for each set bit of the masks' first words, in order; stops when f returns false.
template<class F>
void eachBit(const quint64 *m, int words, F f)
{
    for (int w = 0; w < words; ++w)
        for (quint64 bits = m[w]; bits; bits &= bits - 1)
            if (!f(qsizetype(w) * 64 + __builtin_ctzll(bits)))
                return;
}

// The letters beyond ASCII added to the masks' letters, each character read as the scanner
// reads it.
void addHighLetters(const TAnsiReader &r, TLngTextMasks &m)
{
    // the letters beyond ASCII as the scanner reads them (ƒ, ˆ, Š, Œ, ...)
    static const TAnsiBytes<isLetter> ansiLetters;
    const auto *data = reinterpret_cast<const unsigned char *>(r.b.data());
    // the accented letters from 0xC0 on are marked already (TLngTextMasks::Build)
    for (int w = 0; w < m.Words(); ++w)
        for (quint64 bits = m.high[w] & ~m.letters[w]; bits; bits &= bits - 1) {
            const int k = __builtin_ctzll(bits);
            if (ansiLetters.of[data[qsizetype(w) * 64 + k]])
                m.letters[w] |= quint64(1) << k;
        }
}

void addHighLetters(const TUtf8Reader &r, TLngTextMasks &m)
{
    qsizetype next = 0;   // a character's later bytes are read with its first
    eachBit(m.high, m.Words(), [&](qsizetype at) {
        if (at < next)
            return true;
        qsizetype i = at;
        const bool letter = classOf(r.next(i)) == Letter;
        next = i;
        for (qsizetype k = at; letter && k < i; ++k)
            m.letters[k >> 6] |= quint64(1) << (k & 63);
        return true;
    });
}

// Whether the word of units [a, aEnd) and that of [b, bEnd), as long, are the same but for case.
template<class Reader>
bool sameWord(const Reader &r, qsizetype a, qsizetype aEnd, qsizetype b, qsizetype bEnd)
{
    while (a < aEnd && b < bEnd)
        if (folded(r.next(a)) != folded(r.next(b)))
            return false;
    return a == aEnd && b == bEnd;
}

// Clears the bits of bytes [a, b).
inline void clearRange(quint64 *m, qsizetype a, qsizetype b)
{
    while (a < b) {
        const qsizetype wordEnd = (a & ~qsizetype(63)) + 64;
        const qsizetype end = std::min(b, wordEnd);
        const int count = int(end - a);
        const quint64 bits = (count == 64 ? ~quint64(0) : ((quint64(1) << count) - 1)) << (a & 63);
        m[a >> 6] &= ~bits;
        a = end;
    }
}

// Whether a text of bytes holds "://" or a "www." (any case) where its masks' looks say one may
// stand. An address also needs an "@" (TLngTextMasks::at) or one of these.
inline bool mayHoldAddress(QByteArrayView b, const TLngTextMasks &m)
{
    const auto *data = reinterpret_cast<const unsigned char *>(b.data());
    const qsizetype n = b.size();
    bool address = false;
    eachBit(m.looks, m.Words(), [&](qsizetype i) {
        if (data[i] == ':')
            address = i + 2 < n && data[i + 1] == '/' && data[i + 2] == '/';
        else
            address = i + 3 < n && (data[i + 1] | 0x20) == 'w' && (data[i + 2] | 0x20) == 'w' && data[i + 3] == '.';
        return !address;
    });
    return address;
}

// The first word of a text of bytes written again right after itself, spaces only between, from
// its masks of letters and spaces: Start and End span both (left as they are when there is none).
// Each word is looked at where a run of letters begins; most differ in length from the one before.
template<class Reader>
void findDoubled(const Reader &r, const TLngTextMasks &m, qsizetype &Start, qsizetype &End)
{
    const int words = m.Words();
    const quint64 *l = m.letters;
    qsizetype lastStart = -1;
    qsizetype lastEnd = -1;   // one past the word before
    // Whether the word [b, bEnd) is the word before written again (spacesOnly() telling whether
    // only spaces stand between them, asked only of a word as long); else it becomes the word
    // before.
    const auto again = [&](qsizetype b, qsizetype bEnd, auto spacesOnly) {
        if (bEnd - b == lastEnd - lastStart && spacesOnly()) {
            qsizetype second = b;
            r.next(second);
            if (second < bEnd && sameWord(r, lastStart, lastEnd, b, bEnd)) {
                Start = lastStart;
                End = bEnd;
                return true;
            }
        }
        lastStart = b;
        lastEnd = bEnd;
        return false;
    };
    if (words == 1) {
        // a text of up to 64 bytes: the words' starts and ends taken in turn from two masks
        const quint64 s = m.spaces[0];
        quint64 starts = l[0] & ~(l[0] << 1);
        quint64 ends = l[0] & ~(l[0] >> 1);   // the last byte of each
        for (; starts; starts &= starts - 1, ends &= ends - 1) {
            const qsizetype b = __builtin_ctzll(starts);
            const qsizetype bEnd = __builtin_ctzll(ends) + 1;
            if (again(b, bEnd, [&] { return (((quint64(1) << b) - (quint64(1) << lastEnd)) & ~s) == 0; }))
                return;
        }
        return;
    }
    for (int w = 0; w < words; ++w) {
        quint64 starts = l[w] & ~((l[w] << 1) | (w > 0 ? l[w - 1] >> 63 : 0));
        for (; starts; starts &= starts - 1) {
            const qsizetype b = qsizetype(w) * 64 + __builtin_ctzll(starts);
            const qsizetype bEnd = firstClear(l, words, b);
            if (again(b, bEnd, [&] {
                    return b - lastEnd == 1 ? bitAt(m.spaces, lastEnd) : lastClear(m.spaces, b - 1) < lastEnd;
                }))
                return;
        }
    }
}

// The profile of a text of bytes of up to TLngTextMasks::MaxSize that holds no address ("@",
// "://", "www."), as TScanner's Run makes it (most texts): only the bytes a check looks at are
// visited, and the words and double spaces come from the masks of letters and spaces, less what
// those bytes took (a specifier's letters, a tag, a plural mark). False, having found nothing,
// for any other text. Given: the text's masks when the caller made them (they are used up),
// else null.
template<class Reader, bool Words>
bool maskedProfile(const Reader &r, TProfile &p, TLngTextMasks *given)
{
    TLngTextMasks own;
    if (given && Words && !given->HasWords())
        given = nullptr;
    if (!given && !own.Build(r.b, Words, std::is_same_v<Reader, TAnsiReader>))
        return false;
    TLngTextMasks &m = given ? *given : own;
    if (m.at)
        return false;
    const qsizetype n = r.b.size();
    const int words = m.Words();
    if (mayHoldAddress(r.b, m))
        return false;

    // the letters beyond ASCII first, so that those a special takes are cleared with the others
    if (Words)
        for (int w = 0; w < words; ++w)
            if (m.high[w]) {
                addHighLetters(r, m);
                break;
            }
    if (m.NextSet(m.specials, 0) == n)
        readTail(r, p.tail);   // nothing else to look at
    else
        TScanner<Reader, false>(r, p).RunSpecials(
        [&](qsizetype from) { return m.NextSet(m.specials, from); },
        [&](qsizetype at, qsizetype end) {
            if (Words) {
                clearRange(m.letters, at, end);
                clearRange(m.spaces, at, end);
            }
        });
    if (!Words)
        return true;

    quint64 carry = 0;
    for (int w = 0; w < words; ++w) {
        const quint64 s = m.spaces[w];
        if (const quint64 pairs = s & ((s << 1) | carry))
            p.doubleSpaces += __builtin_popcountll(pairs);
        carry = s >> 63;
    }
    findDoubled(r, m, p.doubledStart, p.doubledEnd);
    return true;
}

// The final punctuation of a text of bytes, as endOf gives it from readTail: most texts end in
// a printable ASCII byte, which is that character in both forms, and so is a "." before it.
template<class Reader>
char32_t endOfBytes(const Reader &r)
{
    const auto *data = reinterpret_cast<const unsigned char *>(r.b.data());
    const qsizetype n = r.b.size();
    if (n > 0 && data[n - 1] > 0x20 && data[n - 1] < 0x80) {
        switch (data[n - 1]) {
        case '.':
            return n >= 3 && data[n - 2] == '.' && data[n - 3] == '.' ? Ellipsis : char32_t('.');
        case ':': case '?': case '!':
            return data[n - 1];
        default:
            return 0;
        }
    }
    char32_t tail[3] = {0, 0, 0};
    readTail(r, tail);
    return endOf(tail);
}

// What the quick answer needs of a text of bytes that holds no digit, "\\" nor "<" (else
// false): its markers and brackets, visited as the marker scan and RunSpecials visit them (in
// such a text the two visit the same places: only a specifier, "%%" and "&&" take the bytes
// after them, alike in both).
struct TPlainMarks
{
    static constexpr int MostSpecifiers = 8;

    int percents = 0;        // "%%"
    int lonePercents = 0;    // "%" that begins no specifier
    int ampersands = 0;      // "&&"
    int bareAmpersands = 0;  // "&" before a blank or at the end
    int bars = 0;            // "|"
    bool accelerator = false;
    int opens[3] = {0, 0, 0};
    int closes[3] = {0, 0, 0};
    int marks = 0;           // "(" then one to three small letters and ")": at least the plural marks
    int specifiers = 0;
    qsizetype specifierAt[MostSpecifiers];
    qsizetype specifierEnd[MostSpecifiers];
};

template<class Reader>
bool plainMarks(const Reader &r, const TLngTextMasks &m, TPlainMarks &p)
{
    const auto *data = reinterpret_cast<const unsigned char *>(r.b.data());
    const qsizetype n = r.b.size();
    qsizetype next = 0;   // the bytes before were taken by what came before
    for (int w = 0; w < m.Words(); ++w) {
        for (quint64 bits = m.specials[w] | m.markers[w]; bits; bits &= bits - 1) {
            const qsizetype i = qsizetype(w) * 64 + __builtin_ctzll(bits);
            if (i < next)
                continue;
            switch (data[i]) {
            case '%': {
                if (i + 1 < n && data[i + 1] == '%') {
                    ++p.percents;
                    next = i + 2;
                    break;
                }
                const qsizetype length = SpecifierLengthAt(r.b, i);
                if (length == 0) {
                    ++p.lonePercents;
                    break;
                }
                if (p.specifiers == TPlainMarks::MostSpecifiers)
                    return false;
                p.specifierAt[p.specifiers] = i;
                p.specifierEnd[p.specifiers++] = i + length;   // none of its other bytes is visited
                break;
            }
            case '&':
                if (i + 1 < n && data[i + 1] == '&') {
                    ++p.ampersands;
                    next = i + 2;
                    break;
                }
                if (i + 1 < n) {
                    qsizetype j = i + 1;
                    if (isBlank(r.next(j)))
                        ++p.bareAmpersands;
                    if (!TextTrim::IsBlank(char16_t(data[i + 1])))
                        p.accelerator = true;
                } else {
                    ++p.bareAmpersands;
                }
                break;
            case '|': ++p.bars; break;
            case '(': {
                ++p.opens[0];
                qsizetype j = i + 1;
                while (j < n && j - i <= 3 && data[j] >= 'a' && data[j] <= 'z')
                    ++j;
                if (j > i + 1 && j < n && data[j] == ')')
                    ++p.marks;
                break;
            }
            case ')': ++p.closes[0]; break;
            case '[': ++p.opens[1]; break;
            case ']': ++p.closes[1]; break;
            case '{': ++p.opens[2]; break;
            case '}': ++p.closes[2]; break;
            default:
                return false;   // a digit, "\\" or "<"
            }
        }
    }
    return true;
}

// PlainlyClean on readers of both texts' forms.
template<class RefReader, class Reader>
bool plainlyClean(const RefReader &rr, const TLngTextMasks &R, const Reader &tr, TLngTextMasks &T)
{
    if (R.at || T.at || !T.HasWords())
        return false;
    TPlainMarks a;   // the reference's
    TPlainMarks b;
    if (!plainMarks(rr, R, a) || !plainMarks(tr, T, b))
        return false;
    // the same specifiers in the same order, as many "|", the same accelerator
    if (a.specifiers != b.specifiers || a.bars != b.bars || a.accelerator != b.accelerator)
        return false;
    for (int k = 0; k < a.specifiers; ++k) {
        const qsizetype length = a.specifierEnd[k] - a.specifierAt[k];
        if (b.specifierEnd[k] - b.specifierAt[k] != length
            || std::memcmp(rr.b.data() + a.specifierAt[k], tr.b.data() + b.specifierAt[k], size_t(length)) != 0)
            return false;
    }
    if ((a.percents > b.percents && b.lonePercents > a.lonePercents)
        || (a.ampersands > b.ampersands && b.bareAmpersands > a.bareAmpersands))
        return false;
    // Brackets. A plural mark counts as none, but takes one opening and one closing alike: the
    // balance is the same with or without the marks, and fewer pairs in the translation can
    // only be if fewer than the reference's brackets are left after all its maybe-marks.
    for (int k = 0; k < 3; ++k) {
        if (a.opens[k] == a.closes[k] && b.opens[k] != b.closes[k])
            return false;
        if (std::min(b.opens[k], b.closes[k]) - (k == 0 ? b.marks : 0) < std::min(a.opens[k], a.closes[k]))
            return false;
    }
    // No double space in the translation (in such a text nothing takes a space).
    quint64 carry = 0;
    for (int w = 0; w < T.Words(); ++w) {
        const quint64 sp = T.spaces[w];
        if (sp & ((sp << 1) | carry))
            return false;
        carry = sp >> 63;
    }
    if (mayHoldAddress(rr.b, R) || mayHoldAddress(tr.b, T))
        return false;
    if (endOfBytes(rr) != endOfBytes(tr))
        return false;
    // No word written twice in the translation: its letters beyond ASCII added and those of its
    // specifiers taken out, as the check reads its words. A plural mark's letters stand between
    // brackets: no word of theirs is next to another with spaces only between, with them or
    // without, so they may stay.
    for (int w = 0; w < T.Words(); ++w)
        if (T.high[w]) {
            addHighLetters(tr, T);
            break;
        }
    for (int k = 0; k < b.specifiers; ++k)
        clearRange(T.letters, b.specifierAt[k], b.specifierEnd[k]);
    qsizetype start = -1;
    qsizetype end = -1;
    findDoubled(tr, T, start, end);
    return start < 0;
}

template<bool Words>
void profile(const TLngCheckText &t, TProfile &p)
{
    switch (t.form) {
    case TLngCheckText::Form::Utf16: {
        const TUtf16Reader r{t.text};
        TScanner<TUtf16Reader, Words>(r, p).Run();
        break;
    }
    case TLngCheckText::Form::Utf8: {
        const TUtf8Reader r{t.bytes};
        if (!maskedProfile<TUtf8Reader, Words>(r, p, t.masks))
            TScanner<TUtf8Reader, Words>(r, p).Run();
        break;
    }
    case TLngCheckText::Form::Ansi: {
        const TAnsiReader r{t.bytes};
        if (!maskedProfile<TAnsiReader, Words>(r, p, t.masks))
            TScanner<TAnsiReader, Words>(r, p).Run();
        break;
    }
    }
}
// The characters of t from unit start to unit end.
QString textOf(const TLngCheckText &t, qsizetype start, qsizetype end)
{
    switch (t.form) {
    case TLngCheckText::Form::Utf16:
        return t.text.sliced(start, end - start).toString();
    case TLngCheckText::Form::Utf8:
        return QString::fromUtf8(t.bytes.sliced(start, end - start));
    case TLngCheckText::Form::Ansi:
        return LngCodec::DecodeAnsi(t.bytes.data() + start, end - start);
    }
    return {};
}

QString charText(char32_t c)
{
    return c ? QString::fromUcs4(&c, 1) : QString();
}

// For items standing more often in a than in b: calls f(first item of a with that hash, count
// in a, count in b), in the order they stand in a. Sorting copies: both texts' items stay in order.
template<class F>
bool lessOften(const TItems &a, const TItems &b, F f)
{
    if (a.isEmpty())
        return false;
    QVarLengthArray<quint64, 12> bs;
    for (const TItem &x : b)
        bs.append(x.hash);
    std::sort(bs.begin(), bs.end());
    bool any = false;
    for (qsizetype k = 0; k < a.size(); ++k) {
        const quint64 h = a[k].hash;
        bool seen = false;
        int inA = 0;
        for (qsizetype m = 0; m < a.size(); ++m) {
            if (a[m].hash == h) {
                if (m < k) {
                    seen = true;
                    break;
                }
                ++inA;
            }
        }
        if (seen)
            continue;
        const auto range = std::equal_range(bs.begin(), bs.end(), h);
        const int inB = int(range.second - range.first);
        if (inA > inB) {
            any = true;
            if (!f(a[k], inA, inB))
                return true;
        }
    }
    return any;
}

} // namespace

namespace LngTextChecks {

bool Check(const TLngCheckText &Reference, const TLngCheckText &Translation, TLngChecks Checks,
           QList<TMarkerProblem> *Out)
{
    if (!(Checks & Ours))
        return false;
    TProfile t;
    profile<true>(Translation, t);
    TProfile r;
    const bool words = (Has(Checks, TLngCheck::Spaces) && t.doubleSpaces > 0)
                       || (Has(Checks, TLngCheck::Words) && t.doubledStart >= 0);
    if (words)
        profile<true>(Reference, r);
    else
        profile<false>(Reference, r);
    bool found = false;
    // Adds a problem; false when the caller only asked whether there is one.
    auto add = [&](TMarkerProblem p) {
        found = true;
        if (Out)
            Out->append(std::move(p));
        return Out != nullptr;
    };

    if (Has(Checks, TLngCheck::Ampersand) && r.ampersands > t.ampersands && t.bareAmpersands > r.bareAmpersands)
        if (!add({Kind::AmpersandLost, QStringLiteral("&&"), r.ampersands, t.ampersands}))
            return true;
    if (Has(Checks, TLngCheck::Percent) && r.percents > t.percents && t.lonePercents > r.lonePercents)
        if (!add({Kind::PercentLost, QStringLiteral("%%"), r.percents, t.percents}))
            return true;
    if (Has(Checks, TLngCheck::Punctuation)) {
        const char32_t a = endOf(r);
        const char32_t b = endOf(t);
        if (a != b && !add({Kind::Punctuation, charText(a), 0, 0, charText(b)}))
            return true;
    }
    if (Has(Checks, TLngCheck::Numbers)) {
        if (lessOften(r.numbers, t.numbers, [&](const TItem &x, int inR, int inT) {
                return add({Kind::NumberMissing, Out ? textOf(Reference, x.start, x.end) : QString(), inR, inT});
            }) && !Out)
            return true;
    }
    if (Has(Checks, TLngCheck::Brackets)) {
        static const char16_t pairs[3][3] = {u"()", u"[]", u"{}"};
        for (int k = 0; k < 3; ++k) {
            const QString pair = Out ? QString::fromUtf16(pairs[k], 2) : QString();
            if (r.opens[k] == r.closes[k] && t.opens[k] != t.closes[k]) {
                if (!add({Kind::BracketUnbalanced, pair, t.opens[k], t.closes[k]}))
                    return true;
            } else if (std::min(t.opens[k], t.closes[k]) < std::min(r.opens[k], r.closes[k])) {
                if (!add({Kind::BracketDropped, pair, std::min(r.opens[k], r.closes[k]),
                          std::min(t.opens[k], t.closes[k])}))
                    return true;
            }
        }
    }
    if (Has(Checks, TLngCheck::Spaces) && t.doubleSpaces > r.doubleSpaces)
        if (!add({Kind::DoubleSpace, QStringLiteral("  "), r.doubleSpaces, t.doubleSpaces}))
            return true;
    if (Has(Checks, TLngCheck::Words) && t.doubledStart >= 0 && r.doubledStart < 0)
        if (!add({Kind::DoubledWord, Out ? textOf(Translation, t.doubledStart, t.doubledEnd) : QString(), 0, 2}))
            return true;
    if (Has(Checks, TLngCheck::Urls)) {
        if (lessOften(r.addresses, t.addresses, [&](const TItem &x, int inR, int inT) {
                return add({Kind::AddressChanged, Out ? textOf(Reference, x.start, x.end) : QString(), inR, inT});
            }) && !Out)
            return true;
    }
    if (Has(Checks, TLngCheck::Escapes)) {
        static const char *const names[3] = {"\\n", "\\t", "\\r"};
        for (int k = 0; k < 3; ++k)
            if (r.escapes[k] > t.escapes[k]
                && !add({Kind::EscapeMissing, QLatin1String(names[k]), r.escapes[k], t.escapes[k]}))
                return true;
    }
    if (Has(Checks, TLngCheck::Tags)) {
        if (lessOften(r.tags, t.tags, [&](const TItem &x, int inR, int inT) {
                return add({Kind::TagMissing, Out ? textOf(Reference, x.start, x.end) : QString(), inR, inT});
            }) && !Out)
            return true;
        if (lessOften(t.tags, r.tags, [&](const TItem &x, int inT, int inR) {
                return add({Kind::TagExtra, Out ? textOf(Translation, x.start, x.end) : QString(), inR, inT});
            }) && !Out)
            return true;
    }
    return found;
}

bool PlainlyClean(const TLngCheckText &Reference, const TLngCheckText &Translation)
{
    if (!Reference.masks || !Translation.masks)
        return false;
    const bool refAnsi = Reference.form == TLngCheckText::Form::Ansi;
    if (Translation.form == TLngCheckText::Form::Ansi) {
        const TAnsiReader tr{Translation.bytes};
        return refAnsi ? plainlyClean(TAnsiReader{Reference.bytes}, *Reference.masks, tr, *Translation.masks)
                       : plainlyClean(TUtf8Reader{Reference.bytes}, *Reference.masks, tr, *Translation.masks);
    }
    if (Translation.form != TLngCheckText::Form::Utf8)
        return false;
    const TUtf8Reader tr{Translation.bytes};
    return refAnsi ? plainlyClean(TAnsiReader{Reference.bytes}, *Reference.masks, tr, *Translation.masks)
                   : plainlyClean(TUtf8Reader{Reference.bytes}, *Reference.masks, tr, *Translation.masks);
}

bool IsBlankOnly(const TLngCheckText &Text)
{
    auto blankOnly = [](const auto &reader) {
        for (qsizetype i = 0; i < reader.size();)
            if (!isBlank(reader.next(i)))
                return false;
        return true;
    };
    switch (Text.form) {
    case TLngCheckText::Form::Utf16:
        return blankOnly(TUtf16Reader{Text.text});
    case TLngCheckText::Form::Utf8:
        return blankOnly(TUtf8Reader{Text.bytes});
    case TLngCheckText::Form::Ansi:
        return blankOnly(TAnsiReader{Text.bytes});
    }
    return false;
}

} // namespace LngTextChecks
