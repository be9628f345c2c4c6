#pragma once

#include "LngStore.h"
#include "LngWriter.h"

// Serialises a document: for each section "[" name "]", its lines, an empty line, every line
// ended by CR LF, after the encoding's mark. Names and lines read from the file go out as their
// own bytes, runs of lines that stand in the file as they are written as one span; written
// names and lines are encoded (the save check has passed them).
namespace LngDocumentWriter {

void Write(TLngWriter &out, const TLngStore &store);

} // namespace LngDocumentWriter
