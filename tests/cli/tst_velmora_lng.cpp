#include "TestFiles.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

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

TRun runProcess(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    TRun result;
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit)
        return result;
    result.code = process.exitCode();
    result.out = process.readAllStandardOutput();
    result.err = process.readAllStandardError();
    return result;
}

TRun run(const QStringList &arguments)
{
    return runProcess(QStringLiteral(VELMORA_LNG), arguments);
}

// Runs velmora-lng with arguments given as bytes (QProcess would encode them as UTF-8): a
// shell script rebuilds each from octal escapes.
TRun runBytes(const QList<QByteArray> &arguments)
{
    QTemporaryDir dir;
    QByteArray script = "exec '" + QByteArray(VELMORA_LNG) + "'";
    for (const QByteArray &a : arguments) {
        script += " \"$(printf '";
        for (const char c : a)
            script += '\\' + QByteArray::number(static_cast<unsigned char>(c), 8).rightJustified(3, '0');
        script += "')\"";
    }
    writeBytes(dir.filePath("run.sh"), script + '\n');
    return runProcess(QStringLiteral("/bin/sh"), {dir.filePath("run.sh")});
}

// A file's bytes by a name that need not be UTF-8; "<missing>" when there is none.
QByteArray readRaw(const QByteArray &path)
{
    FILE *f = std::fopen(path.constData(), "rb");
    if (!f)
        return "<missing>";
    QByteArray bytes;
    char buffer[4096];
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, f)) > 0;)
        bytes.append(buffer, qsizetype(n));
    std::fclose(f);
    return bytes;
}

// The entries of a folder, counted by the system (Qt leaves out names that are no UTF-8).
int countEntries(const QByteArray &folder)
{
    DIR *d = ::opendir(folder.constData());
    int n = 0;
    while (const dirent *e = d ? ::readdir(d) : nullptr)
        n += std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0;
    if (d)
        ::closedir(d);
    return n;
}

bool writeRaw(const QByteArray &path, const QByteArray &bytes)
{
    FILE *f = std::fopen(path.constData(), "wb");
    if (!f)
        return false;
    const bool ok = std::fwrite(bytes.constData(), 1, size_t(bytes.size()), f) == size_t(bytes.size());
    return std::fclose(f) == 0 && ok;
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
    void oddNames_data();
    void oddNames();
    void fullDisk();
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
    QTest::newRow("empty section name") << false << QStringList{"", "k", "v"}
                                        << QByteArray("[]\r\nk=v\r\n\r\n");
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
    QTest::newRow("key holding =")
        << QStringList{"set", "Demo.lng", "Main", "Caption=Width", "5"}
        << "in sheet \"Main\", key \"Caption=Width\", the key holds \"=\"";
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

void TestVelmoraLng::oddNames_data()
{
    QTest::addColumn<QByteArray>("name");       // in a temporary folder
    QTest::addColumn<QString>("before");        // "file" (holds Sample), "none" or "loop" (a link to itself)
    QTest::addColumn<QList<QByteArray>>("arguments");   // section, key, value of set
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("message");       // a part of stderr
    QTest::addColumn<QByteArray>("after");      // the file's bytes; empty: as before

    const QList<QByteArray> width{"Main", "Width", "5"};
    const QByteArray widthSet = QByteArray(Normalized).replace("Width=10", "Width=5");
    QTest::newRow("name not UTF-8") << QByteArray("caf\xe9.lng") << "file" << width << 0 << "" << widthSet;
    QTest::newRow("new file, name not UTF-8") << QByteArray("\xff.lng") << "none" << width << 0 << ""
                                              << QByteArray("[Main]\r\nWidth=5\r\n\r\n");
    QTest::newRow("name of 255 bytes") << QByteArray(251, 'n') + ".lng" << "file" << width << 0 << "" << widthSet;
    QTest::newRow("link loop") << QByteArray("loop.lng") << "loop" << width << 2
                               << "Too many levels of symbolic links" << QByteArray();
    QTest::newRow("value not UTF-8") << QByteArray("Demo.lng") << "file"
                                     << QList<QByteArray>{"Main", "Width", "\xff"} << 2
                                     << "VALUE is not valid UTF-8 text" << QByteArray();
    QTest::newRow("section not UTF-8") << QByteArray("Demo.lng") << "file"
                                       << QList<QByteArray>{"M\xe9", "Width", "5"} << 2
                                       << "SECTION is not valid UTF-8 text" << QByteArray();
}

// Any name the system allows is read and written under its own bytes; texts must be UTF-8.
void TestVelmoraLng::oddNames()
{
    QFETCH(QByteArray, name);
    QFETCH(QString, before);
    QFETCH(QList<QByteArray>, arguments);
    QFETCH(int, code);
    QFETCH(QString, message);
    QFETCH(QByteArray, after);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QByteArray path = QFile::encodeName(dir.path()) + '/' + name;
    if (before == "file")
        QVERIFY(writeRaw(path, Sample));
    if (before == "loop")
        QCOMPARE(::symlink(name.constData(), path.constData()), 0);

    const TRun result = runBytes(QList<QByteArray>{"set", path} + arguments);
    QCOMPARE(result.code, code);
    QVERIFY2(QString::fromUtf8(result.err).contains(message), result.err.constData());
    QCOMPARE(result.err.isEmpty(), code == 0);
    if (before == "loop") {
        struct stat st;
        QCOMPARE(::lstat(path.constData(), &st), 0);
        QVERIFY(S_ISLNK(st.st_mode));   // left as it was
    } else {
        QCOMPARE(readRaw(path), after.isEmpty() ? Sample : after);
    }
    QCOMPARE(countEntries(QFile::encodeName(dir.path())), 1);   // no temporary file left
    ::unlink(path.constData());   // QTemporaryDir cannot remove a name that is no UTF-8
}

// A small file system that fills during the save, for real: the save fails with the system's
// reason and the file stays byte for byte. Needs root (to mount a tmpfs); skipped otherwise.
void TestVelmoraLng::fullDisk()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QByteArray mountPoint = QFile::encodeName(dir.path());
    if (::geteuid() != 0 || ::mount("tmpfs", mountPoint.constData(), "tmpfs", 0, "size=2m") != 0)
        QSKIP("cannot mount a small file system here (needs root)");
    const auto unmount = qScopeGuard([&] { ::umount2(mountPoint.constData(), MNT_DETACH); });

    const QString small = dir.filePath("small.lng");
    const QString large = dir.filePath("large.lng");
    const QByteArray smallBytes = "[Main]\r\nCaption=Hello\r\n";
    QByteArray largeBytes;
    for (int i = 0; largeBytes.size() < 1100000; ++i)
        largeBytes += "[Sheet" + QByteArray::number(i) + "]\r\nKey=" + QByteArray(40, 'v') + "\r\n";
    writeBytes(small, smallBytes);
    writeBytes(large, largeBytes);
    // The rest of the space taken, less than a copy of the large file.
    writeBytes(dir.filePath("filler"), QByteArray(2 * 1024 * 1024 - 1100000 - 300 * 1024, 'f'));
    QFile more(dir.filePath("filler2"));
    QVERIFY(more.open(QIODevice::WriteOnly));
    while (more.write(QByteArray(4096, 'f')) == 4096 && more.flush()) {}
    more.close();

    const QString full = QStringLiteral("Stream write error: \"%1\". No space left on device\n");
    TRun result = run({"normalize", large});
    QCOMPARE(result.code, 2);
    QCOMPARE(QString::fromUtf8(result.err), "velmora-lng: " + full.arg(large));
    QCOMPARE(readBytes(large), largeBytes);

    QFile::remove(dir.filePath("filler"));   // room for the small file's copy, not the large one's
    result = run({"normalize", large});
    QCOMPARE(result.code, 2);
    QCOMPARE(readBytes(large), largeBytes);
    result = run({"set", small, "Main", "Caption", "x"});
    QCOMPARE(result.code, 0);
    QCOMPARE(readBytes(small), QByteArray("[Main]\r\nCaption=x\r\n\r\n"));

    QVERIFY(more.open(QIODevice::Append));   // full again
    while (more.write(QByteArray(512, 'f')) == 512 && more.flush()) {}
    more.close();
    result = run({"set", small, "Main", "Caption", QString(8192, u'y')});
    QCOMPARE(result.code, 2);
    QCOMPARE(QString::fromUtf8(result.err), "velmora-lng: " + full.arg(small));
    QCOMPARE(readBytes(small), QByteArray("[Main]\r\nCaption=x\r\n\r\n"));
    const QString fresh = dir.filePath("new.lng");
    result = run({"set", fresh, "Main", "Caption", QString(8192, u'y')});
    QCOMPARE(result.code, 2);
    QVERIFY(!QFileInfo::exists(fresh));
    QCOMPARE(entriesOf(dir.path()), (QStringList{"filler2", "large.lng", "small.lng"}));

    // Read-only: the system's own reason.
    QCOMPARE(::mount("tmpfs", mountPoint.constData(), "tmpfs", MS_REMOUNT | MS_RDONLY, nullptr), 0);
    result = run({"set", small, "Main", "Caption", "z"});
    QCOMPARE(result.code, 2);
    QCOMPARE(QString::fromUtf8(result.err),
             QStringLiteral("velmora-lng: Cannot create file \"%1\". Read-only file system\n").arg(small));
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
