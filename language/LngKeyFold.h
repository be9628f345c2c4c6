#pragma once

#include "LngFold.h"

#include <QStringView>

// How the loaded sheet (FEntries, for GetOriginal) compares keys: Unicode simple case folding
// of each character, as a locale's ignore-case comparison does. It differs on purpose from the
// document's name matching (LngFold: the code page's upper-casing, for sections and ReadValue
// keys): the two agree on most text but not all (in a Windows-1252 file "µ" matches "μ" here,
// not there).
namespace LngKeyFold {

// The hash of a key under this rule; keys that compare alike hash alike.
quint32 Hash(LngFold::TRule rule, const LngFold::TName &key);
// True when two keys are equal after simple case folding.
bool Same(LngFold::TRule rule, const LngFold::TName &a, const LngFold::TName &b);
bool Same(QStringView a, QStringView b);

// A cheaper hash of the bytes of a Windows-1252 key for telling keys apart within one table:
// keys that compare alike (Same) hash alike, but the value has nothing to do with Hash's.
quint32 AnsiBytesHash(QByteArrayView key);

// True when, between the bytes of a Windows-1252 file, the document's matching is no looser
// than this one: two bytes with one upper case (LngFold) also have one folded form. Then keys
// that are distinct here are distinct there too.
bool AnsiUpperImpliesFolded();

} // namespace LngKeyFold
