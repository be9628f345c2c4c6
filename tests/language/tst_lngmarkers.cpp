// The marker check shared by the window and velmora-lng, and the rule for an untranslated entry.

#include "LngCodec.h"
#include "LngMarkers.h"

#include <QtTest>

using Kind = TMarkerProblem::Kind;
using Problems = QList<TMarkerProblem>;

// Checks CheckMarkers, which lists in a fixed order each difference between a reference text and
// its translation in printf-style specifiers, including indexed forms such as %0:s and %1$s, in |
// separators and in & accelerators. HasMarkerProblem gives a quick yes or no that must agree with
// that list, on text and on UTF-8 and ANSI bytes. IsUntranslated decides that a translation
// showing nothing is untranslated. The last tests fix the French and English wording of each
// problem; the toString specialization lets QCOMPARE print problems that differ.
Q_DECLARE_METATYPE(TMarkerProblem)

namespace QTest {
// A failed comparison prints a problem as {kind marker reference/translation}, with the kind as
// its number; qstrdup gives the new[] buffer QTest frees.
template<>
char *toString(const TMarkerProblem &p)
{
    return qstrdup(qPrintable(QStringLiteral("{%1 %2 %3/%4}")
                                  .arg(int(p.kind))
                                  .arg(p.marker)
                                  .arg(p.inReference)
                                  .arg(p.inTranslation)));
}
} // namespace QTest

class TestLngMarkers : public QObject
{
    Q_OBJECT

private slots:
    void untranslated_data();
    void untranslated();
    void check_data();
    void check();
    void texts_data();
    void texts();
};

void TestLngMarkers::untranslated_data()
{
    QTest::addColumn<QString>("translation");
    QTest::addColumn<bool>("untranslated");

    QTest::newRow("empty") << QString() << true;
    QTest::newRow("blanks and tabs") << QString(" \t ") << true;
    // Characters below the blank, line breaks included, count as showing nothing.
    QTest::newRow("control characters") << QString("\x01\x1f\r\n") << true;
    QTest::newRow("one letter") << QString(" a ") << false;
    // A translation of no-break spaces, or of Unicode's other spaces, shows nothing either.
    QTest::newRow("no-break space") << QString(QChar(0xA0)) << true;
    QTest::newRow("no-break spaces and blanks") << QString(" \u00A0\u00A0\t") << true;
    QTest::newRow("narrow no-break space") << QString(QChar(0x202F)) << true;
    QTest::newRow("ideographic space") << QString(QChar(0x3000)) << true;
    QTest::newRow("no-break space and a letter") << QString("\u00A0é") << false;
    QTest::newRow("an accented letter") << QString("é") << false;
    // In Windows-1252 these are the two bytes of a UTF-8 no-break space.
    QTest::newRow("A circumflex, no-break space") << QString("\u00C2\u00A0") << false;
    QTest::newRow("a dash beyond ASCII") << QString("\u2014") << false;
}

void TestLngMarkers::untranslated()
{
    QFETCH(QString, translation);
    QFETCH(bool, untranslated);
    QCOMPARE(IsUntranslated(translation), untranslated);
    // The same on the bytes of either encoding family.
    QCOMPARE(IsUntranslated(QByteArrayView(translation.toUtf8()), true), untranslated);
    QByteArray ansi;
    // Rows whose text EncodeAnsi cannot encode skip the ANSI check.
    if (LngCodec::EncodeAnsi(translation, ansi))
        QCOMPARE(IsUntranslated(QByteArrayView(ansi), false), untranslated);
}

void TestLngMarkers::check_data()
{
    QTest::addColumn<QString>("reference");
    QTest::addColumn<QString>("translation");
    QTest::addColumn<Problems>("problems");

    // The two counts are how often the marker occurs in the reference and in the translation.
    const auto missing = [](const char *m, int r, int t) {
        return TMarkerProblem{Kind::SpecifierMissing, m, r, t};
    };
    const auto extra = [](const char *m, int r, int t) {
        return TMarkerProblem{Kind::SpecifierExtra, m, r, t};
    };

    QTest::newRow("no markers") << "Open a file" << "Ouvrir un fichier" << Problems{};
    QTest::newRow("same specifiers") << "%d of %s" << "%d : %s" << Problems{};
    // Unindexed specifiers take the arguments in turn.
    QTest::newRow("same specifiers in another order")
        << "%d of %s" << "%s : %d" << Problems{{Kind::SpecifierOrder, "%d", 0, 0, "%s"}};
    // A translation of blanks is untranslated, so its missing markers are not reported.
    QTest::newRow("untranslated is never checked") << "%d files|Hint" << "  " << Problems{};
    QTest::newRow("missing %d") << "%d files" << "fichiers" << Problems{missing("%d", 1, 0)};
    QTest::newRow("extra %s") << "Files" << "Fichiers %s" << Problems{extra("%s", 0, 1)};
    // Two %d against one give a single missing problem with counts 2 and 1, not one for each lost
    // copy.
    QTest::newRow("one %d of two") << "%d of %d" << "%d" << Problems{missing("%d", 2, 1)};
    QTest::newRow("kind differs") << "%d items" << "%s éléments"
                                  << Problems{missing("%d", 1, 0), extra("%s", 0, 1)};
    // Precision, size and letter case belong to a specifier, so %.2f and %f, like %ld and %d or %x
    // and %X below, are different markers.
    QTest::newRow("precision counts") << "%.2f MB" << "%f Mo"
                                      << Problems{missing("%.2f", 1, 0), extra("%f", 0, 1)};
    QTest::newRow("width and flag") << "%-10s|" << "%-10s|" << Problems{};
    QTest::newRow("indexed, reordered") << "%0:s to %1:s" << "%1:s depuis %0:s" << Problems{};
    QTest::newRow("indexed, index lost") << "%0:s" << "%s"
                                         << Problems{missing("%0:s", 1, 0), extra("%s", 0, 1)};
    QTest::newRow("posix index") << "%1$s" << "%1$s" << Problems{};
    QTest::newRow("long") << "%ld" << "%d" << Problems{missing("%ld", 1, 0), extra("%d", 0, 1)};
    QTest::newRow("hex") << "0x%x" << "0x%X" << Problems{missing("%x", 1, 0), extra("%X", 0, 1)};
    // %% is never a marker, so dropping it, or a d after it, reports nothing.
    QTest::newRow("%% is a percent sign") << "100%%" << "100 %%" << Problems{};
    QTest::newRow("%% then d is no specifier") << "%%d" << "d" << Problems{};
    QTest::newRow("percent sign lost") << "50%% done" << "fini à 50" << Problems{};
    // A percent followed by a blank is not a specifier, although both texts have a d after the
    // blank.
    QTest::newRow("French percentage is no specifier") << "50% done" << "50 % des fichiers"
                                                       << Problems{};
    QTest::newRow("lone percent at the end") << "%" << "x %" << Problems{};
    // Missing ones come first in the reference's order, then the extras in the translation's
    // order.
    QTest::newRow("order: reference's first, then the translation's")
        << "%s %d" << "%x %u" << Problems{missing("%s", 1, 0), missing("%d", 1, 0),
                                          extra("%x", 0, 1), extra("%u", 0, 1)};
    QTest::newRow("separators equal") << "Open|Opens a file" << "Ouvrir|Ouvre un fichier"
                                      << Problems{};
    QTest::newRow("separator lost") << "a|b|c" << "a|bc"
                                    << Problems{{Kind::SeparatorCount, "|", 2, 1}};
    QTest::newRow("separator added") << "ab" << "a|b"
                                     << Problems{{Kind::SeparatorCount, "|", 0, 1}};
    QTest::newRow("accelerator kept") << "&Open" << "&Ouvrir" << Problems{};
    QTest::newRow("accelerator moved") << "&Open" << "Ou&vrir" << Problems{};
    QTest::newRow("accelerator lost") << "&Open" << "Ouvrir"
                                      << Problems{{Kind::AcceleratorMissing, "&", 1, 0}};
    QTest::newRow("accelerator added") << "Open" << "&Ouvrir"
                                       << Problems{{Kind::AcceleratorExtra, "&", 0, 1}};
    QTest::newRow("&& is an ampersand") << "Save && quit" << "Enregistrer et quitter" << Problems{};
    // && is an ampersand on both sides, so only the lost &S is reported.
    QTest::newRow("&& beside an accelerator") << "&Save && quit" << "Enregistrer && quitter"
                                               << Problems{{Kind::AcceleratorMissing, "&", 1, 0}};
    // An & before a blank or at the end of the text is no accelerator.
    QTest::newRow("& before a blank") << "Tom & Jerry" << "Tom et Jerry" << Problems{};
    QTest::newRow("& at the end") << "R&" << "R" << Problems{};
    // Specifier problems come first, then separators with one | against two, then accelerators.
    QTest::newRow("all three, in order")
        << "&Found %d|Hint" << "Trouvé|Aide|x %s"
        << Problems{missing("%d", 1, 0), extra("%s", 0, 1), {Kind::SeparatorCount, "|", 1, 2},
                    {Kind::AcceleratorMissing, "&", 1, 0}};
    // Wherever a marker stands in the first blocks of sixteen bytes, and after a non-ASCII
    // character.
    for (int at = 0; at < 36; ++at) {
        // The at % 3 copies of é move the markers by more bytes than characters: at 17, two é and
        // 17 x put % at character 19, byte 21 in UTF-8 and byte 19 in Latin-1.
        const QString before = QString::fromUtf8("é").repeated(at % 3) + QString("x").repeated(at);
        QTest::addRow("specifier after %d characters", at)
            << before + "%d|&a" << before + "|a" << Problems{missing("%d", 1, 0), {Kind::AcceleratorMissing, "&", 1, 0}};
    }
    // Only the accelerator, or only a separator, differs: nothing else may make the quick
    // answer right by chance, wherever in a block of sixteen bytes it lies.
    for (int at = 0; at < 40; ++at) {
        // The reference is always 42 characters long; at 15 the marker is the last byte of the
        // first sixteen-byte block, at 16 the first byte of the second.
        const QString before = QString("x").repeated(at);
        const QString after = QString("y").repeated(40 - at);
        QTest::addRow("only & differs, after %d characters", at)
            << before + "&a" + after << before + "a" + after
            << Problems{{Kind::AcceleratorMissing, "&", 1, 0}};
        QTest::addRow("only | differs, after %d characters", at)
            << before + "|" + after << before + after << Problems{{Kind::SeparatorCount, "|", 1, 0}};
    }
    QTest::newRow("alternate form") << "0x%#x" << "0x" << Problems{missing("%#x", 1, 0)};
    QTest::newRow("width from an argument") << "%*d files" << "%d fichiers"
                                            << Problems{missing("%*d", 1, 0), extra("%d", 0, 1)};
    // Counts stay exact in the hundreds: 300 %d against 299, and %s once against twice.
    QTest::newRow("many specifiers")
        << QString("%d ").repeated(300) + "%s" << QString("%d ").repeated(299) + "%s %s"
        << Problems{missing("%d", 300, 299), {Kind::SpecifierExtra, "%s", 1, 2}};
}

void TestLngMarkers::check()
{
    QFETCH(QString, reference);
    QFETCH(QString, translation);
    QFETCH(Problems, problems);
    QCOMPARE(CheckMarkers(reference, translation), problems);
    // The quick answer, on text and on the bytes of both encoding families.
    QCOMPARE(HasMarkerProblem(reference, translation), !problems.isEmpty());
    QCOMPARE(HasMarkerProblem(QByteArrayView(reference.toUtf8()), true, QByteArrayView(translation.toUtf8()), true),
             !problems.isEmpty());
    // Every text in these rows lies within Latin-1, so toLatin1 loses no character and the ANSI
    // bytes carry the same markers.
    QCOMPARE(HasMarkerProblem(QByteArrayView(reference.toLatin1()), false, QByteArrayView(translation.toLatin1()),
                              false),
             !problems.isEmpty());
}

void TestLngMarkers::texts_data()
{
    QTest::addColumn<TMarkerProblem>("problem");
    QTest::addColumn<QString>("french");
    QTest::addColumn<QString>("english");

    // For specifiers the short wording is used when one side has none, as with 1 and 0 or 0 and 1;
    // other counts, such as 2 and 1, give both numbers.
    QTest::newRow("missing") << TMarkerProblem{Kind::SpecifierMissing, "%d", 1, 0}
                             << "« %d » manque dans la traduction"
                             << "\"%d\" is missing from the translation";
    QTest::newRow("fewer") << TMarkerProblem{Kind::SpecifierMissing, "%1:s", 2, 1}
                           << "« %1:s » : 2 dans l'original, 1 dans la traduction"
                           << "\"%1:s\": 2 in the reference, 1 in the translation";
    QTest::newRow("extra") << TMarkerProblem{Kind::SpecifierExtra, "%s", 0, 1}
                           << "« %s » en trop dans la traduction"
                           << "\"%s\" is not in the reference";
    QTest::newRow("more") << TMarkerProblem{Kind::SpecifierExtra, "%2$d", 1, 3}
                          << "« %2$d » : 1 dans l'original, 3 dans la traduction"
                          << "\"%2$d\": 1 in the reference, 3 in the translation";
    // A separator problem gives both counts, here 2 and 1.
    QTest::newRow("separators") << TMarkerProblem{Kind::SeparatorCount, "|", 2, 1}
                                << "2 « | » dans l'original, 1 dans la traduction"
                                << "2 \"|\" in the reference, 1 in the translation";
    // Accelerator problems call the & an accelerator, or raccourci in French.
    QTest::newRow("accelerator missing") << TMarkerProblem{Kind::AcceleratorMissing, "&", 1, 0}
                                         << "« & » (raccourci) manque dans la traduction"
                                         << "accelerator \"&\" is missing from the translation";
    QTest::newRow("accelerator extra") << TMarkerProblem{Kind::AcceleratorExtra, "&", 0, 1}
                                       << "« & » (raccourci) en trop dans la traduction"
                                       << "accelerator \"&\" is not in the reference";
}

void TestLngMarkers::texts()
{
    QFETCH(TMarkerProblem, problem);
    QFETCH(QString, french);
    QFETCH(QString, english);
    QCOMPARE(MarkerProblemTextFr(problem), french);
    QCOMPARE(MarkerProblemTextEn(problem), english);
}

// Creates a core application without a GUI, then runs the tests.
QTEST_GUILESS_MAIN(TestLngMarkers)
#include "tst_lngmarkers.moc"
