/*
 * Checks the folder helpers against real folders under a temporary directory. JoinPath puts one
 * "/" between folder and name only when the folder does not already end with one, and otherwise
 * keeps both as given. ListFiles appends to a caller's list the paths of a folder's direct entries
 * whose names match a case-blind mask of "*" and "?", and it lets pending events run as it goes.
 * TEventProbe measures that by keeping one posted event always waiting and noting the list length
 * at each delivery. ForceDirectories makes every missing level of a folder path and reports
 * whether the folder exists afterwards.
 */
#include "UFolders.h"
#include "TestFiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QSet>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// One byte is enough for the file to exist.
void touch(const QString &path)
{
    TestFiles::writeBytes(path, "x");
}

// Notes the length of the list each time a posted event reaches it, and posts itself the next
// one: every processEvents() call during a listing then leaves one mark.
class TEventProbe : public QObject
{
public:
    // The list is only read, never owned, and may be null; a null list makes each delivery record
    // -1.
    explicit TEventProbe(const QStringList *list) : FList(list) {}

    // Each delivery calls start() again, so until stop() one probe event is always waiting for the
    // next round of event processing.
    void start() { QCoreApplication::postEvent(this, new QEvent(QEvent::User)); }
    void stop() { FStopped = true; }
    QList<qsizetype> FSizes;

protected:
    bool event(QEvent *e) override
    {
        if (e->type() != QEvent::User)
            return QObject::event(e);
        // After stop() the event is taken but not reposted, which ends the chain.
        if (!FStopped) {
            FSizes.append(FList ? FList->size() : -1);
            start();
        }
        // Returning true marks the user event as handled so it goes no further.
        return true;
    }

private:
    const QStringList *FList;
    bool FStopped = false;
};

} // namespace

class TestUFolders : public QObject
{
    Q_OBJECT

private slots:
    void joinPath_data();
    void joinPath();

    void listFiles_data();
    void listFiles();
    void listFilesKeepsWhatTheListHeld();
    void listFilesWithoutList();
    void listFilesProcessesEventsAfterEveryEntry_data();
    void listFilesProcessesEventsAfterEveryEntry();

    void forceDirectories_data();
    void forceDirectories();
    void forceDirectoriesRelative();
    void forceDirectoriesFileInTheWay();
};

// Only a trailing "/" of the folder counts as a separator, and nothing else is trimmed or merged.
void TestUFolders::joinPath_data()
{
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("joined");

    QTest::newRow("separator added") << "/opt/v" << "a.lng" << "/opt/v/a.lng";
    QTest::newRow("final separator kept, none added") << "/opt/v/" << "a.lng" << "/opt/v/a.lng";
    QTest::newRow("two final separators both kept") << "/opt/v//" << "a.lng" << "/opt/v//a.lng";
    // Colon and backslash are ordinary characters here, so a "/" is still added after them.
    QTest::newRow("colon is no separator") << "/opt/v:" << "a" << "/opt/v:/a";
    QTest::newRow("backslash is no separator") << "/opt/v\\" << "a" << "/opt/v\\/a";
    QTest::newRow("separator at name start kept") << "/opt/v" << "/a" << "/opt/v//a";
    QTest::newRow("name unchanged") << "rel" << " A b?*.LNG " << "rel/ A b?*.LNG ";
    QTest::newRow("empty name") << "/opt/v" << "" << "/opt/v/";
    // An empty folder still gets the "/", giving the same result as the root folder.
    QTest::newRow("empty folder") << "" << "a" << "/a";
    QTest::newRow("root") << "/" << "a" << "/a";
}

void TestUFolders::joinPath()
{
    QFETCH(QString, folder);
    QFETCH(QString, name);
    QFETCH(QString, joined);
    QCOMPARE(JoinPath(folder, name), joined);
}

// The mask matches names in any case, and a sub-folder's own name is listed like a file's.
void TestUFolders::listFiles_data()
{
    QTest::addColumn<QString>("mask");
    QTest::addColumn<QStringList>("expected");   // names, in any order

    const QStringList lng = {"Demo.lng", "other.LNG", ".hidden.lng", "Old.lng"};
    QTest::newRow("extension, any case, hidden file and sub-folder") << "*.lng" << lng;
    QTest::newRow("mask in capitals") << "*.LNG" << lng;
    // "*" also takes hidden names, but the "." and ".." entries are never appended.
    QTest::newRow("everything but . and ..")
        << "*" << (lng + QStringList{"readme.txt", "Demo.lngx", "ab.lng.bak", "x"});
    QTest::newRow("question mark takes exactly one character") << "?" << QStringList{"x"};
    QTest::newRow("question marks") << "d?mo.?ng" << QStringList{"Demo.lng"};
    QTest::newRow("star in the middle") << "*.lng*" << (lng + QStringList{"Demo.lngx", "ab.lng.bak"});
    QTest::newRow("exact name") << "README.TXT" << QStringList{"readme.txt"};
    QTest::newRow("nothing matches") << "*.doc" << QStringList{};
    // An empty mask matches no name, and brackets have no special meaning, so "[a-z]*" only
    // matches names that begin with a bracket.
    QTest::newRow("empty mask") << "" << QStringList{};
    QTest::newRow("brackets are literal") << "[a-z]*" << QStringList{};
    // "." matches only the "." entry, which is never appended, so the result is empty.
    QTest::newRow("dot alone") << "." << QStringList{};
}

void TestUFolders::listFiles()
{
    QFETCH(QString, mask);
    QFETCH(QStringList, expected);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    for (const char *name : {"Demo.lng", "other.LNG", ".hidden.lng", "readme.txt", "Demo.lngx",
                             "ab.lng.bak", "x"})
        touch(dir.filePath(name));
    QVERIFY(QDir(dir.path()).mkdir("Old.lng"));
    touch(dir.filePath("Old.lng/inner.lng"));   // sub-folders are not searched

    // Both spellings of the folder: the paths begin with it exactly as passed.
    for (const QString &folder : {dir.path(), dir.path() + "/"}) {
        QStringList list;
        ListFiles(folder, mask, &list);
        QStringList wanted;
        for (const QString &name : expected)
            wanted.append(folder.endsWith('/') ? folder + name : folder + '/' + name);
        // Both lists are sorted because ListFiles returns entries in file-system order.
        list.sort();
        wanted.sort();
        QCOMPARE(list, wanted);
    }
}

void TestUFolders::listFilesKeepsWhatTheListHeld()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    touch(dir.filePath("b.lng"));
    touch(dir.filePath("a.lng"));

    QStringList list{"zzz", "first"};
    ListFiles(dir.path(), "*.lng", &list);
    QCOMPARE(list.size(), 4);
    QCOMPARE(list.mid(0, 2), (QStringList{"zzz", "first"}));   // neither cleared nor sorted
    const QStringList once = list.mid(2);

    ListFiles(dir.path(), "*.lng", &list);
    QCOMPARE(list.mid(0, 2), (QStringList{"zzz", "first"}));
    QCOMPARE(list.mid(2, 2), once);
    QCOMPARE(list.mid(4), once);   // every path twice, in the same file-system order

    // A missing folder, a file given as folder, nothing matching: the list stays as it was.
    const QStringList before = list;
    // In these three cases ListFiles neither throws nor touches the list: a folder that does not
    // exist, a file passed as the folder, and a mask that matches nothing.
    ListFiles(dir.filePath("missing"), "*", &list);
    ListFiles(dir.filePath("a.lng"), "*", &list);
    ListFiles(dir.path(), "*.none", &list);
    QCOMPARE(list, before);
}

void TestUFolders::listFilesWithoutList()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    touch(dir.filePath("a.lng"));

    // No search starts, so no pending event is processed either.
    TEventProbe probe(nullptr);
    probe.start();
    ListFiles(dir.path(), "*", nullptr);
    probe.stop();
    QVERIFY(probe.FSizes.isEmpty());
    // This delivers the probe event still waiting; after stop() it is dropped without being
    // reposted.
    QCoreApplication::processEvents();
}

void TestUFolders::listFilesProcessesEventsAfterEveryEntry_data()
{
    QTest::addColumn<QString>("mask");
    QTest::addColumn<QList<qsizetype>>("sizes");

    // After each entry is appended and the next one asked for, the events run once.
    QTest::newRow("three matches") << "*.lng" << QList<qsizetype>{1, 2, 3};
    // "." and ".." come first: nothing appended for them, the events run all the same.
    QTest::newRow("dot entries match too") << "*" << QList<qsizetype>{0, 0, 1, 2, 3, 4};
    // Non-matching entries bring no round of events: with "*.doc" nothing matches, so nothing
    // runs, and d.txt adds no mark under "*.lng".
    QTest::newRow("nothing matches") << "*.doc" << QList<qsizetype>{};
    // The folder has no hidden file, so ".*" matches only "." and "..".
    QTest::newRow("only the dot entries") << ".*" << QList<qsizetype>{0, 0};
}

void TestUFolders::listFilesProcessesEventsAfterEveryEntry()
{
    QFETCH(QString, mask);
    QFETCH(QList<qsizetype>, sizes);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    for (const char *name : {"a.lng", "b.lng", "c.lng", "d.txt"})
        touch(dir.filePath(name));

    QStringList list;
    TEventProbe probe(&list);
    probe.start();
    ListFiles(dir.path(), mask, &list);
    probe.stop();
    // Each mark is the list length at one delivery, so the sizes show after which appended paths
    // the events ran.
    QCOMPARE(probe.FSizes, sizes);
    QCoreApplication::processEvents();
}

void TestUFolders::forceDirectories_data()
{
    QTest::addColumn<QString>("existing");   // made before the call, relative to the temp dir
    QTest::addColumn<QString>("dir");        // what is asked for
    QTest::addColumn<QString>("made");       // a folder that must exist afterwards

    QTest::newRow("one level") << "" << "Anglais" << "Anglais";
    QTest::newRow("nested") << "" << "a/b/c" << "a/b/c";
    // Trailing and doubled separators inside the path are accepted, and the named folder is still
    // made.
    QTest::newRow("nested, final separator") << "" << "a/b/c/" << "a/b/c";
    QTest::newRow("two final separators") << "" << "a/b//" << "a/b";
    QTest::newRow("doubled separator inside") << "" << "a//b" << "a/b";
    QTest::newRow("existing") << "a/b" << "a/b" << "a/b";
    QTest::newRow("existing parent") << "a" << "a/b" << "a/b";
    QTest::newRow("one character name") << "" << "a/x" << "a/x";
}

void TestUFolders::forceDirectories()
{
    QFETCH(QString, existing);
    QFETCH(QString, dir);
    QFETCH(QString, made);

    QTemporaryDir temp;
    QVERIFY(temp.isValid());
    if (!existing.isEmpty())
        QVERIFY(QDir(temp.path()).mkpath(existing));

    // True when the folder was made, including every missing parent level.
    QVERIFY(ForceDirectories(temp.path() + "/" + dir));
    QVERIFY(QFileInfo(temp.filePath(made)).isDir());
    // A folder that already exists still counts as success.
    QVERIFY(ForceDirectories(temp.path() + "/" + dir));   // a second time: already there
    // An empty path is refused.
    QVERIFY(!ForceDirectories(""));
}

void TestUFolders::forceDirectoriesRelative()
{
    // Short relative names are made too, not merely reported as made.
    QTemporaryDir temp;
    QVERIFY(temp.isValid());
    const QString before = QDir::currentPath();
    QVERIFY(QDir::setCurrent(temp.path()));
    const bool one = ForceDirectories("a");
    const bool two = ForceDirectories("bc/d");
    // The working folder is restored before any check, because a failed QVERIFY returns from the
    // test at once.
    QDir::setCurrent(before);
    QVERIFY(one);
    QVERIFY(two);
    QVERIFY(QFileInfo(temp.filePath("a")).isDir());
    QVERIFY(QFileInfo(temp.filePath("bc/d")).isDir());
}

void TestUFolders::forceDirectoriesFileInTheWay()
{
    QTemporaryDir temp;
    QVERIFY(temp.isValid());
    touch(temp.filePath("file"));

    // A regular file at the path, or anywhere along it, makes the call fail at any depth.
    QVERIFY(!ForceDirectories(temp.filePath("file")));
    QVERIFY(!ForceDirectories(temp.filePath("file/sub")));
    QVERIFY(!ForceDirectories(temp.filePath("file/sub/deeper")));
    // The file that stood in the way is left as it was.
    QVERIFY(QFileInfo(temp.filePath("file")).isFile());
}

QTEST_GUILESS_MAIN(TestUFolders)
#include "tst_ufolders.moc"
