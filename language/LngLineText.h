#pragma once

#include "LngCodec.h"
#include "LngFold.h"
#include "LngLines.h"
#include "LngSheetLines.h"

#include <QString>

#include <vector>

// How a stored line reads, for the document and the loaded sheet alike: a line read from the
// file is a span of its bytes (Windows-1252, or UTF-8 for every Unicode file) decoded when
// asked for; a line written later owns its text. A light view, made where it is used.
class TLngLineText
{
public:
    TLngLineText(const char *bytes, LngFold::TRule rule, const std::vector<QString> &owned)
        : FBytes(bytes), FRule(rule), FOwned(owned) {}

    // A line's start below 0 names an owned text: -1 - its index.
    static qint64 OwnedRef(size_t index) { return -1 - qint64(index); }
    static size_t OwnedIndex(qint64 ref) { return size_t(-1 - ref); }

    const QString &Owned(qint64 ref) const { return FOwned[OwnedIndex(ref)]; }
    QByteArrayView Span(qint64 start, qint64 len) const { return QByteArrayView(FBytes + start, len); }

    QString Decode(QByteArrayView b) const
    {
        if (FRule == LngFold::TRule::Ansi)
            return LngCodec::DecodeAnsi(b.data(), b.size());
        return LngCodec::Utf8Decoder().decode(b);
    }

    // Decodes into room for b.size() characters (a byte never gives more than one unit).
    QChar *DecodeTo(QChar *out, QByteArrayView b) const
    {
        if (FRule == LngFold::TRule::Ansi) {
            for (char c : b)
                *out++ = QChar(char16_t(LngCodec::AnsiChar(static_cast<unsigned char>(c))));
            return out;
        }
        return LngCodec::Utf8Decoder().appendToBuffer(out, b);
    }

    // The key: the text before the first "=" (a span is trimmed on its right; its left end is
    // the start of the trimmed line); empty for a line without "=".
    LngFold::TName Key(const TLngLine &l) const
    {
        if (l.eq == TLngLine::NoEq)
            return l.start < 0 ? LngFold::TName(QStringView()) : LngFold::TName(QByteArrayView());
        if (l.start < 0)
            return LngFold::TName(QStringView(Owned(l.start)).first(l.eq));
        return LngFold::TName(LngLines::TrimRight(Span(l.start, l.eq)));
    }

    QString KeyText(const TLngLine &l) const
    {
        const LngFold::TName k = Key(l);
        return k.isText ? k.text.toString() : Decode(k.bytes);
    }

    // The value's bytes of a line read from the file: after the first "=", trimmed on its left.
    QByteArrayView ValueBytes(const TLngLine &l) const
    {
        return LngLines::TrimLeft(Span(l.start + l.eq + 1, l.len - l.eq - 1));
    }

    // The text after the first "=" of an entry.
    QString Value(const TLngLine &l) const
    {
        if (l.start < 0)
            return Owned(l.start).mid(qsizetype(l.eq) + 1);
        return Decode(ValueBytes(l));
    }

    // The stored line: key=value without blanks around "=", or the bare line's trimmed text.
    QString Text(const TLngLine &l) const
    {
        if (l.start < 0)
            return Owned(l.start);
        if (l.eq == TLngLine::NoEq)
            return Decode(Span(l.start, l.len));
        const QByteArrayView key = LngLines::TrimRight(Span(l.start, l.eq));
        const QByteArrayView value = ValueBytes(l);
        if (key.size() == l.eq && value.data() == key.data() + l.eq + 1)
            return Decode(Span(l.start, l.len));
        // One allocation: a byte never gives more than one UTF-16 unit.
        QString text(key.size() + 1 + value.size(), Qt::Uninitialized);
        QChar *out = DecodeTo(text.data(), key);
        *out++ = u'=';
        out = DecodeTo(out, value);
        text.truncate(out - text.constData());
        return text;
    }

private:
    const char *FBytes;
    LngFold::TRule FRule;
    const std::vector<QString> &FOwned;
};

// How the lines of a loaded sheet read.
inline TLngLineText TextOf(const TLngSheetLines &Lines)
{
    return TLngLineText(Lines.bytes->Data(), Lines.rule, Lines.texts);
}
