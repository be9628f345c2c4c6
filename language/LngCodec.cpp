/*
 * Converts between Windows-1252 bytes and Unicode without loss, and also upper-cases single bytes,
 * decodes huge texts piece by piece, finds lone surrogates and names the encodings. Bytes below 80
 * and from A0 upward are their own code points, as in Latin-1; bytes 80-9F go through High in both
 * directions. Because of this, AnsiChar and AnsiByte are inverses, and DecodeAnsi followed by
 * EncodeAnsi gives back every byte.
 */
#include "LngCodec.h"

namespace LngCodec {

namespace {

// Bytes 80-9F of Windows-1252. The five holes of the code page keep their own value, so that
// every byte survives a decode and encode.
constexpr char16_t High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

// This linear search over the 32 entries is reached only for characters outside 00-7F and A0-FF.
int highByte(char32_t c)
{
    for (int i = 0; i < 32; ++i)
        if (High[i] == c)
            return 0x80 + i;
    return -1;
}

} // namespace

char32_t AnsiChar(unsigned char byte)
{
    return byte >= 0x80 && byte < 0xA0 ? High[byte - 0x80] : byte;
}

int AnsiByte(char32_t c)
{
    // A code point in 80-9F encodes only if High holds it, that is, only for the five holes; every
    // other C1 code point gets -1.
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
        return int(c);
    return highByte(c);
}

QString DecodeAnsi(const char *data, qsizetype size)
{
    // Latin-1 is right for every byte but 80-9F; mend those afterwards (they are rare).
    QString text = QString::fromLatin1(data, size);
    const auto *bytes = reinterpret_cast<const unsigned char *>(data);
    QChar *chars = nullptr;
    for (qsizetype i = 0; i < size; ++i) {
        if (bytes[i] >= 0x80 && bytes[i] < 0xA0) {
            // The writable buffer is taken only at the first byte in 80-9F, so a text without such
            // a byte is never written to. Latin-1 gives one QChar per byte, which lets i index
            // both the bytes and the characters.
            if (!chars)
                chars = text.data();
            chars[i] = QChar(High[bytes[i] - 0x80]);
        }
    }
    return text;
}

bool EncodeAnsi(QStringView text, QByteArray &out, char32_t *bad)
{
    // Each UTF-16 unit becomes exactly one byte, and any surrogate fails the encode, so the output
    // size always equals text.size().
    out.resize(text.size());
    char *dst = out.data();
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = text[i].unicode();
        int b = AnsiByte(c);
        if (b < 0 || QChar::isSurrogate(c)) {
            if (bad) {
                char32_t code = c;
                // A full pair is reported as its code point, for example D83D DE00 → U+1F600; a
                // lone half is reported as itself.
                if (QChar::isHighSurrogate(c) && i + 1 < n && text[i + 1].isLowSurrogate())
                    code = QChar::surrogateToUcs4(c, text[i + 1].unicode());
                *bad = code;
            }
            // The output is cleared on failure, so a caller never receives a partly encoded line.
            out.clear();
            return false;
        }
        dst[i] = char(b);
    }
    return true;
}

unsigned char UpperAnsi(unsigned char byte)
{
    // Latin letters, and E0-FE except F7, move down by 0x20; for example, E9 (é) becomes C9 (É).
    // FF is not in that range because its capital lies at 9F, which the switch below handles.
    if ((byte >= 'a' && byte <= 'z') || (byte >= 0xE0 && byte <= 0xFE && byte != 0xF7))
        return byte - 0x20;
    switch (byte) {
    case 0x9A: return 0x8A;   // š Š
    case 0x9C: return 0x8C;   // œ Œ
    case 0x9E: return 0x8E;   // ž Ž
    case 0xFF: return 0x9F;   // ÿ Ÿ
    default: return byte;
    }
}

QStringDecoder Utf8Decoder()
{
    return QStringDecoder(QStringDecoder::Utf8,
                          QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
}

void DecodeInPieces(QByteArrayView Bytes, bool Utf8, const std::function<void(QStringView)> &Piece)
{
    const auto decode = [&](QByteArrayView b) {
        // Each piece is decoded by a fresh stateless decoder, which is why a piece must never end
        // partway through a UTF-8 sequence.
        Piece(Utf8 ? QString(Utf8Decoder().decode(b)) : DecodeAnsi(b.data(), b.size()));
    };
    // The comparison is strictly greater-than, so exactly PieceSize bytes form a single piece; 2.5
    // MiB gives pieces of 1, 1 and 0.5 MiB.
    while (Bytes.size() > PieceSize) {
        // Cut before a byte that starts a character, so that no UTF-8 sequence is split.
        qsizetype n = PieceSize;
        // The cut moves back over at most 3 continuation bytes, which is enough for a 4-byte
        // sequence, until Bytes[n] is a lead byte that can start the next piece.
        if (Utf8)
            for (int back = 0; back < 3 && (static_cast<unsigned char>(Bytes[n]) & 0xC0) == 0x80; ++back)
                --n;
        decode(Bytes.first(n));
        Bytes = Bytes.sliced(n);
    }
    // The remainder, which may be empty, is always decoded, so empty input still produces exactly
    // one empty piece.
    decode(Bytes);
}

char32_t LoneSurrogate(QStringView text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        // A well-formed pair is skipped as a whole; any other surrogate, high or low, is returned.
        if (QChar::isHighSurrogate(c) && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            ++i;
        else if (QChar::isSurrogate(c))
            return c;
    }
    // 0 can mean "none" because U+0000 is not a surrogate.
    return 0;
}

QString EncodingName(TLngEncoding encoding)
{
    switch (encoding) {
    case TLngEncoding::Windows1252: return QStringLiteral("Windows-1252");
    case TLngEncoding::Utf8Bom: return QStringLiteral("UTF-8");
    case TLngEncoding::Utf16LE: return QStringLiteral("UTF-16 LE");
    case TLngEncoding::Utf16BE: return QStringLiteral("UTF-16 BE");
    }
    // This line is reached only for a value outside the enum.
    return {};
}

} // namespace LngCodec
