// The replacement of a file by a save: what the new file keeps of the old one (attributes, ACLs,
// mode), what an interrupted save leaves behind, and the messages of a save the folder or the
// file refuses. Each runs with the unnamed temporary file of Linux (O_TMPFILE) and with the
// named one used where a file system lacks it.

#include "EFileError.h"
#include "TAtomicFile.h"
#include "TempFiles.h"
#include "TestFiles.h"
#include "TestProcess.h"

#include <QDir>
#include <QMap>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

using TestFiles::entriesOf;
using TestFiles::readBytes;
using TestFiles::writeBytes;

namespace {

using TAttributes = QMap<QByteArray, QByteArray>;

// Every extended attribute of the file at path (ACLs included) with its value.
TAttributes attributesOf(const QString &path)
{
    const QByteArray name = QFile::encodeName(path);
    QByteArray list(1 << 16, '\0');
    const ssize_t size = ::listxattr(name.constData(), list.data(), size_t(list.size()));
    TAttributes attributes;
    if (size < 0)
        return attributes;
    list.truncate(size);
    for (const QByteArray &attribute : list.split('\0')) {
        if (attribute.isEmpty())
            continue;
        QByteArray value(1 << 16, '\0');
        const ssize_t n = ::getxattr(name.constData(), attribute.constData(), value.data(),
                                     size_t(value.size()));
        attributes.insert(attribute, n < 0 ? QByteArray("<unreadable>") : value.left(n));
    }
    return attributes;
}

struct TFileState
{
    ino_t inode = 0;
    mode_t mode = 0;
};

TFileState stateOf(const QString &path)
{
    struct stat st = {};
    (void)::stat(QFile::encodeName(path).constData(), &st);
    return {st.st_ino, mode_t(st.st_mode & 07777)};
}

// Runs setfacl or setfattr (Debian's acl and attr, see scripts/setup.sh) with arguments; skips
// the test where the file system holds no ACLs or user attributes.
void tool(const QString &program, const QStringList &arguments)
{
    const TestProcess::TRun run = TestProcess::Run(program, arguments);
    if (run.code == -1)
        QFAIL(qPrintable(program + " did not run: install it with scripts/setup.sh"));
    if (run.err.contains("Operation not supported"))
        QSKIP(qPrintable("the file system here has no ACLs or user attributes: " + run.err));
    QVERIFY2(run.code == 0, run.err.constData());
}

// True when the file system of folder makes unnamed files (O_TMPFILE).
bool unnamedFilesIn(const QString &folder)
{
    const int fd = ::open(QFile::encodeName(folder).constData(), O_TMPFILE | O_WRONLY, 0600);
    if (fd < 0)
        return false;
    ::close(fd);
    return true;
}

// The system a save sees, with the unnamed temporary file taken away and one call made to fail,
// as the test sets it; the real one comes back when it ends.
class TStandIns
{
public:
    static inline bool noUnnamed = false;
    static inline int openError = 0;          // errno of creating the temporary file
    static inline QByteArray refusedAttribute;
    static inline int renameError = 0;
    static inline int accessError = 0;        // errno of the look at the old file's write right
    static inline int folderSyncError = 0;
    // What the syncs of a folder saw: how many there were, the folder's inode and the bytes of
    // watched at the last one.
    static inline int folderSyncs = 0;
    static inline ino_t syncedFolder = 0;
    static inline QString watched;
    static inline QByteArray watchedAtFolderSync;

    explicit TStandIns(bool unnamed) : FReal(TAtomicFile::System())
    {
        noUnnamed = !unnamed;
        openError = 0;
        refusedAttribute.clear();
        renameError = 0;
        accessError = 0;
        folderSyncError = 0;
        folderSyncs = 0;
        syncedFolder = 0;
        watched.clear();
        watchedAtFolderSync.clear();
        TAtomicFile::TSystem &system = TAtomicFile::System();
        system.open = open;
        system.fsetxattr = setAttribute;
        system.rename = rename;
        system.access = access;
        system.fsync = fsync;
    }
    ~TStandIns() { TAtomicFile::System() = FReal; }

private:
    static int open(const char *path, int flags, mode_t mode)
    {
        if ((flags & O_TMPFILE) == O_TMPFILE && noUnnamed) {
            errno = EOPNOTSUPP;
            return -1;
        }
        if (openError) {
            errno = openError;
            return -1;
        }
        return ::open(path, flags, mode);
    }
    static int setAttribute(int fd, const char *name, const void *value, size_t size, int flags)
    {
        if (name == refusedAttribute) {
            errno = ENOTSUP;
            return -1;
        }
        return ::fsetxattr(fd, name, value, size, flags);
    }
    static int rename(const char *from, const char *to)
    {
        if (renameError) {
            errno = renameError;
            return -1;
        }
        return ::rename(from, to);
    }
    static int access(const char *path, int mode)
    {
        if (accessError) {
            errno = accessError;
            return -1;
        }
        return ::access(path, mode);
    }
    static int fsync(int fd)
    {
        struct stat st;
        if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
            ++folderSyncs;
            syncedFolder = st.st_ino;
            watchedAtFolderSync = readBytes(watched);
            if (folderSyncError) {
                errno = folderSyncError;
                return -1;
            }
        }
        return ::fsync(fd);
    }

    TAtomicFile::TSystem FReal;
};

// Replaces the file at path by bytes as a save does.
void save(const QString &path, const QByteArray &bytes)
{
    TAtomicFile file(path);
    file.Begin();
    file.write(bytes);
    file.Commit();
}

// The message a save of bytes to path throws, "" when it throws none.
QString saveError(const QString &path, const QByteArray &bytes)
{
    try {
        save(path, bytes);
    } catch (const EFileError &e) {
        return e.message();
    }
    return {};
}

// atomic_writer, started on path and stopped half way through its save ("writing" printed).
bool startWriter(QProcess &writer, const QString &path, bool unnamed)
{
    QStringList arguments{path};
    if (!unnamed)
        arguments << QStringLiteral("named");
    writer.start(QStringLiteral(ATOMIC_WRITER), arguments);
    while (!writer.canReadLine())
        if (!writer.waitForReadyRead(30000))
            return false;
    return writer.readLine() == "writing\n";
}

} // namespace

class TestAtomicFile : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void keepsAttributes_data();
    void keepsAttributes();
    void refusesAttributeItCannotCopy_data();
    void refusesAttributeItCannotCopy();

    void killedSaveLeavesNothing_data();
    void killedSaveLeavesNothing();
    void laterSaveRemovesStaleTemporaryFiles();

    void refusalMessages_data();
    void refusalMessages();

    void folderSyncedAfterRename_data();
    void folderSyncedAfterRename();
    void savesThroughRelativeLinks_data();
    void savesThroughRelativeLinks();

private:
    void addWays();

    std::unique_ptr<QTemporaryDir> FDir;
    QString FFile;   // f.lng in FDir, not made yet
};

void TestAtomicFile::init()
{
    FDir = std::make_unique<QTemporaryDir>();
    QVERIFY(FDir->isValid());
    FFile = FDir->filePath(QStringLiteral("f.lng"));
}

void TestAtomicFile::cleanup()
{
    FDir.reset();
}

void TestAtomicFile::addWays()
{
    QTest::addColumn<bool>("unnamed");
}

void TestAtomicFile::keepsAttributes_data()
{
    addWays();
    QTest::addColumn<QList<QStringList>>("onFile");     // setfacl/setfattr, before the file name
    QTest::addColumn<QList<QStringList>>("onFolder");   // the same on the folder

    // An ACL: dropped, its mask would become the group bits and the group gain write access.
    const QList<QStringList> aclAndNotes{
        {"setfacl", "-m", "u:nobody:rw-"},
        {"setfattr", "-n", "user.origin", "-v", "https://example.org/f.lng"},
        {"setfattr", "-n", "user.note", "-v", "0x00ff0a0d"},   // any bytes
        {"setfattr", "-n", "user.empty"},
    };
    // A new file in this folder would get an ACL the old file lacks.
    const QList<QStringList> defaultAcl{{"setfacl", "-d", "-m", "u:nobody:rwx"}};
    for (const bool unnamed : {true, false}) {
        const char *way = unnamed ? "unnamed" : "named";
        QTest::addRow("acl and notes, %s", way) << unnamed << aclAndNotes << QList<QStringList>();
        QTest::addRow("folder's default acl, file without, %s", way)
            << unnamed << QList<QStringList>() << defaultAcl;
        QTest::addRow("folder's default acl, file with another, %s", way)
            << unnamed << QList<QStringList>{{"setfacl", "-m", "u:daemon:r--"}} << defaultAcl;
    }
}

// The new file has the old one's attributes, ACL included, and none other; its mode (and so the
// ACL's mask) is the old one's.
void TestAtomicFile::keepsAttributes()
{
    QFETCH(bool, unnamed);
    QFETCH(QList<QStringList>, onFile);
    QFETCH(QList<QStringList>, onFolder);

    writeBytes(FFile, "old");
    QCOMPARE(::chmod(QFile::encodeName(FFile).constData(), 0640), 0);
    for (QStringList command : onFile) {
        const QString program = command.takeFirst();
        tool(program, command << FFile);
    }
    for (QStringList command : onFolder) {
        const QString program = command.takeFirst();
        tool(program, command << FDir->path());
    }
    const TAttributes before = attributesOf(FFile);
    const TFileState old = stateOf(FFile);

    TStandIns system(unnamed);
    save(FFile, "new");
    QCOMPARE(readBytes(FFile), QByteArray("new"));
    const TFileState now = stateOf(FFile);
    QVERIFY(now.inode != old.inode);   // replaced, not rewritten in place
    QCOMPARE(now.mode, old.mode);
    QCOMPARE(attributesOf(FFile), before);
    QCOMPARE(entriesOf(FDir->path()), QStringList{"f.lng"});
}

void TestAtomicFile::refusesAttributeItCannotCopy_data()
{
    addWays();
    QTest::addColumn<QByteArray>("attribute");
    for (const bool unnamed : {true, false}) {
        const char *way = unnamed ? "unnamed" : "named";
        QTest::addRow("acl, %s", way) << unnamed << QByteArray("system.posix_acl_access");
        QTest::addRow("user note, %s", way) << unnamed << QByteArray("user.origin");
    }
}

// An attribute the new file cannot take refuses the save, naming it: the old file stays as it
// was (never with a permission widened by a lost ACL) and no temporary file is left.
void TestAtomicFile::refusesAttributeItCannotCopy()
{
    QFETCH(bool, unnamed);
    QFETCH(QByteArray, attribute);

    writeBytes(FFile, "old");
    tool(QStringLiteral("setfacl"), {"-m", "u:nobody:rw-", FFile});
    tool(QStringLiteral("setfattr"), {"-n", "user.origin", "-v", "here", FFile});
    const TAttributes before = attributesOf(FFile);
    const TFileState old = stateOf(FFile);

    TStandIns system(unnamed);
    TStandIns::refusedAttribute = attribute;
    QCOMPARE(saveError(FFile, "new"),
             QStringLiteral("Cannot save \"f.lng\": its attribute \"%1\" cannot be copied to the new "
                            "file. Operation not supported")
                 .arg(QString::fromUtf8(attribute)));
    QCOMPARE(readBytes(FFile), QByteArray("old"));
    QCOMPARE(stateOf(FFile).inode, old.inode);
    QCOMPARE(stateOf(FFile).mode, old.mode);
    QCOMPARE(attributesOf(FFile), before);
    QCOMPARE(entriesOf(FDir->path()), QStringList{"f.lng"});
}

void TestAtomicFile::killedSaveLeavesNothing_data()
{
    addWays();
    QTest::addColumn<int>("signal");
    QTest::newRow("unnamed, kill -9") << true << int(SIGKILL);
    QTest::newRow("unnamed, SIGTERM") << true << int(SIGTERM);
    QTest::newRow("named, SIGTERM") << false << int(SIGTERM);
    QTest::newRow("named, SIGINT") << false << int(SIGINT);
    QTest::newRow("named, SIGHUP") << false << int(SIGHUP);
}

// A save stopped by a signal half way leaves the old file and nothing beside it: the unnamed
// temporary file goes with the process, a named one is removed before the process ends (of
// that signal, as it would without us).
void TestAtomicFile::killedSaveLeavesNothing()
{
    QFETCH(bool, unnamed);
    QFETCH(int, signal);

    if (unnamed && !unnamedFilesIn(FDir->path()))
        QSKIP("the file system of the temporary folder makes no unnamed files (O_TMPFILE)");
    writeBytes(FFile, "old");
    QProcess writer;
    QVERIFY(startWriter(writer, FFile, unnamed));
    QCOMPARE(entriesOf(FDir->path()).size(), unnamed ? 1 : 2);

    QCOMPARE(::kill(pid_t(writer.processId()), signal), 0);
    QVERIFY(writer.waitForFinished(30000));
    QCOMPARE(writer.exitStatus(), QProcess::CrashExit);
    QCOMPARE(entriesOf(FDir->path()), QStringList{"f.lng"});
    QCOMPARE(readBytes(FFile), QByteArray("old"));
}

// A named temporary file whose process was killed outright is removed by the next save in its
// folder; one of a process still running, of another machine or not named by us stays.
void TestAtomicFile::laterSaveRemovesStaleTemporaryFiles()
{
    writeBytes(FFile, "old");
    QProcess writer;
    QVERIFY(startWriter(writer, FFile, false));
    const pid_t dead = pid_t(writer.processId());
    writer.kill();
    QVERIFY(writer.waitForFinished(30000));
    const QStringList left = entriesOf(FDir->path());
    QCOMPARE(left.size(), 2);   // what a kill -9 leaves where the system has no O_TMPFILE

    QProcess sleeper;   // a process that runs while the save looks
    sleeper.start(QStringLiteral("sleep"), {QStringLiteral("60")});
    QVERIFY(sleeper.waitForStarted());
    const auto stop = qScopeGuard([&] {
        sleeper.kill();
        sleeper.waitForFinished();
    });
    // ".velmora-<machine>-<pid>-<random>"
    const QString machine = QFile::decodeName(TempFiles::NewName(QByteArray("."))).section(u'-', 1, 1);
    const QStringList kept{
        QStringLiteral(".velmora-%1-%2-x").arg(machine).arg(sleeper.processId()),
        QStringLiteral(".velmora-%1z-%2-x").arg(machine).arg(dead),   // another machine
        QStringLiteral(".velmora-1k3z9"),   // no process named
        QStringLiteral(".velmora-%1-%2").arg(machine).arg(dead),      // not a name we give
        QStringLiteral("f.lng"),
    };
    for (const QString &name : kept)
        if (name != QLatin1String("f.lng"))
            writeBytes(FDir->filePath(name), "part");

    save(FFile, "new");
    QCOMPARE(readBytes(FFile), QByteArray("new"));
    QStringList expected = kept;
    expected.sort();
    QCOMPARE(entriesOf(FDir->path()), expected);
}

void TestAtomicFile::refusalMessages_data()
{
    addWays();
    QTest::addColumn<bool>("existing");
    QTest::addColumn<int>("openError");
    QTest::addColumn<int>("renameError");
    QTest::addColumn<int>("accessError");
    QTest::addColumn<QString>("message");   // "%1" stands for the folder

    const QString notWritable = QStringLiteral("Cannot save \"f.lng\": the folder \"%1\" is not writable");
    for (const bool unnamed : {true, false}) {
        const char *way = unnamed ? "unnamed" : "named";
        QTest::addRow("folder not writable, %s", way) << unnamed << true << EACCES << 0 << 0 << notWritable;
        QTest::addRow("folder not writable, new file, %s", way)
            << unnamed << false << EACCES << 0 << 0 << notWritable;
        QTest::addRow("bind-mounted file, %s", way)
            << unnamed << true << 0 << EBUSY << 0
            << QStringLiteral("Cannot save \"f.lng\": the file is a mount point and cannot be replaced");
        QTest::addRow("read-only file system, new file, %s", way)
            << unnamed << false << EROFS << 0 << 0
            << QStringLiteral("Cannot create file \"%1/f.lng\". Read-only file system");
        // Only the folder's right counts for a rename: the file's own is asked for on purpose.
        QTest::addRow("file kept read-only, %s", way)
            << unnamed << true << 0 << 0 << EACCES
            << QStringLiteral("Cannot create file \"%1/f.lng\". Permission denied");
        QTest::addRow("read-only file system, %s", way)
            << unnamed << true << 0 << 0 << EROFS
            << QStringLiteral("Cannot create file \"%1/f.lng\". Read-only file system");
    }
}

// A folder that refuses a new file is named; a file mounted on its own is said to be one; a file
// kept read-only (here as root only through the stand-in) is not replaced. The old file stays
// (no in-place write is tried) and nothing is left beside it.
void TestAtomicFile::refusalMessages()
{
    QFETCH(bool, unnamed);
    QFETCH(bool, existing);
    QFETCH(int, openError);
    QFETCH(int, renameError);
    QFETCH(int, accessError);
    QFETCH(QString, message);

    if (existing)
        writeBytes(FFile, "old");
    const QStringList before = entriesOf(FDir->path());
    TStandIns system(unnamed);
    TStandIns::openError = openError;
    TStandIns::renameError = renameError;
    TStandIns::accessError = accessError;
    QCOMPARE(saveError(FFile, "new"), message.replace(QLatin1String("%1"), FDir->path()));
    QCOMPARE(readBytes(FFile), existing ? QByteArray("old") : QByteArray("<unreadable>"));
    QCOMPARE(entriesOf(FDir->path()), before);
}

void TestAtomicFile::folderSyncedAfterRename_data()
{
    addWays();
    QTest::addColumn<bool>("existing");
    QTest::addColumn<int>("folderSyncError");
    QTest::addColumn<QString>("warning");   // "%1" stands for the folder

    const QString warning = QStringLiteral("Saved \"%1/f.lng\", but its folder could not be synced to "
                                           "the disk: a power cut could still bring back the "
                                           "earlier file. Input/output error");
    for (const bool unnamed : {true, false}) {
        const char *way = unnamed ? "unnamed" : "named";
        for (const bool existing : {true, false}) {
            const char *file = existing ? "existing" : "new";
            QTest::addRow("synced, %s, %s", file, way) << unnamed << existing << 0 << QString();
            QTest::addRow("sync fails, %s, %s", file, way) << unnamed << existing << EIO << warning;
            // A file system that cannot sync a folder: nothing more to be done, nothing to say.
            QTest::addRow("no folder sync there, %s, %s", file, way)
                << unnamed << existing << EINVAL << QString();
        }
    }
}

// The folder is synced once, after the rename (the new name is what must reach the disk). When
// that sync fails the file is saved all the same: Commit throws nothing and returns the warning,
// the new text is in place with the old mode, and nothing is left beside it.
void TestAtomicFile::folderSyncedAfterRename()
{
    QFETCH(bool, unnamed);
    QFETCH(bool, existing);
    QFETCH(int, folderSyncError);
    QFETCH(QString, warning);

    if (existing) {
        writeBytes(FFile, "old");
        QCOMPARE(::chmod(QFile::encodeName(FFile).constData(), 0640), 0);
    }
    const TFileState old = stateOf(FFile);
    TStandIns system(unnamed);
    TStandIns::folderSyncError = folderSyncError;
    TStandIns::watched = FFile;

    TAtomicFile file(FFile);
    file.Begin();
    file.write("new");
    QCOMPARE(file.Commit(), warning.replace(QLatin1String("%1"), FDir->path()));
    QCOMPARE(TStandIns::folderSyncs, 1);
    QCOMPARE(TStandIns::syncedFolder, stateOf(FDir->path()).inode);
    QCOMPARE(TStandIns::watchedAtFolderSync, QByteArray("new"));
    QCOMPARE(readBytes(FFile), QByteArray("new"));
    if (existing)
        QCOMPARE(stateOf(FFile).mode, old.mode);
    QCOMPARE(entriesOf(FDir->path()), QStringList{"f.lng"});
}

void TestAtomicFile::savesThroughRelativeLinks_data()
{
    QTest::addColumn<QList<QStringList>>("links");   // {name, target as stored in the link}
    QTest::addColumn<QString>("working");           // the working folder, "" for none
    QTest::addColumn<QString>("path");              // the name saved
    QTest::addColumn<QString>("file");              // the file that takes the text
    QTest::addColumn<bool>("existing");

    using TLinks = QList<QStringList>;
    QTest::newRow("beside its file") << TLinks{{"l.lng", "f.lng"}} << "" << "l.lng" << "f.lng" << true;
    QTest::newRow("into a subfolder") << TLinks{{"l.lng", "sub/f.lng"}} << "" << "l.lng"
                                      << "sub/f.lng" << true;
    // A link's target is taken from the link's folder, not from the working folder.
    QTest::newRow("from a subfolder, up and over") << TLinks{{"a/l.lng", "../b/f.lng"}} << ""
                                                   << "a/l.lng" << "b/f.lng" << true;
    QTest::newRow("chain") << TLinks{{"l.lng", "a/m.lng"}, {"a/m.lng", "../b/f.lng"}} << ""
                           << "l.lng" << "b/f.lng" << true;
    QTest::newRow("to a file not made yet") << TLinks{{"a/l.lng", "../b/new.lng"}} << ""
                                            << "a/l.lng" << "b/new.lng" << false;
    QTest::newRow("relative path") << TLinks{{"a/l.lng", "../b/f.lng"}} << "." << "a/l.lng"
                                   << "b/f.lng" << true;
    QTest::newRow("relative path without a folder") << TLinks{{"a/l.lng", "../b/f.lng"}} << "a"
                                                    << "l.lng" << "b/f.lng" << true;
}

// A save through relative links replaces the file they lead to, each link taken from its own
// folder; every link stays as it was and no temporary file is left in any folder.
void TestAtomicFile::savesThroughRelativeLinks()
{
    QFETCH(QList<QStringList>, links);
    QFETCH(QString, working);
    QFETCH(QString, path);
    QFETCH(QString, file);
    QFETCH(bool, existing);

    const QDir top(FDir->path());
    for (const char *folder : {"a", "b", "sub"})
        QVERIFY(top.mkdir(folder));
    if (existing)
        writeBytes(top.filePath(file), "old");
    for (const QStringList &link : links)
        QCOMPARE(::symlink(QFile::encodeName(link[1]).constData(),
                           QFile::encodeName(top.filePath(link[0])).constData()), 0);
    QMap<QString, QStringList> before;
    for (const QString folder : {".", "a", "b", "sub"})
        before[folder] = entriesOf(top.filePath(folder));

    const QString current = QDir::currentPath();
    const auto back = qScopeGuard([&] { QDir::setCurrent(current); });
    if (!working.isEmpty())
        QVERIFY(QDir::setCurrent(top.filePath(working)));
    save(working.isEmpty() ? top.filePath(path) : path, "new");

    QCOMPARE(readBytes(top.filePath(file)), QByteArray("new"));
    for (const QStringList &link : links) {
        char stored[4096];
        const ssize_t n = ::readlink(QFile::encodeName(top.filePath(link[0])).constData(), stored,
                                     sizeof stored);
        QCOMPARE(QByteArray(stored, n < 0 ? 0 : qsizetype(n)), QFile::encodeName(link[1]));
    }
    if (!existing)
        before[QFileInfo(file).path()] << QFileInfo(file).fileName();
    for (auto it = before.begin(); it != before.end(); ++it) {
        it.value().sort();
        QCOMPARE(entriesOf(top.filePath(it.key())), it.value());
    }
}

QTEST_GUILESS_MAIN(TestAtomicFile)
#include "tst_atomicfile.moc"
