#pragma once

#include "LngCodec.h"
#include "LngFold.h"
#include "LngSheetLines.h"

#include <QString>
#include <QStringList>

#include <QList>

#include <functional>
#include <memory>
#include <vector>

// What the last save found on disk: whether the file had changed since this document read or
// wrote it (so that the save read it again and wrote this document's edits on top of it), and
// which of those edits replaced a text that had been changed there too; and the warning of a
// save that replaced the file but could not sync its folder (TAtomicFile::Commit).
struct TLngMerge
{
    struct TEntry
    {
        QString Section;
        QString Key;
    };
    bool Merged = false;
    QList<TEntry> Overridden;
    QString Warning;
};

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
    // A document read on another thread is handed over whole.
    TLngDocument(TLngDocument &&) noexcept;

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
    // Many values of one section written at once, as WriteValue would write each in turn: the
    // section is found once and the writes are kept for a later merge as the lines they wrote
    // (a few bytes each, no string per key), which a fill of half a million entries needs.
    // Line, when the caller paired the section just before (and it has not changed since), is
    // the line that the key reads, or NoLine when it has none: the section's key index is then
    // neither asked nor built. A line whose key does not match is looked up after all, and so
    // is a NoLine key whose hash matches a line the same call added (keys the caller's rule
    // tells apart may be one key here: each stands on one line, as WriteValue leaves it).
    struct TValueWrite
    {
        static constexpr qint64 LookUp = -1;
        static constexpr qint64 NoLine = -2;
        LngFold::TKey Key;
        const QString *Value;
        qint64 Line = LookUp;
    };
    void WriteValues(const QString &Section, const std::vector<TValueWrite> &Writes);
    // About Count values are about to be written: the lines are made ready for that many
    // changes at once.
    void ExpectWrites(qint64 Count);
    // Removes every line of the section whose key matches Key (names match as ReadValue's do);
    // false, and nothing changed, when there is none. The lines that stay keep their order.
    bool RemoveKey(const QString &Section, const QString &Key);
    bool RemoveKey(const QString &Section, const LngFold::TKey &Key);
    // RemoveKey of each of Keys in turn, the section's lines rewritten once (an undone fill
    // removes thousands of keys from one sheet); the number of keys removed.
    qsizetype RemoveKeys(const QString &Section, const QStringList &Keys);
    // Throws the refusal that SaveFile would give once Key=Value is written into Section, and
    // changes nothing: a caller checks a text before writing it, so a refused text never stays.
    void CheckValue(const QString &Section, const QString &Key, const QString &Value) const;
    void CheckValue(const QString &Section, const LngFold::TKey &Key, const QString &Value) const;
    void ReadSectionNames(QStringList &List) const;
    // True when the two names find the same section (or key) here: their upper-case forms under
    // this document's encoding are equal.
    bool SameName(QStringView a, QStringView b) const;
    void ReadSectionLines(const QString &Section, QStringList &List) const;
    // The same one at a time, for a reader that need not hold them all (a file may have
    // millions): the sections in document order, and the stored lines of a section.
    qint64 SectionCount() const;
    QString SectionName(qint64 Index) const;
    // The index of the section that look-ups of Section reach (the last of that name); -1 when
    // there is none.
    qint64 SectionIndex(const QString &Section) const;
    // Whether SectionIndex(Name) is Index, for the section at Index named Name: found without a
    // look-up once the names are known to stand once each.
    bool IsSectionReached(qint64 Index, const QString &Name) const;
    // The number of stored lines of the section at Index.
    qint64 SectionLineCount(qint64 Index) const;
    // The offset in the file's bytes of the header of the section at Index; below 0 for a
    // section written since the file was read.
    qint64 SectionNameStart(qint64 Index) const;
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
    // The same for the section at Index (as SectionIndex gives it; -1 for none), found already.
    TLngSheetLines SectionLinesLentAt(qint64 Index) const;

    // Rewrites the file from the document, atomically: a failed save leaves the earlier file
    // whole and the document's text unchanged. Throws EFileError "Cannot create file "<path>".
    // <reason>", "Stream write error", or a refusal naming the sheet and key of a line that
    // cannot be encoded or would not read back as written.
    //
    // The save holds a lock that every Velmora process takes (TFileLock) from its look at the
    // disk to the rename. When the file changed since this document read or last wrote it (its
    // identity, size or times), it is read again and the values written or removed here since
    // then are applied on top of it: every other change made outside is kept, and the document
    // becomes that merged text. A file that vanished or cannot be read any more gets this
    // document whole. A folder that fails to sync after the rename leaves the file saved, with
    // a warning in LastSave().
    void SaveFile();
    // What the last SaveFile found (nothing merged before the first).
    const TLngMerge &LastSave() const;
    // True when the file on disk is no longer the one this document read or last wrote (one
    // removed since is not: nothing of it is there to keep).
    bool ChangedOnDisk() const;

private:
    LngFold::TKey TextKey(const QString &Key) const;
    // SectionLines for the section at Index (-1: none).
    TLngSheetLines sectionLinesAt(qint64 Index) const;

    struct TData;
    std::unique_ptr<TData> d;
};
