#pragma once

#include "TLngEntries.h"
#include "ULngIni.h"

#include <QString>

#include <functional>

// Reads one sheet of a project the way TLngProject shows it after SelectSheet(Sheet): entry i's
// reference text is GetOriginal(i) and its translation GetTranslation(i). A project's current
// sheet (FEntries) is left as it is, so the window can walk every sheet while the grid still
// reads the shown one. Entries holds the sheet's lines (for the key of entry i: KeyOf(i)).
using TEntryVisitor = std::function<void(const TLngEntries &Entries, int Entry,
                                         const QString &Reference, const QString &Translation)>;
void WalkSheet(const TLngIniFile &Original, const TLngIniFile &Translation, const QString &Sheet,
               const TEntryVisitor &Visit);
