#pragma once

#include <QByteArray>
#include <QByteArrayView>

// The bytes of a file held whole in memory.
//
// Not LngZeroed, on purpose: the read overwrites every byte at once, so a small file needs no
// zeroing (malloc, not calloc); a failed allocation is a nullptr that the reader reports as
// "Cannot open file … Cannot allocate memory" rather than an exception; the buffer can also
// take over a QByteArray (UTF-16 converted) and shrink (Truncate), and frees without being told
// its size. LngZeroed serves tables that need fresh zeroed pages and know their size.
class TLngBuffer
{
public:
    TLngBuffer() = default;
    ~TLngBuffer();
    TLngBuffer(const TLngBuffer &) = delete;
    TLngBuffer &operator=(const TLngBuffer &) = delete;

    // Replaces the content by size uninitialised bytes; nullptr when memory runs out.
    char *Allocate(qsizetype size);
    void Truncate(qsizetype size);
    void Assign(QByteArray bytes);
    void Clear();

    const char *Data() const { return FRaw ? FRaw : FArray.constData(); }
    char *Data() { return FRaw ? FRaw : FArray.data(); }
    qsizetype Size() const { return FSize; }
    QByteArrayView View() const { return QByteArrayView(Data(), FSize); }

private:
    char *FRaw = nullptr;
    qsizetype FSize = 0;
    QByteArray FArray;
};
