#include "LngZeroed.h"

#include <QtGlobal>

#include <cstdint>
#include <cstdlib>
#include <new>

#ifdef Q_OS_LINUX
#include <sys/mman.h>
#endif

namespace {

constexpr std::size_t HugePage = std::size_t(2) << 20;
constexpr std::size_t MappedFrom = std::size_t(4) << 20;

bool mapped(std::size_t bytes)
{
#ifdef Q_OS_LINUX
    return bytes >= MappedFrom;
#else
    Q_UNUSED(bytes);
    return false;
#endif
}

std::size_t mappedSize(std::size_t bytes)
{
    return (bytes + HugePage - 1) & ~(HugePage - 1);
}

} // namespace

namespace LngZeroed {

void *Allocate(std::size_t Bytes)
{
#ifdef Q_OS_LINUX
    if (mapped(Bytes)) {
        // One huge page more than needed, then the unaligned ends given back, so that the
        // block starts on a huge page.
        const std::size_t size = mappedSize(Bytes);
        void *raw = mmap(nullptr, size + HugePage, PROT_READ | PROT_WRITE,
                         MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (raw == MAP_FAILED)
            throw std::bad_alloc();
        const auto start = reinterpret_cast<std::uintptr_t>(raw);
        const std::uintptr_t aligned = (start + HugePage - 1) & ~std::uintptr_t(HugePage - 1);
        if (aligned > start)
            munmap(raw, aligned - start);
        if (const std::size_t tail = start + size + HugePage - (aligned + size))
            munmap(reinterpret_cast<void *>(aligned + size), tail);
        void *block = reinterpret_cast<void *>(aligned);
        madvise(block, size, MADV_HUGEPAGE);   // a hint: fine when it is not taken
        return block;
    }
#endif
    void *block = std::calloc(Bytes ? Bytes : 1, 1);
    if (!block)
        throw std::bad_alloc();
    return block;
}

void Free(void *Block, std::size_t Bytes)
{
    if (!Block)
        return;
#ifdef Q_OS_LINUX
    if (mapped(Bytes)) {
        munmap(Block, mappedSize(Bytes));
        return;
    }
#endif
    std::free(Block);
}

void AdviseHuge(void *Start, std::size_t Bytes)
{
#ifdef Q_OS_LINUX
    if (!mapped(Bytes))
        return;
    // Only the whole pages of the block: what lies before or after it is not ours.
    constexpr std::uintptr_t Page = 4096;
    const auto start = (reinterpret_cast<std::uintptr_t>(Start) + Page - 1) & ~(Page - 1);
    const auto end = (reinterpret_cast<std::uintptr_t>(Start) + Bytes) & ~(Page - 1);
    if (end > start)
        madvise(reinterpret_cast<void *>(start), end - start, MADV_HUGEPAGE);   // a hint
#else
    Q_UNUSED(Start);
    Q_UNUSED(Bytes);
#endif
}

} // namespace LngZeroed
