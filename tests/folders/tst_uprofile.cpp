/*
 * Checks TProfileFile, which reads and writes single keys of a sectioned "key=value" settings
 * file, together with SettingsFileFor, which derives that file's name from a program path.
 * ReadString matches section and key in any case, trims blanks, accepts LF, CRLF or lone CR line
 * ends and a UTF-8 byte-order mark, takes the first match, and falls back to the default when the
 * file, section or key is missing. WriteString rewrites only the line of that key or inserts one,
 * keeping every other byte and the file's own line ends. On failure it throws EFileError naming
 * the absolute path and leaves the file as it was.
 */
#include "EFileError.h"
#include "UProfile.h"
#include "TestFiles.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

using TestFiles::entriesOf;
using TestFiles::readBytes;
using TestFiles::writeBytes;

namespace {

// The message of the error WriteString throws, "" when it throws none.
QString writeError(const QString &file, const QString &section, const QString &key,
                   const QString &value)
{
    // A fresh TProfileFile is built for each call; only its error message is kept.
    try {
        TProfileFile(file).WriteString(section, key, value);
    } catch (const EFileError &e) {
        return e.message();
    }
    return {};
}

} // namespace

class TestUProfile : public QObject
{
    Q_OBJECT

private slots:
    void readString_data();
    void readString();
    void readStringWithoutFile();

    void writeString_data();
    void writeString();
    void writeStringFails_data();
    void writeStringFails();
    void writeStringRefusesLineBreaks_data();
    void writeStringRefusesLineBreaks();

    void settingsFileFor_data();
    void settingsFileFor();
};

void TestUProfile::readString_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");   // read with the default "<none>"

    // This default marker tells a missing key apart from an empty value.
    const QString none = "<none>";
    QTest::newRow("plain") << QByteArray("[projet]\nlast=/p/Anglais/Demo.lng\n")
                           << "projet" << "last" << "/p/Anglais/Demo.lng";
    QTest::newRow("names in any case") << QByteArray("[PROJET]\nLast=x\n") << "projet" << "LAST" << "x";
    // Blanks around the brackets, the section name, the key and the value are trimmed, while the
    // blank inside the value is kept.
    QTest::newRow("blanks trimmed")
        << QByteArray("  [ projet ]  \n\t last \t=  a b \t\n") << "projet" << "last" << "a b";
    QTest::newRow("crlf") << QByteArray("[a]\r\nk=1\r\n[projet]\r\nlast=x\r\n") << "projet" << "last" << "x";
    // A lone CR ends a line just as LF and CRLF do.
    QTest::newRow("lone cr") << QByteArray("[a]\rk=1\r[projet]\rlast=x\r") << "projet" << "last" << "x";
    QTest::newRow("no final line break") << QByteArray("[projet]\nlast=x") << "projet" << "last" << "x";
    QTest::newRow("utf-8 value") << QByteArray("[projet]\nlast=/p/Fran\xC3\xA7" "ais/\xC3\xA9t\xC3\xA9.lng\n")
                                 << "projet" << "last" << QString::fromUtf8("/p/Français/été.lng");
    QTest::newRow("utf-8 byte-order mark") << QByteArray("\xEF\xBB\xBF[projet]\nlast=x\n")
                                           << "projet" << "last" << "x";
    // Only the first "=" splits key from value.
    QTest::newRow("equals sign in value") << QByteArray("[projet]\nlast=a=b\n") << "projet" << "last" << "a=b";
    // A key present with an empty value returns an empty string, not the default.
    QTest::newRow("empty value is no default") << QByteArray("[projet]\nlast=\n") << "projet" << "last" << "";
    // When a key or a whole section appears twice, the first occurrence wins.
    QTest::newRow("first of two keys") << QByteArray("[projet]\nlast=a\nlast=b\n") << "projet" << "last" << "a";
    QTest::newRow("first of two sections")
        << QByteArray("[projet]\nlast=a\n[projet]\nlast=b\n") << "projet" << "last" << "a";
    // Text after the closing bracket of a header is ignored.
    QTest::newRow("comment after header") << QByteArray("[projet] ; recent\nlast=x\n") << "projet" << "last" << "x";
    QTest::newRow("missing section") << QByteArray("[other]\nlast=x\n") << "projet" << "last" << none;
    QTest::newRow("missing key") << QByteArray("[projet]\nlost=x\n") << "projet" << "last" << none;
    QTest::newRow("key of the next section")
        << QByteArray("[projet]\nfoo=1\n[other]\nlast=x\n") << "projet" << "last" << none;
    // A key above the first header belongs to no section.
    QTest::newRow("key before any section") << QByteArray("last=x\n[projet]\n") << "projet" << "last" << none;
    QTest::newRow("commented out") << QByteArray("[projet]\n;last=x\n") << "projet" << "last" << none;
    QTest::newRow("line without equals sign") << QByteArray("[projet]\nlast\n") << "projet" << "last" << none;
    QTest::newRow("empty file") << QByteArray() << "projet" << "last" << none;

    // 2047 "a" followed by 1000 "b" reads back as the 2047 "a" alone.
    const QString longValue = QString(2047, u'a') + QString(1000, u'b');
    QTest::newRow("longer value cut to 2047")
        << QByteArray("[projet]\nlast=" + longValue.toUtf8() + "\n") << "projet" << "last"
        << QString(2047, u'a');
    // 2047 "é" take 4094 bytes in UTF-8 yet come back whole, so the limit counts characters, not
    // bytes.
    QTest::newRow("2047 characters whole")
        << QByteArray("[projet]\nlast=" + QString(2047, u'\u00e9').toUtf8() + "\n") << "projet"
        << "last" << QString(2047, u'\u00e9');
}

void TestUProfile::readString()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, section);
    QFETCH(QString, key);
    QFETCH(QString, value);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath("velmora.ini");
    writeBytes(path, content);

    QCOMPARE(TProfileFile(path).ReadString(section, key, "<none>"), value);
    // Reading leaves the file byte for byte as it was.
    QCOMPARE(readBytes(path), content);   // reading writes nothing
}

void TestUProfile::readStringWithoutFile()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // A missing file yields the default and is not created by reading.
    QCOMPARE(TProfileFile(dir.filePath("velmora.ini")).ReadString("projet", "last", "d"), QString("d"));
    QVERIFY(!QFileInfo::exists(dir.filePath("velmora.ini")));   // nor creates anything

    // A folder at the settings path also yields the default instead of an error.
    QVERIFY(QDir(dir.path()).mkdir("folder.ini"));
    QCOMPARE(TProfileFile(dir.filePath("folder.ini")).ReadString("projet", "last", "d"), QString("d"));
}

void TestUProfile::writeString_data()
{
    QTest::addColumn<bool>("exists");
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QByteArray>("after");

    // Every case writes key "last" of section "projet".
    QTest::newRow("new file") << false << QByteArray() << "/p/A.lng" << QByteArray("[projet]\nlast=/p/A.lng\n");
    QTest::newRow("empty file") << true << QByteArray() << "v" << QByteArray("[projet]\nlast=v\n");
    // A missing section is appended after the last line, and the existing lines, blanks included,
    // stay untouched.
    QTest::newRow("new section after the others")
        << true << QByteArray("; mine\n[other]\na = 1 \n") << "v"
        << QByteArray("; mine\n[other]\na = 1 \n[projet]\nlast=v\n");
    // A missing final line break is added before the new section.
    QTest::newRow("new section, no final line break")
        << true << QByteArray("[other]\na=1") << "v" << QByteArray("[other]\na=1\n[projet]\nlast=v\n");
    // The line end of the new lines is copied from the file: CRLF here, lone CR in the next row.
    QTest::newRow("new section in a crlf file")
        << true << QByteArray("[other]\r\na=1\r\n") << "v" << QByteArray("[other]\r\na=1\r\n[projet]\r\nlast=v\r\n");
    QTest::newRow("new section in a cr file")
        << true << QByteArray("[other]\ra=1") << "v" << QByteArray("[other]\ra=1\r[projet]\rlast=v\r");
    // The byte-order mark is kept; with no line break to copy, LF is used.
    QTest::newRow("byte-order mark kept")
        << true << QByteArray("\xEF\xBB\xBF") << "v" << QByteArray("\xEF\xBB\xBF[projet]\nlast=v\n");
    // The section matches in any case, and only its own "LAST" line is replaced, written as
    // "last=new" without the old blanks; the "last" keys of other sections, the non-UTF-8 byte and
    // the missing final break stay as they were.
    QTest::newRow("key replaced in place, all else byte for byte")
        << true
        << QByteArray("; settings\r\n[other]\r\nlast=keep\r\n\r\n[Projet]\r\n\tfoo = 1  \r\n  LAST = old  \r\n"
                      "bar=\xE9\r\n[third]\r\nlast=keep too")
        << "new"
        << QByteArray("; settings\r\n[other]\r\nlast=keep\r\n\r\n[Projet]\r\n\tfoo = 1  \r\nlast=new\r\n"
                      "bar=\xE9\r\n[third]\r\nlast=keep too");
    // Replacing the last line adds no line break after it.
    QTest::newRow("key replaced on the last line")
        << true << QByteArray("[projet]\nlast=old") << "new" << QByteArray("[projet]\nlast=new");
    // A new key goes right after the last entry of its section, ahead of the blank line and
    // comment before the next header.
    QTest::newRow("key added to its section")
        << true << QByteArray("[projet]\nfoo=1\n\n; next\n[x]\ny=2\n") << "v"
        << QByteArray("[projet]\nfoo=1\nlast=v\n\n; next\n[x]\ny=2\n");
    // Under a bare header at the end, the key is put on a new CRLF line, still without a final
    // break.
    QTest::newRow("key added under a bare header at the end")
        << true << QByteArray("[a]\r\n[projet]") << "v" << QByteArray("[a]\r\n[projet]\r\nlast=v");
    // The commented line is neither the key nor an entry, so the new line goes right under the
    // header, ahead of it.
    QTest::newRow("commented key left alone, new key after the last entry")
        << true << QByteArray("[projet]\n;last=old\n") << "v" << QByteArray("[projet]\nlast=v\n;last=old\n");
    QTest::newRow("utf-8 value")
        << true << QByteArray("[projet]\nlast=x\n") << QString::fromUtf8("/p/Français/été.lng")
        << QByteArray("[projet]\nlast=/p/Fran\xC3\xA7" "ais/\xC3\xA9t\xC3\xA9.lng\n");
    // An empty value is written as "last=" with nothing after it.
    QTest::newRow("empty value") << true << QByteArray("[projet]\nlast=x\n") << "" << QByteArray("[projet]\nlast=\n");
}

void TestUProfile::writeString()
{
    QFETCH(bool, exists);
    QFETCH(QByteArray, before);
    QFETCH(QString, value);
    QFETCH(QByteArray, after);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath("velmora.ini");
    if (exists)
        writeBytes(path, before);

    TProfileFile settings(path);
    settings.WriteString("projet", "last", value);
    QCOMPARE(readBytes(path), after);
    // The same object reads back the value it wrote.
    QCOMPARE(settings.ReadString("projet", "last", "<none>"), value);

    // The same value again changes nothing.
    settings.WriteString("projet", "last", value);
    QCOMPARE(readBytes(path), after);
}

// Each row puts something in the way of writing and checks what is left afterwards.
void TestUProfile::writeStringFails_data()
{
    QTest::addColumn<QString>("setUp");   // what stands in the way
    QTest::addColumn<QString>("file");    // the settings file, relative to the temp dir

    QTest::newRow("missing folder") << "" << "missing/velmora.ini";
    QTest::newRow("folder at the path") << "folder" << "velmora.ini";
    // A regular file named "parent" stands where the folder should be.
    QTest::newRow("regular file as parent") << "file" << "parent/velmora.ini";
}

void TestUProfile::writeStringFails()
{
    QFETCH(QString, setUp);
    QFETCH(QString, file);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    if (setUp == "folder")
        QVERIFY(QDir(dir.path()).mkdir(file));
    if (setUp == "file")
        writeBytes(dir.filePath("parent"), "[projet]\nlast=x\n");

    // Given relative, reported with the full path.
    const QString before = QDir::currentPath();
    QVERIFY(QDir::setCurrent(dir.path()));
    const QString message = writeError(file, "projet", "last", "/p/A.lng");
    QDir::setCurrent(before);

    // The relative name is reported joined to the working folder with "/".
    QCOMPARE(message, "Unable to write to " + dir.path() + "/" + file);
    if (setUp == "folder")
        QVERIFY(QFileInfo(dir.filePath(file)).isDir());
    if (setUp == "file")
        QCOMPARE(readBytes(dir.filePath("parent")), QByteArray("[projet]\nlast=x\n"));
    QCOMPARE(entriesOf(dir.path()).size(),
             setUp.isEmpty() ? 0 : 1);   // no stray temporary file either
}

void TestUProfile::writeStringRefusesLineBreaks_data()
{
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");

    // A CR or LF anywhere in the value, key or section is refused.
    QTest::newRow("lf in value") << "projet" << "last" << "/p/a\n[evil]";
    QTest::newRow("cr in value") << "projet" << "last" << "a\rb";
    QTest::newRow("crlf at value end") << "projet" << "last" << "a\r\n";
    QTest::newRow("lf in key") << "projet" << "la\nst" << "a";
    QTest::newRow("lf in section") << "pro\njet" << "last" << "a";
}

void TestUProfile::writeStringRefusesLineBreaks()
{
    QFETCH(QString, section);
    QFETCH(QString, key);
    QFETCH(QString, value);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath("velmora.ini");
    const QByteArray content("[projet]\r\nlast=/p/old.lng\r\n");
    writeBytes(path, content);

    const QString message = writeError(path, section, key, value);
    // This refusal adds its reason to the message, and the file keeps its old bytes.
    QCOMPARE(message, "Unable to write to " + path + ": a value cannot hold a line break");
    QCOMPARE(readBytes(path), content);
}

void TestUProfile::settingsFileFor_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QString>("settings");

    // Only the extension of the last path part is replaced by ".ini", or ".ini" is added when
    // there is none.
    QTest::newRow("no extension") << "build/velmora" << "build/velmora.ini";
    QTest::newRow("extension replaced") << "/opt/v/tool.exe" << "/opt/v/tool.ini";
    QTest::newRow("last dot of the name") << "/opt/v/tool.x.bin" << "/opt/v/tool.x.ini";
    // A dot in a folder name is no extension.
    QTest::newRow("dot in a folder only") << "/a.b/prog" << "/a.b/prog.ini";
    // A bare trailing dot counts as an empty extension and is replaced.
    QTest::newRow("dot at the end") << "/a/prog." << "/a/prog.ini";
    QTest::newRow("name alone") << "velmora" << "velmora.ini";
    // A name already ending in ".ini" comes back unchanged.
    QTest::newRow("already ini") << "/a/velmora.ini" << "/a/velmora.ini";
}

void TestUProfile::settingsFileFor()
{
    QFETCH(QString, program);
    QFETCH(QString, settings);
    QCOMPARE(SettingsFileFor(program), settings);
}

QTEST_GUILESS_MAIN(TestUProfile)
#include "tst_uprofile.moc"
