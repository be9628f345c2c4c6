#pragma once

#include "LngCodec.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QIODevice>
#include <QString>
#include <QStringDecoder>
#include <QStringEncoder>

#include <cstring>
#include <memory>
#include <optional>

// Writes a file's text to a device through one reused buffer of about 1 MB, so that a save
// never builds the whole file in memory: the copy into fresh pages cost more than the write.
// Text longer than the buffer goes out straight from where it lies. The text comes as UTF-8 for
// every Unicode encoding; a UTF-16 file's pieces are converted as they are written. After a
// failed write the rest is dropped and Finish returns false.
class TLngWriter
{
public:
    TLngWriter(QIODevice &device, TLngEncoding encoding);

    void Append(QByteArrayView bytes)
    {
        if (bytes.isEmpty())
            return;   // an empty name may have no data at all, and memcpy must not see a null
        if (bytes.size() > Capacity - FUsed) {
            appendLong(bytes);
            return;
        }
        std::memcpy(FBuffer.get() + FUsed, bytes.data(), size_t(bytes.size()));
        FUsed += bytes.size();
    }

    void Append(char c)
    {
        if (FUsed == Capacity)
            flush();
        FBuffer[FUsed++] = c;
    }

    bool Failed() const { return FFailed; }
    // Writes what the buffer holds; false when any write failed.
    bool Finish();

private:
    static constexpr qsizetype Capacity = qsizetype(1) << 20;

    void appendLong(QByteArrayView bytes);
    void flush();
    void put(QByteArrayView bytes);
    void write(QByteArrayView bytes);

    QIODevice &FDevice;
    std::unique_ptr<char[]> FBuffer;
    qsizetype FUsed = 0;
    bool FFailed = false;
    // UTF-16 only: a character cut at a chunk's end is held by the decoder until the next one.
    std::optional<QStringDecoder> FDecoder;
    std::optional<QStringEncoder> FEncoder;
    QString FUnits;
    QByteArray FWide;
};
