/*
 * Writes and reads the recovery journal. Record frames each entry as a mark, the payload's length
 * and a short SHA-256 check, then the four length-prefixed UTF-8 fields. ForEachRecord scans for
 * marks and checks each record's length, closing newline and check, then hands each good record
 * and its raw bytes to a visitor. Parse, EntriesOf and Clear are all built on that scan. Append
 * writes with POSIX calls and may sync the data and the folder. Clear rewrites the surviving
 * records through TAtomicFile, or deletes the file.
 */
#include "LngJournal.h"

#include "EFileError.h"
#include "PathRules.h"
#include "TAtomicFile.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QHash>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace {

// After a damaged record the search for the next mark can land on these bytes inside a payload;
// such a false start must still pass the length and check tests.
const QByteArray Mark = QByteArrayLiteral("VJ1 ");
constexpr int FieldCount = 4;
// Eight digest bytes become sixteen hex characters in the record, hence the 2 * CheckBytes used
// throughout.
constexpr int CheckBytes = 8;

QByteArray CheckOf(QByteArrayView Payload)
{
    return QCryptographicHash::hash(Payload, QCryptographicHash::Sha256)
        .left(CheckBytes)
        .toHex();
}

// The length counts UTF-8 bytes, not QString characters: "ab" gives "2:ab", and "é" gives "2:"
// followed by two bytes.
void AddField(QByteArray &Payload, const QString &Text)
{
    const QByteArray bytes = Text.toUtf8();
    Payload += QByteArray::number(bytes.size());
    Payload += ':';
    Payload += bytes;
}

// A decimal number at Bytes[Pos] up to Stop (not included); false when anything else is there.
bool ReadNumber(const QByteArray &Bytes, qsizetype &Pos, char Stop, qsizetype &Number)
{
    // The search starts at Pos. Rejecting end <= Pos covers both an empty number (the stop at Pos)
    // and a missing stop (-1). Twelve digits keep Number far below overflow.
    const qsizetype end = Bytes.indexOf(Stop, Pos);
    // More digits than any journal has bytes: damage.
    if (end <= Pos || end - Pos > 12)
        return false;
    Number = 0;
    for (qsizetype i = Pos; i < end; ++i) {
        if (Bytes[i] < '0' || Bytes[i] > '9')
            return false;
        Number = Number * 10 + (Bytes[i] - '0');
    }
    // Pos now sits just past the stop character, where the next field begins.
    Pos = end + 1;
    return true;
}

bool ParsePayload(const QByteArray &Payload, TLngJournalEntry &Entry)
{
    // The fields are read in the fixed order Record writes them. For example, "1:a0:1:k2:hi" gives
    // File "a", Sheet "", Key "k" and Text "hi".
    QString *fields[FieldCount] = {&Entry.File, &Entry.Sheet, &Entry.Key, &Entry.Text};
    qsizetype pos = 0;
    for (QString *field : fields) {
        qsizetype size = 0;
        if (!ReadNumber(Payload, pos, ':', size) || size > Payload.size() - pos)
            return false;
        *field = QString::fromUtf8(Payload.constData() + pos, size);
        pos += size;
    }
    // Bytes left over after Text reject the record.
    return pos == Payload.size();
}

// Writes all of Bytes; errno when it fails.
bool WriteAll(int Fd, const QByteArray &Bytes)
{
    const char *data = Bytes.constData();
    qsizetype left = Bytes.size();
    while (left > 0) {
        // A write may take fewer bytes than asked, so the loop moves on by n. An interrupted call
        // is simply retried.
        const ssize_t n = ::write(Fd, data, size_t(left));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data += n;
        left -= n;
    }
    return true;
}

bool SyncFolderOf(const QByteArray &Path)
{
    const qsizetype slash = Path.lastIndexOf('/');
    // Examples: "j" gives ".", "/j" gives "/", and "/a/b/j" gives "/a/b".
    const QByteArray folder = slash < 0 ? QByteArrayLiteral(".")
        : slash == 0                    ? QByteArrayLiteral("/")
                                        : Path.left(slash);
    const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool synced = ::fsync(fd) == 0;
    ::close(fd);
    return synced;
}

} // namespace

TLngJournal::TLngJournal(QString Path) : FPath(std::move(Path)) {}

QString TLngJournal::PathFor(const QString &SettingsFile)
{
    static const QString ini = QStringLiteral(".ini");
    const QString journal = QStringLiteral(".journal");
    // The suffix test is case-sensitive: "app.ini" becomes "app.journal", while "APP.INI" becomes
    // "APP.INI.journal".
    if (SettingsFile.endsWith(ini))
        return SettingsFile.left(SettingsFile.size() - ini.size()) + journal;
    return SettingsFile + journal;
}

QByteArray TLngJournal::Record(const TLngJournalEntry &Entry)
{
    QByteArray payload;
    AddField(payload, Entry.File);
    AddField(payload, Entry.Sheet);
    AddField(payload, Entry.Key);
    AddField(payload, Entry.Text);
    // For example, File "f", Sheet "s", Key "k" and an empty Text give the 11-byte payload
    // "1:f1:s1:k0:", so the record is "VJ1 11 <16 hex>\n1:f1:s1:k0:\n".
    QByteArray record = Mark;
    record += QByteArray::number(payload.size());
    record += ' ';
    record += CheckOf(payload);
    record += '\n';
    record += payload;
    record += '\n';
    return record;
}

template <typename TVisit>
void TLngJournal::ForEachRecord(const QByteArray &Bytes, TVisit Visit)
{
    qsizetype start = Bytes.indexOf(Mark);
    while (start >= 0) {
        qsizetype pos = start + Mark.size();
        qsizetype size = 0;
        bool good = ReadNumber(Bytes, pos, ' ', size);
        const qsizetype checkAt = pos;
        good = good && Bytes.size() - checkAt >= 2 * CheckBytes + 1
            && Bytes[checkAt + 2 * CheckBytes] == '\n';
        const qsizetype payloadAt = checkAt + 2 * CheckBytes + 1;
        // This keeps the closing newline inside Bytes, so a record cut off before it counts as
        // torn.
        good = good && size < Bytes.size() - payloadAt && Bytes[payloadAt + size] == '\n';
        TLngJournalEntry entry;
        if (good) {
            const QByteArray payload = Bytes.mid(payloadAt, size);
            good = CheckOf(payload) == QByteArrayView(Bytes).sliced(checkAt, 2 * CheckBytes)
                && ParsePayload(payload, entry);
        }
        if (good) {
            const qsizetype end = payloadAt + size + 1;
            // The visitor gets the record from its mark through its closing newline, which Clear
            // copies unchanged.
            Visit(std::move(entry), QByteArrayView(Bytes).sliced(start, end - start));
            // Searching on from end skips the payload, so "VJ1 " typed inside a text is never
            // taken for a mark.
            start = Bytes.indexOf(Mark, end);
        } else {
            // Torn or damaged: the next record may still be whole.
            start = Bytes.indexOf(Mark, start + 1);
        }
    }
}

QList<TLngJournalEntry> TLngJournal::Parse(const QByteArray &Bytes)
{
    QList<TLngJournalEntry> entries;
    ForEachRecord(Bytes, [&](TLngJournalEntry Entry, QByteArrayView) {
        entries.append(std::move(Entry));
    });
    return entries;
}

QByteArray TLngJournal::ReadBytes() const
{
    QFile file(FPath);
    // A missing or unreadable journal yields no bytes, which the scan treats as no records.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

void TLngJournal::Fail(int Error) const
{
    throw EFileError(QStringLiteral("Cannot write the recovery journal \"%1\". %2")
                         .arg(PathRules::AbsoluteName(FPath), EFileError::Reason(Error)));
}

void TLngJournal::Append(const QList<TLngJournalEntry> &Entries, TSync Sync) const
{
    if (Entries.isEmpty())
        return;
    QByteArray bytes;
    for (const TLngJournalEntry &entry : Entries)
        bytes += Record(entry);

    const QByteArray path = PathRules::EncodeName(FPath);
    bool made = true;
    // O_EXCL tells whether this call made the file, which decides the folder sync below. On EEXIST
    // the file is opened again for a plain append.
    int fd = ::open(path.constData(), O_WRONLY | O_APPEND | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0 && errno == EEXIST) {
        made = false;
        fd = ::open(path.constData(), O_WRONLY | O_APPEND | O_CLOEXEC);
    }
    if (fd < 0)
        Fail(errno);
    const bool written = WriteAll(fd, bytes) && (Sync == TSync::Later || ::fdatasync(fd) == 0);
    // Saved before close can overwrite errno, so a failed write or sync reports its own error.
    const int error = errno;
    // A close failure is reported only when the write succeeded; otherwise the write's error is
    // the one thrown.
    if (::close(fd) != 0 && written)
        Fail(errno);
    if (!written)
        Fail(error);
    // A journal made just now is found after a power cut only once its folder is synced.
    if (made && Sync == TSync::Now && !SyncFolderOf(path))
        Fail(errno);
}

QList<TLngJournalEntry> TLngJournal::EntriesOf(const QString &File) const
{
    QList<TLngJournalEntry> entries;
    // Maps the exact sheet and key to an index in entries. A later record replaces the text but
    // keeps its place: (s,k,"a"), (s,j,"b"), (s,k,"c") give (s,k,"c") then (s,j,"b").
    QHash<QPair<QString, QString>, qsizetype> at;
    ForEachRecord(ReadBytes(), [&](TLngJournalEntry Entry, QByteArrayView) {
        if (Entry.File != File)
            return;
        const QPair<QString, QString> name(Entry.Sheet, Entry.Key);
        const auto found = at.constFind(name);
        if (found != at.constEnd()) {
            entries[*found].Text = std::move(Entry.Text);
        } else {
            at.insert(name, entries.size());
            entries.append(std::move(Entry));
        }
    });
    return entries;
}

void TLngJournal::Clear(const QString &File) const
{
    const QByteArray bytes = ReadBytes();
    // An existing journal that is empty or unreadable goes on; kept stays empty, so the file is
    // unlinked.
    if (bytes.isEmpty() && !QFileInfo::exists(FPath))
        return;
    QByteArray kept;
    bool dropped = false;
    ForEachRecord(bytes, [&](const TLngJournalEntry &Entry, QByteArrayView Record) {
        if (Entry.File == File)
            dropped = true;
        else
            kept += Record;
    });
    // With no good record of any other file left, the whole journal is removed, damage included.
    // An already missing file is no error.
    if (kept.isEmpty()) {
        const QByteArray path = PathRules::EncodeName(FPath);
        if (::unlink(path.constData()) != 0 && errno != ENOENT)
            Fail(errno);
        return;
    }
    // Damage alone is left where it is: a later clear takes it with it.
    if (!dropped)
        return;
    // The error from TAtomicFile is thrown again under the journal's own message.
    try {
        TAtomicFile file(FPath);
        file.Begin();
        file.write(kept);
        file.Commit();
    } catch (const EFileError &Error) {
        throw EFileError(QStringLiteral("Cannot write the recovery journal \"%1\". %2")
                             .arg(PathRules::AbsoluteName(FPath), Error.message()));
    }
}
