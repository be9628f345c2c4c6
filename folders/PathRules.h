#pragma once

#include <QString>

// The separator rules of this platform, kept in one place: a Windows build changes only this.
namespace PathRules {

// The character put between a folder and a name.
inline constexpr QChar Separator = u'/';

// True for a character that ends the folder part of a path.
bool IsDelimiter(QChar c);

// Everything up to and including the last delimiter ("" when there is none).
QString ExtractFilePath(const QString &path);

// Everything after the last delimiter.
QString ExtractFileName(const QString &path);

// The folder of a program file, with its final separator: "/opt/v/velmora" gives "/opt/v/".
QString ProgramFolder(const QString &programFilePath);

} // namespace PathRules
