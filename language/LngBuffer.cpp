#include "LngBuffer.h"

#include <cstdlib>

#ifdef Q_OS_LINUX
#include <sys/mman.h>
#endif

namespace {

constexpr size_t HugePage = size_t(2) << 20;
constexpr qsizetype HugeFrom = qsizetype(8) << 20;

} // namespace

TLngBuffer::~TLngBuffer()
{
    Clear();
}

char *TLngBuffer::Allocate(qsizetype size)
{
    Clear();
    const size_t bytes = size_t(size) + 1;   // never a zero-size allocation
#ifdef Q_OS_LINUX
    if (size >= HugeFrom) {
        const size_t capacity = (bytes + HugePage - 1) & ~(HugePage - 1);
        FRaw = static_cast<char *>(std::aligned_alloc(HugePage, capacity));
        if (FRaw)
            madvise(FRaw, capacity, MADV_HUGEPAGE);   // a hint: fine when it is not taken
    }
#endif
    if (!FRaw)
        FRaw = static_cast<char *>(std::malloc(bytes));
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
