#pragma once

#include "LngCheckTable.h"
#include "LngMarkers.h"

#include <QByteArrayView>
#include <QList>
#include <QStringView>

class TLngTextMasks;

// A text to check as it is held: UTF-16, or the bytes of a file in UTF-8 or Windows-1252. The
// checks never decode it whole: they read UTF-16 a character at a time, and bytes (up to
// TLngTextMasks::MaxSize of them, without an address) from masks made sixteen bytes at a time,
// visiting only the places a check looks at.
struct TLngCheckText
{
    enum class Form : quint8 { Utf16, Utf8, Ansi };

    QStringView text;      // Utf16
    QByteArrayView bytes;  // Utf8, Ansi
    Form form = Form::Utf16;
    // The masks of bytes, when the caller made them already (the check uses them up: it
    // changes them as it reads them); else the check makes its own.
    TLngTextMasks *masks = nullptr;

    static TLngCheckText Of(QStringView t) { return {t, {}, Form::Utf16, nullptr}; }
    static TLngCheckText Of(QByteArrayView b, bool utf8)
    {
        return {{}, b, utf8 ? Form::Utf8 : Form::Ansi, nullptr};
    }
};

// The checks of an entry beyond its markers: "&&" and "%%" kept, the final punctuation, the
// numbers, brackets, double spaces, words written twice, addresses, escapes and tags.
//
// They are written to raise no alarm on a correct translation: French typography (a blank or
// no-break space before "?", "!", ":", ";") is no difference; a plural mark "(s)", "(e)", "(es)"
// right after a word is no bracket; a number may be written with another decimal or thousands
// separator ("2,5" and "2.5", "1 000" and "1,000"); "%%" may become a word ("percent"), only a
// lone "%" left in its place is a fault, and so for "&&".
namespace LngTextChecks {

// The checks made here.
constexpr TLngChecks Ours = LngCheckTable::Bit(TLngCheck::Ampersand) | LngCheckTable::Bit(TLngCheck::Percent)
        | LngCheckTable::Bit(TLngCheck::Punctuation) | LngCheckTable::Bit(TLngCheck::Numbers)
        | LngCheckTable::Bit(TLngCheck::Brackets) | LngCheckTable::Bit(TLngCheck::Spaces)
        | LngCheckTable::Bit(TLngCheck::Words) | LngCheckTable::Bit(TLngCheck::Urls)
        | LngCheckTable::Bit(TLngCheck::Escapes) | LngCheckTable::Bit(TLngCheck::Tags);

// The problems of the checks in Checks from TLngCheck::Ampersand to TLngCheck::Tags between a
// reference text and its translation, appended to *Out in the order of TLngCheck; without Out,
// whether there is any, stopping at the first. Allocates nothing for texts of usual length
// (a few dozen numbers, tags and addresses) when Out is null.
bool Check(const TLngCheckText &Reference, const TLngCheckText &Translation, TLngChecks Checks,
           QList<TMarkerProblem> *Out);

// Whether the masks of a reference text and its translation (both of bytes, each with its masks:
// the translation's made with its words) show at once that no check at all, the markers' included,
// can find anything, for most entries: neither text holds a digit, "\\", "<", "@" or an address;
// both hold the same specifiers in the same order, as many "|", the same accelerator, brackets
// that the translation keeps (a plural mark "(s)" taken into account) and the same final
// punctuation; "%%" and "&&" are kept, and the translation has no double space nor word written
// twice. False says nothing: the full check decides. The translation's masks are changed as the
// check would change them.
bool PlainlyClean(const TLngCheckText &Reference, const TLngCheckText &Translation);

// Whether the text holds nothing but blanks: characters up to U+0020 and Unicode's spaces.
bool IsBlankOnly(const TLngCheckText &Text);

} // namespace LngTextChecks
