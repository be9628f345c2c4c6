#pragma once

#include <QStringList>

class QTextStream;

// velmora-lng find: every text of a reference file (and of its translation, when given) that
// holds a pattern, printed where it stands as "FILE:LINE: sheet "S", key "K": text", one line
// per text that matches, in the order of the reference's sheets and entries. The matching is
// the window's (TLngFindPattern). Arguments: PATTERN REFERENCE [TRANSLATION]; Options: the
// fields (--original, --translation, --key; original and translation when none is given) and
// --case, --word, --accents (accents count: é is no e). Returns 0 when something matched, 1
// when nothing did; a file that cannot be read throws EFileError.
int RunFindCommand(const QStringList &Arguments, const QStringList &Options, QTextStream &Out);
