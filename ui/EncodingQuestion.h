#pragma once

#include "LngCodec.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

class TLngProject;

// The question asked when a save would write characters that the translation file's encoding
// (Windows-1252) cannot hold: write the whole file in UTF-8 from now on, or cancel the save.
// A file's encoding never changes without it. The asker is replaceable so that tests answer
// instead of a box; true means "Enregistrer en UTF-8".
using TEncodingAsker = std::function<bool(const QString &Title, const QString &Text)>;

// Installs an asker and returns the one it replaces (none restores the box).
TEncodingAsker SetEncodingAsker(TEncodingAsker Asker);

// The question naming the first few of the Missing characters.
QString Utf8QuestionText(TLngEncoding Encoding, const QList<char32_t> &Missing);

// Before a save of the project's current sheet with Texts: when the translation file's
// encoding lacks a character the save would write (in the texts, their keys, the sheet's name,
// the author or the language), asks; on yes the document is converted to UTF-8 with its byte-order mark
// and true returned. Throws EAbort on "Annuler", the document unchanged. False when nothing
// was missing.
bool OfferUtf8(TLngProject &Project, const QStringList &Texts);
