#include "TLngDocument.h"

struct TLngDocument::TData { QString fileName; TLngEncoding encoding = TLngEncoding::Windows1252; };
TLngDocument::TLngDocument(const QString &FileName) : d(new TData{FileName}) {}
TLngDocument::~TLngDocument() { delete d; }
const QString &TLngDocument::FileName() const { return d->fileName; }
TLngEncoding TLngDocument::Encoding() const { return d->encoding; }
void TLngDocument::SetEncoding(TLngEncoding e) { d->encoding = e; }
QString TLngDocument::ReadValue(const QString &, const QString &, const QString &Default) const { return Default; }
void TLngDocument::WriteValue(const QString &, const QString &, const QString &) {}
bool TLngDocument::KeyExists(const QString &, const QString &) const { return false; }
void TLngDocument::ReadSectionNames(QStringList &List) const { List.clear(); }
void TLngDocument::ReadSectionLines(const QString &, QStringList &List) const { List.clear(); }
void TLngDocument::SaveFile() {}
