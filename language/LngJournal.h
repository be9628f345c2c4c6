#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// One translation typed into a sheet and not saved yet: the translation file (its absolute
// path), the sheet, the entry's key and the text (empty when the translator cleared the cell).
struct TLngJournalEntry
{
    QString File;
    QString Sheet;
    QString Key;
    QString Text;

    friend bool operator==(const TLngJournalEntry &, const TLngJournalEntry &) = default;
};

// The recovery journal: every translation committed in the window is appended here, held by
// the system before Append returns, so that a crash or a kill loses nothing typed. A save of a file
// clears that file's entries.
//
// The file is UTF-8, one record after another, each
//   "VJ1 <payload bytes> <check>\n" <payload> "\n"
// where the payload is the four fields, each as "<bytes>:<bytes of UTF-8>", and the check the
// first 8 bytes of the payload's SHA-256 in hex. Any text survives (line breaks, "=", any
// character), and a record torn by a kill in the middle of a write, or any other damage, fails
// its length or check and is passed over: reading goes on at the next "VJ1 ".
class TLngJournal
{
public:
    explicit TLngJournal(QString Path);

    // The journal beside a settings file: its path with ".ini" replaced by ".journal" (added
    // when it does not end with ".ini").
    static QString PathFor(const QString &SettingsFile);

    const QString &Path() const { return FPath; }

    // Now: Append waits until the records are on the disk (fdatasync, and the folder when the
    // journal is new). Later: Append returns once the system holds them, which a kill or a
    // crash of the program cannot undo; the caller has them synced (TLngJournalSync).
    enum class TSync { Now, Later };

    // Appends the entries in one write (the journal is made when missing). Throws EFileError
    // "Cannot write the recovery journal "<path>". <reason>"; the records already there stay.
    void Append(const QList<TLngJournalEntry> &Entries, TSync Sync = TSync::Now) const;

    // The entries of File (compared as given), one per sheet and key with the text appended
    // last, in the order their first records came. None for a missing or unreadable journal.
    QList<TLngJournalEntry> EntriesOf(const QString &File) const;

    // Removes the records of File, leaving every other file's as they were; the journal goes
    // when nothing is left. Throws EFileError "Cannot write the recovery journal ..." (the
    // journal then stays whole).
    void Clear(const QString &File) const;

    // One record as Append writes it, and the good records of Bytes (damage passed over).
    static QByteArray Record(const TLngJournalEntry &Entry);
    static QList<TLngJournalEntry> Parse(const QByteArray &Bytes);

private:
    [[noreturn]] void Fail(int Error) const;
    // The good records of Bytes, each with its bytes as they stand in the journal.
    template <typename TVisit>
    static void ForEachRecord(const QByteArray &Bytes, TVisit Visit);
    QByteArray ReadBytes() const;

    QString FPath;
};
