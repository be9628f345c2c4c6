#include "TLngEntries.h"

int TLngEntries::Count() const
{
    return int(FLines.size());
}

const QString &TLngEntries::Line(int i) const
{
    return FLines.at(i);
}

QString TLngEntries::Key(int i) const
{
    const QString &line = FLines.at(i);
    const qsizetype eq = line.indexOf(u'=');
    return eq < 0 ? QString() : line.left(eq);
}

QString TLngEntries::Fold(QStringView key)
{
    // Per character, as QString::compare(..., Qt::CaseInsensitive) compares: never the full
    // folding that turns one character into several.
    QString folded;
    folded.reserve(key.size());
    for (qsizetype i = 0; i < key.size(); ++i) {
        char32_t c = key[i].unicode();
        if (QChar::isHighSurrogate(c) && i + 1 < key.size() && key[i + 1].isLowSurrogate())
            c = QChar::surrogateToUcs4(char16_t(c), key[++i].unicode());
        const char32_t f = QChar::toCaseFolded(c);
        if (QChar::requiresSurrogates(f)) {
            folded.append(QChar(QChar::highSurrogate(f)));
            folded.append(QChar(QChar::lowSurrogate(f)));
        } else {
            folded.append(QChar(char16_t(f)));
        }
    }
    return folded;
}

QString TLngEntries::Value(const QString &key) const
{
    if (!FIndexed) {
        FIndex.reserve(FLines.size());
        // From the bottom up, so that the first line with a key is the one left standing.
        for (qsizetype i = FLines.size() - 1; i >= 0; --i) {
            const qsizetype eq = FLines[i].indexOf(u'=');
            if (eq >= 0)
                FIndex.insert(Fold(QStringView(FLines[i]).first(eq)), int(i));
        }
        FIndexed = true;
    }
    const auto it = FIndex.constFind(Fold(key));
    if (it == FIndex.cend())
        return {};
    const QString &line = FLines[*it];
    return line.mid(line.indexOf(u'=') + 1);
}

void TLngEntries::Clear()
{
    Assign({});
}

void TLngEntries::Assign(QStringList lines)
{
    FLines = std::move(lines);
    FIndex.clear();
    FIndexed = false;
}
