/*
 * Runs the checks a save needs on section names and written lines. Each Holds/Reads test looks at
 * one text alone. NameProblem and LineProblem run those tests in a fixed order and return only the
 * first that fails, as the end of a sentence. LineProblem also returns the key and a Kind.
 * describeChar and cannotEncode word a character the encoding cannot hold.
 */
#include "LngSaveCheck.h"

#include "LngLines.h"

namespace LngSaveCheck {

namespace {

const QString CannotCarry = QStringLiteral("which a language file cannot carry");

QString describeChar(char32_t c)
{
    // Padded to four uppercase hex digits: 0xE9 gives "U+00E9", 0x1F600 gives "U+1F600".
    const QString code = QStringLiteral("U+%1").arg(uint(c), 4, 16, QLatin1Char('0')).toUpper();
    // A surrogate on its own has no character to show, so only its code is given.
    if (c >= 0xD800 && c <= 0xDFFF)
        return code;
    return QStringLiteral("\"%1\" (%2)").arg(QString::fromUcs4(&c, 1), code);
}

QString cannotEncode(char32_t bad, TLngEncoding encoding)
{
    return QStringLiteral("the character %1 cannot be written in %2")
        .arg(describeChar(bad), LngCodec::EncodingName(encoding));
}

} // namespace

bool HoldsLineBreak(QStringView text)
{
    return text.contains(u'\r') || text.contains(u'\n');
}

bool HoldsZero(QStringView text)
{
    return text.contains(QChar(0));
}

bool ReadsAsComment(QStringView key)
{
    return LngLines::Trim(key).startsWith(u';');
}

bool ReadsAsHeader(QStringView key, QStringView value)
{
    return LngLines::Trim(key).startsWith(u'[') && LngLines::Trim(value).endsWith(u']');
}

char32_t Unencodable(QStringView text, TLngEncoding encoding)
{
    // A lone surrogate fails in every encoding, so it is looked for first.
    if (const char32_t lone = LngCodec::LoneSurrogate(text))
        return lone;
    // Only Windows-1252 has more characters it cannot take.
    if (encoding != TLngEncoding::Windows1252)
        return 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        // A surrogate never passes here, even if the code page lookup gives it a byte.
        if (LngCodec::AnsiByte(c) >= 0 && !QChar::isSurrogate(c))
            continue;
        // A well-formed pair is reported as the whole character: 0xD83D followed by 0xDE00 gives
        // U+1F600.
        if (QChar::isHighSurrogate(c) && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            return QChar::surrogateToUcs4(c, text[i + 1].unicode());
        return c;
    }
    return 0;
}

QString Shown(QString text)
{
    // CR is replaced before LF, so a CRLF shows as \r\n.
    text.replace(u'\r', QLatin1String("\\r"));
    text.replace(u'\n', QLatin1String("\\n"));
    text.replace(QChar(0), QLatin1String("\\0"));
    return text;
}

std::optional<QString> NameProblem(QStringView name, TLngEncoding encoding)
{
    const QString shown = Shown(name.toString());
    if (HoldsLineBreak(name))
        return QStringLiteral("the name of sheet \"%1\" holds a line break, %2").arg(shown, CannotCarry);
    if (HoldsZero(name))
        return QStringLiteral("the name of sheet \"%1\" holds a zero character (U+0000), %2").arg(shown, CannotCarry);
    if (const char32_t bad = Unencodable(name, encoding))
        return QStringLiteral("in the name of sheet \"%1\", %2").arg(shown, cannotEncode(bad, encoding));
    return std::nullopt;
}

std::optional<TLineProblem> LineProblem(QStringView text, qsizetype eq, qsizetype keyLength,
                                        TLngEncoding encoding)
{
    using Kind = TLineProblem::Kind;
    // With no "=" the key is empty and the whole text is the value. For "a=b=c" with eq 1, the key
    // is "a" and the value is "b=c".
    const QStringView key = eq < 0 ? QStringView() : text.first(eq);
    const QStringView value = eq < 0 ? text : text.sliced(eq + 1);
    if (HoldsLineBreak(key))
        return TLineProblem{key.toString(), "the key holds a line break, " + CannotCarry,
                            Kind::KeyLineBreak};
    if (HoldsLineBreak(value))
        return TLineProblem{key.toString(), "the value holds a line break, " + CannotCarry,
                            Kind::ValueLineBreak};
    // The zero test runs on the whole text, after both line-break tests, so a line break is
    // reported first.
    if (HoldsZero(text))
        return TLineProblem{key.toString(), "the text holds a zero character (U+0000), " + CannotCarry,
                            Kind::Zero};
    // A key "a=b" written with value "c" gives text "a=b=c", eq 1 and keyLength 3; the message
    // names the full key "a=b".
    if (eq >= 0 && keyLength != eq)
        return TLineProblem{text.first(keyLength).toString(),
                            QStringLiteral("the key holds \"=\", so the line would read back under the shorter key before it"),
                            Kind::KeyHoldsEquals};
    // The comment and header tests apply only to keyed lines.
    if (eq >= 0 && ReadsAsComment(key))
        return TLineProblem{key.toString(),
                            QStringLiteral("the key begins with \";\", so the line would read back as a comment and be lost"),
                            Kind::ReadsAsComment};
    if (eq >= 0 && ReadsAsHeader(key, value))
        return TLineProblem{key.toString(),
                            QStringLiteral("the key begins with \"[\" and the value ends with \"]\", so the line would read back as the header of a sheet"),
                            Kind::ReadsAsHeader};
    // The encoding is tested last, so any problem with the line's shape is reported before it.
    if (const char32_t bad = Unencodable(text, encoding))
        return TLineProblem{key.toString(), cannotEncode(bad, encoding), Kind::Unencodable, bad};
    return std::nullopt;
}

} // namespace LngSaveCheck
