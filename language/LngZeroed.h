#pragma once

#include <cstddef>

// Zeroed memory for tables that are written where their items land. A large block is mapped
// fresh from the system, its pages zeroed on first touch, and in huge pages where the system
// offers them: a table of millions of slots, read at random, otherwise waits on the address
// translation as much as on the memory. (A file's bytes are held by TLngBuffer instead; why
// both, see there.)
namespace LngZeroed {

// Bytes zeroed bytes; throws std::bad_alloc when memory runs out. Never nullptr.
void *Allocate(std::size_t Bytes);
// Gives back a block from Allocate, with the size it was asked for.
void Free(void *Block, std::size_t Bytes);

// Asks for huge pages under a large block allocated elsewhere and not yet written (a vector
// just reserved), for the same reason; nothing for a small one.
void AdviseHuge(void *Start, std::size_t Bytes);

} // namespace LngZeroed
