// A translation file paired with its reference file in the Translate folder.

#include "EFileError.h"
#include "TestFiles.h"
#include "UProject.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace TestFiles;

// Each test runs against a fresh temporary folder standing for the program folder, with a
// Translate folder for reference files and a Deutsch folder for translations.
class TestProject : public QObject
{
    Q_OBJECT

private slots:
    void init();

    void pairsWithReference_data();
    void pairsWithReference();
    void explicitReferencePath_data();
    void explicitReferencePath();
    void entries_data();
    void entries();
    void unicodeKeys_data();
    void unicodeKeys();
    void missingFiles();
    void saveSheetWithoutSheet_data();
    void saveSheetWithoutSheet();
    void saveSheet_data();
    void saveSheet();
    void blankTextReadsBackEmpty();
    void pairedWithItself();
    void newFileTakesReferenceEncoding_data();
    void newFileTakesReferenceEncoding();
    void existingFileKeepsItsEncoding();
    void unreadableTranslation();
    void failedSaveKeepsTexts();
    void refusedTextWritesNothing_data();
    void refusedTextWritesNothing();

private:
    // Writes the bytes as a reference file in the Translate folder and returns its path.
    QString reference(const QByteArray &bytes, const QString &name = QStringLiteral("app.lng"));
    // The trailing slash lets paths such as "Translate/app.lng" be appended directly.
    QString program() const { return FDir->path() + u'/'; }

    // Replaced in init before every row; the folder given up is removed with its QTemporaryDir.
    std::unique_ptr<QTemporaryDir> FDir;
};

void TestProject::init()
{
    FDir = std::make_unique<QTemporaryDir>();
    QVERIFY(FDir->isValid());
    // The reference of a translation is looked up here by the translation's file name.
    QVERIFY(QDir(FDir->path()).mkpath(QStringLiteral("Translate")));
    QVERIFY(QDir(FDir->path()).mkpath(QStringLiteral("Deutsch")));
}

QString TestProject::reference(const QByteArray &bytes, const QString &name)
{
    const QString path = program() + QStringLiteral("Translate/") + name;
    writeBytes(path, bytes);
    return path;
}

void TestProject::pairsWithReference_data()
{
    QTest::addColumn<QString>("translation");   // relative to the program folder
    QTest::newRow("language folder") << "Deutsch/app.lng";
    QTest::newRow("any other folder") << "elsewhere/deep/app.lng";
    // No folder is made for this row, so the translation lies in a folder that does not exist.
    QTest::newRow("missing folder") << "nowhere/app.lng";
}

void TestProject::pairsWithReference()
{
    QFETCH(QString, translation);
    // The info section carries the author but does not count as a sheet: FSheets holds only Main.
    reference("[::Projet Info::]\r\nAuthor=Ref\r\n[Main]\r\nk=v\r\n");
    QDir(FDir->path()).mkpath(QStringLiteral("elsewhere/deep"));
    const QString path = program() + translation;

    TLngProject project(path, program());
    QCOMPARE(project.FOriginal.ReadAuthor(), QStringLiteral("Ref"));
    QCOMPARE(project.FOriginal.FSheets, QStringList{"Main"});
    QCOMPARE(project.FFileName, path);
    // No sheet is chosen until SelectSheet, so there are no entries yet.
    QCOMPARE(project.FSheet, QString());
    QCOMPARE(project.EntryCount(), 0);
}

// The pairing velmora-lng's stats and check use: two paths, whatever their file names and
// whatever lies in the Translate folder beside the program.
void TestProject::explicitReferencePath_data()
{
    QTest::addColumn<QString>("referencePath");      // relative to the temporary folder
    QTest::addColumn<QString>("translationPath");
    QTest::addColumn<QStringList>("sheets");
    QTest::addColumn<QString>("original");          // of key k in sheet Main
    // Empty in the row whose reference is missing, where the test stops before saving.
    QTest::addColumn<QByteArray>("saved");          // the new translation after saving "é"

    QTest::newRow("names differ") << "refs/en.lng" << "out/fr.lng" << QStringList{"Main"} << "v"
                                  << QByteArray("\xef\xbb\xbf[Main]\r\nk=\xc3\xa9\r\n\r\n");
    QTest::newRow("same name as the Translate folder's file")
        << "refs/app.lng" << "out/app.lng" << QStringList{"Main"} << "v"
        << QByteArray("\xef\xbb\xbf[Main]\r\nk=\xc3\xa9\r\n\r\n");
    // With no reference there are no sheets, Main has no entries and the test returns before
    // saving.
    QTest::newRow("missing reference") << "refs/none.lng" << "out/app.lng" << QStringList{}
                                       << "" << QByteArray("");
}

void TestProject::explicitReferencePath()
{
    QFETCH(QString, referencePath);
    QFETCH(QString, translationPath);
    QFETCH(QStringList, sheets);
    QFETCH(QString, original);
    QFETCH(QByteArray, saved);

    // Beside the program lies another reference of the same name, which must not be read.
    reference("[Other]\r\nk=wrong\r\n");
    QDir(FDir->path()).mkpath(QStringLiteral("refs"));
    QDir(FDir->path()).mkpath(QStringLiteral("out"));
    writeBytes(FDir->filePath("refs/en.lng"), "\xef\xbb\xbf[Main]\r\nk=v\r\n");
    writeBytes(FDir->filePath("refs/app.lng"), "\xef\xbb\xbf[Main]\r\nk=v\r\n");
    const QString path = FDir->filePath(translationPath);

    // TReferencePath names the reference file itself, where the other constructor finds it from
    // the program folder.
    TLngProject project(TReferencePath{FDir->filePath(referencePath)}, path);
    QCOMPARE(project.FOriginal.FSheets, sheets);
    QCOMPARE(project.FFileName, path);
    QCOMPARE(project.FSheet, QString());
    project.SelectSheet(QStringLiteral("Main"));
    // One entry when the reference has Main, none when it is missing.
    QCOMPARE(project.EntryCount(), int(!sheets.isEmpty()));
    if (project.EntryCount() == 0)
        return;
    QCOMPARE(project.GetOriginal(0), original);
    // The translation file does not exist yet, so every translation is empty.
    QCOMPARE(project.GetTranslation(0), QString());
    project.SaveSheet({QStringLiteral("é")});
    // The new file takes the reference's encoding: a UTF-8 mark and é as two bytes.
    QCOMPARE(readBytes(path), saved);
}

void TestProject::entries_data()
{
    QTest::addColumn<QByteArray>("original");      // lines of [Main] in the reference
    QTest::addColumn<QByteArray>("translation");   // lines of [Main] in the translation
    QTest::addColumn<QStringList>("originals");
    QTest::addColumn<QStringList>("translations");

    // Entry order and count follow the reference; a, absent from the translation, reads as empty.
    QTest::newRow("plain")
        << QByteArray("a=Open\r\nb=Close\r\n") << QByteArray("b=Fermer\r\n")
        << QStringList{"Open", "Close"} << QStringList{"", "Fermer"};
    // k and K are one key: both entries show the first reference text and the last translation
    // line of that key.
    QTest::newRow("duplicate keys give the first text and the last translation")
        << QByteArray("k=one\r\nK=two\r\n") << QByteArray("k=un\r\nK=deux\r\n")
        << QStringList{"one", "one"} << QStringList{"deux", "deux"};
    // A line without '=' is an entry of empty key, and its text is the first text of that key,
    // here from "=eq".
    QTest::newRow("bare line: empty key")
        << QByteArray("bare\r\n=eq\r\n") << QByteArray("=traduit\r\n")
        << QStringList{"eq", "eq"} << QStringList{"traduit", "traduit"};
    // With no "=" line of empty key, the bare entry's text is empty, and "bare=x" has key "bare",
    // which matches nothing.
    QTest::newRow("bare line, no =line")
        << QByteArray("bare\r\n") << QByteArray("bare=x\r\n") << QStringList{""} << QStringList{""};
    QTest::newRow("keys match without regard to case")
        << QByteArray("\xe9t\xe9=summer\r\n") << QByteArray("\xc9T\xc9=Sommer\r\n")
        << QStringList{"summer"} << QStringList{"Sommer"};
    QTest::newRow("empty translation value")
        << QByteArray("k=v\r\n") << QByteArray("k=\r\n") << QStringList{"v"} << QStringList{""};
    QTest::newRow("accented keys in other case: the first text")
        << QByteArray("\xc9t\xc9=summer\r\n\xe9T\xe9=\xe9t\xe9\r\n") << QByteArray("\xe9t\xe9=Sommer\r\n")
        << QStringList{"summer", "summer"} << QStringList{"Sommer", "Sommer"};
    QTest::newRow("s caron and its capital, bytes 8A and 9A")
        << QByteArray("\x8a=one\r\n\x9a=two\r\n") << QByteArray("\x9a=eins\r\n")
        << QStringList{"one", "one"} << QStringList{"eins", "eins"};
    // ß stays one letter, so it matches neither SS nor ss, which match each other.
    QTest::newRow("sharp s is not ss")
        << QByteArray("\xdf=one\r\nSS=two\r\nss=three\r\n") << QByteArray("ss=zwei\r\n")
        << QStringList{"one", "two", "two"} << QStringList{"", "zwei", "zwei"};
    // Blanks round keys and values are dropped before matching, so " k " matches K, and "  eins"
    // reads as "eins".
    QTest::newRow("blanks around the key")
        << QByteArray(" k = one \r\nK=two\r\n") << QByteArray("k  =  eins\r\n")
        << QStringList{"one", "one"} << QStringList{"eins", "eins"};
}

// Keys of a UTF-8 reference file, matched by decoding them; against a translation in either
// encoding family.
void TestProject::unicodeKeys_data()
{
    QTest::addColumn<QByteArray>("original");      // the whole reference file
    QTest::addColumn<QByteArray>("translation");   // the whole translation file
    QTest::addColumn<QStringList>("originals");
    QTest::addColumn<QStringList>("translations");

    const QByteArray mark("\xef\xbb\xbf");
    // Two keys in UTF-8 that differ only in the case of their accented letters, so both entries
    // share one key.
    const QByteArray summer = mark + "[Main]\r\n\xc3\x89t\xc3\xa9=summer\r\n\xc3\xa9T\xc3\xa9=other\r\n";
    QTest::newRow("utf-8 both") << summer << mark + "[main]\r\n\xc3\xa9t\xc3\xa9=Sommer\r\n"
                                << QStringList{"summer", "summer"} << QStringList{"Sommer", "Sommer"};
    // With no mark, the translation is read as windows-1252 and its key still matches the UTF-8
    // one.
    QTest::newRow("utf-8 reference, windows-1252 translation")
        << summer << QByteArray("[main]\r\n\xe9t\xe9=Sommer\r\n")
        << QStringList{"summer", "summer"} << QStringList{"Sommer", "Sommer"};
    QTest::newRow("windows-1252 reference, utf-8 translation")
        << QByteArray("[Main]\r\n\xc9t\xc9=summer\r\n") << mark + "[main]\r\n\xc3\xa9t\xc3\xa9=Sommer\r\n"
        << QStringList{"summer"} << QStringList{"Sommer"};
    // "<missing>" writes no translation file; the two keys differ in case and in the final sigma,
    // yet read as one.
    QTest::newRow("final sigma folds to sigma")
        << mark + "[Main]\r\n\xce\xa3\xce\x91\xce\xa3=one\r\n\xcf\x83\xce\xb1\xcf\x82=two\r\n"
        << QByteArray("<missing>") << QStringList{"one", "one"} << QStringList{"", ""};
    // Invalid UTF-8 bytes decode alike, so \xff and \xfe give one key.
    QTest::newRow("malformed bytes decode alike")
        << mark + "[Main]\r\n\xff=one\r\n\xfe=two\r\n" << mark + "[Main]\r\n\xfe=eins\r\n"
        << QStringList{"one", "one"} << QStringList{"eins", "eins"};
}

void TestProject::unicodeKeys()
{
    QFETCH(QByteArray, original);
    QFETCH(QByteArray, translation);
    QFETCH(QStringList, originals);
    QFETCH(QStringList, translations);

    reference(original);
    const QString path = program() + QStringLiteral("Deutsch/app.lng");
    if (translation != "<missing>")
        writeBytes(path, translation);

    TLngProject project(path, program());
    project.SelectSheet(QStringLiteral("Main"));
    QStringList gotOriginals, gotTranslations;
    for (int i = 0; i < project.EntryCount(); ++i) {
        gotOriginals << project.GetOriginal(i);
        gotTranslations << project.GetTranslation(i);
    }
    QCOMPARE(gotOriginals, originals);
    QCOMPARE(gotTranslations, translations);

    // Saving writes every text under the reference's own spelling of its key.
    project.SaveSheet(gotOriginals);
    TLngIniFile saved(path);
    QStringList lines;
    saved.ReadSectionLines(QStringLiteral("Main"), lines);
    QCOMPARE(lines.size(), 1);
    QCOMPARE(lines.first(), project.FOriginal.FEntries.Key(project.EntryCount() - 1) + u'=' + originals.last());
}

void TestProject::entries()
{
    QFETCH(QByteArray, original);
    QFETCH(QByteArray, translation);
    QFETCH(QStringList, originals);
    QFETCH(QStringList, translations);

    // Main ends at the [Other] header, whose z=1 must not appear among Main's entries.
    reference("[Main]\r\n" + original + "[Other]\r\nz=1\r\n");
    const QString path = program() + QStringLiteral("Deutsch/app.lng");
    // The lowercase header still matches sheet Main.
    writeBytes(path, "[main]\r\n" + translation);

    TLngProject project(path, program());
    project.SelectSheet(QStringLiteral("Main"));
    // One entry per line of Main in the reference, duplicates and bare lines included.
    QCOMPARE(project.EntryCount(), originals.size());
    QStringList gotOriginals, gotTranslations;
    for (int i = 0; i < project.EntryCount(); ++i) {
        gotOriginals << project.GetOriginal(i);
        gotTranslations << project.GetTranslation(i);
    }
    QCOMPARE(gotOriginals, originals);
    QCOMPARE(gotTranslations, translations);
}

// Neither the reference nor the translation exists; reading and selecting a sheet give empty
// results without throwing.
void TestProject::missingFiles()
{
    const QString path = program() + QStringLiteral("Deutsch/app.lng");
    TLngProject project(path, program());
    QVERIFY(project.FOriginal.FSheets.isEmpty());
    QCOMPARE(project.FTranslation.ReadAuthor(), QString());
    project.SelectSheet(QStringLiteral("Main"));
    QCOMPARE(project.EntryCount(), 0);
    QVERIFY(!QFile::exists(path));
    project.SaveSheet({});
    QCOMPARE(readBytes(path), QByteArray());   // rewritten even with nothing to write
}

void TestProject::saveSheetWithoutSheet_data()
{
    QTest::addColumn<bool>("select");   // SelectSheet("") first, or nothing
    QTest::newRow("before any SelectSheet") << false;
    QTest::newRow("empty sheet name") << true;
}

void TestProject::saveSheetWithoutSheet()
{
    QFETCH(bool, select);
    // The reference has a sheet whose name is empty, holding k=v.
    reference("[]\r\nk=v\r\n[Main]\r\nk=v\r\n");
    const QString path = program() + QStringLiteral("Deutsch/app.lng");
    TLngProject project(path, program());
    // Even with an author in the translation document, saving without a sheet must write no file.
    project.FTranslation.WriteAuthor(QStringLiteral("me"));
    if (select) {
        project.SelectSheet(QString());
        // Choosing the empty name reads that sheet, yet SaveSheet still writes nothing.
        QCOMPARE(project.EntryCount(), 1);   // the sheet with the empty name is read
    }
    project.SaveSheet({QStringLiteral("x"), QStringLiteral("y")});
    QVERIFY(!QFile::exists(path));
    // Key k of the empty-named sheet did not go into the translation document either.
    QCOMPARE(project.FTranslation.ReadValue(QString(), QStringLiteral("k"), QStringLiteral("<none>")),
             QStringLiteral("<none>"));
}

void TestProject::saveSheet_data()
{
    QTest::addColumn<QByteArray>("original");      // lines of [Main]
    QTest::addColumn<QByteArray>("translation");   // the whole translation file
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<QByteArray>("saved");

    // A saved file has CRLF line ends and a blank line after each section.
    QTest::newRow("new file")
        << QByteArray("a=A\r\nb=B\r\n") << QByteArray("<missing>") << QStringList{"x", "y"}
        << QByteArray("[Main]\r\na=x\r\nb=y\r\n\r\n");
    QTest::newRow("a cleared translation goes from the file")
        << QByteArray("a=A\r\nb=B\r\n") << QByteArray("[Main]\r\na=old\r\nb=old\r\n")
        << QStringList{"", "new"} << QByteArray("[Main]\r\nb=new\r\n\r\n");
    // A text of blanks clears like an empty one; the LF file comes back with CRLF, and its ;c line
    // and " a = old " both go.
    QTest::newRow("cleared to blanks: the same")
        << QByteArray("a=A\r\nb=B\r\n") << QByteArray("[Main]\n a = old \n;c\nb=old\n")
        << QStringList{" \t", "old"} << QByteArray("[Main]\r\nb=old\r\n\r\n");
    // Clearing a takes out A=2 too, since keys match without regard to case, but not the a of
    // sheet Other.
    QTest::newRow("cleared: every line of its key goes, other sheets stay")
        << QByteArray("a=A\r\nb=B\r\n")
        << QByteArray("[Main]\r\na=1\r\nb=B\r\nA=2\r\n[Other]\r\na=3\r\n")
        << QStringList{"", "B"} << QByteArray("[Main]\r\nb=B\r\n\r\n[Other]\r\na=3\r\n\r\n");
    // The existing "a=" line is kept as it was, while b, empty and absent from the file, adds no
    // line.
    QTest::newRow("an empty line of the file stays, an untranslated entry writes nothing")
        << QByteArray("a=A\r\nb=B\r\n") << QByteArray("[Main]\r\na=\r\n")
        << QStringList{"", ""} << QByteArray("[Main]\r\na=\r\n\r\n");
    // k and K are one key: the cleared first entry takes out "k=old", and the second writes its
    // text under its own spelling.
    QTest::newRow("duplicate keys: one cleared, the other's text kept")
        << QByteArray("k=1\r\nK=2\r\n") << QByteArray("[Main]\r\nk=old\r\n")
        << QStringList{"", "new"} << QByteArray("[Main]\r\nK=new\r\n\r\n");
    QTest::newRow("sheet the translation lacks goes last")
        << QByteArray("a=A\r\n") << QByteArray("[Other]\r\nz=1\r\n")
        << QStringList{"x"} << QByteArray("[Other]\r\nz=1\r\n\r\n[Main]\r\na=x\r\n\r\n");
    // One line results, K=two, with the second entry's spelling and text; the third, empty,
    // neither writes nor takes it away.
    QTest::newRow("duplicate keys: written once each, last one kept")
        << QByteArray("k=1\r\nK=2\r\nk=3\r\n") << QByteArray("<missing>")
        << QStringList{"one", "two", ""} << QByteArray("[Main]\r\nK=two\r\n\r\n");
    // A bare line's key is empty, so its translation is written as "=text".
    QTest::newRow("bare reference line: translation begins with =")
        << QByteArray("bare\r\n") << QByteArray("<missing>") << QStringList{"nu"}
        << QByteArray("[Main]\r\n=nu\r\n\r\n");
    QTest::newRow("blank text written unchanged")
        << QByteArray("a=A\r\n") << QByteArray("<missing>") << QStringList{"  "}
        << QByteArray("[Main]\r\na=  \r\n\r\n");
    QTest::newRow("texts beyond the entries ignored")
        << QByteArray("a=A\r\n") << QByteArray("<missing>") << QStringList{"x", "extra"}
        << QByteArray("[Main]\r\na=x\r\n\r\n");
    // The reference has only Other, so Main has no entries, yet the file is rewritten with CRLF
    // and the closing blank line.
    QTest::newRow("sheet the reference lacks: nothing written, file rewritten")
        << QByteArray() << QByteArray("[Main]\n") << QStringList{"x"} << QByteArray("[Main]\r\n\r\n");
}

void TestProject::saveSheet()
{
    QFETCH(QByteArray, original);
    QFETCH(QByteArray, translation);
    QFETCH(QStringList, texts);
    QFETCH(QByteArray, saved);

    // An empty original gives a reference without Main.
    reference(original.isEmpty() ? QByteArray("[Other]\r\n") : "[Main]\r\n" + original);
    const QString path = program() + QStringLiteral("Deutsch/app.lng");
    if (translation != "<missing>")
        writeBytes(path, translation);

    TLngProject project(path, program());
    project.SelectSheet(QStringLiteral("Main"));
    project.SaveSheet(texts);
    QCOMPARE(readBytes(path), saved);
}

void TestProject::blankTextReadsBackEmpty()
{
    reference("[Main]\r\na=A\r\n");
    const QString path = program() + QStringLiteral("Deutsch/app.lng");
    {
        TLngProject project(path, program());
        project.SelectSheet(QStringLiteral("Main"));
        project.SaveSheet({QStringLiteral("  ")});
        QCOMPARE(project.GetTranslation(0), QStringLiteral("  "));
    }
    // The value "  " was written to the file, but blanks are dropped on reading, so it comes back
    // empty.
    TLngProject again(path, program());
    again.SelectSheet(QStringLiteral("Main"));
    QCOMPARE(again.GetTranslation(0), QString());
}

void TestProject::pairedWithItself()
{
    // The reference file serves as the translation too, so each translation starts as the
    // reference text.
    const QString path = reference("[Main]\r\na=Open\r\nb=Close\r\n");
    TLngProject project(path, program());
    project.SelectSheet(QStringLiteral("Main"));
    QCOMPARE(project.GetOriginal(0), QStringLiteral("Open"));
    QCOMPARE(project.GetTranslation(0), QStringLiteral("Open"));
    project.SaveSheet({QStringLiteral("Ouvrir"), QStringLiteral("Close")});
    QCOMPARE(readBytes(path), QByteArray("[Main]\r\na=Ouvrir\r\nb=Close\r\n\r\n"));
    // Saving rewrote the file, but the texts read at the start stay in memory.
    QCOMPARE(project.GetOriginal(0), QStringLiteral("Open"));   // the reference document is not re-read
}

void TestProject::newFileTakesReferenceEncoding_data()
{
    QTest::addColumn<QByteArray>("reference");
    QTest::addColumn<QByteArray>("saved");

    QTest::newRow("windows-1252") << QByteArray("[Main]\r\nk=v\r\n") << QByteArray("[Main]\r\nk=\xe9\r\n\r\n");
    QTest::newRow("utf-8") << QByteArray("\xef\xbb\xbf[Main]\r\nk=v\r\n")
                           << QByteArray("\xef\xbb\xbf[Main]\r\nk=\xc3\xa9\r\n\r\n");
    // Sizes are given since the bytes hold NULs, at which a plain string literal would end; the
    // reference has LF line ends and the saved file CRLF.
    QTest::newRow("utf-16 le") << QByteArray("\xff\xfe[\0M\0a\0i\0n\0]\0\n\0k\0=\0v\0", 22)
                               << QByteArray("\xff\xfe[\0M\0a\0i\0n\0]\0\r\0\n\0k\0=\0\xe9\0\r\0\n\0\r\0\n\0", 32);
}

void TestProject::newFileTakesReferenceEncoding()
{
    QFETCH(QByteArray, reference);
    QFETCH(QByteArray, saved);

    // The fetched local named reference hides the member function, so this-> is needed to call it.
    this->reference(reference);
    const QString path = program() + QStringLiteral("Deutsch/app.lng");
    TLngProject project(path, program());
    project.SelectSheet(QStringLiteral("Main"));
    QCOMPARE(project.GetOriginal(0), QStringLiteral("v"));
    project.SaveSheet({QStringLiteral("é")});
    QCOMPARE(readBytes(path), saved);
}

void TestProject::existingFileKeepsItsEncoding()
{
    reference("\xef\xbb\xbf[Main]\r\nk=v\r\n");
    const QString path = program() + QStringLiteral("Deutsch/app.lng");
    // A translation without a mark keeps windows-1252, though the reference is UTF-8, so é is
    // saved as one byte.
    writeBytes(path, "[Main]\r\n");
    TLngProject project(path, program());
    project.SelectSheet(QStringLiteral("Main"));
    project.SaveSheet({QStringLiteral("é")});
    QCOMPARE(readBytes(path), QByteArray("[Main]\r\nk=\xe9\r\n\r\n"));
}

void TestProject::unreadableTranslation()
{
    reference("[Main]\r\nk=v\r\n");
    const QString path = program() + QStringLiteral("Deutsch/app.lng");
    // The size keeps the NUL after k, which makes the file unreadable.
    writeBytes(path, QByteArray("[Main]\r\nk\0=v\r\n", 14));
    try {
        TLngProject project(path, program());
        QFAIL("a project was made of an unreadable translation");
    } catch (const EFileError &e) {
        QVERIFY2(e.message().startsWith(QStringLiteral("Cannot open file \"%1\".").arg(path)),
                 qPrintable(e.message()));
    }
}

void TestProject::failedSaveKeepsTexts()
{
    reference("[Main]\r\na=A\r\nb=B\r\n");
    // The Français folder does not exist, so the first save cannot write the file.
    const QString path = program() + QStringLiteral("Français/app.lng");
    TLngProject project(path, program());
    project.SelectSheet(QStringLiteral("Main"));
    QVERIFY_THROWS_EXCEPTION(EFileError, project.SaveSheet({QStringLiteral("x"), QString()}));
    // The texts stay in the translation document though the file was not written.
    QCOMPARE(project.GetTranslation(0), QStringLiteral("x"));

    // Once the folder exists, the next save carries the earlier texts too.
    QVERIFY(QDir(FDir->path()).mkdir(QStringLiteral("Français")));
    project.SaveSheet({QStringLiteral("x"), QStringLiteral("y")});
    QCOMPARE(readBytes(path), QByteArray("[Main]\r\na=x\r\nb=y\r\n\r\n"));
}

void TestProject::refusedTextWritesNothing_data()
{
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<int>("entry");

    // Each row gives the index of the entry whose text is refused.
    QTest::newRow("line break, after a good text") << QStringList{"ok", "two\nlines", "ok"} << 1;
    QTest::newRow("a text the code page lacks, first") << QStringList{"\u0416", "ok", "ok"} << 0;
    QTest::newRow("reads back as a header, last") << QStringList{"ok", "ok", "x]"} << 2;
}

// The sheet's texts are checked before any goes into the translation: the refusal names the
// entry, and neither the document nor the file takes any of them, cleared ones included.
void TestProject::refusedTextWritesNothing()
{
    QFETCH(QStringList, texts);
    QFETCH(int, entry);
    // "[c=C" is no header but a third line of Main, so the sheet has three entries, c among them.
    reference("[Main]\r\na=A\r\nb=B\r\n[c=C\r\n");
    const QString path = program() + QStringLiteral("Deutsch/app.lng");
    const QByteArray before("[Main]\r\na=old\r\nb=old\r\n");
    writeBytes(path, before);
    TLngProject project(path, program());
    project.SelectSheet(QStringLiteral("Main"));
    QCOMPARE(project.EntryCount(), 3);
    // The empty text would clear an entry, but it lies beyond the three and is ignored.
    texts.append(QString());   // beyond the entries: ignored
    try {
        project.SaveSheet(texts);
        QFAIL("the sheet was saved");
    } catch (const ERefusedEntry &Refusal) {
        QCOMPARE(Refusal.Entry, entry);
    }
    QCOMPARE(project.GetTranslation(0), QStringLiteral("old"));
    QCOMPARE(project.GetTranslation(1), QStringLiteral("old"));
    // The refused save left the file byte for byte as it was.
    QCOMPARE(readBytes(path), before);
}

QTEST_GUILESS_MAIN(TestProject)
#include "tst_project.moc"
