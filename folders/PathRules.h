#pragma once

#include <QByteArray>
#include <QByteArrayView>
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

// A file name's bytes as text and back, without loss: UTF-8 where the bytes are valid UTF-8,
// and each other byte b as the lone surrogate U+DC00 + b, which no decoded text can hold. So a
// name the system allows but that is no UTF-8 ("caf\xE9.lng") is read and written under its
// own bytes instead of becoming another name.
QString DecodeName(QByteArrayView bytes);
QByteArray EncodeName(QStringView name);
// True when text holds a byte that DecodeName could not decode (it was no UTF-8).
bool HoldsUndecodedByte(QStringView text);
// The absolute form of a name, from the working folder, keeping what DecodeName kept of bytes
// that are no UTF-8 (QFileInfo would turn them into U+FFFD, and a message would name another
// file).
QString AbsoluteName(const QString &path);

} // namespace PathRules
