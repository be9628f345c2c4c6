// The checks of an entry beyond its markers: each fault found by its own check alone, and the
// near misses of correct translations found by none.

#include "LngCheckTable.h"
#include "LngCodec.h"
#include "LngMarkers.h"
#include "LngTextChecks.h"
#include "LngTextMasks.h"

#include <QtTest>

#include <atomic>

using Kind = TMarkerProblem::Kind;
using Problems = QList<TMarkerProblem>;

// Every block this process takes from malloc is counted (glibc's own functions do the work).
extern "C" void *__libc_malloc(size_t size);
extern "C" void *__libc_calloc(size_t count, size_t size);
extern "C" void *__libc_realloc(void *block, size_t size);
// Counts calls to malloc, calloc and realloc, not the bytes taken. A test reads it before and
// after a loop and compares the difference. It is atomic so that increments made on any thread are
// all counted.
static std::atomic<long> Mallocs{0};
// A malloc defined in the executable is taken over libc's for every caller in the process. It
// forwards to __libc_malloc, because calling malloc here would call itself.
extern "C" void *malloc(size_t size)
{
    ++Mallocs;
    return __libc_malloc(size);
}
extern "C" void *calloc(size_t count, size_t size)
{
    ++Mallocs;
    return __libc_calloc(count, size);
}
// A realloc is counted even when it can grow a block in place, so any growth of a container inside
// a counted loop shows up as a nonzero difference.
extern "C" void *realloc(void *block, size_t size)
{
    ++Mallocs;
    return __libc_realloc(block, size);
}

// Lets TMarkerProblem be a QTest column in texts_data and be read back with QFETCH.
Q_DECLARE_METATYPE(TMarkerProblem)

namespace QTest {
// QCOMPARE prints a TMarkerProblem that differs with this, as {kind "marker"
// inReference/inTranslation "other"}, the kind as its number. The ampersand row would print with
// its kind's number, then "&&" 1/0 and an empty other. The text is copied with qstrdup because
// QTest frees what toString returns.
template<>
char *toString(const TMarkerProblem &p)
{
    return qstrdup(qPrintable(QStringLiteral("{%1 \"%2\" %3/%4 \"%5\"}")
                                  .arg(int(p.kind))
                                  .arg(p.marker)
                                  .arg(p.inReference)
                                  .arg(p.inTranslation)
                                  .arg(p.other)));
}
} // namespace QTest

// Each _data slot fills the rows, and its slot of the same name runs once per row. The rows are
// checked against CheckMarkers, HasMarkerProblem and the LngTextChecks entry points.
class TestLngTextChecks : public QObject
{
    Q_OBJECT

private slots:
    void check_data();
    void check();
    void texts_data();
    void texts();
    void sameOnTextAndBytes();
    void longTextsSameOnTextAndBytes_data();
    void longTextsSameOnTextAndBytes();
    void illFormedUtf8AsQtReadsIt_data();
    void illFormedUtf8AsQtReadsIt();
    void plainEntries_data();
    void plainEntries();
    void keystrokeAllocatesNothing();
    void bytesAllocateNothing();
    void table();
    void parse_data();
    void parse();
};

// Each row names one check as the table spells it, then a reference and a translation. It also
// gives the exact list of problems every check together must report, which is empty for a near
// miss. The problem fields are kind, marker, count in the reference, count in the translation and
// the other text.
void TestLngTextChecks::check_data()
{
    QTest::addColumn<QString>("check");
    QTest::addColumn<QString>("reference");
    QTest::addColumn<QString>("translation");
    QTest::addColumn<Problems>("problems");

    // The check name is read as Latin-1, while the texts are read as UTF-8 because they hold é, …,
    // no-break spaces and U+202F. A row given no problems expects none.
    auto row = [](const char *name, const char *check, const char *reference, const char *translation,
                  Problems problems = {}) {
        QTest::newRow(name) << QString::fromLatin1(check) << QString::fromUtf8(reference)
                            << QString::fromUtf8(translation) << problems;
    };

    // Unindexed specifiers must keep their order: %s then %d became %d then %s, giving one
    // SpecifierOrder on "%s" with "%d" as the other. Indexed forms such as %0:s or %1$s may move
    // freely.
    row("specifiers: unindexed reordered", "specifiers", "Police : %s, %d pt", "Font: %d, %s pt",
        {{Kind::SpecifierOrder, "%s", 0, 0, "%d"}});
    row("specifiers: indexed reordered", "specifiers", "Copier %0:s vers %1:s", "Copy to %1:s from %0:s");
    row("specifiers: POSIX indexed reordered", "specifiers", "%1$s dans %2$d", "%2$d in %1$s");
    row("specifiers: same order", "specifiers", "%d fichiers sur %d", "%d of %d files");
    // The indexed %0:s moves to the end, while the unindexed %s and %d keep their relative order,
    // so no problem is expected.
    row("specifiers: indexed around unindexed", "specifiers", "%0:s %s %d", "%s %d %0:s");

    // Per these rows, AmpersandLost is raised only when a lone & stands in the translation.
    // Writing "and" for && passes, and a single & that is already in the reference is left alone.
    row("ampersand: && turned into &", "ampersand", "Noir && blanc", "Black & white",
        {{Kind::AmpersandLost, "&&", 1, 0}});
    row("ampersand: && at the end turned into &", "ampersand", "Noir &&", "Black &",
        {{Kind::AmpersandLost, "&&", 1, 0}});
    row("ampersand: && kept", "ampersand", "Noir && blanc", "Black && white");
    row("ampersand: && written as a word", "ampersand", "Noir && blanc", "Black and white");
    row("ampersand: & of the reference kept", "ampersand", "Tom & Jerry", "Tom & Jerry");

    // Same shape as the ampersand rows: "%%" counted once in the reference and zero times in the
    // translation. A plain % in "Zoom 100 %" is not a doubled sign, so it passes.
    row("percent: %% turned into %", "percent", "Progression : %d %%", "Progress: %d%",
        {{Kind::PercentLost, "%%", 1, 0}});
    row("percent: %% kept", "percent", "Progression : %d %%", "Progress: %d%%");
    row("percent: %% written as a word", "percent", "Progression : %d %%", "Progress: %d percent");
    row("percent: a plain percent sign", "percent", "Zoom 100 %", "Zoom 100%");

    // Only the final mark is compared. The marker holds the reference's end and other holds the
    // translation's end, with "" where a text has none. The near misses show that a blank before ?
    // ! : ; is ignored, that … equals ..., and that trailing blanks, no-break ones included, are
    // ignored.
    row("punctuation: ? dropped", "punctuation", "Enregistrer les modifications ?", "Save the changes",
        {{Kind::Punctuation, "?", 0, 0, ""}});
    row("punctuation: . added", "punctuation", "Fermer", "Close.", {{Kind::Punctuation, "", 0, 0, "."}});
    row("punctuation: . for !", "punctuation", "Terminé !", "Done.", {{Kind::Punctuation, "!", 0, 0, "."}});
    row("punctuation: ellipsis dropped", "punctuation", "Ouvrir…", "Open", {{Kind::Punctuation, "…", 0, 0, ""}});
    row("punctuation: : dropped", "punctuation", "Nom du fichier :", "File name",
        {{Kind::Punctuation, ":", 0, 0, ""}});
    row("punctuation: French ? before a blank", "punctuation", "Enregistrer ?", "Save?");
    row("punctuation: French ! before a no-break space", "punctuation", "Attention\u00A0!", "Warning!");
    row("punctuation: French : before a narrow no-break space", "punctuation", "Nom\u202F:", "Name:");
    row("punctuation: French ; before a blank", "punctuation", "Remarque ;", "Note;");
    row("punctuation: … and ...", "punctuation", "Ouvrir…", "Open...");
    row("punctuation: trailing blanks", "punctuation", "Terminé. ", "Done.\u00A0");

    // A number must reappear as a whole number: 80 does not hold 8, and the 5 of F5 is its own
    // number. "2,5" and "2.5" match, as do thousands written with a blank, U+202F or a comma. With
    // "3" twice in the reference and once in the translation, the counts are 2/1.
    row("numbers: 8 turned into 80", "numbers", "Au moins 8 caractères", "At least 80 characters",
        {{Kind::NumberMissing, "8", 1, 0}});
    row("numbers: F5 turned into F50", "numbers", "Appuyez sur F5", "Press F50",
        {{Kind::NumberMissing, "5", 1, 0}});
    row("numbers: 2.5 turned into 25.5", "numbers", "Taille : 2,5 Mo", "Size: 25.5 MB",
        {{Kind::NumberMissing, "2,5", 1, 0}});
    row("numbers: one of two dropped", "numbers", "Entre 3 et 3", "Between 3 and three",
        {{Kind::NumberMissing, "3", 2, 1}});
    row("numbers: decimal comma and point", "numbers", "Taille : 2,5 Mo", "Size: 2.5 MB");
    row("numbers: thousands with a blank", "numbers", "1 000 fichiers", "1,000 files");
    row("numbers: thousands with a narrow no-break space", "numbers", "1\u202F000 fichiers", "1000 files");
    row("numbers: moved", "numbers", "Fichier 3 sur 12", "12 files, number 3");
    // The digits inside %0:s, %1:s and %5.2f belong to the specifiers, so they are never counted
    // as numbers.
    row("numbers: specifiers hold no number", "numbers", "Copier %0:s en %1:s (%5.2f)", "Copy %1:s to %0:s (%5.2f)");
    row("numbers: F5 kept", "numbers", "Actualiser\tF5", "Refresh\tF5");

    // An unclosed pair gives BracketUnbalanced, and a pair that vanishes gives BracketDropped,
    // both 1/0. Plural and feminine marks such as (s), (e) and (e)(s), and a numbered item such as
    // "1)", may be dropped without a problem.
    row("brackets: closing dropped", "brackets", "Taille (Ko)", "Size (KB", {{Kind::BracketUnbalanced, "()", 1, 0}});
    row("brackets: pair dropped", "brackets", "Taille (Ko)", "Size in KB", {{Kind::BracketDropped, "()", 1, 0}});
    row("brackets: square pair dropped", "brackets", "Couleur [défaut]", "Default colour",
        {{Kind::BracketDropped, "[]", 1, 0}});
    row("brackets: brace unbalanced", "brackets", "{0} éléments", "{0 items", {{Kind::BracketUnbalanced, "{}", 1, 0}});
    row("brackets: plural mark dropped", "brackets", "%d fichier(s) copié(s)", "%d files copied");
    row("brackets: plural mark kept", "brackets", "%d fichier(s)", "%d file(s)");
    row("brackets: feminine and plural marks", "brackets", "Sélectionné(e)(s)", "Selected");
    row("brackets: numbered item", "brackets", "1) Ouvrir", "1. Open");
    row("brackets: pairs kept", "brackets", "Couleur [défaut] (claire)", "Colour [default] (light)");

    // A double space is reported only when the reference has none: it counts 0/1, and "A  B"
    // against "A  B" passes.
    row("spaces: double space", "spaces", "Nom du fichier", "File  name", {{Kind::DoubleSpace, "  ", 0, 1}});
    row("spaces: single spaces", "spaces", "Nom du fichier", "File name");
    row("spaces: double in both", "spaces", "A  B", "A  B");

    // A word repeated right after itself is found regardless of letter case. It is not reported
    // when the reference repeats one too, or when a comma separates the two. A word that is only a
    // prefix of the next does not count.
    row("words: the the", "words", "Ouvrir le fichier", "Open the the file", {{Kind::DoubledWord, "the the", 0, 2}});
    row("words: the The", "words", "Ouvrir le fichier", "Open the The file", {{Kind::DoubledWord, "the The", 0, 2}});
    row("words: doubled in the reference too", "words", "Vous vous connectez", "Vous vous connectez");
    row("words: a comma between", "words", "Bonjour", "Hello, hello");
    row("words: one word a prefix of the next", "words", "Tout", "All Allowed");

    // An address must reappear unchanged. Brackets around it and a full stop after it are not part
    // of it, and a lone @ between blanks is no address.
    row("urls: address changed", "urls", "Voir https://velmora.fr/aide", "See https://velmora.com/help",
        {{Kind::AddressChanged, "https://velmora.fr/aide", 1, 0}});
    row("urls: e-mail changed", "urls", "Écrivez à aide@velmora.fr.", "Write to help@velmora.fr.",
        {{Kind::AddressChanged, "aide@velmora.fr", 1, 0}});
    row("urls: www changed", "urls", "Voir www.velmora.fr", "See www.velmora.com",
        {{Kind::AddressChanged, "www.velmora.fr", 1, 0}});
    row("urls: kept in brackets", "urls", "Aide (https://velmora.fr/aide)", "Help (https://velmora.fr/aide)");
    row("urls: kept before a full stop", "urls", "Voir www.velmora.fr.", "See www.velmora.fr.");
    row("urls: a word with @ is no address", "urls", "Envoyer @ tous", "Send @ all");

    // In these literals "\\n" is a backslash followed by n, the two characters a translator sees.
    // The path row shows that \T is not counted as an escape.
    row("escapes: \\n dropped", "escapes", "Ligne 1\\nLigne 2", "Line 1 Line 2", {{Kind::EscapeMissing, "\\n", 1, 0}});
    row("escapes: \\t dropped", "escapes", "Nom\\tValeur", "Name Value", {{Kind::EscapeMissing, "\\t", 1, 0}});
    row("escapes: \\n kept", "escapes", "Ligne 1\\nLigne 2", "Line 1\\nLine 2");
    row("escapes: a path", "escapes", "Dans C:\\Temp", "In C:\\Temp");

    // Tags are counted one by one, regardless of letter case. A missing tag is counted
    // reference/translation (1/0), and each added tag gets its own TagExtra 0/1. A "<" that opens
    // no tag, as in "a < b", is ignored.
    row("tags: closing tag dropped", "tags", "<b>Attention</b> : fichier modifié", "<b>Warning: file changed",
        {{Kind::TagMissing, "</b>", 1, 0}});
    row("tags: line break dropped", "tags", "Ligne<br/>suivante", "Next line", {{Kind::TagMissing, "<br/>", 1, 0}});
    row("tags: tags added", "tags", "Attention", "<i>Warning</i>",
        {{Kind::TagExtra, "<i>", 0, 1}, {Kind::TagExtra, "</i>", 0, 1}});
    row("tags: kept with attributes", "tags", "Voir <a href=\"https://velmora.fr\">l'aide</a>",
        "See <a href=\"https://velmora.fr\">the help</a>");
    row("tags: letter case", "tags", "<B>Gras</B>", "<b>Bold</b>");
    row("tags: a comparison is no tag", "tags", "si a < b", "if a < b");
}

// Each fault is found by its own check, and by every check together; each near miss by none. On
// the text, and on the bytes of both encoding families.
void TestLngTextChecks::check()
{
    QFETCH(QString, check);
    QFETCH(QString, reference);
    QFETCH(QString, translation);
    QFETCH(Problems, problems);

    // Parse turns the row's check name into its bit. It must succeed, so a misspelt name in a row
    // fails here and not silently.
    TLngChecks only = 0;
    QVERIFY(LngCheckTable::Parse(check, &only, nullptr));
    // All checks together must report exactly what the row's own check reports, and all the other
    // checks must report nothing. This proves the fault belongs to that check alone.
    QCOMPARE(CheckMarkers(reference, translation), problems);
    QCOMPARE(CheckMarkers(reference, translation, only), problems);
    QCOMPARE(CheckMarkers(reference, translation, LngCheckTable::All & ~only), Problems());
    // The quick yes/no answer must agree with the list, on the text and on UTF-8 bytes.
    QCOMPARE(HasMarkerProblem(reference, translation), !problems.isEmpty());
    QCOMPARE(HasMarkerProblem(reference, translation, only), !problems.isEmpty());
    QCOMPARE(HasMarkerProblem(reference.toUtf8(), true, translation.toUtf8(), true), !problems.isEmpty());
    QByteArray ansiReference;
    QByteArray ansiTranslation;
    // When a text cannot be encoded as Windows-1252, as with the U+202F row, the byte comparisons
    // for that encoding are skipped.
    if (LngCodec::EncodeAnsi(reference, ansiReference) && LngCodec::EncodeAnsi(translation, ansiTranslation)) {
        QCOMPARE(HasMarkerProblem(ansiReference, false, ansiTranslation, false), !problems.isEmpty());
        // a reference in Windows-1252, its translation in UTF-8
        QCOMPARE(HasMarkerProblem(ansiReference, false, translation.toUtf8(), true), !problems.isEmpty());
    }
    // An untranslated entry has no problem.
    QCOMPARE(CheckMarkers(reference, QStringLiteral("\u00A0 ")), Problems());
}

// Each row is one problem with its French and English messages. The counts in the bracket and tag
// messages come from inReference and inTranslation, for example 2 and 1.
void TestLngTextChecks::texts_data()
{
    QTest::addColumn<TMarkerProblem>("problem");
    QTest::addColumn<QString>("french");
    QTest::addColumn<QString>("english");

    QTest::newRow("order") << TMarkerProblem{Kind::SpecifierOrder, "%s", 0, 0, "%d"}
                           << "« %d » se trouve à la place de « %s » : les spécificateurs sans numéro doivent "
                              "garder l'ordre de l'original"
                           << "\"%d\" stands where the reference has \"%s\": unindexed specifiers must keep the "
                              "reference's order";
    QTest::newRow("ampersand") << TMarkerProblem{Kind::AmpersandLost, "&&", 1, 0}
                               << "« && » (une esperluette) devenu « & » dans la traduction"
                               << "\"&&\" (an ampersand) written \"&\" in the translation";
    QTest::newRow("percent") << TMarkerProblem{Kind::PercentLost, "%%", 1, 0}
                             << "« %% » (un signe pour cent) devenu « % » dans la traduction"
                             << "\"%%\" (a percent sign) written \"%\" in the translation";
    QTest::newRow("punctuation dropped") << TMarkerProblem{Kind::Punctuation, "?", 0, 0, ""}
                                         << "la ponctuation finale « ? » manque dans la traduction"
                                         << "final \"?\" is missing from the translation";
    QTest::newRow("punctuation added") << TMarkerProblem{Kind::Punctuation, "", 0, 0, "."}
                                       << "ponctuation finale « . » en trop dans la traduction"
                                       << "final \".\" is not in the reference";
    QTest::newRow("punctuation changed")
        << TMarkerProblem{Kind::Punctuation, "!", 0, 0, "."}
        << "ponctuation finale : « ! » dans l'original, « . » dans la traduction"
        << "final punctuation: \"!\" in the reference, \".\" in the translation";
    QTest::newRow("number") << TMarkerProblem{Kind::NumberMissing, "8", 1, 0}
                            << "le nombre « 8 » manque dans la traduction"
                            << "number \"8\" is missing from the translation";
    QTest::newRow("brackets dropped") << TMarkerProblem{Kind::BracketDropped, "()", 2, 1}
                                      << "« () » : 2 paire(s) dans l'original, 1 dans la traduction"
                                      << "\"()\": 2 pair(s) in the reference, 1 in the translation";
    QTest::newRow("brackets unbalanced") << TMarkerProblem{Kind::BracketUnbalanced, "()", 1, 0}
                                         << "« () » déséquilibrés dans la traduction : 1 ouvrant(s), 0 fermant(s)"
                                         << "\"()\" unbalanced in the translation: 1 opening, 0 closing";
    QTest::newRow("double space") << TMarkerProblem{Kind::DoubleSpace, "  ", 0, 1}
                                  << "espace double dans la traduction" << "double space in the translation";
    QTest::newRow("word") << TMarkerProblem{Kind::DoubledWord, "the the", 0, 2}
                          << "mot répété dans la traduction : « the the »"
                          << "word repeated in the translation: \"the the\"";
    // An address may hold what reads as a place for an argument.
    QTest::newRow("address") << TMarkerProblem{Kind::AddressChanged, "https://a.fr/%201", 1, 0}
                             << "l'adresse « https://a.fr/%201 » manque dans la traduction"
                             << "address \"https://a.fr/%201\" is missing from the translation";
    QTest::newRow("escape") << TMarkerProblem{Kind::EscapeMissing, "\\n", 1, 0}
                            << "« \\n » manque dans la traduction" << "\"\\n\" is missing from the translation";
    QTest::newRow("tag missing") << TMarkerProblem{Kind::TagMissing, "</b>", 2, 1}
                                 << "« </b> » : 2 dans l'original, 1 dans la traduction"
                                 << "\"</b>\": 2 in the reference, 1 in the translation";
    QTest::newRow("tag extra") << TMarkerProblem{Kind::TagExtra, "<i>", 0, 1}
                               << "« <i> » en trop dans la traduction" << "\"<i>\" is not in the reference";
}

// Both message functions are compared in full, so any change of wording must change these rows.
void TestLngTextChecks::texts()
{
    QFETCH(TMarkerProblem, problem);
    QFETCH(QString, french);
    QFETCH(QString, english);
    QCOMPARE(MarkerProblemTextFr(problem), french);
    QCOMPARE(MarkerProblemTextEn(problem), english);
}

// Random texts of what the checks look at: the quick answer on text, on UTF-8 and on
// Windows-1252 bytes, and the list of problems all agree.
void TestLngTextChecks::sameOnTextAndBytes()
{
    // QString indexing picks single characters, so "%%", "&&" and the blanks add extra weight to
    // those characters rather than adding pairs. U+202F is the one character here that the
    // encoding assertion below allows to fail.
    const QString alphabet = QString::fromUtf8("ab w.:?!…,()[]{}<>/%%ds0:&&\\n12 \u00A0\u202Fé@Tt");
    // A fixed seed makes every run draw the same 20000 entries, so a failure reproduces.
    QRandomGenerator random(21);
    auto text = [&] {
        QString t;
        // Draws 0 to 11 characters, so empty texts occur too.
        for (int n = int(random.bounded(12)); n > 0; --n)
            t += alphabet[random.bounded(int(alphabet.size()))];
        return t;
    };
    for (int i = 0; i < 20000; ++i) {
        const QString reference = text();
        // One translation in four starts with the whole reference, so markers often match and near
        // misses are common.
        const QString translation = random.bounded(4) == 0 ? reference + text() : text();
        const bool problem = !CheckMarkers(reference, translation).isEmpty();
        // The pair is shown in the failure message, so the failing entry can be read directly.
        const QByteArray pair = ("\"" + reference + "\" → \"" + translation + "\"").toUtf8();
        QVERIFY2(HasMarkerProblem(reference, translation) == problem, pair.constData());
        QVERIFY2(HasMarkerProblem(reference.toUtf8(), true, translation.toUtf8(), true) == problem, pair.constData());
        QByteArray r;
        QByteArray t;
        // Encoding the reference may fail only when it holds U+202F. The next line checks
        // Windows-1252 only for pairs where both texts encode.
        QVERIFY(LngCodec::EncodeAnsi(reference, r) || reference.contains(QChar(0x202F)));
        if (LngCodec::EncodeAnsi(reference, r) && LngCodec::EncodeAnsi(translation, t))
            QVERIFY2(HasMarkerProblem(r, false, t, false) == problem, pair.constData());
    }
}

// A translation file's bytes that are no well-formed UTF-8 are checked as the text Qt's decoder
// makes of them (each byte of a bad sequence a U+FFFD), the way the window shows them: an
// overlong form of "." is no full stop, nor one of "a" a letter.
void TestLngTextChecks::illFormedUtf8AsQtReadsIt_data()
{
    QTest::addColumn<QByteArray>("reference");
    QTest::addColumn<QByteArray>("translation");
    // Each row pairs a well-formed reference with a translation whose trailing bytes are not
    // well-formed UTF-8, as named in the row.
    QTest::newRow("an overlong full stop at the end") << QByteArray("Fin.") << QByteArray("End\xE0\x80\xAE");
    QTest::newRow("an overlong full stop, four bytes") << QByteArray("Fin.") << QByteArray("End\xF0\x80\x80\xAE");
    QTest::newRow("a full stop after an overlong letter") << QByteArray("le le.") << QByteArray("a \xE0\x81\xA1.");
    QTest::newRow("an encoded surrogate") << QByteArray("Fin.") << QByteArray("End\xED\xA0\x80");
    QTest::newRow("past U+10FFFF") << QByteArray("Fin !") << QByteArray("End\xF5\x80\x80\x80");
    QTest::newRow("a sequence cut short") << QByteArray("Fin.") << QByteArray("End\xE2\x80");
}

void TestLngTextChecks::illFormedUtf8AsQtReadsIt()
{
    QFETCH(QByteArray, reference);
    QFETCH(QByteArray, translation);
    // Decoding with QString::fromUtf8 gives the text the window shows. The byte path must reach
    // the same answer as checking that text.
    const QString text = QString::fromUtf8(translation);
    const QString referenceText = QString::fromUtf8(reference);
    QCOMPARE(HasMarkerProblem(reference, true, translation, true), HasMarkerProblem(referenceText, text));
}

// Longer random texts, read on bytes sixteen at a time and a word of 64 bytes at a time (up to
// 512 bytes, then a character at a time): the problems found on UTF-8 and on Windows-1252 bytes
// are those found on the text, word for word.
void TestLngTextChecks::longTextsSameOnTextAndBytes_data()
{
    // Each text is a random run of these pieces, and most bounds how many are drawn.
    QTest::addColumn<QStringList>("pieces");
    QTest::addColumn<int>("most");   // pieces in a text at most

    // Case variants feed the doubled-word check, and blanks of several kinds, a tab and final
    // marks feed the spaces and punctuation checks. All of this is spread over texts of up to 200
    // pieces.
    QTest::newRow("words and spaces")
        << QStringList{"le", "Le", "LA", "la", "the", "ab", "x", " ", " ", "  ", QString::fromUtf8("été"),
                       QString::fromUtf8("ÉTÉ"), QString::fromUtf8("œuvre"), ".", "'", ",", "\u00A0", "\t", "?"}
        << 200;
    QTest::newRow("brackets and plural marks")
        << QStringList{"(s)", "(e)", "(es)", "(abcd)", "(", ")", "[", "]", "{", "}", "ab", "x", " ",
                       QString::fromUtf8("é"), "ss", ")("}
        << 120;
    // Specifiers, doubled signs, escapes, tags, numbers, addresses and plural marks are mixed with
    // plain words, so every check meets both its markers and look-alikes.
    QTest::newRow("what the checks look for among words")
        << QStringList{"%d", "%s", "%0:s", "%ld", "ld", "%hs hs", "%%", "%", "&", "&&", "\\n", "\\", "<b>", "</b>", "<br/>", "1", "8",
                       "2.5", "1 000", " ", "le", "la", QString::fromUtf8("é"), "(s)", "|", "w", "www.a.fr",
                       "a@b.fr", "http://x.fr", ":", QString::fromUtf8("…"), "..."}
        << 150;
}

void TestLngTextChecks::longTextsSameOnTextAndBytes()
{
    QFETCH(QStringList, pieces);
    QFETCH(int, most);
    // A fixed seed, so the 3000 pairs are the same on every run.
    QRandomGenerator random(512);
    auto text = [&] {
        QString t;
        for (int n = int(random.bounded(most)); n > 0; --n)
            t += pieces[random.bounded(int(pieces.size()))];
        return t;
    };
    // Runs every check through LngTextChecks::Check and collects the full list. The lists, not
    // only the yes/no answer, are compared across text, UTF-8 and Windows-1252.
    auto problems = [](const TLngCheckText &reference, const TLngCheckText &translation) {
        Problems found;
        LngTextChecks::Check(reference, translation, LngCheckTable::All, &found);
        return found;
    };
    for (int i = 0; i < 3000; ++i) {
        const QString reference = text();
        QString translation = random.bounded(3) == 0 ? reference + text() : text();
        // A quarter of the time the translation is the reference written twice with a space. This
        // gives long texts and doubled words where the two copies meet.
        if (random.bounded(4) == 0)
            translation = reference + " " + reference;
        const QByteArray pair = ("\"" + reference + "\" → \"" + translation + "\"").toUtf8();
        // The list found on the QString is the standard the byte views must equal, word for word.
        const Problems expected = problems(TLngCheckText::Of(reference), TLngCheckText::Of(translation));
        const QByteArray r8 = reference.toUtf8();
        const QByteArray t8 = translation.toUtf8();
        QVERIFY2(problems(TLngCheckText::Of(r8, true), TLngCheckText::Of(t8, true)) == expected, pair.constData());
        QVERIFY2(HasMarkerProblem(r8, true, t8, true) == HasMarkerProblem(reference, translation), pair.constData());
        QByteArray r;
        QByteArray t;
        // Unlike sameOnTextAndBytes, encoding is asserted here, because every piece above is
        // expected to encode as Windows-1252.
        QVERIFY(LngCodec::EncodeAnsi(reference, r) && LngCodec::EncodeAnsi(translation, t));
        QVERIFY2(problems(TLngCheckText::Of(r, false), TLngCheckText::Of(t, false)) == expected, pair.constData());
        QVERIFY2(HasMarkerProblem(r, false, t, false) == HasMarkerProblem(reference, translation), pair.constData());
    }
}

// Entries whose texts hold no number, escape, tag or address, the most common kind, are mostly
// answered from the masks of both texts alone (LngTextChecks::PlainlyClean). Random such
// entries, their translations with other specifiers, "&", "%%", "&&", brackets, plural marks,
// double spaces, words written twice, other ends and other counts of "|": each one the masks
// call clean has no problem on the text, and the quick answer on bytes (Windows-1252, UTF-8 and
// both mixed) is the text's. Both answers of the masks are met many times.
void TestLngTextChecks::plainEntries_data()
{
    // Reference and translation are drawn from different pieces, so translations bring in ends,
    // separators and markers the reference lacks.
    QTest::addColumn<QStringList>("referencePieces");
    QTest::addColumn<QStringList>("translationPieces");
    QTest::addColumn<int>("most");   // pieces in a text at most

    // The three single spaces weight the blank, so most texts are several words.
    const QStringList words{"le", "la", "Le", "de", "ab", "x", "Fichier", "fichier", " ", " ", " "};
    QTest::newRow("ASCII words, ends and separators")
        << (words + QStringList{".", "?", "!", ":", "|", "..."})
        << QStringList{"le", "LE", "la", "ab", "x", " ", " ", "  ", ".", "?", " !", "...", "|", ":", "\t"}
        << 12;
    QTest::newRow("letters beyond ASCII and blanks")
        << (words + QStringList{QString::fromUtf8("été"), QString::fromUtf8("Œuvre"), "\u00A0", "\u2019",
                                QString::fromUtf8("…"), QString::fromUtf8("×"), "\u00AB", "\u00BB"})
        << QStringList{QString::fromUtf8("été"), QString::fromUtf8("ÉTÉ"), QString::fromUtf8("œuvre"),
                       QString::fromUtf8("Œuvre"), "\u0160a", QString::fromUtf8("ša"), "\u2019", " ", " ",
                       "\u00A0", QString::fromUtf8("…"), "l\u2019", QString::fromUtf8("×"), "ab", "x"}
        << 12;
    QTest::newRow("brackets and plural marks")
        << words
        << QStringList{"(", ")", "[", "]", "{", "}", "(s)", "(es)", "(e)", "(abcd)", "(traduit)", "ab", " ",
                       "le", "()", ")(", "(S)"}
        << 10;
    QTest::newRow("addresses and look-alikes")
        << (words + QStringList{"www.a.fr", "a@b.fr", "http://x.fr", "w", "ww", ":", "/"})
        << QStringList{"www.a.fr", "WWW.A.FR", "a@b.fr", "http://x.fr", "w", "ww", ":", "/", " ", "le", "ab"}
        << 10;
    // The same pieces are used on both sides, so translations often keep, add or drop exactly one
    // marker or bracket.
    const QStringList markers{"%s", "%d", "%ld", "%.2f", "%-5s", "%", "%%", "&", "&&", "& ", "&\u00A0", "|",
                              "(", ")", "(s)", "mot(s)", "(e)(s)", "(%d)", "[", "]", "{", "}", "le", "ab", " ", " ",
                              QString::fromUtf8("é"), "\u2019"};
    QTest::newRow("markers and brackets") << markers << markers << 8;
    QTest::newRow("markers kept, words around changed")
        << QStringList{"%s", "%d", "&", "&&", "%%", "|", "(%d)", "(s)", "(x)", "le", "de", "ab", " "}
        << QStringList{"le", "la", "ab", "  ", "x", "(traduit)", "(s)", "(", ")", " "} << 8;
    // The translation holds the letters found after % in the reference's specifiers, but never a
    // %.
    QTest::newRow("specifiers next to letters")
        << QStringList{"%s", "%ls", "le", " "} << QStringList{"le", "s", "ls", " ", "a"} << 6;
    QTest::newRow("long texts")
        << (words + QStringList{QString::fromUtf8("été"), "|", "."})
        << QStringList{"le", "la", "ab", " ", " ", "  ", "(", ")", "(s)", QString::fromUtf8("été"), "|", "."}
        << 120;
}

void TestLngTextChecks::plainEntries()
{
    QFETCH(QStringList, referencePieces);
    QFETCH(QStringList, translationPieces);
    QFETCH(int, most);
    // Fixed seed 77, so the 4000 entries are the same on every run.
    QRandomGenerator random(77);
    auto text = [&](const QStringList &pieces) {
        QString t;
        // Draws at least one piece, so neither text is ever empty here.
        for (int n = 1 + int(random.bounded(most)); n > 0; --n)
            t += pieces[random.bounded(int(pieces.size()))];
        return t;
    };
    // Whether the masks call the entry clean, as the quick answer on bytes asks them.
    auto plainlyClean = [](const QByteArray &reference, bool referenceUtf8, const QByteArray &translation,
                           bool translationUtf8) {
        // Both masks live on the stack. The second Build argument is false for the reference and
        // true for the translation, and the third is true for Windows-1252 bytes. If either Build
        // returns false, the entry is counted as not clean.
        TLngTextMasks masks[2];
        TLngCheckText r = TLngCheckText::Of(reference, referenceUtf8);
        TLngCheckText t = TLngCheckText::Of(translation, translationUtf8);
        if (!masks[0].Build(reference, false, !referenceUtf8) || !masks[1].Build(translation, true, !translationUtf8))
            return false;
        // The masks must be attached to both texts before PlainlyClean reads them.
        r.masks = &masks[0];
        t.masks = &masks[1];
        return LngTextChecks::PlainlyClean(r, t);
    };
    int clean = 0;
    int other = 0;
    for (int i = 0; i < 4000; ++i) {
        const QString reference = text(referencePieces);
        QString translation;
        // Four equally likely shapes: the same text, a prefix added, a suffix added, or an
        // unrelated text.
        switch (random.bounded(4)) {
        case 0: translation = reference; break;
        case 1: translation = text(translationPieces) + reference; break;
        case 2: translation = reference + text(translationPieces); break;
        default: translation = text(translationPieces); break;
        }
        const bool problem = HasMarkerProblem(reference, translation);
        QCOMPARE(problem, !CheckMarkers(reference, translation).isEmpty());
        const QByteArray pair = ("\"" + reference + "\" → \"" + translation + "\"").toUtf8();
        QByteArray r;
        QByteArray t;
        const bool ansi = LngCodec::EncodeAnsi(reference, r) && LngCodec::EncodeAnsi(translation, t);
        const QByteArray r8 = reference.toUtf8();
        const QByteArray t8 = translation.toUtf8();
        const bool clean8 = plainlyClean(r8, true, t8, true);
        // Clean must imply no problem. The converse is not required, since an entry the masks do
        // not call clean may still turn out to have no problem.
        QVERIFY2(!(clean8 && problem), pair.constData());
        (clean8 ? clean : other) += 1;
        QVERIFY2(HasMarkerProblem(r8, true, t8, true) == problem, pair.constData());
        if (ansi) {
            QVERIFY2(!(plainlyClean(r, false, t, false) && problem), pair.constData());
            // Each mix of encodings is checked too: a Windows-1252 reference with a UTF-8
            // translation, and the other way round.
            QVERIFY2(!(plainlyClean(r, false, t8, true) && problem), pair.constData());
            QVERIFY2(!(plainlyClean(r8, true, t, false) && problem), pair.constData());
            QVERIFY2(HasMarkerProblem(r, false, t, false) == problem, pair.constData());
            QVERIFY2(HasMarkerProblem(r, false, t8, true) == problem, pair.constData());
            QVERIFY2(HasMarkerProblem(r8, true, t, false) == problem, pair.constData());
        }
    }
    // Each answer of the masks must be met more than 200 times in the 4000 entries, so both
    // branches are really exercised.
    QVERIFY2(clean > 200 && other > 200, qPrintable(QStringLiteral("%1 clean, %2 not").arg(clean).arg(other)));
}

// The check the window runs at every keystroke takes no memory, whatever the text holds.
void TestLngTextChecks::keystrokeAllocatesNothing()
{
    // The reference holds every kind of marker the checks look for, and the translation breaks
    // nearly all of them.
    const QString reference = QString::fromUtf8(
        "<b>Police</b> : %s, %d pt (%0:s) && 50 %% F5 2,5 [défaut] {0} fichier(s) vous vous "
        "https://velmora.fr/aide aide@velmora.fr Ligne\\nSuite…");
    const QString translation = QString::fromUtf8(
        "<b>Font: %d, %s pt (%0:s) & 50% F50 2.5 default} file the the  https://velmora.com help@x.fr "
        "Line Next.");
    bool found = false;
    const long before = Mallocs;
    for (int i = 0; i < 100; ++i)
        found = HasMarkerProblem(reference, translation) && HasMarkerProblem(reference, reference);
    QCOMPARE(Mallocs - before, 0L);
    // found ends false because comparing the reference with itself finds nothing.
    QVERIFY(!found);
    // The count sees what the list of problems takes.
    QVERIFY(!CheckMarkers(reference, translation).isEmpty());
    QVERIFY(Mallocs - before > 0);
}

// The counts check every entry on the file's bytes, read from masks on the stack: no memory
// taken either, for a text read from its masks, a text holding an address and one too long for
// the masks.
void TestLngTextChecks::bytesAllocateNothing()
{
    const QString reference = QString::fromUtf8(
        "<b>Police</b> : %s, %d pt (%0:s) && 50 %% F5 2,5 [défaut] {0} fichier(s) vous vous Ligne\\nSuite…");
    const QString translation = QString::fromUtf8(
        "<b>Font: %d, %s pt (%0:s) & 50% F50 2.5 default} file the the  Line Next.");
    // A text with an address, checked on bytes against a translation that drops it.
    const QString address = QString::fromUtf8("Voir https://velmora.fr/aide ou aide@velmora.fr");
    // 21 characters repeated 40 times give 840 Windows-1252 bytes and 1160 UTF-8 bytes, since each
    // copy holds 8 é of two bytes. Both lengths are past the masks' reach.
    const QString longText = QString::fromUtf8("le mot répété répété ").repeated(40);
    const QList<QPair<QString, QString>> pairs{{reference, translation}, {address, translation}, {longText, longText}};
    QList<QByteArray> bytes;
    for (const auto &[r, t] : pairs) {
        QByteArray ansiReference;
        QByteArray ansiTranslation;
        // All encoding happens before the counter is read, so only the checks themselves fall
        // inside the counted loop.
        QVERIFY(LngCodec::EncodeAnsi(r, ansiReference) && LngCodec::EncodeAnsi(t, ansiTranslation));
        // Stored in fours: UTF-8 reference, UTF-8 translation, Windows-1252 reference,
        // Windows-1252 translation. The loop below steps by four.
        bytes << r.toUtf8() << t.toUtf8() << ansiReference << ansiTranslation;
    }
    int found = 0;
    const long before = Mallocs;
    // Each pass checks every pair once in UTF-8 and once in Windows-1252.
    for (int i = 0; i < 100; ++i)
        for (qsizetype k = 0; k < bytes.size(); k += 4)
            found += int(HasMarkerProblem(bytes[k], true, bytes[k + 1], true))
                     + int(HasMarkerProblem(bytes[k + 2], false, bytes[k + 3], false));
    QCOMPARE(Mallocs - before, 0L);
    QCOMPARE(found, 100 * 2 * 2);   // the long text has a doubled word, but so has its reference
}

// Every kind of problem belongs to a check of the table, and every row has its texts.
void TestLngTextChecks::table()
{
    // The table has one row per check, ordered so that row k describes check k.
    const auto rows = LngCheckTable::Rows();
    QCOMPARE(qsizetype(rows.size()), qsizetype(TLngCheck::Count));
    QSet<QString> names;
    for (size_t k = 0; k < rows.size(); ++k) {
        // A row's position must equal its check's value, since the table is looked up by check.
        QCOMPARE(int(rows[k].check), int(k));
        QVERIFY(qstrlen(rows[k].french) > 0 && qstrlen(rows[k].english) > 0 && qstrlen(rows[k].example) > 0);
        names.insert(QLatin1String(rows[k].name));
    }
    // Names must be unique, because Parse finds a check by its name.
    QCOMPARE(names.size(), qsizetype(rows.size()));
    // Spot checks that a problem kind maps to the check of its own family.
    QCOMPARE(int(CheckOf(Kind::SpecifierOrder)), int(TLngCheck::Specifiers));
    QCOMPARE(int(CheckOf(Kind::PercentLost)), int(TLngCheck::Percent));
    QCOMPARE(int(CheckOf(Kind::TagExtra)), int(TLngCheck::Tags));
}

void TestLngTextChecks::parse_data()
{
    QTest::addColumn<QString>("list");
    QTest::addColumn<bool>("known");
    QTest::addColumn<TLngChecks>("checks");
    QTest::addColumn<QString>("unknown");

    using LngCheckTable::Bit;
    // A list names checks separated by commas, and the result is the OR of their bits.
    QTest::newRow("one") << "numbers" << true << Bit(TLngCheck::Numbers) << QString();
    // Blanks around names are ignored, an empty name between commas is skipped, and the order of
    // names does not matter.
    QTest::newRow("two, blanks and an empty name")
        << " tags,,numbers " << true << (Bit(TLngCheck::Numbers) | Bit(TLngCheck::Tags)) << QString();
    // An empty list is still accepted and selects no check.
    QTest::newRow("none") << "" << true << TLngChecks(0) << QString();
    // One unknown name makes the whole list fail and is reported by itself. Here "number" is close
    // to "numbers", but only exact names match.
    QTest::newRow("unknown") << "numbers,number" << false << TLngChecks(0) << "number";
    // Names are matched with their letter case, so "Numbers" is unknown.
    QTest::newRow("letter case") << "Numbers" << false << TLngChecks(0) << "Numbers";
}

void TestLngTextChecks::parse()
{
    QFETCH(QString, list);
    QFETCH(bool, known);
    QFETCH(TLngChecks, checks);
    QFETCH(QString, unknown);
    TLngChecks found = 0;
    QString bad;
    // When the list fails, only the reported name is compared. The checks column of those rows is
    // not read.
    QCOMPARE(LngCheckTable::Parse(list, &found, &bad), known);
    if (known)
        QCOMPARE(found, checks);
    else
        QCOMPARE(bad, unknown);
}

// Runs the tests without creating a GUI application. The .moc include below is needed because the
// Q_OBJECT class is declared in this .cpp.
QTEST_GUILESS_MAIN(TestLngTextChecks)
#include "tst_lngtextchecks.moc"
