#pragma once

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
        Marker,          // a translated entry whose markers differ from its reference text's
        ObsoleteKey,     // a key of a translation sheet that the reference sheet lacks
        ObsoleteSheet,   // a translation sheet that the reference file lacks
        DuplicateKey,    // a key standing again further down the same sheet hides this line
        Untranslated,    // listed on request only; placed in the reference file
    };

    Kind kind = Kind::Marker;
    bool inReference = false;   // the line is one of the reference file, not the translation's
    qint64 line = 0;            // from 1; 0 when the line is not known
    QString sheet;
    QString key;                // empty for an obsolete sheet
    TMarkerProblem marker{};    // Marker only
    qint64 otherLine = 0;       // DuplicateKey: the line that hides this one
    // Untranslated: the reference text as stored, bytes of the reference file (under
    // referenceRule) or a text written since it was read.
    QByteArrayView referenceBytes;
    QStringView referenceText;
    bool referenceIsText = false;
    LngFold::TRule referenceRule = LngFold::TRule::Ansi;

    // The finding's message in English: "\"%d\" is missing from the translation".
    QString Text() const;
    // The same in pieces, so that a huge reference text is never held whole.
    void TextInPieces(const std::function<void(QStringView)> &Piece) const;
};

// Hands every finding for the pair to Found as it is found, in file order: the translation's in
// the order of its lines, then the untranslated entries (when asked for) in the order of the
// reference's lines; nothing is gathered on the way. Entries are read as a project's
// SelectSheet, GetOriginal and GetTranslation read them; the documents need not be a project's
// (whose sheet lists a file of millions of sections need not hold).
void CheckProject(const TLngDocument &Reference, const TLngDocument &Translation, bool ListUntranslated,
                  const std::function<void(const TLngFinding &)> &Found);
