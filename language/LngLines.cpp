#include "LngLines.h"

namespace LngLines {
QByteArrayView Trim(QByteArrayView line) { return line; }
TLineKind Classify(QByteArrayView) { return TLineKind::Blank; }
}
