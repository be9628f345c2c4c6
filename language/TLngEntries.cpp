#include "TLngEntries.h"

static const QString empty;
int TLngEntries::Count() const { return 0; }
const QString &TLngEntries::Line(int) const { return empty; }
QString TLngEntries::Key(int) const { return {}; }
QString TLngEntries::Value(const QString &) const { return {}; }
void TLngEntries::Clear() {}
void TLngEntries::Assign(QStringList) {}
