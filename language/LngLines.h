#pragma once

#include <QByteArrayView>

// The pure line rules of a language file, on bytes.
namespace LngLines {

enum class TLineKind { Blank, Comment, Header, Entry, Bare };

// Removes every byte up to 32 from both ends; no other byte.
QByteArrayView Trim(QByteArrayView line);

// Sorts a trimmed line into its kind, tested in this order: blank, comment (";"),
// header ("[" ... "]"), entry (holds "="), bare line.
TLineKind Classify(QByteArrayView trimmed);

} // namespace LngLines
