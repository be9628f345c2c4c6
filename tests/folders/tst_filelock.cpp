// The lock that keeps two saves of one file apart.

#include "EFileError.h"
#include "TestFiles.h"
#include "TFileLock.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace TestFiles;

class TestFileLock : public QObject
{
    Q_OBJECT
private slots:
    void secondHolderWaitsThenIsRefused();
    void releasedLockIsFreeAndLeavesNothing();
    void noLockWhereNoFileCanBeMade_data();
    void noLockWhereNoFileCanBeMade();
};

// Both locks live in one process, so the refusal names this test's own process number as the
// holder, and Acquire(300) must have waited the whole 300 ms before throwing.
void TestFileLock::secondHolderWaitsThenIsRefused()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("f.lng"));
    TFileLock first(path);
    first.Acquire();
    QVERIFY(first.Held());
    // While the lock is held, it is a hidden file beside the target, named from a dot, the file
    // name and a fixed suffix.
    QCOMPARE(entriesOf(dir.path()), QStringList{QStringLiteral(".f.lng.velmora-lock")});

    TFileLock second(path);
    QElapsedTimer waited;
    waited.start();
    try {
        second.Acquire(300);
        QFAIL("a second lock on the same file was granted");
    } catch (const EFileError &e) {
        QVERIFY(waited.elapsed() >= 300);
        QCOMPARE(e.message(), QStringLiteral("Cannot save file \"%1\": it is being saved by another "
                                             "program (process %2); nothing was saved")
                                  .arg(path)
                                  .arg(QCoreApplication::applicationPid()));
    }
    // A refused Acquire leaves the second lock not held.
    QVERIFY(!second.Held());
}

// Locks are per file: a lock on g.lng is granted at once while f.lng is held, and leaving the
// block removes both lock files.
void TestFileLock::releasedLockIsFreeAndLeavesNothing()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("f.lng"));
    {
        TFileLock first(path);
        first.Acquire();
        TFileLock other(dir.filePath(QStringLiteral("g.lng")));   // another file: no wait
        other.Acquire(0);
        QVERIFY(other.Held());
    }
    QCOMPARE(entriesOf(dir.path()), QStringList());
    TFileLock again(path);
    again.Acquire(0);
    QVERIFY(again.Held());

    // A lock file left by a killed process holds no lock: it is taken over at once.
    again.Release();
    // A lock file written by hand holds only a process number and a line break, yet Acquire(0)
    // still succeeds.
    writeBytes(dir.filePath(QStringLiteral(".f.lng.velmora-lock")), "99999999\n");
    TFileLock afterKill(path);
    afterKill.Acquire(0);
    QVERIFY(afterKill.Held());
    afterKill.Release();
    // Release also removes the lock file it took over.
    QCOMPARE(entriesOf(dir.path()), QStringList());
}

void TestFileLock::noLockWhereNoFileCanBeMade_data()
{
    QTest::addColumn<QString>("relative");
    QTest::newRow("missing folder") << QStringLiteral("missing/f.lng");
    QTest::newRow("a file where the folder should be") << QStringLiteral("plain/f.lng");
}

void TestFileLock::noLockWhereNoFileCanBeMade()
{
    QFETCH(QString, relative);
    QTemporaryDir dir;
    // A regular file named plain makes the parent folder of the second row a file.
    writeBytes(dir.filePath(QStringLiteral("plain")), "x");
    TFileLock lock(dir.filePath(relative));
    lock.Acquire(0);   // no error here: the save that follows says why it cannot write
    QVERIFY(!lock.Held());
    // The refused lock leaves no lock file behind.
    QCOMPARE(entriesOf(dir.path()), QStringList{QStringLiteral("plain")});
}

QTEST_GUILESS_MAIN(TestFileLock)
#include "tst_filelock.moc"
