#pragma once

#include "LngRunMap.h"

class TLngSheetPair;

namespace LngLineEntries {

// For each line of the pair's translation sheet, the first entry that reads it (a key standing
// twice in the reference reads the same line, which is then reported once); -1 for none. Held
// as runs while the lines read follow the entries.
TLngRunMap FirstEntryOfEachLine(const TLngSheetPair &Pair);

} // namespace LngLineEntries
