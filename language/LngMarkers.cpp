#include "LngMarkers.h"

#include <QVarLengthArray>

#include <algorithm>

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

// The length of the specifier that begins with the "%" at `at`; 0 when none begins there.
// No blank is taken as a flag: "100 % de" is French for a percentage, not "% d".
qsizetype specifierLength(QStringView t, qsizetype at)
{
    const qsizetype n = t.size();
    qsizetype i = at + 1;
    auto digits = [&] {
        while (i < n && isDigit(t[i].unicode()))
            ++i;
    };
    // index "0:" (Delphi) or "1$" (POSIX); without its sign the digits are a width
    const qsizetype afterPercent = i;
    digits();
    if (i > afterPercent && i < n && (t[i] == u':' || t[i] == u'$'))
        ++i;
    else
        i = afterPercent;
    while (i < n && (t[i] == u'-' || t[i] == u'+' || t[i] == u'#' || t[i] == u'0'))
        ++i;
    if (i < n && t[i] == u'*')
        ++i;
    else
        digits();
    if (i < n && t[i] == u'.') {
        ++i;
        if (i < n && t[i] == u'*')
            ++i;
        else
            digits();
    }
    while (i < n && (t[i] == u'h' || t[i] == u'l' || t[i] == u'L'))
        ++i;
    if (i < n && isConversion(t[i].unicode()))
        return i + 1 - at;
    return 0;
}

inline bool isMarkerChar(char16_t c)
{
    return c == u'%' || c == u'|' || c == u'&';
}

bool hasMarkerChar(QStringView t)
{
    for (const QChar c : t)
        if (isMarkerChar(c.unicode()))
            return true;
    return false;
}

struct TSpec
{
    QStringView text;
    qsizetype pos;
};

struct TScan
{
    QVarLengthArray<TSpec, 16> specs;
    int separators = 0;
    bool accelerator = false;
};

void scan(QStringView t, TScan &out)
{
    const qsizetype n = t.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = t[i].unicode();
        if (c == u'|') {
            ++out.separators;
        } else if (c == u'&') {
            if (i + 1 < n && t[i + 1] == u'&')
                ++i;   // "&&" is an ampersand
            else if (i + 1 < n && t[i + 1].unicode() > 0x20)
                out.accelerator = true;
        } else if (c == u'%') {
            if (i + 1 < n && t[i + 1] == u'%') {
                ++i;   // "%%" is a percent sign
                continue;
            }
            const qsizetype len = specifierLength(t, i);
            if (len > 0) {
                out.specs.append(TSpec{t.sliced(i, len), i});
                i += len - 1;
            }
        }
    }
}

// Each kind of specifier counted in both texts; a different count is one problem. Sorted by
// text so that many specifiers cost n log n, then put back in the order they first appear.
void compareSpecifiers(TScan &r, TScan &t, QList<TMarkerProblem> &out)
{
    if (r.specs.isEmpty() && t.specs.isEmpty())
        return;
    auto byText = [](const TSpec &a, const TSpec &b) {
        const int c = a.text.compare(b.text);
        return c < 0 || (c == 0 && a.pos < b.pos);
    };
    std::sort(r.specs.begin(), r.specs.end(), byText);
    std::sort(t.specs.begin(), t.specs.end(), byText);

    struct TFound { qsizetype order; TMarkerProblem problem; };
    QVarLengthArray<TFound, 8> found;
    // Specifiers met only in the translation come after all those of the reference.
    const qsizetype translationFirst = qsizetype(1) << 40;
    qsizetype i = 0;
    qsizetype j = 0;
    while (i < r.specs.size() || j < t.specs.size()) {
        QStringView text;
        if (j >= t.specs.size())
            text = r.specs[i].text;
        else if (i >= r.specs.size())
            text = t.specs[j].text;
        else
            text = r.specs[i].text.compare(t.specs[j].text) <= 0 ? r.specs[i].text : t.specs[j].text;
        const qsizetype i0 = i;
        const qsizetype j0 = j;
        while (i < r.specs.size() && r.specs[i].text == text)
            ++i;
        while (j < t.specs.size() && t.specs[j].text == text)
            ++j;
        const int a = int(i - i0);
        const int b = int(j - j0);
        if (a == b)
            continue;
        const qsizetype order = a > 0 ? r.specs[i0].pos : translationFirst + t.specs[j0].pos;
        found.append({order, {a > b ? Kind::SpecifierMissing : Kind::SpecifierExtra,
                              text.toString(), a, b}});
    }
    std::sort(found.begin(), found.end(),
              [](const TFound &x, const TFound &y) { return x.order < y.order; });
    for (const TFound &f : found)
        out.append(f.problem);
}

} // namespace

bool IsUntranslated(QStringView translation)
{
    for (const QChar c : translation)
        if (c.unicode() > 0x20)
            return false;
    return true;
}

QList<TMarkerProblem> CheckMarkers(QStringView reference, QStringView translation)
{
    if (IsUntranslated(translation))
        return {};
    // The common case, kept free of work and allocation: plain texts on both sides.
    if (!hasMarkerChar(reference) && !hasMarkerChar(translation))
        return {};

    TScan r;
    TScan t;
    scan(reference, r);
    scan(translation, t);
    QList<TMarkerProblem> out;
    compareSpecifiers(r, t, out);
    if (r.separators != t.separators)
        out.append({Kind::SeparatorCount, QStringLiteral("|"), r.separators, t.separators});
    if (r.accelerator != t.accelerator)
        out.append({r.accelerator ? Kind::AcceleratorMissing : Kind::AcceleratorExtra,
                    QStringLiteral("&"), int(r.accelerator), int(t.accelerator)});
    return out;
}

QString MarkerProblemTextFr(const TMarkerProblem &p)
{
    const QString counts = QStringLiteral("%1 dans l'original, %2 dans la traduction")
                               .arg(p.inReference)
                               .arg(p.inTranslation);
    switch (p.kind) {
    case Kind::SpecifierMissing:
        if (p.inTranslation == 0)
            return QStringLiteral("« %1 » manque dans la traduction").arg(p.marker);
        return QStringLiteral("« %1 » : %2").arg(p.marker, counts);
    case Kind::SpecifierExtra:
        if (p.inReference == 0)
            return QStringLiteral("« %1 » en trop dans la traduction").arg(p.marker);
        return QStringLiteral("« %1 » : %2").arg(p.marker, counts);
    case Kind::SeparatorCount:
        return QStringLiteral("%1 « | » dans l'original, %2 dans la traduction")
            .arg(p.inReference)
            .arg(p.inTranslation);
    case Kind::AcceleratorMissing:
        return QStringLiteral("« & » (raccourci) manque dans la traduction");
    case Kind::AcceleratorExtra:
        return QStringLiteral("« & » (raccourci) en trop dans la traduction");
    }
    return {};
}

QString MarkerProblemTextEn(const TMarkerProblem &p)
{
    const QString counts = QStringLiteral("%1 in the reference, %2 in the translation")
                               .arg(p.inReference)
                               .arg(p.inTranslation);
    switch (p.kind) {
    case Kind::SpecifierMissing:
        if (p.inTranslation == 0)
            return QStringLiteral("\"%1\" is missing from the translation").arg(p.marker);
        return QStringLiteral("\"%1\": %2").arg(p.marker, counts);
    case Kind::SpecifierExtra:
        if (p.inReference == 0)
            return QStringLiteral("\"%1\" is not in the reference").arg(p.marker);
        return QStringLiteral("\"%1\": %2").arg(p.marker, counts);
    case Kind::SeparatorCount:
        return QStringLiteral("%1 \"|\" in the reference, %2 in the translation")
            .arg(p.inReference)
            .arg(p.inTranslation);
    case Kind::AcceleratorMissing:
        return QStringLiteral("accelerator \"&\" is missing from the translation");
    case Kind::AcceleratorExtra:
        return QStringLiteral("accelerator \"&\" is not in the reference");
    }
    return {};
}
