#pragma once

#include <QByteArray>
#include <QByteArrayView>

// The bytes of a file held whole in memory. A large buffer is placed in huge pages where the
// system offers them: filling 100 MB of fresh small pages costs more than the read itself.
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
