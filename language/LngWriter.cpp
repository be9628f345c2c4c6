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
    if (!FDecoder) {
        write(bytes);
        return;
    }
    // Converted a buffer's worth at a time, so that a long piece needs no copy of its size.
    while (!bytes.isEmpty() && !FFailed) {
        const QByteArrayView part = bytes.first(qMin(bytes.size(), Capacity));
        bytes = bytes.sliced(part.size());
        FUnits.resize(FDecoder->requiredSpace(part.size()));
        const QChar *end = FDecoder->appendToBuffer(FUnits.data(), part);
        const QStringView units(FUnits.constData(), end - FUnits.constData());
        FWide.resize(FEncoder->requiredSpace(units.size()));
        const char *wideEnd = FEncoder->appendToBuffer(FWide.data(), units);
        write(QByteArrayView(FWide.constData(), wideEnd - FWide.constData()));
    }
}

void TLngWriter::write(QByteArrayView bytes)
{
    if (FDevice.write(bytes.data(), bytes.size()) != bytes.size())
        FFailed = true;
}
