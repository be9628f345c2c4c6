#pragma once

#include <QByteArrayView>
#include <QString>
#include <QStringView>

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

quint32 Hash(TRule rule, const TName &name);
bool Same(TRule rule, const TName &a, const TName &b);

} // namespace LngFold
