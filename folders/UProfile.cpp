#include "UProfile.h"

TProfileFile::TProfileFile(QString fileName) : FFileName(std::move(fileName)) {}
QString TProfileFile::ReadString(const QString &, const QString &, const QString &Default) const { return Default; }
void TProfileFile::WriteString(const QString &, const QString &, const QString &) {}
QString SettingsFileFor(const QString &programFilePath) { return programFilePath + ".ini"; }
