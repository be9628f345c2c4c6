#include "TLngDocument.h"

#include "EFileError.h"
#include "LngDocumentWriter.h"
#include "LngReader.h"
#include "LngSaveCheck.h"
#include "LngStore.h"
#include "LngWriter.h"
#include "PathRules.h"
#include "TAtomicFile.h"
#include "TFileLock.h"

#include <QCryptographicHash>
#include <QFileInfo>
#include <QHash>

#include <algorithm>
#include <cerrno>
#include <deque>
#include <memory>
#include <optional>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using LngFold::TName;
using LngFold::TRule;

namespace {

// Look-ups of a section, or of a key in one section, answered by a pass over the names before
// an index is built: a few look-ups cost a pass each, and an index only pays from the next one.
constexpr int ScansBeforeIndex = 2;
// A pass over the names touches every header line, spread through the file, as building the
// index does: after one, the index is the cheaper way.
constexpr int SectionScansBeforeIndex = 1;

constexpr quint32 NoEq = TLngLine::NoEq;

// The most lines of a sheet that SectionLinesLent copies rather than lends: 64 KB of records.
constexpr qint64 CopiedLines = 4096;

// A set of key hashes, open addressed: made at the first Put for at most Most hashes. Two keys
// of one hash only cost a look-up more.
class TAddedHashes
{
public:
    bool Has(quint32 hash) const
    {
        if (cells.empty())
            return false;
        hash |= 1;   // 0 marks a free slot
        for (size_t i = hash & mask;; i = (i + 1) & mask) {
            if (cells[i] == hash)
                return true;
            if (cells[i] == 0)
                return false;
        }
    }
    void Put(quint32 hash, size_t most)
    {
        if (cells.empty()) {
            size_t size = 16;
            while (size < 2 * most)
                size *= 2;
            cells.assign(size, 0);
            mask = size - 1;
        }
        hash |= 1;
        size_t i = hash & mask;
        while (cells[i] != 0 && cells[i] != hash)
            i = (i + 1) & mask;
        cells[i] = hash;
    }

private:
    std::vector<quint32> cells;
    size_t mask = 0;
};

} // namespace

// What a file on disk was when a document last read or wrote it: a change of any of these means
// that somebody else wrote it meanwhile.
struct TDiskStamp
{
    bool exists = false;
    dev_t dev = 0;
    ino_t ino = 0;
    off_t size = 0;
    qint64 mtime = 0;   // nanoseconds
    qint64 ctime = 0;

    static TDiskStamp Of(const struct stat &st)
    {
        TDiskStamp s;
        s.exists = true;
        s.dev = st.st_dev;
        s.ino = st.st_ino;
        s.size = st.st_size;
        s.mtime = qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
        s.ctime = qint64(st.st_ctim.tv_sec) * 1000000000 + st.st_ctim.tv_nsec;
        return s;
    }

    bool operator==(const TDiskStamp &) const = default;
};

// A value written (or a key removed, without a value) since the document last agreed with the
// disk, with a digest of the value it replaced then (none where the key was missing): enough to
// tell whether the file holds another text now, without holding a huge value twice.
struct TBatchEdit;
struct TPendingEdit
{
    QString section;
    QString key;
    qint32 sectionAt;                       // the section's index in the document
    std::optional<QString> value;
    std::optional<QByteArray> base;
    // The writes of WriteValues into the section, in place of key and value: each key's value
    // is what its line holds now.
    std::unique_ptr<TBatchEdit> batch;
};

// Values written into one section by WriteValues, kept as the lines written (the key and the
// value of each are those of the line) with what each replaced: a few bytes an entry. Indexes of
// lines stay right while the section only has values written; a key removed from it turns the
// batch into single records first.
struct TBatchEdit
{
    static constexpr qint32 Missing = -2;   // the key had no line
    static constexpr qint32 Empty = -1;     // it had an empty value

    std::vector<quint32> lines;             // in the order of their first write
    std::vector<qint32> bases;              // for each: Missing, Empty or its place in marks
    std::vector<QByteArray> marks;          // digests of the non-empty values replaced
    std::vector<bool> noted;                // by line: written by the batch
    // The key as first written, where a later write spelled it otherwise (a single record keeps
    // its first spelling too).
    QHash<quint32, QString> firstKeys;

    bool has(qint64 line) const { return size_t(line) < noted.size() && noted[size_t(line)]; }
};

struct TLngDocument::TData : TLngStore
{
    QString fileName;
    bool fileRead = false;
    TLngNameIndex sectionIndex;             // folded name -> last section with it
    int sectionScans = 0;                   // look-ups served without the index so far
    qint64 sectionsHidden = 0;              // sections put in the index after one of their name

    TDiskStamp stamp;                       // the file as read or last written
    // In the order of their first write; a deque, so that a fill of a million entries never
    // holds the records twice while they grow.
    std::deque<TPendingEdit> edits;
    // The section's index and the folded key's hash -> the places in edits with them: no string
    // is made per edit to find it again.
    QMultiHash<quint64, size_t> editAt;
    // The section's index -> the place in edits of its batch of WriteValues.
    QHash<qint32, size_t> batchAt;
    // An encoding chosen for a file that was read in another one (a conversion), carried over
    // when the file is read again before a save.
    std::optional<TLngEncoding> chosenEncoding;
    TLngMerge lastSave;

    QString absolutePath() const { return PathRules::AbsoluteName(fileName); }

    // ---- sections

    void putSection(qint32 i)
    {
        const TName name = NameOf(sections[i]);
        const qint32 hidden = sectionIndex.Put(LngFold::Hash(Rule(), name), i, [&](qint32 j) {
            return LngFold::Same(Rule(), NameOf(sections[j]), name);
        });
        if (hidden >= 0)
            ++sectionsHidden;
    }

    qint32 findSection(QStringView name)
    {
        const TName wanted(name);
        if (!sectionIndex.Built() && sectionScans < SectionScansBeforeIndex) {
            // A tool that looks up one name is served by a pass over the names: the index of a
            // file of millions of tiny sections would cost more memory than the file.
            ++sectionScans;
            for (qint32 i = qint32(sectionCount) - 1; i >= 0; --i)
                if (LngFold::Same(Rule(), NameOf(sections[i]), wanted))
                    return i;
            return -1;
        }
        if (!sectionIndex.Built()) {
            sectionIndex.Reserve(sectionCount);
            for (qint32 i = 0; i < sectionCount; ++i)
                putSection(i);
            sectionIndex.SetBuilt();
        }
        return sectionIndex.Find(LngFold::Hash(Rule(), wanted), [&](qint32 j) {
            return LngFold::Same(Rule(), NameOf(sections[j]), wanted);
        });
    }

    qint32 addSection(const QString &name)
    {
        owned.push_back(name);
        TLngSection s;
        s.nameStart = TLngLineText::OwnedRef(owned.size() - 1);
        s.first = quint32(lines.Size());
        sections.Push(s);
        const auto i = qint32(sectionCount++);
        if (sectionIndex.Built())
            putSection(i);
        return i;
    }

    // ---- lines

    void putKey(TLngSection &s, qint64 i, quint32 hash)
    {
        const TName key = Text().Key(Line(s, i));
        TLngSectionExtra &x = *extras[s.extra - 1];
        const qint32 hidden = x.keys.Put(hash, qint32(i), [&](qint32 j) {
            return LngFold::Same(Rule(), Text().Key(Line(s, j)), key);
        });
        if (hidden >= 0) {
            // A line written after the index was built can hide one too: a key holding "=" is
            // stored as a line whose own key is the text before that "=".
            if (size_t(hidden) >= x.hidden.size())
                x.hidden.resize(size_t(LineCount(s)), false);
            x.hidden[size_t(hidden)] = true;
        }
    }

    void buildKeys(TLngSection &s)
    {
        TLngSectionExtra &x = *extras[s.extra - 1];
        const qint64 n = LineCount(s);
        x.hidden.assign(size_t(n), false);
        const TLngLineText text = Text();
        x.keys.Fill(
            n,
            [&](qint64 i) {
                const TLngLine &l = Line(s, i);
                return l.eq == NoEq ? 0 : LngFold::Hash(Rule(), text.Key(l));
            },
            [&](qint64 i, quint32 hash) {
                if (Line(s, i).eq != NoEq)   // a bare line has no key
                    putKey(s, i, hash);
            });
    }

    qint64 findKey(TLngSection &s, const TName &wanted)
    {
        TLngSectionExtra &x = ExtraOf(s);
        if (!x.keys.Built() && x.scans < ScansBeforeIndex) {
            ++x.scans;
            for (qint64 i = LineCount(s) - 1; i >= 0; --i) {
                const TLngLine &l = Line(s, i);
                if (l.eq != NoEq && LngFold::Same(Rule(), Text().Key(l), wanted))
                    return i;
            }
            return -1;
        }
        if (!x.keys.Built())
            buildKeys(s);
        // Keys mostly come in the order of the file (a sheet read or saved entry by entry), so
        // the line after the last one found is tried before a look-up in a large index. It is
        // the right one only when no later line hides it.
        if (x.next < LineCount(s)) {
            const TLngLine &l = Line(s, x.next);
            const bool hidden = size_t(x.next) < x.hidden.size() && x.hidden[size_t(x.next)];
            if (l.eq != NoEq && !hidden && LngFold::Same(Rule(), Text().Key(l), wanted))
                return x.next++;
        }
        const qint64 found = x.keys.Find(LngFold::Hash(Rule(), wanted), [&](qint32 j) {
            return LngFold::Same(Rule(), Text().Key(Line(s, j)), wanted);
        });
        if (found >= 0)
            x.next = found + 1;
        return found;
    }

    // Whether line l already stands as key=value, in that very spelling, so that writing it again
    // would change nothing, not even the bytes of a save. Only checked where that is cheap and
    // sure: written lines, and lines of Windows-1252 files, whose bytes and characters map one to
    // one (a UTF-8 line's bytes may hold what would not read back as they stand).
    bool readsAs(const TLngLine &l, const TName &key, const QString &value) const
    {
        if (l.start < 0) {
            if (!key.isText)
                return false;
            const QStringView text(owned[TLngLineText::OwnedIndex(l.start)]);
            return text.size() == key.text.size() + 1 + value.size() && text.startsWith(key.text)
                   && text[key.text.size()] == u'=' && text.endsWith(value);
        }
        if (Rule() != TRule::Ansi)
            return false;
        const QByteArrayView k = LngLines::TrimRight(Text().Span(l.start, l.eq));
        const QByteArrayView v = Text().ValueBytes(l);
        if (key.isText ? !sameAnsi(k, key.text) : k != key.bytes)
            return false;
        return sameAnsi(v, value);
    }

    static bool sameAnsi(QByteArrayView b, QStringView text)
    {
        if (b.size() != text.size())
            return false;
        for (qsizetype i = 0; i < b.size(); ++i)
            if (LngCodec::AnsiChar(static_cast<unsigned char>(b[i])) != text[i].unicode())
                return false;
        return true;
    }

    // KeyString, when given, is the string that Key's text views: the edit record shares it.
    void writeValue(const QString &section, const LngFold::TKey &key, const QString &value,
                    const QString *keyString = nullptr)
    {
        qint32 si = findSection(section);
        if (si < 0)
            si = addSection(section);
        TLngSection &s = sections.Edit(si);
        QString holder;
        const TName name = key.Under(Rule(), holder);
        const qint64 li = findKey(s, name);
        if (li >= 0 && readsAs(Line(s, li), name, value))
            return;
        const bool shared = name.isText && keyString && name.text.data() == keyString->constData()
                            && name.text.size() == keyString->size();
        const QString keyText = shared ? *keyString
                                : name.isText ? name.text.toString() : key.Text();
        if (li >= 0 && batchHas(si, li))
            keepFirstKey(si, Line(s, li), li);
        else
            noteEdit(section, si, name, keyText,
                     li >= 0 ? std::optional(Line(s, li)) : std::nullopt, value);
        // An owned line's len is the length of the key it was written under: the save check
        // refuses a key holding "=", which would read back as a shorter key.
        const auto keyLength = quint32(keyText.size());
        QString text;
        text.reserve(keyText.size() + 1 + value.size());
        text += keyText;
        text += u'=';
        text += value;
        storeLine(s, li, std::move(text), keyLength);
    }

    // Key=Value as a written line holds it, the key decoded straight into it; KeyLength is set
    // to the key's length.
    QString lineText(const TName &key, QStringView value, quint32 &keyLength) const
    {
        // A byte never gives more than one UTF-16 unit.
        const qsizetype room = key.isText ? key.text.size() : key.bytes.size();
        QString text(room + 1 + value.size(), Qt::Uninitialized);
        QChar *out = text.data();
        if (key.isText) {
            std::copy(key.text.begin(), key.text.end(), out);
            out += key.text.size();
        } else {
            out = Text().DecodeTo(out, key.bytes);
        }
        keyLength = quint32(out - text.constData());
        *out++ = u'=';
        std::copy(value.begin(), value.end(), out);
        out += value.size();
        text.truncate(out - text.constData());
        return text;
    }

    // Puts Text (key=value, the key KeyLength long) in place of line li of s, or after its
    // lines when li is below 0.
    void storeLine(TLngSection &s, qint64 li, QString text, quint32 keyLength)
    {
        const auto eq = quint32(text.indexOf(u'='));   // inside the key when the key holds one

        if (li >= 0) {
            // Replaced in place: its key matches, so the key index stays right.
            TLngLine l = Line(s, li);
            if (l.start < 0) {
                owned[TLngLineText::OwnedIndex(l.start)] = std::move(text);
            } else {
                owned.push_back(std::move(text));
                l.start = TLngLineText::OwnedRef(owned.size() - 1);
            }
            l.len = keyLength;
            l.eq = eq;
            SetLine(s, li, l);
            return;
        }
        owned.push_back(std::move(text));
        TLngLine l{};
        l.start = TLngLineText::OwnedRef(owned.size() - 1);
        l.len = keyLength;
        l.eq = eq;
        TLngSectionExtra &x = ExtraOf(s);
        x.added.push_back(l);
        if (x.keys.Built()) {
            const qint64 i = LineCount(s) - 1;
            putKey(s, i, LngFold::Hash(Rule(), Text().Key(Line(s, i))));
        }
    }

    // Writes of WriteValues: as writeValue's one by one, the edits noted in the section's batch
    // (a key with a single record of its own keeps it).
    void writeValues(const QString &section, const std::vector<TLngDocument::TValueWrite> &writes)
    {
        if (writes.empty())
            return;
        qint32 si = findSection(section);
        if (si < 0)
            si = addSection(section);
        TBatchEdit *batch = nullptr;
        // The hashes of the keys whose lines this batch adds. The caller's pairing found no line
        // for a NoLine key before the batch, but its reference may tell keys apart that this
        // document's rule joins (a dotless i and an i): a key whose hash matches a line added
        // here is looked up, so that it replaces that line rather than stand twice.
        TAddedHashes added;
        for (const TLngDocument::TValueWrite &write : writes) {
            TLngSection &s = sections.Edit(si);
            QString holder;
            const TName name = write.Key.Under(Rule(), holder);
            const QString &value = *write.Value;
            const bool indexed = s.extra && extras[s.extra - 1]->keys.Built();
            quint32 hash = 0;
            qint64 li;
            if (write.Line == TLngDocument::TValueWrite::NoLine && !indexed) {
                hash = LngFold::Hash(Rule(), name);
                li = added.Has(hash) ? findKey(s, name) : -1;
            } else {
                li = lineOf(s, name, write.Line);
                if (li < 0 && !indexed)
                    hash = LngFold::Hash(Rule(), name);
            }
            if (li < 0 && !indexed)
                added.Put(hash, writes.size());
            if (li >= 0 && readsAs(Line(s, li), name, value))
                continue;
            if (li >= 0 && batchHas(si, li)) {
                keepFirstKey(si, Line(s, li), li);
            } else {
                if (TPendingEdit *single = editAt.isEmpty() ? nullptr : singleEdit(si, name)) {
                    single->value = value;
                } else {
                    if (!batch)
                        batch = &batchOf(section, si);
                    const qint64 at = li >= 0 ? li : LineCount(s);
                    batch->lines.push_back(quint32(at));
                    batch->bases.push_back(li < 0 ? TBatchEdit::Missing : baseOf(*batch, Line(s, li)));
                    if (size_t(at) >= batch->noted.size())
                        batch->noted.resize(size_t(qMax(at, LineCount(s))) + writes.size(), false);
                    batch->noted[size_t(at)] = true;
                }
            }
            quint32 keyLength = 0;
            QString text = lineText(name, value, keyLength);
            storeLine(s, li, std::move(text), keyLength);
        }
    }

    // The line of key name in s, from the caller's pairing where it gave one (see TValueWrite).
    qint64 lineOf(TLngSection &s, const TName &name, qint64 known)
    {
        const bool indexed = s.extra && extras[s.extra - 1]->keys.Built();
        if (known == TLngDocument::TValueWrite::NoLine && !indexed)
            return -1;
        if (known >= 0 && known < LineCount(s)) {
            const TLngLine l = Line(s, known);
            const bool hidden = indexed && size_t(known) < extras[s.extra - 1]->hidden.size()
                                && extras[s.extra - 1]->hidden[size_t(known)];
            if (l.eq != NoEq && !hidden && LngFold::Same(Rule(), Text().Key(l), name))
                return known;
        }
        return findKey(s, name);
    }

    // Removes every line of the section whose key matches; false when there is none.
    bool removeKey(const QString &section, const LngFold::TKey &key)
    {
        const qint32 si = findSection(section);
        if (si < 0)
            return false;
        TLngSection &s = sections.Edit(si);
        QString holder;
        const TName name = key.Under(Rule(), holder);
        const qint64 last = findKey(s, name);
        if (last < 0)
            return false;
        // The lines move below: the section's batch becomes single records first.
        spillBatch(si);
        noteEdit(section, si, name, name.isText ? name.text.toString() : key.Text(), Line(s, last),
                 std::nullopt);
        keepLinesBut(s, [&](const TName &Key) { return LngFold::Same(Rule(), Key, name); });
        return true;
    }

    // Takes out the section's lines whose key Gone(key) names. The lines that stay move to its
    // written lines, as spans of the file where they were read from it (the lines read from the
    // file are one run for every section), its key index to be built again.
    template<typename TGone>
    void keepLinesBut(TLngSection &s, TGone &&Gone)
    {
        const TLngLineText text = Text();
        const qint64 n = LineCount(s);
        std::vector<TLngLine> kept;
        kept.reserve(size_t(n));
        for (qint64 i = 0; i < n; ++i) {
            const TLngLine &l = Line(s, i);
            if (l.eq == NoEq || !Gone(text.Key(l)))
                kept.push_back(l);
        }
        TLngSectionExtra &x = ExtraOf(s);
        s.count = 0;
        x.added = std::move(kept);
        x.keys.Clear();
        x.hidden.clear();
        x.next = 0;
        x.scans = 0;
    }

    qsizetype removeKeys(const QString &section, const QStringList &keys)
    {
        const qint32 si = findSection(section);
        if (si < 0)
            return 0;
        TLngSection &s = sections.Edit(si);
        // The keys removed, by hash: a key given twice is removed once, as a second RemoveKey
        // finds nothing.
        QMultiHash<quint32, qsizetype> gone;
        const auto isGone = [&](const TName &name, quint32 hash) {
            for (auto at = gone.constFind(hash); at != gone.cend() && at.key() == hash; ++at)
                if (LngFold::Same(Rule(), TName(QStringView(keys[*at])), name))
                    return true;
            return false;
        };
        for (qsizetype i = 0; i < keys.size(); ++i) {
            const TName name{QStringView(keys[i])};
            const quint32 hash = LngFold::Hash(Rule(), name);
            if (isGone(name, hash))
                continue;
            const qint64 last = findKey(s, name);
            if (last < 0)
                continue;
            if (gone.isEmpty())
                spillBatch(si);   // the lines move below
            noteEdit(section, si, name, keys[i], Line(s, last), std::nullopt);
            gone.insert(hash, i);
        }
        if (gone.isEmpty())
            return 0;
        keepLinesBut(s, [&](const TName &Key) { return isGone(Key, LngFold::Hash(Rule(), Key)); });
        return gone.size();
    }

    // The section a loaded sheet reads (none when there is no such section), with out's bytes,
    // rule and header place set for it.
    std::optional<TLngSection> sheetOf(const QString &section, TLngSheetLines &out)
    {
        return sheetAt(findSection(section), out);
    }
    // The same for the section at index si (none when si is -1).
    std::optional<TLngSection> sheetAt(qint64 si, TLngSheetLines &out)
    {
        out.bytes = bytes;
        out.rule = Rule();
        if (si < 0)
            return std::nullopt;
        const TLngSection s = sections[si];
        out.nameStart = s.nameStart >= 0 ? s.nameStart : -1;
        return s;
    }

    // Every stored line of a section, unpacked, in order.
    void copyLines(const TLngSection &s, std::vector<TLngLine> &out) const
    {
        out.reserve(size_t(LineCount(s)));
        lines.AppendTo(s.first, s.count, out);
        if (s.extra) {
            const auto &added = extras[s.extra - 1]->added;
            out.insert(out.end(), added.begin(), added.end());
        }
    }

    // The digest of a key's value, none when the section or the key is missing.
    std::optional<QByteArray> markAt(const QString &section, const QString &key)
    {
        const qint32 si = findSection(section);
        if (si < 0)
            return std::nullopt;
        TLngSection &s = sections.Edit(si);
        const qint64 li = findKey(s, TName(QStringView(key)));
        if (li < 0)
            return std::nullopt;
        return markOf(Line(s, li));
    }

    // A digest of a value's text, taken in pieces so that a huge value is never decoded whole.
    static void addText(QCryptographicHash &hash, QStringView text)
    {
        hash.addData(QByteArrayView(reinterpret_cast<const char *>(text.utf16()),
                                    text.size() * qsizetype(sizeof(char16_t))));
    }
    bool emptyValue(const TLngLine &l) const
    {
        return l.start < 0 ? Text().Owned(l.start).size() == qsizetype(l.eq) + 1
                           : Text().ValueBytes(l).isEmpty();
    }
    QByteArray markOf(const TLngLine &l) const
    {
        // Most values replaced at once are empty (untranslated entries): one digest shared.
        if (emptyValue(l))
            return emptyMark();
        QCryptographicHash hash(QCryptographicHash::Sha1);
        if (l.start < 0)
            addText(hash, QStringView(Text().Owned(l.start)).sliced(qsizetype(l.eq) + 1));
        else
            inPieces(Text().ValueBytes(l), [&](QStringView piece) { addText(hash, piece); });
        return hash.result();
    }
    static const QByteArray &emptyMark()
    {
        static const QByteArray mark = QCryptographicHash::hash(QByteArray(), QCryptographicHash::Sha1);
        return mark;
    }
    static QByteArray markOfText(QStringView text)
    {
        QCryptographicHash hash(QCryptographicHash::Sha1);
        addText(hash, text);
        return hash.result();
    }

    // ---- edits since the document last agreed with the disk

    quint64 editSlot(qint32 sectionAt, const TName &key) const
    {
        return (quint64(quint32(sectionAt)) << 32) | LngFold::Hash(Rule(), key);
    }

    // Notes a write (after) or a removal (no after) of a key (name, spelled key) of the section
    // at sectionAt whose line was before (none when the key was missing); the first edit of a
    // key keeps the digest of what it replaced.
    void noteEdit(const QString &section, qint32 sectionAt, const TName &name, const QString &key,
                  const std::optional<TLngLine> &before, std::optional<QString> after)
    {
        const quint64 slot = editSlot(sectionAt, name);
        for (auto at = editAt.constFind(slot); at != editAt.cend() && at.key() == slot; ++at) {
            TPendingEdit &e = edits[*at];
            if (e.sectionAt == sectionAt && LngFold::Same(Rule(), TName(QStringView(e.key)), name)) {
                e.value = std::move(after);
                return;
            }
        }
        addEdit(section, sectionAt, key, std::move(after),
                before ? std::optional(markOf(*before)) : std::nullopt);
    }

    void addEdit(const QString &section, qint32 sectionAt, const QString &key,
                 std::optional<QString> after, std::optional<QByteArray> base)
    {
        editAt.insert(editSlot(sectionAt, TName(QStringView(key))), edits.size());
        edits.push_back(TPendingEdit{section, key, sectionAt, std::move(after), std::move(base), {}});
    }

    // The single record of a key of the section at sectionAt; null when there is none.
    TPendingEdit *singleEdit(qint32 sectionAt, const TName &name)
    {
        const quint64 slot = editSlot(sectionAt, name);
        for (auto at = editAt.constFind(slot); at != editAt.cend() && at.key() == slot; ++at) {
            TPendingEdit &e = edits[*at];
            if (e.sectionAt == sectionAt && LngFold::Same(Rule(), TName(QStringView(e.key)), name))
                return &e;
        }
        return nullptr;
    }

    // ---- batches of WriteValues

    TBatchEdit &batchOf(const QString &section, qint32 sectionAt)
    {
        const auto at = batchAt.constFind(sectionAt);
        if (at != batchAt.cend())
            return *edits[*at].batch;
        batchAt.insert(sectionAt, edits.size());
        edits.push_back(TPendingEdit{section, QString(), sectionAt, std::nullopt, std::nullopt,
                                     std::make_unique<TBatchEdit>()});
        return *edits.back().batch;
    }

    bool batchHas(qint32 sectionAt, qint64 line) const
    {
        if (batchAt.isEmpty())
            return false;
        const auto at = batchAt.constFind(sectionAt);
        return at != batchAt.cend() && edits[*at].batch->has(line);
    }

    // Before line li, written by the section's batch, is written again: its key as first
    // written is kept.
    void keepFirstKey(qint32 sectionAt, const TLngLine &l, qint64 li)
    {
        TBatchEdit &batch = *edits[batchAt.value(sectionAt)].batch;
        if (!batch.firstKeys.contains(quint32(li)))
            batch.firstKeys.insert(quint32(li), Text().Owned(l.start).left(l.len));
    }

    qint32 baseOf(TBatchEdit &batch, const TLngLine &l) const
    {
        if (emptyValue(l))
            return TBatchEdit::Empty;
        batch.marks.push_back(markOf(l));
        return qint32(batch.marks.size() - 1);
    }

    static std::optional<QByteArray> baseAt(const TBatchEdit &batch, size_t i)
    {
        const qint32 base = batch.bases[i];
        if (base == TBatchEdit::Missing)
            return std::nullopt;
        return base == TBatchEdit::Empty ? emptyMark() : batch.marks[size_t(base)];
    }

    // Calls apply(key, value, base) for each write of a batch of the section s: the key and the
    // value its line holds now.
    template<class TApply>
    void forEachInBatch(const TBatchEdit &batch, const TLngSection &s, const TApply &apply) const
    {
        for (size_t i = 0; i < batch.lines.size(); ++i) {
            const TLngLine l = Line(s, batch.lines[i]);
            const QString &text = Text().Owned(l.start);
            const auto first = batch.firstKeys.constFind(batch.lines[i]);
            apply(first != batch.firstKeys.cend() ? *first : text.left(l.len),
                  text.mid(qsizetype(l.len) + 1), baseAt(batch, i));
        }
    }

    // Turns the batch of the section at sectionAt into single records, before its lines move.
    void spillBatch(qint32 sectionAt)
    {
        const auto at = batchAt.constFind(sectionAt);
        if (at == batchAt.cend())
            return;
        TPendingEdit &spent = edits[*at];
        const std::unique_ptr<TBatchEdit> batch = std::move(spent.batch);
        const QString section = spent.section;
        spent.sectionAt = -1;   // a record of nothing from now on
        batchAt.erase(at);
        forEachInBatch(*batch, sections[sectionAt],
                       [&](const QString &key, const QString &value, std::optional<QByteArray> base) {
                           addEdit(section, sectionAt, key, value, std::move(base));
                       });
    }

    // The places of the edits again, after a change of the rule that names are matched by.
    void reindexEdits()
    {
        editAt.clear();
        for (size_t i = 0; i < edits.size(); ++i)
            if (!edits[i].batch && edits[i].sectionAt >= 0)
                editAt.insert(editSlot(edits[i].sectionAt, TName(QStringView(edits[i].key))), i);
    }

    void agreeWithDisk()
    {
        edits.clear();
        editAt.clear();
        batchAt.clear();
        chosenEncoding.reset();
        struct stat st;
        stamp = ::stat(PathRules::EncodeName(fileName).constData(), &st) == 0 ? TDiskStamp::Of(st)
                                                                                : TDiskStamp{};
    }

    // True when the file on disk is another one than the one read or last written. A file gone
    // meanwhile is not: there is nothing to keep of it.
    bool changedOnDisk() const
    {
        if (fileName.isEmpty())
            return false;
        struct stat st;
        if (::stat(PathRules::EncodeName(fileName).constData(), &st) != 0 || !S_ISREG(st.st_mode))
            return false;
        return !(TDiskStamp::Of(st) == stamp);
    }

    // The file as it is on disk now with this document's edits on top, or null when it cannot
    // be read (then this document is written whole).
    std::unique_ptr<TData> mergedFromDisk()
    {
        auto fresh = std::make_unique<TData>();
        fresh->fileName = fileName;
        try {
            fresh->load();
        } catch (const EFileError &) {
            return nullptr;
        }
        if (!fresh->fileRead)
            return nullptr;
        if (chosenEncoding)
            fresh->setEncoding(*chosenEncoding);
        TLngMerge merge;
        merge.Merged = true;
        const auto apply = [&](const QString &section, const QString &name,
                               const std::optional<QString> &value,
                               const std::optional<QByteArray> &base) {
            const std::optional<QByteArray> there = fresh->markAt(section, name);
            const std::optional<QByteArray> ours =
                value ? std::optional(markOfText(*value)) : std::nullopt;
            if (there != base && there != ours)
                merge.Overridden.append({section, name});
            const LngFold::TKey key{fresh->Rule(), TName(QStringView(name))};
            if (value)
                fresh->writeValue(section, key, *value);
            else
                fresh->removeKey(section, key);
        };
        for (const TPendingEdit &e : edits) {
            if (e.sectionAt < 0)
                continue;
            if (e.batch) {
                forEachInBatch(*e.batch, sections[e.sectionAt],
                               [&](const QString &name, const QString &value,
                                   const std::optional<QByteArray> &base) {
                                   apply(e.section, name, value, base);
                               });
                continue;
            }
            apply(e.section, e.key, e.value, e.base);
        }
        fresh->lastSave = std::move(merge);
        return fresh;
    }

    void setEncoding(TLngEncoding to)
    {
        const bool ruleChanges = RuleOf(to) != Rule();
        if (ruleChanges)
            materialise();   // the buffer's bytes and the matching rule change with the encoding
        if (fileRead && to != encoding)
            chosenEncoding = to;
        encoding = to;
        if (ruleChanges)
            reindexEdits();
    }

    QString readValue(const QString &section, const LngFold::TKey &key, const QString &def)
    {
        const qint32 si = findSection(section);
        if (si < 0)
            return def;
        TLngSection &s = sections.Edit(si);
        QString holder;
        const qint64 li = findKey(s, key.Under(Rule(), holder));
        if (li < 0)
            return def;
        return Text().Value(Line(s, li));
    }

    // ---- text handed out in pieces, so that a huge line is never held whole twice

    static constexpr qsizetype PieceSize = LngCodec::PieceSize;

    void inPieces(QStringView text, const std::function<void(QStringView)> &piece) const
    {
        for (qsizetype at = 0; at < text.size();) {
            qsizetype n = qMin(PieceSize, text.size() - at);
            if (at + n < text.size() && text[at + n - 1].isHighSurrogate())
                --n;   // a pair stays whole
            piece(text.sliced(at, n));
            at += n;
        }
    }

    void inPieces(QByteArrayView bytes, const std::function<void(QStringView)> &piece) const
    {
        LngCodec::DecodeInPieces(bytes, Rule() != TRule::Ansi, piece);
    }

    // ---- reading

    [[noreturn]] void cannotOpen(const QString &reason, int error = 0) const
    {
        throw EFileError(QStringLiteral("Cannot open file \"%1\". %2")
                             .arg(absolutePath(), EFileError::Reason(reason)), error);
    }

    void load()
    {
        if (fileName.isEmpty())
            return;
        // The name's own bytes, so that a name that is no UTF-8 is read as it stands.
        const QByteArray path = PathRules::EncodeName(fileName);
        struct stat st;
        if (::stat(path.constData(), &st) != 0) {
            // A missing file (or a missing folder on the way) is an empty document; a link loop
            // or a name too long is an error, or a save would replace what stands there.
            if (errno == ENOENT || errno == ENOTDIR)
                return;
            cannotOpen(qt_error_string(errno));
        }
        if (S_ISDIR(st.st_mode))
            return;
        if (!S_ISREG(st.st_mode)) {
            // A pipe or a device: opening it could wait for ever, and a save would replace it.
            cannotOpen(QStringLiteral("It is not a regular file"));
        }

        const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            cannotOpen(qt_error_string(errno));
        // One read into one piece of memory (the system may hand it over in parts).
        struct stat now;
        const qint64 size = ::fstat(fd, &now) == 0 ? qint64(now.st_size) : -1;
        if (size >= 0)
            stamp = TDiskStamp::Of(now);
        auto buffer = std::make_shared<TLngBuffer>();
        char *data = size < 0 ? nullptr : buffer->Allocate(size);
        int error = size < 0 ? errno : data ? 0 : ENOMEM;
        qint64 got = 0;
        while (!error && got < size) {
            const ssize_t n = ::read(fd, data + got, size_t(size - got));
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0)
                error = errno;
            else if (n == 0)
                break;   // the file shrank meanwhile: what was there is read
            else
                got += n;
        }
        ::close(fd);
        if (error)
            cannotOpen(qt_error_string(error), error);
        buffer->Truncate(got);
        fileRead = true;

        if (const auto refusal = LngReader::Read(std::move(buffer), *this))
            cannotOpen(*refusal);
    }

    // ---- changing the encoding

    // Moves every name and line into owned text, so that the buffer (in the old encoding) can go.
    void materialise()
    {
        for (qint64 i = 0; i < sectionCount; ++i) {
            TLngSection &s = sections.Edit(i);
            if (s.nameStart >= 0) {
                owned.push_back(NameText(s));
                s.nameStart = TLngLineText::OwnedRef(owned.size() - 1);
            }
            const qint64 n = LineCount(s);
            for (qint64 j = 0; j < n; ++j) {
                TLngLine l = Line(s, j);
                if (l.start < 0)
                    continue;
                owned.push_back(Text().Text(l));
                const qsizetype eq = owned.back().indexOf(u'=');
                l.start = TLngLineText::OwnedRef(owned.size() - 1);
                l.eq = eq < 0 ? NoEq : quint32(eq);
                l.len = eq < 0 ? 0 : l.eq;   // the key it was read under
                SetLine(s, j, l);
            }
            if (s.extra)
                extras[s.extra - 1]->keys.Clear();
        }
        bytes = std::make_shared<TLngBuffer>();   // loaded sheets keep the old one as long as they need it
        sectionIndex.Clear();
        sectionsHidden = 0;
    }

    // ---- saving
    //
    // A save runs in two passes: every written name and line is checked first, so that a
    // refusal comes before anything reaches the disk; then the text streams out through a
    // small buffer.

    [[noreturn]] void refuse(const QString &what) const
    {
        throw EFileError(QStringLiteral("Cannot save file \"%1\": %2; nothing was saved")
                             .arg(absolutePath(), what));
    }

    // Throws the refusal of the first written name or line that cannot be saved.
    void check() const
    {
        for (qint64 i = 0; i < sectionCount; ++i) {
            const TLngSection &s = sections[i];
            if (s.nameStart < 0)
                if (const auto problem = LngSaveCheck::NameProblem(Text().Owned(s.nameStart), encoding))
                    refuse(*problem);
            const qint64 n = LineCount(s);
            for (qint64 j = 0; j < n; ++j) {
                const TLngLine &l = Line(s, j);
                if (l.start >= 0)
                    continue;
                checkLine([&] { return NameText(s); }, Text().Owned(l.start),
                          l.eq == NoEq ? -1 : qsizetype(l.eq), l.len);
            }
        }
    }

    // Throws the refusal of a written line (its first "=" at eq, -1 for none; written under a
    // key of keyLength characters) in the sheet that sheetName() names.
    template<class TSheetName>
    void checkLine(const TSheetName &sheetName, QStringView text, qsizetype eq,
                   qsizetype keyLength) const
    {
        using LngSaveCheck::Shown;
        if (const auto problem = LngSaveCheck::LineProblem(text, eq, keyLength, encoding))
            refuse(QStringLiteral("in sheet \"%1\", key \"%2\", %3")
                       .arg(Shown(sheetName()), Shown(problem->key), problem->why));
    }

    void save()
    {
        check();
        // The text goes to a new file beside the old one, which replaces it only once the text
        // is whole on disk.
        TAtomicFile file(fileName);
        file.Begin();
        TLngWriter out(file, encoding);
        LngDocumentWriter::Write(out, *this);
        out.Finish();
        lastSave.Warning = file.Commit();   // throws the error of a failed write, if any
    }
};

TLngDocument::TLngDocument(const QString &FileName)
    : d(std::make_unique<TData>())
{
    d->fileName = FileName;
    d->load();
}

TLngDocument::~TLngDocument() = default;

TLngDocument::TLngDocument(TLngDocument &&) noexcept = default;

const QString &TLngDocument::FileName() const
{
    return d->fileName;
}

TLngEncoding TLngDocument::Encoding() const
{
    return d->encoding;
}

void TLngDocument::SetEncoding(TLngEncoding encoding)
{
    d->setEncoding(encoding);
}

bool TLngDocument::FileRead() const
{
    return d->fileRead;
}

LngFold::TKey TLngDocument::TextKey(const QString &Key) const
{
    return LngFold::TKey{d->Rule(), TName(QStringView(Key))};
}

QString TLngDocument::ReadValue(const QString &Section, const QString &Key,
                                const QString &Default) const
{
    return d->readValue(Section, TextKey(Key), Default);
}

QString TLngDocument::ReadValue(const QString &Section, const LngFold::TKey &Key,
                                const QString &Default) const
{
    return d->readValue(Section, Key, Default);
}

void TLngDocument::WriteValue(const QString &Section, const QString &Key, const QString &Value)
{
    d->writeValue(Section, TextKey(Key), Value, &Key);
}

void TLngDocument::WriteValue(const QString &Section, const LngFold::TKey &Key, const QString &Value)
{
    d->writeValue(Section, Key, Value);
}

void TLngDocument::WriteValues(const QString &Section, const std::vector<TValueWrite> &Writes)
{
    d->writeValues(Section, Writes);
}

void TLngDocument::ExpectWrites(qint64 Count)
{
    d->lines.WillSet(Count);
    // Room for as many written lines at once: the list of them never doubles, held twice, on
    // the way.
    d->owned.reserve(d->owned.size() + size_t(qMax<qint64>(Count, 0)));
}

bool TLngDocument::RemoveKey(const QString &Section, const QString &Key)
{
    return d->removeKey(Section, TextKey(Key));
}

bool TLngDocument::RemoveKey(const QString &Section, const LngFold::TKey &Key)
{
    return d->removeKey(Section, Key);
}

qsizetype TLngDocument::RemoveKeys(const QString &Section, const QStringList &Keys)
{
    return d->removeKeys(Section, Keys);
}

void TLngDocument::CheckValue(const QString &Section, const QString &Key,
                              const QString &Value) const
{
    CheckValue(Section, TextKey(Key), Value);
}

void TLngDocument::CheckValue(const QString &Section, const LngFold::TKey &Key,
                              const QString &Value) const
{
    // The line as writeValue would store it: the key in the spelling it is given.
    const QString key = Key.name.isText ? Key.name.text.toString() : Key.Text();
    const QString text = key + u'=' + Value;
    if (d->findSection(Section) < 0)
        if (const auto problem = LngSaveCheck::NameProblem(Section, d->encoding))
            d->refuse(*problem);
    d->checkLine([&] { return Section; }, text, text.indexOf(u'='), key.size());
}

bool TLngDocument::SameName(QStringView a, QStringView b) const
{
    return LngFold::Same(d->Rule(), a, b);
}

void TLngDocument::ReadSectionNames(QStringList &List) const
{
    List.clear();
    List.reserve(d->sectionCount);
    for (qint64 i = 0; i < d->sectionCount; ++i)
        List.append(d->NameText(d->sections[i]));
}

void TLngDocument::ReadSectionLines(const QString &Section, QStringList &List) const
{
    List.clear();
    const qint32 si = d->findSection(Section);
    if (si < 0)
        return;
    const TLngSection s = d->sections[si];
    const qint64 n = d->LineCount(s);
    List.reserve(n);
    for (qint64 i = 0; i < n; ++i)
        List.append(d->Text().Text(d->Line(s, i)));
}

qint64 TLngDocument::SectionCount() const
{
    return d->sectionCount;
}

QString TLngDocument::SectionName(qint64 Index) const
{
    return d->NameText(d->sections[Index]);
}

qint64 TLngDocument::SectionIndex(const QString &Section) const
{
    return d->findSection(Section);
}

bool TLngDocument::IsSectionReached(qint64 Index, const QString &Name) const
{
    // Once the index holds every section and no name stands twice, every section is the last
    // of its name: no look-up.
    if (d->sectionIndex.Built() && d->sectionsHidden == 0)
        return true;
    return d->findSection(Name) == Index;
}

qint64 TLngDocument::SectionLineCount(qint64 Index) const
{
    return d->LineCount(d->sections[Index]);
}

qint64 TLngDocument::SectionNameStart(qint64 Index) const
{
    return d->sections[Index].nameStart;
}

void TLngDocument::ForEachSectionLine(const QString &Section,
                                      const std::function<void(QStringView, bool)> &Piece) const
{
    const qint32 si = d->findSection(Section);
    if (si < 0)
        return;
    const TLngSection s = d->sections[si];
    const qint64 n = d->LineCount(s);
    for (qint64 i = 0; i < n; ++i) {
        const TLngLine &l = d->Line(s, i);
        if (l.start < 0 || l.len <= TData::PieceSize) {
            Piece(d->Text().Text(l), true);
        } else if (l.eq == NoEq) {
            d->inPieces(d->Text().Span(l.start, l.len), [&](QStringView p) { Piece(p, false); });
            Piece(QStringView(), true);
        } else {
            Piece(d->Text().KeyText(l) + u'=', false);
            d->inPieces(d->Text().ValueBytes(l),
                        [&](QStringView p) { Piece(p, false); });
            Piece(QStringView(), true);
        }
    }
}

bool TLngDocument::ReadValueInPieces(const QString &Section, const QString &Key,
                                     const std::function<void(QStringView)> &Piece) const
{
    const qint32 si = d->findSection(Section);
    if (si < 0)
        return false;
    TLngSection &s = d->sections.Edit(si);
    const qint64 li = d->findKey(s, TName(QStringView(Key)));
    if (li < 0)
        return false;
    const TLngLine &l = d->Line(s, li);
    if (l.start < 0)
        d->inPieces(QStringView(d->owned[TLngLineText::OwnedIndex(l.start)]).sliced(qsizetype(l.eq) + 1), Piece);
    else
        d->inPieces(d->Text().ValueBytes(l), Piece);
    return true;
}

TLngSheetLines TLngDocument::SectionLines(const QString &Section) const
{
    return sectionLinesAt(d->findSection(Section));
}

TLngSheetLines TLngDocument::sectionLinesAt(qint64 Index) const
{
    TLngSheetLines out;
    const std::optional<TLngSection> found = d->sheetAt(Index, out);
    if (!found)
        return out;
    const TLngSection &s = *found;
    std::vector<TLngLine> &lines = out.lines.Owned();
    d->copyLines(s, lines);
    if (d->owned.empty())
        return out;   // every line is a span of the file
    for (TLngLine &l : lines) {
        if (l.start < 0) {
            out.texts.push_back(d->owned[TLngLineText::OwnedIndex(l.start)]);
            l.start = TLngLineText::OwnedRef(out.texts.size() - 1);
        }
    }
    return out;
}

TLngSheetLines TLngDocument::SectionLinesLent(const QString &Section) const
{
    return SectionLinesLentAt(d->findSection(Section));
}

TLngSheetLines TLngDocument::SectionLinesLentAt(qint64 Index) const
{
    if (!d->owned.empty())
        return sectionLinesAt(Index);   // written lines point into texts that a copy carries
    TLngSheetLines out;
    const std::optional<TLngSection> found = d->sheetAt(Index, out);
    if (!found)
        return out;
    const TLngSection &s = *found;
    const qint64 n = d->LineCount(s);
    if (n <= CopiedLines) {
        // A sheet of a few lines is read unpacked once: every later look at a line is a plain
        // read, for a few kilobytes that go with the sheet.
        d->copyLines(s, out.lines.Owned());
        return out;
    }
    out.lines.Lend(d->lines, s.first, s.count, s.extra ? &d->extras[s.extra - 1]->added : nullptr);
    return out;
}

void TLngDocument::SaveFile()
{
    TFileLock lock(d->fileName);
    if (!d->fileName.isEmpty())
        lock.Acquire();
    d->lastSave = TLngMerge{};
    if (d->changedOnDisk()) {
        if (std::unique_ptr<TData> merged = d->mergedFromDisk()) {
            d = std::move(merged);
        }
    }
    d->save();
    d->agreeWithDisk();
}

const TLngMerge &TLngDocument::LastSave() const
{
    return d->lastSave;
}

bool TLngDocument::ChangedOnDisk() const
{
    return d->changedOnDisk();
}
