#include "LngReader.h"

#include <QSysInfo>

#include <cstring>

namespace LngReader {

namespace {

using LngLines::TLineKind;

struct TRefusal
{
    QString reason;
};

qsizetype checkedLength(qsizetype len)
{
    if (len >= qsizetype(TLngLine::NoEq))
        throw TRefusal{QStringLiteral("A line is longer than 4 GB")};
    return len;
}

// Splits and sorts the lines in one pass, storing spans of the buffer.
void parse(TLngStore &store, qsizetype from)
{
    const char *base = store.bytes->Data();
    LngLines::TLineSplitter split(store.bytes->View().sliced(from));
    QByteArrayView raw;
    // The section being read, stored once its lines are counted.
    TLngSection current;
    bool inSection = false;
    while (split.Next(raw)) {
        const QByteArrayView t = LngLines::Trim(raw);
        qsizetype eq = -1;
        switch (LngLines::Classify(t, &eq)) {
        case TLineKind::Blank:
        case TLineKind::Comment:
            break;
        case TLineKind::Header: {
            checkedLength(LngLines::HeaderName(t).size());
            if (inSection)
                store.sections.Push(current);
            current = TLngSection{};
            current.nameStart = t.data() - base;
            current.first = quint32(store.lines.Size());
            inSection = true;
            ++store.sectionCount;
            break;
        }
        case TLineKind::Entry:
        case TLineKind::Bare:
            if (!inSection)
                break;   // before the first header: belongs to no section
            TLngLine l{};
            l.start = t.data() - base;
            l.len = quint32(checkedLength(t.size()));
            l.eq = eq < 0 ? TLngLine::NoEq : quint32(eq);
            if (store.lines.Size() == TLngStore::MaxLines)
                throw TRefusal{QStringLiteral("It holds more than 4 billion lines")};
            store.lines.Push(l);
            ++current.count;
            break;
        }
    }
    if (inSection)
        store.sections.Push(current);
}

void read(TLngStore &store)
{
    TLngBuffer &bytes = *store.bytes;
    const auto *b = reinterpret_cast<const unsigned char *>(bytes.Data());
    const qsizetype n = bytes.Size();
    if (n >= 3 && b[0] == 0xEF && b[1] == 0xBB && b[2] == 0xBF) {
        store.encoding = TLngEncoding::Utf8Bom;
        parse(store, MarkLength(bytes.View()));
    } else if (n >= 4 && b[0] == 0xFF && b[1] == 0xFE && b[2] == 0 && b[3] == 0) {
        // Read as UTF-16, its zero units would be trimmed away and lost at the next save.
        throw TRefusal{QStringLiteral("It is marked as UTF-32, which language files cannot be in; "
                                      "it was not read")};
    } else if (n >= 2 && ((b[0] == 0xFF && b[1] == 0xFE) || (b[0] == 0xFE && b[1] == 0xFF))) {
        // The units are put in this machine's order in place and converted straight from the
        // buffer.
        store.encoding = b[0] == 0xFF ? TLngEncoding::Utf16LE : TLngEncoding::Utf16BE;
        const bool swap = (store.encoding == TLngEncoding::Utf16BE)
                          != (QSysInfo::ByteOrder == QSysInfo::BigEndian);
        char *units = bytes.Data() + 2;
        const qsizetype count = (n - 2) / 2;
        if (swap)
            for (qsizetype i = 0; i < count; ++i)
                std::swap(units[2 * i], units[2 * i + 1]);
        // Held as UTF-8, a lone surrogate or a last odd byte could not be written back as it
        // stood: such a file is refused rather than changed behind the user's back.
        const QStringView text(reinterpret_cast<const char16_t *>(units), count);
        if (n % 2 || LngCodec::LoneSurrogate(text))
            throw TRefusal{QStringLiteral("It is marked as UTF-16 but holds a broken character "
                                          "(an odd byte or a lone surrogate); it was not read")};
        bytes.Assign(text.toUtf8());
        parse(store, MarkLength(bytes.View()));
    } else {
        // An 8-bit text holds no zero byte: such a file is in some other encoding, and reading
        // it as Windows-1252 would give a document that a save would then write back.
        if (std::memchr(b, 0, size_t(n)))
            throw TRefusal{QStringLiteral("It holds a zero byte and has no byte-order mark, so it "
                                          "is no Windows-1252 text file; it was not read")};
        parse(store, 0);
    }
}

} // namespace

qsizetype MarkLength(QByteArrayView text)
{
    // Tools that join files leave a mark repeated; read as text it would hide the first header.
    const QByteArrayView mark("\xEF\xBB\xBF");
    qsizetype at = 0;
    while (text.sliced(at).startsWith(mark))
        at += mark.size();
    return at;
}

std::optional<QString> Read(std::shared_ptr<TLngBuffer> bytes, TLngStore &store)
{
    store.bytes = std::move(bytes);
    try {
        read(store);
    } catch (const TRefusal &refusal) {
        return refusal.reason;
    }
    return std::nullopt;
}

} // namespace LngReader
