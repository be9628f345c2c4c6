#pragma once

#include <QByteArray>
#include <QString>
#include <QStringDecoder>
#include <QStringView>

#include <functional>

// The encodings a language file may be in. Files without a byte-order mark are Windows-1252;
// a UTF-8 or UTF-16 mark is recognised, kept and written back.
enum class TLngEncoding { Windows1252, Utf8Bom, Utf16LE, Utf16BE };

namespace LngCodec {

// Windows-1252 without loss: all 256 bytes decode, and encode back to the same byte
// (the five bytes the code page leaves undefined map to U+0081, U+008D, U+008F, U+0090, U+009D).
QString DecodeAnsi(const char *data, qsizetype size);
// Returns false, with the first character that has no byte in *bad, when text cannot be encoded.
bool EncodeAnsi(QStringView text, QByteArray &out, char32_t *bad = nullptr);

// The upper-case form of one Windows-1252 byte (simple one-to-one mapping: ß and µ stay).
unsigned char UpperAnsi(unsigned char byte);

// The character of one Windows-1252 byte.
char32_t AnsiChar(unsigned char byte);
// The Windows-1252 byte of a character, or -1 when the code page has none for it.
int AnsiByte(char32_t c);

// A UTF-8 decoder that keeps a U+FEFF at the start of a name or value (QString::fromUtf8 would
// drop it), one piece at a time.
QStringDecoder Utf8Decoder();

// The size of the pieces DecodeInPieces hands over: about a megabyte.
constexpr qsizetype PieceSize = qsizetype(1) << 20;

// Decodes Windows-1252 bytes (Utf8 false) or UTF-8 bytes as DecodeAnsi and Utf8Decoder do, a
// piece of at most PieceSize bytes at a time, never cutting a UTF-8 sequence: a huge text is
// never held whole twice. At least one piece, empty for no bytes.
void DecodeInPieces(QByteArrayView Bytes, bool Utf8, const std::function<void(QStringView)> &Piece);

// The first half of a surrogate pair that stands alone (no encoding can write it), or 0.
char32_t LoneSurrogate(QStringView text);

// The name of an encoding for messages ("Windows-1252", "UTF-8", ...).
QString EncodingName(TLngEncoding encoding);

} // namespace LngCodec
