/*
 * Matches a folded search pattern against UTF-16 strings and against a file's Windows-1252 or
 * UTF-8 bytes as they stand, with nothing decoded beforehand. The constructor folds the pattern
 * once, then builds for each encoding the first bytes and the byte pairs at which a match may
 * begin. scan drives every search: the source's NextCandidate skips to a possible start, matchAt
 * folds text characters one at a time against the folded pattern, wordBounds applies WholeWord,
 * and after a hit the scan resumes at the match's end. Characters of the first plane fold through
 * one of four shared tables; any other is folded by FoldSlow on each call.
 */
#include "LngFindPattern.h"

#include "LngCodec.h"
#include "Utf8Sequence.h"

#include <QChar>
#include <QtEndian>

#include <cstring>

#include <memory>

namespace {

// Stands for a UTF-8 byte that begins no valid sequence, and for a character before a position
// that does not decode to end exactly there.
constexpr char32_t Replacement = 0xFFFD;

// The folding of one character, worked out from Qt's character tables.
int FoldSlow(char32_t c, bool matchCase, bool ignoreAccents, char32_t out[2])
{
    // n is how many characters were written to out: 0 drops the character (a non-spacing mark
    // under IgnoreAccents), 2 spreads a ligature such as œ into o, e.
    int n = 1;
    out[0] = c;
    if (ignoreAccents) {
        switch (c) {
        case 0x0153: out[0] = 'o'; out[1] = 'e'; n = 2; break;   // œ
        case 0x0152: out[0] = 'O'; out[1] = 'E'; n = 2; break;   // Œ
        case 0x00E6: out[0] = 'a'; out[1] = 'e'; n = 2; break;   // æ
        case 0x00C6: out[0] = 'A'; out[1] = 'E'; n = 2; break;   // Æ
        case 0x00F8: out[0] = 'o'; break;                         // ø
        case 0x00D8: out[0] = 'O'; break;
        case 0x0142: out[0] = 'l'; break;                         // ł
        case 0x0141: out[0] = 'L'; break;
        case 0x0111: out[0] = 'd'; break;                         // đ
        case 0x0110: out[0] = 'D'; break;
        default:
            if (QChar::category(c) == QChar::Mark_NonSpacing)
                return 0;
            // A letter with marks counts as its letter; a decomposition into other letters
            // (Hangul syllables) is no accent and stays.
            while (QChar::decompositionTag(c) == QChar::Canonical) {
                const QList<uint> parts = QChar::decomposition(c).toUcs4();
                if (parts.isEmpty())
                    break;
                // Only a decomposition whose later parts are all marks is stripped to its first
                // part, and again while that part decomposes: ǖ goes to ü, then to u.
                bool marksOnly = true;
                for (qsizetype i = 1; i < parts.size(); ++i)
                    marksOnly = marksOnly && QChar::isMark(char32_t(parts[i]));
                // Stops on a part that is no mark, or when the first part is the character itself,
                // so the loop cannot run forever.
                if (!marksOnly || char32_t(parts[0]) == c)
                    break;
                c = char32_t(parts[0]);
            }
            out[0] = c;
        }
    }
    // Case folding comes after the accents are stripped and applies to each output character, so É
    // gives E, then e.
    if (!matchCase)
        for (int i = 0; i < n; ++i)
            out[i] = QChar::toCaseFolded(out[i]);
    return n;
}

} // namespace

// The folding of every character of the first plane under one set of options, made once.
class TLngFindFoldTable
{
public:
    // Each entry keeps the count and up to two folded characters as char16_t; unused slots hold 0.
    TLngFindFoldTable(bool matchCase, bool ignoreAccents) : F(0x10000)
    {
        char32_t out[2];
        for (char32_t c = 0; c < 0x10000; ++c) {
            const int n = FoldSlow(c, matchCase, ignoreAccents, out);
            TEntry &e = F[c];
            e.n = quint8(n);
            e.c[0] = char16_t(n > 0 ? out[0] : 0);
            e.c[1] = char16_t(n > 1 ? out[1] : 0);
        }
    }
    // Only for c below 0x10000; Fold of the pattern sends any other character to FoldSlow.
    int Fold(char32_t c, char32_t out[2]) const
    {
        const TEntry &e = F[c];
        out[0] = e.c[0];
        out[1] = e.c[1];
        return e.n;
    }

private:
    struct TEntry
    {
        char16_t c[2];
        quint8 n;
    };
    std::vector<TEntry> F;
};

namespace {

// One table per combination of the two options, index matchCase * 2 + ignoreAccents; C++
// initialises each function-local static once, even with several threads.
const TLngFindFoldTable &FoldTable(bool matchCase, bool ignoreAccents)
{
    // Each built on first use, a few milliseconds once.
    switch (int(matchCase) * 2 + int(ignoreAccents)) {
    case 0: { static const TLngFindFoldTable t(false, false); return t; }
    case 1: { static const TLngFindFoldTable t(false, true); return t; }
    case 2: { static const TLngFindFoldTable t(true, false); return t; }
    default: { static const TLngFindFoldTable t(true, true); return t; }
    }
}

using TPairs = std::vector<quint8>;

// The pair of bytes at p as one number: the first in the low byte.
inline unsigned PairAt(const unsigned char *p)
{
    // memcpy reads two bytes at any alignment; taking them as little-endian puts the first byte
    // low, the same order SetPair uses for its index.
    quint16 v;
    std::memcpy(&v, p, 2);
    return qFromLittleEndian(v);
}

// The index is first byte + 256 * second byte; a 1 marks a pair at which a match may begin.
void SetPair(TPairs &pairs, unsigned a, unsigned b)
{
    pairs[a | (b << 8)] = 1;
}

// The first byte from At on that may begin a match, judged with the byte after it: one look-up
// a byte, four at a time, as long as nothing may begin.
qsizetype NextPair(const unsigned char *p, qsizetype n, qsizetype at,
                   const std::array<bool, 256> &starts, const TPairs &pairs)
{
    // Example with n = 10 and at = 0: the blocks test pairs at 0..3 and 4..7 and stop at 8, since
    // 12 > 9; the byte loop tests the pair at 8, and byte 9 is judged by starts alone.
    const qsizetype last = n - 1;   // the last byte has none after it
    const quint8 *t = pairs.data();
    while (at + 4 <= last) {
        if (t[PairAt(p + at)] | t[PairAt(p + at + 1)] | t[PairAt(p + at + 2)] | t[PairAt(p + at + 3)])
            break;
        at += 4;
    }
    for (; at < last; ++at)
        if (t[PairAt(p + at)])
            return at;
    if (at == last && starts[p[at]])
        return at;
    return n;
}

bool IsWordChar(char32_t c)
{
    return c == '_' || QChar::isLetterOrNumber(c);
}

// The texts a pattern is matched against, one character at a time from any character start.
// Decode gives the character at At and where the next begins; Before the character that ends
// at At. NextCandidate skips what cannot begin a match.
struct TAnsiSource
{
    // Each byte is one character, so any byte is a character start.
    const unsigned char *p;
    qsizetype n;
    const std::array<bool, 256> *starts;
    const TPairs *pairs;

    qsizetype size() const { return n; }
    qsizetype Decode(qsizetype at, char32_t &c) const
    {
        c = LngCodec::AnsiChar(p[at]);
        return at + 1;
    }
    bool Before(qsizetype at, char32_t &c) const
    {
        if (at == 0)
            return false;
        c = LngCodec::AnsiChar(p[at - 1]);
        return true;
    }
    qsizetype NextCandidate(qsizetype at) const
    {
        return NextPair(p, n, at, *starts, *pairs);
    }
};

struct TUtf8Source
{
    const unsigned char *p;
    qsizetype n;
    const std::array<bool, 256> *starts;
    const TPairs *pairs;

    qsizetype size() const { return n; }
    qsizetype Decode(qsizetype at, char32_t &c) const
    {
        const unsigned b0 = p[at];
        if (b0 < 0x80) {
            c = b0;
            return at + 1;
        }
        const qsizetype len = Utf8Sequence::Read(p + at, p + n, &c);
        // A byte that starts no valid sequence reads as U+FFFD and moves on by one byte, so
        // decoding picks up again at the next byte.
        if (len == 0) {
            c = Replacement;
            return at + 1;
        }
        return at + len;
    }
    bool Before(qsizetype at, char32_t &c) const
    {
        if (at == 0)
            return false;
        // Steps back over at most three continuation bytes. For € (E2 82 AC) at 2..4 and At = 5, s
        // stops at 2, and Decode(2) ends at 5, giving €.
        qsizetype s = at - 1;
        while (s > 0 && at - s < 4 && (p[s] & 0xC0) == 0x80)
            --s;
        if (Decode(s, c) != at)
            c = Replacement;
        return true;
    }
    qsizetype NextCandidate(qsizetype at) const
    {
        return NextPair(p, n, at, *starts, *pairs);
    }
};

struct TUtf16Source
{
    const QChar *p;
    qsizetype n;

    qsizetype size() const { return n; }
    qsizetype Decode(qsizetype at, char32_t &c) const
    {
        c = p[at].unicode();
        // A lone surrogate is read as itself, one unit long.
        if (QChar::isHighSurrogate(c) && at + 1 < n && p[at + 1].isLowSurrogate()) {
            c = QChar::surrogateToUcs4(p[at], p[at + 1]);
            return at + 2;
        }
        return at + 1;
    }
    bool Before(qsizetype at, char32_t &c) const
    {
        if (at == 0)
            return false;
        c = p[at - 1].unicode();
        if (QChar::isLowSurrogate(c) && at >= 2 && p[at - 2].isHighSurrogate())
            c = QChar::surrogateToUcs4(p[at - 2], p[at - 1]);
        return true;
    }
    qsizetype NextCandidate(qsizetype at) const
    {
        // Every position is tried, except a low surrogate right after a high one, so a match never
        // starts inside a pair.
        if (at < n && p[at].isLowSurrogate() && at > 0 && p[at - 1].isHighSurrogate())
            ++at;
        return at;
    }
};

} // namespace

int TLngFindPattern::Fold(char32_t C, char32_t Out[2]) const
{
    if (C < 0x10000)
        return FTable->Fold(C, Out);
    return FoldSlow(C, FOptions.MatchCase, FOptions.IgnoreAccents, Out);
}

TLngFindPattern::TLngFindPattern(const QString &Text, const TLngFindOptions &Options)
    : FText(Text), FOptions(Options), FTable(&FoldTable(Options.MatchCase, Options.IgnoreAccents))
{
    // The pattern is folded one character at a time; marks that fold to nothing can leave it
    // empty, and then no tables are built.
    const QList<uint> chars = Text.toUcs4();
    char32_t out[2];
    for (uint c : chars) {
        const int n = Fold(char32_t(c), out);
        FFolded.insert(FFolded.end(), out, out + n);
    }
    if (FFolded.empty())
        return;
    // WholeWord looks at the pattern's first and last characters as typed, not as folded.
    FWordAtStart = Options.WholeWord && IsWordChar(char32_t(chars.first()));
    FWordAtEnd = Options.WholeWord && IsWordChar(char32_t(chars.last()));

    const char32_t first = FFolded.front();
    // A character may begin a match when its first folded character is the pattern's first; one
    // that folds to nothing never does.
    auto begins = [&](char32_t c) { return Fold(c, out) > 0 && out[0] == first; };
    for (int b = 0; b < 256; ++b)
        FAnsiStarts[b] = begins(LngCodec::AnsiChar(static_cast<unsigned char>(b)));
    // Bytes below 0x80 stand for the same characters in Windows-1252 and UTF-8.
    for (int b = 0; b < 0x80; ++b)
        FUtf8Starts[b] = FAnsiStarts[b];
    // A lead byte begins a match when some character it leads folds as the pattern begins.
    auto range = [&](char32_t from, char32_t to) {
        for (char32_t c = from; c <= to; ++c)
            if (!(c >= 0xD800 && c <= 0xDFFF) && begins(c))
                return true;
        return false;
    };
    // A two-byte lead b covers (b & 0x1F) << 6 up to that | 0x3F: 0xC3 covers U+00C0 to U+00FF, so
    // with IgnoreAccents it may begin the pattern "e", as é folds to e.
    for (int b = 0xC2; b <= 0xDF; ++b)
        FUtf8Starts[b] = range(char32_t(b & 0x1F) << 6, (char32_t(b & 0x1F) << 6) | 0x3F);
    // A three-byte lead covers 4096 characters; the range for E0 starts at U+0800, and surrogates
    // are left out since UTF-8 does not carry them.
    for (int b = 0xE0; b <= 0xEF; ++b)
        FUtf8Starts[b] = range(qMax(char32_t(0x800), char32_t(b & 0x0F) << 12),
                               (char32_t(b & 0x0F) << 12) | 0xFFF);
    // A four-byte lead is taken only when the pattern's first folded character lies beyond the
    // first plane; no character it leads is tried.
    for (int b = 0xF0; b <= 0xF4; ++b)
        FUtf8Starts[b] = first >= 0x10000;
    // Broken bytes read as U+FFFD.
    if (begins(Replacement))
        for (int b = 0x80; b < 0x100; ++b)
            FUtf8Starts[b] = true;

    // 65536 entries each, all 0 until a pair is set.
    FAnsiPairs.assign(0x10000, 0);
    FUtf8Pairs.assign(0x10000, 0);
    // The byte after the first: the start of a character that folds as the pattern goes on.
    // A pattern of one character, and a first character of several bytes, take any.
    for (unsigned a = 0; a < 256; ++a) {
        for (unsigned b = 0; b < 256; ++b) {
            if (FAnsiStarts[a] && secondFits(LngCodec::AnsiChar(a), LngCodec::AnsiChar(b)))
                SetPair(FAnsiPairs, a, b);
            // With an ASCII first byte, a second byte of 0x80 or more leads a character that is
            // not checked here, so the pair is kept.
            if (FUtf8Starts[a]
                && (a >= 0x80 || b >= 0x80 || secondFits(char32_t(a), char32_t(b))))
                SetPair(FUtf8Pairs, a, b);
        }
    }
}

// For a first character folding to two, its second folded character must be the pattern's second:
// with IgnoreAccents, œ fits "oe". A Second that folds to nothing fits, as matchAt passes over it.
bool TLngFindPattern::secondFits(char32_t First, char32_t Second) const
{
    if (FFolded.size() < 2)
        return true;
    char32_t out[2];
    const int n = Fold(First, out);
    if (n >= 2)
        return out[1] == FFolded[1];
    const int m = Fold(Second, out);
    return m == 0 || out[0] == FFolded[1];
}

template<class Source>
bool TLngFindPattern::matchAt(const Source &Src, qsizetype At, qsizetype &End) const
{
    // k counts the pattern's folded characters used so far. A text character folding to two must
    // match both, so "o" does not match œ: its e meets k = m and fails.
    size_t k = 0;
    qsizetype q = At;
    const size_t m = FFolded.size();
    char32_t c;
    char32_t out[2];
    while (k < m) {
        // The text ran out before the whole pattern was matched.
        if (q >= Src.size())
            return false;
        q = Src.Decode(q, c);
        const int n = Fold(c, out);
        for (int i = 0; i < n; ++i) {
            if (k >= m || out[i] != FFolded[k])
                return false;
            ++k;
        }
    }
    End = q;
    return true;
}

template<class Source>
bool TLngFindPattern::wordBounds(const Source &Src, qsizetype Start, qsizetype End) const
{
    char32_t c;
    // Before gives false at the text's start, so a match there passes the start check.
    if (FWordAtStart && Src.Before(Start, c) && IsWordChar(c))
        return false;
    if (FWordAtEnd && End < Src.size()) {
        Src.Decode(End, c);
        if (IsWordChar(c))
            return false;
    }
    return true;
}

template<class Source>
qsizetype TLngFindPattern::scan(const Source &Src, qsizetype Limit,
                                const std::function<void(qsizetype, qsizetype)> *Hit) const
{
    if (FFolded.empty())
        return 0;
    qsizetype count = 0;
    qsizetype at = 0;
    const qsizetype n = Src.size();
    // A negative Limit counts every match.
    while (Limit < 0 || count < Limit) {
        at = Src.NextCandidate(at);
        if (at >= n)
            break;
        qsizetype end = 0;
        if (matchAt(Src, at, end) && wordBounds(Src, at, end)) {
            ++count;
            if (Hit)
                (*Hit)(at, end - at);
            // Going on from the match's end keeps matches from overlapping.
            at = end;
            continue;
        }
        char32_t c;
        // After a failed start the scan moves on by one whole character, so the next try is not
        // inside it.
        at = Src.Decode(at, c);
    }
    return count;
}

QList<TLngFindHit> TLngFindPattern::FindAll(QStringView Text) const
{
    QList<TLngFindHit> hits;
    const std::function<void(qsizetype, qsizetype)> hit = [&](qsizetype s, qsizetype l) {
        hits.append({s, l});
    };
    // Starts and lengths are in UTF-16 units of Text.
    scan(TUtf16Source{Text.data(), Text.size()}, -1, &hit);
    return hits;
}

qsizetype TLngFindPattern::CountIn(QStringView Text, qsizetype Limit) const
{
    return scan(TUtf16Source{Text.data(), Text.size()}, Limit, nullptr);
}

qsizetype TLngFindPattern::CountIn(QByteArrayView Bytes, LngFold::TRule Rule, qsizetype Limit) const
{
    const auto *p = reinterpret_cast<const unsigned char *>(Bytes.data());
    // Any rule other than Ansi is read as UTF-8.
    if (Rule == LngFold::TRule::Ansi)
        return scan(TAnsiSource{p, Bytes.size(), &FAnsiStarts, &FAnsiPairs}, Limit, nullptr);
    return scan(TUtf8Source{p, Bytes.size(), &FUtf8Starts, &FUtf8Pairs}, Limit, nullptr);
}

QString TLngFindPattern::ReplaceAll(QStringView Text, QStringView With, int *Count) const
{
    const QList<TLngFindHit> hits = FindAll(Text);
    if (Count)
        *Count = int(hits.size());
    QString result;
    // The hits come in order without overlapping, so copying each gap and then With rebuilds the
    // text.
    result.reserve(Text.size());
    qsizetype from = 0;
    for (const TLngFindHit &h : hits) {
        result.append(Text.mid(from, h.Start - from));
        result.append(With);
        from = h.Start + h.Length;
    }
    result.append(Text.mid(from));
    return result;
}
