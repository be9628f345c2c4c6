/*
 * Runs the velmora-lng program as a child process on .lng files written into temporary folders,
 * then compares its exit status, standard output, standard error and the bytes left on disk. The
 * helpers at the top start the program in three ways: with Qt strings, with raw byte arguments
 * through a shell script, or with standard output sent to a file or device. Other helpers read,
 * write and count files by raw names that need not be UTF-8. Most test slots take their rows from
 * a matching _data slot through QFETCH, and the pair commands go through runPair, which turns any
 * change to its two input files into exit code -2. The tests that mount a small tmpfs need root
 * and skip themselves otherwise.
 */
#include "TestFiles.h"
#include "TestProcess.h"

#include <QTemporaryDir>
#include <QtTest>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

using TestFiles::entriesOf;
using TestFiles::readBytes;
using TestFiles::writeBytes;
using TestProcess::TRun;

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

// Starts the program built at VELMORA_LNG with Qt string arguments and returns the TRun whose
// code, out and err the tests compare.
TRun run(const QStringList &arguments)
{
    return TestProcess::Run(QStringLiteral(VELMORA_LNG), arguments);
}

// Runs velmora-lng with arguments given as bytes (QProcess would encode them as UTF-8): a
// shell script rebuilds each from octal escapes.
TRun runBytes(const QList<QByteArray> &arguments)
{
    // The folder holds only the script and is removed when the function returns, after the run has
    // finished.
    QTemporaryDir dir;
    // exec replaces the shell with the program, so the exit status and output that are seen belong
    // to velmora-lng, not to sh.
    QByteArray script = "exec '" + QByteArray(VELMORA_LNG) + "'";
    for (const QByteArray &a : arguments) {
        // Each argument becomes a double-quoted command substitution, so the shell passes it on as
        // exactly one word, even when it holds blanks or quote characters.
        script += " \"$(printf '";
        // Each byte, taken as unsigned, is written as a backslash and three octal digits: 0xE9
        // becomes \351 and 'a' becomes \141. printf turns these back into the same bytes, so the
        // shell never reads any byte of the argument as quoting or expansion.
        for (const char c : a)
            script += '\\' + QByteArray::number(static_cast<unsigned char>(c), 8).rightJustified(3, '0');
        script += "')\"";
    }
    // Written to a file and run by /bin/sh, so no argument goes through QProcess's UTF-8
    // conversion of strings.
    writeBytes(dir.filePath("run.sh"), script + '\n');
    return TestProcess::Run(QStringLiteral("/bin/sh"), {dir.filePath("run.sh")});
}

// A file's bytes by a name that need not be UTF-8; "<missing>" when there is none.
QByteArray readRaw(const QByteArray &path)
{
    // fopen gets the name's bytes unchanged, so a name that is not valid UTF-8 reaches the system
    // as it stands.
    FILE *f = std::fopen(path.constData(), "rb");
    // Every failure to open returns "<missing>", not only a missing file; the encoding tests
    // compare against this marker.
    if (!f)
        return "<missing>";
    QByteArray bytes;
    char buffer[4096];
    // Reads in 4096-byte pieces until fread returns 0, which happens at the end of the file or on
    // a read error.
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, f)) > 0;)
        bytes.append(buffer, qsizetype(n));
    std::fclose(f);
    return bytes;
}

// The entries of a folder, counted by the system (Qt leaves out names that are no UTF-8).
int countEntries(const QByteArray &folder)
{
    // opendir takes the raw bytes. When it fails, d stays null, the loop body never runs and 0 is
    // returned.
    DIR *d = ::opendir(folder.constData());
    int n = 0;
    while (const dirent *e = d ? ::readdir(d) : nullptr)
        n += std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0;
    if (d)
        ::closedir(d);
    return n;
}

// Writes bytes under a raw path name. It returns true only when fwrite took every byte and fclose
// succeeded, since fclose flushes buffered data and can fail while doing so.
bool writeRaw(const QByteArray &path, const QByteArray &bytes)
{
    FILE *f = std::fopen(path.constData(), "wb");
    if (!f)
        return false;
    // ok is saved before closing, so a short write still reaches fclose below.
    const bool ok = std::fwrite(bytes.constData(), 1, size_t(bytes.size()), f) == size_t(bytes.size());
    // fclose is evaluated first, so the FILE is always closed, even when fwrite fell short.
    return std::fclose(f) == 0 && ok;
}

} // namespace

// QtTest runs each private slot as a test in the order of declaration, and a slot named X_data
// supplies the rows of X.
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
    void folderSyncFailureStillSaves_data();
    void folderSyncFailureStillSaves();
    void wrongUsage_data();
    void wrongUsage();
    void help_data();
    void help();
    void helpFromTable();
    void readmeTableMatchesHelp();
    void manPageMatchesHelp();
    void stats_data();
    void stats();
    void statsTable();
    void check_data();
    void check();
    void checkHugeUntranslated();
    void checkSpellingWithoutDictionary_data();
    void checkSpellingWithoutDictionary();
    void checkSpellingPersonalWords();
    void checkDuplicatesFarApart();
    void pairErrors_data();
    void pairErrors();
    void pairWithNamesNotUtf8();
    void statsLongSheetNames_data();
    void statsLongSheetNames();
    void outputToFullDevice_data();
    void outputToFullDevice();
    void outputToFullFileSystem();
    void outputToClosedPipe_data();
    void outputToClosedPipe();
    void encoding_data();
    void encoding();
    void encodingRoundTrip();
    void outOfMemory_data();
    void outOfMemory();
    void find_data();
    void find();
    void findInReferenceAlone();
};

void TestVelmoraLng::reading_data()
{
    // The test inserts the path of Demo.lng after the first word: {"get", "Main", "Caption"}
    // becomes {"get", path, "Main", "Caption"}.
    QTest::addColumn<QStringList>("arguments");   // after the file name
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("out");

    // sheets skips the project-info section and lists the others in file order.
    QTest::newRow("sheets") << QStringList{"sheets"} << 0 << "Main\nAbout\n";
    QTest::newRow("lines") << QStringList{"lines", "Main"} << 0
                           << QString::fromUtf8("Caption=Fenêtre\nWidth=10\nEmpty=\nbare line\n");
    // Section names match regardless of case.
    QTest::newRow("lines, name in capitals") << QStringList{"lines", "ABOUT"} << 0 << "Text=a=b\n";
    // A missing section is no error for lines: exit 0 and no output, while get fails with exit 1.
    QTest::newRow("lines of a missing section") << QStringList{"lines", "Nope"} << 0 << "";
    QTest::newRow("get") << QStringList{"get", "Main", "Caption"} << 0 << QString::fromUtf8("Fenêtre\n");
    QTest::newRow("get, names in any case") << QStringList{"get", "mAIN", "CAPTION"} << 0
                                            << QString::fromUtf8("Fenêtre\n");
    // An empty value still prints its line break.
    QTest::newRow("get an empty value") << QStringList{"get", "Main", "Empty"} << 0 << "\n";
    QTest::newRow("get a missing key") << QStringList{"get", "Main", "Nope"} << 1 << "";
    QTest::newRow("get from a missing section") << QStringList{"get", "Nope", "Caption"} << 1 << "";
    // A line with no "=" is listed by lines but holds no key, so get cannot find it by its text.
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
    // Index 1 is right after the command word.
    args.insert(1, file);
    const TRun result = run(args);
    QCOMPARE(result.code, code);
    QCOMPARE(QString::fromUtf8(result.out), out);
    // A missing key says so on stderr; otherwise stderr stays quiet.
    QCOMPARE(result.err.isEmpty(), code == 0);
    // A reading command must leave the file byte for byte as it was.
    QCOMPARE(readBytes(file), Sample);
    // Nothing may be created beside the file, neither a temporary copy nor a backup.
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
    // author and language of a missing file print an empty line, while sheets and lines print
    // nothing; only get fails.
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
    // Reading a missing file must not create it.
    QVERIFY(entriesOf(dir.path()).isEmpty());
}

void TestVelmoraLng::set_data()
{
    QTest::addColumn<bool>("exists");          // the file holds Sample before
    QTest::addColumn<QStringList>("arguments"); // section, key, value
    QTest::addColumn<QByteArray>("after");

    // The key matches "Width" regardless of case, and the line is rewritten with the key as given,
    // so "Width=10" becomes "width=-1"; "-1" is read as a value, not as an option.
    QTest::newRow("replace a value with -1")
        << true << QStringList{"Main", "width", "-1"}
        << QByteArray(Normalized).replace("Width=10", "width=-1");
    // After set FILE, arguments that look like options are taken as section, key and value. The
    // new section is appended at the end, followed by a blank line.
    QTest::newRow("new key and section, arguments like options")
        << true << QStringList{"-s", "--help", "-h"} << Normalized + "[-s]\r\n--help=-h\r\n\r\n";
    // The UTF-8 argument is stored in the file's own encoding, Windows-1252 here, so each accented
    // letter is one byte in the file.
    QTest::newRow("value in the file's encoding")
        << true << QStringList{"About", "Text", QString::fromUtf8("été")}
        << QByteArray(Normalized).replace("Text=a=b", "Text=\xE9t\xE9");
    // A new file gets only the section written, with CRLF line ends and the same trailing blank
    // line.
    QTest::newRow("new file") << false << QStringList{"Main", "Caption", QString::fromUtf8("Fenêtre")}
                              << QByteArray("[Main]\r\nCaption=Fen\xEAtre\r\n\r\n");
    // An empty section name is accepted and written as "[]".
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

    // A successful set writes nothing to either stream.
    TRun result = run(QStringList{"set", file} + arguments);
    QCOMPARE(result.code, 0);
    QVERIFY(result.out.isEmpty());
    QVERIFY(result.err.isEmpty());
    QCOMPARE(readBytes(file), after);

    // Reading the value back through get shows that it survives the file's encoding; arguments[2]
    // is the value that was set.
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

    // normalize turns Sample into Normalized. It drops the comment and blank lines, trims blanks
    // around "=" and at the ends of lines, ends every line with CRLF and puts a blank line after
    // each section.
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

    // The save must fail without creating the missing folder; errors checks this through the
    // folder's entries.
    QTest::newRow("set into a missing folder")
        << QStringList{"set", "missing/Demo.lng", "Main", "Width", "5"}
        << "Cannot create file";
    // A path below a regular file cannot be created either.
    QTest::newRow("set below a regular file")
        << QStringList{"set", "Demo.lng/Demo.lng", "Main", "Width", "5"}
        << "Cannot create file";
    QTest::newRow("normalize into a missing folder")
        << QStringList{"normalize", "missing/Demo.lng"} << "Cannot create file";
    // Characters that Windows-1252 cannot hold are refused, and the message names the key.
    QTest::newRow("value the file's encoding cannot hold")
        << QStringList{"set", "Demo.lng", "Main", "Width", QString::fromUtf8("日本")}
        << "Width";
    // A value holding a line break is refused, since it would otherwise be saved as a further
    // line, here a section header.
    QTest::newRow("value with a line break")
        << QStringList{"set", "Demo.lng", "Main", "Width", "1\n[Evil]"} << "line break";
    // A key holding "=" could not be read back as the same key, so it is refused; the message
    // names both sheet and key.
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
    // args[1] is the file path in every row, made into a path inside the temporary folder.
    args[1] = dir.filePath(args[1]);

    const TRun result = run(args);
    // Exit status 2 for every refused save.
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

    // Shared section, key and value for the rows that are expected to succeed.
    const QList<QByteArray> width{"Main", "Width", "5"};
    const QByteArray widthSet = QByteArray(Normalized).replace("Width=10", "Width=5");
    // A name holding a byte that is invalid in UTF-8 is read and saved under its own bytes.
    QTest::newRow("name not UTF-8") << QByteArray("caf\xe9.lng") << "file" << width << 0 << "" << widthSet;
    QTest::newRow("new file, name not UTF-8") << QByteArray("\xff.lng") << "none" << width << 0 << ""
                                              << QByteArray("[Main]\r\nWidth=5\r\n\r\n");
    // 251 bytes plus the four of ".lng" make 255, the longest single name that common Linux file
    // systems take; the save must still succeed at this length.
    QTest::newRow("name of 255 bytes") << QByteArray(251, 'n') + ".lng" << "file" << width << 0 << "" << widthSet;
    // A link to itself makes opening fail with the system's own reason, and the link must stay a
    // link.
    QTest::newRow("link loop") << QByteArray("loop.lng") << "loop" << width << 2
                               << "Too many levels of symbolic links" << QByteArray();
    // Texts given as bytes that are not valid UTF-8 are refused before anything is written.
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
    // encodeName gives the folder in the local 8-bit encoding, and the odd name is appended as raw
    // bytes.
    const QByteArray path = QFile::encodeName(dir.path()) + '/' + name;
    if (before == "file")
        QVERIFY(writeRaw(path, Sample));
    if (before == "loop")
        QCOMPARE(::symlink(name.constData(), path.constData()), 0);

    // runBytes delivers the path and the texts to the program as raw bytes.
    const TRun result = runBytes(QList<QByteArray>{"set", path} + arguments);
    QCOMPARE(result.code, code);
    QVERIFY2(QString::fromUtf8(result.err).contains(message), result.err.constData());
    // stderr is empty exactly when the run succeeds.
    QCOMPARE(result.err.isEmpty(), code == 0);
    if (before == "loop") {
        struct stat st;
        QCOMPARE(::lstat(path.constData(), &st), 0);
        QVERIFY(S_ISLNK(st.st_mode));   // left as it was
    } else {
        // An empty after means the file must still hold Sample.
        QCOMPARE(readRaw(path), after.isEmpty() ? Sample : after);
    }
    // A count of 1 means that only the file or link remains; countEntries also sees names that Qt
    // would leave out.
    QCOMPARE(countEntries(QFile::encodeName(dir.path())), 1);   // no temporary file left
    ::unlink(path.constData());   // QTemporaryDir cannot remove a name that is no UTF-8
}

void TestVelmoraLng::folderSyncFailureStillSaves_data()
{
    QTest::addColumn<QStringList>("command");   // FILE after the first word
    QTest::addColumn<QByteArray>("saved");

    // Every save drops the comment and the blanks around "=".
    QTest::newRow("set") << QStringList{"set", "Main", "Caption", "x"}
                         << QByteArray("[Main]\r\nCaption=x\r\n\r\n");
    QTest::newRow("normalize") << QStringList{"normalize"}
                               << QByteArray("[Main]\r\nCaption=Hello\r\n\r\n");
    // Converting to UTF-8 writes the UTF-8 byte order mark first.
    QTest::newRow("encoding") << QStringList{"encoding", "utf-8"}
                              << QByteArray("\xEF\xBB\xBF[Main]\r\nCaption=Hello\r\n\r\n");
}

// A disk whose folder sync fails once the new file has replaced the old one (fsync preloaded to
// fail for folders): the file holds the new text, so the command succeeds and warns on stderr.
void TestVelmoraLng::folderSyncFailureStillSaves()
{
    QFETCH(QStringList, command);
    QFETCH(QByteArray, saved);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString file = dir.filePath("f.lng");
    writeBytes(file, "; a comment\r\n[Main]\r\nCaption = Hello\r\n");
    // The file path goes right after the command word.
    command.insert(1, file);
    // A sanitized build's runtime wants to be loaded first; the fault library comes before it.
    const QString asan = qEnvironmentVariable("ASAN_OPTIONS");
    // LD_PRELOAD loads the library at FOLDER_SYNC_FAULT into the child only, so fsync fails there
    // for folders.
    const TRun result = TestProcess::Run(
        QStringLiteral(VELMORA_LNG), command,
        {QStringLiteral("LD_PRELOAD=" FOLDER_SYNC_FAULT),
         "ASAN_OPTIONS=" + asan + (asan.isEmpty() ? "" : ":") + "verify_asan_link_order=0"});
    // The whole warning is compared exactly, including the system's reason at the end.
    QCOMPARE(QString::fromUtf8(result.err),
             QStringLiteral("velmora-lng: warning: Saved \"%1\", but its folder could not be synced "
                            "to the disk: a power cut could still bring back the earlier file. "
                            "Input/output error\n")
                 .arg(file));
    // Exit 0, because the file itself was replaced before the folder sync failed.
    QCOMPARE(result.code, 0);
    QCOMPARE(result.out, QByteArray());
    QCOMPARE(readBytes(file), saved);
    QCOMPARE(entriesOf(dir.path()), QStringList{"f.lng"});
}

// A small file system that fills during the save, for real: the save fails with the system's
// reason and the file stays byte for byte. Needs root (to mount a tmpfs); skipped otherwise.
void TestVelmoraLng::fullDisk()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QByteArray mountPoint = QFile::encodeName(dir.path());
    // The root check comes first, so a mount is never attempted without root; either failure skips
    // the test.
    if (::geteuid() != 0 || ::mount("tmpfs", mountPoint.constData(), "tmpfs", 0, "size=2m") != 0)
        QSKIP("cannot mount a small file system here (needs root)");
    // Unmounts lazily when the test returns. Declared after dir, the guard runs first, so the
    // mount is detached before QTemporaryDir removes the folder.
    const auto unmount = qScopeGuard([&] { ::umount2(mountPoint.constData(), MNT_DETACH); });

    const QString small = dir.filePath("small.lng");
    const QString large = dir.filePath("large.lng");
    const QByteArray smallBytes = "[Main]\r\nCaption=Hello\r\n";
    QByteArray largeBytes;
    // Builds a file of at least 1,100,000 bytes out of many small sections.
    for (int i = 0; largeBytes.size() < 1100000; ++i)
        largeBytes += "[Sheet" + QByteArray::number(i) + "]\r\nKey=" + QByteArray(40, 'v') + "\r\n";
    writeBytes(small, smallBytes);
    writeBytes(large, largeBytes);
    // The rest of the space taken, less than a copy of the large file.
    writeBytes(dir.filePath("filler"), QByteArray(2 * 1024 * 1024 - 1100000 - 300 * 1024, 'f'));
    QFile more(dir.filePath("filler2"));
    QVERIFY(more.open(QIODevice::WriteOnly));
    // Writes and flushes 4096 bytes at a time until a write or flush fails, which takes whatever
    // space remains.
    while (more.write(QByteArray(4096, 'f')) == 4096 && more.flush()) {}
    more.close();

    const QString full = QStringLiteral("Stream write error: \"%1\". No space left on device\n");
    // Saving the large file needs room for a whole new copy, so it fails with the system's reason
    // and the file keeps its bytes.
    TRun result = run({"normalize", large});
    QCOMPARE(result.code, 2);
    QCOMPARE(QString::fromUtf8(result.err), "velmora-lng: " + full.arg(large));
    QCOMPARE(readBytes(large), largeBytes);

    QFile::remove(dir.filePath("filler"));   // room for the small file's copy, not the large one's
    // About 690 KB are free now, still less than a copy of the large file.
    result = run({"normalize", large});
    QCOMPARE(result.code, 2);
    QCOMPARE(readBytes(large), largeBytes);
    // The small file's copy fits, so this save succeeds.
    result = run({"set", small, "Main", "Caption", "x"});
    QCOMPARE(result.code, 0);
    QCOMPARE(readBytes(small), QByteArray("[Main]\r\nCaption=x\r\n\r\n"));

    QVERIFY(more.open(QIODevice::Append));   // full again
    // Pieces of 512 bytes fill the space freed by the filler more tightly than pieces of 4096
    // would.
    while (more.write(QByteArray(512, 'f')) == 512 && more.flush()) {}
    more.close();
    // An 8192-character value no longer fits, and the earlier contents of the small file must
    // survive.
    result = run({"set", small, "Main", "Caption", QString(8192, u'y')});
    QCOMPARE(result.code, 2);
    QCOMPARE(QString::fromUtf8(result.err), "velmora-lng: " + full.arg(small));
    QCOMPARE(readBytes(small), QByteArray("[Main]\r\nCaption=x\r\n\r\n"));
    const QString fresh = dir.filePath("new.lng");
    // A failed save of a new file must not leave that file behind.
    result = run({"set", fresh, "Main", "Caption", QString(8192, u'y')});
    QCOMPARE(result.code, 2);
    QVERIFY(!QFileInfo::exists(fresh));
    // No temporary file is left over by any of the failed saves.
    QCOMPARE(entriesOf(dir.path()), (QStringList{"filler2", "large.lng", "small.lng"}));

    // Read-only: the system's own reason.
    QCOMPARE(::mount("tmpfs", mountPoint.constData(), "tmpfs", MS_REMOUNT | MS_RDONLY, nullptr), 0);
    result = run({"set", small, "Main", "Caption", "z"});
    QCOMPARE(result.code, 2);
    // The program passes the system's reason on unchanged: a read-only file system.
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
    // Any second argument is made into a path in the folder, including "sheets" in the "--help
    // sheets" row, which is refused anyway.
    if (args.size() > 1)
        args[1] = dir.filePath(args[1]);

    const TRun result = run(args);
    QCOMPARE(result.code, 2);
    QVERIFY(result.out.isEmpty());
    // The usage text goes to stderr, and the file is not touched.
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
    // Each command must appear with its synopsis and with an example that starts with its own
    // command word.
    for (const char *command : {"normalize FILE", "sheets FILE", "lines FILE SECTION",
                                "get FILE SECTION KEY", "set FILE SECTION KEY VALUE", "author FILE",
                                "language FILE"}) {
        QVERIFY2(text.contains(QString("velmora-lng ") + command), command);
        // The first word, such as "get" taken from "get FILE SECTION KEY".
        const QString word = QString(command).section(' ', 0, 0);
        QVERIFY2(text.contains("example: velmora-lng " + word + " "), command);
    }
}

// The commands' blocks of the help: synopsis, description, options, example.
struct THelpBlock
{
    // The text after "  velmora-lng ", such as "stats [--tsv] REFERENCE TRANSLATION".
    QString synopsis;
    // The lines indented by six spaces below the synopsis, without that indent: the description
    // first, one line per option, the example last.
    QStringList lines;
};

QList<THelpBlock> helpBlocks()
{
    QList<THelpBlock> blocks;
    // Parses the output of --help line by line into blocks.
    const QStringList lines = QString::fromUtf8(run({"--help"}).out).split(u'\n');
    for (const QString &line : lines) {
        // A line that starts with two spaces and "velmora-lng " opens a block; mid(14) drops those
        // 2 + 12 characters.
        if (line.startsWith("  velmora-lng "))
            blocks.append({line.mid(14), {}});
        else if (line.startsWith("      ") && !blocks.isEmpty())
            blocks.last().lines.append(line.mid(6));
    }
    return blocks;
}

// Each command's help block is made from its row: a usage line, one description line, a line
// per option, an example of the command itself; the usage lists the same synopses.
void TestVelmoraLng::helpFromTable()
{
    const QList<THelpBlock> blocks = helpBlocks();
    // The help holds eleven command blocks.
    QCOMPARE(blocks.size(), 11);
    // Run without arguments, the program prints its usage on stderr.
    const QString usage = QString::fromUtf8(run({}).err);
    for (const THelpBlock &b : blocks) {
        const QString command = b.synopsis.section(u' ', 0, 0);
        QVERIFY2(b.lines.size() >= 2, qPrintable(b.synopsis));
        QVERIFY2(b.lines.last().startsWith("example: velmora-lng " + command + " "), qPrintable(b.synopsis));
        // Each synopsis also stands in the usage, indented by seven spaces, as wide as "usage: ".
        QVERIFY2(usage.contains("       velmora-lng " + b.synopsis + "\n"), qPrintable(b.synopsis));
        // Each "[--" in the synopsis is one option with its own help line. check has five, so its
        // block has 7 lines: description, five options and example.
        const int options = int(b.synopsis.count("[--"));
        QCOMPARE(b.lines.size(), 2 + options);
    }
    const QStringList names{"normalize", "sheets", "lines", "get", "set", "author", "language",
                            "stats", "check", "encoding"};
    // The first ten blocks must come in this order.
    for (qsizetype i = 0; i < names.size(); ++i)
        QCOMPARE(blocks[i].synopsis.section(u' ', 0, 0), names[i]);
    // Exact synopses for stats and check, whose options matter to the pair tests.
    QVERIFY(blocks[7].synopsis == "stats [--tsv] REFERENCE TRANSLATION");
    QVERIFY(blocks[8].synopsis
            == "check [--untranslated] [--checks=NAMES] [--skip=NAMES] [--identical] [--spelling[=TAG]] REFERENCE TRANSLATION");
}

// The README's table of commands holds one row per command, made of the help's texts.
void TestVelmoraLng::readmeTableMatchesHelp()
{
    QFile readme(QStringLiteral(VELMORA_SOURCE_DIR "/README.md"));
    QVERIFY(readme.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(readme.readAll());
    int rows = 0;
    // A row starts with "| `" and has a cell beginning "`velmora-lng "; the bool adds 1 for each
    // such line.
    for (const QString &line : text.split(u'\n'))
        rows += line.startsWith("| `") && line.contains("| `velmora-lng ");
    const QList<THelpBlock> blocks = helpBlocks();
    QCOMPARE(rows, int(blocks.size()));
    for (const THelpBlock &b : blocks) {
        // The row is built from the synopsis, the description line and the example without its
        // 9-character "example: " prefix.
        const QString row = QStringLiteral("| `%1` | %2 | `%3` |")
                                .arg(b.synopsis, b.lines.first(), b.lines.last().mid(9));
        QVERIFY2(text.contains(row), qPrintable("README lacks: " + row));
    }
}

// The manual page lists every command as the help does, with the same description and options.
void TestVelmoraLng::manPageMatchesHelp()
{
    QFile page(QStringLiteral(VELMORA_SOURCE_DIR "/cli/velmora-lng.1"));
    QVERIFY(page.open(QIODevice::ReadOnly));
    // troff writes a minus as "\-"; replacing it gives plain hyphens to compare with the help.
    const QString text = QString::fromUtf8(page.readAll()).replace("\\-", "-");
    const QList<THelpBlock> blocks = helpBlocks();
    // Each command is a .TP item whose bold line starts with "velmora-lng ", and there are as many
    // of them as there are help blocks.
    QCOMPARE(int(text.count(".TP\n.B velmora-lng ")), int(blocks.size()));
    for (const THelpBlock &b : blocks) {
        const QString item = ".TP\n.B velmora-lng " + b.synopsis + "\n" + b.lines.first() + "\n";
        QVERIFY2(text.contains(item), qPrintable("manual page lacks: " + item));
        // mid(1, size - 2) skips the description and the example, which leaves only the option
        // lines.
        for (const QString &line : b.lines.mid(1, b.lines.size() - 2)) {
            // An option line reads "OPTION: text". section splits it at the first ": ", and the
            // rest, with any later ": ", is the text, which must form its own .TP item.
            const QString option = line.section(": ", 0, 0);
            const QString what = line.section(": ", 1);
            QVERIFY2(text.contains(".TP\n.B " + option + "\n" + what + "\n"), qPrintable(line));
        }
    }
}

namespace {

// A reference sheet with markers, and Windows-1252 texts.
const QByteArray PairReference("[::Projet Info::]\r\nAuthor=A\r\n"
                               "[Main]\r\na=Open %d\r\nb=&Close\r\nc=Quit|Leave\r\n"
                               "[Fen\xeatre]\r\ncl\xe9=\xc9t\xe9\r\n");

// Runs a command on a reference and a translation written into a temporary folder as ref.lng
// and tr.lng; "REF" and "TR" in its output stand for their paths.
TRun runPair(const QString &command, const QByteArray &reference, const QByteArray &translation,
             const QStringList &options = {})
{
    QTemporaryDir dir;
    writeBytes(dir.filePath("ref.lng"), reference);
    writeBytes(dir.filePath("tr.lng"), translation);
    // Options go between the command and the two paths.
    TRun result = run(QStringList{command} + options
                      + QStringList{dir.filePath("ref.lng"), dir.filePath("tr.lng")});
    // Only stdout has its paths replaced; tests that compare stderr replace the paths themselves.
    result.out.replace(dir.filePath("ref.lng").toUtf8(), "REF");
    result.out.replace(dir.filePath("tr.lng").toUtf8(), "TR");
    // Reading commands leave both files as they were.
    if (readBytes(dir.filePath("ref.lng")) != reference || readBytes(dir.filePath("tr.lng")) != translation)
        result.code = -2;
    // The code comes back as -2 when either input file changed, so every comparison of the exit
    // status fails then.
    return result;
}

} // namespace

void TestVelmoraLng::stats_data()
{
    QTest::addColumn<QByteArray>("reference");
    QTest::addColumn<QByteArray>("translation");
    // Columns: sheet, entries, translated, untranslated, problems.
    QTest::addColumn<QString>("tsv");   // the lines after the header

    // The UTF-8 byte order mark, which marks a file as UTF-8.
    const QByteArray mark("\xef\xbb\xbf");
    // Sheet and key names that differ only in case, accented letters included, still match. Any
    // text other than the reference's counts as translated.
    QTest::newRow("clean pair")
        << PairReference
        << QByteArray("[Main]\r\na=Ouvrir %d\r\nb=&Fermer\r\nc=Quitter|Sortir\r\n[fen\xcatre]\r\nCL\xc9=Summer\r\n")
        << QString::fromUtf8("Main\t3\t3\t0\t0\nFenêtre\t1\t1\t0\t0\nTOTAL\t4\t4\t0\t0\n");
    // A value of blanks counts as untranslated. a lacks %d and b lacks the "&", so Main shows 3
    // entries, 2 translated, 1 untranslated and 2 problems.
    QTest::newRow("problems and untranslated")
        << PairReference << QByteArray("[Main]\r\na=Ouvrir\r\nb=Fermer\r\nc=  \r\n")
        << QString::fromUtf8("Main\t3\t2\t1\t2\nFenêtre\t1\t0\t1\t0\nTOTAL\t4\t2\t2\t2\n");
    // A key standing twice reads the texts of its first line twice: one entry. A bare line counts.
    QTest::newRow("duplicate keys count once, bare lines once per line")
        << QByteArray("[S]\r\nk=%s\r\nK=x\r\nbare\r\n=y\r\n") << QByteArray("[S]\r\nk=a\r\nK=%s\r\n=z\r\n")
        << "S\t3\t3\t0\t0\nTOTAL\t3\t3\t0\t0\n";
    // A sheet missing from the translation leaves all its entries untranslated; the other sheet is
    // not counted.
    QTest::newRow("missing translation sheet")
        << PairReference << QByteArray("[Other]\r\na=x\r\n")
        << QString::fromUtf8("Main\t3\t0\t3\t0\nFenêtre\t1\t0\t1\t0\nTOTAL\t4\t0\t4\t0\n");
    QTest::newRow("empty translation file")
        << PairReference << QByteArray()
        << QString::fromUtf8("Main\t3\t0\t3\t0\nFenêtre\t1\t0\t1\t0\nTOTAL\t4\t0\t4\t0\n");
    // A UTF-8 translation matches a Windows-1252 reference by name. Its "%d", which the reference
    // text lacks, is one problem.
    QTest::newRow("utf-8 translation of a windows-1252 reference")
        << PairReference << mark + QByteArray("[FEN\xc3\x8aTRE]\r\ncl\xc3\xa9=\xc3\xa9t\xc3\xa9 %d\r\n")
        << QString::fromUtf8("Main\t3\t0\t3\t0\nFenêtre\t1\t1\t0\t1\nTOTAL\t4\t1\t3\t1\n");
    // Without any sheet, only the TOTAL row is left.
    QTest::newRow("no sheets") << QByteArray("[::Projet Info::]\r\nAuthor=A\r\n") << QByteArray()
                               << "TOTAL\t0\t0\t0\t0\n";
    // A tab in a sheet name is printed as a space, so the TSV keeps five columns.
    QTest::newRow("tab in a sheet name") << QByteArray("[a\tb]\r\nk=v\r\n") << QByteArray()
                                         << "a b\t1\t0\t1\t0\nTOTAL\t1\t0\t1\t0\n";
}

void TestVelmoraLng::stats()
{
    QFETCH(QByteArray, reference);
    QFETCH(QByteArray, translation);
    QFETCH(QString, tsv);

    const TRun result = runPair("stats", reference, translation, {"--tsv"});
    QCOMPARE(result.code, 0);
    QCOMPARE(QString::fromUtf8(result.err), QString());
    // The header line comes before the rows.
    QCOMPARE(QString::fromUtf8(result.out), "sheet\tentries\ttranslated\tuntranslated\tproblems\n" + tsv);
}

// The table for people: columns aligned, thousands grouped, the share rounded down.
void TestVelmoraLng::statsTable()
{
    QByteArray reference("[Main]\r\n");
    QByteArray translation("[Main]\r\n");
    // 1999 keys; only k0 lacks the "%d", which gives Main its one problem.
    for (int i = 0; i < 1999; ++i) {
        reference += "k" + QByteArray::number(i) + "=Text %d\r\n";
        translation += "k" + QByteArray::number(i) + (i == 0 ? "=Texte\r\n" : "=Texte %d\r\n");
    }
    // A second sheet with one untranslated entry makes 2,000 entries, 1,999 of them translated.
    reference += "[Fen\xeatre d'aide]\r\nx=y\r\n";
    const TRun result = runPair("stats", reference, translation);
    QCOMPARE(result.code, 0);
    // 1,999 of 2,000 is 99.95 %, which is shown rounded down as 99.9 rather than up to 100.0.
    QCOMPARE(QString::fromUtf8(result.out),
             QString::fromUtf8("sheet           entries  translated  untranslated  problems\n"
                               "Main              1,999       1,999             0         1\n"
                               "Fenêtre d'aide        1           0             1         0\n"
                               "TOTAL             2,000       1,999             1         1\n"
                               "Translated: 1,999 of 2,000 entries (99.9 %), 1 untranslated, "
                               "1 with problems\n"));
}

void TestVelmoraLng::check_data()
{
    QTest::addColumn<QByteArray>("reference");
    QTest::addColumn<QByteArray>("translation");
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("out");

    // Main translated in full; the missing Fenêtre sheet only leaves entries untranslated.
    const QByteArray clean("[Main]\r\na=Ouvrir %d\r\nb=&Fermer\r\nc=Quitter|Sortir\r\n");
    QTest::newRow("clean pair") << PairReference << clean << QStringList{} << 0 << "";
    QTest::newRow("untranslated entries are no problem")
        << PairReference << QByteArray("[Main]\r\na=%d\r\n") << QStringList{} << 0 << "";
    QTest::newRow("empty translation file") << PairReference << QByteArray() << QStringList{} << 0 << "";
    // Each finding reads FILE:LINE: sheet, key, text, and several findings on one line keep their
    // order. TR's lines: [Main] is 1, then a is 2, b is 3 and c is 4.
    QTest::newRow("marker problems, each on its line")
        << PairReference << QByteArray("[Main]\r\na=Ouvrir %s\r\nb=Fermer\r\nc=Quitter\r\n")
        << QStringList{} << 1
        << "TR:2: sheet \"Main\", key \"a\": \"%d\" is missing from the translation\n"
           "TR:2: sheet \"Main\", key \"a\": \"%s\" is not in the reference\n"
           "TR:3: sheet \"Main\", key \"b\": accelerator \"&\" is missing from the translation\n"
           "TR:4: sheet \"Main\", key \"c\": 1 \"|\" in the reference, 0 in the translation\n";
    QTest::newRow("obsolete key") << PairReference << clean + "gone=Parti\r\n" << QStringList{} << 1
                                  << "TR:5: sheet \"Main\", key \"gone\": not in the reference sheet (obsolete)\n";
    QTest::newRow("obsolete sheet") << PairReference << clean + "\r\n[Old]\r\na=x\r\n" << QStringList{} << 1
                                    << "TR:6: sheet \"Old\": not in the reference file (obsolete sheet)\n";
    // Of a key standing twice in any case, the later line is read and the earlier one is reported
    // as hidden; the read line has its "%d", so that is the only finding.
    QTest::newRow("key standing twice hides the earlier line")
        << PairReference << QByteArray("[Main]\r\na=Ouvrir\r\nA=Ouvrir %d\r\n") << QStringList{} << 1
        << "TR:2: sheet \"Main\", key \"a\": hidden by the same key on line 3\n";
    QTest::newRow("the last line of a key is checked")
        << PairReference << QByteArray("[Main]\r\na=Ouvrir %d\r\nA=Ouvrir\r\n") << QStringList{} << 1
        << "TR:2: sheet \"Main\", key \"a\": hidden by the same key on line 3\n"
           "TR:3: sheet \"Main\", key \"a\": \"%d\" is missing from the translation\n";
    QTest::newRow("keys hidden out of order, one three times")
        << PairReference << QByteArray("[Main]\r\na=x\r\nb=y\r\nb=y\r\na=Ouvrir %d\r\nb=&Fermer\r\nc=Quitter|Sortir\r\n")
        << QStringList{} << 1
        << "TR:2: sheet \"Main\", key \"a\": hidden by the same key on line 5\n"
           "TR:3: sheet \"Main\", key \"b\": hidden by the same key on line 4\n"
           "TR:4: sheet \"Main\", key \"b\": hidden by the same key on line 6\n";
    // b is fine wherever it stands; c and a are reported in the translation's line order.
    QTest::newRow("translation in reverse order, findings in its order")
        << PairReference << QByteArray("[Main]\r\nc=Quitter\r\nb=&Fermer\r\na=Ouvrir\r\n")
        << QStringList{} << 1
        << "TR:2: sheet \"Main\", key \"c\": 1 \"|\" in the reference, 0 in the translation\n"
           "TR:4: sheet \"Main\", key \"a\": \"%d\" is missing from the translation\n";
    // A key standing twice in the reference is one entry of the translation: one finding, and
    // one for a sheet standing twice (in any case) in the translation.
    // The entry is checked once; the repeated key is named in the reference.
    QTest::newRow("key standing twice in the reference: one finding, the repeat named")
        << QByteArray("[Main]\r\na=Open %d\r\nA=Other %d\r\nb=Close\r\n")
        << QByteArray("[Main]\r\na=Ouvrir\r\nb=Fermer\r\n") << QStringList{"--untranslated"} << 1
        << "TR:2: sheet \"Main\", key \"a\": \"%d\" is missing from the translation\n"
           "REF:3: sheet \"Main\", key \"A\": the key stands higher up, on line 2, whose texts are read in place "
           "of this line's; the entry is counted once\n";
    QTest::newRow("obsolete sheet standing twice: obsolete once, at the section read; the other named")
        << PairReference << clean + "[Old]\r\nx=1\r\n[old]\r\ny=2\r\n" << QStringList{} << 1
        << "TR:5: sheet \"Old\": stands twice (lines 5 and 7); only the last is read\n"
           "TR:7: sheet \"old\": not in the reference file (obsolete sheet)\n";
    QTest::newRow("lines counted across comments, blanks and every line break")
        << PairReference << QByteArray("; comment\r\n\r\n[Main]\n\ra=x\rb=&y\r\nzz=1") << QStringList{} << 1
        << "TR:5: sheet \"Main\", key \"a\": \"%d\" is missing from the translation\n"
           "TR:7: sheet \"Main\", key \"zz\": not in the reference sheet (obsolete)\n";
    // Names are printed as UTF-8 whatever the file's encoding.
    QTest::newRow("windows-1252 names printed as utf-8")
        << PairReference << QByteArray("[FEN\xcaTRE]\r\ncl\xe9=%s\r\n") << QStringList{} << 1
        << QString::fromUtf8("TR:2: sheet \"Fenêtre\", key \"clé\": \"%s\" is not in the reference\n");
    // Untranslated entries are placed at the reference's lines: b on 5, c on 6, clé on 8. They do
    // not change the exit status of 0.
    QTest::newRow("--untranslated lists them at the reference's lines, without failing")
        << PairReference << QByteArray("[Main]\r\na=Ouvrir %d\r\n") << QStringList{"--untranslated"} << 0
        << QString::fromUtf8("REF:5: sheet \"Main\", key \"b\": untranslated: \"&Close\"\n"
                             "REF:6: sheet \"Main\", key \"c\": untranslated: \"Quit|Leave\"\n"
                             "REF:8: sheet \"Fenêtre\", key \"clé\": untranslated: \"Été\"\n");
    // Problems come first, then the untranslated list; the exit status 1 comes from the problem.
    QTest::newRow("--untranslated after the problems")
        << PairReference << QByteArray("[Main]\r\na=Ouvrir\r\nb=&Fermer\r\nc=Quitter|Sortir\r\n")
        << QStringList{"--untranslated"} << 1
        << QString::fromUtf8("TR:2: sheet \"Main\", key \"a\": \"%d\" is missing from the translation\n"
                             "REF:8: sheet \"Fenêtre\", key \"clé\": untranslated: \"Été\"\n");
    // All TR findings in TR's line order, then the REF untranslated entries in REF's line order.
    QTest::newRow("findings in the order of each file's lines, whatever the order of sheets and keys")
        << QByteArray("[A]\r\nk=%d\r\nm=x\r\nu=1\r\n[B]\r\nk=%d\r\nv=2\r\n")
        << QByteArray("[Gone]\r\nq=1\r\n[B]\r\nk=z\r\nold=1\r\n[A]\r\nm=x %s\r\nk=w\r\n")
        << QStringList{"--untranslated"} << 1
        << QString("TR:1: sheet \"Gone\": not in the reference file (obsolete sheet)\n"
                   "TR:4: sheet \"B\", key \"k\": \"%d\" is missing from the translation\n"
                   "TR:5: sheet \"B\", key \"old\": not in the reference sheet (obsolete)\n"
                   "TR:7: sheet \"A\", key \"m\": \"%s\" is not in the reference\n"
                   "TR:8: sheet \"A\", key \"k\": \"%d\" is missing from the translation\n"
                   "REF:4: sheet \"A\", key \"u\": untranslated: \"1\"\n"
                   "REF:7: sheet \"B\", key \"v\": untranslated: \"2\"\n");
    // Spelling, by the installed hunspell dictionaries: after the other problems, each unknown
    // word of a translated entry on the line of its entry; the reference's words and markers
    // are never looked up.
    QTest::newRow("--spelling by the language field")
        << PairReference
        << QByteArray("[::Projet Info::]\r\nLanguage=Anglais\r\n[Main]\r\na=Opne %d\r\n"
                      "b=&Close teh\r\nc=Quit\r\n")
        << QStringList{"--spelling"} << 1
        << "TR:6: sheet \"Main\", key \"c\": 1 \"|\" in the reference, 0 in the translation\n"
           "TR:4: sheet \"Main\", key \"a\": unknown word \"Opne\" (suggestions: Pone, Open, Ope, "
           "One, Opine, Nope, Op ne)\n"
           "TR:5: sheet \"Main\", key \"b\": unknown word \"teh\" (suggestions: the, eh, teth, tech, "
           "tee, tea, ten)\n";
    // --spelling=fr takes precedence over "Language=Anglais" in the file.
    QTest::newRow("--spelling=TAG over the language field, in a windows-1252 file")
        << PairReference
        << QByteArray("[::Projet Info::]\r\nLanguage=Anglais\r\n[Fen\xeatre]\r\n"
                      "cl\xe9=\xc9t\xe9 tr\xe8s chaudd\r\n")
        << QStringList{"--spelling=fr"} << 1
        << QString::fromUtf8("TR:4: sheet \"Fenêtre\", key \"clé\": unknown word \"chaudd\" "
                             "(suggestions: chauds, chaude, chaud, chaud d)\n");
    // Without unknown words, only the --untranslated lines remain, and the exit status is 0.
    QTest::newRow("--spelling without unknown words")
        << PairReference
        << QByteArray("\xef\xbb\xbf[::Projet Info::]\r\nLanguage=Russe\r\n[Main]\r\n"
                      "a=\xd0\x9e\xd1\x82\xd0\xba\xd1\x80\xd1\x8b\xd1\x82\xd1\x8c %d\r\nc=Quit|Leave\r\n")
        << QStringList{"--spelling", "--untranslated"} << 0
        << QString::fromUtf8("REF:5: sheet \"Main\", key \"b\": untranslated: \"&Close\"\n"
                             "REF:8: sheet \"Fenêtre\", key \"clé\": untranslated: \"Été\"\n");
}

void TestVelmoraLng::check()
{
    QFETCH(QByteArray, reference);
    QFETCH(QByteArray, translation);
    QFETCH(QStringList, options);
    QFETCH(int, code);
    QFETCH(QString, out);

    const TRun result = runPair("check", reference, translation, options);
    // The output is compared before the exit status, so a mismatch shows the text that differs.
    QCOMPARE(QString::fromUtf8(result.out), out);
    QCOMPARE(QString::fromUtf8(result.err), QString());
    QCOMPARE(result.code, code);
}

// An untranslated text larger than the pieces it is printed in comes out whole, a character
// standing across the cut included.
void TestVelmoraLng::checkSpellingWithoutDictionary_data()
{
    QTest::addColumn<QByteArray>("translation");
    QTest::addColumn<QString>("option");
    QTest::addColumn<QString>("error");

    // A tag with no installed dictionary is an error.
    QTest::newRow("unknown TAG")
        << QByteArray("[::Projet Info::]\r\nLanguage=Anglais\r\n[Main]\r\na=Opne %d\r\n")
        << "--spelling=tlh" << "velmora-lng: no spelling dictionary for \"tlh\" (installed: ";
    // A Language field with no dictionary asks for --spelling=TAG. Only the start of the message
    // is fixed, and the list of installed dictionaries follows it.
    QTest::newRow("language without a dictionary")
        << QByteArray("[::Projet Info::]\r\nLanguage=Klingon\r\n[Main]\r\na=Opne %d\r\n")
        << "--spelling"
        << "velmora-lng: no spelling dictionary for the language \"Klingon\" of TR; name one with "
           "--spelling=TAG (installed: ";
}

// No dictionary: exit status 2 naming the installed ones, before any line is listed.
void TestVelmoraLng::checkSpellingWithoutDictionary()
{
    QFETCH(QByteArray, translation);
    QFETCH(QString, option);
    QFETCH(QString, error);
    QTemporaryDir dir;
    writeBytes(dir.filePath("ref.lng"), PairReference);
    writeBytes(dir.filePath("tr.lng"), translation);
    const TRun result = run({"check", option, dir.filePath("ref.lng"), dir.filePath("tr.lng")});
    // runPair is not used here, so the translation's path is replaced in stderr by hand.
    const QString err = QString::fromUtf8(result.err).replace(dir.filePath("tr.lng"), "TR");
    QCOMPARE(result.code, 2);
    QCOMPARE(QString::fromUtf8(result.out), QString());
    QVERIFY2(err.startsWith(error), qPrintable(err));
    // The message lists each of these dictionaries, so the machine running the test needs them
    // installed.
    for (const char *tag : {"de_DE", "en_GB", "en_US", "fr_FR", "pt_BR", "ru_RU"})
        QVERIFY2(err.contains(QLatin1String(tag)), qPrintable(err));
}

// The personal word list of the window (beside velmora.ini, in the programs' folder) counts.
void TestVelmoraLng::checkSpellingPersonalWords()
{
    QTemporaryDir dir;
    // A copy inside the temporary folder, because the word list is looked up beside the program.
    const QString tool = dir.filePath("velmora-lng");
    QVERIFY(QFile::copy(QStringLiteral(VELMORA_LNG), tool));
    writeBytes(dir.filePath("ref.lng"), PairReference);
    // Language holds a dictionary tag directly; both words are unknown to the dictionary, and the
    // "&" is not part of the word.
    writeBytes(dir.filePath("tr.lng"),
               "[::Projet Info::]\r\nLanguage=en_US\r\n[Main]\r\na=Opne %d\r\nb=&Velmoraa\r\n");
    const QStringList args{"check", "--spelling", dir.filePath("ref.lng"), dir.filePath("tr.lng")};
    TRun result = TestProcess::Run(tool, args);
    QCOMPARE(result.code, 1);
    QCOMPARE(int(result.out.count("unknown word")), 2);
    // A personal list with one word per line; with it, both words are known and nothing is
    // reported.
    writeBytes(dir.filePath("velmora.en_US.words"), "Velmoraa\nOpne\n");
    result = TestProcess::Run(tool, args);
    QCOMPARE(QString::fromUtf8(result.out), QString());
    QCOMPARE(result.code, 0);
}

void TestVelmoraLng::checkHugeUntranslated()
{
    // 1,048,575 'a' followed by a two-byte UTF-8 character, which starts at byte 1,048,575, so a
    // cut after 1 MiB would fall inside it.
    const QByteArray value = QByteArray((1 << 20) - 1, 'a') + "\xc3\xa9z";
    // A UTF-8 reference with its mark and an empty translation, so the whole value is listed as
    // untranslated.
    const TRun result = runPair("check", "\xef\xbb\xbf[S]\r\nk=" + value + "\r\n", QByteArray(), {"--untranslated"});
    QCOMPARE(result.code, 0);
    QVERIFY(result.out == "REF:2: sheet \"S\", key \"k\": untranslated: \"" + value + "\"\n");
}

// Keys standing again far below (a sheet pasted twice) are each placed on their own lines, the
// hiding line as well as the hidden one.
void TestVelmoraLng::checkDuplicatesFarApart()
{
    QByteArray reference("[Main]\r\n");
    QByteArray block;
    // 1500 keys, so each repeated key stands far below its first line.
    const int keys = 1500;
    for (int i = 0; i < keys; ++i) {
        reference += "k" + QByteArray::number(i) + "=Text\r\n";
        block += "k" + QByteArray::number(i) + "=Texte\r\n";
    }
    QString expected;
    for (int i = 0; i < keys; ++i)
        expected += QStringLiteral("TR:%1: sheet \"Main\", key \"k%2\": hidden by the same key on line %3\n")
                        .arg(i + 2).arg(i).arg(i + 2 + keys + 2);
    const TRun result = runPair("check", reference, "[Main]\r\n" + block + "; again\r\n\r\n" + block);
    QCOMPARE(result.code, 1);
    QCOMPARE(QString::fromUtf8(result.out), expected);
}

void TestVelmoraLng::pairErrors_data()
{
    QTest::addColumn<QStringList>("arguments");   // names relative to a folder with ref.lng
    QTest::addColumn<QString>("message");

    // Each row is added once for stats and once for check, named through addRow's %s.
    for (const char *command : {"stats", "check"}) {
        const QString c = QString::fromLatin1(command);
        QTest::addRow("%s, missing reference", command) << QStringList{c, "nope.lng", "ref.lng"}
                                                        << "Cannot open file";
        // For a missing translation, the system's own reason is checked.
        QTest::addRow("%s, missing translation", command) << QStringList{c, "ref.lng", "nope.lng"}
                                                          << "No such file or directory";
        QTest::addRow("%s, folder as translation", command) << QStringList{c, "ref.lng", "sub"}
                                                            << "Is a directory";
        QTest::addRow("%s, one path", command) << QStringList{c, "ref.lng"} << "usage:";
        QTest::addRow("%s, unknown option", command) << QStringList{c, "--csv", "ref.lng", "ref.lng"}
                                                     << "no option \"--csv\"";
        // An option of the other command is a usage error.
        QTest::addRow("%s, the other's option", command)
            << QStringList{c, c == "stats" ? "--untranslated" : "--tsv", "ref.lng", "ref.lng"} << "usage:";
        // After "--", "--tsv" is taken as a path, which makes three arguments.
        QTest::addRow("%s, option after --", command) << QStringList{c, "--", "--tsv", "ref.lng", "ref.lng"}
                                                      << "expects 2 argument(s), 3 given";
    }
    // A reference holding a zero byte cannot be opened as a .lng file.
    QTest::newRow("reference holding a zero byte") << QStringList{"check", "zero.lng", "ref.lng"}
                                                   << "Cannot open file";
}

void TestVelmoraLng::pairErrors()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, message);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    writeBytes(dir.filePath("ref.lng"), PairReference);
    // The explicit length keeps the zero byte, at which a plain char pointer would end the text.
    writeBytes(dir.filePath("zero.lng"), QByteArray("[a]\r\nk=\0\r\n", 9));
    QVERIFY(QDir(dir.path()).mkdir("sub"));
    QStringList args = arguments;
    // Every argument after the command that does not start with "--" becomes a path in the folder;
    // "--" itself stays as it is.
    for (qsizetype i = 1; i < args.size(); ++i)
        if (!args[i].startsWith("--"))
            args[i] = dir.filePath(args[i]);

    const TRun result = run(args);
    QCOMPARE(result.code, 2);
    QVERIFY(result.out.isEmpty());
    QVERIFY2(QString::fromUtf8(result.err).contains(message), result.err.constData());
    // No command may create anything in the folder.
    QCOMPARE(entriesOf(dir.path()), (QStringList{"ref.lng", "sub", "zero.lng"}));
}

// stats and check take their two paths as file names: any bytes the system allows.
void TestVelmoraLng::pairWithNamesNotUtf8()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QByteArray folder = QFile::encodeName(dir.path());
    // The string is split so that the escape \xe9 does not take the hex digit "f" into itself.
    const QByteArray reference = folder + "/r\xe9" "f.lng";
    const QByteArray translation = folder + "/tr\xff.lng";
    QVERIFY(writeRaw(reference, "[Main]\r\na=Open %d\r\nb=Close\r\n"));
    QVERIFY(writeRaw(translation, "[Main]\r\na=Ouvrir\r\n"));

    // Main has 2 entries: a is translated but lacks its "%d", and b is untranslated.
    TRun result = runBytes({"stats", "--tsv", reference, translation});
    QCOMPARE(result.code, 0);
    QCOMPARE(result.out, QByteArray("sheet\tentries\ttranslated\tuntranslated\tproblems\n"
                                    "Main\t2\t1\t1\t1\nTOTAL\t2\t1\t1\t1\n"));
    // Locations and messages name the files by their own bytes, so that an editor finds them.
    result = runBytes({"check", "--untranslated", reference, translation});
    QCOMPARE(result.code, 1);
    // The translation's finding comes first, then the reference's untranslated entry, each under
    // the file's raw name.
    QCOMPARE(result.out, translation + ":2: sheet \"Main\", key \"a\": \"%d\" is missing from the translation\n"
                         + reference + ":3: sheet \"Main\", key \"b\": untranslated: \"Close\"\n");
    QCOMPARE(result.err, QByteArray());
    // The folder is real; only the file is missing.
    const QByteArray missing = folder + "/no\xe9.lng";
    result = runBytes({"check", reference, missing});
    QCOMPARE(result.code, 2);
    QCOMPARE(result.err, "velmora-lng: Cannot open file \"" + missing + "\". No such file or directory\n");
    // The messages of reading and of saving too.
    const QByteArray zero = folder + "/z\xe9ro.lng";
    QVERIFY(writeRaw(zero, QByteArray("[Main]\r\na=\0\r\n", 12)));
    // A file holding a zero byte cannot be opened, and the message names it by its own bytes.
    result = runBytes({"sheets", zero});
    QCOMPARE(result.code, 2);
    QVERIFY2(result.err.startsWith("velmora-lng: Cannot open file \"" + zero + "\". "), result.err.constData());
    ::unlink(zero.constData());
    // The missing folder has a non-UTF-8 name, so saving fails with the system's reason.
    const QByteArray unsavable = folder + "/gone\xe9/f.lng";
    result = runBytes({"set", unsavable, "Main", "a", "b"});
    QCOMPARE(result.code, 2);
    QCOMPARE(result.err, "velmora-lng: Cannot create file \"" + unsavable + "\". No such file or directory\n");
    // None of these commands touched the reference.
    QCOMPARE(readRaw(reference), QByteArray("[Main]\r\na=Open %d\r\nb=Close\r\n"));
    ::unlink(reference.constData());   // QTemporaryDir cannot remove a name that is no UTF-8
    ::unlink(translation.constData());
}

void TestVelmoraLng::statsLongSheetNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("shown");   // in the aligned table

    const QString face = QString::fromUtf8("\xf0\x9f\x98\x80");   // two UTF-16 units
    const QString ellipsis = QString::fromUtf8("…");
    // Up to 40 characters are kept; a longer name is cut to 39 characters plus an ellipsis.
    QTest::newRow("40 characters, kept") << QString(40, u'a') << QString(40, u'a');
    QTest::newRow("41 characters, cut") << QString(41, u'a') << QString(39, u'a') + ellipsis;
    QTest::newRow("100 KB, cut") << QString(100000, u'b') << QString(39, u'b') + ellipsis;
    // 38 units plus the two of the pair would pass 39, so the pair is dropped whole rather than
    // split.
    QTest::newRow("cut before a character of two units")
        << QString(38, u'c') + face + "ddd" << QString(38, u'c') + ellipsis;
    // 37 units plus the pair make 39, which fits before the ellipsis.
    QTest::newRow("character of two units kept whole")
        << QString(37, u'c') + face + "ddd" << QString(37, u'c') + face + ellipsis;
}

// The aligned table cuts a long sheet name, so that no row is padded to its length; --tsv is
// for scripts and keeps every name whole.
void TestVelmoraLng::statsLongSheetNames()
{
    QFETCH(QString, name);
    QFETCH(QString, shown);

    // A UTF-8 reference with its mark, holding the long sheet and a short one.
    const QByteArray reference = "\xef\xbb\xbf[" + name.toUtf8() + "]\r\nk=v\r\n[Short]\r\nk=v\r\n";
    TRun result = runPair("stats", reference, QByteArray());
    QCOMPARE(result.code, 0);
    const QStringList lines = QString::fromUtf8(result.out).split(u'\n');
    // Six pieces: header, two sheets, TOTAL, the summary line, and the empty piece after the last
    // line break.
    QCOMPARE(lines.size(), 6);
    // The first column is as wide as the longest shown name, and at least 5.
    const qsizetype width = std::max<qsizetype>(shown.size(), 5);   // "sheet", "Short", "TOTAL"
    QCOMPARE(lines[1], shown.leftJustified(width) + "        1           0             1         0");
    QCOMPARE(lines[2], QString("Short").leftJustified(width) + "        1           0             1         0");
    // After the name column, the header takes 45 characters: "  entries" 9, "  translated" 12, "
    // untranslated" 14 and "  problems" 10.
    QCOMPARE(lines[0].size(), width + 45);

    result = runPair("stats", reference, QByteArray(), {"--tsv"});
    QCOMPARE(result.code, 0);
    // The TSV output keeps the whole name, whatever its length.
    QCOMPARE(QString::fromUtf8(result.out), "sheet\tentries\ttranslated\tuntranslated\tproblems\n" + name
                                                + "\t1\t0\t1\t0\nShort\t1\t0\t1\t0\nTOTAL\t2\t0\t2\t0\n");
}

namespace {

// Runs velmora-lng with its standard output written into the file at outPath.
TRun runInto(const QString &outPath, const QStringList &arguments)
{
    QProcess process;
    // Standard output goes straight into the file or device, so write errors happen inside the
    // child.
    process.setStandardOutputFile(outPath);
    process.start(QStringLiteral(VELMORA_LNG), arguments);
    TRun result;
    // After 120 seconds, or on a crash, the TRun is returned as default-built.
    if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit)
        return result;
    result.code = process.exitCode();
    // stderr is still a pipe and is read after the exit.
    result.err = process.readAllStandardError();
    return result;
}

// A translation of PairReference with one marker problem and two untranslated entries.
const QByteArray PairTranslation("[Main]\r\na=Ouvrir\r\nb=&Fermer\r\n");

} // namespace

void TestVelmoraLng::outputToFullDevice_data()
{
    QTest::addColumn<QStringList>("arguments");   // "FILE", "REF", "TR", "EMPTY", "MISSING": files
    QTest::addColumn<int>("code");
    QTest::addColumn<QByteArray>("err");

    // /dev/full refuses every write with "No space left on device".
    const QByteArray full("velmora-lng: write error: No space left on device\n");
    QTest::newRow("--help") << QStringList{"--help"} << 2 << full;
    QTest::newRow("sheets") << QStringList{"sheets", "FILE"} << 2 << full;
    QTest::newRow("lines") << QStringList{"lines", "FILE", "Main"} << 2 << full;
    QTest::newRow("get") << QStringList{"get", "FILE", "Main", "Caption"} << 2 << full;
    // Even a lone line break must be reported as lost.
    QTest::newRow("get an empty value") << QStringList{"get", "FILE", "Main", "Empty"} << 2 << full;
    QTest::newRow("author") << QStringList{"author", "FILE"} << 2 << full;
    QTest::newRow("language") << QStringList{"language", "FILE"} << 2 << full;
    QTest::newRow("stats") << QStringList{"stats", "REF", "TR"} << 2 << full;
    QTest::newRow("stats --tsv") << QStringList{"stats", "--tsv", "REF", "TR"} << 2 << full;
    QTest::newRow("check with problems") << QStringList{"check", "REF", "TR"} << 2 << full;
    // The empty translation leaves every entry untranslated, so there is output to lose.
    QTest::newRow("check --untranslated") << QStringList{"check", "--untranslated", "REF", "EMPTY"} << 2 << full;
    // Nothing to print, nothing lost.
    QTest::newRow("lines of a missing section") << QStringList{"lines", "FILE", "Nope"} << 0 << QByteArray();
    QTest::newRow("check of a clean pair") << QStringList{"check", "REF", "REF"} << 0 << QByteArray();
    // Exit 1 with its own message; nothing meant for stdout was lost.
    QTest::newRow("get a missing key")
        << QStringList{"get", "FILE", "Main", "Nope"} << 1 << QByteArray("velmora-lng: no key");
    // set writes nothing to stdout, so the full device does not matter.
    QTest::newRow("set") << QStringList{"set", "FILE", "Main", "Width", "5"} << 0 << QByteArray();
    // An error before any output is reported once, with no write error after it.
    QTest::newRow("an error before any output")
        << QStringList{"check", "REF", "MISSING"} << 2 << QByteArray("velmora-lng: Cannot open file");
}

// A report that could not be written is an error, said on stderr, as cat and grep say it.
void TestVelmoraLng::outputToFullDevice()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, code);
    QFETCH(QByteArray, err);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    writeBytes(dir.filePath("Demo.lng"), Sample);
    writeBytes(dir.filePath("ref.lng"), PairReference);
    writeBytes(dir.filePath("tr.lng"), PairTranslation);
    writeBytes(dir.filePath("empty.lng"), "");
    const QHash<QString, QString> files{{"FILE", dir.filePath("Demo.lng")}, {"REF", dir.filePath("ref.lng")},
                                        {"TR", dir.filePath("tr.lng")}, {"EMPTY", dir.filePath("empty.lng")},
                                        {"MISSING", dir.filePath("missing/tr.lng")}};
    QStringList args = arguments;
    for (QString &a : args)
        a = files.value(a, a);

    const TRun result = runInto("/dev/full", args);
    QCOMPARE(result.code, code);
    QVERIFY2(result.err.startsWith(err), result.err.constData());
    // Exactly one "velmora-lng: " message, so a write error is neither repeated nor added after
    // another error.
    QCOMPARE(int(result.err.count("velmora-lng: ")), err.isEmpty() ? 0 : 1);
    // set changes Demo.lng, so only the other commands compare it.
    if (arguments.value(0) != "set")
        QCOMPARE(readBytes(dir.filePath("Demo.lng")), Sample);
    // The translation stays whole in every row.
    QCOMPARE(readBytes(dir.filePath("tr.lng")), PairTranslation);
}

// A report into a file on a small file system that fills: what fitted is kept, the rest is
// reported lost. Needs root (to mount a tmpfs); skipped otherwise.
void TestVelmoraLng::outputToFullFileSystem()
{
    // work holds the inputs and the full report outside the small mount.
    QTemporaryDir work;
    QTemporaryDir dir;
    QVERIFY(work.isValid() && dir.isValid());
    const QByteArray mountPoint = QFile::encodeName(dir.path());
    // A 256 KB file system, smaller than the report.
    if (::geteuid() != 0 || ::mount("tmpfs", mountPoint.constData(), "tmpfs", 0, "size=256k") != 0)
        QSKIP("cannot mount a small file system here (needs root)");
    const auto unmount = qScopeGuard([&] { ::umount2(mountPoint.constData(), MNT_DETACH); });

    // Some 20,000 untranslated entries: about 1 MB of report.
    QByteArray reference("[Main]\r\n");
    for (int i = 0; i < 20000; ++i)
        reference += "key" + QByteArray::number(i) + "=Text number " + QByteArray::number(i) + "\r\n";
    const QString ref = work.filePath("ref.lng");
    const QString tr = work.filePath("tr.lng");
    writeBytes(ref, reference);
    writeBytes(tr, "");
    const QString whole = work.filePath("whole.txt");
    // The full report is first written where there is room, as the measure for the cut one.
    TRun result = runInto(whole, {"check", "--untranslated", ref, tr});
    QCOMPARE(result.code, 0);
    const QByteArray report = readBytes(whole);
    // More than 512 KB, twice the size of the mount.
    QVERIFY(report.size() > 512 * 1024);

    const QString cut = dir.filePath("report.txt");
    result = runInto(cut, {"check", "--untranslated", ref, tr});
    QCOMPARE(result.code, 2);
    QCOMPARE(result.err, QByteArray("velmora-lng: write error: No space left on device\n"));
    const QByteArray kept = readBytes(cut);
    QVERIFY(!kept.isEmpty() && kept.size() < report.size());
    // What was kept is the start of the full report, in order and unchanged.
    QVERIFY(report.startsWith(kept));

    // Nothing fits any more.
    result = runInto(dir.filePath("progress.tsv"), {"stats", "--tsv", ref, tr});
    QCOMPARE(result.code, 2);
    QCOMPARE(result.err, QByteArray("velmora-lng: write error: No space left on device\n"));
}

void TestVelmoraLng::outputToClosedPipe_data()
{
    QTest::addColumn<bool>("ignoreSignal");   // SIGPIPE ignored, as some callers leave it
    QTest::newRow("SIGPIPE as the system sets it") << false;
    QTest::newRow("SIGPIPE ignored") << true;
}

// Output into a pipe that nobody reads any more ends as for cat: the process dies of SIGPIPE,
// or, with the signal ignored, says "Broken pipe" and fails.
void TestVelmoraLng::outputToClosedPipe()
{
    QFETCH(bool, ignoreSignal);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QByteArray errPath = QFile::encodeName(dir.filePath("err"));
    int ends[2];
    // O_CLOEXEC keeps these ends out of other children; the child's stdout, made by dup2, does not
    // carry the flag.
    QCOMPARE(::pipe2(ends, O_CLOEXEC), 0);
    ::close(ends[0]);   // closed before the child starts: its first write finds no reader

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, ends[1], STDOUT_FILENO);
    // stderr goes into a file, to be read once the child has ended.
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errPath.constData(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t set;
    sigemptyset(&set);
    // An empty mask leaves SIGPIPE unblocked in the child.
    posix_spawnattr_setsigmask(&attributes, &set);
    sigaddset(&set, SIGPIPE);
    posix_spawnattr_setsigdefault(&attributes, &set);
    // With SETSIGDEF the child gets SIGPIPE at its default action; without it, the ignored setting
    // made below carries over through exec.
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | (ignoreSignal ? 0 : POSIX_SPAWN_SETSIGDEF));
    // An ignored signal stays ignored across exec: the child takes this process's setting.
    struct sigaction ignore = {}, before = {};
    ignore.sa_handler = SIG_IGN;
    ::sigaction(SIGPIPE, &ignore, &before);

    QByteArray program(VELMORA_LNG), help("--help");
    char *argv[] = {program.data(), help.data(), nullptr};
    pid_t pid = 0;
    // environ gives the child this process's environment.
    const int spawned = posix_spawn(&pid, program.constData(), &actions, &attributes, argv, environ);
    ::sigaction(SIGPIPE, &before, nullptr);
    ::close(ends[1]);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    // The signal setting and the write end are restored and closed before this check, so a failed
    // spawn leaves nothing behind.
    QCOMPARE(spawned, 0);
    int status = 0;
    // waitpid is retried while a signal interrupts it.
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {}

    if (ignoreSignal) {
        // With the signal ignored, the write fails with EPIPE and the program reports it and exits
        // with 2.
        QVERIFY(WIFEXITED(status));
        QCOMPARE(WEXITSTATUS(status), 2);
        QCOMPARE(readRaw(errPath), QByteArray("velmora-lng: write error: Broken pipe\n"));
    } else {
        // At the default action, the first write kills the child before it prints anything.
        QVERIFY(WIFSIGNALED(status));
        QCOMPARE(WTERMSIG(status), SIGPIPE);
        QCOMPARE(readRaw(errPath), QByteArray());
    }
}

namespace {

// One sheet in each encoding: a comment (a rewrite drops it), "Fenêtre €".
const QByteArray Western1252("; note\r\n[Main]\r\nA=Fen\xeatre \x80\r\n");
// A save drops the comment and adds a blank line after the section.
const QByteArray Western1252Saved("[Main]\r\nA=Fen\xeatre \x80\r\n\r\n");
// The same text in UTF-8, behind its mark.
const QByteArray WesternUtf8("\xef\xbb\xbf; note\r\n[Main]\r\nA=Fen\xc3\xaatre \xe2\x82\xac\r\n");
const QByteArray WesternUtf8Saved("\xef\xbb\xbf[Main]\r\nA=Fen\xc3\xaatre \xe2\x82\xac\r\n\r\n");

// Encodes a text in the given UTF-16 byte order, with its byte order mark at the front.
QByteArray Utf16(const QString &Text, QStringConverter::Encoding Encoding)
{
    return QStringEncoder(Encoding, QStringConverter::Flag::WriteBom)(Text);
}

} // namespace

void TestVelmoraLng::encoding_data()
{
    QTest::addColumn<QByteArray>("before");   // "<missing>": no file
    QTest::addColumn<QStringList>("arguments");   // after the file name
    QTest::addColumn<int>("code");
    QTest::addColumn<QByteArray>("out");
    QTest::addColumn<QString>("err");   // a part of what stderr holds
    QTest::addColumn<QByteArray>("after");

    // The text as a save writes it, so the UTF-16 files equal what a conversion writes.
    const QString western = QString::fromUtf8("[Main]\r\nA=Fenêtre €\r\n\r\n");
    const QByteArray le = Utf16(western, QStringConverter::Utf16LE);
    const QByteArray be = Utf16(western, QStringConverter::Utf16BE);
    const QByteArray cyrillic("\xef\xbb\xbf[Main]\r\nA=Fen\xc3\xaatre\r\nB=\xd0\x9e\xd0\xba\xd0\xbd\xd0\xbe\r\n");

    // Without an encoding argument, the command prints the file's encoding and leaves the file
    // unchanged.
    QTest::newRow("prints windows-1252") << Western1252 << QStringList() << 0
                                         << QByteArray("windows-1252\n") << "" << Western1252;
    QTest::newRow("prints utf-8") << WesternUtf8 << QStringList() << 0 << QByteArray("utf-8\n") << ""
                                  << WesternUtf8;
    QTest::newRow("prints utf-16le") << le << QStringList() << 0 << QByteArray("utf-16le\n") << "" << le;
    QTest::newRow("prints utf-16be") << be << QStringList() << 0 << QByteArray("utf-16be\n") << "" << be;
    // Converting rewrites the file as a save does: the comment is gone, and the mark is added for
    // UTF-8.
    QTest::newRow("windows-1252 to utf-8") << Western1252 << QStringList{"utf-8"} << 0 << QByteArray()
                                           << "" << WesternUtf8Saved;
    QTest::newRow("utf-8 to windows-1252") << WesternUtf8 << QStringList{"windows-1252"} << 0
                                           << QByteArray() << "" << Western1252Saved;
    QTest::newRow("windows-1252 to utf-16le") << Western1252 << QStringList{"utf-16le"} << 0
                                              << QByteArray() << "" << le;
    QTest::newRow("utf-16be to utf-8") << be << QStringList{"utf-8"} << 0 << QByteArray() << ""
                                       << WesternUtf8Saved;
    QTest::newRow("utf-16le to utf-16be") << le << QStringList{"utf-16be"} << 0 << QByteArray() << ""
                                          << be;
    // Asking for the encoding the file already has changes nothing, so even the comment stays.
    QTest::newRow("already in it: left as it is") << WesternUtf8 << QStringList{"utf-8"} << 0
                                                  << QByteArray() << "" << WesternUtf8;
    // Nothing is saved when a character cannot be written; the message names the key and the
    // character.
    QTest::newRow("a character windows-1252 lacks")
        << cyrillic << QStringList{"windows-1252"} << 2 << QByteArray()
        << QString::fromUtf8("key \"B\", the character \"О\" (U+041E) cannot be written in "
                             "Windows-1252; nothing was saved")
        << cyrillic;
    QTest::newRow("unknown encoding") << Western1252 << QStringList{"latin-1"} << 2 << QByteArray()
                                      << "unknown encoding \"latin-1\"" << Western1252;
    QTest::newRow("missing file") << QByteArray("<missing>") << QStringList{"utf-8"} << 2
                                  << QByteArray() << "No such file or directory"
                                  << QByteArray("<missing>");
    // The file counts as an argument, so "utf-8 utf-8" makes three.
    QTest::newRow("three arguments") << Western1252 << QStringList{"utf-8", "utf-8"} << 2
                                     << QByteArray() << "encoding expects 1 or 2 argument(s), 3 given"
                                     << Western1252;
}

void TestVelmoraLng::encoding()
{
    QFETCH(QByteArray, before);
    QFETCH(QStringList, arguments);
    QFETCH(int, code);
    QFETCH(QByteArray, out);
    QFETCH(QString, err);
    QFETCH(QByteArray, after);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString file = dir.filePath("Demo.lng");
    if (before != "<missing>")
        writeBytes(file, before);

    const TRun result = run(QStringList{"encoding", file} + arguments);
    QCOMPARE(result.code, code);
    QCOMPARE(result.out, out);
    QVERIFY2(QString::fromUtf8(result.err).contains(err), result.err.constData());
    // stderr is empty exactly when the row expects no error text.
    QVERIFY(err.isEmpty() == result.err.isEmpty());
    // readRaw returns "<missing>" when there is no file, which matches the missing-file row.
    QCOMPARE(readRaw(QFile::encodeName(file)), after);
}

// Every byte a Windows-1252 line can hold (the five the code page leaves undefined too) goes
// into UTF-8 and comes back the same.
void TestVelmoraLng::encodingRoundTrip()
{
    QByteArray line("[Main]\r\nA=<");
    // Every byte from 1 to 255 except CR and LF, which would end the line.
    for (int b = 1; b < 256; ++b) {
        if (b != '\r' && b != '\n')
            line += char(b);
    }
    line += ">\r\n\r\n";
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString file = dir.filePath("All.lng");
    writeBytes(file, line);

    QCOMPARE(run({"encoding", file, "utf-8"}).code, 0);
    const QByteArray utf8 = readRaw(QFile::encodeName(file));
    QVERIFY(utf8.startsWith("\xef\xbb\xbf[Main]\r\nA=<"));
    // After the 3-byte mark, the UTF-8 text decodes to as many UTF-16 units as the line had bytes,
    // so each byte became one character.
    QCOMPARE(QString::fromUtf8(utf8.mid(3)).size(), line.size());   // one character a byte
    QCOMPARE(run({"encoding", file, "windows-1252"}).code, 0);
    // Converting back must give the original bytes exactly.
    QCOMPARE(readRaw(QFile::encodeName(file)), line);
}

void TestVelmoraLng::outOfMemory_data()
{
    QTest::addColumn<QStringList>("arguments");   // "BIG" and "EMPTY" stand for the files

    QTest::newRow("sheets") << QStringList{"sheets", "BIG"};
    QTest::newRow("get") << QStringList{"get", "BIG", "Main", "k"};
    QTest::newRow("normalize") << QStringList{"normalize", "BIG"};
    QTest::newRow("stats, the larger file named") << QStringList{"stats", "EMPTY", "BIG"};
    QTest::newRow("check") << QStringList{"check", "--untranslated", "BIG", "EMPTY"};
}

// Memory running out is an error that names the file, under a limit of the address space that
// leaves no room for the file's 60 MB and what is read from them (whichever runs out first).
void TestVelmoraLng::outOfMemory()
{
#if defined(__SANITIZE_ADDRESS__)
    // The limit on address space below would stop a sanitized build before it reads anything.
    QSKIP("AddressSanitizer reserves more address space than any limit leaves");
#endif
    QFETCH(QStringList, arguments);

    // static keeps the folder across rows, so the 60 MB file is written only once.
    static QTemporaryDir dir;   // the large file is written once for every row
    QVERIFY(dir.isValid());
    // "[Main]\r\n" plus 30,000,000 lines of "k\n" makes 60,000,008 bytes.
    const QByteArray big = "[Main]\r\n" + QByteArray("k\n").repeated(30'000'000);
    // Rewritten only when the file is missing or of another size.
    if (QFileInfo(dir.filePath("big.lng")).size() != big.size())
        writeBytes(dir.filePath("big.lng"), big);
    writeBytes(dir.filePath("empty.lng"), QByteArray());
    // ulimit -v caps the child's virtual memory at 100,000 KiB, less than is needed to read the
    // large file.
    QString command = "ulimit -v 100000 && exec '" + QStringLiteral(VELMORA_LNG) + "'";
    for (QString a : arguments)
        command += " '" + a.replace("BIG", dir.filePath("big.lng")).replace("EMPTY", dir.filePath("empty.lng")) + "'";

    const TRun result = TestProcess::Run("/bin/sh", {"-c", command});
    QCOMPARE(result.code, 2);
    // The message names the large file even when it is the second path, as in the stats row.
    QCOMPARE(QString::fromUtf8(result.err).replace(dir.filePath("big.lng"), "BIG"),
             "velmora-lng: not enough memory to read \"BIG\" (61 MB)\n");
    // A failed read leaves the large file unchanged.
    QVERIFY(readBytes(dir.filePath("big.lng")) == big);
}

void TestVelmoraLng::find_data()
{
    QTest::addColumn<QByteArray>("translation");
    QTest::addColumn<QStringList>("arguments");   // options and pattern
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("out");

    // The reference is Windows-1252 (PairReference: "clé=Été" in "Fenêtre"); the translation
    // is UTF-8 with its mark, or Windows-1252.
    const QByteArray utf8("\xef\xbb\xbf[Main]\r\na=Ouvrir %d\r\nc=C\xc5\x93ur|Sortir\r\n"
                          "[Fen\xc3\xaatre]\r\ncl\xc3\xa9=\xc3\xa9t\xc3\xa9 ETE\r\n");
    const QByteArray ansi("[Main]\r\nb=&Fermer la fen\xeatre\r\n");
    QTest::newRow("original and translation, accents ignored")
        << utf8 << QStringList{"ete"} << 0
        << QString::fromUtf8("REF:8: sheet \"Fenêtre\", key \"clé\": Été\n"
                             "TR:5: sheet \"Fenêtre\", key \"clé\": été ETE\n");
    // With --accents, only the unaccented "ETE" matches; case is still ignored.
    QTest::newRow("accents count") << utf8 << QStringList{"--accents", "ete"} << 0
                                   << QString::fromUtf8("TR:5: sheet \"Fenêtre\", key \"clé\": été ETE\n");
    // With --case, "été" misses the capitalized "Été" of the reference.
    QTest::newRow("case counts") << utf8 << QStringList{"--case", "été"} << 0
                                 << QString::fromUtf8("TR:5: sheet \"Fenêtre\", key \"clé\": été ETE\n");
    // "oe" matches the ligature; --translation searches the translation only.
    QTest::newRow("oe finds œ") << utf8 << QStringList{"--translation", "coeur"} << 0
                                << QString::fromUtf8("TR:3: sheet \"Main\", key \"c\": Cœur|Sortir\n");
    // With --word, a part of a word does not match; exit 1, as grep gives when nothing is found.
    QTest::newRow("whole word") << utf8 << QStringList{"--word", "Ouvr"} << 1 << QString();
    // --original searches the reference only, which does not hold "Ouvr".
    QTest::newRow("part of a word") << utf8 << QStringList{"--original", "Ouvr"} << 1 << QString();
    QTest::newRow("part of a word, translation") << utf8 << QStringList{"Ouvr"} << 0
                                                 << "TR:2: sheet \"Main\", key \"a\": Ouvrir %d\n";
    // --key matches key names, and the line is printed as "key=text".
    QTest::newRow("key") << utf8 << QStringList{"--key", "CLE"} << 0
                         << QString::fromUtf8("REF:8: sheet \"Fenêtre\", key \"clé\": clé=Été\n");
    QTest::newRow("Windows-1252 translation") << ansi << QStringList{"--translation", "fenetre"} << 0
                                              << QString::fromUtf8("TR:2: sheet \"Main\", key \"b\": &Fermer la fenêtre\n");
    // Nothing found gives exit 1, with no output and no error.
    QTest::newRow("nothing") << ansi << QStringList{"absent"} << 1 << QString();
}

// velmora-lng find over a pair of files: grep's exit status, a FILE:LINE: line per text found.
void TestVelmoraLng::find()
{
    QFETCH(QByteArray, translation);
    QFETCH(QStringList, arguments);
    QFETCH(int, code);
    QFETCH(QString, out);

    // Options and pattern go before the two paths.
    const TRun result = runPair("find", PairReference, translation, arguments);
    QCOMPARE(QString::fromUtf8(result.err), QString());
    QCOMPARE(QString::fromUtf8(result.out), out);
    QCOMPARE(result.code, code);
}

void TestVelmoraLng::findInReferenceAlone()
{
    QTemporaryDir dir;
    writeBytes(dir.filePath("ref.lng"), PairReference);
    TRun result = run({"find", "quit", dir.filePath("ref.lng")});
    QCOMPARE(result.code, 0);
    QCOMPARE(QString::fromUtf8(result.out), dir.filePath("ref.lng") + ":6: sheet \"Main\", key \"c\": Quit|Leave\n");
    // A missing file is an error, not a search that found nothing.
    result = run({"find", "quit", dir.filePath("ref.lng"), dir.filePath("none.lng")});
    QCOMPARE(result.code, 2);
    QVERIFY2(result.err.contains("Cannot open file"), result.err.constData());
    // A single missing file is an error too.
    result = run({"find", "quit", dir.filePath("none.lng")});
    QCOMPARE(result.code, 2);
}

// Builds main around a QCoreApplication, with no GUI, and runs every slot of TestVelmoraLng.
QTEST_GUILESS_MAIN(TestVelmoraLng)
#include "tst_velmora_lng.moc"
