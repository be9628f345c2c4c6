#pragma once

#include "LngCodec.h"
#include "LngFold.h"
#include "LngSheetLines.h"

#include <QString>
#include <QStringList>

#include <functional>

// The in-memory document of one language file: an ordered list of sections, each an ordered
// list of stored lines (an entry as key=value without blanks around "=", a bare line as its
// trimmed text). Names match without regard to letter case; of several matches the last one
// is found. Nothing reaches the disk before SaveFile.
//
// The document keeps the file's bytes and decodes on demand, so that a large file costs little
// more memory than its size; sections and keys are found through hash indexes.
class TLngDocument
{
public:
    // Reads FileName whole. A missing file, an empty name or a folder at the path gives an empty
    // document. Throws EFileError "Cannot open file "<path>". <reason>" when an existing file
    // cannot be read or holds a zero byte without a byte-order mark (its error() is ENOMEM when
    // there is no memory for the file's bytes; std::bad_alloc when there is none for the rest).
    explicit TLngDocument(const QString &FileName);
    virtual ~TLngDocument();

    TLngDocument(const TLngDocument &) = delete;
    TLngDocument &operator=(const TLngDocument &) = delete;

    const QString &FileName() const;
    TLngEncoding Encoding() const;
    void SetEncoding(TLngEncoding encoding);   // used for a new file (takes its reference's)
    // True when a file was read at creation (false for a missing file or an empty name).
    bool FileRead() const;

    QString ReadValue(const QString &Section, const QString &Key, const QString &Default) const;
    void WriteValue(const QString &Section, const QString &Key, const QString &Value);
    // The same for a key as a loaded sheet gives it (TLngEntries::KeyOf): when both files share
    // an encoding family, its bytes are matched as they are, without making a string of them.
    // Writing a line that already stands as Key=Value, in that spelling, changes nothing.
    QString ReadValue(const QString &Section, const LngFold::TKey &Key, const QString &Default) const;
    void WriteValue(const QString &Section, const LngFold::TKey &Key, const QString &Value);
    // Throws the refusal that SaveFile would give once Key=Value is written into Section, and
    // changes nothing: a caller checks a text before writing it, so a refused text never stays.
    void CheckValue(const QString &Section, const QString &Key, const QString &Value) const;
    void CheckValue(const QString &Section, const LngFold::TKey &Key, const QString &Value) const;
    void ReadSectionNames(QStringList &List) const;
    void ReadSectionLines(const QString &Section, QStringList &List) const;
    // The same one at a time, for a reader that need not hold them all (a file may have
    // millions): the sections in document order, and the stored lines of a section.
    qint64 SectionCount() const;
    QString SectionName(qint64 Index) const;
    // The index of the section that look-ups of Section reach (the last of that name); -1 when
    // there is none.
    qint64 SectionIndex(const QString &Section) const;
    // The number of stored lines of the section at Index.
    qint64 SectionLineCount(qint64 Index) const;
    // Each line comes in one or more pieces (a huge line in pieces of about a megabyte);
    // LineEnds is true with the last piece of a line.
    void ForEachSectionLine(const QString &Section,
                            const std::function<void(QStringView Piece, bool LineEnds)> &Piece) const;
    // ReadValue handing the value over in pieces of about a megabyte, so that a huge value is
    // never held twice; false (and no piece) when the section or the key is missing.
    bool ReadValueInPieces(const QString &Section, const QString &Key,
                           const std::function<void(QStringView)> &Piece) const;
    // The stored lines of a section as they stand now, sharing the file's bytes (none when there
    // is no such section): what LoadSheet keeps.
    TLngSheetLines SectionLines(const QString &Section) const;
    // The same with the lines lent rather than copied, for a reader done with them before the
    // document changes (a pass over every sheet of a large file): valid while it is unchanged.
    // Lines written since the file was read are copied, with their texts.
    TLngSheetLines SectionLinesLent(const QString &Section) const;

    // Rewrites the file from the document, atomically: a failed save leaves the earlier file
    // whole and the document unchanged. Throws EFileError "Cannot create file "<path>". <reason>",
    // "Stream write error", or a refusal naming the sheet and key of a line that cannot be
    // encoded or would not read back as written.
    void SaveFile();

private:
    LngFold::TKey TextKey(const QString &Key) const;

    struct TData;
    TData *d;
};
