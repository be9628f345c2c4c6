/*
 * Maps an entry state to its cell tint, and to a paler tint for the cell being edited.
 */
#include "AidTints.h"

namespace AidTints {

QColor TintOf(TEntryState State)
{
    switch (State) {
    case TEntryState::Untranslated:
        return QColor(0xFF, 0xF0, 0xC4);
    case TEntryState::Problem:
        return QColor(0xFF, 0xCF, 0xC7);
    case TEntryState::Translated:
        break;
    }
    return {};
}

QColor EditingTintOf(TEntryState State)
{
    const QColor tint = TintOf(State);
    if (!tint.isValid())
        return tint;
    // Integer halving per channel: for the untranslated tint, (0xF0 + 255) / 2 gives 247.
    return QColor((tint.red() + 255) / 2, (tint.green() + 255) / 2, (tint.blue() + 255) / 2);
}

} // namespace AidTints
