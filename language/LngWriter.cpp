#include "LngWriter.h"

TLngWriter::TLngWriter(QIODevice &device, TLngEncoding encoding)
    : FDevice(device), FBuffer(new char[Capacity])
{
    if (encoding == TLngEncoding::Utf16LE || encoding == TLngEncoding::Utf16BE) {
        // Stateful, and a U+FEFF is kept wherever it stands (the file's mark comes as one).
        FDecoder.emplace(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom);
        FEncoder.emplace(encoding == TLngEncoding::Utf16LE ? QStringEncoder::Utf16LE
                                                           : QStringEncoder::Utf16BE);
    }
}

bool TLngWriter::Finish()
{
    flush();
    return !FFailed;
}

void TLngWriter::appendLong(QByteArrayView bytes)
{
    flush();
    if (bytes.size() >= Capacity) {
        put(bytes);   // a piece larger than the buffer goes straight out
        return;
    }
    std::memcpy(FBuffer.get(), bytes.data(), size_t(bytes.size()));
    FUsed = bytes.size();
}

void TLngWriter::flush()
{
    put(QByteArrayView(FBuffer.get(), FUsed));
    FUsed = 0;
}

void TLngWriter::put(QByteArrayView bytes)
{
    if (FFailed || bytes.isEmpty())
        return;
    if (FDecoder) {
        FUnits.resize(FDecoder->requiredSpace(bytes.size()));
        const QChar *end = FDecoder->appendToBuffer(FUnits.data(), bytes);
        const QStringView units(FUnits.constData(), end - FUnits.constData());
        FWide.resize(FEncoder->requiredSpace(units.size()));
        const char *wideEnd = FEncoder->appendToBuffer(FWide.data(), units);
        bytes = QByteArrayView(FWide.constData(), wideEnd - FWide.constData());
    }
    if (FDevice.write(bytes.data(), bytes.size()) != bytes.size())
        FFailed = true;
}
