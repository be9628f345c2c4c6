// velmora-lng check and stats over a pair in which every check fires once, and over a clean
// pair of near misses in which none does; the checks chosen by name.

#include "LngCheckTable.h"
#include "TestFiles.h"
#include "TestProcess.h"

#include <QStringConverter>
#include <QTemporaryDir>
#include <QtTest>

using TestFiles::writeBytes;
using TestProcess::TRun;

namespace {

// The reference, a sheet of one entry per check, then a key and a sheet standing twice.
const char *const Reference =
    "[::Projet Info::]\n"
    "Author=A\n"
    "[Main]\n"
    "fontLabel=Police : %s, %d pt\n"
    "sep=Ouvrir|Ouvre un fichier\n"
    "acc=&Fichier\n"
    "amp=Noir && blanc\n"
    "pct=Progression : %d %%\n"
    "punct=Enregistrer ?\n"
    "num=Au moins 8 caractères\n"
    "brk=Taille (Ko)\n"
    "spc=Nom du fichier\n"
    "word=Ouvrir le fichier\n"
    "url=Voir https://velmora.fr/aide\n"
    "esc=Ligne 1\\nLigne 2\n"
    "tag=<b>Attention</b>\n"
    "same=&Appliquer\n"
    "plural=%d fichier(s) :\n"
    "dec=Taille : 2,5 Mo\n"
    "idx=Copier %0:s vers %1:s\n"
    "twice=Un\n"
    "twice=Deux\n"
    "[Old]\n"
    "x=Ancien\n"
    "[Old]\n"
    "x=Nouveau\n";

// Every check fails once; the last three entries are near misses.
const char *const Faulty =
    "[Main]\n"
    "fontLabel=Font: %d, %s pt\n"
    "sep=Open\n"
    "acc=File\n"
    "amp=Black & white\n"
    "pct=Progress: %d%\n"
    "punct=Save\n"
    "num=At least 80 characters\n"
    "brk=Size (KB\n"
    "spc=File  name\n"
    "word=Open the the file\n"
    "url=See https://velmora.com/help\n"
    "esc=Line 1 Line 2\n"
    "tag=<b>Warning\n"
    "same=x\n"
    "same=&Appliquer\n"
    "plural=%d files:\n"
    "dec=Size: 2.5 MB\n"
    "idx=Copy to %1:s from %0:s\n"
    "twice=One\n"
    "gone=x\n"
    "[Old]\n"
    "x=Old one\n"
    "[Old]\n"
    "x=Old two\n";

// The same entries translated right, French typography and all left behind.
const char *const Clean =
    "[Main]\n"
    "fontLabel=Font: %s, %d pt\n"
    "sep=Open|Opens a file\n"
    "acc=&File\n"
    "amp=Black && white\n"
    "pct=Progress: %d%%\n"
    "punct=Save?\n"
    "num=At least 8 characters\n"
    "brk=Size (KB)\n"
    "spc=File name\n"
    "word=Open the file\n"
    "url=See https://velmora.fr/aide\n"
    "esc=Line 1\\nLine 2\n"
    "tag=<b>Warning</b>\n"
    "same=&Appliquer\n"
    "plural=%d file(s):\n"
    "dec=Size: 2.5 MB\n"
    "idx=Copy to %1:s from %0:s\n"
    "twice=One\n"
    "[Old]\n"
    "x=Old\n";

// What check prints for Faulty, every check on.
const char *const FaultyFindings =
    "TR:2: sheet \"Main\", key \"fontLabel\": \"%d\" stands where the reference has \"%s\": unindexed specifiers must keep the reference's order\n"
    "TR:3: sheet \"Main\", key \"sep\": 1 \"|\" in the reference, 0 in the translation\n"
    "TR:4: sheet \"Main\", key \"acc\": accelerator \"&\" is missing from the translation\n"
    "TR:5: sheet \"Main\", key \"amp\": \"&&\" (an ampersand) written \"&\" in the translation\n"
    "TR:6: sheet \"Main\", key \"pct\": \"%%\" (a percent sign) written \"%\" in the translation\n"
    "TR:7: sheet \"Main\", key \"punct\": final \"?\" is missing from the translation\n"
    "TR:8: sheet \"Main\", key \"num\": number \"8\" is missing from the translation\n"
    "TR:9: sheet \"Main\", key \"brk\": \"()\" unbalanced in the translation: 1 opening, 0 closing\n"
    "TR:10: sheet \"Main\", key \"spc\": double space in the translation\n"
    "TR:11: sheet \"Main\", key \"word\": word repeated in the translation: \"the the\"\n"
    "TR:12: sheet \"Main\", key \"url\": address \"https://velmora.fr/aide\" is missing from the translation\n"
    "TR:13: sheet \"Main\", key \"esc\": \"\\n\" is missing from the translation\n"
    "TR:14: sheet \"Main\", key \"tag\": \"</b>\" is missing from the translation\n"
    "TR:15: sheet \"Main\", key \"same\": hidden by the same key on line 16\n"
    "TR:21: sheet \"Main\", key \"gone\": not in the reference sheet (obsolete)\n"
    "TR:22: sheet \"Old\": stands twice (lines 22 and 24); only the last is read\n"
    "REF:22: sheet \"Main\", key \"twice\": the key stands higher up, on line 21, whose texts are read in place of this line's; the entry is counted once\n"
    "REF:23: sheet \"Old\": stands twice (lines 23 and 25); only the last is read\n";

// Turns a test text into file bytes with CRLF line ends, in the encoding its name gives. Any name
// other than "windows-1252" or "utf-8" yields UTF-16LE.
QByteArray encoded(const char *text, const QString &encoding)
{
    // The conversion keeps the line count, so the line numbers in FaultyFindings hold for every
    // encoding.
    const QString s = QString::fromUtf8(text).replace(u'\n', QStringLiteral("\r\n"));
    if (encoding == QLatin1String("windows-1252"))
        return s.toLatin1();   // every character of these texts is Latin-1
    // The UTF-8 row starts with a mark, as the UTF-16 row does through WriteBom.
    if (encoding == QLatin1String("utf-8"))
        return "\xef\xbb\xbf" + s.toUtf8();
    // WriteBom puts a byte order mark in front of the little-endian text.
    QStringEncoder utf16(QStringConverter::Utf16LE, QStringConverter::Flag::WriteBom);
    return utf16.encode(s);
}

// Writes both files into a fresh temporary folder, runs the tool, and returns its output. The
// folder is removed when dir goes out of scope, after the run has finished.
TRun runPair(const QString &command, const QByteArray &reference, const QByteArray &translation,
             const QStringList &options = {})
{
    QTemporaryDir dir;
    writeBytes(dir.filePath("ref.lng"), reference);
    writeBytes(dir.filePath("tr.lng"), translation);
    // Argument order: command, then options, then the reference path, then the translation path.
    TRun result = TestProcess::Run(QStringLiteral(VELMORA_LNG), QStringList{command} + options
                                   + QStringList{dir.filePath("ref.lng"), dir.filePath("tr.lng")});
    // Only stdout gets the temporary paths replaced by REF and TR, so expected findings do not
    // depend on the folder. stderr is compared as it stands.
    result.out.replace(dir.filePath("ref.lng").toUtf8(), "REF");
    result.out.replace(dir.filePath("tr.lng").toUtf8(), "TR");
    return result;
}

} // namespace

class TestLngChecks : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs each private slot as a test; a slot ending in _data gives the rows of the test
    // with the same name.
    void everyCheckOnce_data();
    void everyCheckOnce();
    void chosenChecks_data();
    void chosenChecks();
    void unknownCheck_data();
    void unknownCheck();
    void statsCountsOnce();
    void readmeListsEveryCheck();
};

void TestLngChecks::everyCheckOnce_data()
{
    QTest::addColumn<QString>("encoding");
    // The row names double as the encoding names that encoded() understands.
    for (const char *encoding : {"windows-1252", "utf-8", "utf-16le"})
        QTest::newRow(encoding) << QString::fromLatin1(encoding);
}

// The same findings whatever the files' encoding; the clean pair has none, also as stats counts.
void TestLngChecks::everyCheckOnce()
{
    QFETCH(QString, encoding);
    const QByteArray reference = encoded(Reference, encoding);

    const TRun faulty = runPair("check", reference, encoded(Faulty, encoding));
    QCOMPARE(QString::fromUtf8(faulty.out), QString::fromUtf8(FaultyFindings));
    QCOMPARE(QString::fromUtf8(faulty.err), QString());
    // Findings give exit code 1.
    QCOMPARE(faulty.code, 1);

    // Reference itself repeats "twice" and [Old], so the duplicates check would report REF lines
    // even for a clean translation.
    const TRun clean = runPair("check", reference, encoded(Clean, encoding), {"--skip=duplicates"});
    QCOMPARE(QString::fromUtf8(clean.out), QString());
    QCOMPARE(clean.code, 0);

    // stats counts an entry with problems once, as the window tints it; the key and the sheet
    // standing twice in the reference count once.
    const TRun stats = runPair("stats", reference, encoded(Faulty, encoding), {"--tsv"});
    // Main has 18 entries because "twice" counts once. The 13 problems are the 13 entries of TR:2
    // to TR:14. The hidden "same" and the obsolete "gone" are not among them, and Old counts its
    // last section's single entry.
    QCOMPARE(QString::fromUtf8(stats.out), QStringLiteral("sheet\tentries\ttranslated\tuntranslated\tproblems\n"
                                                          "Main\t18\t18\t0\t13\n"
                                                          "Old\t1\t1\t0\t0\n"
                                                          "TOTAL\t19\t19\t0\t13\n"));
    // stats gets no --skip here and still finds no problem in Clean.
    const TRun cleanStats = runPair("stats", reference, encoded(Clean, encoding), {"--tsv"});
    QCOMPARE(QString::fromUtf8(cleanStats.out), QStringLiteral("sheet\tentries\ttranslated\tuntranslated\tproblems\n"
                                                               "Main\t18\t18\t0\t0\n"
                                                               "Old\t1\t1\t0\t0\n"
                                                               "TOTAL\t19\t19\t0\t0\n"));
}

void TestLngChecks::chosenChecks_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QString>("translation");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("out");

    // Only the numbers and tags findings from Faulty remain.
    QTest::newRow("--checks: those named only")
        << QStringList{"--checks=numbers,tags"} << QString::fromUtf8(Faulty) << 1
        << "TR:8: sheet \"Main\", key \"num\": number \"8\" is missing from the translation\n"
           "TR:14: sheet \"Main\", key \"tag\": \"</b>\" is missing from the translation\n";
    // The duplicates check also reports the key and the sheet that Reference repeats.
    QTest::newRow("--checks: obsolete and duplicates")
        << QStringList{"--checks=obsolete,duplicates"} << QString::fromUtf8(Faulty) << 1
        << "TR:15: sheet \"Main\", key \"same\": hidden by the same key on line 16\n"
           "TR:21: sheet \"Main\", key \"gone\": not in the reference sheet (obsolete)\n"
           "TR:22: sheet \"Old\": stands twice (lines 22 and 24); only the last is read\n"
           "REF:22: sheet \"Main\", key \"twice\": the key stands higher up, on line 21, whose texts are read in "
           "place of this line's; the entry is counted once\n"
           "REF:23: sheet \"Old\": stands twice (lines 23 and 25); only the last is read\n";
    // All fifteen names, the same list the unknown-check error gives. With none left, nothing is
    // printed and the exit code is 0.
    QTest::newRow("--skip: every check skipped")
        << QStringList{"--skip=specifiers,separators,accelerator,ampersand,percent,punctuation,numbers,brackets,"
                       "spaces,words,urls,escapes,tags,duplicates,obsolete"}
        << QString::fromUtf8(Faulty) << 0 << "";
    // The later --skip=numbers takes away the only check that --checks chose, so nothing runs.
    QTest::newRow("--skip then --checks: the last word counts")
        << QStringList{"--checks=numbers", "--skip=numbers"} << QString::fromUtf8(Faulty) << 0 << "";
    QTest::newRow("--identical: a note, not a problem")
        << QStringList{"--identical", "--skip=duplicates"} << QString::fromUtf8(Clean) << 0
        << "TR:15: sheet \"Main\", key \"same\": identical to the reference text\n";
}

void TestLngChecks::chosenChecks()
{
    QFETCH(QStringList, options);
    QFETCH(QString, translation);
    QFETCH(int, code);
    QFETCH(QString, out);
    // Every row uses UTF-8 files against the same Reference.
    const TRun result = runPair("check", encoded(Reference, "utf-8"), encoded(qPrintable(translation), "utf-8"),
                                options);
    QCOMPARE(QString::fromUtf8(result.out), out);
    QCOMPARE(QString::fromUtf8(result.err), QString());
    QCOMPARE(result.code, code);
}

void TestLngChecks::unknownCheck_data()
{
    QTest::addColumn<QString>("option");
    QTest::addColumn<QString>("unknown");
    // The valid "numbers" comes first; only the unknown name is quoted in the error.
    QTest::newRow("--checks") << "--checks=numbers,number" << "number";
    // Names compare with letter case, so "Tags" is refused even though "tags" exists.
    QTest::newRow("--skip") << "--skip=Tags" << "Tags";
}

// A name that is none of the table's is refused before the files are read, with the names.
void TestLngChecks::unknownCheck()
{
    QFETCH(QString, option);
    QFETCH(QString, unknown);
    // The paths do not exist, so a run that got this far without refusing would fail on reading
    // the files instead.
    const TRun result = TestProcess::Run(QStringLiteral(VELMORA_LNG),
                                         {"check", option, "/nonexistent/ref.lng", "/nonexistent/tr.lng"});
    // A refused option gives exit code 2 and writes nothing to stdout.
    QCOMPARE(result.code, 2);
    QCOMPARE(QString::fromUtf8(result.out), QString());
    QCOMPARE(QString::fromUtf8(result.err),
             QStringLiteral("velmora-lng: unknown check \"%1\" in %2 (the checks: specifiers, separators, "
                            "accelerator, ampersand, percent, punctuation, numbers, brackets, spaces, words, "
                            "urls, escapes, tags, duplicates, obsolete)\n")
                 .arg(unknown, option));
}

// A sheet standing twice is counted once, from its last section, as the editor reads it; a
// translation sheet standing twice is read from its last section too.
void TestLngChecks::statsCountsOnce()
{
    const QByteArray reference("[Main]\r\na=Un\r\nb=Deux\r\nc=Trois\r\nd=Quatre\r\n[Other]\r\nk=v\r\n[Main]\r\n"
                               "a=Un\r\nb=Deux\r\nc=Trois\r\n");
    // Only the last Main section is read, so only "a" counts as translated: 3 entries, 1
    // translated, 2 untranslated.
    const QByteArray translation("[Main]\r\na=One\r\nb=Two\r\nc=Three\r\n[Main]\r\na=One\r\n");
    const TRun stats = runPair("stats", reference, translation, {"--tsv"});
    // Other has no translation, so its one entry is untranslated. It comes before Main, which
    // matches the place of Main's last section after Other.
    QCOMPARE(QString::fromUtf8(stats.out), QStringLiteral("sheet\tentries\ttranslated\tuntranslated\tproblems\n"
                                                          "Other\t1\t0\t1\t0\n"
                                                          "Main\t3\t1\t2\t0\n"
                                                          "TOTAL\t4\t1\t3\t0\n"));
    const TRun check = runPair("check", reference, translation);
    // Untranslated entries are no problems here; only the two repeated sheets are reported, with
    // their first and last lines.
    QCOMPARE(QString::fromUtf8(check.out),
             QStringLiteral("TR:1: sheet \"Main\": stands twice (lines 1 and 5); only the last is read\n"
                            "REF:1: sheet \"Main\": stands twice (lines 1 and 8); only the last is read\n"));
    // The repeated-sheet findings alone give exit code 1.
    QCOMPARE(check.code, 1);
}

// The README's table of checks has a row per check of the table, in its order, with an example.
void TestLngChecks::readmeListsEveryCheck()
{
    QFile readme(QStringLiteral(VELMORA_SOURCE_DIR "/README.md"));
    QVERIFY(readme.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(readme.readAll());
    qsizetype from = 0;
    // from moves past each row that is found, so the rows must also appear in the table's order.
    for (const LngCheckTable::TRow &row : LngCheckTable::Rows()) {
        const QString start = QStringLiteral("\n| `%1` | ").arg(QLatin1String(row.name));
        const qsizetype at = text.indexOf(start, from);
        // The pattern starts with a line break, so a match cannot be at 0, and indexOf returns -1
        // when the row is absent.
        QVERIFY2(at > 0, qPrintable("README lacks the row of " + start.trimmed()));
        const QString line = text.mid(at + 1, text.indexOf(u'\n', at + 1) - at - 1);
        // A row such as "| `numbers` | text | example |" has exactly two inner " | ", which makes
        // three cells.
        QCOMPARE(line.count(QStringLiteral(" | ")), 2);
        // section 2 gives "example |", and chopped(2) removes the closing " |"; the example cell
        // that remains must not be empty.
        QVERIFY2(!line.section(QStringLiteral(" | "), 2).chopped(2).trimmed().isEmpty(), qPrintable(line));
        // The next search starts just after this row's line break.
        from = at + 1;
    }
}

QTEST_GUILESS_MAIN(TestLngChecks)
#include "tst_lngchecks.moc"
