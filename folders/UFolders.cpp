#include "UFolders.h"

#include "PathRules.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>

#include <optional>

QString JoinPath(const QString &Folder, const QString &Name)
{
    // Only the separator itself counts at the end of the folder; the name is taken as it stands.
    if (Folder.endsWith(PathRules::Separator))
        return Folder + Name;
    return Folder + PathRules::Separator + Name;
}

namespace {

// "*" stands for any run of characters, "?" for exactly one; everything else is literal and
// compared without regard to letter case. Works on code points, so "?" takes one whole
// character even outside the basic plane. No "[...]" sets: the directory search knows none.
bool MatchesMask(const QString &name, const QString &mask)
{
    QList<uint> n = name.toUcs4();
    QList<uint> m = mask.toUcs4();
    for (uint &c : n)
        c = QChar::toCaseFolded(c);
    for (uint &c : m)
        c = QChar::toCaseFolded(c);

    qsizetype i = 0, j = 0;
    qsizetype starAt = -1, resumeAt = 0;
    while (i < n.size()) {
        if (j < m.size() && m[j] == U'*') {
            starAt = j++;
            resumeAt = i;
        } else if (j < m.size() && (m[j] == U'?' || m[j] == n[i])) {
            ++i;
            ++j;
        } else if (starAt >= 0) {
            // Let the last "*" swallow one more character and try again from there.
            j = starAt + 1;
            i = ++resumeAt;
        } else {
            return false;
        }
    }
    while (j < m.size() && m[j] == U'*')
        ++j;
    return j == m.size();
}

bool IsDotEntry(const QString &name)
{
    return name == QLatin1String(".") || name == QLatin1String("..");
}

} // namespace

void ListFiles(const QString &Folder, const QString &Mask, QStringList *List)
{
    if (!List)
        return;
    // No caller passes an empty folder; searching the root for one would surprise everybody.
    if (Folder.isEmpty() || !QFileInfo(Folder).isDir())
        return;

    // The entries in this order: "." and ".." first when they match the mask, then the matching
    // entries in the file system's order. The listing below never yields the two dots; they are
    // put first so that pending events are still processed once for each of them, as for every
    // other entry, though they are never added to List.
    QDirIterator it(Folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    QStringList dots;
    for (const QString &dot : {QStringLiteral("."), QStringLiteral("..")}) {
        if (MatchesMask(dot, Mask))
            dots.append(dot);
    }
    auto nextEntry = [&]() -> std::optional<QString> {
        if (!dots.isEmpty())
            return dots.takeFirst();
        while (it.hasNext()) {
            QString name = it.nextFileInfo().fileName();
            if (MatchesMask(name, Mask))
                return name;
        }
        return std::nullopt;
    };

    std::optional<QString> entry = nextEntry();
    while (entry) {
        if (!IsDotEntry(*entry))
            List->append(JoinPath(Folder, *entry));
        entry = nextEntry();
        // Once per entry, right after asking for the next one (the last request included), so
        // the user interface stays live while a large folder is listed.
        QCoreApplication::processEvents();
    }
}

bool ForceDirectories(const QString &Dir)
{
    if (Dir.isEmpty())
        return false;

    QString path = Dir;
    if (path.endsWith(PathRules::Separator))
        path.chop(1);

    // Nothing left is the root, which always exists.
    if (path.isEmpty() || QFileInfo(path).isDir())
        return true;
    // A doubled separator at the end: drop one more and carry on, so that a folder is never
    // reported as made when it was not.
    if (path.endsWith(PathRules::Separator))
        return ForceDirectories(path);

    const QString parent = PathRules::ExtractFilePath(path);
    if (!parent.isEmpty() && !ForceDirectories(parent))
        return false;
    return QDir().mkdir(path);
}
