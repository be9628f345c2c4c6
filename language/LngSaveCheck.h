#pragma once

#include "LngCodec.h"

#include <QString>
#include <QStringView>

#include <optional>

// The refusals of a save: text that a language file cannot carry, and written lines that would
// not read back as they stand in the document. A save runs these over every name and line it
// writes before a byte reaches the disk. Each answer says what is wrong, as the end of the
// sentence "Cannot save file "<path>": ...; nothing was saved".
namespace LngSaveCheck {

// True when the text holds CR or LF: the line would end there.
bool HoldsLineBreak(QStringView text);
// True when the text holds U+0000, which no language file holds.
bool HoldsZero(QStringView text);
// True when an entry with this key reads back as a comment (its trimmed key begins with ";").
bool ReadsAsComment(QStringView key);
// True when key=value reads back as a section header (trimmed "[" ... "]").
bool ReadsAsHeader(QStringView key, QStringView value);
// The first character that the encoding cannot hold (a lone surrogate in any); 0 when none.
char32_t Unencodable(QStringView text, TLngEncoding encoding);

// A text as a message shows it: line breaks and zero characters made visible.
QString Shown(QString text);

// What is wrong with a section name written since the file was read; nothing when it saves.
std::optional<QString> NameProblem(QStringView name, TLngEncoding encoding);

struct TLineProblem
{
    // What is wrong, for a caller that explains it in its own words (the window, in French).
    enum class Kind {
        KeyLineBreak,
        ValueLineBreak,
        Zero,
        KeyHoldsEquals,
        ReadsAsComment,
        ReadsAsHeader,
        Unencodable,   // bad is the character
    };

    QString key;   // the key as the message names it
    QString why;
    Kind kind = Kind::Unencodable;
    char32_t bad = 0;
};
// What is wrong with a written line: its text, the offset of its first "=" (-1 for a bare
// line) and the length of the key it was written under (longer than eq when the key held "=").
std::optional<TLineProblem> LineProblem(QStringView text, qsizetype eq, qsizetype keyLength,
                                        TLngEncoding encoding);

} // namespace LngSaveCheck
