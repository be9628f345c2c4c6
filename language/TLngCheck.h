#pragma once

#include "LngMarkers.h"

#include <QList>
#include <QString>

class TLngProject;

// One finding of the check of a translation against its reference (velmora-lng check), placed
// on the line of the file where it stands.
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
    QString reference;          // Untranslated: the reference text

    // The finding's message in English: "\"%d\" is missing from the translation".
    QString Text() const;
};

// Every finding for the pair, the translation's in the order of its lines, then the untranslated
// entries (when asked for) in the order of the reference's lines. Entries are read as
// SelectSheet, GetOriginal and GetTranslation read them, without changing the current sheet.
QList<TLngFinding> CheckProject(const TLngProject &Project, bool ListUntranslated);
