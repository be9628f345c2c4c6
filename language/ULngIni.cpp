#include "ULngIni.h"

TLngIniFile::TLngIniFile(const QString &FileName) : TLngDocument(FileName) {}
TLngIniFile::~TLngIniFile() = default;
QString TLngIniFile::MakeSectionName(const QString &Name) { return "::" + Name + "::"; }
QString TLngIniFile::ReadAuthor() const { return {}; }
void TLngIniFile::WriteAuthor(const QString &) {}
QString TLngIniFile::ReadLanguage() const { return {}; }
void TLngIniFile::WriteLanguage(const QString &) {}
void TLngIniFile::LoadSheet(const QString &) {}
