#include "TestFiles.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

using TestFiles::entriesOf;
using TestFiles::readBytes;
using TestFiles::writeBytes;

namespace {

// A reference file in Windows-1252, with what a save drops: a comment, blank lines, blanks
// around "=", a lone-LF tail.
const QByteArray Sample("; reference texts\r\n\r\n[::Projet Info::]\r\nAuthor = Jeanne\r\n"
                        "Language=Fran\xE7" "ais\r\n[Main]\r\n  Caption =  Fen\xEAtre \r\nWidth=10\r\n"
                        "Empty=\r\n bare line \r\n[About]\nText=a=b\n");

// The same document as a save writes it.
const QByteArray Normalized("[::Projet Info::]\r\nAuthor=Jeanne\r\nLanguage=Fran\xE7" "ais\r\n\r\n"
                            "[Main]\r\nCaption=Fen\xEAtre\r\nWidth=10\r\nEmpty=\r\nbare line\r\n\r\n"
                            "[About]\r\nText=a=b\r\n\r\n");

struct TRun
{
    int code = -1;
    QByteArray out;
    QByteArray err;
};

TRun run(const QStringList &arguments)
{
    QProcess process;
    process.start(QStringLiteral(VELMORA_LNG), arguments);
    TRun result;
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit)
        return result;
    result.code = process.exitCode();
    result.out = process.readAllStandardOutput();
    result.err = process.readAllStandardError();
    return result;
}

} // namespace

class TestVelmoraLng : public QObject
{
    Q_OBJECT

private slots:
    void reading_data();
    void reading();
    void readingMissingFileCreatesNothing_data();
    void readingMissingFileCreatesNothing();
    void set_data();
    void set();
    void normalize();
    void errors_data();
    void errors();
    void wrongUsage_data();
    void wrongUsage();
    void help_data();
    void help();
};

void TestVelmoraLng::reading_data()
{
    QTest::addColumn<QStringList>("arguments");   // after the file name
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("out");

    QTest::newRow("sheets") << QStringList{"sheets"} << 0 << "Main\nAbout\n";
    QTest::newRow("lines") << QStringList{"lines", "Main"} << 0
                           << QString::fromUtf8("Caption=Fenêtre\nWidth=10\nEmpty=\nbare line\n");
    QTest::newRow("lines, name in capitals") << QStringList{"lines", "ABOUT"} << 0 << "Text=a=b\n";
    QTest::newRow("lines of a missing section") << QStringList{"lines", "Nope"} << 0 << "";
    QTest::newRow("get") << QStringList{"get", "Main", "Caption"} << 0 << QString::fromUtf8("Fenêtre\n");
    QTest::newRow("get, names in any case") << QStringList{"get", "mAIN", "CAPTION"} << 0
                                            << QString::fromUtf8("Fenêtre\n");
    QTest::newRow("get an empty value") << QStringList{"get", "Main", "Empty"} << 0 << "\n";
    QTest::newRow("get a missing key") << QStringList{"get", "Main", "Nope"} << 1 << "";
    QTest::newRow("get from a missing section") << QStringList{"get", "Nope", "Caption"} << 1 << "";
    QTest::newRow("get a bare line by its text") << QStringList{"get", "Main", "bare line"} << 1 << "";
    QTest::newRow("author") << QStringList{"author"} << 0 << "Jeanne\n";
    QTest::newRow("language") << QStringList{"language"} << 0 << QString::fromUtf8("Français\n");
}

void TestVelmoraLng::reading()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, code);
    QFETCH(QString, out);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString file = dir.filePath("Demo.lng");
    writeBytes(file, Sample);

    QStringList args = arguments;
    args.insert(1, file);
    const TRun result = run(args);
    QCOMPARE(result.code, code);
    QCOMPARE(QString::fromUtf8(result.out), out);
    // A missing key says so on stderr; otherwise stderr stays quiet.
    QCOMPARE(result.err.isEmpty(), code == 0);
    QCOMPARE(readBytes(file), Sample);
    QCOMPARE(entriesOf(dir.path()), QStringList{"Demo.lng"});
}

void TestVelmoraLng::readingMissingFileCreatesNothing_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("code");
    QTest::addColumn<QByteArray>("out");

    QTest::newRow("sheets") << QStringList{"sheets"} << 0 << QByteArray();
    QTest::newRow("lines") << QStringList{"lines", "Main"} << 0 << QByteArray();
    QTest::newRow("get") << QStringList{"get", "Main", "Caption"} << 1 << QByteArray();
    QTest::newRow("author") << QStringList{"author"} << 0 << QByteArray("\n");
    QTest::newRow("language") << QStringList{"language"} << 0 << QByteArray("\n");
}

void TestVelmoraLng::readingMissingFileCreatesNothing()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, code);
    QFETCH(QByteArray, out);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QStringList args = arguments;
    args.insert(1, dir.filePath("Missing.lng"));
    const TRun result = run(args);
    QCOMPARE(result.code, code);
    QCOMPARE(result.out, out);
    QVERIFY(entriesOf(dir.path()).isEmpty());
}

void TestVelmoraLng::set_data()
{
    QTest::addColumn<bool>("exists");          // the file holds Sample before
    QTest::addColumn<QStringList>("arguments"); // section, key, value
    QTest::addColumn<QByteArray>("after");

    QTest::newRow("replace a value with -1")
        << true << QStringList{"Main", "width", "-1"}
        << QByteArray(Normalized).replace("Width=10", "width=-1");
    QTest::newRow("new key and section, arguments like options")
        << true << QStringList{"-s", "--help", "-h"} << Normalized + "[-s]\r\n--help=-h\r\n\r\n";
    QTest::newRow("value in the file's encoding")
        << true << QStringList{"About", "Text", QString::fromUtf8("été")}
        << QByteArray(Normalized).replace("Text=a=b", "Text=\xE9t\xE9");
    QTest::newRow("new file") << false << QStringList{"Main", "Caption", QString::fromUtf8("Fenêtre")}
                              << QByteArray("[Main]\r\nCaption=Fen\xEAtre\r\n\r\n");
}

void TestVelmoraLng::set()
{
    QFETCH(bool, exists);
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, after);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString file = dir.filePath("Demo.lng");
    if (exists)
        writeBytes(file, Sample);

    TRun result = run(QStringList{"set", file} + arguments);
    QCOMPARE(result.code, 0);
    QVERIFY(result.out.isEmpty());
    QVERIFY(result.err.isEmpty());
    QCOMPARE(readBytes(file), after);

    result = run({"get", file, arguments[0], arguments[1]});
    QCOMPARE(result.code, 0);
    QCOMPARE(QString::fromUtf8(result.out), arguments[2] + "\n");
}

void TestVelmoraLng::normalize()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString file = dir.filePath("Demo.lng");
    writeBytes(file, Sample);

    TRun result = run({"normalize", file});
    QCOMPARE(result.code, 0);
    QVERIFY(result.out.isEmpty());
    QCOMPARE(readBytes(file), Normalized);

    result = run({"normalize", file});   // a normalized file stays as it is
    QCOMPARE(result.code, 0);
    QCOMPARE(readBytes(file), Normalized);
}

void TestVelmoraLng::errors_data()
{
    QTest::addColumn<QStringList>("arguments");   // the file name relative to the temp dir
    QTest::addColumn<QString>("message");         // a part of the error text

    QTest::newRow("set into a missing folder")
        << QStringList{"set", "missing/Demo.lng", "Main", "Width", "5"}
        << "Cannot create file";
    QTest::newRow("set below a regular file")
        << QStringList{"set", "Demo.lng/Demo.lng", "Main", "Width", "5"}
        << "Cannot create file";
    QTest::newRow("normalize into a missing folder")
        << QStringList{"normalize", "missing/Demo.lng"} << "Cannot create file";
    QTest::newRow("value the file's encoding cannot hold")
        << QStringList{"set", "Demo.lng", "Main", "Width", QString::fromUtf8("日本")}
        << "Width";
    QTest::newRow("value with a line break")
        << QStringList{"set", "Demo.lng", "Main", "Width", "1\n[Evil]"} << "line break";
}

void TestVelmoraLng::errors()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, message);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    writeBytes(dir.filePath("Demo.lng"), Sample);
    QStringList args = arguments;
    args[1] = dir.filePath(args[1]);

    const TRun result = run(args);
    QCOMPARE(result.code, 2);
    QVERIFY(result.out.isEmpty());
    QVERIFY2(QString::fromUtf8(result.err).contains(message), result.err.constData());
    QCOMPARE(readBytes(dir.filePath("Demo.lng")), Sample);   // the earlier file stays whole
    QCOMPARE(entriesOf(dir.path()), QStringList{"Demo.lng"});   // no folder made, no leftovers
}

void TestVelmoraLng::wrongUsage_data()
{
    QTest::addColumn<QStringList>("arguments");

    QTest::newRow("no command") << QStringList{};
    QTest::newRow("unknown command") << QStringList{"frob", "Demo.lng"};
    QTest::newRow("option as command") << QStringList{"--sheets", "Demo.lng"};
    QTest::newRow("too few arguments") << QStringList{"get", "Demo.lng", "Main"};
    QTest::newRow("too many arguments") << QStringList{"sheets", "Demo.lng", "Main"};
    QTest::newRow("set without value") << QStringList{"set", "Demo.lng", "Main", "Width"};
    QTest::newRow("help with more") << QStringList{"--help", "sheets"};
}

void TestVelmoraLng::wrongUsage()
{
    QFETCH(QStringList, arguments);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    writeBytes(dir.filePath("Demo.lng"), Sample);
    QStringList args = arguments;
    if (args.size() > 1)
        args[1] = dir.filePath(args[1]);

    const TRun result = run(args);
    QCOMPARE(result.code, 2);
    QVERIFY(result.out.isEmpty());
    QVERIFY2(result.err.contains("usage: velmora-lng"), result.err.constData());
    QCOMPARE(readBytes(dir.filePath("Demo.lng")), Sample);
}

void TestVelmoraLng::help_data()
{
    QTest::addColumn<QString>("option");
    QTest::newRow("long") << "--help";
    QTest::newRow("short") << "-h";
}

void TestVelmoraLng::help()
{
    QFETCH(QString, option);

    const TRun result = run({option});
    QCOMPARE(result.code, 0);
    QVERIFY(result.err.isEmpty());
    const QString text = QString::fromUtf8(result.out);
    for (const char *command : {"normalize FILE", "sheets FILE", "lines FILE SECTION",
                                "get FILE SECTION KEY", "set FILE SECTION KEY VALUE", "author FILE",
                                "language FILE"}) {
        QVERIFY2(text.contains(QString("velmora-lng ") + command), command);
        const QString word = QString(command).section(' ', 0, 0);
        QVERIFY2(text.contains("example: velmora-lng " + word + " "), command);
    }
}

QTEST_GUILESS_MAIN(TestVelmoraLng)
#include "tst_velmora_lng.moc"
