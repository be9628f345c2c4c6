// The sample placed beside the program: well-formed reference files, and a build that adds
// missing sample files without ever overwriting what a user keeps in that folder.
#include "ULngIni.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

class TestSamples : public QObject
{
    Q_OBJECT

    static QByteArray Read(const QString &path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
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
        const QByteArray bytes = Read(path);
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
        QFile mine(bin.path() + QStringLiteral("/Translate/Demo.lng"));
        QVERIFY(mine.open(QIODevice::WriteOnly));
        mine.write("[Mine]\r\n");
        mine.close();

        for (int run = 0; run < 2; ++run) {
            QProcess cmake;
            cmake.start(QStringLiteral(VELMORA_CMAKE_COMMAND),
                        {QStringLiteral("-DSOURCE_DIR=" VELMORA_SAMPLES_DIR),
                         QStringLiteral("-DDEST_DIR=") + bin.path(),
                         QStringLiteral("-P"), QStringLiteral(VELMORA_COPY_SCRIPT)});
            QVERIFY(cmake.waitForFinished(60000));
            QCOMPARE(cmake.exitCode(), 0);
        }
        QCOMPARE(Read(bin.path() + QStringLiteral("/Translate/Demo.lng")), QByteArray("[Mine]\r\n"));
        QVERIFY(QFileInfo(bin.path() + QStringLiteral("/Translate/Outils.lng")).isDir());

        QVERIFY(QFile::remove(bin.path() + QStringLiteral("/Translate/Demo.lng")));
        QProcess cmake;
        cmake.start(QStringLiteral(VELMORA_CMAKE_COMMAND),
                    {QStringLiteral("-DSOURCE_DIR=" VELMORA_SAMPLES_DIR),
                     QStringLiteral("-DDEST_DIR=") + bin.path(), QStringLiteral("-P"),
                     QStringLiteral(VELMORA_COPY_SCRIPT)});
        QVERIFY(cmake.waitForFinished(60000));
        QCOMPARE(Read(bin.path() + QStringLiteral("/Translate/Demo.lng")),
                 Read(QStringLiteral(VELMORA_SAMPLES_DIR "/Translate/Demo.lng")));
    }
};

QTEST_GUILESS_MAIN(TestSamples)
#include "tst_samples.moc"
