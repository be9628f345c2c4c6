// The document of a language file: what a file's bytes give, what lookups find, what a save
// writes, and that no failed save loses the file or the edits.

#include "EFileError.h"
#include "TAtomicFile.h"
#include "TestFiles.h"
#include "TLngDocument.h"
#include "LngLineText.h"

#include <QFileInfo>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QtTest>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <cerrno>
#include <functional>
#include <optional>

using namespace TestFiles;

namespace {

// One WriteValue call in a writeValue_data row: the section, key and value, passed in that order.
struct TWrite
{
    QString section;
    QString key;
    QString value;
};

// The system as a save sees it, with one step made to fail: the n-th write (counted from 1),
// a write that stores only part of its bytes before the disk is full, the sync, the close, the
// rename, or the sync of the folder after the rename.
enum class TFault { Write, ShortWrite, Sync, Close, Rename, FolderSync };

// Functions with the signatures of write, fsync, close and rename that pass each call through to
// the real one, except the step named by fault. Their state is static so that the plain function
// pointers installed into TAtomicFile::System() can reach it; a test sets fault (and for write
// faults failAt and writes) before it installs them.
struct TFaultySystem
{
    // The step to fail. Every function reads it on each call, so it must be set before the
    // functions are installed.
    static inline TFault fault;
    // The 1-based write that fails. Only the Write and ShortWrite faults read it.
    static inline int failAt = 0;
    // Counts every write call since the test reset it, the retry after a short write included, so
    // the test can tell at which write the save stopped.
    static inline int writes = 0;

    // With ShortWrite and failAt 2, the first write passes whole, the second stores half its bytes
    // and returns that count, and the third (the retry of the rest) fails with ENOSPC because
    // writes >= failAt. With Write and failAt 3, the first two pass and every later one fails.
    static ssize_t write(int fd, const void *data, size_t size)
    {
        ++writes;
        // The size > 1 test keeps a one-byte write from becoming a zero-byte "short" write; such a
        // write falls through and fails outright below.
        if (writes == failAt && fault == TFault::ShortWrite && size > 1)
            return ::write(fd, data, size / 2);
        if (writes >= failAt && (fault == TFault::Write || fault == TFault::ShortWrite)) {
            errno = ENOSPC;
            return -1;
        }
        return ::write(fd, data, size);
    }
    // Sync fails every fsync. FolderSync fails only an fsync whose descriptor fstat reports as a
    // directory, so the file's own sync passes and only the folder's sync after the rename fails.
    static int fsync(int fd)
    {
        struct stat st;
        const bool folder = ::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode);
        if (fault == TFault::Sync || (fault == TFault::FolderSync && folder)) {
            errno = EIO;
            return -1;
        }
        return ::fsync(fd);
    }
    // The descriptor is closed for real before the failure is reported, so the save sees EDQUOT
    // from close while the descriptor is still released.
    static int close(int fd)
    {
        const int result = ::close(fd);
        if (fault == TFault::Close) {
            errno = EDQUOT;
            return -1;
        }
        return result;
    }
    // Every rename is refused with EXDEV, so the finished temporary file never takes the target's
    // name and the save must clean up after itself.
    static int rename(const char *from, const char *to)
    {
        if (fault == TFault::Rename) {
            errno = EXDEV;
            return -1;
        }
        return ::rename(from, to);
    }
};

} // namespace

// These declarations let the three types serve as QTest data columns and QFETCH targets.
Q_DECLARE_METATYPE(TWrite)
Q_DECLARE_METATYPE(TFault)
Q_DECLARE_METATYPE(TLngEncoding)

class TestLngDocument : public QObject
{
    Q_OBJECT

private slots:
    // QTest calls init before each test function and before each data row, so every row starts in
    // a fresh, empty temporary folder.
    void init();

    void readAndSave_data();
    void readAndSave();
    void goldenFiles_data();
    void goldenFiles();
    void sectionNames_data();
    void sectionNames();
    void readValue_data();
    void readValue();
    void sectionLines();
    void valueInPieces_data();
    void valueInPieces();
    void writeValue_data();
    void writeValue();
    void writtenBlanksReadBackTrimmed();
    void writtenKeyHoldingEqualsHidesEarlierLine_data();
    void writtenKeyHoldingEqualsHidesEarlierLine();
    void saveKeepsDocument();
    void removeKey_data();
    void removeKey();
    void saveMergesChangesMadeOutside_data();
    void saveMergesChangesMadeOutside();
    void batchWritesSaveAndMergeAsSingleOnes_data();
    void batchWritesSaveAndMergeAsSingleOnes();
    void removeKeysAsOneByOne_data();
    void removeKeysAsOneByOne();
    void batchLinesGivenByTheCaller_data();
    void batchLinesGivenByTheCaller();
    void mergedDocumentReadsTheOutsideText();
    void mergeTellsWhetherAHugeValueChanged_data();
    void mergeTellsWhetherAHugeValueChanged();
    void largeFileRoundTrips();
    void largeFileSavesInPieces_data();
    void largeFileSavesInPieces();

    void noFileGivesEmptyDocument_data();
    void noFileGivesEmptyDocument();
    void brokenTextIsRefused_data();
    void brokenTextIsRefused();
    void specialFileIsRefused();
    void messagesNameTheFullPath();
    void saveFailureKeepsFileAndEdits_data();
    void saveFailureKeepsFileAndEdits();
    void systemFailureKeepsFileAndEdits_data();
    void systemFailureKeepsFileAndEdits();
    void folderSyncFailureStillSaves_data();
    void folderSyncFailureStillSaves();
    void saveRefusesLinkLoop();
    void saveKeepsOwnerAndMode();
    void longNameSaves();
    void keyHoldingEqualsIsRefused();
    void refusedLineKeepsFileAndEdits_data();
    void refusedLineKeepsFileAndEdits();
    void refusedSheetName();
    void checkValueGivesTheRefusalAndWritesNothing_data();
    void checkValueGivesTheRefusalAndWritesNothing();
    void euroIsWritten();
    void saveWritesThroughLink();

    void everyByteRoundTrips();
    void markedFileRoundTrips_data();
    void markedFileRoundTrips();
    void marksAreKept_data();
    void marksAreKept();
    void malformedUtf8RoundTrips();
    void newEncodingForEmptyDocument_data();
    void newEncodingForEmptyDocument();
    void encodingChangeKeepsLines();
    void editsAmongThousandsOfSections();
    void manyWrittenValuesReadBackEverywhere_data();
    void manyWrittenValuesReadBackEverywhere();

private:
    // Writes bytes under name in the test's folder and returns the full path. The default "f.lng"
    // is the single entry that later checks of the folder expect to find.
    QString fixture(const QByteArray &bytes, const QString &name = QStringLiteral("f.lng"));
    static QString saved(const QString &path);

    // Replaced by init for each row; the previous QTemporaryDir deletes its folder as it is
    // destroyed.
    std::unique_ptr<QTemporaryDir> FDir;
};

void TestLngDocument::init()
{
    FDir = std::make_unique<QTemporaryDir>();
    QVERIFY(FDir->isValid());
}

QString TestLngDocument::fixture(const QByteArray &bytes, const QString &name)
{
    const QString path = FDir->filePath(name);
    writeBytes(path, bytes);
    return path;
}

// Saves the document read from path and gives back the file's new bytes as text
// (every test here writes plain ASCII there).
QString TestLngDocument::saved(const QString &path)
{
    // The document is read and saved with no edit, so the result shows only what reading and
    // writing normalise: every break becomes CR LF, blanks are trimmed, and each section ends with
    // an empty line.
    TLngDocument doc(path);
    doc.SaveFile();
    return QString::fromLatin1(readBytes(path));
}

// ---- reading and saving

void TestLngDocument::readAndSave_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("saved");

    // Every saved text ends each section with an extra CR LF. A file with no section saves as
    // nothing at all.
    QTest::newRow("crlf") << QByteArray("[s]\r\na=1\r\nb=2\r\n") << "[s]\r\na=1\r\nb=2\r\n\r\n";
    QTest::newRow("lone cr") << QByteArray("[s]\ra=1\rb=2\r") << "[s]\r\na=1\r\nb=2\r\n\r\n";
    QTest::newRow("lone lf") << QByteArray("[s]\na=1\nb=2\n") << "[s]\r\na=1\r\nb=2\r\n\r\n";
    // CR LF counts as one break, and a lone CR or a lone LF each count as one, so "a=1\rb=2\nc=3"
    // gives three lines.
    QTest::newRow("mixed breaks") << QByteArray("[s]\r\na=1\rb=2\nc=3") << "[s]\r\na=1\r\nb=2\r\nc=3\r\n\r\n";
    // LF followed by CR is two breaks, not a pair: the empty line between them is then dropped as
    // blank, which leaves "[s]" and "a=1".
    QTest::newRow("lf then cr") << QByteArray("[s]\n\ra=1") << "[s]\r\na=1\r\n\r\n";
    QTest::newRow("last line without break") << QByteArray("[s]\r\na=1") << "[s]\r\na=1\r\n\r\n";
    QTest::newRow("blanks around = and at ends") << QByteArray("[s]\r\n  a  =  1  \r\n") << "[s]\r\na=1\r\n\r\n";
    QTest::newRow("tabs trimmed like spaces") << QByteArray("[s]\r\n\ta\t=\t1\t\r\n") << "[s]\r\na=1\r\n\r\n";
    // Bytes 0x01 and 0x1F at the ends of a line are trimmed like blanks.
    QTest::newRow("control bytes trimmed") << QByteArray("[s]\r\n\x01" "a=1\x1f\r\n") << "[s]\r\na=1\r\n\r\n";
    QTest::newRow("inner blanks kept") << QByteArray("[s]\r\nmy key = my value\r\n") << "[s]\r\nmy key=my value\r\n\r\n";
    // Only the first "=" splits key from value. Blanks around it are trimmed, yet "b = c" keeps
    // its inner blanks.
    QTest::newRow("second = stays in value") << QByteArray("[s]\r\na = b = c\r\n") << "[s]\r\na=b = c\r\n\r\n";
    QTest::newRow("empty value") << QByteArray("[s]\r\na=\r\n") << "[s]\r\na=\r\n\r\n";
    QTest::newRow("empty key") << QByteArray("[s]\r\n = v\r\n") << "[s]\r\n=v\r\n\r\n";
    QTest::newRow("bare line trimmed") << QByteArray("[s]\r\n  just text  \r\n") << "[s]\r\njust text\r\n\r\n";
    // A line whose first non-blank character is ";" is a comment. Comments and blank lines are not
    // kept, so a save drops them.
    QTest::newRow("comments and blank lines dropped")
        << QByteArray("[s]\r\n; note\r\n\r\n   \r\n  ;a=1\r\nb=2\r\n") << "[s]\r\nb=2\r\n\r\n";
    QTest::newRow("lines apart in the file written together")
        << QByteArray("[s]\r\na=1\r\n; note\r\nb=2\r\n\r\nc=3 \nd=4\r\n  e=5\r\nf\r\n")
        << "[s]\r\na=1\r\nb=2\r\nc=3\r\nd=4\r\ne=5\r\nf\r\n\r\n";
    // ";" starts a comment only at the start of a line; after a value it is ordinary text.
    QTest::newRow("semicolon inside is text") << QByteArray("[s]\r\na=1 ;not a comment\r\n")
                                              << "[s]\r\na=1 ;not a comment\r\n\r\n";
    QTest::newRow("hash line is ordinary") << QByteArray("[s]\r\n# a=1\r\n#note\r\n")
                                           << "[s]\r\n# a=1\r\n#note\r\n\r\n";
    // Lines before the first header belong to no section and are lost on save.
    QTest::newRow("lines before first header dropped")
        << QByteArray("a=1\r\nbare\r\n[s]\r\nb=2\r\n") << "[s]\r\nb=2\r\n\r\n";
    QTest::newRow("header holding =") << QByteArray("[a=b]\r\nk=v\r\n") << "[a=b]\r\nk=v\r\n\r\n";
    // A header must fill the whole trimmed line. "[t] ;note" is therefore a bare line of section
    // s, and no section t ever starts.
    QTest::newRow("header followed by comment is a bare line")
        << QByteArray("[s]\r\na=1\r\n[t] ;note\r\nb=2\r\n") << "[s]\r\na=1\r\n[t] ;note\r\nb=2\r\n\r\n";
    // Before any header that same bare line is dropped, like every other line there.
    QTest::newRow("header with comment before first header")
        << QByteArray("[t] ;note\r\nb=2\r\n[s]\r\nc=3\r\n") << "[s]\r\nc=3\r\n\r\n";
    QTest::newRow("blanks inside brackets") << QByteArray("[  my sheet \t]\r\n") << "[my sheet]\r\n\r\n";
    QTest::newRow("header after blanks") << QByteArray("  [s]  \r\na=1\r\n") << "[s]\r\na=1\r\n\r\n";
    QTest::newRow("empty name") << QByteArray("[]\r\na=1\r\n") << "[]\r\na=1\r\n\r\n";
    QTest::newRow("blank name") << QByteArray("[   ]\r\na=1\r\n") << "[]\r\na=1\r\n\r\n";
    // Names and keys match without regard to case, yet reading merges no duplicates: both copies
    // stay, in file order.
    QTest::newRow("duplicate sections both kept")
        << QByteArray("[s]\r\na=1\r\n[S]\r\na=2\r\n") << "[s]\r\na=1\r\n\r\n[S]\r\na=2\r\n\r\n";
    QTest::newRow("duplicate keys both kept") << QByteArray("[s]\r\na=1\r\nA=2\r\n") << "[s]\r\na=1\r\nA=2\r\n\r\n";
    QTest::newRow("two sections, second empty")
        << QByteArray("[one]\r\na=1\r\n[two]\r\n") << "[one]\r\na=1\r\n\r\n[two]\r\n\r\n";
    // An empty file and a file of comments alone both save as zero bytes, because neither has a
    // section.
    QTest::newRow("empty file") << QByteArray() << "";
    QTest::newRow("nothing but comments") << QByteArray("; only\r\nx=1\r\n") << "";
}

void TestLngDocument::readAndSave()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, saved);
    QCOMPARE(TestLngDocument::saved(fixture(file)), saved);
}

// Files in data/: NAME.lng as a user might have it, NAME.saved the bytes a save writes of it.
void TestLngDocument::goldenFiles_data()
{
    QTest::addColumn<QString>("name");
    for (const char *name : {"breaks-blanks-comments", "duplicates-and-odd-headers", "utf8-mark-twice", "utf16le"})
        QTest::newRow(name) << QString::fromLatin1(name);
}

void TestLngDocument::goldenFiles()
{
    QFETCH(QString, name);
    const QString data = QStringLiteral(VELMORA_TEST_DATA "/");
    // The reference file is copied into the temporary folder first, so the save never touches
    // data/.
    const QString path = fixture(readBytes(data + name + ".lng"));
    TLngDocument(path).SaveFile();
    QCOMPARE(readBytes(path), readBytes(data + name + ".saved"));
}

void TestLngDocument::sectionNames_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QStringList>("names");

    QTest::newRow("in file order, duplicates kept")
        << QByteArray("[b]\r\n[a]\r\n[B]\r\n") << QStringList{"b", "a", "B"};
    QTest::newRow("empty names") << QByteArray("[]\r\n[ ]\r\n") << QStringList{"", ""};
    // A file without a mark is read as Windows-1252. The expected name is that byte read in that
    // encoding.
    QTest::newRow("accented name, Windows-1252") << QByteArray("[R\xe9glages]\r\n") << QStringList{"Réglages"};
    // Byte 160 becomes U+00A0 and, unlike blanks and control bytes, is not trimmed from a name.
    QTest::newRow("byte 160 stays in the name") << QByteArray("[\xa0s\xa0]\r\n") << QStringList{"\u00a0s\u00a0"};
    QTest::newRow("none") << QByteArray("a=1\r\n") << QStringList{};
}

void TestLngDocument::sectionNames()
{
    QFETCH(QByteArray, file);
    QFETCH(QStringList, names);
    TLngDocument doc(fixture(file));
    // The list starts non-empty to show that ReadSectionNames replaces its contents instead of
    // appending.
    QStringList got{"stale"};
    doc.ReadSectionNames(got);
    QCOMPARE(got, names);
}

void TestLngDocument::readValue_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");   // "<default>" when the lookup finds nothing

    const QByteArray basic("[s]\r\na=1\r\nempty=\r\nbare text\r\n=noKey\r\n");
    QTest::newRow("found") << basic << "s" << "a" << "1";
    QTest::newRow("other case") << basic << "S" << "A" << "1";
    QTest::newRow("empty value is not the default") << basic << "s" << "empty" << "";
    QTest::newRow("missing key") << basic << "s" << "b" << "<default>";
    QTest::newRow("missing section") << basic << "t" << "a" << "<default>";
    // A line without "=" is a bare line; even a key spelled like its whole text finds nothing.
    QTest::newRow("bare line is never a key") << basic << "s" << "bare text" << "<default>";
    // "=noKey" has an empty key, so a lookup with the empty key finds it.
    QTest::newRow("empty key finds =line") << basic << "s" << "" << "noKey";
    // The name passed to a lookup is matched as given. A leading blank makes " s" differ from "s",
    // although blanks inside the file's headers are trimmed.
    QTest::newRow("blanks around the name are not ignored") << basic << " s" << "a" << "<default>";

    const QByteArray twice("[s]\r\nk=first\r\nK=second\r\n[S]\r\nk=third\r\nk=fourth\r\n");
    // Two sections of one name and two lines of one key: the lookup reads the last such section
    // and, in it, the last such line, so it gives "fourth" and not "first" or "third".
    QTest::newRow("last section, last line") << twice << "s" << "k" << "fourth";

    // Without a mark, case folding still covers accented Windows-1252 letters, in section names
    // and keys alike.
    QTest::newRow("e acute matches E acute")
        << QByteArray("[\xc9t\xe9]\r\n\xe9l\xe8ve=1\r\n") << "été" << "ÉLÈVE" << "1";
    QTest::newRow("y diaeresis matches its capital")
        << QByteArray("[s]\r\n\xff=1\r\n") << "s" << "Ÿ" << "1";
    QTest::newRow("s caron matches its capital")
        << QByteArray("[s]\r\n\x9a=1\r\n") << "s" << "Š" << "1";
    // Folding maps one character to one: sharp s never becomes "SS", so STRASSE misses while
    // STRAßE matches.
    QTest::newRow("sharp s stays sharp s")
        << QByteArray("[s]\r\nstra\xdf" "e=1\r\n") << "s" << "STRASSE" << "<default>";
    QTest::newRow("sharp s matches itself")
        << QByteArray("[s]\r\nstra\xdf" "e=1\r\n") << "s" << "STRAßE" << "1";
    // The micro sign and Greek capital mu are not folded together.
    QTest::newRow("micro is not Greek mu")
        << QByteArray("[s]\r\n\xb5=1\r\n") << "s" << "\u039c" << "<default>";
    // Byte 160 is not trimmed, so it stays part of the key "k\xa0" and "k" finds nothing; at the
    // end of a value it stays part of the value.
    QTest::newRow("byte 160 is part of the key")
        << QByteArray("[s]\r\nk\xa0=1\r\n") << "s" << "k" << "<default>";
    QTest::newRow("value with byte 160 at its end")
        << QByteArray("[s]\r\nk=1\xa0\r\n") << "s" << "k" << "1\u00a0";

    // With the UTF-8 mark, keys and names fold by Unicode's simple case mapping, which covers
    // letters Windows-1252 lacks.
    QTest::newRow("utf-8: l stroke matches its capital")
        << QByteArray("\xef\xbb\xbf[s]\r\n\xc5\x82\xc3\xb3" "d\xc5\xba=1\r\n") << "S" << "ŁÓDŹ" << "1";
    QTest::newRow("utf-8: simple mapping, sharp s is not SS")
        << QByteArray("\xef\xbb\xbf[s]\r\n\xc3\x9f=1\r\n") << "s" << "SS" << "<default>";
    // Only a mark at the very start of the file counts as one. U+FEFF at the start of a value is
    // text.
    QTest::newRow("utf-8: U+FEFF at the start of a value stays")
        << QByteArray("\xef\xbb\xbf[s]\r\nk=\xef\xbb\xbfx\r\n") << "s" << "k" << QString(QChar(0xFEFF)) + u'x';
    QTest::newRow("utf-8: y diaeresis matches its capital")
        << QByteArray("\xef\xbb\xbf[s]\r\n\xc3\xbf=1\r\n") << "s" << "Ÿ" << "1";
    // The length of 18 is given because the bytes hold zeros, where a plain literal would end.
    QTest::newRow("utf-16 le") << QByteArray("\xff\xfe[\0s\0]\0\n\0k\0=\0\x42\x04\n\0", 18)
                               << "S" << "K" << "т";
    QTest::newRow("utf-16 be") << QByteArray("\xfe\xff\0[\0s\0]\0\n\0k\0=\x04\x42\0\n", 18)
                               << "S" << "K" << "т";
}

void TestLngDocument::readValue()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, section);
    QFETCH(QString, key);
    QFETCH(QString, value);

    TLngDocument doc(fixture(file));
    QCOMPARE(doc.ReadValue(section, key, QStringLiteral("<default>")), value);
    // velmora-lng's get reads in pieces, and tells a missing key from an empty value.
    QString pieces;
    // ReadValueInPieces returns true for any found key, also one whose value is empty; for a
    // missing key it returns false and gives no piece.
    QCOMPARE(doc.ReadValueInPieces(section, key, [&](QStringView piece) { pieces += piece; }),
             value != QLatin1String("<default>"));
    QCOMPARE(pieces, value == QLatin1String("<default>") ? QString() : value);
}

void TestLngDocument::sectionLines()
{
    // Only the last section named "s" is read, case ignored, so the first section's lines never
    // appear.
    TLngDocument doc(fixture("[s]\r\n a = 1 \r\nbare\r\n=x\r\n[s]\r\nlast=1\r\n"));
    QStringList lines{"stale"};
    doc.ReadSectionLines(QStringLiteral("S"), lines);
    QCOMPARE(lines, QStringList{"last=1"});

    TLngDocument first(fixture("[s]\r\n a = 1 \r\nbare\r\n=x\r\n"));
    first.ReadSectionLines(QStringLiteral("s"), lines);
    QCOMPARE(lines, (QStringList{"a=1", "bare", "=x"}));
    // The write replaces the "a" line where it stands, spelled "A" as written; the bare line and
    // "=x" keep their places.
    first.WriteValue(QStringLiteral("s"), QStringLiteral("A"), QStringLiteral("2"));
    first.ReadSectionLines(QStringLiteral("s"), lines);
    QCOMPARE(lines, (QStringList{"A=2", "bare", "=x"}));

    // For a missing section the list is emptied, not left with the earlier lines.
    first.ReadSectionLines(QStringLiteral("missing"), lines);
    QVERIFY(lines.isEmpty());
}

void TestLngDocument::valueInPieces_data()
{
    QTest::addColumn<QByteArray>("mark");
    QTest::addColumn<bool>("written");   // the value written since reading, else read from the file

    // The Windows-1252 row has no mark and is only read, since a written row needs the Unicode
    // characters of the UTF-8 value.
    QTest::newRow("windows-1252, read") << QByteArray() << false;
    QTest::newRow("utf-8, read") << QByteArray("\xef\xbb\xbf") << false;
    QTest::newRow("utf-8, written") << QByteArray("\xef\xbb\xbf") << true;
}

// A value (and its line) of several pieces comes out whole and unchanged: no character (UTF-8
// sequence or surrogate pair) is cut where a piece ends.
void TestLngDocument::valueInPieces()
{
    QFETCH(QByteArray, mark);
    QFETCH(bool, written);

    // The mark decides the encoding, and with it which characters the value is built from.
    const bool utf8 = !mark.isEmpty();
    // 3 MB of characters of one, two, three and four bytes (two, in Windows-1252).
    QString value;
    // Each round adds "a", é and € and, in UTF-8, a character outside the BMP as a surrogate pair.
    // That makes 5 UTF-16 units a round (10 bytes) in UTF-8 and 3 units (3 bytes) in Windows-1252,
    // and the loop stops at 3,000,000 units in both.
    for (int i = 0; value.size() < 3'000'000; ++i)
        value += utf8 ? QStringLiteral("a\u00e9\u20ac\U0001F600") : QStringLiteral("a\u00e9\u20ac");
    // For Windows-1252 the value's bytes are built separately: value.size() / 3 = 1,000,000 copies
    // of the three bytes of "aé€", which match the value exactly. The blanks around the value in
    // "k = ... \r\n" are trimmed on reading.
    const QString path = fixture(mark + "[s]\r\nk = " + (utf8 ? value.toUtf8() : QByteArray())
                                 + (utf8 ? "" : QByteArray(value.size() / 3, '\0').replace('\0', "a\xe9\x80"))
                                 + " \r\n");
    TLngDocument doc(path);
    // In the written row the value read back comes from the written line "K=..." instead of the
    // file's bytes.
    if (written)
        doc.WriteValue(QStringLiteral("S"), QStringLiteral("K"), value);
    QStringList pieces;
    QVERIFY(doc.ReadValueInPieces(QStringLiteral("s"), QStringLiteral("k"),
                                  [&](QStringView piece) { pieces << piece.toString(); }));
    // More than one piece shows the value was cut at all; the join below shows no cut fell inside
    // a character.
    QVERIFY(pieces.size() > 1);
    QCOMPARE(pieces.join(QString()), value);
    QCOMPARE(doc.ReadValue(QStringLiteral("s"), QStringLiteral("k"), QString()), value);
    // The line the same way, in pieces ending with one end of line.
    QString line;
    int ends = 0;
    // ForEachSectionLine gives each line as pieces and flags the last piece of a line. A single
    // flag means the section's only line came through as one line, however many pieces it took.
    doc.ForEachSectionLine(QStringLiteral("S"), [&](QStringView piece, bool lineEnds) {
        line += piece;
        ends += lineEnds;
    });
    QCOMPARE(ends, 1);
    QCOMPARE(line, (written ? QStringLiteral("K=") : QStringLiteral("k=")) + value);   // a write keeps its spelling
    // A missing key or a missing section gives no piece and false.
    QVERIFY(!doc.ReadValueInPieces(QStringLiteral("s"), QStringLiteral("nope"), [](QStringView) { QFAIL("a piece"); }));
    QVERIFY(!doc.ReadValueInPieces(QStringLiteral("nope"), QStringLiteral("k"), [](QStringView) { QFAIL("a piece"); }));
}

void TestLngDocument::writeValue_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QList<TWrite>>("writes");
    QTest::addColumn<QByteArray>("saved");

    using W = QList<TWrite>;
    QTest::newRow("replace in place")
        << QByteArray("[s]\r\na=1\r\nb=2\r\nc=3\r\n") << W{{"s", "b", "new"}}
        << QByteArray("[s]\r\na=1\r\nb=new\r\nc=3\r\n\r\n");
    // The line takes the key as passed: a write replaces the stored spelling even when only its
    // case differs.
    QTest::newRow("key spelled as passed")
        << QByteArray("[s]\r\nAUTHOR=x\r\n") << W{{"s", "Author", "y"}} << QByteArray("[s]\r\nAuthor=y\r\n\r\n");
    // Of duplicate keys only the last is replaced; the earlier line stays as it was.
    QTest::newRow("duplicate key: the last one is replaced")
        << QByteArray("[s]\r\nk=1\r\nk=2\r\n") << W{{"s", "K", "3"}} << QByteArray("[s]\r\nk=1\r\nK=3\r\n\r\n");
    // A new key goes into the last section of that name.
    QTest::newRow("duplicate section: the last one gets the line")
        << QByteArray("[s]\r\na=1\r\n[S]\r\nb=2\r\n") << W{{"s", "c", "3"}}
        << QByteArray("[s]\r\na=1\r\n\r\n[S]\r\nb=2\r\nc=3\r\n\r\n");
    QTest::newRow("new key at the end of its section")
        << QByteArray("[s]\r\na=1\r\n[t]\r\nb=2\r\n") << W{{"s", "n", "v"}}
        << QByteArray("[s]\r\na=1\r\nn=v\r\n\r\n[t]\r\nb=2\r\n\r\n");
    // A missing section is added once, after all the others. Later writes under another case of
    // its name ("NEW") join it, and its header keeps the spelling of the first write.
    QTest::newRow("missing section goes after all others, lines in order of writes")
        << QByteArray("[s]\r\na=1\r\n") << W{{"new", "x", "1"}, {"s", "b", "2"}, {"NEW", "y", "2"}}
        << QByteArray("[s]\r\na=1\r\nb=2\r\n\r\n[new]\r\nx=1\r\ny=2\r\n\r\n");
    QTest::newRow("empty document") << QByteArray() << W{{"s", "k", "v"}} << QByteArray("[s]\r\nk=v\r\n\r\n");
    // Written keys and values keep their blanks; only reading trims.
    QTest::newRow("blanks kept on write")
        << QByteArray("[s]\r\n") << W{{"s", " k ", "  v  "}} << QByteArray("[s]\r\n k =  v  \r\n\r\n");
    QTest::newRow("written twice, replaced twice")
        << QByteArray("[s]\r\nk=1\r\n") << W{{"s", "k", "2"}, {"s", "K", "3"}} << QByteArray("[s]\r\nK=3\r\n\r\n");
    QTest::newRow("new key written twice")
        << QByteArray("[s]\r\n") << W{{"s", "k", "2"}, {"s", "K", "3"}} << QByteArray("[s]\r\nK=3\r\n\r\n");
    // A bare line of the same text is not a key, so the write appends a new line and leaves the
    // bare one.
    QTest::newRow("bare line untouched by a key of its text")
        << QByteArray("[s]\r\nbare\r\n") << W{{"s", "bare", "1"}} << QByteArray("[s]\r\nbare\r\nbare=1\r\n\r\n");
    QTest::newRow("empty key replaces =line")
        << QByteArray("[s]\r\n=old\r\n") << W{{"s", "", "new"}} << QByteArray("[s]\r\n=new\r\n\r\n");
    QTest::newRow("empty section name")
        << QByteArray("[]\r\na=1\r\n") << W{{"", "a", "2"}} << QByteArray("[]\r\na=2\r\n\r\n");
    // The key is encoded as passed, in Windows-1252 capitals, and replaces the lower-case
    // spelling.
    QTest::newRow("accented key in other case")
        << QByteArray("[s]\r\n\xe9t\xe9=1\r\n") << W{{"s", "ÉTÉ", "2"}} << QByteArray("[s]\r\n\xc9T\xc9=2\r\n\r\n");
    // A line that already stands as written is left alone; any other spelling is written.
    QTest::newRow("same text, key in other case: new spelling")
        << QByteArray("[s]\r\nKey=v\r\n") << W{{"s", "key", "v"}} << QByteArray("[s]\r\nkey=v\r\n\r\n");
    // The first write, "ÉTÉ=é", differs from the stored "été=é" and is written; the second,
    // "été=É", replaces it again. The saved line is the file's key spelling with the new value.
    QTest::newRow("same accented text, other case: new spelling")
        << QByteArray("[s]\r\n\xe9t\xe9=\xe9\r\n") << W{{"s", "ÉTÉ", "é"}, {"s", "été", "É"}}
        << QByteArray("[s]\r\n\xe9t\xe9=\xc9\r\n\r\n");
    // " v" is not the same text as "v", so it is written, even though reading the file back would
    // trim it to "v".
    QTest::newRow("same text with a blank more")
        << QByteArray("[s]\r\nk=v\r\n") << W{{"s", "k", " v"}} << QByteArray("[s]\r\nk= v\r\n\r\n");
    // Writing "2" and then "1" ends at the file's own value. A save writes every line trimmed
    // anyway, so the result is "k=1".
    QTest::newRow("written back to the file's text")
        << QByteArray("[s]\r\nk = 1\r\n") << W{{"s", "k", "2"}, {"s", "k", "1"}} << QByteArray("[s]\r\nk=1\r\n\r\n");
    QTest::newRow("utf-8: same text, key in other case")
        << QByteArray("\xef\xbb\xbf[s]\r\n\xc3\x89t\xc3\xa9=\xc3\xa9\r\n") << W{{"s", "été", "é"}}
        << QByteArray("\xef\xbb\xbf[s]\r\n\xc3\xa9t\xc3\xa9=\xc3\xa9\r\n\r\n");
    // Writing back U+FFFD, the character the malformed byte reads as, still rewrites the line: the
    // file gets U+FFFD's UTF-8 bytes, not the original byte.
    QTest::newRow("utf-8: malformed byte written as the character read")
        << QByteArray("\xef\xbb\xbf[s]\r\nk=\xff\r\n") << W{{"s", "k", "\ufffd"}}
        << QByteArray("\xef\xbb\xbf[s]\r\nk=\xef\xbf\xbd\r\n\r\n");
}

void TestLngDocument::writeValue()
{
    QFETCH(QByteArray, file);
    QFETCH(QList<TWrite>, writes);
    QFETCH(QByteArray, saved);

    const QString path = fixture(file);
    TLngDocument doc(path);
    for (const TWrite &w : writes)
        doc.WriteValue(w.section, w.key, w.value);
    doc.SaveFile();
    QCOMPARE(readBytes(path), saved);
}

// A key holding "=" is stored as a line whose own key is the text before that "=": written
// after a line of that shorter key, it hides it, also when both were written after the section's
// index was built (sections small and large enough to fill the index's first block).
void TestLngDocument::writtenKeyHoldingEqualsHidesEarlierLine_data()
{
    // The 64-line row fills the index's first block; the single-line row does not.
    QTest::addColumn<int>("lines");
    QTest::newRow("one line") << 1;
    QTest::newRow("64 lines") << 64;
}

void TestLngDocument::writtenKeyHoldingEqualsHidesEarlierLine()
{
    QFETCH(int, lines);
    QByteArray file = "[s]\r\n";
    for (int i = 0; i < lines; ++i)
        file += "x" + QByteArray::number(i) + "=1\r\n";
    TLngDocument doc(fixture(file));
    const QString s = QStringLiteral("s");
    QCOMPARE(doc.ReadValue(s, QStringLiteral("x0"), QString()), QStringLiteral("1"));   // index built
    doc.WriteValue(s, QStringLiteral("a"), QStringLiteral("1"));
    // The key "a=z" is stored as the line "a=z=2", whose own key is "a" and whose value is "z=2".
    doc.WriteValue(s, QStringLiteral("a=z"), QStringLiteral("2"));
    QCOMPARE(doc.ReadValue(s, QStringLiteral("x0"), QString()), QStringLiteral("1"));
    // A lookup of "a" takes the last line keyed "a", which is "a=z=2", so it gives "z=2" and not
    // the earlier "1".
    QCOMPARE(doc.ReadValue(s, QStringLiteral("a"), QStringLiteral("D")), QStringLiteral("z=2"));
    // Writing "a" replaces the last line of that key, the "a=z=2" line, so the section ends with
    // "a=1" and "a=3".
    doc.WriteValue(s, QStringLiteral("a"), QStringLiteral("3"));
    QStringList stored;
    doc.ReadSectionLines(s, stored);
    // mid(lines) skips the x lines the file started with.
    QCOMPARE(stored.mid(lines), (QStringList{QStringLiteral("a=1"), QStringLiteral("a=3")}));
}

// A written value keeps its blanks in memory and in the file; only a fresh read of the file trims
// it to "v".
void TestLngDocument::writtenBlanksReadBackTrimmed()
{
    const QString path = fixture("");
    {
        TLngDocument doc(path);
        doc.WriteValue(QStringLiteral("s"), QStringLiteral("k"), QStringLiteral(" \tv "));
        QCOMPARE(doc.ReadValue(QStringLiteral("s"), QStringLiteral("k"), QString()), QStringLiteral(" \tv "));
        doc.SaveFile();
    }
    QCOMPARE(readBytes(path), QByteArray("[s]\r\nk= \tv \r\n\r\n"));
    TLngDocument again(path);
    QCOMPARE(again.ReadValue(QStringLiteral("s"), QStringLiteral("k"), QString()), QStringLiteral("v"));
}

// The document stays usable after a save. The second save writes both edits and is no merge,
// because the file holds only what the first save wrote.
void TestLngDocument::saveKeepsDocument()
{
    const QString path = fixture("[s]\r\na=1\r\n");
    TLngDocument doc(path);
    doc.WriteValue(QStringLiteral("s"), QStringLiteral("a"), QStringLiteral("2"));
    doc.SaveFile();
    doc.WriteValue(QStringLiteral("s"), QStringLiteral("b"), QStringLiteral("3"));
    doc.SaveFile();
    QCOMPARE(readBytes(path), QByteArray("[s]\r\na=2\r\nb=3\r\n\r\n"));
    QCOMPARE(doc.ReadValue(QStringLiteral("s"), QStringLiteral("a"), QString()), QStringLiteral("2"));
    // Merged is false because nothing but this document has changed the file since its last save.
    QVERIFY(!doc.LastSave().Merged);
}

void TestLngDocument::removeKey_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("key");
    QTest::addColumn<bool>("removed");
    QTest::addColumn<QByteArray>("saved");

    QTest::newRow("one line") << QByteArray("[s]\r\na=1\r\nb=2\r\nc=3\r\n") << "b" << true
                              << QByteArray("[s]\r\na=1\r\nc=3\r\n\r\n");
    // RemoveKey removes every line of the key in the section, whatever the case of each.
    QTest::newRow("every line of a key standing twice")
        << QByteArray("[s]\r\nb=1\r\na=1\r\nB=2\r\n") << "b" << true
        << QByteArray("[s]\r\na=1\r\n\r\n");
    QTest::newRow("letter case ignored, accents too")
        << QByteArray("[s]\r\n\xe9t\xe9=summer\r\nx=1\r\n") << "\u00c9T\u00c9" << true
        << QByteArray("[s]\r\nx=1\r\n\r\n");
    QTest::newRow("bare lines and other keys stay")
        << QByteArray("[s]\r\nbare\r\nk=1\r\nk2=2\r\n=v\r\n") << "k" << true
        << QByteArray("[s]\r\nbare\r\nk2=2\r\n=v\r\n\r\n");
    // Only the last section of that name loses the key; the first keeps "k=1".
    QTest::newRow("only in the last of two sections of that name")
        << QByteArray("[s]\r\nk=1\r\n[S]\r\nk=2\r\n") << "k" << true
        << QByteArray("[s]\r\nk=1\r\n\r\n[S]\r\n\r\n");
    // A key or section that is missing leaves the file as it was and returns false.
    QTest::newRow("missing key changes nothing")
        << QByteArray("[s]\r\na=1\r\n") << "z" << false << QByteArray("[s]\r\na=1\r\n\r\n");
    QTest::newRow("missing section changes nothing")
        << QByteArray("[t]\r\nk=1\r\n") << "k" << false << QByteArray("[t]\r\nk=1\r\n\r\n");
}

void TestLngDocument::removeKey()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, key);
    QFETCH(bool, removed);
    QFETCH(QByteArray, saved);
    const QString path = fixture(file);
    TLngDocument doc(path);
    // A look-up first, so that the section's key index is built before the removal.
    doc.ReadValue(QStringLiteral("s"), QStringLiteral("a"), QString());
    doc.ReadValue(QStringLiteral("s"), QStringLiteral("a"), QString());
    doc.ReadValue(QStringLiteral("s"), QStringLiteral("a"), QString());
    QCOMPARE(doc.RemoveKey(QStringLiteral("s"), key), removed);
    // Once removed, the key reads as missing, even through the index built before the removal.
    QCOMPARE(doc.ReadValue(QStringLiteral("s"), key, QStringLiteral("none")), QStringLiteral("none"));
    doc.SaveFile();
    QCOMPARE(readBytes(path), saved);

    // Written again after the removal, the key comes back at the end of its section.
    doc.WriteValue(QStringLiteral("s"), key, QStringLiteral("new"));
    QCOMPARE(doc.ReadValue(QStringLiteral("s"), key, QString()), QStringLiteral("new"));
}

namespace {

// A change made by another program: a new file renamed over the old one, as editors and
// Velmora itself save, or the old file rewritten in place.
void changeOutside(const QString &path, const QByteArray &bytes, bool inPlace)
{
    // Rewritten in place, the path keeps its file and only the bytes change. Otherwise the new
    // bytes arrive as a new file renamed over the path.
    if (inPlace) {
        writeBytes(path, bytes);
        return;
    }
    writeBytes(path + QStringLiteral(".new"), bytes);
    QFile::remove(path);
    QVERIFY(QFile::rename(path + QStringLiteral(".new"), path));
}

// Doc, edited, saved over its file at Path once that was changed outside (Outside: the bytes
// it then holds, "-" for a file removed, empty for no change): the bytes saved, whether they
// were merged with the outside change, and the entries whose outside change was overridden
// ("section/key").
void checkSaveAfterOutside(TLngDocument &Doc, const QString &Path, const QByteArray &Outside,
                           bool InPlace, const QByteArray &Saved, bool Merged,
                           const QStringList &Overridden)
{
    // "-" removes the file and an empty Outside leaves it alone, so the save meets a missing file
    // or the unchanged one.
    if (Outside == "-")
        QVERIFY(QFile::remove(Path));
    else if (!Outside.isEmpty())
        changeOutside(Path, Outside, InPlace);
    Doc.SaveFile();
    QCOMPARE(readBytes(Path), Saved);
    QCOMPARE(Doc.LastSave().Merged, Merged);
    QStringList said;
    // Overridden lists each entry whose outside change lost to this document's edit.
    for (const TLngMerge::TEntry &e : Doc.LastSave().Overridden)
        said << e.Section + u'/' + e.Key;
    QCOMPARE(said, Overridden);
}

} // namespace

void TestLngDocument::saveMergesChangesMadeOutside_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QStringList>("edits");   // "section/key=value", or "section/key" to remove
    QTest::addColumn<QByteArray>("outside");  // what another program writes meanwhile; "-" removes the file
    QTest::addColumn<bool>("inPlace");
    QTest::addColumn<QByteArray>("saved");
    QTest::addColumn<bool>("merged");
    QTest::addColumn<QStringList>("overridden");

    const QByteArray ab("[s]\r\na=1\r\nb=1\r\n");
    QTest::newRow("nothing changed outside")
        << ab << QStringList{"s/a=2"} << QByteArray() << false
        << QByteArray("[s]\r\na=2\r\nb=1\r\n\r\n") << false << QStringList();
    // A merge takes the outside text as the base and applies this document's edits to it, so b=9
    // survives.
    QTest::newRow("another entry changed outside is kept")
        << ab << QStringList{"s/a=2"} << QByteArray("[s]\r\na=1\r\nb=9\r\n") << false
        << QByteArray("[s]\r\na=2\r\nb=9\r\n\r\n") << true << QStringList();
    // The same merge when the other program rewrites the file in place instead of replacing it.
    QTest::newRow("rewritten in place, longer")
        << ab << QStringList{"s/a=2"} << QByteArray("[s]\r\na=1\r\nb=99\r\n") << true
        << QByteArray("[s]\r\na=2\r\nb=99\r\n\r\n") << true << QStringList();
    // Keys added outside keep their places; the new key "c" goes to the end of its section, after
    // "d=4".
    QTest::newRow("sections and keys added outside are kept")
        << ab << QStringList{"s/b=2", "s/c=3"}
        << QByteArray("[s]\r\na=1\r\nb=1\r\nd=4\r\n[t]\r\nx=1\r\n") << false
        << QByteArray("[s]\r\na=1\r\nb=2\r\nd=4\r\nc=3\r\n\r\n[t]\r\nx=1\r\n\r\n") << true
        << QStringList();
    // Both sides changed a: this document's text wins, and the entry is named as overridden.
    QTest::newRow("the same entry changed on both sides: ours is written, and said")
        << ab << QStringList{"s/a=2"} << QByteArray("[s]\r\na=5\r\nb=1\r\n") << false
        << QByteArray("[s]\r\na=2\r\nb=1\r\n\r\n") << true << QStringList{"s/a"};
    // Both sides wrote the same text, so nothing is overridden, but the save still counts as a
    // merge because the file changed.
    QTest::newRow("the same text on both sides is no clash")
        << ab << QStringList{"s/a=2"} << QByteArray("[s]\r\na=2\r\nb=1\r\n") << false
        << QByteArray("[s]\r\na=2\r\nb=1\r\n\r\n") << true << QStringList();
    // A key added on both sides is a clash: ours is written and named.
    QTest::newRow("a key added on both sides")
        << ab << QStringList{"s/k=ours"} << QByteArray("[s]\r\na=1\r\nb=1\r\nk=theirs\r\n") << false
        << QByteArray("[s]\r\na=1\r\nb=1\r\nk=ours\r\n\r\n") << true << QStringList{"s/k"};
    // A removal here wins over a change outside and is named; untouched outside, the removal is
    // silent.
    QTest::newRow("removed here, changed outside")
        << ab << QStringList{"s/a"} << QByteArray("[s]\r\na=5\r\nb=7\r\n") << false
        << QByteArray("[s]\r\nb=7\r\n\r\n") << true << QStringList{"s/a"};
    QTest::newRow("removed here, untouched outside")
        << ab << QStringList{"s/a"} << QByteArray("[s]\r\na=1\r\nb=7\r\n") << false
        << QByteArray("[s]\r\nb=7\r\n\r\n") << true << QStringList();
    // Two writes to one key here are one edit, and its last text is what counts.
    QTest::newRow("written twice here, the last text counts")
        << ab << QStringList{"s/a=2", "s/A=3"} << QByteArray("[s]\r\na=1\r\nb=8\r\n") << false
        << QByteArray("[s]\r\na=3\r\nb=8\r\n\r\n") << true << QStringList();
    QTest::newRow("written twice here under other spellings of the section and key")
        << ab << QStringList{"s/a=2", "S/b=5", "S/A=3"} << QByteArray("[s]\r\na=1\r\nb=1\r\nc=8\r\n") << false
        << QByteArray("[s]\r\na=3\r\nb=5\r\nc=8\r\n\r\n") << true << QStringList();
    const QByteArray empty("[s]\r\na=\r\nb=\r\n[t]\r\na=\r\n");
    // s/a and t/a were unchanged outside and take "2". s/b was empty when read and "9" outside, so
    // our "2" overrides it and s/b is named.
    QTest::newRow("empty values filled, one changed outside")
        << empty << QStringList{"s/a=2", "s/b=2", "t/a=2"}
        << QByteArray("[s]\r\na=\r\nb=9\r\n[t]\r\na=\r\n") << false
        << QByteArray("[s]\r\na=2\r\nb=2\r\n\r\n[t]\r\na=2\r\n\r\n") << true
        << QStringList{"s/b"};
    QTest::newRow("empty values filled, another section changed outside")
        << empty << QStringList{"s/a=2", "t/a=2"}
        << QByteArray("[s]\r\na=\r\nb=\r\n[t]\r\na=\r\nz=1\r\n") << false
        << QByteArray("[s]\r\na=2\r\nb=\r\n\r\n[t]\r\na=2\r\nz=1\r\n\r\n") << true
        << QStringList();
    // With no file left there is nothing to merge: the document is written whole, and Merged stays
    // false.
    QTest::newRow("a file removed outside gets this document whole")
        << ab << QStringList{"s/a=2"} << QByteArray("-") << false
        << QByteArray("[s]\r\na=2\r\nb=1\r\n\r\n") << false << QStringList();
    // The document read no file, so it has nothing of its own to keep: the outside section t comes
    // first and ours, s, follows.
    QTest::newRow("a file made outside after a missing one was read")
        << QByteArray("-") << QStringList{"s/a=2"} << QByteArray("[t]\r\nx=1\r\n") << false
        << QByteArray("[t]\r\nx=1\r\n\r\n[s]\r\na=2\r\n\r\n") << true << QStringList();
}

void TestLngDocument::saveMergesChangesMadeOutside()
{
    QFETCH(QByteArray, file);
    QFETCH(QStringList, edits);
    QFETCH(QByteArray, outside);
    QFETCH(bool, inPlace);
    QFETCH(QByteArray, saved);
    QFETCH(bool, merged);
    QFETCH(QStringList, overridden);

    // The fixture is written empty and removed, so the document reads a missing file at a path
    // that exists in the folder's name only.
    const QString path = fixture(file == "-" ? QByteArray() : file);
    if (file == "-")
        QVERIFY(QFile::remove(path));
    TLngDocument doc(path);
    // "s/key=value" becomes a WriteValue and "s/key" a RemoveKey; section(u'=', 1) keeps any
    // further "=" in the value.
    for (const QString &edit : edits) {
        const QString section = edit.section(u'/', 0, 0);
        const QString rest = edit.section(u'/', 1);
        if (rest.contains(u'='))
            doc.WriteValue(section, rest.section(u'=', 0, 0), rest.section(u'=', 1));
        else
            doc.RemoveKey(section, rest);
    }
    checkSaveAfterOutside(doc, path, outside, inPlace, saved, merged, overridden);
    if (QTest::currentTestFailed())
        return;
    // Neither changeOutside's ".new" nor a temporary file of the save is left: the folder holds
    // only the file.
    QVERIFY(!QFile::exists(path + QStringLiteral(".new")));
    QCOMPARE(entriesOf(QFileInfo(path).absolutePath()), QStringList{QFileInfo(path).fileName()});
}

// WriteValues keeps its edits as the lines it wrote: a save, merged or not, gives what the same
// writes made one by one give. Consecutive writes into one spelling of a section go in one
// batch; an edit marked "!" is a single WriteValue, after or between batches.
void TestLngDocument::batchWritesSaveAndMergeAsSingleOnes_data()
{
    // Every row of saveMergesChangesMadeOutside is run again here, so each must come out the same
    // when written through batches.
    saveMergesChangesMadeOutside_data();
    const QByteArray ab("[s]\r\na=1\r\nb=1\r\n");
    // The removal of "a" after the batch takes the batch's "a=2" with it, while "b=3" stays.
    QTest::newRow("a key of a batch removed, the other kept")
        << ab << QStringList{"s/a=2", "s/b=3", "s/a"} << QByteArray("[s]\r\na=1\r\nb=1\r\nc=5\r\n")
        << false << QByteArray("[s]\r\nb=3\r\nc=5\r\n\r\n") << true << QStringList();
    QTest::newRow("a key of a batch removed, changed outside")
        << ab << QStringList{"s/a=2", "s/b=3", "s/a"} << QByteArray("[s]\r\na=7\r\nb=1\r\n")
        << false << QByteArray("[s]\r\nb=3\r\n\r\n") << true << QStringList{"s/a"};
    // "!s/a=4" is a single write after the batch. Outside, b changed to 6 against the batch's 3,
    // so b is named.
    QTest::newRow("a key of a batch written again alone")
        << ab << QStringList{"s/a=2", "s/b=3", "!s/a=4"} << QByteArray("[s]\r\na=1\r\nb=6\r\n")
        << false << QByteArray("[s]\r\na=4\r\nb=3\r\n\r\n") << true << QStringList{"s/b"};
    // a is written alone, then again in a batch; outside it became 9, so the batch's 4 overrides
    // it and a is named.
    QTest::newRow("a key written alone, then in a batch")
        << ab << QStringList{"!s/a=2", "s/a=4", "s/b=3"} << QByteArray("[s]\r\na=9\r\nb=1\r\n")
        << false << QByteArray("[s]\r\na=4\r\nb=3\r\n\r\n") << true << QStringList{"s/a"};
    QTest::newRow("non-empty values replaced by a batch, one changed outside")
        << ab << QStringList{"s/a=2", "s/b=2"} << QByteArray("[s]\r\na=1\r\nb=5\r\n") << false
        << QByteArray("[s]\r\na=2\r\nb=2\r\n\r\n") << true << QStringList{"s/b"};
    // A batch into a missing section adds that section after the outside text's sections.
    QTest::newRow("a batch in a section of its own")
        << ab << QStringList{"u/x=1", "u/y=2"} << QByteArray("[s]\r\na=1\r\nb=4\r\n") << false
        << QByteArray("[s]\r\na=1\r\nb=4\r\n\r\n[u]\r\nx=1\r\ny=2\r\n\r\n") << true << QStringList();
}

void TestLngDocument::batchWritesSaveAndMergeAsSingleOnes()
{
    QFETCH(QByteArray, file);
    QFETCH(QStringList, edits);
    QFETCH(QByteArray, outside);
    QFETCH(bool, inPlace);
    QFETCH(QByteArray, saved);
    QFETCH(bool, merged);
    QFETCH(QStringList, overridden);

    const QString path = fixture(file == "-" ? QByteArray() : file);
    if (file == "-")
        QVERIFY(QFile::remove(path));
    TLngDocument doc(path);
    QString batchSection;
    QStringList keys;
    QStringList values;
    // Sends the keys gathered for batchSection as one WriteValues call, with keys folded by the
    // Windows-1252 rule to suit fixtures without a mark. The writes point into values, so the
    // lists are cleared only after WriteValues returns; with nothing gathered, nothing is written.
    const auto writeBatch = [&] {
        std::vector<TLngDocument::TValueWrite> writes;
        for (qsizetype i = 0; i < keys.size(); ++i)
            writes.push_back({LngFold::TKey{LngFold::TRule::Ansi, LngFold::TName(QStringView(keys[i]))},
                              &values[i]});
        if (!writes.empty())
            doc.WriteValues(batchSection, writes);
        keys.clear();
        values.clear();
    };
    for (QString edit : edits) {
        const bool alone = edit.startsWith(u'!');
        if (alone)
            edit.remove(0, 1);
        const QString section = edit.section(u'/', 0, 0);
        const QString rest = edit.section(u'/', 1);
        // A write joins the batch unless it is marked "!". A different section, compared
        // case-sensitively, sends the batch so far first, so "s" and "S" make separate batches.
        if (rest.contains(u'=') && !alone) {
            if (section != batchSection)
                writeBatch();
            batchSection = section;
            keys << rest.section(u'=', 0, 0);
            values << rest.section(u'=', 1);
            continue;
        }
        // A single write or a removal first sends the pending batch, so the edits keep their
        // order.
        writeBatch();
        if (rest.contains(u'='))
            doc.WriteValue(section, rest.section(u'=', 0, 0), rest.section(u'=', 1));
        else
            doc.RemoveKey(section, rest);
    }
    // Sends the batch still pending after the last edit.
    writeBatch();
    checkSaveAfterOutside(doc, path, outside, inPlace, saved, merged, overridden);
}

// RemoveKeys removes what RemoveKey of each key in turn removes, and a save merging a file
// changed outside gives the same bytes and names the same clashes. A batch of values written
// before (the fill being undone) is part of it.
void TestLngDocument::removeKeysAsOneByOne_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QStringList>("filled");   // written by WriteValues first, as "key=value"
    QTest::addColumn<QStringList>("keys");
    QTest::addColumn<QByteArray>("outside");   // empty: nothing changed outside
    QTest::addColumn<int>("removed");
    // In s, b stands twice (b and B), a and c are empty, and bare is no key; t's b=9 must survive
    // every removal made in s.
    const QByteArray file("[s]\r\nb=1\r\na=\r\nbare\r\nB=2\r\nc=\r\nd=4\r\n[t]\r\nb=9\r\n");
    // "B" removes both b lines and counts once, "d" removes d=4, and "zz" finds nothing: 2 in all.
    QTest::newRow("several keys, one standing twice, case ignored")
        << file << QStringList() << QStringList{"B", "d", "zz"} << QByteArray() << 2;
    // "d" removes d=4, "D" then finds nothing left, and "b" removes both b lines: 2.
    QTest::newRow("a key given twice is removed once")
        << file << QStringList() << QStringList{"d", "D", "b"} << QByteArray() << 2;
    // a and c are filled and then removed again, while outside a became 7 and d became 5.
    QTest::newRow("an undone fill, the file changed outside")
        << file << QStringList{"a=x", "c=y"} << QStringList{"a", "c"}
        << QByteArray("[s]\r\nb=1\r\na=7\r\nbare\r\nB=2\r\nc=\r\nd=5\r\n[t]\r\nb=9\r\n") << 2;
    QTest::newRow("part of a fill undone, a key removed outside")
        << file << QStringList{"a=x", "c=y"} << QStringList{"c", "d"}
        << QByteArray("[s]\r\nb=1\r\na=\r\nbare\r\nB=2\r\nc=\r\n[t]\r\nb=9\r\n") << 2;
    QTest::newRow("nothing to remove") << file << QStringList() << QStringList{"x"} << QByteArray() << 0;
}

void TestLngDocument::removeKeysAsOneByOne()
{
    QFETCH(QByteArray, file);
    QFETCH(QStringList, filled);
    QFETCH(QStringList, keys);
    QFETCH(QByteArray, outside);
    QFETCH(int, removed);
    const QString section = QStringLiteral("s");
    // Two files with the same bytes give each document a save and a merge of its own.
    const QString onePath = fixture(file, QStringLiteral("one.lng"));
    const QString batchPath = fixture(file, QStringLiteral("batch.lng"));
    TLngDocument one(onePath);
    TLngDocument batch(batchPath);
    QStringList fillKeys;
    QStringList fillValues;
    for (const QString &fill : filled) {
        fillKeys << fill.section(u'=', 0, 0);
        fillValues << fill.section(u'=', 1);
    }
    // Both documents get the same fill first; with no fill, WriteValues is called with no writes.
    for (TLngDocument *doc : {&one, &batch}) {
        std::vector<TLngDocument::TValueWrite> writes;
        for (qsizetype i = 0; i < fillKeys.size(); ++i)
            writes.push_back({LngFold::TKey{LngFold::TRule::Ansi, LngFold::TName(QStringView(fillKeys[i]))},
                              &fillValues[i]});
        doc->WriteValues(section, writes);
    }
    int oneByOne = 0;
    for (const QString &key : keys)
        oneByOne += one.RemoveKey(section, key) ? 1 : 0;
    QCOMPARE(oneByOne, removed);
    // RemoveKeys must report the same count that RemoveKey made one key at a time.
    QCOMPARE(int(batch.RemoveKeys(section, keys)), removed);
    if (!outside.isEmpty()) {
        changeOutside(onePath, outside, false);
        changeOutside(batchPath, outside, false);
    }
    one.SaveFile();
    batch.SaveFile();
    QCOMPARE(readBytes(batchPath), readBytes(onePath));
    // The save merges exactly when the file was changed outside.
    QCOMPARE(batch.LastSave().Merged, !outside.isEmpty());
    QStringList saidOne, saidBatch;
    for (const TLngMerge::TEntry &e : one.LastSave().Overridden)
        saidOne << e.Section + u'/' + e.Key;
    for (const TLngMerge::TEntry &e : batch.LastSave().Overridden)
        saidBatch << e.Section + u'/' + e.Key;
    QCOMPARE(saidBatch, saidOne);
}

// A batch writer that paired the section names the line each key reads: the right one is
// taken as it is, one of another key (or past the end) is looked up after all.
void TestLngDocument::batchLinesGivenByTheCaller_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<qint64>("line");
    QTest::addColumn<QByteArray>("saved");
    // The batch writes the key "b" over its empty value; the rows differ only in the line they
    // name for it.
    const QByteArray rest("[s]\r\na=1\r\nb=\r\nc=3\r\n\r\n");
    QTest::newRow("the key's line") << "b" << qint64(1) << QByteArray("[s]\r\na=1\r\nb=new\r\nc=3\r\n\r\n");
    QTest::newRow("the key's line in another case") << "B" << qint64(1)
                                                   << QByteArray("[s]\r\na=1\r\nB=new\r\nc=3\r\n\r\n");
    QTest::newRow("another key's line") << "b" << qint64(2) << QByteArray("[s]\r\na=1\r\nb=new\r\nc=3\r\n\r\n");
    // The section has three lines, so 9 lies past the end and b is looked up.
    QTest::newRow("past the end") << "b" << qint64(9) << QByteArray("[s]\r\na=1\r\nb=new\r\nc=3\r\n\r\n");
    QTest::newRow("looked up") << "b" << TLngDocument::TValueWrite::LookUp
                               << QByteArray("[s]\r\na=1\r\nb=new\r\nc=3\r\n\r\n");
    // NoLine tells the document the key has no line, so "d" is appended at the end of the section.
    QTest::newRow("a key the section lacks") << "d" << TLngDocument::TValueWrite::NoLine
                                             << QByteArray("[s]\r\na=1\r\nb=\r\nc=3\r\nd=new\r\n\r\n");
}

void TestLngDocument::batchLinesGivenByTheCaller()
{
    QFETCH(QString, key);
    QFETCH(qint64, line);
    QFETCH(QByteArray, saved);
    const QString path = fixture("[s]\r\na=1\r\nb=\r\nc=3\r\n");
    TLngDocument doc(path);
    const QString value = QStringLiteral("new");
    // The third member of TValueWrite is the line.
    doc.WriteValues(QStringLiteral("s"),
                    {{LngFold::TKey{LngFold::TRule::Ansi, LngFold::TName(QStringView(key))}, &value, line}});
    QCOMPARE(doc.ReadValue(QStringLiteral("s"), key, QString()), value);
    doc.SaveFile();
    QCOMPARE(readBytes(path), saved);
}

void TestLngDocument::mergeTellsWhetherAHugeValueChanged_data()
{
    QTest::addColumn<QByteArray>("mark");     // "" for UTF-8 text: the pieces cut between characters
    QTest::addColumn<bool>("changed");        // the huge value changed outside too

    QTest::newRow("windows-1252, unchanged") << QByteArray() << false;
    QTest::newRow("windows-1252, one letter changed") << QByteArray() << true;
    QTest::newRow("utf-8, unchanged") << QByteArray("\xef\xbb\xbf") << false;
    QTest::newRow("utf-8, one letter changed") << QByteArray("\xef\xbb\xbf") << true;
}

// The value an edit replaced is remembered as a digest taken in pieces: a value of megabytes,
// unchanged outside, is no clash; changed by one letter, it is.
void TestLngDocument::mergeTellsWhetherAHugeValueChanged()
{
    QFETCH(QByteArray, mark);
    QFETCH(bool, changed);
    QByteArray huge;
    const QByteArray word = mark.isEmpty() ? QByteArray("caf\xe9 ") : QByteArray("caf\xc3\xa9 \xe2\x82\xac");
    // The value grows by whole words to just over 3 MB, so its digest must be taken over many
    // pieces.
    while (huge.size() < 3 * 1024 * 1024 + 7)
        huge += word;
    const QString path = fixture(mark + "[s]\r\nbig=" + huge + "\r\nb=1\r\n");
    TLngDocument doc(path);
    doc.WriteValue(QStringLiteral("s"), QStringLiteral("big"), QStringLiteral("short"));
    QByteArray outside = huge;
    // One byte in the middle becomes 'X', far from either end of the value.
    if (changed)
        outside[outside.size() / 2] = 'X';
    // b changes from 1 to 2 outside in every row, so every save is a merge and only the huge value
    // decides whether there is a clash.
    changeOutside(path, mark + "[s]\r\nbig=" + outside + "\r\nb=2\r\n", false);
    doc.SaveFile();
    QVERIFY(doc.LastSave().Merged);
    QCOMPARE(doc.LastSave().Overridden.size(), changed ? 1 : 0);
    // Whatever happened to big outside, this document's "short" is saved, and the outside b=2 is
    // kept.
    QCOMPARE(readBytes(path), mark + "[s]\r\nbig=short\r\nb=2\r\n\r\n");
}

void TestLngDocument::mergedDocumentReadsTheOutsideText()
{
    const QString path = fixture("[s]\r\na=1\r\nb=1\r\n");
    TLngDocument doc(path);
    doc.WriteValue(QStringLiteral("s"), QStringLiteral("a"), QStringLiteral("2"));
    changeOutside(path, "[s]\r\na=1\r\nb=9\r\n", false);
    doc.SaveFile();
    // After a merged save the document holds the merged text, so b reads the outside "9".
    QCOMPARE(doc.ReadValue(QStringLiteral("s"), QStringLiteral("b"), QString()), QStringLiteral("9"));

    // The next save compares with what this one wrote: an unchanged file is not read again,
    // and the outside text is not taken for an edit of ours.
    doc.WriteValue(QStringLiteral("s"), QStringLiteral("a"), QStringLiteral("3"));
    doc.SaveFile();
    QVERIFY(!doc.LastSave().Merged);
    // Outside, a=3 matches what this document last saved, so a is not changed there; b=10 is. Our
    // a=4 overrides nothing.
    changeOutside(path, "[s]\r\na=3\r\nb=10\r\n", false);
    doc.WriteValue(QStringLiteral("s"), QStringLiteral("a"), QStringLiteral("4"));
    doc.SaveFile();
    QVERIFY(doc.LastSave().Merged);
    QVERIFY(doc.LastSave().Overridden.isEmpty());
    QCOMPARE(readBytes(path), QByteArray("[s]\r\na=4\r\nb=10\r\n\r\n"));
}

void TestLngDocument::largeFileRoundTrips()
{
    // Past the sizes where the buffer and the lists change their way of holding things.
    QByteArray file;
    for (int s = 0; s < 2000; ++s) {
        file += "[Sheet" + QByteArray::number(s) + "]\r\n";
        for (int k = 0; k < 160; ++k)
            file += "Key" + QByteArray::number(k) + "=Some text of sheet " + QByteArray::number(s) + "\r\n";
        file += "\r\n";
    }
    // 2000 sheets of 160 lines of about 30 bytes make more than 9 << 20 bytes, that is 9 MiB.
    QVERIFY(file.size() > 9 << 20);
    const QString path = fixture(file);

    TLngDocument doc(path);
    QStringList names;
    doc.ReadSectionNames(names);
    QCOMPARE(names.size(), 2000);
    QCOMPARE(names.last(), QStringLiteral("Sheet1999"));
    // Both the sheet name and the key are found with case ignored.
    QCOMPARE(doc.ReadValue(QStringLiteral("sheet1500"), QStringLiteral("KEY159"), QString()),
             QStringLiteral("Some text of sheet 1500"));
    doc.SaveFile();
    // The file is built in saved form (CR LF, no blanks around "=", an empty line after each
    // sheet), so a save gives the same bytes.
    QCOMPARE(readBytes(path), file);
}

void TestLngDocument::largeFileSavesInPieces_data()
{
    QTest::addColumn<TLngEncoding>("encoding");

    QTest::newRow("windows-1252") << TLngEncoding::Windows1252;
    QTest::newRow("utf-8") << TLngEncoding::Utf8Bom;
    QTest::newRow("utf-16 le") << TLngEncoding::Utf16LE;
    QTest::newRow("utf-16 be") << TLngEncoding::Utf16BE;
}

// A save goes out in pieces of about 1 MB: several megabytes, a line longer than a piece, lines
// that change between unchanged ones, and characters of every width must come out whole.
void TestLngDocument::largeFileSavesInPieces()
{
    QFETCH(TLngEncoding, encoding);

    const bool ansi = encoding == TLngEncoding::Windows1252;
    // The Windows-1252 word keeps to characters that encoding has; the other encodings add
    // Cyrillic and a character outside the BMP, four bytes in UTF-8.
    const QString word = ansi ? QStringLiteral("Fenêtre… € œ") : QStringLiteral("Fenêtre… € œ Жук 😀");
    const QString written = ansi ? QStringLiteral("Données à traduire") : QStringLiteral("Écrit 😀 ✓");
    // asRead: the file as written by hand (blanks around some "="); edited: after the writes below.
    const auto text = [&](bool asRead, bool edited) {
        QString t;
        for (int s = 0; s < 1000; ++s) {
            t += QStringLiteral("[Feuille %1]\r\n").arg(s);
            for (int k = 0; k < 100; ++k) {
                QString value = QStringLiteral("%1 %2").arg(word).arg(s);
                // The edited text changes key 5 of the first and the last sheet, one line near
                // each end of the file.
                if (edited && (s == 0 || s == 999) && k == 5)
                    value = written;
                // Every seventh key is read as "k = v", so the first save must rewrite those lines
                // among unchanged ones.
                t += QStringLiteral("Clé %1%2%3\r\n").arg(k).arg(asRead && k % 7 == 0 ? " = " : "=", value);
                if (k % 10 == 0)
                    t += QStringLiteral("plain line %1\r\n").arg(k);
            }
            // The long line repeats a 12-character word 150,000 times, 1.8 million characters,
            // which is longer than a 1 MB piece in every encoding.
            if (s == 500)
                t += QStringLiteral("long=") + word.repeated(150000) + QStringLiteral("\r\n");
            // The new line goes into sheet 500 after the long line, which stays the sheet's last
            // line as read.
            if (edited && s == 500)
                t += QStringLiteral("new=") + written + QStringLiteral("\r\n");
            t += QStringLiteral("\r\n");
        }
        return t;
    };
    const auto encoded = [&](const QString &t) {
        switch (encoding) {
        case TLngEncoding::Windows1252: {
            QByteArray b;
            // EncodeAnsi fails when a character has no Windows-1252 byte; the sample text has none
            // such.
            if (!LngCodec::EncodeAnsi(t, b))
                qFatal("the sample text has no Windows-1252 bytes");
            return b;
        }
        case TLngEncoding::Utf8Bom:
            return "\xef\xbb\xbf" + t.toUtf8();
        case TLngEncoding::Utf16LE:
            return QByteArray(QStringEncoder(QStringEncoder::Utf16LE, QStringEncoder::Flag::WriteBom)(t));
        case TLngEncoding::Utf16BE:
            return QByteArray(QStringEncoder(QStringEncoder::Utf16BE, QStringEncoder::Flag::WriteBom)(t));
        }
        return QByteArray();
    };

    const QByteArray saved = encoded(text(false, false));
    // 4 << 20 is 4 MiB, so the save must span several pieces.
    QVERIFY(saved.size() > 4 << 20);
    const QString path = fixture(encoded(text(true, false)));
    TLngDocument doc(path);
    // The encoding is taken from the file's mark, or from its lack of one for Windows-1252.
    QCOMPARE(doc.Encoding(), encoding);
    doc.SaveFile();
    QCOMPARE(readBytes(path), saved);

    doc.WriteValue(QStringLiteral("Feuille 0"), QStringLiteral("Clé 5"), written);
    doc.WriteValue(QStringLiteral("Feuille 999"), QStringLiteral("Clé 5"), written);
    doc.WriteValue(QStringLiteral("Feuille 500"), QStringLiteral("new"), written);
    doc.SaveFile();
    const QByteArray edited = encoded(text(false, true));
    QCOMPARE(readBytes(path), edited);

    // A line refused in the last sheet stops the save before any byte of the first is written.
    doc.WriteValue(QStringLiteral("Feuille 999"), QStringLiteral("Clé 6"), QStringLiteral("a\nb"));
    QVERIFY_THROWS_EXCEPTION(EFileError, doc.SaveFile());
    QCOMPARE(readBytes(path), edited);
    // The refused save leaves no temporary file behind.
    QCOMPARE(entriesOf(FDir->path()), QStringList{"f.lng"});
}

// ---- missing files and errors

void TestLngDocument::noFileGivesEmptyDocument_data()
{
    QTest::addColumn<QString>("name");   // relative to the temporary folder; "" for no name
    QTest::newRow("missing file") << "missing.lng";
    QTest::newRow("folder at the path") << "folder";
    QTest::newRow("empty name") << "";
    QTest::newRow("missing folder") << "nofolder/missing.lng";
}

void TestLngDocument::noFileGivesEmptyDocument()
{
    QFETCH(QString, name);
    QVERIFY(QDir(FDir->path()).mkdir(QStringLiteral("folder")));
    const QStringList before = entriesOf(FDir->path());

    // An empty name gives a document with no path at all.
    TLngDocument doc(name.isEmpty() ? QString() : FDir->filePath(name));
    QStringList names{"stale"};
    doc.ReadSectionNames(names);
    QVERIFY(names.isEmpty());
    // FileRead is false for a missing file, a folder, a missing folder and no name alike.
    QVERIFY(!doc.FileRead());
    QCOMPARE(doc.ReadValue(QStringLiteral("s"), QStringLiteral("k"), QStringLiteral("d")), QStringLiteral("d"));
    // Reading creates nothing and removes nothing, and the folder at the path stays a folder.
    QCOMPARE(entriesOf(FDir->path()), before);
    QVERIFY(QFileInfo(FDir->filePath(QStringLiteral("folder"))).isDir());
}

void TestLngDocument::brokenTextIsRefused_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("why");

    // The length of 14 keeps the zero byte in the array; without a mark, a zero byte means the
    // bytes are not text.
    QTest::newRow("zero byte, no mark") << QByteArray("[s]\r\na=1\0b=2\r\n", 14) << "zero byte";
    // UTF-16 without a mark shows up as zero bytes and is refused for the same reason.
    QTest::newRow("utf-16 without mark") << QByteArray("[\0s\0]\0", 6) << "zero byte";
    // FF FE 00 00 opens like the UTF-16 LE mark but is the UTF-32 LE mark, which is refused by
    // name.
    QTest::newRow("utf-32 mark") << QByteArray("\xff\xfe\0\0[\0\0\0", 8) << "UTF-32";
    // Read on, these would be written back changed (U+FFFD, "?"): refused like the above.
    QTest::newRow("utf-16 odd last byte")
        << QByteArray("\xff\xfe[\0s\0]\0\n\0k\0=\0\x42", 15) << "broken character";
    // 00 D8 is a high surrogate followed by a line break instead of a low one.
    QTest::newRow("utf-16 lone surrogate")
        << QByteArray("\xff\xfe[\0s\0]\0\n\0k\0=\0\x00\xd8\n\0", 18) << "broken character";
    QTest::newRow("utf-16 be high surrogate at the end")
        << QByteArray("\xfe\xff\0[\0s\0]\0\n\0k\0=\xd8\x3d", 16) << "broken character";
}

void TestLngDocument::brokenTextIsRefused()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, why);
    const QString path = fixture(bytes);
    try {
        // The constructor itself throws, with the absolute path quoted and then the reason.
        TLngDocument doc(path);
        QFAIL("a file that is no text of its encoding was read");
    } catch (const EFileError &e) {
        QVERIFY2(e.message().startsWith(QStringLiteral("Cannot open file \"%1\". ").arg(path)),
                 qPrintable(e.message()));
        QVERIFY2(e.message().contains(why), qPrintable(e.message()));
    }
    // A refused read leaves the file's bytes as they were.
    QCOMPARE(readBytes(path), bytes);
}

void TestLngDocument::specialFileIsRefused()
{
#ifdef Q_OS_UNIX
    const QString path = FDir->filePath(QStringLiteral("pipe.lng"));
    // A named pipe is neither missing nor a regular file: the constructor must throw instead of
    // reading it or taking it as missing.
    QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    QVERIFY_THROWS_EXCEPTION(EFileError, TLngDocument doc(path));
#else
    QSKIP("named pipes are a Unix thing");
#endif
}

void TestLngDocument::messagesNameTheFullPath()
{
    const QString old = QDir::currentPath();
    // The messages must give relative paths made absolute against the current folder; the guard
    // puts the old folder back even when a check fails.
    QVERIFY(QDir::setCurrent(FDir->path()));
    const auto restore = qScopeGuard([&] { QDir::setCurrent(old); });
    // The zero byte makes reading fail, so the message can be checked.
    fixture(QByteArray("x\0", 2), QStringLiteral("zero.lng"));

    try {
        TLngDocument doc(QStringLiteral("zero.lng"));
        QFAIL("read");
    } catch (const EFileError &e) {
        QVERIFY2(e.message().startsWith(QStringLiteral("Cannot open file \"%1/zero.lng\". ").arg(QDir::currentPath())),
                 qPrintable(e.message()));
    }
    // Reading the missing relative path gives an empty document; only the save fails, because the
    // folder does not exist.
    TLngDocument doc(QStringLiteral("missing/f.lng"));
    try {
        doc.SaveFile();
        QFAIL("saved");
    } catch (const EFileError &e) {
        QCOMPARE(e.message(), QStringLiteral("Cannot create file \"%1/missing/f.lng\". No such file or directory")
                                  .arg(QDir::currentPath()));
    }
}

void TestLngDocument::saveFailureKeepsFileAndEdits_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("reason");

    // Each reason is the system's text for the error that creating the file gives.
    QTest::newRow("missing parent folder") << "missing/f.lng" << "No such file or directory";
    QTest::newRow("regular file as parent") << "plain.txt/f.lng" << "Not a directory";
    QTest::newRow("folder at the path") << "folder" << "Is a directory";
}

void TestLngDocument::saveFailureKeepsFileAndEdits()
{
    QFETCH(QString, name);
    QFETCH(QString, reason);

    QVERIFY(QDir(FDir->path()).mkdir(QStringLiteral("folder")));
    // plain.txt is a regular file, so a path below it fails with "Not a directory".
    const QString plain = fixture("[keep]\r\n", QStringLiteral("plain.txt"));
    const QStringList before = entriesOf(FDir->path());
    const QString path = FDir->filePath(name);

    // Each of these paths reads as an empty document, so only the save fails.
    TLngDocument doc(path);
    doc.WriteValue(QStringLiteral("s"), QStringLiteral("k"), QStringLiteral("v"));
    try {
        doc.SaveFile();
        QFAIL("the save did not fail");
    } catch (const EFileError &e) {
        QCOMPARE(e.message(), QStringLiteral("Cannot create file \"%1\". %2").arg(path, reason));
    }
    // The failed save creates nothing: the folder's entries are unchanged, and nothing is put
    // inside "folder".
    QCOMPARE(entriesOf(FDir->path()), before);
    QCOMPARE(readBytes(plain), QByteArray("[keep]\r\n"));
    QVERIFY(QFileInfo(FDir->filePath(QStringLiteral("folder"))).isDir());
    QVERIFY(entriesOf(FDir->filePath(QStringLiteral("folder"))).isEmpty());
    // The edit stays in memory and can still be read.
    QCOMPARE(doc.ReadValue(QStringLiteral("s"), QStringLiteral("k"), QString()), QStringLiteral("v"));
}

void TestLngDocument::systemFailureKeepsFileAndEdits_data()
{
    QTest::addColumn<TFault>("fault");
    QTest::addColumn<int>("failAt");
    QTest::addColumn<bool>("existing");
    QTest::addColumn<bool>("large");   // several writes of the writer's 1 MB pieces
    QTest::addColumn<QString>("message");   // %1: the full path

    const QString full = QStringLiteral("Stream write error: \"%1\". No space left on device");
    for (const bool existing : {false, true}) {
        const char *file = existing ? "existing" : "new";
        // A small file goes out in one write, so failing write 1 hits the only one.
        QTest::addRow("%s, small, first write", file) << TFault::Write << 1 << existing << false << full;
        QTest::addRow("%s, small, short write", file) << TFault::ShortWrite << 1 << existing << false << full;
        // A large file takes several 1 MB pieces, so write 3 fails partway through the file.
        QTest::addRow("%s, large, third write", file) << TFault::Write << 3 << existing << true << full;
        QTest::addRow("%s, large, short second write", file) << TFault::ShortWrite << 2 << existing << true << full;
        // Sync fails every fsync, the file's own sync before the rename included.
        QTest::addRow("%s, sync", file) << TFault::Sync << 0 << existing << false
                                        << QStringLiteral("Stream write error: \"%1\". Input/output error");
        // The close row uses a large file, so every piece has been written before close fails.
        QTest::addRow("%s, close", file) << TFault::Close << 0 << existing << true
                                         << QStringLiteral("Stream write error: \"%1\". Disk quota exceeded");
        // A failed rename is reported as "Cannot create file" instead of a stream write error.
        QTest::addRow("%s, rename", file) << TFault::Rename << 0 << existing << false
                                          << QStringLiteral("Cannot create file \"%1\". Invalid cross-device link");
    }
}

// A disk that fills (or fails) during a save: the save fails with the system's reason, the
// earlier file stays byte for byte (a new one is not created), no temporary file is left, and
// the edits stay in memory.
void TestLngDocument::systemFailureKeepsFileAndEdits()
{
    QFETCH(TFault, fault);
    QFETCH(int, failAt);
    QFETCH(bool, existing);
    QFETCH(bool, large);
    QFETCH(QString, message);

    // 40,000 sheets of about 72 bytes each make close to 3 MB, several of the writer's pieces.
    QByteArray old = "[Main]\r\nCaption=old\r\n";
    if (large)
        for (int i = 0; i < 40000; ++i)
            old += "[S" + QByteArray::number(i) + "]\r\nk=" + QByteArray(60, 'v') + "\r\n";
    const QString path = existing ? fixture(old) : FDir->filePath(QStringLiteral("f.lng"));
    TLngDocument doc(path);
    doc.WriteValue(QStringLiteral("Main"), QStringLiteral("Caption"), QStringLiteral("new"));
    // A new file has no old text to read, so the writes alone must bring the document to the same
    // size.
    if (large && !existing)
        for (int i = 0; i < 40000; ++i)
            doc.WriteValue(QStringLiteral("S%1").arg(i), QStringLiteral("k"), QString(60, u'w'));
    // The entries are taken before the faulty functions are installed, to compare with afterwards.
    const QStringList before = entriesOf(FDir->path());

    // System() hands out the table itself; real keeps a copy, and the guard restores it even when
    // a check returns early.
    TAtomicFile::TSystem &system = TAtomicFile::System();
    const TAtomicFile::TSystem real = system;
    const auto restore = qScopeGuard([&] { system = real; });
    TFaultySystem::fault = fault;
    TFaultySystem::failAt = failAt;
    TFaultySystem::writes = 0;
    system = {TFaultySystem::write, TFaultySystem::fsync, TFaultySystem::close, TFaultySystem::rename};
    try {
        doc.SaveFile();
        QFAIL("the save did not fail");
    } catch (const EFileError &e) {
        QCOMPARE(e.message(), message.arg(path));
    }
    if (failAt > 0)   // the save stopped at the failed write (a short one is retried once)
        QCOMPARE(TFaultySystem::writes, fault == TFault::ShortWrite ? failAt + 1 : failAt);
    // No temporary file is left, and in the "new" rows no file is created at the path.
    QCOMPARE(entriesOf(FDir->path()), before);
    if (existing)
        QCOMPARE(readBytes(path), old);
    QCOMPARE(doc.ReadValue(QStringLiteral("Main"), QStringLiteral("Caption"), QString()), QStringLiteral("new"));

    system = real;
    doc.SaveFile();   // the next save, on a sound disk, writes the edits
    // A fresh document reads the saved file, with case ignored in the names.
    QCOMPARE(TLngDocument(path).ReadValue(QStringLiteral("main"), QStringLiteral("caption"), QString()),
             QStringLiteral("new"));
}

void TestLngDocument::folderSyncFailureStillSaves_data()
{
    QTest::addColumn<bool>("changedOutside");
    QTest::newRow("file as read") << false;
    QTest::newRow("file changed outside, merged") << true;
}

// A folder that cannot be synced once the new file has replaced the old one: the file holds the
// new text, so the save throws nothing; LastSave() carries the warning (beside the merge), and
// the document takes the file as written, so the next save finds nothing changed outside.
void TestLngDocument::folderSyncFailureStillSaves()
{
    QFETCH(bool, changedOutside);

    const QString path = fixture("[Main]\r\nCaption=old\r\n");
    TLngDocument doc(path);
    doc.WriteValue(QStringLiteral("Main"), QStringLiteral("Caption"), QStringLiteral("new"));
    if (changedOutside)
        writeBytes(path, "[Main]\r\nCaption=old\r\nWidth=10\r\n");   // another size

    TAtomicFile::TSystem &system = TAtomicFile::System();
    const TAtomicFile::TSystem real = system;
    const auto restore = qScopeGuard([&] { system = real; });
    TFaultySystem::fault = TFault::FolderSync;
    system = {TFaultySystem::write, TFaultySystem::fsync, TFaultySystem::close, TFaultySystem::rename};
    // The file already holds the new text when the folder's sync fails, so SaveFile returns
    // normally.
    doc.SaveFile();
    QCOMPARE(doc.LastSave().Warning,
             QStringLiteral("Saved \"%1\", but its folder could not be synced to the disk: a power "
                            "cut could still bring back the earlier file. Input/output error")
                 .arg(path));
    // The warning does not stop the merge: Merged still tracks the outside change.
    QCOMPARE(doc.LastSave().Merged, changedOutside);
    const TLngDocument saved(path);
    QCOMPARE(saved.ReadValue(QStringLiteral("Main"), QStringLiteral("Caption"), QString()),
             QStringLiteral("new"));
    QCOMPARE(saved.ReadValue(QStringLiteral("Main"), QStringLiteral("Width"), QString()),
             changedOutside ? QStringLiteral("10") : QString());
    // The document takes the written file as its own, so it finds no change on disk.
    QVERIFY(!doc.ChangedOnDisk());

    system = real;
    // On a sound system the next save has no warning and no merge.
    doc.SaveFile();
    QVERIFY(doc.LastSave().Warning.isEmpty());
    QVERIFY(!doc.LastSave().Merged);
}

// A link that names itself is reported and left as it stands, at reading and at saving.
void TestLngDocument::saveRefusesLinkLoop()
{
    const QString loop = FDir->filePath(QStringLiteral("loop.lng"));
    // The link loop.lng points to "loop.lng" in its own folder, that is, to itself.
    QVERIFY(QFile::link(QStringLiteral("loop.lng"), loop));
    const QString reason = QStringLiteral("Too many levels of symbolic links");
    try {
        TLngDocument doc(loop);
        QFAIL("a link loop was read");
    } catch (const EFileError &e) {
        QCOMPARE(e.message(), QStringLiteral("Cannot open file \"%1\". %2").arg(loop, reason));
    }

    const QString later = FDir->filePath(QStringLiteral("later.lng"));
    TLngDocument doc(later);   // missing when read; a loop by the time it is saved
    // The link names itself only after the document has read the missing file.
    QVERIFY(QFile::link(QStringLiteral("later.lng"), later));
    doc.WriteValue(QStringLiteral("s"), QStringLiteral("k"), QStringLiteral("v"));
    try {
        doc.SaveFile();
        QFAIL("the save did not fail");
    } catch (const EFileError &e) {
        QCOMPARE(e.message(), QStringLiteral("Cannot create file \"%1\". %2").arg(later, reason));
    }
    // The failed save leaves the link as it was, still naming itself.
    QCOMPARE(QFileInfo(later).symLinkTarget(), later);
    // No temporary file is left beside the two links.
    QCOMPARE(entriesOf(FDir->path()), (QStringList{"later.lng", "loop.lng"}));
}

// A save replaces the file by a new one: it takes the old one's mode, and its owner and group
// where the system lets us (as root).
void TestLngDocument::saveKeepsOwnerAndMode()
{
#ifdef Q_OS_UNIX
    const QString path = fixture("[s]\r\nk=v\r\n");
    const QByteArray name = QFile::encodeName(path);
    // Mode 0640 must come back on the new file after the save.
    QCOMPARE(::chmod(name.constData(), 0640), 0);
    const bool root = ::geteuid() == 0;
    // Only root may give a file another owner, so only then does the owner differ from the user's
    // own.
    if (root)
        QCOMPARE(::chown(name.constData(), 65534, 65534), 0);
    struct stat before;
    QCOMPARE(::stat(name.constData(), &before), 0);

    TLngDocument doc(path);
    doc.WriteValue(QStringLiteral("s"), QStringLiteral("k"), QStringLiteral("w"));
    doc.SaveFile();
    struct stat after;
    QCOMPARE(::stat(name.constData(), &after), 0);
    QVERIFY(after.st_ino != before.st_ino);   // replaced, not rewritten in place
    QCOMPARE(after.st_mode & 07777, mode_t(0640));
    QCOMPARE(after.st_uid, before.st_uid);
    QCOMPARE(after.st_gid, before.st_gid);
    // The skip comes after every check, so a run as another user still checks the mode and its own
    // owner.
    if (!root)
        QSKIP("owner kept only as far as a user may: run as root to test another owner");
#else
    QSKIP("POSIX owners only");
#endif
}

// A name at the system's limit (255 bytes) saves: the temporary name beside it must fit too.
void TestLngDocument::longNameSaves()
{
    // 251 'n' characters plus ".lng" make 255 bytes, the system's limit for a name.
    const QString name = QString(251, u'n') + QStringLiteral(".lng");
    const QString path = fixture("[s]\r\nk=v\r\n", name);
    TLngDocument doc(path);
    doc.WriteValue(QStringLiteral("s"), QStringLiteral("k"), QStringLiteral("w"));
    doc.SaveFile();
    QCOMPARE(readBytes(path), QByteArray("[s]\r\nk=w\r\n\r\n"));
    // The temporary file is gone, and the folder holds only the long name.
    QCOMPARE(entriesOf(FDir->path()), QStringList{name});
}

// A key holding "=" would read back as the shorter key before it (and hide that key's own
// line): the save is refused, naming the key as written.
void TestLngDocument::keyHoldingEqualsIsRefused()
{
    const QByteArray old = "[Main]\r\nK1=one\r\n";
    const QString path = fixture(old);
    TLngDocument doc(path);
    // WriteValue takes the key into memory; only the save refuses it.
    doc.WriteValue(QStringLiteral("Main"), QStringLiteral("K1=K2"), QStringLiteral("v"));
    try {
        doc.SaveFile();
        QFAIL("the save did not fail");
    } catch (const EFileError &e) {
        QCOMPARE(e.message(), QStringLiteral("Cannot save file \"%1\": in sheet \"Main\", key \"K1=K2\", "
                                             "the key holds \"=\", so the line would read back under the "
                                             "shorter key before it; nothing was saved").arg(path));
    }
    // The refused save leaves the file's bytes as they were.
    QCOMPARE(readBytes(path), old);
    // The value may hold "=" as often as it likes.
    TLngDocument fine(path);
    // A value may hold "=": only the first "=" of a line splits it.
    fine.WriteValue(QStringLiteral("Main"), QStringLiteral("K1"), QStringLiteral("K2=v"));
    fine.SaveFile();
    QCOMPARE(readBytes(path), QByteArray("[Main]\r\nK1=K2=v\r\n\r\n"));
}

void TestLngDocument::refusedLineKeepsFileAndEdits_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("why");   // a piece of the message

    // Without a mark the document is Windows-1252, which has no byte for Ł.
    QTest::newRow("character without a byte") << "k" << "Łódź" << "character \"Ł\" (U+0141) cannot be written in Windows-1252";
    QTest::newRow("character outside the BMP") << "k" << QString::fromUcs4(U"\U0001F600") << "(U+1F600)";
    QTest::newRow("lone surrogate") << "k" << QString(QChar(0xD800)) << "U+D800";
    QTest::newRow("cr in value") << "k" << "a\rb" << "the value holds a line break";
    QTest::newRow("lf in value") << "k" << "a\nb" << "the value holds a line break";
    QTest::newRow("crlf in key") << "a\r\nb" << "v" << "the key holds a line break";
    QTest::newRow("zero character") << "k" << QString(QChar(0)) << "zero character";
    // The key "[k" and the value "v]" make the line "[k=v]", which would read back as a header.
    QTest::newRow("line reads back as a header") << "[k" << "v]" << "header";
    // After trimming, the blanks and tabs no longer hide the brackets, so the line is still a
    // header.
    QTest::newRow("header after trimming") << " \t[k" << "v] \t" << "header";
    // The key ";k" would start the line ";k=v", which reads back as a comment.
    QTest::newRow("key reads back as a comment") << ";k" << "v" << "comment";
    QTest::newRow("key reads back as a comment after trimming") << "  ;k" << "v" << "comment";
}

void TestLngDocument::refusedLineKeepsFileAndEdits()
{
    QFETCH(QString, key);
    QFETCH(QString, value);
    QFETCH(QString, why);

    const QByteArray before("[Main]\r\nold=1\r\n\r\n");
    const QString path = fixture(before);
    TLngDocument doc(path);
    // A good write before the bad one shows that a refused save keeps every edit, not just the
    // refused one.
    doc.WriteValue(QStringLiteral("Main"), QStringLiteral("good"), QStringLiteral("kept"));
    doc.WriteValue(QStringLiteral("Main"), key, value);
    try {
        doc.SaveFile();
        QFAIL("the line was saved");
    } catch (const EFileError &e) {
        const QString m = e.message();
        QVERIFY2(m.startsWith(QStringLiteral("Cannot save file \"%1\"").arg(path)), qPrintable(m));
        QVERIFY2(m.contains(QLatin1String("sheet \"Main\"")), qPrintable(m));
        QVERIFY2(m.contains(QLatin1String("key \"")), qPrintable(m));
        QVERIFY2(m.contains(why), qPrintable(m));
    }
    QCOMPARE(readBytes(path), before);
    // The refused line can still be read from the document.
    QCOMPARE(doc.ReadValue(QStringLiteral("Main"), key, QString()), value);
    QCOMPARE(doc.ReadValue(QStringLiteral("Main"), QStringLiteral("good"), QString()), QStringLiteral("kept"));
    // No temporary file is left.
    QCOMPARE(entriesOf(FDir->path()), QStringList{"f.lng"});
}

void TestLngDocument::refusedSheetName()
{
    const QString path = fixture("");
    TLngDocument doc(path);
    // A sheet name holding a line break is refused like a key.
    doc.WriteValue(QStringLiteral("a\nb"), QStringLiteral("k"), QStringLiteral("v"));
    QVERIFY_THROWS_EXCEPTION(EFileError, doc.SaveFile());
    // The refused save leaves the empty file empty.
    QCOMPARE(readBytes(path), QByteArray());

    // A new document on the empty file has no mark and so writes Windows-1252, which has no byte
    // for Ł.
    TLngDocument ansi(path);
    ansi.WriteValue(QStringLiteral("Łódź"), QStringLiteral("k"), QStringLiteral("v"));
    try {
        ansi.SaveFile();
        QFAIL("the sheet name was saved");
    } catch (const EFileError &e) {
        QVERIFY2(e.message().contains(QStringLiteral("sheet \"Łódź\"")), qPrintable(e.message()));
    }
    QCOMPARE(readBytes(path), QByteArray());
}

// A value checked before it is written: the refusal the save would give, word for word,
// and the document and the file as they were; a value the file can carry passes.
void TestLngDocument::checkValueGivesTheRefusalAndWritesNothing_data()
{
    // Adds to the refused rows a key holding "=" and a value Windows-1252 can carry; an empty why
    // means no refusal.
    refusedLineKeepsFileAndEdits_data();
    QTest::newRow("key holding an equals sign") << "old=2" << "v" << "the key holds \"=\"";
    QTest::newRow("carried") << "k" << "Lodz € ÿ" << "";
}

void TestLngDocument::checkValueGivesTheRefusalAndWritesNothing()
{
    QFETCH(QString, key);
    QFETCH(QString, value);
    QFETCH(QString, why);

    const QByteArray before("[Main]\r\nold=1\r\n\r\n");
    const QString path = fixture(before);
    TLngDocument doc(path);
    QString refusal;
    try {
        // CheckValue throws the refusal a save would give, or nothing.
        doc.CheckValue(QStringLiteral("Main"), key, value);
    } catch (const EFileError &e) {
        refusal = e.message();
    }
    QCOMPARE(refusal.isEmpty(), why.isEmpty());
    // The check wrote nothing: the key stays missing, and a save gives the same bytes.
    QCOMPARE(doc.ReadValue(QStringLiteral("Main"), key, QStringLiteral("none")), QStringLiteral("none"));
    doc.SaveFile();
    QCOMPARE(readBytes(path), before);
    if (why.isEmpty())
        return;

    TLngDocument written(path);
    written.WriteValue(QStringLiteral("Main"), key, value);
    QString saved;
    try {
        written.SaveFile();
    } catch (const EFileError &e) {
        saved = e.message();
    }
    // CheckValue's message must match the save's word for word.
    QCOMPARE(refusal, saved);
}

void TestLngDocument::euroIsWritten()
{
    const QString path = fixture("");
    TLngDocument doc(path);
    // €, ‰ and Œ lie in the part of Windows-1252 that Latin-1 leaves empty, and ÿ is byte 255:
    // each must get its own byte.
    doc.WriteValue(QStringLiteral("s"), QStringLiteral("prix"), QStringLiteral("5 € ‰ Œ ÿ"));
    doc.SaveFile();
    QCOMPARE(readBytes(path), QByteArray("[s]\r\nprix=5 \x80 \x89 \x8c \xff\r\n\r\n"));
}

void TestLngDocument::saveWritesThroughLink()
{
    const QString target = fixture("[s]\r\na=1\r\n", QStringLiteral("target.lng"));
    // The target's mode is set so the check below can show a save through the link keeps it.
    QFile::setPermissions(target, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup);
    const QString link = FDir->filePath(QStringLiteral("link.lng"));
    QVERIFY(QFile::link(target, link));

    TLngDocument doc(link);
    doc.WriteValue(QStringLiteral("s"), QStringLiteral("a"), QStringLiteral("2"));
    doc.SaveFile();
    // The link stays a link, and the new bytes reach its target.
    QVERIFY(QFileInfo(link).isSymLink());
    QCOMPARE(readBytes(target), QByteArray("[s]\r\na=2\r\n\r\n"));
    // The *User flags describe the current user's access and are masked out; what remains must be
    // the owner and group bits set above.
    QCOMPARE(QFile::permissions(target) & ~(QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ExeUser),
             QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup);
}

// ---- encodings

void TestLngDocument::everyByteRoundTrips()
{
    // Every byte but 0, CR and LF inside a value, framed so that no trimming applies.
    QByteArray bytes;
    for (int b = 1; b < 256; ++b)
        if (b != '\r' && b != '\n')
            bytes.append(char(b));
    // "<" and ">" frame the bytes so no trimming at the ends of the value applies.
    const QByteArray file = "[s]\r\nk=<" + bytes + ">\r\n\r\n";
    const QString path = fixture(file);

    TLngDocument doc(path);
    const QString value = doc.ReadValue(QStringLiteral("s"), QStringLiteral("k"), QString());
    // One character per byte: 253 bytes and the two framing characters.
    QCOMPARE(value.size(), bytes.size() + 2);
    QCOMPARE(value[1 + 0x80 - 3], QChar(0x20AC));   // 80: two bytes (CR, LF) and byte 0 left out
    doc.SaveFile();
    QCOMPARE(readBytes(path), file);

    // Written back as text, it encodes to the same bytes.
    doc.WriteValue(QStringLiteral("s"), QStringLiteral("k"), value);
    doc.SaveFile();
    QCOMPARE(readBytes(path), file);
}

void TestLngDocument::markedFileRoundTrips_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<TLngEncoding>("encoding");

    // The text holds letters outside Windows-1252, an empty key with U+00A0 in its value, a bare
    // line, and an empty section t.
    const QString text = QStringLiteral("[Ściana]\r\nłódź=Żółw €\r\n=\u00a0x\r\nbare ✓\r\n\r\n[t]\r\n\r\n");
    QTest::newRow("utf-8") << "\xef\xbb\xbf" + text.toUtf8() << TLngEncoding::Utf8Bom;
    QTest::newRow("utf-16 le") << QByteArray(QStringEncoder(QStringEncoder::Utf16LE, QStringEncoder::Flag::WriteBom)(text))
                               << TLngEncoding::Utf16LE;
    QTest::newRow("utf-16 be") << QByteArray(QStringEncoder(QStringEncoder::Utf16BE, QStringEncoder::Flag::WriteBom)(text))
                               << TLngEncoding::Utf16BE;
}

void TestLngDocument::markedFileRoundTrips()
{
    QFETCH(QByteArray, file);
    QFETCH(TLngEncoding, encoding);

    const QString path = fixture(file);
    TLngDocument doc(path);
    QCOMPARE(doc.Encoding(), encoding);
    QStringList names;
    doc.ReadSectionNames(names);
    QCOMPARE(names, (QStringList{"Ściana", "t"}));
    // Unicode folding matches these capitals in the name and the key.
    QCOMPARE(doc.ReadValue(QStringLiteral("ŚCIANA"), QStringLiteral("ŁÓDŹ"), QString()), QStringLiteral("Żółw €"));
    doc.SaveFile();
    QCOMPARE(readBytes(path), file);

    // Cyrillic and a character outside the BMP in the new value must keep the file's encoding and
    // its mark.
    doc.WriteValue(QStringLiteral("ściana"), QStringLiteral("ŁÓDŹ"), QStringLiteral("Жук 😀"));
    doc.SaveFile();
    TLngDocument again(path);
    QCOMPARE(again.Encoding(), encoding);
    QCOMPARE(again.ReadValue(QStringLiteral("Ściana"), QStringLiteral("łódź"), QString()), QStringLiteral("Жук 😀"));
    QStringList lines;
    again.ReadSectionLines(QStringLiteral("Ściana"), lines);
    // The replaced line takes the key's new spelling, "ŁÓDŹ", and stays first in the section.
    QCOMPARE(lines, (QStringList{"ŁÓDŹ=Жук 😀", "=\u00a0x", "bare ✓"}));
}

void TestLngDocument::marksAreKept_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<TLngEncoding>("encoding");
    QTest::addColumn<QStringList>("sections");
    QTest::addColumn<QByteArray>("saved");

    // le is "[M]" followed by a break and the section's closing empty line, in UTF-16 LE with its
    // mark: 16 bytes.
    const QByteArray le("\xff\xfe[\0M\0]\0\r\0\n\0\r\0\n\0", 16);
    // A file of its mark alone has no sections and saves as its mark alone.
    QTest::newRow("utf-8 mark alone") << QByteArray("\xef\xbb\xbf") << TLngEncoding::Utf8Bom
                                      << QStringList() << QByteArray("\xef\xbb\xbf");
    QTest::newRow("utf-16 le mark alone") << QByteArray("\xff\xfe") << TLngEncoding::Utf16LE
                                          << QStringList() << QByteArray("\xff\xfe");
    QTest::newRow("utf-16 be mark alone") << QByteArray("\xfe\xff") << TLngEncoding::Utf16BE
                                          << QStringList() << QByteArray("\xfe\xff");
    // Repeated marks count as one mark and are saved once, and "[M]" is still the first header.
    QTest::newRow("utf-8 mark twice") << QByteArray("\xef\xbb\xbf\xef\xbb\xbf[M]\r\nk=v\r\n")
                                      << TLngEncoding::Utf8Bom << QStringList{"M"}
                                      << QByteArray("\xef\xbb\xbf[M]\r\nk=v\r\n\r\n");
    QTest::newRow("utf-8 mark three times") << QByteArray("\xef\xbb\xbf\xef\xbb\xbf\xef\xbb\xbf[M]")
                                            << TLngEncoding::Utf8Bom << QStringList{"M"}
                                            << QByteArray("\xef\xbb\xbf[M]\r\n\r\n");
    QTest::newRow("utf-16 le mark twice") << QByteArray("\xff\xfe\xff\xfe[\0M\0]\0", 10)
                                          << TLngEncoding::Utf16LE << QStringList{"M"} << le;
    // A mark after "[" is part of the name and stays there.
    QTest::newRow("a mark inside the first name stays") << QByteArray("\xef\xbb\xbf[\xef\xbb\xbfM]")
                                                        << TLngEncoding::Utf8Bom << QStringList{QChar(0xfeff) + QStringLiteral("M")}
                                                        << QByteArray("\xef\xbb\xbf[\xef\xbb\xbfM]\r\n\r\n");
}

// A file's mark survives every save, an empty document's too; marks repeated at the start (as
// tools that join files leave them) count as the one mark instead of hiding the first sheet.
void TestLngDocument::marksAreKept()
{
    QFETCH(QByteArray, file);
    QFETCH(TLngEncoding, encoding);
    QFETCH(QStringList, sections);
    QFETCH(QByteArray, saved);

    const QString path = fixture(file);
    TLngDocument doc(path);
    QCOMPARE(doc.Encoding(), encoding);
    QStringList names;
    doc.ReadSectionNames(names);
    QCOMPARE(names, sections);
    doc.SaveFile();
    QCOMPARE(readBytes(path), saved);
    QCOMPARE(TLngDocument(path).Encoding(), encoding);
}

void TestLngDocument::malformedUtf8RoundTrips()
{
    const QByteArray file("\xef\xbb\xbf[s]\r\nk=\xff\xc3(\xed\xa0\x80 ok\r\n\r\n");
    const QString path = fixture(file);
    TLngDocument doc(path);
    doc.WriteValue(QStringLiteral("s"), QStringLiteral("n"), QStringLiteral("é"));
    doc.SaveFile();
    // The line that was read is written back with its original bytes, malformed ones included;
    // only the new line is encoded.
    QCOMPARE(readBytes(path), QByteArray("\xef\xbb\xbf[s]\r\nk=\xff\xc3(\xed\xa0\x80 ok\r\nn=\xc3\xa9\r\n\r\n"));
}

void TestLngDocument::newEncodingForEmptyDocument_data()
{
    QTest::addColumn<TLngEncoding>("encoding");
    QTest::addColumn<QByteArray>("mark");
    QTest::addColumn<QByteArray>("saved");

    QTest::newRow("windows-1252") << TLngEncoding::Windows1252 << QByteArray()
                                  << QByteArray("[\xe9]\r\nk=\x80\r\n\r\n");
    QTest::newRow("utf-8") << TLngEncoding::Utf8Bom << QByteArray("\xef\xbb\xbf")
                           << QByteArray("\xef\xbb\xbf[\xc3\xa9]\r\nk=\xe2\x82\xac\r\n\r\n");
    QTest::newRow("utf-16 le") << TLngEncoding::Utf16LE << QByteArray("\xff\xfe")
                               << QByteArray("\xff\xfe[\0\xe9\0]\0\r\0\n\0k\0=\0\xac\x20\r\0\n\0\r\0\n\0", 26);
    QTest::newRow("utf-16 be") << TLngEncoding::Utf16BE << QByteArray("\xfe\xff")
                               << QByteArray("\xfe\xff\0[\0\xe9\0]\0\r\0\n\0k\0=\x20\xac\0\r\0\n\0\r\0\n", 26);
}

void TestLngDocument::newEncodingForEmptyDocument()
{
    QFETCH(TLngEncoding, encoding);
    QFETCH(QByteArray, mark);
    QFETCH(QByteArray, saved);

    const QString path = FDir->filePath(QStringLiteral("new.lng"));
    TLngDocument doc(path);
    // SetEncoding on an empty document decides the encoding the first save uses.
    doc.SetEncoding(encoding);
    doc.SaveFile();
    QCOMPARE(readBytes(path), mark);   // empty document: its mark alone, so it reads back the same
    QCOMPARE(TLngDocument(path).Encoding(), encoding);
    // A sheet "é" and a value "€" show each encoding's bytes for characters beyond ASCII.
    doc.WriteValue(QStringLiteral("é"), QStringLiteral("k"), QStringLiteral("€"));
    doc.SaveFile();
    QCOMPARE(readBytes(path), saved);
}

void TestLngDocument::encodingChangeKeepsLines()
{
    const QString path = fixture("[\xe9t\xe9]\r\n a = \xe0 \r\nbare\r\n");
    TLngDocument doc(path);
    // ł has no Windows-1252 byte, so the save can only carry it after the change to UTF-8 below.
    doc.WriteValue(QStringLiteral("été"), QStringLiteral("b"), QStringLiteral("ł"));
    doc.SetEncoding(TLngEncoding::Utf8Bom);
    // The lines read from Windows-1252 keep their text after the change, and folding still finds
    // à.
    QCOMPARE(doc.ReadValue(QStringLiteral("ÉTÉ"), QStringLiteral("A"), QString()), QStringLiteral("à"));
    doc.SaveFile();
    // The saved file is all UTF-8: the header and "a=à" re-encoded and trimmed, the bare line
    // kept, and "b=ł" appended.
    QCOMPARE(readBytes(path), QByteArray("\xef\xbb\xbf[\xc3\xa9t\xc3\xa9]\r\na=\xc3\xa0\r\nbare\r\nb=\xc5\x82\r\n\r\n"));
}

// A file of thousands of sections, most of them bare headers: values written into sections far
// apart and into a new one, a key removed, then a change of encoding that rewrites every name
// (so that every section is changed), then more writes; the saved file holds exactly that.
void TestLngDocument::editsAmongThousandsOfSections()
{
    const int count = 3000;
    QByteArray bytes;
    QStringList expected;   // each "[name]" followed by its lines, as saved
    for (int i = 0; i < count; ++i) {
        // Every seventh section is "[]", so most names stand many times; section i has i % 4
        // lines.
        const QByteArray name = i % 7 == 0 ? QByteArray() : "S" + QByteArray::number(i);
        bytes += "[" + name + "]\n";
        expected << "[" + QString::fromLatin1(name) + "]";
        for (int k = 0; k < i % 4; ++k) {
            bytes += "k" + QByteArray::number(k) + "=v" + QByteArray::number(i) + "\n";
            expected << QStringLiteral("k%1=v%2").arg(k).arg(i);
        }
    }
    const QString path = fixture(bytes);
    TLngDocument doc(path);
    // SectionCount counts each header, the many "[]" ones included.
    QCOMPARE(doc.SectionCount(), qint64(count));
    // Sections named S<i> stand once: index i + 1 + the lines of every section before it.
    const auto at = [&](int i) { return expected.indexOf(QStringLiteral("[S%1]").arg(i)); };
    doc.WriteValue(QStringLiteral("S5"), QStringLiteral("new"), QStringLiteral("five"));
    // S5 has 5 % 4 = 1 line, so the new line goes after it, at at(5) + 2.
    expected.insert(at(5) + 1 + 5 % 4, QStringLiteral("new=five"));
    doc.WriteValue(QStringLiteral("S2998"), QStringLiteral("k0"), QStringLiteral("changed"));
    // k0 is S2998's first line, directly after its header.
    expected[at(2998) + 1] = QStringLiteral("k0=changed");
    // S1502 has two lines; removing k0 leaves k1 directly after the header.
    QVERIFY(doc.RemoveKey(QStringLiteral("S1502"), QStringLiteral("k0")));
    expected.removeAt(at(1502) + 1);
    doc.WriteValue(QStringLiteral("Added"), QStringLiteral("a"), QStringLiteral("1"));
    expected << QStringLiteral("[Added]") << QStringLiteral("a=1");
    // The encoding change rewrites every name, so every section counts as changed from here on.
    doc.SetEncoding(TLngEncoding::Utf8Bom);
    doc.WriteValue(QStringLiteral("S1002"), QStringLiteral("k1"), QStringLiteral("é"));
    // S1002 has 1002 % 4 = 2 lines, so k1 is its second, at at(1002) + 2.
    expected[at(1002) + 2] = QStringLiteral("k1=é");
    doc.WriteValue(QStringLiteral("Later"), QStringLiteral("b"), QStringLiteral("2"));
    expected << QStringLiteral("[Later]") << QStringLiteral("b=2");
    QCOMPARE(doc.ReadValue(QStringLiteral("s5"), QStringLiteral("NEW"), QString()), QStringLiteral("five"));
    QCOMPARE(doc.ReadValue(QStringLiteral("S1502"), QStringLiteral("k1"), QString()), QStringLiteral("v1502"));
    doc.SaveFile();

    // Every section as the save writes it: its header, its lines, a blank line.
    QByteArray saved("\xef\xbb\xbf");
    for (qsizetype k = 0; k < expected.size(); ++k) {
        // A line starting with "[" starts a section, and every section after the first is preceded
        // by an empty line; no key line here starts with "[".
        if (k > 0 && expected[k].startsWith(u'['))
            saved += "\r\n";
        saved += expected[k].toUtf8() + "\r\n";
    }
    saved += "\r\n";
    QCOMPARE(readBytes(path), saved);
}

QTEST_GUILESS_MAIN(TestLngDocument)
#include "tst_lngdocument.moc"

// A fill writes values over thousands of a file's lines, so many that the document keeps the
// lines it replaced packed among those of the file rather than aside: every value reads back
// through every path (the value, the section's lines, a sheet's lines copied or lent, the
// save, the merge with a change made outside, the file read again), whatever its characters,
// an empty one, one written twice, one written alone after the batch, and keys taken out after
// being written.
void TestLngDocument::manyWrittenValuesReadBackEverywhere_data()
{
    QTest::addColumn<int>("form");   // 0 Windows-1252, 1 UTF-8, 2 UTF-16 LE
    QTest::addColumn<QStringList>("values");
    const QStringList ansi{QStringLiteral("Open"), QStringLiteral("Fermé à clé"), QString(),
                           QStringLiteral("Ünd  so weiter")};
    QTest::newRow("windows-1252") << 0 << ansi;
    QTest::newRow("utf-8") << 1 << (ansi + QStringList{QStringLiteral("Закрыть 😀"), QStringLiteral("€ ✓")});
    QTest::newRow("utf-16") << 2 << (ansi + QStringList{QStringLiteral("閉じる"), QStringLiteral("€ ✓")});
}

void TestLngDocument::manyWrittenValuesReadBackEverywhere()
{
    QFETCH(int, form);
    QFETCH(QStringList, values);
    const auto encode = [&](const QString &text) {
        if (form == 0)
            return QStringEncoder(QStringEncoder::Latin1)(text).operator QByteArray();
        if (form == 1)
            return QByteArray("\xef\xbb\xbf") + text.toUtf8();
        return QStringEncoder(QStringEncoder::Utf16LE, QStringEncoder::Flag::WriteBom)(text).operator QByteArray();
    };
    const int count = 12000;
    QStringList keys;
    std::vector<std::optional<QString>> now;   // the value of each key; none once taken out
    std::vector<int> order;                    // the keys' lines, in order: one written after
                                               // being taken out comes last
    for (int i = 0; i < count; ++i) {
        // Every fifth key holds é, so folding must handle a character beyond ASCII.
        keys << (i % 5 == 0 ? QStringLiteral("clé%1").arg(i) : QStringLiteral("k%1").arg(i));
        // Every third value starts out empty.
        now.push_back(i % 3 == 0 ? QString() : QStringLiteral("v%1").arg(i));
        order.push_back(i);
    }
    // A removal takes the key out of order; writing a key that was removed puts it last, while
    // writing a present key keeps its place.
    const auto set = [&](int i, const std::optional<QString> &value) {
        if (!value)
            order.erase(std::find(order.begin(), order.end(), i));
        else if (!now[size_t(i)])
            order.push_back(i);
        now[size_t(i)] = value;
    };
    // Builds the whole file as a save writes it, with "grande" between a small sheet before it and
    // "fin" after it.
    const auto text = [&](const QString &last) {
        QString t = QStringLiteral("[petite]\r\na=1\r\n\r\n[grande]\r\n");
        for (const int i : order)
            t += keys[i] + u'=' + *now[size_t(i)] + QStringLiteral("\r\n");
        return t + QStringLiteral("\r\n[fin]\r\nz=") + last + QStringLiteral("\r\n\r\n");
    };
    const QString original = text(QStringLiteral("9"));
    const QString path = fixture(encode(original));
    TLngDocument doc(path);

    // A fill over every other line, a second one over some of them, single writes, removals.
    const auto batch = [&](int every, int from, const std::function<QString(int)> &value) {
        // texts stays alive until WriteValues returns, since the writes point into it.
        QStringList texts;
        std::vector<int> which;
        for (int i = from; i < count; i += every) {
            texts << value(i);
            which.push_back(i);
        }
        std::vector<TLngDocument::TValueWrite> writes;
        for (size_t k = 0; k < which.size(); ++k) {
            writes.push_back({LngFold::TKey{LngFold::TRule::Unicode, LngFold::TName(QStringView(keys[which[k]]))},
                              &texts[qsizetype(k)]});
            set(which[k], texts[qsizetype(k)]);
        }
        doc.WriteValues(QStringLiteral("grande"), writes);
    };
    // The first fill writes every even key, taking values in turn from the list.
    batch(2, 0, [&](int i) { return values[i / 2 % values.size()]; });
    // The second fill writes every sixth key from 0, each already written by the first.
    batch(6, 0, [&](int i) { return QStringLiteral("deux %1").arg(i); });
    // Single writes hit every seventh key from 1, odd and even keys alike.
    for (int i = 1; i < count; i += 7) {
        doc.WriteValue(QStringLiteral("grande"), keys[i], values[i % values.size()]);
        set(i, values[i % values.size()]);
    }
    // Keys 8, 108, 208 and so on are even, so the first fill wrote them, and RemoveKey must find
    // each.
    for (int i = 8; i < count; i += 100) {
        QVERIFY(doc.RemoveKey(QStringLiteral("grande"), keys[i]));
        set(i, std::nullopt);
    }
    // The last fill writes keys 2, 6, 10 and so on, all 2 modulo 4; the removed keys are 0 modulo
    // 4 and stay removed.
    batch(4, 2, [&](int i) { return values[(i + 1) % values.size()]; });

    QStringList lines;
    for (int i = 0; i < count; ++i) {
        // Every key is checked, removed ones included, which must read as "(none)".
        const QString got = doc.ReadValue(QStringLiteral("grande"), keys[i], QStringLiteral("(none)"));
        QVERIFY2(got == now[size_t(i)].value_or(QStringLiteral("(none)")), qPrintable(keys[i] + u' ' + got));
    }
    for (const int i : order)
        lines << keys[i] + u'=' + *now[size_t(i)];
    QStringList read;
    doc.ReadSectionLines(QStringLiteral("grande"), read);
    QCOMPARE(read, lines);
    for (const bool lent : {false, true}) {
        // Both the copied lines and the lent lines must give the same texts, in order.
        const TLngSheetLines sheet = lent ? doc.SectionLinesLent(QStringLiteral("grande"))
                                          : doc.SectionLines(QStringLiteral("grande"));
        QCOMPARE(qsizetype(sheet.lines.size()), lines.size());
        for (size_t j = 0; j < sheet.lines.size(); ++j)
            QVERIFY2(TextOf(sheet).Text(sheet.lines[j]) == lines[qsizetype(j)], qPrintable(lines[qsizetype(j)]));
    }

    // Saved over a change made outside: both are in the file, byte for byte.
    changeOutside(path, encode(QString(original).replace(QStringLiteral("a=1"), QStringLiteral("a=2"))), false);
    doc.SaveFile();
    QVERIFY(doc.LastSave().Merged);
    QVERIFY(doc.LastSave().Overridden.isEmpty());
    // The saved file holds the outside change and every edit, byte for byte.
    QCOMPARE(readBytes(path), encode(text(QStringLiteral("9")).replace(QStringLiteral("a=1"), QStringLiteral("a=2"))));
    const TLngDocument again(path);
    // A fresh document reads every third key from the saved file.
    for (int i = 0; i < count; i += 3)
        QCOMPARE(again.ReadValue(QStringLiteral("grande"), keys[i], QStringLiteral("(none)")),
                 now[size_t(i)].value_or(QStringLiteral("(none)")));
    // And saved once more without a change: the same bytes.
    doc.WriteValue(QStringLiteral("fin"), QStringLiteral("z"), QStringLiteral("8"));
    doc.SaveFile();
    // This save merges nothing, yet the outside "a=2" is still there, because the document took
    // the merged text as its own.
    QCOMPARE(readBytes(path), encode(text(QStringLiteral("8")).replace(QStringLiteral("a=1"), QStringLiteral("a=2"))));
}
