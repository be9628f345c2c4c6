// The save's line check over one entry as the window runs it while the translator types: the
// same answer as the document's own refusal, explained in French, and the characters an
// encoding lacks.
#include "EFileError.h"
#include "LngEntryCheck.h"
#include "TLngDocument.h"

#include <QtTest>

// Each test slot is run once per row that its _data slot adds, and QFETCH reads that row's columns
// by name and type.
class TestLngEntryCheck : public QObject
{
    Q_OBJECT

private slots:
    void problem_data();
    void problem();
    void missingCharacters_data();
    void missingCharacters();
};

void TestLngEntryCheck::problem_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");
    QTest::addColumn<TLngEncoding>("encoding");
    QTest::addColumn<QString>("french");   // empty: the save writes it

    const TLngEncoding ansi = TLngEncoding::Windows1252;
    const TLngEncoding utf8 = TLngEncoding::Utf8Bom;
    const QString lineBreak = QStringLiteral(
        "La traduction contient un saut de ligne, qu'un fichier de langue ne peut pas enregistrer");
    QTest::newRow("western text") << "Title" << "Fenêtre € œ" << ansi << "";
    QTest::newRow("cyrillic in windows-1252")
        << "Title" << "Окно" << ansi
        << "« О » (U+041E) n'existe pas dans le codage Windows-1252 de ce fichier : la "
           "sauvegarde proposera de l'enregistrer en UTF-8";
    QTest::newRow("cyrillic in utf-8") << "Title" << "Окно" << utf8 << "";
    QTest::newRow("beyond the BMP in windows-1252")
        << "Title" << "ok \U0001F600" << ansi
        << "« \U0001F600 » (U+1F600) n'existe pas dans le codage Windows-1252 de ce fichier : la "
           "sauvegarde proposera de l'enregistrer en UTF-8";
    QTest::newRow("greek in utf-16") << "Title" << "Παράθυρο" << TLngEncoding::Utf16BE << "";
    QTest::newRow("line feed") << "Title" << "Fen\nêtre" << utf8 << lineBreak;
    QTest::newRow("carriage return alone") << "Title" << "\r" << ansi << lineBreak;
    // The line break and the Cyrillic text the file lacks are both present, yet the row expects
    // only the line-break message, so the line break is reported ahead of the missing character.
    QTest::newRow("line break before a character the file lacks")
        << "Title" << "\nОкно" << ansi << lineBreak;
    // Built by concatenation because a narrow literal "a\0b" would end at the nul and never reach
    // the check.
    QTest::newRow("zero") << "Title" << QStringLiteral("a") + QChar(0) + "b" << utf8
                          << "La traduction contient un caractère nul (U+0000), qu'un fichier de "
                             "langue ne peut pas enregistrer";
    // Written out, the line would be "[Title=Fenêtre]", which reads back as a section header. The
    // next row shows that a bracket in the value alone is harmless.
    QTest::newRow("reads back as a header")
        << "[Title" << "Fenêtre]" << ansi
        << "La clé commence par « [ » et la traduction finit par « ] » : la ligne serait relue "
           "comme l'en-tête d'une fiche";
    QTest::newRow("bracket in the value alone") << "Title" << "[Fenêtre]" << ansi << "";
    // An unpaired low surrogate is refused even in UTF-8, so the message blames no particular
    // encoding.
    QTest::newRow("lone surrogate in utf-8")
        << "Title" << QStringLiteral("a") + QChar(0xDC00) << utf8
        << "La traduction contient une moitié de caractère isolée (U+DC00), qu'aucun codage ne "
           "peut enregistrer";
}

// The window's answer and the document's refusal agree on every row: one check.
void TestLngEntryCheck::problem()
{
    QFETCH(QString, key);
    QFETCH(QString, value);
    QFETCH(TLngEncoding, encoding);
    QFETCH(QString, french);

    const auto problem = LngEntryCheck::Problem(key, value, encoding);
    // No problem maps to an empty string, which is what the "french" column holds for rows that
    // save.
    QCOMPARE(problem ? LngEntryCheck::ProblemTextFr(*problem, encoding) : QString(), french);

    // A document built with an empty path and given the row's encoding runs the same check on the
    // same key and value.
    TLngDocument document(QString{});
    document.SetEncoding(encoding);
    QString refusal;
    try {
        document.CheckValue(QStringLiteral("Main"), key, value);
    } catch (const EFileError &e) {
        refusal = e.message();
    }
    // The document refuses exactly when the check finds a problem, and its message must carry the
    // check's reason, possibly inside more text.
    QCOMPARE(refusal.isEmpty(), !problem.has_value());
    if (problem)
        QVERIFY2(refusal.contains(problem->why), qPrintable(refusal));
}

void TestLngEntryCheck::missingCharacters_data()
{
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<TLngEncoding>("encoding");
    QTest::addColumn<QString>("missing");   // the characters in order

    QTest::newRow("western texts") << QStringList{"Fenêtre", "€ œ Ÿ", ""}
                                   << TLngEncoding::Windows1252 << "";
    // "Окно" gives О, к, н, о, the empty text adds nothing, and "кот é" adds only т, since к and о
    // were already found and é exists in Windows-1252, giving "Окнот".
    QTest::newRow("each once, in order of appearance")
        << QStringList{"Окно", "", "кот é"} << TLngEncoding::Windows1252 << "Окнот";
    // The lone D800 is skipped rather than reported, while Ω and Ж on either side of it are.
    QTest::newRow("a lone half is no character to convert")
        << QStringList{QStringLiteral("Ω") + QChar(0xD800) + QStringLiteral("Ж")}
        << TLngEncoding::Windows1252 << "ΩЖ";
    // The emoji appears twice and comes back once, as one code point rather than two surrogate
    // halves.
    QTest::newRow("beyond the BMP, whole") << QStringList{"\U0001F600 \U0001F600"}
                                           << TLngEncoding::Windows1252 << "\U0001F600";
    QTest::newRow("utf-8 lacks nothing") << QStringList{"Окно", "\U0001F600"}
                                         << TLngEncoding::Utf8Bom << "";
}

void TestLngEntryCheck::missingCharacters()
{
    QFETCH(QStringList, texts);
    QFETCH(TLngEncoding, encoding);
    QFETCH(QString, missing);

    const QList<char32_t> found = LngEntryCheck::MissingCharacters(texts, encoding);
    // The code points are turned back into a QString so the expected column can be written as
    // plain text.
    QCOMPARE(QString::fromUcs4(found.constData(), found.size()), missing);
}

// The test runs with a non-GUI application object, and the moc include is needed because the
// Q_OBJECT class is declared in this .cpp.
QTEST_GUILESS_MAIN(TestLngEntryCheck)
#include "tst_lngentrycheck.moc"
