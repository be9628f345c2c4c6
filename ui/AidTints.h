#pragma once

#include "LngTally.h"

#include <QColor>

// The tints of the grid's translation cells by the state of their entry: soft for an
// untranslated entry, a warning colour for a problem, none for a translated one. Light enough
// that black text and the selection stay readable on them.
namespace AidTints {

// The tint of a translation cell in that state; invalid for none.
QColor TintOf(TEntryState State);
// The same for the cell editor while it has the focus: halfway to white, so that the cell taking
// the keys still stands out; invalid for none.
QColor EditingTintOf(TEntryState State);

} // namespace AidTints
