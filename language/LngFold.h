#pragma once

#include <QByteArrayView>
#include <QString>
#include <QStringView>

#include <array>

// How the document matches section names and keys: two names match when their upper-case
// forms are equal. A name is either bytes in the document's own buffer (Windows-1252 or UTF-8)
// or text that was passed in or written later; both forms compare alike.
namespace LngFold {

enum class TRule {
    Ansi,     // Windows-1252 files: the code page's one-to-one upper-case mapping (ß, µ stay)
    Unicode,  // UTF-8 and UTF-16 files: QChar::toUpper of each code point (simple mapping)
};

struct TName
{
    TName(QByteArrayView b) : bytes(b), isText(false) {}
    TName(QStringView t) : text(t), isText(true) {}

    QByteArrayView bytes;   // Windows-1252 under TRule::Ansi, UTF-8 under TRule::Unicode
    QStringView text;
    bool isText;
};

// A key handed from one file's lines to a document: bytes of that file under its rule, or text.
struct TKey
{
    TRule rule;
    TName name;

    QString Text() const;   // decoded
};

// The upper-case form of one character under a rule.
char32_t Upper(TRule rule, char32_t c);

// True when two cursors (anything with bool next(char32_t &)) give the same characters.
template<class A, class B>
bool SameSequence(A a, B b)
{
    char32_t x = 0;
    char32_t y = 0;
    for (;;) {
        const bool ha = a.next(x);
        const bool hb = b.next(y);
        if (ha != hb)
            return false;
        if (!ha)
            return true;
        if (x != y)
            return false;
    }
}

// Matching under this rule: names that match hash alike.
quint32 Hash(TRule rule, const TName &name);
bool Same(TRule rule, const TName &a, const TName &b);

// What both matching rules share (this one and the loaded sheet's, LngKeyFold): the FNV-1a hash
// of the characters a name gives, and the Windows-1252 case of comparing bytes through a table
// of the character each byte stands for.
using TByteTable = std::array<char32_t, 256>;

constexpr quint32 HashBasis = 2166136261u;
inline quint32 HashStep(quint32 h, char32_t c)
{
    return (h ^ quint32(c)) * 16777619u;
}

template<class Cursor>
quint32 HashOf(Cursor a)
{
    quint32 h = HashBasis;
    char32_t c;
    while (a.next(c))
        h = HashStep(h, c);
    return h;
}

inline quint32 HashBytes(const TByteTable &table, QByteArrayView bytes)
{
    quint32 h = HashBasis;
    for (char ch : bytes)
        h = HashStep(h, table[static_cast<unsigned char>(ch)]);
    return h;
}

inline bool SameBytes(const TByteTable &table, QByteArrayView a, QByteArrayView b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i)
        if (table[static_cast<unsigned char>(a[i])] != table[static_cast<unsigned char>(b[i])])
            return false;
    return true;
}

} // namespace LngFold
