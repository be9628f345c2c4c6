#pragma once

#include <QByteArrayView>
#include <QString>
#include <QStringView>

#include <array>
#include <cstring>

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
    // The key as a document under Rule matches it: bytes under another rule are decoded into
    // holder, which must outlive the name.
    TName Under(TRule Rule, QString &holder) const
    {
        if (name.isText || rule == Rule)
            return name;
        holder = Text();
        return TName(QStringView(holder));
    }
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

// What both matching rules share (this one and the loaded sheet's, LngKeyFold): one hash
// of the characters a name gives, and the Windows-1252 case of comparing bytes through a table
// of the character each byte stands for.
using TByteTable = std::array<char32_t, 256>;

// Mixes a name's characters into a hash four at a time: one multiplication per character would
// make hashing the keys of a large file wait on one long chain of them. Equal sequences of
// characters give equal hashes, however they are fed in.
class THashMixer
{
public:
    void Add(char32_t c)
    {
        FAcc = (FAcc << 16) ^ c;
        if (++FCount == 4)
            Flush();
    }
    // Four characters at once, as four calls of Add would take them when none is pending.
    void Add4(char32_t a, char32_t b, char32_t c, char32_t d)
    {
        FAcc = (FAcc << 16) ^ a;
        FAcc = (FAcc << 16) ^ b;
        FAcc = (FAcc << 16) ^ c;
        FAcc = (FAcc << 16) ^ d;
        FCount += 4;
        Flush();
    }
    // Four characters already packed as Add4 packs them (the first in the highest 16 bits), when
    // none is pending.
    void AddPacked(quint64 four)
    {
        FAcc = four;
        Flush();
    }
    // The last one to three characters, packed as Add packs them, when none is pending.
    void AddLast(quint64 packed, int count)
    {
        FAcc = packed;
        FCount = count;
    }
    quint32 Result() const
    {
        quint64 h = (FHash ^ FAcc ^ (quint64(FCount) << 62)) * 0xC4CEB9FE1A85EC53ull;
        return quint32(h ^ (h >> 29));
    }

private:
    void Flush()
    {
        FHash = (FHash ^ FAcc) * 0xFF51AFD7ED558CCDull;
        FHash ^= FHash >> 32;
        FAcc = 0;
        FCount = 0;
    }

    quint64 FHash = 0x9E3779B97F4A7C15ull;
    quint64 FAcc = 0;
    int FCount = 0;
};

template<class Cursor>
quint32 HashOf(Cursor a)
{
    THashMixer h;
    char32_t c;
    while (a.next(c))
        h.Add(c);
    return h.Result();
}

// The same hash for bytes that stand for one character each, as the table gives it.
inline quint32 HashBytes(const TByteTable &table, QByteArrayView bytes)
{
    const auto *p = reinterpret_cast<const unsigned char *>(bytes.data());
    const auto *e = p + bytes.size();
    THashMixer h;
    for (; e - p >= 4; p += 4)
        h.Add4(table[p[0]], table[p[1]], table[p[2]], table[p[3]]);
    for (; p < e; ++p)
        h.Add(table[*p]);
    return h.Result();
}

inline bool SameBytes(const TByteTable &table, QByteArrayView a, QByteArrayView b)
{
    if (a.size() != b.size())
        return false;
    // A translation mostly spells its keys as the reference does: equal bytes need no table.
    if (a.size() == 0 || std::memcmp(a.data(), b.data(), size_t(a.size())) == 0)
        return true;
    for (qsizetype i = 0; i < a.size(); ++i)
        if (table[static_cast<unsigned char>(a[i])] != table[static_cast<unsigned char>(b[i])])
            return false;
    return true;
}

} // namespace LngFold
