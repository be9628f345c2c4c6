// The language file on top of its document: the sheet list, the project info section and the
// lines of the sheet loaded last.

#include "KeyTwins.h"
#include "LngCodec.h"
#include "LngKeyFold.h"
#include "TestFiles.h"
#include "ULngIni.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace TestFiles;

// QtTest calls init before every test slot, so each test writes into a folder of its own.
class TestLngIni : public QObject
{
    Q_OBJECT

private slots:
    void init();

    void makeSectionName();
    void sheets_data();
    void sheets();
    void readInfo_data();
    void readInfo();
    void writeInfo_data();
    void writeInfo();
    void missingFile();

    void entries();
    void entryValue_data();
    void entryValue();
    void keyHash_data();
    void keyHash();
    void sheetKeys_data();
    void sheetKeys();
    void entriesAreASnapshot();
    void loadMissingSheet();

private:
    // Writes bytes to f.lng in the current folder and returns its path; a second call within one
    // test overwrites the same file.
    QString fixture(const QByteArray &bytes);

    // Replaced in init, which deletes the previous test's folder with the old object.
    std::unique_ptr<QTemporaryDir> FDir;
};

void TestLngIni::init()
{
    FDir = std::make_unique<QTemporaryDir>();
    QVERIFY(FDir->isValid());
}

QString TestLngIni::fixture(const QByteArray &bytes)
{
    const QString path = FDir->filePath(QStringLiteral("f.lng"));
    writeBytes(path, bytes);
    return path;
}

void TestLngIni::makeSectionName()
{
    // The name is framed by "::" on both sides, so an empty name gives "::::".
    QCOMPARE(TLngIniFile::MakeSectionName(QStringLiteral("Projet Info")), QStringLiteral("::Projet Info::"));
    QCOMPARE(TLngIniFile::MakeSectionName(QString()), QStringLiteral("::::"));
}

// sheets lists section names in file order. A name holding "::Projet Info::" in that exact case is
// left out, even inside a longer name or when repeated; in another case it is an ordinary sheet,
// and names repeated in other cases are all listed.
void TestLngIni::sheets_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QStringList>("sheets");

    QTest::newRow("info section left out")
        << QByteArray("[::Projet Info::]\r\nAuthor=a\r\n[Main]\r\n[Options]\r\n") << QStringList{"Main", "Options"};
    QTest::newRow("info section last")
        << QByteArray("[Main]\r\n[::Projet Info::]\r\n") << QStringList{"Main"};
    QTest::newRow("info name inside a longer name is left out too")
        << QByteArray("[a]\r\n[x::Projet Info::y]\r\n[b]\r\n") << QStringList{"a", "b"};
    QTest::newRow("info name in other case is a sheet")
        << QByteArray("[::projet info::]\r\n[Main]\r\n") << QStringList{"::projet info::", "Main"};
    QTest::newRow("duplicates listed each time")
        << QByteArray("[Main]\r\n[main]\r\n[::Projet Info::]\r\n[::Projet Info::]\r\n") << QStringList{"Main", "main"};
    // A header "[]" gives a sheet with an empty name.
    QTest::newRow("empty name is a sheet") << QByteArray("[]\r\n") << QStringList{""};
}

void TestLngIni::sheets()
{
    QFETCH(QByteArray, file);
    QFETCH(QStringList, sheets);
    TLngIniFile ini(fixture(file));
    QCOMPARE(ini.FSheets, sheets);
}

// Reading looks for a section named exactly "::Projet Info::" in any case, the last one when there
// are several; keys match in any case and values come trimmed. Keys of other sections are never
// read as info.
void TestLngIni::readInfo_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("author");
    QTest::addColumn<QString>("language");

    QTest::newRow("first section")
        << QByteArray("[::Projet Info::]\r\nAuthor = Ann \r\nLanguage=Deutsch\r\n[Main]\r\n") << "Ann" << "Deutsch";
    QTest::newRow("not first")
        << QByteArray("[Main]\r\nAuthor=no\r\n[::Projet Info::]\r\nAuthor=Ann\r\n") << "Ann" << "";
    QTest::newRow("no info section") << QByteArray("[Main]\r\nAuthor=no\r\n") << "" << "";
    QTest::newRow("other case") << QByteArray("[::PROJET INFO::]\r\nauthor=Ann\r\nLANGUAGE=fr\r\n") << "Ann" << "fr";
    // A longer name holding the info name is not read, though the sheet list leaves it out.
    QTest::newRow("inside a longer name is not the info section")
        << QByteArray("[x::Projet Info::]\r\nAuthor=Ann\r\n") << "" << "";
    QTest::newRow("last of two info sections")
        << QByteArray("[::Projet Info::]\r\nAuthor=old\r\n[::projet info::]\r\nAuthor=new\r\n") << "new" << "";
}

void TestLngIni::readInfo()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, author);
    QFETCH(QString, language);
    TLngIniFile ini(fixture(file));
    QCOMPARE(ini.ReadAuthor(), author);
    QCOMPARE(ini.ReadLanguage(), language);
}

// saved is the whole file after SaveFile, where every section ends with an empty line. A missing
// info section is added after the last sheet, Author then Language; an existing one is written
// where it stands, in its own case; a key found in another case takes the written spelling and
// keeps its place; a missing key goes to the end of the section.
void TestLngIni::writeInfo_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QByteArray>("saved");

    QTest::newRow("empty document: info section first")
        << QByteArray() << QByteArray("[::Projet Info::]\r\nAuthor=Bob\r\nLanguage=fr\r\n\r\n");
    QTest::newRow("no info section: added after all sheets")
        << QByteArray("[Main]\r\na=1\r\n")
        << QByteArray("[Main]\r\na=1\r\n\r\n[::Projet Info::]\r\nAuthor=Bob\r\nLanguage=fr\r\n\r\n");
    QTest::newRow("key in capitals replaced by Author")
        << QByteArray("[::Projet Info::]\r\nAUTHOR=Ann\r\nx=1\r\n")
        << QByteArray("[::Projet Info::]\r\nAuthor=Bob\r\nx=1\r\nLanguage=fr\r\n\r\n");
    QTest::newRow("info section in other case is written to")
        << QByteArray("[::projet info::]\r\nLanguage=de\r\n")
        << QByteArray("[::projet info::]\r\nLanguage=fr\r\nAuthor=Bob\r\n\r\n");
    // Such a name is left out of the sheets yet is not the info section, so a new info section
    // follows it.
    QTest::newRow("longer name is not written to")
        << QByteArray("[x::Projet Info::]\r\nAuthor=Ann\r\n")
        << QByteArray("[x::Projet Info::]\r\nAuthor=Ann\r\n\r\n[::Projet Info::]\r\nAuthor=Bob\r\nLanguage=fr\r\n\r\n");
}

void TestLngIni::writeInfo()
{
    QFETCH(QByteArray, file);
    QFETCH(QByteArray, saved);
    const QString path = fixture(file);
    TLngIniFile ini(path);
    // Kept to show that writing info adds no sheet.
    const QStringList sheets = ini.FSheets;
    ini.WriteAuthor(QStringLiteral("Bob"));
    ini.WriteLanguage(QStringLiteral("fr"));
    QCOMPARE(readBytes(path), file);   // nothing reaches the disk before SaveFile
    // ReadAuthor sees the written value before any save.
    QCOMPARE(ini.ReadAuthor(), QStringLiteral("Bob"));
    QCOMPARE(ini.FSheets, sheets);
    ini.SaveFile();
    QCOMPARE(readBytes(path), saved);
}

// A file that does not exist reads as empty, takes writes in memory only, and is not created when
// the object is destroyed.
void TestLngIni::missingFile()
{
    const QString path = FDir->filePath(QStringLiteral("missing.lng"));
    {
        TLngIniFile ini(path);
        QVERIFY(ini.FSheets.isEmpty());
        QCOMPARE(ini.ReadAuthor(), QString());
        QCOMPARE(ini.ReadLanguage(), QString());
        QCOMPARE(ini.FEntries.Count(), 0);
        ini.WriteAuthor(QStringLiteral("x"));
    }
    QVERIFY(!QFile::exists(path));   // destruction saves nothing
}

// The section is found by "main" though its header is "Main", so LoadSheet ignores case. Each line
// is trimmed and loses the spaces round its "=". All four lines count; "bare line" and "=noKey"
// both have an empty key; the value runs from the first "=", keeping later ones.
void TestLngIni::entries()
{
    TLngIniFile ini(fixture("[Main]\r\n a = 1 \r\nbare line\r\n=noKey\r\nb=x=y\r\n"));
    ini.LoadSheet(QStringLiteral("main"));
    const TLngEntries &e = ini.FEntries;
    QCOMPARE(e.Count(), 4);
    QCOMPARE(e.Line(0), QStringLiteral("a=1"));
    QCOMPARE(e.Line(1), QStringLiteral("bare line"));
    QCOMPARE(e.Key(0), QStringLiteral("a"));
    QCOMPARE(e.Key(1), QString());
    QCOMPARE(e.Key(2), QString());
    QCOMPARE(e.Key(3), QStringLiteral("b"));
    QCOMPARE(e.Value(QStringLiteral("b")), QStringLiteral("x=y"));
}

// Each row builds section [s] from sheet, loads it and looks key up.
void TestLngIni::entryValue_data()
{
    QTest::addColumn<QByteArray>("sheet");   // lines of section [s]
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");

    // Value takes the first line of the key, whatever case either is in.
    QTest::newRow("first of duplicates") << QByteArray("k=first\r\nK=second\r\n") << "k" << "first";
    QTest::newRow("other case, first") << QByteArray("Key=first\r\nKEY=second\r\n") << "kEY" << "first";
    // The Windows-1252 bytes of "été" are found by "ÉTÉ", so case folding goes beyond ASCII.
    QTest::newRow("accented, other case") << QByteArray("\xe9t\xe9=1\r\n") << "ÉTÉ" << "1";
    QTest::newRow("missing key") << QByteArray("k=1\r\n") << "x" << "";
    // A line without "=" is never found by its text.
    QTest::newRow("bare line never matches") << QByteArray("bare\r\n") << "bare" << "";
    // An empty key finds the first line starting with "=", never a bare line.
    QTest::newRow("empty key finds the first =line") << QByteArray("bare\r\n=one\r\n=two\r\n") << "" << "one";
    QTest::newRow("empty key, no =line") << QByteArray("bare\r\nk=1\r\n") << "" << "";
    // An empty value is returned as it stands, not passed over for a later one; a missing key
    // gives the same empty text.
    QTest::newRow("empty value") << QByteArray("k=\r\nk=later\r\n") << "k" << "";
}

void TestLngIni::entryValue()
{
    QFETCH(QByteArray, sheet);
    QFETCH(QString, key);
    QFETCH(QString, value);
    TLngIniFile ini(fixture("[s]\r\n" + sheet));
    ini.LoadSheet(QStringLiteral("s"));
    QCOMPARE(ini.FEntries.Value(key), value);
}

void TestLngIni::keyHash_data()
{
    // Keys of every length from 0 to 40 bytes drawn from an alphabet (ASCII keys are hashed
    // eight bytes at a time, others a character at a time).
    QTest::addColumn<QString>("alphabet");
    QTest::newRow("letters of both cases") << QStringLiteral("abcXYZazAZ");
    QTest::newRow("every ASCII character") << [] {
        QString all;
        // "=" is left out, as the first "=" of a line ends its key.
        for (char16_t c = 0; c < 0x80; ++c)
            if (c != u'=')
                all += QChar(c);
        return all;
    }();
    QTest::newRow("letters beyond ASCII among ASCII") << QString::fromUtf8("aBcDéÉœŒ_");
}

void TestLngIni::keyHash()
{
    // A key hashes alike as text and as the bytes of either kind of file, in any case: the
    // reference's index is found by the keys of the translation and of the window. The cheaper
    // hash of Windows-1252 bytes, too, is the same in any case.
    QFETCH(QString, alphabet);
    // A fixed seed gives the same keys on every run.
    QRandomGenerator random(9);
    using LngFold::TName;
    using LngFold::TRule;
    for (int length = 0; length <= 40; ++length) {
        for (int k = 0; k < 20; ++k) {
            QString key;
            for (int i = 0; i < length; ++i)
                key += alphabet[random.bounded(int(alphabet.size()))];
            // Every form below must give this hash.
            const quint32 hash = LngKeyFold::Hash(TRule::Unicode, TName(QStringView(key)));
            const QByteArray utf8 = key.toUtf8();
            QCOMPARE(LngKeyFold::Hash(TRule::Unicode, TName(QByteArrayView(utf8))), hash);
            // Odd k tries the capitals, even k the small letters.
            const QString other = k % 2 ? key.toUpper() : key.toLower();
            QCOMPARE(LngKeyFold::Hash(TRule::Unicode, TName(QStringView(other))), hash);
            QByteArray ansi;
            QByteArray otherAnsi;
            // Both forms are checked in Windows-1252 only when both encode; every alphabet here
            // does, œ and Œ included.
            if (LngCodec::EncodeAnsi(key, ansi) && LngCodec::EncodeAnsi(other, otherAnsi)) {
                QCOMPARE(LngKeyFold::Hash(TRule::Ansi, TName(QByteArrayView(ansi))), hash);
                // and alike by the cheaper hash of a Windows-1252 key's bytes
                QCOMPARE(LngKeyFold::AnsiBytesHash(otherAnsi), LngKeyFold::AnsiBytesHash(ansi));
            }
        }
    }
}

void TestLngIni::sheetKeys_data()
{
    // A small sheet is indexed at once; a large one finds its repeated keys by sorting and is
    // indexed at its first look-up by key.
    QTest::addColumn<int>("lines");
    QTest::addColumn<bool>("repeats");
    QTest::newRow("small, keys again") << 2000 << true;
    QTest::newRow("small, distinct keys") << 2000 << false;
    QTest::newRow("large, keys again") << 70000 << true;
    QTest::newRow("large, distinct keys") << 70000 << false;
}

void TestLngIni::sheetKeys()
{
    // Every line reads the value of the first line of its key (compared without regard to
    // case), a line without "=" that of the first line with an empty key; two keys of one hash
    // stay apart.
    QFETCH(int, lines);
    QFETCH(bool, repeats);
    // The Ansi-rule hash of a key's Windows-1252 bytes.
    const auto hashOf = [](const QByteArray &key) {
        return LngKeyFold::Hash(LngFold::TRule::Ansi, LngFold::TName(QByteArrayView(key)));
    };
    // KeysOfOneHash gives two keys of equal hash under the function passed; an empty first key
    // means none was found.
    const auto [twin1, twin2] = KeysOfOneHash(hashOf);
    QVERIFY(!twin1.isEmpty());
    // and two of one hash by the cheaper hash a sheet tells its keys apart with
    const auto [other1, other2] = KeysOfOneHash([](const QByteArray &key) { return LngKeyFold::AnsiBytesHash(key); });
    QVERIFY(!other1.isEmpty());

    QList<QByteArray> sheet;
    for (int i = 0; i < lines; ++i) {
        // Keys end in byte E9, é in Windows-1252, so every look-up folds a letter beyond ASCII.
        QByteArray key = "key" + QByteArray::number(i) + "\xe9";
        if (repeats && i % 31 == 30)
            key = ("key" + QByteArray::number(i / 2) + "\xc9").toUpper();   // stood higher up
        // With repeats some lines turn bare or get an empty key; the first "=empty" line then
        // gives the value of every bare line and of every other line with an empty key.
        if (repeats && i % 500 == 250)
            sheet << "bare line " + QByteArray::number(i);
        else if (repeats && i % 700 == 350)
            sheet << "=empty" + QByteArray::number(i);
        else
            sheet << key + "=v" + QByteArray::number(i) + " some text";
    }
    // The colliding pairs go in at scattered places, each index counted in the list as it grows.
    // With repeats, other2 comes back in capitals after its first line, so one key both repeats
    // and shares its hash.
    sheet.insert(10, twin1 + "=twin one");
    sheet.insert(lines / 2, twin2 + "=twin two");
    sheet.insert(20, other1 + "=other one");
    sheet.insert(lines / 3, other2 + "=other two");
    if (repeats)
        sheet.insert(lines / 2 + 7, other2.toUpper() + "=other two again");
    QByteArray bytes = "[s]\r\n";
    for (const QByteArray &l : std::as_const(sheet))
        bytes += l + "\r\n";
    TLngIniFile ini(fixture(bytes));
    ini.LoadSheet(QStringLiteral("s"));
    const TLngEntries &e = ini.FEntries;
    QCOMPARE(e.Count(), int(sheet.size()));
    // KeysDistinct is true only when no two lines share a key; without repeats every key differs.
    QCOMPARE(e.KeysDistinct(), !repeats);

    // Walking from the end, an earlier line overwrites a later one of the same folded key, so the
    // earliest value remains. Latin-1 decoding agrees with Windows-1252 on é (E9) and É (C9).
    QHash<QString, QString> firstValue;   // the earliest line of a key written last
    for (qsizetype i = sheet.size() - 1; i >= 0; --i) {
        const QByteArray &l = sheet[i];
        const qsizetype eq = l.indexOf('=');
        const QString key = eq < 0 ? QString() : QString::fromLatin1(l.first(eq)).toCaseFolded();
        if (eq >= 0)
            firstValue[key] = QString::fromLatin1(l.sliced(eq + 1));
    }
    // ValueOfKey(i) gives the value of the first line sharing line i's key; a bare line, its key
    // being empty, gets the first "=..." value, or empty text when there is none.
    for (int i = 0; i < e.Count(); ++i) {
        const QByteArray &l = sheet[i];
        const qsizetype eq = l.indexOf('=');
        const QString key = eq < 0 ? QString() : QString::fromLatin1(l.first(eq)).toCaseFolded();
        QVERIFY2(e.ValueOfKey(i) == firstValue.value(key), qPrintable(QString::number(i)));
    }
    // The two keys of one hash keep their own values; the second is looked up in capitals.
    QCOMPARE(e.Value(QString::fromLatin1(twin1)), QStringLiteral("twin one"));
    QCOMPARE(e.Value(QString::fromLatin1(twin2).toUpper()), QStringLiteral("twin two"));
    QCOMPARE(e.Value(QStringLiteral("KEY1\u00e9")), QStringLiteral("v1 some text"));
    // A bare line's text is no key, and the keys stop at key<lines-1>.
    QVERIFY(!e.HasKey(QStringLiteral("bare line 250")));
    QVERIFY(!e.HasKey(QStringLiteral("key%1").arg(lines)));
}

// WriteValue changes the document but not FEntries, which keeps what LoadSheet read until the next
// LoadSheet; writing into a section "new" does not add it to FSheets.
void TestLngIni::entriesAreASnapshot()
{
    TLngIniFile ini(fixture("[s]\r\nk=1\r\n[t]\r\nx=1\r\n"));
    ini.LoadSheet(QStringLiteral("s"));
    QCOMPARE(ini.FEntries.Value(QStringLiteral("k")), QStringLiteral("1"));
    ini.WriteValue(QStringLiteral("s"), QStringLiteral("k"), QStringLiteral("2"));
    ini.WriteValue(QStringLiteral("s"), QStringLiteral("n"), QStringLiteral("3"));
    ini.WriteValue(QStringLiteral("new"), QStringLiteral("n"), QStringLiteral("3"));
    QCOMPARE(ini.FEntries.Count(), 1);
    QCOMPARE(ini.FEntries.Value(QStringLiteral("k")), QStringLiteral("1"));
    QCOMPARE(ini.FSheets, (QStringList{"s", "t"}));

    // Loading t replaces the entries of s altogether.
    ini.LoadSheet(QStringLiteral("t"));
    QCOMPARE(ini.FEntries.Count(), 1);
    QCOMPARE(ini.FEntries.Value(QStringLiteral("k")), QString());
    QCOMPARE(ini.FEntries.Value(QStringLiteral("x")), QStringLiteral("1"));
}

// A missing sheet, or an empty name, leaves no entries rather than those of the sheet before.
void TestLngIni::loadMissingSheet()
{
    TLngIniFile ini(fixture("[s]\r\nk=1\r\n"));
    ini.LoadSheet(QStringLiteral("s"));
    QCOMPARE(ini.FEntries.Count(), 1);
    ini.LoadSheet(QStringLiteral("missing"));
    QCOMPARE(ini.FEntries.Count(), 0);
    ini.LoadSheet(QString());
    QCOMPARE(ini.FEntries.Count(), 0);
}

QTEST_GUILESS_MAIN(TestLngIni)
#include "tst_lngini.moc"
