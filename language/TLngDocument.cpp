#include "TLngDocument.h"

#include "EFileError.h"
#include "LngBlockList.h"
#include "LngBuffer.h"
#include "LngFold.h"
#include "LngLines.h"
#include "LngNameIndex.h"
#include "LngSheetLines.h"
#include "LngWriter.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringDecoder>
#include <QSysInfo>

#include <cerrno>
#include <cstring>
#include <limits>
#include <memory>
#include <vector>

using LngFold::TName;
using LngFold::TRule;
using LngLines::TLineKind;

namespace {

// True when every surrogate of the text stands in a high-low pair.
bool IsWellFormed(QStringView text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            ++i;
        else if (c.isSurrogate())
            return false;
    }
    return true;
}

using TLine = TLngLine;
constexpr quint32 NoEq = TLngLine::NoEq;

struct TSectionExtra
{
    std::vector<TLine> added;   // lines appended by WriteValue, after those read from the file
    TLngNameIndex keys;         // folded key -> last line with it, built at the first look-up
    // Lines that a later line of the same key hides (set with the index: lines written later
    // never hide one, as a key already present is replaced in place).
    std::vector<bool> hidden;
    qint64 next = 0;            // the line after the last one found: tried first
};

struct TSection
{
    qint64 nameStart = 0;  // offset in the buffer; below 0: -1 - the index of its owned name
    quint32 nameLen = 0;
    qint64 first = 0;      // the lines read from the file: first .. first + count - 1 of the store
    qint64 count = 0;
    std::unique_ptr<TSectionExtra> extra;
};

inline qint64 ownedRef(size_t index)
{
    return -1 - qint64(index);
}

inline size_t ownedIndex(qint64 ref)
{
    return size_t(-1 - ref);
}

// The operating system's text for an error, as it ends a message: without blanks, line breaks
// and full stops at its end.
QString trimReason(QString reason)
{
    qsizetype e = reason.size();
    while (e > 0 && (reason[e - 1].unicode() <= ' ' || reason[e - 1] == u'.'))
        --e;
    reason.truncate(e);
    return reason;
}

// A name as it stands in a message: line breaks and zero characters made visible.
QString shown(QString text)
{
    text.replace(u'\r', QLatin1String("\\r"));
    text.replace(u'\n', QLatin1String("\\n"));
    text.replace(QChar(0), QLatin1String("\\0"));
    return text;
}

// The first half of a surrogate pair that stands alone (no encoding can write it), or 0.
char32_t loneSurrogate(QStringView text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (QChar::isHighSurrogate(c) && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            ++i;
        else if (QChar::isSurrogate(c))
            return c;
    }
    return 0;
}

// Trims as the reader does: every character up to U+0020 and no other.
QStringView trimBlanks(QStringView text)
{
    qsizetype b = 0;
    qsizetype e = text.size();
    while (b < e && text[b].unicode() <= ' ')
        ++b;
    while (e > b && text[e - 1].unicode() <= ' ')
        --e;
    return text.sliced(b, e - b);
}

QString describeChar(char32_t c)
{
    const QString code = QStringLiteral("U+%1").arg(uint(c), 4, 16, QLatin1Char('0')).toUpper();
    if (c >= 0xD800 && c <= 0xDFFF)
        return code;
    return QStringLiteral("\"%1\" (%2)").arg(QString::fromUcs4(&c, 1), code);
}

} // namespace

struct TLngDocument::TData
{
    QString fileName;
    TLngEncoding encoding = TLngEncoding::Windows1252;
    bool fileRead = false;
    // the file as read (UTF-16 files: as UTF-8); shared with the loaded sheets that point into it
    std::shared_ptr<TLngBuffer> bytes = std::make_shared<TLngBuffer>();
    TLngBlockList<TLine, 12> lines;         // every line read from the file, in file order
    TLngBlockList<TSection, 10> sections;
    qint64 sectionCount = 0;
    std::vector<QString> owned;             // names and lines written since the file was read
    TLngNameIndex sectionIndex;             // folded name -> last section with it
    mutable QByteArray encoded;             // while saving: the last owned text encoded

    TRule rule() const
    {
        return encoding == TLngEncoding::Windows1252 ? TRule::Ansi : TRule::Unicode;
    }

    QString absolutePath() const { return QFileInfo(fileName).absoluteFilePath(); }

    QByteArrayView span(qint64 start, qint64 len) const
    {
        return QByteArrayView(bytes->Data() + start, len);
    }

    QString decode(QByteArrayView b) const
    {
        if (rule() == TRule::Ansi)
            return LngCodec::DecodeAnsi(b.data(), b.size());
        return utf8Decoder().decode(b);
    }

    // QString::fromUtf8 would drop a U+FEFF at the start of a name or value.
    static QStringDecoder utf8Decoder()
    {
        return QStringDecoder(QStringDecoder::Utf8,
                              QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    }

    // ---- sections

    TName nameOf(const TSection &s) const
    {
        if (s.nameStart < 0)
            return TName(QStringView(owned[ownedIndex(s.nameStart)]));
        return TName(span(s.nameStart, s.nameLen));
    }

    QString nameText(const TSection &s) const
    {
        if (s.nameStart < 0)
            return owned[ownedIndex(s.nameStart)];
        return decode(span(s.nameStart, s.nameLen));
    }

    void putSection(qint32 i)
    {
        const TName name = nameOf(sections[i]);
        sectionIndex.Put(LngFold::Hash(rule(), name), i, [&](qint32 j) {
            return LngFold::Same(rule(), nameOf(sections[j]), name);
        });
    }

    qint32 findSection(QStringView name)
    {
        if (!sectionIndex.Built()) {
            sectionIndex.Reserve(sectionCount);
            for (qint32 i = 0; i < sectionCount; ++i)
                putSection(i);
            sectionIndex.SetBuilt();
        }
        const TName wanted(name);
        return sectionIndex.Find(LngFold::Hash(rule(), wanted), [&](qint32 j) {
            return LngFold::Same(rule(), nameOf(sections[j]), wanted);
        });
    }

    qint32 addSection(const QString &name)
    {
        owned.push_back(name);
        TSection s;
        s.nameStart = ownedRef(owned.size() - 1);
        s.first = lines.Size();
        sections.Push(std::move(s));
        const auto i = qint32(sectionCount++);
        if (sectionIndex.Built())
            putSection(i);
        return i;
    }

    // ---- lines

    static qint64 lineCount(const TSection &s)
    {
        return s.count + (s.extra ? qint64(s.extra->added.size()) : 0);
    }

    TLine &line(TSection &s, qint64 i)
    {
        return i < s.count ? lines[s.first + i] : s.extra->added[size_t(i - s.count)];
    }

    TSectionExtra &extraOf(TSection &s)
    {
        if (!s.extra)
            s.extra = std::make_unique<TSectionExtra>();
        return *s.extra;
    }

    // The key of an entry: its text before the first "=" (a span is trimmed on its right; its
    // left end is the start of the trimmed line).
    TName keyOf(const TLine &l) const
    {
        if (l.start < 0)
            return TName(QStringView(owned[ownedIndex(l.start)]).first(l.eq));
        return TName(LngLines::TrimRight(span(l.start, l.eq)));
    }

    QString keyText(const TLine &l) const
    {
        if (l.eq == NoEq)
            return {};
        const TName k = keyOf(l);
        return k.isText ? k.text.toString() : decode(k.bytes);
    }

    QString valueText(const TLine &l) const
    {
        if (l.start < 0)
            return owned[ownedIndex(l.start)].mid(qsizetype(l.eq) + 1);
        return decode(LngLines::TrimLeft(span(l.start + l.eq + 1, l.len - l.eq - 1)));
    }

    // The stored line: key=value without blanks around "=", or the bare line's trimmed text.
    QString lineText(const TLine &l) const
    {
        if (l.start < 0)
            return owned[ownedIndex(l.start)];
        if (l.eq == NoEq)
            return decode(span(l.start, l.len));
        const QByteArrayView key = LngLines::TrimRight(span(l.start, l.eq));
        const QByteArrayView value = LngLines::TrimLeft(span(l.start + l.eq + 1, l.len - l.eq - 1));
        if (key.size() == l.eq && value.data() == key.data() + l.eq + 1)
            return decode(span(l.start, l.len));
        // One allocation: a byte never gives more than one UTF-16 unit.
        QString text(key.size() + 1 + value.size(), Qt::Uninitialized);
        QChar *out = decodeTo(text.data(), key);
        *out++ = u'=';
        out = decodeTo(out, value);
        text.truncate(out - text.constData());
        return text;
    }

    QChar *decodeTo(QChar *out, QByteArrayView b) const
    {
        if (rule() == TRule::Ansi) {
            for (char c : b)
                *out++ = QChar(char16_t(LngCodec::AnsiChar(static_cast<unsigned char>(c))));
            return out;
        }
        return utf8Decoder().appendToBuffer(out, b);
    }

    void putKey(TSection &s, qint64 i, quint32 hash)
    {
        const TName key = keyOf(line(s, i));
        const qint32 hidden = s.extra->keys.Put(hash, qint32(i), [&](qint32 j) {
            return LngFold::Same(rule(), keyOf(line(s, j)), key);
        });
        if (hidden >= 0) {
            // A line written after the index was built can hide one too: a key holding "=" is
            // stored as a line whose own key is the text before that "=".
            if (size_t(hidden) >= s.extra->hidden.size())
                s.extra->hidden.resize(size_t(lineCount(s)), false);
            s.extra->hidden[size_t(hidden)] = true;
        }
    }

    void buildKeys(TSection &s)
    {
        TSectionExtra &x = *s.extra;
        const qint64 n = lineCount(s);
        x.keys.Reserve(n);
        x.hidden.assign(size_t(n), false);
        // The hashes first, in one pass over the bytes; then the insertions, each slot fetched
        // a few lines ahead. A bare line has no key.
        constexpr qint64 Ahead = 16;
        std::vector<quint32> hashes(static_cast<size_t>(n));
        for (qint64 i = 0; i < n; ++i) {
            const TLine &l = line(s, i);
            hashes[size_t(i)] = l.eq == NoEq ? 0 : LngFold::Hash(rule(), keyOf(l));
        }
        for (qint64 i = 0; i < n; ++i) {
            if (i + Ahead < n)
                x.keys.Prefetch(hashes[size_t(i + Ahead)]);
            if (line(s, i).eq != NoEq)
                putKey(s, i, hashes[size_t(i)]);
        }
        x.keys.SetBuilt();
    }

    qint64 findKey(TSection &s, const TName &wanted)
    {
        TSectionExtra &x = extraOf(s);
        if (!x.keys.Built())
            buildKeys(s);
        // Keys mostly come in the order of the file (a sheet read or saved entry by entry), so
        // the line after the last one found is tried before a look-up in a large index. It is
        // the right one only when no later line hides it.
        if (x.next < lineCount(s)) {
            const TLine &l = line(s, x.next);
            const bool hidden = size_t(x.next) < x.hidden.size() && x.hidden[size_t(x.next)];
            if (l.eq != NoEq && !hidden && LngFold::Same(rule(), keyOf(l), wanted))
                return x.next++;
        }
        const qint64 found = x.keys.Find(LngFold::Hash(rule(), wanted), [&](qint32 j) {
            return LngFold::Same(rule(), keyOf(line(s, j)), wanted);
        });
        if (found >= 0)
            x.next = found + 1;
        return found;
    }

    // A key as this document matches it: bytes under another rule are decoded into holder.
    TName nameFor(const LngFold::TKey &key, QString &holder) const
    {
        if (key.name.isText || key.rule == rule())
            return key.name;
        holder = key.Text();
        return TName(QStringView(holder));
    }

    // Whether line l already stands as key=value, in that very spelling, so that writing it again
    // would change nothing, not even the bytes of a save. Only checked where that is cheap and
    // sure: written lines, and lines of Windows-1252 files, whose bytes and characters map one to
    // one (a UTF-8 line's bytes may hold what would not read back as they stand).
    bool readsAs(const TLine &l, const TName &key, const QString &value) const
    {
        if (l.start < 0) {
            if (!key.isText)
                return false;
            const QStringView text(owned[ownedIndex(l.start)]);
            return text.size() == key.text.size() + 1 + value.size() && text.startsWith(key.text)
                   && text[key.text.size()] == u'=' && text.endsWith(value);
        }
        if (rule() != TRule::Ansi)
            return false;
        const QByteArrayView k = LngLines::TrimRight(span(l.start, l.eq));
        const QByteArrayView v = LngLines::TrimLeft(span(l.start + l.eq + 1, l.len - l.eq - 1));
        if (key.isText ? !sameAnsi(k, key.text) : k != key.bytes)
            return false;
        return sameAnsi(v, value);
    }

    static bool sameAnsi(QByteArrayView b, QStringView text)
    {
        if (b.size() != text.size())
            return false;
        for (qsizetype i = 0; i < b.size(); ++i)
            if (LngCodec::AnsiChar(static_cast<unsigned char>(b[i])) != text[i].unicode())
                return false;
        return true;
    }

    void writeValue(const QString &section, const LngFold::TKey &key, const QString &value)
    {
        qint32 si = findSection(section);
        if (si < 0)
            si = addSection(section);
        TSection &s = sections[si];
        QString holder;
        const TName name = nameFor(key, holder);
        const qint64 li = findKey(s, name);
        if (li >= 0 && readsAs(line(s, li), name, value))
            return;
        QString text = (name.isText ? name.text.toString() : key.Text()) + u'=' + value;
        const auto eq = quint32(text.indexOf(u'='));   // inside the key when the key holds one

        if (li >= 0) {
            // Replaced in place: its key matches, so the key index stays right.
            TLine &l = line(s, li);
            if (l.start < 0) {
                owned[ownedIndex(l.start)] = std::move(text);
            } else {
                owned.push_back(std::move(text));
                l.start = ownedRef(owned.size() - 1);
            }
            l.len = 0;
            l.eq = eq;
            return;
        }
        owned.push_back(std::move(text));
        TLine l{};
        l.start = ownedRef(owned.size() - 1);
        l.eq = eq;
        TSectionExtra &x = extraOf(s);
        x.added.push_back(l);
        if (x.keys.Built()) {
            const qint64 i = lineCount(s) - 1;
            putKey(s, i, LngFold::Hash(rule(), keyOf(line(s, i))));
        }
    }

    QString readValue(const QString &section, const LngFold::TKey &key, const QString &def)
    {
        const qint32 si = findSection(section);
        if (si < 0)
            return def;
        TSection &s = sections[si];
        QString holder;
        const qint64 li = findKey(s, nameFor(key, holder));
        if (li < 0)
            return def;
        return valueText(line(s, li));
    }

    // ---- reading

    [[noreturn]] void cannotOpen(const QString &reason) const
    {
        throw EFileError(QStringLiteral("Cannot open file \"%1\". %2")
                             .arg(absolutePath(), trimReason(reason)));
    }

    void load()
    {
        if (fileName.isEmpty())
            return;
        const QFileInfo info(fileName);
        if (!info.exists() || info.isDir())
            return;
        if (!info.isFile()) {
            // A pipe or a device: opening it could wait for ever, and a save would replace it.
            cannotOpen(QStringLiteral("It is not a regular file"));
        }

        QFile file(fileName);
        if (!file.open(QIODevice::ReadOnly))
            cannotOpen(file.errorString());
        // One read into one piece of memory.
        const qint64 size = file.size();
        char *data = bytes->Allocate(size);
        if (!data)
            cannotOpen(qt_error_string(ENOMEM));
        const qint64 got = size ? file.read(data, size) : 0;
        if (got < 0)
            cannotOpen(file.errorString());
        bytes->Truncate(got);
        file.close();
        fileRead = true;

        const auto *b = reinterpret_cast<const unsigned char *>(data);
        const qsizetype n = bytes->Size();
        if (n >= 3 && b[0] == 0xEF && b[1] == 0xBB && b[2] == 0xBF) {
            encoding = TLngEncoding::Utf8Bom;
            parse(3);
        } else if (n >= 4 && b[0] == 0xFF && b[1] == 0xFE && b[2] == 0 && b[3] == 0) {
            // Read as UTF-16, its zero units would be trimmed away and lost at the next save.
            cannotOpen(QStringLiteral("It is marked as UTF-32, which language files cannot be in; "
                                      "it was not read"));
        } else if (n >= 2 && ((b[0] == 0xFF && b[1] == 0xFE) || (b[0] == 0xFE && b[1] == 0xFF))) {
            // UTF-16 is held as UTF-8, so that one set of byte rules serves every file. The units
            // are put in this machine's order in place and converted straight from the buffer.
            encoding = b[0] == 0xFF ? TLngEncoding::Utf16LE : TLngEncoding::Utf16BE;
            const bool swap = (encoding == TLngEncoding::Utf16BE)
                              != (QSysInfo::ByteOrder == QSysInfo::BigEndian);
            char *units = data + 2;
            const qsizetype count = (n - 2) / 2;
            if (swap)
                for (qsizetype i = 0; i < count; ++i)
                    std::swap(units[2 * i], units[2 * i + 1]);
            // Held as UTF-8, a lone surrogate or a last odd byte could not be written back as it
            // stood: such a file is refused rather than changed behind the user's back.
            const QStringView text(reinterpret_cast<const char16_t *>(units), count);
            if (n % 2 || !IsWellFormed(text))
                cannotOpen(QStringLiteral("It is marked as UTF-16 but holds a broken character "
                                          "(an odd byte or a lone surrogate); it was not read"));
            bytes->Assign(text.toUtf8());
            parse(0);
        } else {
            // An 8-bit text holds no zero byte: such a file is in some other encoding, and
            // reading it as Windows-1252 would give a document that a save would then write back.
            if (std::memchr(data, 0, size_t(n)))
                cannotOpen(QStringLiteral(
                    "It holds a zero byte and has no byte-order mark, so it is no Windows-1252 "
                    "text file; it was not read"));
            parse(0);
        }
    }

    // Splits and sorts the lines in one pass, storing spans of the buffer.
    void parse(qsizetype from)
    {
        const char *base = bytes->Data();
        LngLines::TLineSplitter split(bytes->View().sliced(from));
        QByteArrayView raw;
        TSection *current = nullptr;
        while (split.Next(raw)) {
            const QByteArrayView t = LngLines::Trim(raw);
            qsizetype eq = -1;
            switch (LngLines::Classify(t, &eq)) {
            case TLineKind::Blank:
            case TLineKind::Comment:
                break;
            case TLineKind::Header: {
                const QByteArrayView name = LngLines::HeaderName(t);
                TSection s;
                s.nameStart = name.data() - base;
                s.nameLen = quint32(checkedLength(name.size()));
                s.first = lines.Size();
                current = &sections.Push(std::move(s));
                ++sectionCount;
                break;
            }
            case TLineKind::Entry:
            case TLineKind::Bare:
                if (!current)
                    break;   // before the first header: belongs to no section
                TLine l{};
                l.start = t.data() - base;
                l.len = quint32(checkedLength(t.size()));
                l.eq = eq < 0 ? NoEq : quint32(eq);
                lines.Push(std::move(l));
                ++current->count;
                break;
            }
        }
    }

    qsizetype checkedLength(qsizetype len) const
    {
        if (len >= qsizetype(NoEq))
            cannotOpen(QStringLiteral("A line is longer than 4 GB"));
        return len;
    }

    // ---- changing the encoding

    // Moves every name and line into owned text, so that the buffer (in the old encoding) can go.
    void materialise()
    {
        for (qint64 i = 0; i < sectionCount; ++i) {
            TSection &s = sections[i];
            if (s.nameStart >= 0) {
                owned.push_back(nameText(s));
                s.nameStart = ownedRef(owned.size() - 1);
                s.nameLen = 0;
            }
            const qint64 n = lineCount(s);
            for (qint64 j = 0; j < n; ++j) {
                TLine &l = line(s, j);
                if (l.start < 0)
                    continue;
                owned.push_back(lineText(l));
                const qsizetype eq = owned.back().indexOf(u'=');
                l.start = ownedRef(owned.size() - 1);
                l.len = 0;
                l.eq = eq < 0 ? NoEq : quint32(eq);
            }
            if (s.extra)
                s.extra->keys.Clear();
        }
        bytes = std::make_shared<TLngBuffer>();   // loaded sheets keep the old one as long as they need it
        sectionIndex.Clear();
    }

    // ---- saving
    //
    // A save runs in two passes: every written name and line is checked first, so that a
    // refusal comes before anything reaches the disk; then the text streams out through a
    // small buffer. Names and lines read from the file go out as their own bytes.

    [[noreturn]] void refuse(const QString &what) const
    {
        throw EFileError(QStringLiteral("Cannot save file \"%1\": %2; nothing was saved")
                             .arg(absolutePath(), what));
    }

    [[noreturn]] void refuseLine(const QString &sheet, const QString &key, const QString &why) const
    {
        refuse(QStringLiteral("in sheet \"%1\", key \"%2\", %3").arg(shown(sheet), shown(key), why));
    }

    QString cannotEncode(char32_t bad) const
    {
        return QStringLiteral("the character %1 cannot be written in %2")
            .arg(describeChar(bad), LngCodec::EncodingName(encoding));
    }

    // Owned text in the buffer's encoding, into `encoded`; false with the first character that
    // has no bytes there.
    bool encode(QStringView text, char32_t &bad) const
    {
        bad = loneSurrogate(text);
        if (bad)
            return false;
        if (rule() == TRule::Ansi)
            return LngCodec::EncodeAnsi(text, encoded, &bad);
        encoded = text.toUtf8();
        return true;
    }

    void checkName(const TSection &s) const
    {
        checkNameText(owned[ownedIndex(s.nameStart)]);
    }

    void checkNameText(const QString &name) const
    {
        if (name.contains(u'\r') || name.contains(u'\n'))
            refuse(QStringLiteral("the name of sheet \"%1\" holds a line break, which a language "
                                  "file cannot carry").arg(shown(name)));
        if (name.contains(QChar(0)))
            refuse(QStringLiteral("the name of sheet \"%1\" holds a zero character (U+0000), "
                                  "which a language file cannot carry").arg(shown(name)));
        char32_t bad = 0;
        if (!encode(name, bad))
            refuse(QStringLiteral("in the name of sheet \"%1\", %2").arg(shown(name), cannotEncode(bad)));
    }

    // A written line must read back as it stands in the document.
    void checkLine(const TSection &s, const TLine &l) const
    {
        checkLineText([&] { return nameText(s); }, owned[ownedIndex(l.start)], l.eq,
                      [&] { return keyText(l); });
    }

    // The same for the text of a line (its "=" at Eq, or NoEq) in the sheet that Sheet names.
    template <typename TSheet, typename TKeyText>
    void checkLineText(const TSheet &sheet, const QString &text, quint32 Eq,
                       const TKeyText &keyText) const
    {
        const QStringView key = Eq == NoEq ? QStringView() : QStringView(text).first(Eq);
        const QStringView value = Eq == NoEq ? QStringView(text)
                                             : QStringView(text).sliced(qsizetype(Eq) + 1);
        if (key.contains(u'\r') || key.contains(u'\n'))
            refuseLine(sheet(), key.toString(), QStringLiteral("the key holds a line break, which a language file cannot carry"));
        if (value.contains(u'\r') || value.contains(u'\n'))
            refuseLine(sheet(), key.toString(), QStringLiteral("the value holds a line break, which a language file cannot carry"));
        if (text.contains(QChar(0)))
            refuseLine(sheet(), key.toString(), QStringLiteral("the text holds a zero character (U+0000), which a language file cannot carry"));

        const QStringView tkey = trimBlanks(key);
        const QStringView tvalue = trimBlanks(value);
        if (Eq != NoEq) {
            if (tkey.startsWith(u';'))
                refuseLine(sheet(), key.toString(), QStringLiteral("the key begins with \";\", so the line would read back as a comment and be lost"));
            if (tkey.startsWith(u'[') && tvalue.endsWith(u']'))
                refuseLine(sheet(), key.toString(), QStringLiteral("the key begins with \"[\" and the value ends with \"]\", so the line would read back as the header of a sheet"));
        }
        char32_t bad = 0;
        if (!encode(text, bad))
            refuseLine(sheet(), keyText(), cannotEncode(bad));
    }

    // Throws the refusal of the first written name or line that cannot be saved.
    void check()
    {
        for (qint64 i = 0; i < sectionCount; ++i) {
            TSection &s = sections[i];
            if (s.nameStart < 0)
                checkName(s);
            const qint64 n = lineCount(s);
            for (qint64 j = 0; j < n; ++j) {
                const TLine &l = line(s, j);
                if (l.start < 0)
                    checkLine(s, l);
            }
        }
    }

    // Owned text that check() has passed.
    void writeOwned(TLngWriter &out, const QString &text) const
    {
        char32_t bad = 0;
        encode(text, bad);
        out.Append(encoded);
    }

    void writeLine(TLngWriter &out, const TLine &l) const
    {
        if (l.start < 0) {
            writeOwned(out, owned[ownedIndex(l.start)]);
        } else if (l.eq == NoEq) {
            out.Append(span(l.start, l.len));
        } else {
            out.Append(LngLines::TrimRight(span(l.start, l.eq)));
            out.Append('=');
            out.Append(LngLines::TrimLeft(span(l.start + l.eq + 1, l.len - l.eq - 1)));
        }
        out.Append("\r\n");
    }

    // The end of a line read from the file when the file holds it as it is written, CR LF
    // included (no blanks around its "="); else -1.
    qint64 endAsWritten(const TLine &l) const
    {
        if (l.start < 0)
            return -1;
        const auto *b = reinterpret_cast<const unsigned char *>(bytes->Data() + l.start);
        if (l.eq != NoEq && ((l.eq > 0 && b[l.eq - 1] <= ' ') || (l.eq + 1 < l.len && b[l.eq + 1] <= ' ')))
            return -1;
        const qint64 end = l.start + l.len + 2;
        if (end > bytes->Size() || b[l.len] != '\r' || b[l.len + 1] != '\n')
            return -1;
        return end;
    }

    // Lines that follow each other in the file as they are written go out as one span: most of
    // a large file is copied in a few pieces instead of four per line.
    void writeLines(TLngWriter &out, TSection &s)
    {
        const qint64 n = lineCount(s);
        qint64 j = 0;
        while (j < n) {
            const TLine &first = line(s, j++);
            qint64 end = endAsWritten(first);
            if (end < 0) {
                writeLine(out, first);
                continue;
            }
            while (j < n && line(s, j).start == end) {
                const qint64 next = endAsWritten(line(s, j));
                if (next < 0)
                    break;
                end = next;
                ++j;
            }
            out.Append(span(first.start, end - first.start));
        }
    }

    // The whole text of the file, in its encoding, with its mark; an empty document is an empty
    // file, whatever its encoding.
    void writeText(TLngWriter &out)
    {
        if (sectionCount == 0)
            return;
        if (encoding != TLngEncoding::Windows1252)
            out.Append("\xEF\xBB\xBF");   // U+FEFF, the mark (the writer gives UTF-16 its own)
        for (qint64 i = 0; i < sectionCount && !out.Failed(); ++i) {
            TSection &s = sections[i];
            out.Append('[');
            if (s.nameStart < 0)
                writeOwned(out, owned[ownedIndex(s.nameStart)]);
            else
                out.Append(span(s.nameStart, s.nameLen));
            out.Append("]\r\n");
            writeLines(out, s);
            out.Append("\r\n");
        }
    }

    [[noreturn]] void cannotCreate(const QString &reason) const
    {
        throw EFileError(QStringLiteral("Cannot create file \"%1\". %2")
                             .arg(absolutePath(), trimReason(reason)));
    }

    void save()
    {
        check();
        // QSaveFile would refuse a folder with a text of its own; give the system's reason.
        const QFileInfo info(fileName);
        if (info.isDir())
            cannotCreate(qt_error_string(EISDIR));
        // Replacing a file needs only the folder's rights: honour a file kept read-only.
        if (info.exists() && !info.isWritable())
            cannotCreate(qt_error_string(EACCES));
        // The text goes to a new file beside the old one, which replaces it only once the text
        // is whole on disk (following a link to its target and keeping the target's rights).
        QSaveFile file(fileName);
        if (!file.open(QIODevice::WriteOnly))
            cannotCreate(file.errorString());
        TLngWriter out(file, encoding);
        writeText(out);
        if (!out.Finish()) {
            file.cancelWriting();
            throw EFileError(QStringLiteral("Stream write error"));
        }
        if (!file.commit()) {
            if (file.error() == QFileDevice::RenameError)
                cannotCreate(file.errorString());
            throw EFileError(QStringLiteral("Stream write error"));
        }
    }
};

TLngDocument::TLngDocument(const QString &FileName)
    : d(new TData)
{
    d->fileName = FileName;
    try {
        d->load();
    } catch (...) {
        delete d;
        throw;
    }
}

TLngDocument::~TLngDocument()
{
    delete d;
}

const QString &TLngDocument::FileName() const
{
    return d->fileName;
}

TLngEncoding TLngDocument::Encoding() const
{
    return d->encoding;
}

void TLngDocument::SetEncoding(TLngEncoding encoding)
{
    const bool ansi = encoding == TLngEncoding::Windows1252;
    if (ansi != (d->rule() == TRule::Ansi))
        d->materialise();   // the buffer's bytes and the matching rule change with the encoding
    d->encoding = encoding;
}

bool TLngDocument::FileRead() const
{
    return d->fileRead;
}

LngFold::TKey TLngDocument::TextKey(const QString &Key) const
{
    return LngFold::TKey{d->rule(), TName(QStringView(Key))};
}

QString TLngDocument::ReadValue(const QString &Section, const QString &Key,
                                const QString &Default) const
{
    return d->readValue(Section, TextKey(Key), Default);
}

QString TLngDocument::ReadValue(const QString &Section, const LngFold::TKey &Key,
                                const QString &Default) const
{
    return d->readValue(Section, Key, Default);
}

void TLngDocument::WriteValue(const QString &Section, const QString &Key, const QString &Value)
{
    d->writeValue(Section, TextKey(Key), Value);
}

void TLngDocument::WriteValue(const QString &Section, const LngFold::TKey &Key, const QString &Value)
{
    d->writeValue(Section, Key, Value);
}

void TLngDocument::CheckValue(const QString &Section, const QString &Key,
                              const QString &Value) const
{
    CheckValue(Section, TextKey(Key), Value);
}

void TLngDocument::CheckValue(const QString &Section, const LngFold::TKey &Key,
                              const QString &Value) const
{
    // The line as writeValue would store it: the key in the spelling it is given.
    const QString key = Key.name.isText ? Key.name.text.toString() : Key.Text();
    const QString text = key + u'=' + Value;
    if (d->findSection(Section) < 0)
        d->checkNameText(Section);
    d->checkLineText([&] { return Section; }, text, quint32(text.indexOf(u'=')),
                     [&] { return key; });
}

bool TLngDocument::KeyExists(const QString &Section, const QString &Key) const
{
    const qint32 si = d->findSection(Section);
    return si >= 0 && d->findKey(d->sections[si], TName(QStringView(Key))) >= 0;
}

void TLngDocument::ReadSectionNames(QStringList &List) const
{
    List.clear();
    List.reserve(d->sectionCount);
    for (qint64 i = 0; i < d->sectionCount; ++i)
        List.append(d->nameText(d->sections[i]));
}

void TLngDocument::ReadSectionLines(const QString &Section, QStringList &List) const
{
    List.clear();
    const qint32 si = d->findSection(Section);
    if (si < 0)
        return;
    TSection &s = d->sections[si];
    const qint64 n = TData::lineCount(s);
    List.reserve(n);
    for (qint64 i = 0; i < n; ++i)
        List.append(d->lineText(d->line(s, i)));
}

TLngSheetLines TLngDocument::SectionLines(const QString &Section) const
{
    TLngSheetLines out;
    out.bytes = d->bytes;
    out.rule = d->rule();
    const qint32 si = d->findSection(Section);
    if (si < 0)
        return out;
    TSection &s = d->sections[si];
    const qint64 n = TData::lineCount(s);
    out.lines.resize(size_t(n));
    for (qint64 i = 0; i < n; ++i) {
        TLine l = d->line(s, i);
        if (l.start < 0) {
            out.texts.push_back(d->owned[ownedIndex(l.start)]);
            l.start = ownedRef(out.texts.size() - 1);
        }
        out.lines[size_t(i)] = l;
    }
    return out;
}

void TLngDocument::SaveFile()
{
    d->save();
}
