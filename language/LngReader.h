#pragma once

#include "LngStore.h"

#include <QString>

#include <optional>

// Reading a language file: bytes in, the store's lines and sections out. The byte-order mark
// chooses the encoding (marks repeated at the start count as one); UTF-16 is held as UTF-8, so
// that one set of byte rules serves every file; one pass then splits and sorts the lines.
namespace LngReader {

// Takes bytes over into an empty store and reads them. Returns why they cannot be read as a
// language file (a zero byte without a mark, a UTF-32 mark, broken UTF-16, a line over 4 GB,
// more than 4 billion lines), and nothing when they were read.
std::optional<QString> Read(std::shared_ptr<TLngBuffer> bytes, TLngStore &store);

// The length of the U+FEFF marks (UTF-8) at the start of text.
qsizetype MarkLength(QByteArrayView text);

} // namespace LngReader
