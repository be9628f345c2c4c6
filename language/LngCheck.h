#pragma once

#include "LngCheckTable.h"
#include "LngFold.h"
#include "LngMarkers.h"

#include <QByteArrayView>
#include <QString>
#include <QStringView>

#include <functional>

class TLngDocument;

// One finding of the check of a translation against its reference (velmora-lng check), placed
// on the line of the file where it stands. A finding is handed over while the check runs and
// may point into the project's files: it is valid during that call only.
struct TLngFinding
{
    enum class Kind {
        Marker,          // a translated entry that fails a check of Options.checks (marker: which)
        ObsoleteKey,     // a key of a translation sheet that the reference sheet lacks
        ObsoleteSheet,   // a translation sheet that the reference file lacks
        DuplicateKey,    // a key standing again further down the same sheet hides this line; in
                         // the reference, this line's key stands higher up (otherLine), which is read
        Untranslated,    // listed on request only; placed in the reference file
        DuplicateSheet,  // a sheet standing again further down (otherLine, the last): never read
        Identical,       // a translation the same as its reference text: a note, listed on request
    };

    Kind kind = Kind::Marker;
    bool inReference = false;   // the line is one of the reference file, not the translation's
    qint64 line = 0;            // from 1; 0 when the line is not known
    QString sheet;
    QString key;                // empty for an obsolete sheet
    TMarkerProblem marker{};    // Marker only
    qint64 otherLine = 0;       // DuplicateKey, DuplicateSheet: the line read in place of this one
    qint64 times = 2;           // DuplicateSheet: how often the sheet stands
    // Untranslated: the reference text as stored, bytes of the reference file (under
    // referenceRule) or a text written since it was read.
    QByteArrayView referenceBytes;
    QStringView referenceText;
    bool referenceIsText = false;
    LngFold::TRule referenceRule = LngFold::TRule::Ansi;

    // The finding's message in English: "\"%d\" is missing from the translation".
    QString Text() const;
    // Whether it is a problem (velmora-lng check fails), not a note (untranslated, identical).
    bool IsProblem() const { return kind != Kind::Untranslated && kind != Kind::Identical; }
    // The same in pieces, so that a huge reference text is never held whole.
    void TextInPieces(const std::function<void(QStringView)> &Piece) const;
};

// What a check looks for.
struct TLngCheckOptions
{
    TLngChecks checks = LngCheckTable::All;
    bool listUntranslated = false;
    bool listIdentical = false;
};

// Hands every finding for the pair to Found as it is found, in file order: the translation's in
// the order of its lines, then the reference's sheets and keys standing twice in the order of
// its lines, then the untranslated entries (when asked for) in the order of the reference's
// lines; nothing is gathered on the way. Entries are read as a project's
// SelectSheet, GetOriginal and GetTranslation read them; the documents need not be a project's
// (whose sheet lists a file of millions of sections need not hold). An entry whose key stands
// higher up in its reference sheet reads the same texts as that line: it is checked once.
void CheckProject(const TLngDocument &Reference, const TLngDocument &Translation,
                  const TLngCheckOptions &Options, const std::function<void(const TLngFinding &)> &Found);
// Every check, untranslated entries listed when asked for.
void CheckProject(const TLngDocument &Reference, const TLngDocument &Translation, bool ListUntranslated,
                  const std::function<void(const TLngFinding &)> &Found);
