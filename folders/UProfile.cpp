#include "UProfile.h"

#include "EFileError.h"
#include "PathRules.h"
#include "TAtomicFile.h"
#include "TextTrim.h"

#include <QByteArrayView>
#include <QFile>
#include <QFileInfo>
#include <QList>

#include <optional>

namespace {

// The longest value handed back, in UTF-16 units: a longer value is cut after its first 2047
// (one sooner when the cut would split a surrogate pair).
constexpr qsizetype MaxValueLength = 2047;

// One line of the file: its text [start, start + length) and its line break up to end.
struct TRawLine
{
    qsizetype start;
    qsizetype length;
    qsizetype end;

    bool hasBreak() const { return end > start + length; }
};

constexpr QByteArrayView Utf8Bom("\xEF\xBB\xBF");

qsizetype TextStart(const QByteArray &bytes)
{
    return bytes.startsWith(Utf8Bom) ? Utf8Bom.size() : 0;
}

// Lines end in CR LF, a lone LF or a lone CR.
QList<TRawLine> SplitLines(const QByteArray &bytes)
{
    QList<TRawLine> lines;
    qsizetype start = TextStart(bytes);
    qsizetype i = start;
    while (i < bytes.size()) {
        const char c = bytes.at(i);
        if (c == '\n' || c == '\r') {
            qsizetype end = i + 1;
            if (c == '\r' && end < bytes.size() && bytes.at(end) == '\n')
                ++end;
            lines.append({start, i - start, end});
            start = i = end;
        } else {
            ++i;
        }
    }
    if (start < bytes.size())
        lines.append({start, bytes.size() - start, bytes.size()});
    return lines;
}

// The file's own line break (its first one), so that new lines look like the old ones.
QByteArray LineBreakOf(const QByteArray &bytes, const QList<TRawLine> &lines)
{
    for (const TRawLine &line : lines) {
        if (line.hasBreak())
            return bytes.mid(line.start + line.length, line.end - line.start - line.length);
    }
    return QByteArrayLiteral("\n");
}

using TextTrim::Trim;

// "[name]", with anything after the "]" ignored.
std::optional<QString> HeaderName(QByteArrayView trimmed)
{
    if (!trimmed.startsWith('['))
        return std::nullopt;
    const qsizetype close = trimmed.indexOf(']');
    if (close < 0)
        return std::nullopt;
    return QString::fromUtf8(Trim(trimmed.sliced(1, close - 1)));
}

// The key of a "key=value" line; comments (";") and lines without "=" have none.
std::optional<QString> EntryKey(QByteArrayView trimmed)
{
    if (trimmed.startsWith(';'))
        return std::nullopt;
    const qsizetype eq = trimmed.indexOf('=');
    if (eq < 0)
        return std::nullopt;
    return QString::fromUtf8(Trim(trimmed.first(eq)));
}

bool SameName(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// Where Key of Section stands in the file. Of several matching sections or keys the first
// counts, for reading and writing alike.
struct TPlace
{
    qsizetype header = -1;      // the section's header line, -1 when there is none
    qsizetype key = -1;         // the key's line, -1 when there is none
    qsizetype lastContent = -1; // the section's last line that is neither blank nor a comment
};

TPlace Locate(const QByteArray &bytes, const QList<TRawLine> &lines, const QString &Section,
              const QString &Key)
{
    TPlace place;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QByteArrayView trimmed =
            Trim(QByteArrayView(bytes).sliced(lines[i].start, lines[i].length));
        if (const auto name = HeaderName(trimmed)) {
            if (place.header >= 0)
                break;   // the end of the section found
            if (SameName(*name, Section))
                place.header = place.lastContent = i;
            continue;
        }
        if (place.header < 0 || trimmed.isEmpty() || trimmed.startsWith(';'))
            continue;
        place.lastContent = i;
        const auto key = EntryKey(trimmed);
        if (key && SameName(*key, Key)) {
            place.key = i;
            break;
        }
    }
    return place;
}

QString FullPath(const QString &fileName)
{
    return QFileInfo(fileName).absoluteFilePath();
}

bool HoldsLineBreak(const QString &text)
{
    return text.contains(u'\n') || text.contains(u'\r');
}

} // namespace

TProfileFile::TProfileFile(QString fileName) : FFileName(std::move(fileName)) {}

QString TProfileFile::ReadString(const QString &Section, const QString &Key,
                                 const QString &Default) const
{
    if (!QFileInfo(FFileName).isFile())
        return Default;
    QFile file(FFileName);
    if (!file.open(QIODevice::ReadOnly))
        return Default;
    const QByteArray bytes = file.readAll();
    const QList<TRawLine> lines = SplitLines(bytes);
    const TPlace place = Locate(bytes, lines, Section, Key);
    if (place.key < 0)
        return Default;

    const TRawLine &line = lines[place.key];
    const QByteArrayView text = Trim(QByteArrayView(bytes).sliced(line.start, line.length));
    QString value = QString::fromUtf8(Trim(text.sliced(text.indexOf('=') + 1)));
    if (value.size() > MaxValueLength) {
        qsizetype keep = MaxValueLength;
        if (value.at(keep - 1).isHighSurrogate())
            --keep;   // never leave half a character behind
        value.truncate(keep);
    }
    return value;
}

void TProfileFile::WriteString(const QString &Section, const QString &Key, const QString &Value)
{
    const QString path = FullPath(FFileName);
    // A line break would split the line and leave a stray line behind in the file.
    if (HoldsLineBreak(Value) || HoldsLineBreak(Key) || HoldsLineBreak(Section))
        throw EFileError("Unable to write to " + path + ": a value cannot hold a line break");

    QByteArray bytes;
    if (QFileInfo::exists(FFileName) && !QFileInfo(FFileName).isDir()) {
        // The other lines must survive byte for byte: a file we cannot read is not rewritten.
        QFile file(FFileName);
        if (!file.open(QIODevice::ReadOnly))
            throw EFileError("Unable to write to " + path);
        bytes = file.readAll();
    }

    const QList<TRawLine> lines = SplitLines(bytes);
    const QByteArray eol = LineBreakOf(bytes, lines);
    const QByteArray entry = Key.toUtf8() + '=' + Value.toUtf8();
    const TPlace place = Locate(bytes, lines, Section, Key);

    if (place.key >= 0) {
        const TRawLine &line = lines[place.key];
        bytes.replace(line.start, line.length, entry);
    } else if (place.header >= 0) {
        const TRawLine &after = lines[place.lastContent];
        if (after.hasBreak())
            bytes.insert(after.end, entry + eol);
        else
            bytes.insert(after.end, eol + entry);
    } else {
        if (bytes.size() > TextStart(bytes) && !bytes.endsWith('\n') && !bytes.endsWith('\r'))
            bytes += eol;
        bytes += '[' + Section.toUtf8() + ']' + eol + entry + eol;
    }

    // Replaced in one step; a full disk or any other failure leaves the earlier file whole. A
    // folder that fails to sync after the rename still holds the new settings: it goes unsaid.
    try {
        TAtomicFile file(FFileName);
        file.Begin();
        file.write(bytes);
        (void)file.Commit();
    } catch (const EFileError &) {
        throw EFileError("Unable to write to " + path);
    }
}

QString SettingsFileFor(const QString &programFilePath)
{
    const QString name = PathRules::ExtractFileName(programFilePath);
    const qsizetype dot = name.lastIndexOf(u'.');
    if (dot < 0)
        return programFilePath + ".ini";
    return programFilePath.left(programFilePath.size() - name.size() + dot) + ".ini";
}
