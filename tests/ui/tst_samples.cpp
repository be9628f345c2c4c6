// The sample placed beside the program: well-formed reference files, and a build that adds
// missing sample files without ever overwriting what a user keeps in that folder.
#include "TestFiles.h"
#include "ULngIni.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

class TestSamples : public QObject
{
    Q_OBJECT

    // Runs the build's copy step into Bin; its exit code, or -1 when it did not finish.
    static int RunCopy(const QString &Bin)
    {
        QProcess cmake;
        cmake.start(QStringLiteral(VELMORA_CMAKE_COMMAND),
                    {QStringLiteral("-DSOURCE_DIR=" VELMORA_SAMPLES_DIR),
                     QStringLiteral("-DDEST_DIR=") + Bin, QStringLiteral("-P"),
                     QStringLiteral(VELMORA_COPY_SCRIPT)});
        if (!cmake.waitForFinished(60000) || cmake.exitStatus() != QProcess::NormalExit)
            return -1;
        return cmake.exitCode();
    }

private slots:
    void referenceFiles_data()
    {
        QTest::addColumn<QString>("name");
        const QStringList names = QDir(QStringLiteral(VELMORA_SAMPLES_DIR "/Translate"))
                                      .entryList({QStringLiteral("*.lng")}, QDir::Files);
        QVERIFY(names.contains(QStringLiteral("Demo.lng")));
        for (const QString &name : names)
            QTest::newRow(qPrintable(name)) << name;
    }
    void referenceFiles()
    {
        QFETCH(QString, name);
        const QString path = QStringLiteral(VELMORA_SAMPLES_DIR "/Translate/") + name;
        const QByteArray bytes = TestFiles::readBytes(path);
        // Windows-1252 text, CR LF after every line, no byte-order mark.
        QVERIFY(!bytes.startsWith("\xEF\xBB\xBF"));
        QVERIFY(bytes.endsWith("\r\n"));
        QCOMPARE(bytes.count('\n'), bytes.count("\r\n"));
        QCOMPARE(bytes.count('\r'), bytes.count("\r\n"));
        QVERIFY(bytes.contains('\xE7'));   // "ç" of "Français", one byte

        TLngIniFile file(path);
        QVERIFY(!file.FSheets.isEmpty());
        QVERIFY(!file.ReadAuthor().isEmpty());
        QCOMPARE(file.ReadLanguage(), QStringLiteral("Français"));
    }

    void demoShowsTheMarkers()
    {
        TLngIniFile demo(QStringLiteral(VELMORA_SAMPLES_DIR "/Translate/Demo.lng"));
        QVERIFY(demo.FSheets.size() >= 3);
        QString all;
        for (const QString &sheet : std::as_const(demo.FSheets)) {
            QStringList lines;
            demo.ReadSectionLines(sheet, lines);
            all += lines.join(QLatin1Char('\n'));
        }
        for (const char *marker : {"|", "%d", "%s", "é", "="})
            QVERIFY2(all.contains(QString::fromUtf8(marker)), marker);
    }

    // Only missing files are copied: a sample the user edited, and a folder of the same name,
    // stay as they are.
    void copyKeepsWhatIsThere()
    {
        QTemporaryDir bin;
        QVERIFY(QDir(bin.path()).mkpath(QStringLiteral("Translate/Outils.lng")));
        const QString mine = bin.path() + QStringLiteral("/Translate/Demo.lng");
        TestFiles::writeBytes(mine, "[Mine]\r\n");

        for (int run = 0; run < 2; ++run)
            QCOMPARE(RunCopy(bin.path()), 0);
        QCOMPARE(TestFiles::readBytes(mine), QByteArray("[Mine]\r\n"));
        QVERIFY(QFileInfo(bin.path() + QStringLiteral("/Translate/Outils.lng")).isDir());

        QVERIFY(QFile::remove(mine));
        QCOMPARE(RunCopy(bin.path()), 0);
        QCOMPARE(TestFiles::readBytes(mine),
                 TestFiles::readBytes(QStringLiteral(VELMORA_SAMPLES_DIR "/Translate/Demo.lng")));
    }
};

QTEST_GUILESS_MAIN(TestSamples)
#include "tst_samples.moc"
