#include "LngBuffer.h"

#include <cstdlib>

TLngBuffer::~TLngBuffer()
{
    Clear();
}

char *TLngBuffer::Allocate(qsizetype size)
{
    Clear();
    // Plain pages, not huge ones: asking for huge pages makes the system gather them at once
    // (compacting memory on the reader's time) whenever the free memory is scattered, which
    // on a machine in use is most of the time.
    FRaw = static_cast<char *>(std::malloc(size_t(size) + 1));   // never a zero-size allocation
    if (!FRaw)
        return nullptr;
    FSize = size;
    return FRaw;
}

void TLngBuffer::Truncate(qsizetype size)
{
    if (size < FSize) {
        FSize = size;
        if (!FRaw)
            FArray.truncate(size);
    }
}

void TLngBuffer::Assign(QByteArray bytes)
{
    Clear();
    FArray = std::move(bytes);
    FSize = FArray.size();
}

void TLngBuffer::Clear()
{
    std::free(FRaw);
    FRaw = nullptr;
    FArray = QByteArray();
    FSize = 0;
}
