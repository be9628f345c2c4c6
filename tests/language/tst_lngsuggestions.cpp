// The suggestion index (identical reference texts), the tallies, and the walk over a sheet that
// the window's counts and suggestions read instead of the project's current sheet.
#include "LngSheetWalk.h"
#include "LngSuggestions.h"
#include "LngTally.h"
#include "TestFiles.h"
#include "UProject.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

class TestLngSuggestions : public QObject
{
    Q_OBJECT

private slots:
    // Each row: the (reference, translation) pairs added, then those removed ("-" prefix), and
    // what the index suggests for "Ouvrir".
    void best_data()
    {
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QString>("best");
        QTest::newRow("nothing") << QStringList{} << QString();
        QTest::newRow("one") << QStringList{"Ouvrir=Open"} << "Open";
        QTest::newRow("most frequent wins")
            << QStringList{"Ouvrir=Open", "Ouvrir=Open up", "Ouvrir=Open up"} << "Open up";
        QTest::newRow("tie keeps the first seen")
            << QStringList{"Ouvrir=Open up", "Ouvrir=Open"} << "Open up";
        QTest::newRow("tie after a removal keeps the first seen")
            << QStringList{"Ouvrir=Open", "Ouvrir=Open up", "Ouvrir=Open up", "Ouvrir=Open",
                           "-Ouvrir=Open up", "Ouvrir=Open up"}
            << "Open";
        QTest::newRow("removal lowers a count")
            << QStringList{"Ouvrir=Open", "Ouvrir=Open up", "Ouvrir=Open up", "-Ouvrir=Open up"}
            << "Open";
        QTest::newRow("last one removed")
            << QStringList{"Ouvrir=Open", "-Ouvrir=Open"} << QString();
        QTest::newRow("removing what was never added changes nothing")
            << QStringList{"Ouvrir=Open", "-Ouvrir=Opn", "-Fermer=Open"} << "Open";
        QTest::newRow("untranslated texts are not suggestions")
            << QStringList{"Ouvrir=", "Ouvrir=  ", "Ouvrir=\t"} << QString();
        QTest::newRow("compared exactly: case")
            << QStringList{"ouvrir=Open", "OUVRIR=Open"} << QString();
        QTest::newRow("compared exactly: blanks")
            << QStringList{"Ouvrir =Open", " Ouvrir=Open"} << QString();
        QTest::newRow("translations compared exactly")
            << QStringList{"Ouvrir=open", "Ouvrir=Open", "Ouvrir=Open "} << "open";
        QTest::newRow("empty reference text is a text like any other")
            << QStringList{"=Vide"} << QString();
    }
    void best()
    {
        QFETCH(QStringList, steps);
        QFETCH(QString, best);
        TLngSuggestions index;
        for (QString step : steps) {
            const bool remove = step.startsWith(QLatin1Char('-'));
            if (remove)
                step.remove(0, 1);
            const qsizetype eq = step.indexOf(QLatin1Char('='));
            const QString reference = step.left(eq);
            const QString translation = step.mid(eq + 1);
            if (remove)
                index.Remove(reference, translation);
            else
                index.Add(reference, translation);
        }
        QCOMPARE(index.Best(QStringLiteral("Ouvrir")), best);
    }

    void summary_data()
    {
        QTest::addColumn<int>("entries");
        QTest::addColumn<int>("translated");
        QTest::addColumn<QString>("text");
        QTest::newRow("empty project") << 0 << 0 << "0/0 entrées traduites (0 %)";
        QTest::newRow("half") << 10 << 5 << "5/10 entrées traduites (50 %)";
        QTest::newRow("almost done is not 100")
            << 1000 << 999 << "999/1000 entrées traduites (99 %)";
        QTest::newRow("done") << 7 << 7 << "7/7 entrées traduites (100 %)";
        QTest::newRow("large") << 3000000 << 2999999 << "2999999/3000000 entrées traduites (99 %)";
    }
    void summary()
    {
        QFETCH(int, entries);
        QFETCH(int, translated);
        QFETCH(QString, text);
        TLngSheetStats stats;
        stats.entries = entries;
        stats.translated = translated;
        stats.untranslated = entries - translated;
        QCOMPARE(StatsSummaryFr(stats), text);
    }

    // Counts kept one entry at a time end where a fresh count of the same texts ends.
    void countsFollowChanges()
    {
        QTemporaryDir dir;
        const QString folder = dir.path() + QLatin1Char('/');
        QDir().mkpath(folder + QStringLiteral("Translate"));
        TestFiles::writeBytes(folder + QStringLiteral("Translate/T.lng"),
                              "[S]\r\nA=Un\r\nB=%d fois\r\nC=Trois\r\n");
        TestFiles::writeBytes(folder + QStringLiteral("T.lng"), "[S]\r\nA=One\r\nB=Twice\r\n");
        TLngProject project(folder + QStringLiteral("T.lng"), folder);
        TLngSheetStats kept = TLngSheetStats::Count(project, QStringLiteral("S"));
        QCOMPARE(ToReview(kept), 2);
        // B mended, C translated with a marker it lacks.
        RemoveEntry(kept, EntryStateOf(u"%d fois", u"Twice"));
        AddEntry(kept, EntryStateOf(u"%d fois", u"%d times"));
        RemoveEntry(kept, EntryStateOf(u"Trois", u""));
        AddEntry(kept, EntryStateOf(u"Trois", u"Three %s"));
        project.SelectSheet(QStringLiteral("S"));
        project.SaveSheet({QString(), QStringLiteral("%d times"), QStringLiteral("Three %s")});
        QCOMPARE(kept, TLngSheetStats::Count(project, QStringLiteral("S")));
        QCOMPARE(kept.translated, 3);
        QCOMPARE(kept.problems, 1);

        TLngSheetStats total = kept;
        total += kept;
        Subtract(total, kept);
        QCOMPARE(total, kept);
    }

    // The walk gives each entry what the project gives it after SelectSheet, and leaves the
    // project's current sheet alone.
    void walkReadsAsTheProject_data()
    {
        QTest::addColumn<QString>("sheet");
        QTest::newRow("plain") << "Main";
        QTest::newRow("duplicate keys in two cases") << "Dup";
        QTest::newRow("bare lines and an empty key") << "Bare";
        QTest::newRow("sheet the translation lacks") << "Only";
        QTest::newRow("sheet the reference lacks") << "Gone";
        QTest::newRow("name in another case") << "main";
    }
    void walkReadsAsTheProject()
    {
        QFETCH(QString, sheet);
        QTemporaryDir dir;
        const QString folder = dir.path() + QLatin1Char('/');
        QDir().mkpath(folder + QStringLiteral("Translate"));
        TestFiles::writeBytes(folder + QStringLiteral("Translate/T.lng"),
                              "[Main]\r\nA=Un\r\nB=Deux %d\r\n[Dup]\r\nK=Oui\r\nk=Non\r\nL=Si\r\n"
                              "[Bare]\r\njust text\r\n=Vide\r\nX=Ex\r\n[Only]\r\nO=Seul\r\n");
        TestFiles::writeBytes(folder + QStringLiteral("T.lng"),
                              "[Main]\r\nA=One\r\nB=Two\r\n[Dup]\r\nK=Yes\r\nk=No\r\n"
                              "[Bare]\r\n=Empty\r\nX= \r\n[Gone]\r\nG=Gone\r\n");
        TLngProject project(folder + QStringLiteral("T.lng"), folder);
        project.SelectSheet(QStringLiteral("Main"));

        QStringList walked;
        WalkSheet(project.FOriginal, project.FTranslation, sheet,
                  [&](const TLngEntries &Entries, int Entry, const QString &Reference,
                      const QString &Translation) {
                      walked << QString::number(Entry) + QLatin1Char(':') + Entries.Key(Entry)
                              + QLatin1Char('|') + Reference + QLatin1Char('|') + Translation;
                  });
        QCOMPARE(project.FSheet, QStringLiteral("Main"));
        QCOMPARE(project.EntryCount(), 2);

        TLngProject reader(folder + QStringLiteral("T.lng"), folder);
        reader.SelectSheet(sheet);
        QStringList expected;
        for (int i = 0; i < reader.EntryCount(); ++i)
            expected << QString::number(i) + QLatin1Char(':') + reader.FOriginal.FEntries.Key(i)
                    + QLatin1Char('|') + reader.GetOriginal(i) + QLatin1Char('|')
                    + reader.GetTranslation(i);
        QCOMPARE(walked, expected);
    }
};

QTEST_GUILESS_MAIN(TestLngSuggestions)
#include "tst_lngsuggestions.moc"
