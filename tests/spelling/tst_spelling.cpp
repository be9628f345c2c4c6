// The spelling core over the installed Debian dictionaries: which words of a text are looked
// up, which are unknown, the language table, the personal word list, the check of a pair of
// files.
#include "EFileError.h"
#include "SpellChecker.h"
#include "SpellDictionary.h"
#include "SpellLanguages.h"
#include "SpellPersonalWords.h"
#include "SpellProjectCheck.h"
#include "SpellWords.h"
#include "TestFiles.h"
#include "TLngDocument.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

// Qt Test runs each private slot as a test function, and a slot named X_data fills the rows that
// slot X reads back with QFETCH, once per row.
class TestSpelling : public QObject
{
    Q_OBJECT

private slots:
    void installedDictionaries();
    void unknownWords_data();
    void unknownWords();
    void wordPlaces();
    void languageTable_data();
    void languageTable();
    void personalWordsShared();
    void personalWordsFileEndsWithoutBreak();
    void personalWordsUnwritable();
    void ignoreAndCache();
    void projectCheck_data();
    void projectCheck();
};

// Checks that TSpellDictionary::Installed lists all eleven tags the later rows rely on, so a
// missing system dictionary fails here by name rather than as a confusing mismatch further down.
void TestSpelling::installedDictionaries()
{
    const QStringList installed = TSpellDictionary::Installed();
    for (const char *tag : {"en_US", "en_GB", "de_DE", "es_ES", "it_IT", "pt_PT", "pt_BR", "nl_NL",
                            "pl_PL", "ru_RU", "fr_FR"})
        QVERIFY2(installed.contains(QLatin1String(tag)), tag);
    // A tag outside the installed list still constructs a dictionary, but one whose IsOpen reports
    // false.
    QVERIFY(!TSpellDictionary(QStringLiteral("tlh")).IsOpen());
}

// Each row gives a dictionary tag, a text, an optional reference text and the unknown words
// expected, in the order they appear in the text.
void TestSpelling::unknownWords_data()
{
    QTest::addColumn<QString>("tag");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("reference");
    QTest::addColumn<QStringList>("unknown");

    const QStringList none;
    QTest::newRow("plain typo") << "en_US" << "Open the wrod file" << "" << QStringList{"wrod"};
    // Format specifiers are expected to split or vanish: "%dfiles" leaves "files", which is known,
    // and "%%" leaves nothing to look up, so only "itemz" is reported.
    QTest::newRow("specifiers split words")
        << "en_US" << "Found %s itemz, %0:s done %% %.2f %dfiles" << "" << QStringList{"itemz"};
    // '|' separates words, so "Opne" is isolated and reported on its own.
    QTest::newRow("separator") << "en_US" << "Open|Opne a file" << "" << QStringList{"Opne"};
    // An '&' inside a word is dropped before the lookup, so "Sa&ve" is checked as "Save".
    QTest::newRow("accelerator inside a word")
        << "en_US" << "&Open and Sa&ve teh file" << "" << QStringList{"teh"};
    QTest::newRow("double ampersand") << "en_US" << "Tom&&Jerry" << "" << none;
    // Words that also occur in the reference text are expected to pass, so "Velmorra" and "QTT"
    // are not reported.
    QTest::newRow("reference words kept")
        << "en_US" << "Velmorra uses QTT widgets" << "Velmorra utilise Qtt" << none;
    // Numbers, words holding digits and words holding underscores are all expected to be skipped.
    QTest::newRow("numbers, digits, underscores")
        << "en_US" << "Version 12.5 of the x64 build uses MAX_PATH and 3rd" << "" << none;
    // Links, mail addresses, paths and file names are skipped as a whole, even though each one
    // holds a misspelt part.
    QTest::newRow("addresses")
        << "en_US"
        << "See https://exmaple.org/pagee, www.exmaple.com, bob@exmaple.org, /usr/sharre/velmora, "
           "C:\\Temp\\fichierr.txt and readme.txxt"
        << "" << none;
    // Straight and typographic apostrophes are both accepted inside an English word.
    QTest::newRow("English apostrophes") << "en_US" << "don't and don\u2019t, but dnot" << ""
                                         << QStringList{"dnot"};
    // A hyphenated word is reported whole ("well-knwon"), not only its misspelt half.
    QTest::newRow("English hyphens") << "en_US" << "a well-known e-mail, a well-knwon tool" << ""
                                     << QStringList{"well-knwon"};
    // Quotes and hyphens around a word are stripped from the word that is reported.
    QTest::newRow("quotes around a word") << "en_US" << "'wrod' -teh- \"recieve\"" << ""
                                          << QStringList{"wrod", "teh", "recieve"};
    // The dictionary decides: with en_GB "colour" is known and "color" is reported.
    QTest::newRow("British spelling") << "en_GB" << "The colour of the color" << ""
                                      << QStringList{"color"};
    // French elisions and hyphenated words pass, and the typographic apostrophe of "l’aplication"
    // comes back as a straight one in the reported word.
    QTest::newRow("French apostrophes and hyphens")
        << "fr_FR" << "L'application s'ouvre aujourd'hui, peut-être ; l\u2019aplication" << ""
        << QStringList{"l'aplication"};
    QTest::newRow("French accelerator") << "fr_FR" << "&Fichier, Ouvrir le fichierr" << ""
                                        << QStringList{"fichierr"};
    // Letters outside ASCII (ß, ö, Cyrillic, Polish and Portuguese letters) belong to words and
    // are looked up like any other letter.
    QTest::newRow("German") << "de_DE" << "Die Straße ist schön, die Strase nicht" << ""
                            << QStringList{"Strase"};
    QTest::newRow("Russian") << "ru_RU" << "Открыть файл и фйал" << "" << QStringList{"фйал"};
    QTest::newRow("Polish") << "pl_PL" << "Otwórz plik i plki" << "" << QStringList{"plki"};
    QTest::newRow("Brazilian Portuguese") << "pt_BR" << "Abrir o arquivo e o arqivo" << ""
                                          << QStringList{"arqivo"};
}

void TestSpelling::unknownWords()
{
    QFETCH(QString, tag);
    QFETCH(QString, text);
    QFETCH(QString, reference);
    QFETCH(QStringList, unknown);
    // An empty settings path is given, as in every test here that does not look at the personal
    // word list.
    TSpellChecker checker(tag, QString());
    QVERIFY(checker.IsOpen());
    QStringList found;
    for (const SpellWords::TWord &w : checker.Misspelt(text, reference))
        found << w.word;
    QCOMPARE(found, unknown);
    // HasMisspelt must agree with Misspelt: true exactly when at least one word is reported.
    QCOMPARE(checker.HasMisspelt(text, reference), !unknown.isEmpty());
}

void TestSpelling::wordPlaces()
{
    // The underline covers the word as it stands, the accelerator included.
    const QList<SpellWords::TWord> words = SpellWords::Split(u"&Fichier %d l\u2019app|Fi&n");
    QCOMPARE(words.size(), 3);
    QCOMPARE(words[0], (SpellWords::TWord{0, 8, QStringLiteral("Fichier")}));
    QCOMPARE(words[1], (SpellWords::TWord{12, 5, QStringLiteral("l'app")}));
    QCOMPARE(words[2], (SpellWords::TWord{18, 4, QStringLiteral("Fin")}));
}

// Rows map a language as a user may write it (the table's French names, an English name or a tag)
// to the table's tag, and then to the installed dictionary that serves that tag.
void TestSpelling::languageTable_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("tag");         // the table's tag
    QTest::addColumn<QString>("dictionary");  // the installed dictionary that serves it

    QTest::newRow("Anglais") << "Anglais" << "en_US" << "en_US";
    QTest::newRow("Anglais (Royaume-Uni)") << "Anglais (Royaume-Uni)" << "en_GB" << "en_GB";
    // Case and surrounding blanks are ignored when a name is matched.
    QTest::newRow("case and blanks") << "  ANGLAIS  " << "en_US" << "en_US";
    QTest::newRow("Allemand") << "Allemand" << "de_DE" << "de_DE";
    QTest::newRow("Espagnol") << "Espagnol" << "es_ES" << "es_ES";
    QTest::newRow("Italien") << "Italien" << "it_IT" << "it_IT";
    QTest::newRow("Portugais") << "Portugais" << "pt_PT" << "pt_PT";
    QTest::newRow("Portugais (Brésil)") << "Portugais (Brésil)" << "pt_BR" << "pt_BR";
    // Accents may be left out: "bresil" matches "Brésil".
    QTest::newRow("accents left out") << "portugais (bresil)" << "pt_BR" << "pt_BR";
    QTest::newRow("Néerlandais") << "Néerlandais" << "nl_NL" << "nl_NL";
    QTest::newRow("Polonais") << "Polonais" << "pl_PL" << "pl_PL";
    QTest::newRow("Russe") << "Russe" << "ru_RU" << "ru_RU";
    QTest::newRow("Français") << "Français" << "fr_FR" << "fr_FR";
    QTest::newRow("English name") << "English" << "en_US" << "en_US";
    QTest::newRow("tag") << "en_GB" << "en_GB" << "en_GB";
    // A hyphen and lower case are turned into the tag form: "pt-br" becomes "pt_BR".
    QTest::newRow("tag with hyphen") << "pt-br" << "pt_BR" << "pt_BR";
    // A bare language code stays a bare tag, and Installed then picks an installed dictionary of
    // that language: "de" gives de_DE.
    QTest::newRow("bare language") << "de" << "de" << "de_DE";
    QTest::newRow("bare English") << "en" << "en" << "en_US";
    // A country without an installed dictionary falls back to another installed country of the
    // same language.
    QTest::newRow("country not installed") << "de_AT" << "de_AT" << "de_DE";
    // A language the table knows but no installed dictionary serves gives an empty dictionary; an
    // unknown or empty name gives an empty tag as well.
    QTest::newRow("known, not installed") << "Suédois" << "sv_SE" << "";
    QTest::newRow("unknown") << "Klingon" << "" << "";
    QTest::newRow("empty") << "" << "" << "";
}

void TestSpelling::languageTable()
{
    QFETCH(QString, language);
    QFETCH(QString, tag);
    QFETCH(QString, dictionary);
    QCOMPARE(SpellLanguages::TagFor(language), tag);
    // The two steps are chained exactly as the project check does: TagFor first, then Installed
    // against the list of installed dictionaries.
    QCOMPARE(SpellLanguages::Installed(tag, TSpellDictionary::Installed()), dictionary);
}

void TestSpelling::personalWordsShared()
{
    QTemporaryDir dir;
    const QString settings = dir.filePath(QStringLiteral("velmora.ini"));
    // The word list sits beside the settings file, named after its base name plus the tag:
    // velmora.ini with en_US gives velmora.en_US.words.
    QCOMPARE(TSpellPersonalWords::FileFor(settings, QStringLiteral("en_US")),
             dir.filePath(QStringLiteral("velmora.en_US.words")));
    {
        TSpellChecker checker(QStringLiteral("en_US"), settings);
        QVERIFY(!checker.Known(QStringLiteral("Velmoraa")));
        checker.AddToPersonal(QStringLiteral("Velmoraa"));
        checker.AddToPersonal(QStringLiteral("naïveté"));
        // Adding a word that is already in the list must not write it a second time.
        checker.AddToPersonal(QStringLiteral("Velmoraa"));   // once in the file
        QVERIFY(checker.Known(QStringLiteral("Velmoraa")));
    }
    // The file is UTF-8, one word per line in the order the words were added, each line ending
    // with "\n".
    QCOMPARE(TestFiles::readBytes(dir.filePath(QStringLiteral("velmora.en_US.words"))),
             QByteArray("Velmoraa\nna\xC3\xAFvet\xC3\xA9\n"));
    // Another checker (velmora-lng's, a later window) reads them; another language does not.
    TSpellChecker again(QStringLiteral("en_US"), settings);
    // A checker created later over the same settings file reads the words back from disk.
    QVERIFY(again.Misspelt(u"Velmoraa and naïveté", u"").isEmpty());
    TSpellChecker british(QStringLiteral("en_GB"), settings);
    // The list belongs to one tag only, so an en_GB checker still reports the word.
    QCOMPARE(british.Misspelt(u"Velmoraa", u"").size(), 1);
}

void TestSpelling::personalWordsFileEndsWithoutBreak()
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("velmora.fr_FR.words"));
    // A BOM, CRLF breaks, a blank line and a last word surrounded by blanks with no final break.
    TestFiles::writeBytes(file, "\xEF\xBB\xBF" "Zorglub\r\n\r\n  Blurp  ");
    TSpellPersonalWords words(file);
    // A count of 2 shows that blank lines are skipped and the blanks around a word are trimmed.
    QCOMPARE(words.Count(), 2);
    QVERIFY(words.Contains(QStringLiteral("Zorglub")));
    QVERIFY(words.Contains(QStringLiteral("Blurp")));
    words.Add(QStringLiteral("Schtroumpf"));
    // Add keeps the existing bytes as they are, first adds the missing break, then writes the new
    // word followed by "\n".
    QCOMPARE(TestFiles::readBytes(file),
             QByteArray("\xEF\xBB\xBF" "Zorglub\r\n\r\n  Blurp  \nSchtroumpf\n"));
}

void TestSpelling::personalWordsUnwritable()
{
    QTemporaryDir dir;
    const QString settings = dir.filePath(QStringLiteral("velmora.ini"));
    // A folder where the word list should be: nothing can be appended to it.
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("velmora.en_US.words")));
    TSpellChecker checker(QStringLiteral("en_US"), settings);
    try {
        checker.AddToPersonal(QStringLiteral("Velmoraa"));
        QFAIL("no error");
    } catch (const EFileError &e) {
        QVERIFY2(e.message().contains(QLatin1String("velmora.en_US.words")), qPrintable(e.message()));
        QVERIFY2(e.message().contains(QLatin1String("Velmoraa")), qPrintable(e.message()));
    }
    // A word that could not be written is not kept as known in memory either.
    QVERIFY(!checker.Known(QStringLiteral("Velmoraa")));
}

void TestSpelling::ignoreAndCache()
{
    TSpellChecker checker(QStringLiteral("en_US"), QString());
    // Each of the three occurrences of "wrod" is reported, while "word" is known.
    QCOMPARE(checker.Misspelt(u"wrod wrod word wrod", u"").size(), 3);
    // Each distinct word looked up once.
    QCOMPARE(checker.DistinctWords(), 2);
    const QStringList suggestions = checker.Suggestions(QStringLiteral("wrod"));
    QVERIFY(suggestions.contains(QStringLiteral("word")));
    // Suggestions are capped at TSpellChecker::MaxSuggestions.
    QVERIFY(suggestions.size() <= TSpellChecker::MaxSuggestions);
    checker.Ignore(QStringLiteral("wrod"));
    QVERIFY(checker.Misspelt(u"wrod", u"").isEmpty());
    // Ignore changes only this checker; a new checker still does not know "wrod".
    QVERIFY(!TSpellChecker(QStringLiteral("en_US"), QString()).Known(QStringLiteral("wrod")));
}

// A finding is formatted as "line sheet key word", with the line counted from 1 in the translation
// file and findings listed in that file's order, not the reference's.
void TestSpelling::projectCheck_data()
{
    QTest::addColumn<QByteArray>("reference");
    QTest::addColumn<QByteArray>("translation");
    QTest::addColumn<QStringList>("findings");   // "line sheet key word"

    // Windows-1252: "Fenêtre", "généré" and the typos read through the file's encoding.
    QTest::newRow("windows-1252")
        << QByteArray("[Fen\xEAtre]\r\nCaption=Address book\r\nlblName=Name: %s\r\n"
                      "lblTotal=Total made\r\nlblEmpty=Empty\r\n")
        << QByteArray("[::Projet Info::]\r\nLanguage=Fran\xE7" "ais\r\n\r\n[Fen\xEAtre]\r\n"
                      "lblTotal=Totall g\xE9n\xE9r\xE9\r\nCaption=Carnet d'adrresses\r\n"
                      "lblName=Nom : %s\r\nlblEmpty=\r\n")
        << QStringList{"5 Fen\u00EAtre lblTotal Totall", "6 Fen\u00EAtre Caption d'adrresses"};
    QTest::newRow("utf-8")
        << QByteArray("[Main]\r\nOpen=Open the file\r\nClose=Close Velmora\r\n")
        << QByteArray("\xEF\xBB\xBF[::Projet Info::]\r\nLanguage=Russe\r\n[Main]\r\n"
                      "Open=Открыть фйал\r\nClose=Закрыть Velmora\r\n")
        << QStringList{"4 Main Open фйал"};
    // Values met again: a clean one is known at once, a misspelt one is listed each time.
    QTest::newRow("repeated values")
        << QByteArray("[A]\r\na=x\r\nb=y\r\n[B]\r\na=x\r\nb=y\r\n")
        << QByteArray("[::Projet Info::]\r\nLanguage=en_US\r\n[A]\r\na=Open teh file\r\n"
                      "b=Save all\r\n[B]\r\na=Open teh file\r\nb=Save all\r\n")
        << QStringList{"4 A a teh", "7 B a teh"};
}

void TestSpelling::projectCheck()
{
    QFETCH(QByteArray, reference);
    QFETCH(QByteArray, translation);
    QFETCH(QStringList, findings);
    QTemporaryDir dir;
    TestFiles::writeBytes(dir.filePath(QStringLiteral("ref.lng")), reference);
    TestFiles::writeBytes(dir.filePath(QStringLiteral("tr.lng")), translation);
    const TLngDocument ref(dir.filePath(QStringLiteral("ref.lng")));
    const TLngDocument tr(dir.filePath(QStringLiteral("tr.lng")));
    // The dictionary is chosen from the translation's Language field, through TagFor and then
    // Installed, so "Français" gives fr_FR and "Russe" gives ru_RU.
    const QString tag = SpellLanguages::Installed(SpellLanguages::TagFor(LanguageField(tr)),
                                                  TSpellDictionary::Installed());
    TSpellChecker checker(tag, QString());
    QVERIFY(checker.IsOpen());
    QStringList found;
    // CheckSpelling calls this callback once for each misspelt word, and every finding must come
    // with at least one suggestion.
    CheckSpelling(ref, tr, checker, [&](const TSpellFinding &f) {
        found << QStringLiteral("%1 %2 %3 %4").arg(f.line).arg(f.sheet, f.key, f.word);
        QVERIFY(!f.suggestions.isEmpty());
    });
    QCOMPARE(found, findings);
}

QTEST_GUILESS_MAIN(TestSpelling)
#include "tst_spelling.moc"
