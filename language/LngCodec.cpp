#include "LngCodec.h"

namespace LngCodec {
QString DecodeAnsi(const char *data, qsizetype size) { return QString::fromLatin1(data, size); }
bool EncodeAnsi(QStringView text, QByteArray &out, char32_t *) { out = text.toLatin1(); return true; }
unsigned char UpperAnsi(unsigned char byte) { return byte; }
}
