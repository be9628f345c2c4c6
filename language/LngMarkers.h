#pragma once

#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringView>

// The markers a translation must keep from its reference text: format specifiers, "|"
// separators and the accelerator "&". The window tints and explains a cell with this, and
// velmora-lng counts and lists with it, so both always agree.

// True when the translation is empty after trimming the characters up to U+0020 (each one
// blank by TextTrim::IsBlank); the same on a value's bytes in either encoding family, whose
// bytes up to 32 are those characters.
bool IsUntranslated(QStringView translation);
bool IsUntranslated(QByteArrayView translation);

struct TMarkerProblem
{
    enum class Kind {
        SpecifierMissing,     // a specifier stands more often in the reference
        SpecifierExtra,       // a specifier stands more often in the translation
        SeparatorCount,       // another number of "|"
        AcceleratorMissing,   // the reference has an accelerator, the translation none
        AcceleratorExtra,     // the translation has an accelerator, the reference none
    };

    Kind kind;
    QString marker;       // "%d", "%.2f", "%0:s", "|" or "&"
    int inReference;      // how often the marker stands in each text
    int inTranslation;

    bool operator==(const TMarkerProblem &) const = default;
};

// The differences in markers between a reference text and its translation, specifiers first
// (in the order they first appear, the reference's before the translation's own), then the
// separators, then the accelerator. Nothing for an untranslated translation.
//
// A specifier is "%" [index ":" or "$"] [flags "-+#0"] [width] ["." precision] [length "h" "l"
// "L"] and a conversion letter, compared as written: "%.2f" and "%f" are two kinds. "%%" is a
// percent sign. An accelerator is a "&" that is not doubled and is followed by a visible
// character ("&&" is an ampersand, so is "Tom & Jerry").
QList<TMarkerProblem> CheckMarkers(QStringView reference, QStringView translation);

// Whether CheckMarkers would find anything, without allocating: for counting, and for a cell
// drawn at every keystroke.
bool HasMarkerProblem(QStringView reference, QStringView translation);
// The same on the bytes of Windows-1252 or UTF-8 texts (the two may differ), which need no
// decoding: every marker is ASCII.
bool HasMarkerProblem(QByteArrayView reference, QByteArrayView translation);

// What the problem means, in French for the window: "« %d » manque dans la traduction".
QString MarkerProblemTextFr(const TMarkerProblem &problem);
// The same in English, for velmora-lng: "\"%d\" is missing from the translation".
QString MarkerProblemTextEn(const TMarkerProblem &problem);

// The length of the format specifier that begins with the "%" at Text[At] ("%d" 2, "%0:s" 4,
// "%.2f" 4); 0 when none begins there ("%%" is no specifier).
qsizetype SpecifierLengthAt(QStringView Text, qsizetype At);
