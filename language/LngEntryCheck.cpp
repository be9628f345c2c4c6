/*
 * Turns the save's line check into answers for one entry while the translator types. It builds the
 * line the way it would be written, asks LngSaveCheck about it, words the result in French, and
 * lists the characters an encoding cannot hold. Every judgement comes from LngSaveCheck, so the
 * warnings shown in the window match what a save refuses.
 */
#include "LngEntryCheck.h"

namespace LngEntryCheck {

namespace {

QString codePoint(char32_t c)
{
    // The code is padded to at least four hex digits and can be longer, so 0x410 gives "U+0410"
    // and 0x1F600 gives "U+1F600".
    return QStringLiteral("U+%1").arg(uint(c), 4, 16, QLatin1Char('0')).toUpper();
}

bool isSurrogate(char32_t c)
{
    return c >= 0xD800 && c <= 0xDFFF;
}

// A character as the window names it: « А » (U+0410).
QString shownCharacter(char32_t c)
{
    return QStringLiteral("« %1 » (%2)").arg(QString::fromUcs4(&c, 1), codePoint(c));
}

} // namespace

std::optional<LngSaveCheck::TLineProblem> Problem(QStringView Key, QStringView Value,
                                                  TLngEncoding Encoding)
{
    // As TLngDocument writes it: the key as given, its first "=" where the line splits.
    QString line;
    line.reserve(Key.size() + 1 + Value.size());
    line.append(Key).append(u'=').append(Value);
    // indexOf finds the first "=", which lies inside Key when Key holds one, and Key.size() tells
    // the check where the key really ends. For example, Key "a=b" with Value "c" gives "a=b=c"
    // with the split at 1 but a key length of 3, which is how the line check can report
    // KeyHoldsEquals.
    return LngSaveCheck::LineProblem(line, line.indexOf(u'='), Key.size(), Encoding);
}

QString ProblemTextFr(const LngSaveCheck::TLineProblem &Problem, TLngEncoding Encoding)
{
    using Kind = LngSaveCheck::TLineProblem::Kind;
    const QString cannot = QStringLiteral(", qu'un fichier de langue ne peut pas enregistrer");
    switch (Problem.kind) {
    case Kind::KeyLineBreak:
        return QStringLiteral("La clé contient un saut de ligne") + cannot;
    case Kind::ValueLineBreak:
        return QStringLiteral("La traduction contient un saut de ligne") + cannot;
    case Kind::Zero:
        return QStringLiteral("La traduction contient un caractère nul (U+0000)") + cannot;
    case Kind::KeyHoldsEquals:
        return QStringLiteral("La clé contient « = » : la ligne serait relue sous une clé plus courte");
    case Kind::ReadsAsComment:
        return QStringLiteral("La clé commence par « ; » : la ligne serait relue comme un "
                              "commentaire et perdue");
    case Kind::ReadsAsHeader:
        return QStringLiteral("La clé commence par « [ » et la traduction finit par « ] » : la "
                              "ligne serait relue comme l'en-tête d'une fiche");
    case Kind::Unencodable:
        break;
    }
    // No encoding can write a lone surrogate, so offering UTF-8 would not help here; a separate
    // message is used instead.
    if (isSurrogate(Problem.bad))
        return QStringLiteral("La traduction contient une moitié de caractère isolée (%1), "
                              "qu'aucun codage ne peut enregistrer")
            .arg(codePoint(Problem.bad));
    // Only Windows-1252 lacks characters; the save offers UTF-8 rather than refusing.
    return QStringLiteral("%1 n'existe pas dans le codage %2 de ce fichier : la sauvegarde "
                          "proposera de l'enregistrer en UTF-8")
        .arg(shownCharacter(Problem.bad), LngCodec::EncodingName(Encoding));
}

QList<char32_t> MissingCharacters(const QStringList &Texts, TLngEncoding Encoding)
{
    QList<char32_t> found;
    for (const QString &text : Texts) {
        // Unencodable returns the first character the encoding cannot hold, or 0 when there is
        // none. Testing the whole text first means a text that fits never goes through the
        // character-by-character walk.
        if (!LngSaveCheck::Unencodable(text, Encoding))
            continue;
        // One character at a time through the save's own test.
        for (qsizetype i = 0; i < text.size();) {
            // A valid pair is tested as one unit, so the reported character is its full code point
            // rather than its halves. A lone half is tested by itself and then skipped below.
            const qsizetype size = text[i].isHighSurrogate() && i + 1 < text.size()
                    && text[i + 1].isLowSurrogate() ? 2 : 1;
            const char32_t bad = LngSaveCheck::Unencodable(QStringView(text).sliced(i, size), Encoding);
            // contains is a linear search; appending keeps the characters in the order they first
            // appear across all the texts.
            if (bad && !isSurrogate(bad) && !found.contains(bad))
                found.append(bad);
            i += size;
        }
    }
    return found;
}

} // namespace LngEntryCheck
