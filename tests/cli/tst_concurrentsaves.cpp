// Two velmora-lng processes saving one file at the same moment: each save reads the file again
// when the other one wrote it meanwhile, so both values land.

#include "TestFiles.h"
#include "TFileLock.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

using namespace TestFiles;

class TestConcurrentSaves : public QObject
{
    Q_OBJECT
private slots:
    void bothValuesLand_data();
    void bothValuesLand();
    void lockHeldElsewhereRefusesTheSave();
};

namespace {

QProcess *startSet(const QString &file, const QString &key, const QString &value)
{
    auto *p = new QProcess;
    p->start(QStringLiteral(VELMORA_LNG), {QStringLiteral("set"), file, QStringLiteral("s"), key, value});
    return p;
}

} // namespace

void TestConcurrentSaves::bothValuesLand_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<int>("pairs");

    QTest::newRow("two lines") << QByteArray("[s]\r\na=0\r\nb=0\r\n") << 50;
    // A file large enough that reading and writing it take a while.
    QByteArray large("[s]\r\n");
    for (int i = 0; i < 60000; ++i)
        large += "key" + QByteArray::number(i) + "=a text of some length for entry " + QByteArray::number(i) + "\r\n";
    QTest::newRow("2.6 MB") << large << 10;
}

void TestConcurrentSaves::bothValuesLand()
{
    QFETCH(QByteArray, file);
    QFETCH(int, pairs);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("f.lng"));
    writeBytes(path, file);
    for (int i = 1; i <= pairs; ++i) {
        const QString n = QString::number(i);
        std::unique_ptr<QProcess> a(startSet(path, QStringLiteral("a"), n));
        std::unique_ptr<QProcess> b(startSet(path, QStringLiteral("b"), n));
        QVERIFY(a->waitForFinished(60000));
        QVERIFY(b->waitForFinished(60000));
        QCOMPARE(a->exitCode(), 0);
        QCOMPARE(b->exitCode(), 0);
        const QByteArray saved = readBytes(path);
        QVERIFY2(saved.contains("\r\na=" + n.toLatin1() + "\r\n"), qPrintable(QStringLiteral("pair %1: a lost").arg(i)));
        QVERIFY2(saved.contains("\r\nb=" + n.toLatin1() + "\r\n"), qPrintable(QStringLiteral("pair %1: b lost").arg(i)));
    }
    // Nothing of the saves stays beside the file.
    QCOMPARE(entriesOf(dir.path()), QStringList{QStringLiteral("f.lng")});
}

void TestConcurrentSaves::lockHeldElsewhereRefusesTheSave()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("f.lng"));
    writeBytes(path, "[s]\r\na=1\r\n");

    // Another save in progress (this process holds the lock) keeps velmora-lng waiting, then
    // refused with the holder named and the file untouched.
    TFileLock held(path);
    held.Acquire();
    QVERIFY(held.Held());
    QProcess p;
    p.start(QStringLiteral(VELMORA_LNG), {QStringLiteral("set"), path, QStringLiteral("s"), QStringLiteral("a"), QStringLiteral("2")});
    QVERIFY(p.waitForFinished(60000));
    QCOMPARE(p.exitCode(), 2);
    const QString err = QString::fromUtf8(p.readAllStandardError());
    QVERIFY2(err.contains(QStringLiteral("is being saved by another program (process %1)").arg(QCoreApplication::applicationPid())),
             qPrintable(err));
    QCOMPARE(readBytes(path), QByteArray("[s]\r\na=1\r\n"));

    // Once let go, the lock file is gone and the next save goes through.
    held.Release();
    QCOMPARE(entriesOf(dir.path()), QStringList{QStringLiteral("f.lng")});
    QProcess again;
    again.start(QStringLiteral(VELMORA_LNG), {QStringLiteral("set"), path, QStringLiteral("s"), QStringLiteral("a"), QStringLiteral("2")});
    QVERIFY(again.waitForFinished(60000));
    QCOMPARE(again.exitCode(), 0);
    QCOMPARE(readBytes(path), QByteArray("[s]\r\na=2\r\n\r\n"));
}

QTEST_GUILESS_MAIN(TestConcurrentSaves)
#include "tst_concurrentsaves.moc"
