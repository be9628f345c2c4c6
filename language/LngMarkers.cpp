#include "LngMarkers.h"

#include "LngTextChecks.h"
#include "LngTextMasks.h"
#include "TextTrim.h"

#include <QVarLengthArray>

#include <algorithm>
#include <cstring>
#include <type_traits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

using Kind = TMarkerProblem::Kind;

inline bool isDigit(char16_t c)
{
    return c >= u'0' && c <= u'9';
}

// The conversion letters of printf and of Delphi's Format (whose letters may be capitals).
inline bool isConversion(char16_t c)
{
    switch (c) {
    case u'd': case u'i': case u'u': case u'x': case u'X': case u'o': case u'c': case u's':
    case u'f': case u'F': case u'e': case u'E': case u'g': case u'G': case u'a': case u'A':
    case u'n': case u'm': case u'p':
    case u'D': case u'U': case u'S': case u'N': case u'M': case u'P':
        return true;
    default:
        return false;
    }
}

// The scanning works on text and on bytes alike: every marker is ASCII, and in Windows-1252 and
// UTF-8 an ASCII byte is always that character (no byte of a longer character is below 0x80).
inline char16_t unit(QStringView t, qsizetype i)
{
    return t[i].unicode();
}

inline char16_t unit(QByteArrayView t, qsizetype i)
{
    return static_cast<unsigned char>(t[i]);
}

// The length of the specifier that begins with the "%" at `at`; 0 when none begins there.
// No blank is taken as a flag: "100 % de" is French for a percentage, not "% d".
template<class View>
qsizetype specifierLength(View t, qsizetype at)
{
    const qsizetype n = t.size();
    qsizetype i = at + 1;
    auto digits = [&] {
        while (i < n && isDigit(unit(t, i)))
            ++i;
    };
    // index "0:" (Delphi) or "1$" (POSIX); without its sign the digits are a width
    const qsizetype afterPercent = i;
    digits();
    if (i > afterPercent && i < n && (unit(t, i) == u':' || unit(t, i) == u'$'))
        ++i;
    else
        i = afterPercent;
    while (i < n && (unit(t, i) == u'-' || unit(t, i) == u'+' || unit(t, i) == u'#' || unit(t, i) == u'0'))
        ++i;
    if (i < n && unit(t, i) == u'*')
        ++i;
    else
        digits();
    if (i < n && unit(t, i) == u'.') {
        ++i;
        if (i < n && unit(t, i) == u'*')
            ++i;
        else
            digits();
    }
    while (i < n && (unit(t, i) == u'h' || unit(t, i) == u'l' || unit(t, i) == u'L'))
        ++i;
    if (i < n && isConversion(unit(t, i)))
        return i + 1 - at;
    return 0;
}

template<class View>
struct TSpecifier
{
    View text;
    qsizetype pos;
};

template<class View>
struct TScan
{
    QVarLengthArray<TSpecifier<View>, 16> specifiers;
    int separators = 0;
    bool accelerator = false;
};

// The position of the next "%", "|" or "&" from `from` on; the size when there is none.
qsizetype nextMarker(QStringView t, qsizetype from)
{
    for (qsizetype i = from; i < t.size(); ++i) {
        const char16_t c = t[i].unicode();
        if (c == u'%' || c == u'|' || c == u'&')
            return i;
    }
    return t.size();
}

// The same on bytes, sixteen (or eight) at a time: counting a large project scans millions of
// texts, most with no marker at all. The markers are ASCII, so no byte of a longer character
// is taken for one.
qsizetype nextMarker(QByteArrayView t, qsizetype from)
{
    const char *const data = t.data();
    const qsizetype n = t.size();
    qsizetype i = from;
#if defined(__SSE2__)
    const __m128i percent = _mm_set1_epi8('%');
    const __m128i bar = _mm_set1_epi8('|');
    const __m128i amp = _mm_set1_epi8('&');
    auto hits = [&](const char *at) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(at));
        return unsigned(_mm_movemask_epi8(_mm_or_si128(
            _mm_or_si128(_mm_cmpeq_epi8(v, percent), _mm_cmpeq_epi8(v, bar)), _mm_cmpeq_epi8(v, amp))));
    };
    for (; i + 16 <= n; i += 16)
        if (const unsigned mask = hits(data + i))
            return i + __builtin_ctz(mask);
    if (i < n && n >= 16) {
        // the last sixteen bytes of the text, less those already looked at
        if (const unsigned mask = hits(data + n - 16) >> (16 - (n - i)))
            return i + __builtin_ctz(mask);
        return n;
    }
#endif
    // Eight bytes at a time, then the last few gathered into one word after zeros (which are
    // none of the three).
    constexpr quint64 ones = 0x0101010101010101ull;
    constexpr quint64 highs = 0x8080808080808080ull;
    auto zeroBytes = [](quint64 v) { return (v - ones) & ~v & highs; };   // lowest one exact
    auto hitsIn = [&](quint64 w) {
        return zeroBytes(w ^ (ones * '%')) | zeroBytes(w ^ (ones * '|')) | zeroBytes(w ^ (ones * '&'));
    };
    if constexpr (Q_BYTE_ORDER == Q_LITTLE_ENDIAN) {
        for (; i + 8 <= n; i += 8) {
            quint64 w;
            std::memcpy(&w, data + i, 8);
            if (const quint64 hits = hitsIn(w))
                return i + qsizetype(__builtin_ctzll(hits) / 8);
        }
        if (i < n) {
            const qsizetype left = n - i;
            quint64 w = 0;
            int k = 0;
            if (left & 4) {
                quint32 x;
                std::memcpy(&x, data + i, 4);
                w = x;
                k = 4;
            }
            if (left & 2) {
                quint16 x;
                std::memcpy(&x, data + i + k, 2);
                w |= quint64(x) << (8 * k);
                k += 2;
            }
            if (left & 1)
                w |= quint64(static_cast<unsigned char>(data[i + k])) << (8 * k);
            if (const quint64 hits = hitsIn(w))
                return i + qsizetype(__builtin_ctzll(hits) / 8);
            return n;
        }
    }
    for (; i < n; ++i)
        if (data[i] == '%' || data[i] == '|' || data[i] == '&')
            return i;
    return n;
}

// The next marker from `from` on: from the text's masks when they were made.
inline qsizetype nextMarker(QStringView t, qsizetype from, const TLngTextMasks *)
{
    return nextMarker(t, from);
}

inline qsizetype nextMarker(QByteArrayView t, qsizetype from, const TLngTextMasks *masks)
{
    return masks ? masks->NextSet(masks->markers, from) : nextMarker(t, from);
}

template<class View>
void scan(View t, TScan<View> &out, const TLngTextMasks *masks)
{
    const qsizetype n = t.size();
    for (qsizetype i = nextMarker(t, 0, masks); i < n; i = nextMarker(t, i + 1, masks)) {
        const char16_t c = unit(t, i);
        if (c == u'|') {
            ++out.separators;
        } else if (c == u'&') {
            if (i + 1 < n && unit(t, i + 1) == u'&')
                ++i;   // "&&" is an ampersand
            else if (i + 1 < n && !TextTrim::IsBlank(unit(t, i + 1)))
                out.accelerator = true;
        } else if (c == u'%') {
            if (i + 1 < n && unit(t, i + 1) == u'%') {
                ++i;   // "%%" is a percent sign
                continue;
            }
            const qsizetype len = specifierLength(t, i);
            if (len > 0) {
                out.specifiers.append(TSpecifier<View>{t.sliced(i, len), i});
                i += len - 1;
            }
        }
    }
}

inline int compareViews(QStringView a, QStringView b)
{
    return a.compare(b);
}

inline int compareViews(QByteArrayView a, QByteArrayView b)
{
    return a.compare(b);
}

inline QString toText(QStringView v)
{
    return v.toString();
}

inline QString toText(QByteArrayView v)
{
    return QString::fromLatin1(v);   // a specifier is ASCII
}

// Each kind of specifier counted in both texts; a different count is one problem. Sorted by
// text so that many specifiers cost n log n, then put back in the order they first appear.
// Without out, says only whether there is a difference.
template<class View>
bool compareSpecifiers(TScan<View> &r, TScan<View> &t, QList<TMarkerProblem> *out)
{
    if (r.specifiers.isEmpty() && t.specifiers.isEmpty())
        return false;
    if (!out && r.specifiers.size() != t.specifiers.size())
        return true;
    auto byText = [](const TSpecifier<View> &a, const TSpecifier<View> &b) {
        const int c = compareViews(a.text, b.text);
        return c < 0 || (c == 0 && a.pos < b.pos);
    };
    std::sort(r.specifiers.begin(), r.specifiers.end(), byText);
    std::sort(t.specifiers.begin(), t.specifiers.end(), byText);

    struct TFound { qsizetype order; TMarkerProblem problem; };
    QVarLengthArray<TFound, 8> found;
    // Specifiers met only in the translation come after all those of the reference.
    const qsizetype translationFirst = qsizetype(1) << 40;
    qsizetype i = 0;
    qsizetype j = 0;
    while (i < r.specifiers.size() || j < t.specifiers.size()) {
        View text;
        if (j >= t.specifiers.size())
            text = r.specifiers[i].text;
        else if (i >= r.specifiers.size())
            text = t.specifiers[j].text;
        else
            text = compareViews(r.specifiers[i].text, t.specifiers[j].text) <= 0 ? r.specifiers[i].text : t.specifiers[j].text;
        const qsizetype i0 = i;
        const qsizetype j0 = j;
        while (i < r.specifiers.size() && compareViews(r.specifiers[i].text, text) == 0)
            ++i;
        while (j < t.specifiers.size() && compareViews(t.specifiers[j].text, text) == 0)
            ++j;
        const int a = int(i - i0);
        const int b = int(j - j0);
        if (a == b)
            continue;
        if (!out)
            return true;
        const qsizetype order = a > 0 ? r.specifiers[i0].pos : translationFirst + t.specifiers[j0].pos;
        found.append({order, {a > b ? Kind::SpecifierMissing : Kind::SpecifierExtra,
                              toText(text), a, b}});
    }
    std::sort(found.begin(), found.end(),
              [](const TFound &x, const TFound &y) { return x.order < y.order; });
    if (out)
        for (const TFound &f : found)
            out->append(f.problem);
    return !found.isEmpty();
}

// Blank up to U+0020 at once; a text of those and of characters beyond ASCII is read as
// characters, for a no-break space or another of Unicode's spaces.
template<class View>
bool IsUntranslatedT(View t, const TLngCheckText &text)
{
    bool beyondAscii = false;
    for (qsizetype i = 0; i < t.size(); ++i) {
        const char16_t c = unit(t, i);
        if (TextTrim::IsBlank(c))
            continue;
        if (c < 0x80)
            return false;
        beyondAscii = true;
    }
    return !beyondAscii || LngTextChecks::IsBlankOnly(text);
}

inline bool isIndexed(QStringView specifier)
{
    qsizetype i = 1;
    while (i < specifier.size() && isDigit(specifier[i].unicode()))
        ++i;
    return i > 1 && i < specifier.size() && (specifier[i] == u':' || specifier[i] == u'$');
}

inline bool isIndexed(QByteArrayView specifier)
{
    qsizetype i = 1;
    while (i < specifier.size() && isDigit(char16_t(specifier[i])))
        ++i;
    return i > 1 && i < specifier.size() && (specifier[i] == ':' || specifier[i] == '$');
}

// Whether the two texts hold the same specifiers in the same order (most translations): then
// neither their counts nor their order differ.
template<class View>
bool sameSpecifiers(const TScan<View> &r, const TScan<View> &t)
{
    if (r.specifiers.size() != t.specifiers.size())
        return false;
    for (qsizetype k = 0; k < r.specifiers.size(); ++k) {
        const View a = r.specifiers[k].text;
        const View b = t.specifiers[k].text;
        if (a.size() != b.size())
            return false;
        for (qsizetype c = 0; c < a.size(); ++c)
            if (a[c] != b[c])
                return false;
    }
    return true;
}

// The first place where the unindexed specifiers of the two texts, taken in turn, differ;
// false when they follow the same order (or one text runs out first: a count differs then).
template<class View>
bool orderDiffers(const TScan<View> &r, const TScan<View> &t, View *inReference, View *inTranslation)
{
    qsizetype i = 0;
    qsizetype j = 0;
    for (;;) {
        while (i < r.specifiers.size() && isIndexed(r.specifiers[i].text))
            ++i;
        while (j < t.specifiers.size() && isIndexed(t.specifiers[j].text))
            ++j;
        if (i >= r.specifiers.size() || j >= t.specifiers.size())
            return false;
        if (compareViews(r.specifiers[i].text, t.specifiers[j].text) != 0) {
            *inReference = r.specifiers[i].text;
            *inTranslation = t.specifiers[j].text;
            return true;
        }
        ++i;
        ++j;
    }
}

// The check of both kinds of text; without out, stops at the first difference. rt and tt are
// the same texts for the checks that read characters.
template<class View>
bool check(View reference, View translation, const TLngCheckText &rt, const TLngCheckText &tt,
           TLngChecks checks, QList<TMarkerProblem> *out)
{
    using LngCheckTable::Has;
    if (IsUntranslatedT(translation, tt))
        return false;
    // Texts of bytes have their masks made once, for the markers and the other checks.
    TLngTextMasks masks[2];
    TLngCheckText texts[2] = {rt, tt};
    if constexpr (std::is_same_v<View, QByteArrayView>) {
        if (checks & LngTextChecks::Ours) {
            // the reference's words are looked at only when the translation has a double space
            // or a doubled word: the text checks make the masks again then
            if (masks[0].Build(reference, false, rt.form == TLngCheckText::Form::Ansi))
                texts[0].masks = &masks[0];
            if (masks[1].Build(translation, true, tt.form == TLngCheckText::Form::Ansi))
                texts[1].masks = &masks[1];
            // most entries: the masks alone show that nothing differs
            if (!out && LngTextChecks::PlainlyClean(texts[0], texts[1]))
                return false;
        }
    }
    bool differ = false;
    if (checks & (LngCheckTable::Bit(TLngCheck::Specifiers) | LngCheckTable::Bit(TLngCheck::Separators)
                  | LngCheckTable::Bit(TLngCheck::Accelerator))) {
        // One pass over each text; plain texts (the common case) allocate nothing.
        TScan<View> r;
        TScan<View> t;
        scan(reference, r, texts[0].masks);
        scan(translation, t, texts[1].masks);
        if (Has(checks, TLngCheck::Specifiers) && !sameSpecifiers(r, t)) {
            View a;
            View b;
            const bool reordered = orderDiffers(r, t, &a, &b);
            differ = compareSpecifiers(r, t, out);
            if (differ && !out)
                return true;
            if (reordered && !differ) {
                if (!out)
                    return true;
                out->append({Kind::SpecifierOrder, toText(a), 0, 0, toText(b)});
                differ = true;
            }
        }
        if (Has(checks, TLngCheck::Separators) && r.separators != t.separators) {
            if (!out)
                return true;
            out->append({Kind::SeparatorCount, QStringLiteral("|"), r.separators, t.separators});
            differ = true;
        }
        if (Has(checks, TLngCheck::Accelerator) && r.accelerator != t.accelerator) {
            if (!out)
                return true;
            out->append({r.accelerator ? Kind::AcceleratorMissing : Kind::AcceleratorExtra,
                         QStringLiteral("&"), int(r.accelerator), int(t.accelerator)});
            differ = true;
        }
    }
    return LngTextChecks::Check(texts[0], texts[1], checks, out) || differ;
}

} // namespace

bool IsUntranslated(QStringView translation)
{
    return IsUntranslatedT(translation, TLngCheckText::Of(translation));
}

bool IsUntranslated(QByteArrayView translation, bool Utf8)
{
    return IsUntranslatedT(translation, TLngCheckText::Of(translation, Utf8));
}

QList<TMarkerProblem> CheckMarkers(QStringView reference, QStringView translation, TLngChecks Checks)
{
    QList<TMarkerProblem> out;
    check(reference, translation, TLngCheckText::Of(reference), TLngCheckText::Of(translation), Checks, &out);
    return out;
}

bool HasMarkerProblem(QStringView reference, QStringView translation, TLngChecks Checks)
{
    return check(reference, translation, TLngCheckText::Of(reference), TLngCheckText::Of(translation), Checks,
                 nullptr);
}

bool HasMarkerProblem(QByteArrayView reference, bool ReferenceUtf8, QByteArrayView translation,
                      bool TranslationUtf8, TLngChecks Checks)
{
    return check(reference, translation, TLngCheckText::Of(reference, ReferenceUtf8),
                 TLngCheckText::Of(translation, TranslationUtf8), Checks, nullptr);
}

TLngCheck CheckOf(TMarkerProblem::Kind kind)
{
    switch (kind) {
    case Kind::SpecifierMissing:
    case Kind::SpecifierExtra:
    case Kind::SpecifierOrder:
        return TLngCheck::Specifiers;
    case Kind::SeparatorCount:
        return TLngCheck::Separators;
    case Kind::AcceleratorMissing:
    case Kind::AcceleratorExtra:
        return TLngCheck::Accelerator;
    case Kind::AmpersandLost:
        return TLngCheck::Ampersand;
    case Kind::PercentLost:
        return TLngCheck::Percent;
    case Kind::Punctuation:
        return TLngCheck::Punctuation;
    case Kind::NumberMissing:
        return TLngCheck::Numbers;
    case Kind::BracketDropped:
    case Kind::BracketUnbalanced:
        return TLngCheck::Brackets;
    case Kind::DoubleSpace:
        return TLngCheck::Spaces;
    case Kind::DoubledWord:
        return TLngCheck::Words;
    case Kind::AddressChanged:
        return TLngCheck::Urls;
    case Kind::EscapeMissing:
        return TLngCheck::Escapes;
    case Kind::TagMissing:
    case Kind::TagExtra:
        return TLngCheck::Tags;
    }
    return TLngCheck::Specifiers;
}

namespace {

// The texts of each kind of problem in one language: %1 the marker (or the reference's count of
// "|"), then the counts.
struct TProblemTexts
{
    const char *missing;
    const char *extra;
    const char *counts;
    const char *separators;
    const char *acceleratorMissing;
    const char *acceleratorExtra;
};

const TProblemTexts French{
    "« %1 » manque dans la traduction",
    "« %1 » en trop dans la traduction",
    "« %1 » : %2 dans l'original, %3 dans la traduction",
    "%1 « | » dans l'original, %2 dans la traduction",
    "« & » (raccourci) manque dans la traduction",
    "« & » (raccourci) en trop dans la traduction",
};

const TProblemTexts English{
    "\"%1\" is missing from the translation",
    "\"%1\" is not in the reference",
    "\"%1\": %2 in the reference, %3 in the translation",
    "%1 \"|\" in the reference, %2 in the translation",
    "accelerator \"&\" is missing from the translation",
    "accelerator \"&\" is not in the reference",
};

// The texts of the problems beyond the first markers, French first.
struct TOtherTexts
{
    Kind kind;
    const char *french;
    const char *english;
};

const TOtherTexts OtherTexts[] = {
    {Kind::SpecifierOrder, "« %2 » se trouve à la place de « %1 » : les spécificateurs sans numéro "
                           "doivent garder l'ordre de l'original",
     "\"%2\" stands where the reference has \"%1\": unindexed specifiers must keep the reference's order"},
    {Kind::AmpersandLost, "« && » (une esperluette) devenu « & » dans la traduction",
     "\"&&\" (an ampersand) written \"&\" in the translation"},
    {Kind::PercentLost, "« %% » (un signe pour cent) devenu « % » dans la traduction",
     "\"%%\" (a percent sign) written \"%\" in the translation"},
    {Kind::NumberMissing, "le nombre « %1 » manque dans la traduction",
     "number \"%1\" is missing from the translation"},
    {Kind::BracketDropped, "« %1 » : %2 paire(s) dans l'original, %3 dans la traduction",
     "\"%1\": %2 pair(s) in the reference, %3 in the translation"},
    {Kind::BracketUnbalanced, "« %1 » déséquilibrés dans la traduction : %2 ouvrant(s), %3 fermant(s)",
     "\"%1\" unbalanced in the translation: %2 opening, %3 closing"},
    {Kind::DoubleSpace, "espace double dans la traduction", "double space in the translation"},
    {Kind::DoubledWord, "mot répété dans la traduction : « %1 »", "word repeated in the translation: \"%1\""},
    {Kind::AddressChanged, "l'adresse « %1 » manque dans la traduction",
     "address \"%1\" is missing from the translation"},
};

// The text with "%1" to "%9" replaced by args in one pass: an argument is never read again (an
// address may hold "%20").
QString fill(const char *utf8, std::initializer_list<QString> args)
{
    const QString text = QString::fromUtf8(utf8);
    QString out;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const qsizetype n = i + 1 < text.size() ? text[i + 1].unicode() - u'1' : -1;
        if (text[i] == u'%' && n >= 0 && n < qsizetype(args.size())) {
            out += *(args.begin() + n);
            ++i;
        } else {
            out += text[i];
        }
    }
    return out;
}

QString otherText(const TMarkerProblem &p, bool french)
{
    if (p.kind == Kind::Punctuation) {
        if (p.other.isEmpty())
            return fill(french ? "la ponctuation finale « %1 » manque dans la traduction"
                               : "final \"%1\" is missing from the translation", {p.marker});
        if (p.marker.isEmpty())
            return fill(french ? "ponctuation finale « %1 » en trop dans la traduction"
                               : "final \"%1\" is not in the reference", {p.other});
        return fill(french ? "ponctuation finale : « %1 » dans l'original, « %2 » dans la traduction"
                           : "final punctuation: \"%1\" in the reference, \"%2\" in the translation",
                    {p.marker, p.other});
    }
    for (const TOtherTexts &t : OtherTexts)
        if (t.kind == p.kind)
            return fill(french ? t.french : t.english,
                        {p.marker, p.kind == Kind::SpecifierOrder ? p.other : QString::number(p.inReference),
                         QString::number(p.inTranslation)});
    return {};
}

QString problemText(const TMarkerProblem &p, const TProblemTexts &texts)
{
    const QString inReference = QString::number(p.inReference);
    const QString inTranslation = QString::number(p.inTranslation);
    auto text = [](const char *utf8) { return QString::fromUtf8(utf8); };
    switch (p.kind) {
    case Kind::SpecifierMissing:
    case Kind::SpecifierExtra: {
        const bool alone = p.kind == Kind::SpecifierMissing ? p.inTranslation == 0 : p.inReference == 0;
        if (alone)
            return text(p.kind == Kind::SpecifierMissing ? texts.missing : texts.extra).arg(p.marker);
        return text(texts.counts).arg(p.marker, inReference, inTranslation);
    }
    case Kind::SeparatorCount:
        return text(texts.separators).arg(inReference, inTranslation);
    case Kind::AcceleratorMissing:
        return text(texts.acceleratorMissing);
    case Kind::AcceleratorExtra:
        return text(texts.acceleratorExtra);
    case Kind::EscapeMissing:
    case Kind::TagMissing:
    case Kind::TagExtra: {
        // as a specifier: "« <b> » manque dans la traduction"
        const bool missing = p.kind != Kind::TagExtra;
        if (missing ? p.inTranslation == 0 : p.inReference == 0)
            return fill(missing ? texts.missing : texts.extra, {p.marker});
        return fill(texts.counts, {p.marker, inReference, inTranslation});
    }
    default:
        return otherText(p, &texts == &French);
    }
}

} // namespace

QString MarkerProblemTextFr(const TMarkerProblem &problem)
{
    return problemText(problem, French);
}

QString MarkerProblemTextEn(const TMarkerProblem &problem)
{
    return problemText(problem, English);
}

qsizetype SpecifierLengthAt(QStringView Text, qsizetype At)
{
    return specifierLength(Text, At);
}

qsizetype SpecifierLengthAt(QByteArrayView Text, qsizetype At)
{
    return specifierLength(Text, At);
}
