#pragma once

#include "LngCheckTable.h"

#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringView>

// The markers a translation must keep from its reference text: format specifiers, "|"
// separators and the accelerator "&", and the rest of what an entry is checked for
// (LngTextChecks: "%%", "&&", final punctuation, numbers, brackets, ...). The window tints and
// explains a cell with this, and velmora-lng counts and lists with it, so both always agree.

// True when the translation holds nothing but blanks: the characters up to U+0020 (each one
// blank by TextTrim::IsBlank) and the other spaces of Unicode (U+00A0 no-break space, U+202F,
// U+3000, ...). The same on a value's bytes, Windows-1252 or UTF-8 (Utf8).
bool IsUntranslated(QStringView translation);
bool IsUntranslated(QByteArrayView translation, bool Utf8);

struct TMarkerProblem
{
    enum class Kind {
        SpecifierMissing,     // a specifier stands more often in the reference
        SpecifierExtra,       // a specifier stands more often in the translation
        SeparatorCount,       // another number of "|"
        AcceleratorMissing,   // the reference has an accelerator, the translation none
        AcceleratorExtra,     // the translation has an accelerator, the reference none
        SpecifierOrder,       // unindexed specifiers in another order: marker, then other, differ
        AmpersandLost,        // "&&" of the reference written "& " (or "&" at the end)
        PercentLost,          // "%%" of the reference written "%"
        Punctuation,          // the final punctuation differs: marker the reference's, other the translation's
        NumberMissing,        // a number of the reference (as it stands there) is not in the translation
        BracketDropped,       // fewer pairs of a bracket (marker "()", "[]" or "{}") in the translation
        BracketUnbalanced,    // the translation opens (inReference) and closes (inTranslation) a
                              // bracket a different number of times
        DoubleSpace,          // more double spaces in the translation
        DoubledWord,          // marker: a word and its repeat, as the translation writes them ("the the")
        AddressChanged,       // the web or e-mail address marker is not in the translation
        EscapeMissing,        // an escape ("\n") stands less often in the translation
        TagMissing,           // a tag ("<b>") stands less often in the translation
        TagExtra,             // a tag stands more often in the translation
    };

    Kind kind;
    QString marker;       // "%d", "%.2f", "%0:s", "|", "&", or what the check names ("8", "<b>")
    int inReference;      // how often the marker stands in each text
    int inTranslation;
    QString other = {};   // SpecifierOrder: the translation's specifier; Punctuation: its end

    bool operator==(const TMarkerProblem &) const = default;
};

// The differences in markers between a reference text and its translation, specifiers first
// (in the order they first appear, the reference's before the translation's own; then their
// order, when each stands as often in both), then the separators, then the accelerator, then
// the other checks of Checks in the order of TLngCheck. Nothing for an untranslated
// translation.
//
// A specifier is "%" [index ":" or "$"] [flags "-+#0"] [width] ["." precision] [length "h" "l"
// "L"] and a conversion letter, compared as written: "%.2f" and "%f" are two kinds. "%%" is a
// percent sign. An accelerator is a "&" that is not doubled and is followed by a visible
// character ("&&" is an ampersand, so is "Tom & Jerry").
//
// Unindexed specifiers take the arguments in turn, so their order must be the reference's;
// indexed ones ("%0:s", "%1$d") may stand in any order.
QList<TMarkerProblem> CheckMarkers(QStringView reference, QStringView translation,
                                   TLngChecks Checks = LngCheckTable::All);

// Whether CheckMarkers would find anything, without allocating for a text of usual length:
// for counting, and for a cell drawn at every keystroke.
bool HasMarkerProblem(QStringView reference, QStringView translation,
                      TLngChecks Checks = LngCheckTable::All);
// The same on the bytes of texts each in Windows-1252 or UTF-8 (the two may differ), which are
// not decoded: the markers are ASCII, the other checks read the bytes as characters.
bool HasMarkerProblem(QByteArrayView reference, bool ReferenceUtf8, QByteArrayView translation,
                      bool TranslationUtf8, TLngChecks Checks = LngCheckTable::All);

// The check of TLngCheck a problem belongs to.
TLngCheck CheckOf(TMarkerProblem::Kind kind);

// What the problem means, in French for the window: "« %d » manque dans la traduction".
QString MarkerProblemTextFr(const TMarkerProblem &problem);
// The same in English, for velmora-lng: "\"%d\" is missing from the translation".
QString MarkerProblemTextEn(const TMarkerProblem &problem);

// The length of the format specifier that begins with the "%" at Text[At] ("%d" 2, "%0:s" 4,
// "%.2f" 4); 0 when none begins there ("%%" is no specifier).
qsizetype SpecifierLengthAt(QStringView Text, qsizetype At);
// The same on bytes of Windows-1252 or UTF-8 (a specifier is ASCII).
qsizetype SpecifierLengthAt(QByteArrayView Text, qsizetype At);
