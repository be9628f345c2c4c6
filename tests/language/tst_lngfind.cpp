// Finding a text in a project: the matching rules (case, whole word, accents), the same over a
// string and over a file's Windows-1252 or UTF-8 bytes, and the walk over the sheets of a project
// (across sheets, around the end, the fields searched, the rows typed in the editor, replacing).
#include "LngCodec.h"
#include "LngProjectFind.h"
#include "TestFiles.h"
#include "UProject.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

// Lays out a project in the temporary folder: the reference goes to Translate/T.lng and the
// translation to T.lng, and the project is opened on the translation with the folder as its root.
// Dir must outlive the returned project, since a QTemporaryDir removes its folder when destroyed;
// the tests declare dir first, so the project goes first.
std::unique_ptr<TLngProject> MakeProject(const QTemporaryDir &Dir, const QByteArray &Reference,
                                         const QByteArray &Translation)
{
    // The trailing slash lets the file names below be appended directly.
    const QString folder = Dir.path() + QLatin1Char('/');
    // Translate is made before the reference is written into it.
    QDir().mkpath(folder + QStringLiteral("Translate"));
    TestFiles::writeBytes(folder + QStringLiteral("Translate/T.lng"), Reference);
    TestFiles::writeBytes(folder + QStringLiteral("T.lng"), Translation);
    return std::make_unique<TLngProject>(folder + QStringLiteral("T.lng"), folder);
}

// Text in a file's encoding: Windows-1252 bytes, or UTF-8 with its mark.
QByteArray Encoded(const QString &Text, bool Utf8)
{
    // EF BB BF is the UTF-8 byte order mark; the Windows-1252 branch writes no mark.
    if (Utf8)
        return QByteArray("\xEF\xBB\xBF") + Text.toUtf8();
    QByteArray bytes;
    // A character with no Windows-1252 byte aborts the whole run, so the fixture texts must keep
    // to that code page (é and œ both have bytes there).
    if (!LngCodec::EncodeAnsi(Text, bytes))
        qFatal("not Windows-1252");
    return bytes;
}

// Three sheets; "fichier" stands in the reference of Main (row 1), the translation of Menu
// (row 0) and the key of Last (row 0).
const QString Reference = QStringLiteral("[Main]\r\nOpen=Ouvrir\r\nSave=Enregistrer le fichier\r\n"
                                         "[Menu]\r\nNew=Nouveau\r\nQuit=Quitter\r\n"
                                         "[Last]\r\nfichierKey=Clé\r\nBye=Cœur\r\n");
// Only Main and Menu are translated, and Last is searched all the same (its key hit below). In
// "Nouveau fichier, FICHIER" the hits start at 8 and 17: "Nouveau " takes 8 units, then seven
// letters and ", ".
const QString Translation = QStringLiteral("[Main]\r\nOpen=Open\r\n"
                                           "[Menu]\r\nNew=Nouveau fichier, FICHIER\r\n");

using Spot = TLngFindSpot;

} // namespace

// Each slot with a _data twin runs once per row that the twin adds, fetching its columns by name.
class TestLngFind : public QObject
{
    Q_OBJECT
private slots:
    void options_data();
    void options();
    void replaceAllInText();
    void nextAcrossSheetsAndAround_data();
    void nextAcrossSheetsAndAround();
    void backwardAndNothing();
    void fields_data();
    void fields();
    void shownRowsAreSearchedAsTyped();
    void countBefore();
    void replaceAllSkipsWhatTheFileCannotHold_data();
    void replaceAllSkipsWhatTheFileCannotHold();
};

// Each expected hit is a start and a length in UTF-16 units of the searched text, not of the
// pattern: "cœur" (4 units) covers all 5 of "COEUR", and "😀x" covers 3 units of "a😀X" from 1, the
// emoji taking two.
void TestLngFind::options_data()
{
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<bool>("matchCase");
    QTest::addColumn<bool>("wholeWord");
    QTest::addColumn<bool>("ignoreAccents");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QList<TLngFindHit>>("hits");

    using H = QList<TLngFindHit>;
    QTest::newRow("case ignored") << "fichier" << false << false << true << "Le FICHIER" << H{{3, 7}};
    QTest::newRow("case respected") << "fichier" << true << false << true << "Le FICHIER" << H{};
    QTest::newRow("case respected, same case") << "Fichier" << true << false << true << "Fichier" << H{{0, 7}};
    QTest::newRow("accents ignored: e finds é") << "cree" << false << false << true << "Créé" << H{{0, 4}};
    QTest::newRow("accents ignored: é finds e") << "créé" << false << false << true << "CREE" << H{{0, 4}};
    QTest::newRow("accents respected") << "cree" << false << false << false << "Créé" << H{};
    QTest::newRow("accents respected, case ignored") << "été" << false << false << false << "ÉTÉ" << H{{0, 3}};
    // With case respected and accents ignored, "Ete" skips "été" and finds "Été" at 4: the capital
    // survives the accent being dropped, so É counts as a capital E.
    QTest::newRow("accents ignored, case respected") << "Ete" << true << false << true << "été Été" << H{{4, 3}};
    QTest::newRow("oe finds œ") << "coeur" << false << false << true << "Cœur" << H{{0, 4}};
    QTest::newRow("œ finds OE") << "cœur" << false << false << true << "COEUR" << H{{0, 5}};
    QTest::newRow("ae finds Æ") << "aeternam" << false << false << true << "Æternam" << H{{0, 7}};
    QTest::newRow("œ kept with accents respected") << "coeur" << false << false << false << "cœur" << H{};
    // The ligature œ is matched whole or not at all; a pattern covering only one of its letters
    // finds nothing.
    QTest::newRow("never inside a ligature") << "e" << false << false << true << "œ" << H{};
    QTest::newRow("whole word: not inside") << "art" << false << true << true << "partir art" << H{{7, 3}};
    // Accented letters count as word letters, so "étés" is not the whole word "ete", while "été"
    // at 5 is.
    QTest::newRow("whole word: accented neighbours") << "ete" << false << true << true << "étés été" << H{{5, 3}};
    // A letter just before "%" does not reject the hit, so "%d" is found at 1 in "a%d b".
    QTest::newRow("whole word: marker") << "%d" << false << true << true << "a%d b" << H{{1, 2}};
    QTest::newRow("part of word allowed") << "art" << false << false << true << "partir" << H{{1, 3}};
    // After a hit the search resumes at its end: "aaaaa" gives hits at 0 and 2, and the fifth a is
    // left alone.
    QTest::newRow("no overlap") << "aa" << false << false << true << "aaaaa" << H{{0, 2}, {2, 2}};
    QTest::newRow("marks only match nothing") << "\u0301" << false << false << true << "é" << H{};
    // An empty pattern finds nothing rather than a hit at every position.
    QTest::newRow("empty pattern") << "" << false << false << true << "abc" << H{};
    QTest::newRow("euro sign") << "€" << false << false << true << "5 €" << H{{2, 1}};
    QTest::newRow("outside the first plane") << "😀x" << false << false << true << "a😀X" << H{{1, 3}};
    QTest::newRow("Cyrillic case") << "файл" << false << false << true << "ФАЙЛ" << H{{0, 4}};
}

// The same matches over the decoded text, its Windows-1252 bytes and its UTF-8 bytes.
void TestLngFind::options()
{
    QFETCH(QString, pattern);
    QFETCH(bool, matchCase);
    QFETCH(bool, wholeWord);
    QFETCH(bool, ignoreAccents);
    QFETCH(QString, text);
    QFETCH(QList<TLngFindHit>, hits);

    // The options brace keeps the column order: match case, whole word, ignore accents.
    const TLngFindPattern find(pattern, {matchCase, wholeWord, ignoreAccents});
    QCOMPARE(find.FindAll(text), hits);
    QCOMPARE(find.CountIn(QStringView(text)), hits.size());
    // Bytes are counted with the rule of their code page: Unicode for UTF-8, Ansi for
    // Windows-1252.
    QCOMPARE(find.CountIn(text.toUtf8(), LngFold::TRule::Unicode), hits.size());
    QByteArray ansi;
    // Rows whose text has no Windows-1252 form (Cyrillic, the emoji) skip this count; "€" is kept,
    // as byte 0x80.
    if (LngCodec::EncodeAnsi(text, ansi))
        QCOMPARE(find.CountIn(ansi, LngFold::TRule::Ansi), hits.size());
    QCOMPARE(find.FoundIn(text.toUtf8(), LngFold::TRule::Unicode), !hits.isEmpty());
}

void TestLngFind::replaceAllInText()
{
    // Default options ignore case, take "oe" for "œ" and allow hits inside words, as the three
    // replacements show.
    const TLngFindPattern find(QStringLiteral("oeuvre"), {});
    int count = 0;
    // Only the matched letters are replaced: the "s" of "œuvres" and the "man" of "manœuvre" stay.
    QCOMPARE(find.ReplaceAll(u"Œuvre, œuvres et manœuvre", u"travail", &count),
             QStringLiteral("travail, travails et mantravail"));
    QCOMPARE(count, 3);
}

void TestLngFind::nextAcrossSheetsAndAround_data()
{
    QTest::addColumn<bool>("utf8");
    QTest::newRow("Windows-1252") << false;
    QTest::newRow("UTF-8") << true;
}

void TestLngFind::nextAcrossSheetsAndAround()
{
    QFETCH(bool, utf8);
    QTemporaryDir dir;
    auto project = MakeProject(dir, Encoded(Reference, utf8), Encoded(Translation, utf8));
    const QStringList sheets = project->FOriginal.FSheets;
    QCOMPARE(sheets, QStringList({"Main", "Menu", "Last"}));
    // The three flags choose the fields searched: reference text, translation, key.
    const TLngProjectFind find(*project, sheets, TLngFindPattern(QStringLiteral("fichier"), {}),
                               {true, true, true});

    // Set to true first, so the check below shows that Next clears it when the search does not go
    // round.
    bool wrapped = true;
    // A start of -1 puts the search before the row's texts, so Menu row 0 is searched itself; its
    // reference "Nouveau" holds nothing and the first hit is in its translation.
    auto spot = find.Next(Spot{1, 0, TLngFindField::Original, -1, 0}, true, &wrapped);
    QCOMPARE(*spot, (Spot{1, 0, TLngFindField::Translation, 8, 7}));
    QVERIFY(!wrapped);
    spot = find.Next(*spot, true, &wrapped);
    QCOMPARE(*spot, (Spot{1, 0, TLngFindField::Translation, 17, 7}));
    spot = find.Next(*spot, true, &wrapped);
    // Last has no translation, yet its key "fichierKey" is found at 0.
    QCOMPARE(*spot, (Spot{2, 0, TLngFindField::Key, 0, 7}));
    QVERIFY(!wrapped);
    spot = find.Next(*spot, true, &wrapped);
    // Past the end the search goes round to Main, whose reference "Enregistrer le fichier" holds
    // the word at 15, and wrapped reports the turn.
    QCOMPARE(*spot, (Spot{0, 1, TLngFindField::Original, 15, 7}));
    QVERIFY(wrapped);

    qint64 total = 0;
    for (int sheet = 0; sheet < sheets.size(); ++sheet)
        total += find.CountSheet(sheet);
    // One hit in Main's reference, two in Menu's translation and one in Last's key.
    QCOMPARE(total, 4);
}

void TestLngFind::backwardAndNothing()
{
    QTemporaryDir dir;
    auto project = MakeProject(dir, Encoded(Reference, false), Encoded(Translation, false));
    const QStringList sheets = project->FOriginal.FSheets;
    const TLngFindPattern pattern(QStringLiteral("coeur"), {});
    const TLngProjectFind find(*project, sheets, pattern, {});
    bool wrapped = false;
    // From the first row of the first sheet, backwards: around the start to the last sheet.
    auto spot = find.Next(Spot{0, 0, TLngFindField::Original, -1, 0}, false, &wrapped);
    // Nothing lies before the first row, so the search goes round to Last, row 1, where "Cœur"
    // fills 4 units from 0.
    QCOMPARE(*spot, (Spot{2, 1, TLngFindField::Original, 0, 4}));
    QVERIFY(wrapped);
    // The only match, found again from itself only after going around.
    spot = find.Next(*spot, true, &wrapped);
    QCOMPARE(*spot, (Spot{2, 1, TLngFindField::Original, 0, 4}));
    QVERIFY(wrapped);

    const TLngProjectFind none(*project, sheets, TLngFindPattern(QStringLiteral("absent"), {}), {});
    // With no hit anywhere Next returns nothing and leaves wrapped false.
    QVERIFY(!none.Next(Spot{1, 1, TLngFindField::Original, -1, 0}, true, &wrapped));
    QVERIFY(!wrapped);
    // The wrapped pointer may be left out.
    QVERIFY(!none.Next(Spot{1, 1, TLngFindField::Original, -1, 0}, false));
}

void TestLngFind::fields_data()
{
    QTest::addColumn<bool>("original");
    QTest::addColumn<bool>("translation");
    QTest::addColumn<bool>("key");
    QTest::addColumn<qint64>("count");

    // "fichier" stands once in a reference text, twice in a translation, once in a key.
    QTest::newRow("original") << true << false << false << qint64(1);
    QTest::newRow("translation") << false << true << false << qint64(2);
    QTest::newRow("key") << false << false << true << qint64(1);
    QTest::newRow("original and translation") << true << true << false << qint64(3);
    QTest::newRow("none") << false << false << false << qint64(0);
}

void TestLngFind::fields()
{
    QFETCH(bool, original);
    QFETCH(bool, translation);
    QFETCH(bool, key);
    QFETCH(qint64, count);
    // Both code pages run within one row, each in a fresh folder that goes away with its loop
    // pass.
    for (bool utf8 : {false, true}) {
        QTemporaryDir dir;
        auto project = MakeProject(dir, Encoded(Reference, utf8), Encoded(Translation, utf8));
        const QStringList sheets = project->FOriginal.FSheets;
        const TLngProjectFind find(*project, sheets, TLngFindPattern(QStringLiteral("fichier"), {}),
                                   {original, translation, key});
        qint64 total = 0;
        for (int sheet = 0; sheet < sheets.size(); ++sheet)
            total += find.CountSheet(sheet);
        QCOMPARE(total, count);
        // A default Spot starts at the beginning; Next finds a spot exactly when some searched
        // field holds the word.
        QCOMPARE(bool(find.Next(Spot{}, true)), count > 0);
    }
}

// The shown sheet is read from the editor's rows, where typed texts stand before any save.
void TestLngFind::shownRowsAreSearchedAsTyped()
{
    QTemporaryDir dir;
    auto project = MakeProject(dir, Encoded(Reference, false), Encoded(Translation, false));
    const QStringList sheets = project->FOriginal.FSheets;
    // Sheet and Count describe the editor's sheet (Menu, two rows), and Text gives each field's
    // current text by row.
    TLngShownRows shown;
    shown.Sheet = 1;
    shown.Count = 2;
    shown.Text = [](int row, TLngFindField field) {
        // Only row 1's translation holds the word, while the file's own Menu translation on row 0
        // holds it twice.
        if (field == TLngFindField::Translation)
            return row == 1 ? QStringLiteral("Un fichier tapé") : QString();
        return QStringLiteral("x");
    };
    const TLngProjectFind find(*project, sheets, TLngFindPattern(QStringLiteral("fichier"), {}),
                               {false, true, false}, shown);
    // One, not two: for the shown sheet the rows given here take the place of what the file holds.
    QCOMPARE(find.CountSheet(1), 1);
    // Main yields nothing, as only translations are searched and its hit is in a reference text,
    // so the first hit is the typed one at 3.
    QCOMPARE(*find.Next(Spot{}, true), (Spot{1, 1, TLngFindField::Translation, 3, 7}));
}

void TestLngFind::countBefore()
{
    QTemporaryDir dir;
    auto project = MakeProject(dir, Encoded(Reference, true), Encoded(Translation, true));
    const TLngProjectFind find(*project, project->FOriginal.FSheets,
                               TLngFindPattern(QStringLiteral("fichier"), {}), {});
    // CountBefore gives the number of hits ahead of the spot. Main's hit in a reference text,
    // which the default fields search (backwardAndNothing finds one), is not counted, so the count
    // runs over the spot's own sheet only.
    QCOMPARE(find.CountBefore(Spot{1, 0, TLngFindField::Translation, 8, 7}), 0);
    QCOMPARE(find.CountBefore(Spot{1, 0, TLngFindField::Translation, 17, 7}), 1);
    // Both translation hits of row 0 lie before row 1.
    QCOMPARE(find.CountBefore(Spot{1, 1, TLngFindField::Original, -1, 0}), 2);
}

void TestLngFind::replaceAllSkipsWhatTheFileCannotHold_data()
{
    QTest::addColumn<bool>("utf8");
    QTest::addColumn<QString>("with");
    // changes counts rows changed, skipped counts rows refused, and after is the new translation
    // of Menu's New.
    QTest::addColumn<int>("changes");
    QTest::addColumn<int>("skipped");
    QTest::addColumn<QString>("after");

    QTest::newRow("Windows-1252, Western text") << false << "dossier" << 1 << 0 << "Nouveau dossier, dossier";
    QTest::newRow("Windows-1252, Cyrillic refused") << false << "файл" << 0 << 1 << "";
    QTest::newRow("UTF-8, Cyrillic") << true << "файл" << 1 << 0 << "Nouveau файл, файл";
    // A line break is refused even in UTF-8, where every character has bytes.
    QTest::newRow("line break refused") << true << "a\nb" << 0 << 1 << "";
}

void TestLngFind::replaceAllSkipsWhatTheFileCannotHold()
{
    QFETCH(bool, utf8);
    QFETCH(QString, with);
    QFETCH(int, changes);
    QFETCH(int, skipped);
    QFETCH(QString, after);

    QTemporaryDir dir;
    auto project = MakeProject(dir, Encoded(Reference, utf8), Encoded(Translation, utf8));
    // Original texts are searched too, but only translations are ever replaced.
    const TLngProjectFind find(*project, project->FOriginal.FSheets,
                               TLngFindPattern(QStringLiteral("fichier"), {}), {true, true, true});
    QStringList refused;
    int replaced = 0;
    // ReplaceAll returns the changed rows, fills refused with one message per row left alone and
    // sets replaced to the number of hits replaced.
    const QList<TLngTextChange> list = find.ReplaceAll(with, &refused, &replaced);
    QCOMPARE(list.size(), changes);
    QCOMPARE(refused.size(), skipped);
    // Each changed row held two hits, "fichier" and "FICHIER"; a refused row adds none.
    QCOMPARE(replaced, changes * 2);
    if (changes) {
        // The one change is Menu, row 0, key New, with its text before and after.
        QCOMPARE(list[0].Sheet, 1);
        QCOMPARE(list[0].Row, 0);
        QCOMPARE(list[0].Key, QStringLiteral("New"));
        QCOMPARE(list[0].Before, QStringLiteral("Nouveau fichier, FICHIER"));
        QCOMPARE(list[0].After, after);
    }
    if (skipped)
        QVERIFY2(refused[0].startsWith(QStringLiteral("fiche « Menu », clé « New » : ")),
                 qPrintable(refused[0]));
}

QTEST_GUILESS_MAIN(TestLngFind)
#include "tst_lngfind.moc"
