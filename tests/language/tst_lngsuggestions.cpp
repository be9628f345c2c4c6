// The suggestion index (identical reference texts), the tallies, and the walk over a sheet that
// the window's counts and suggestions read instead of the project's current sheet.
#include "LngMarkers.h"
#include "LngSuggestions.h"
#include "TLngSheetPair.h"
#include "LngTally.h"
#include "TestFiles.h"
#include "UProject.h"

#include <QDir>
#include <QHash>
#include <QTemporaryDir>
#include <QLocale>
#include <QTest>

#include <memory>

namespace {

// A project in Dir: the reference file Translate/T.lng and the translation T.lng.
std::unique_ptr<TLngProject> MakeProject(const QTemporaryDir &Dir, const QByteArray &Reference,
                                         const QByteArray &Translation)
{
    const QString folder = Dir.path() + QLatin1Char('/');
    // The reference file goes in a Translate subfolder and the translation sits at the top of the
    // folder; both are written before the project is built from the translation path and the
    // folder.
    QDir().mkpath(folder + QStringLiteral("Translate"));
    TestFiles::writeBytes(folder + QStringLiteral("Translate/T.lng"), Reference);
    TestFiles::writeBytes(folder + QStringLiteral("T.lng"), Translation);
    return std::make_unique<TLngProject>(folder + QStringLiteral("T.lng"), folder);
}

} // namespace

// Each test builds its own TLngSuggestions, tally or pair over a project written into a fresh
// QTemporaryDir, so no test sees another's files or counts.
class TestLngSuggestions : public QObject
{
    Q_OBJECT

private slots:
    // The states the counts found (TEntryState, a byte an entry) stand in for reading whether
    // each entry is untranslated; states of another length are not used.
    void addSheetWithStates_data()
    {
        // An empty list makes the test pass an empty byte vector, the same as giving no states.
        QTest::addColumn<QList<int>>("states");   // empty: none given
        QTest::addColumn<QString>("best");        // for "Ouvrir"
        QTest::addColumn<int>("texts");
        // The enum values travel through the data table as ints and are narrowed back to one byte
        // each in the test.
        const int t = int(TEntryState::Translated);
        const int u = int(TEntryState::Untranslated);
        const int p = int(TEntryState::Problem);
        QTest::newRow("none given") << QList<int>{} << "Open" << 2;
        QTest::newRow("as the counts find them") << QList<int>{t, t, u, t, t} << "Open" << 2;
        // Problem entries still feed the index: with k3 untranslated as before, "Open" is seen
        // twice and "Open up" once.
        QTest::newRow("a problem is still translated") << QList<int>{p, t, u, t, p} << "Open" << 2;
        // With k1 said untranslated, its "Open" is dropped although the file has it: "Open" (k5)
        // and "Open up" (k2) are seen once each, and on that tie k2, seen first, wins.
        QTest::newRow("the first Ouvrir said untranslated") << QList<int>{u, t, u, t, t} << "Open up" << 2;
        // No entry feeds the index, so neither "Ouvrir" nor "Fermer" is held and Size() is 0.
        QTest::newRow("every entry said untranslated") << QList<int>{u, u, u, u, u} << QString() << 0;
        // Two states for five entries are ignored, so the entries are read as in the first row.
        QTest::newRow("too few: not used") << QList<int>{u, u} << "Open" << 2;
    }
    void addSheetWithStates()
    {
        QFETCH(QList<int>, states);
        QFETCH(QString, best);
        QFETCH(int, texts);
        QTemporaryDir dir;
        const std::unique_ptr<TLngProject> project =
            MakeProject(dir, "[A]\r\nk1=Ouvrir\r\nk2=Ouvrir\r\nk3=Ouvrir\r\nk4=Fermer\r\nk5=Ouvrir\r\n",
                        "[A]\r\nk1=Open\r\nk2=Open up\r\nk3=\r\nk4=Close\r\nk5=Open\r\n");
        const TLngSheetPair pair(*project, QStringLiteral("A"));
        // std::as_const keeps the range-for from detaching the shared QList.
        std::vector<qint8> bytes;
        for (int s : std::as_const(states))
            bytes.push_back(qint8(s));
        TLngSuggestions index;
        index.AddSheet(pair, bytes);
        QCOMPARE(index.Best(QStringLiteral("Ouvrir")), best);
        QCOMPARE(int(index.Size()), texts);
    }
    // Each row: the (reference, translation) pairs added, then those removed ("-" prefix), and
    // what the index suggests for "Ouvrir".
    void best_data()
    {
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QString>("best");
        QTest::addColumn<int>("texts");   // Size(): texts with a translation
        QTest::newRow("nothing") << QStringList{} << QString() << 0;
        QTest::newRow("one") << QStringList{"Ouvrir=Open"} << "Open" << 1;
        // "Open" reaches 1 and "Open up" reaches 2, so the higher count wins although it was seen
        // second.
        QTest::newRow("most frequent wins")
            << QStringList{"Ouvrir=Open", "Ouvrir=Open up", "Ouvrir=Open up"} << "Open up" << 1;
        QTest::newRow("tie keeps the first seen")
            << QStringList{"Ouvrir=Open up", "Ouvrir=Open"} << "Open up" << 1;
        // Counts run Open 1, Open up 2, Open 2, Open up 1, Open up 2: the tie at 2 goes to "Open"
        // because a removal does not move a text in the first-seen order.
        QTest::newRow("tie after a removal keeps the first seen")
            << QStringList{"Ouvrir=Open", "Ouvrir=Open up", "Ouvrir=Open up", "Ouvrir=Open",
                           "-Ouvrir=Open up", "Ouvrir=Open up"}
            << "Open" << 1;
        // "Open up" drops from 2 to 1, tying "Open" at 1, and "Open", seen first, wins.
        QTest::newRow("removal lowers a count")
            << QStringList{"Ouvrir=Open", "Ouvrir=Open up", "Ouvrir=Open up", "-Ouvrir=Open up"}
            << "Open" << 1;
        // Once the last translation of a text goes, the text leaves the index and Size() drops to
        // 0.
        QTest::newRow("last one removed")
            << QStringList{"Ouvrir=Open", "-Ouvrir=Open"} << QString() << 0;
        QTest::newRow("removing what was never added changes nothing")
            << QStringList{"Ouvrir=Open", "-Ouvrir=Opn", "-Fermer=Open"} << "Open" << 1;
        // Empty, space-only and tab-only translations are all taken as untranslated, so nothing is
        // held.
        QTest::newRow("untranslated texts are not suggestions")
            << QStringList{"Ouvrir=", "Ouvrir=  ", "Ouvrir=\t"} << QString() << 0;
        // Neither "ouvrir" nor "OUVRIR" matches "Ouvrir", yet each is its own text, so Size() is
        // 2.
        QTest::newRow("compared exactly: case")
            << QStringList{"ouvrir=Open", "OUVRIR=Open"} << QString() << 2;
        QTest::newRow("compared exactly: blanks")
            << QStringList{"Ouvrir =Open", " Ouvrir=Open"} << QString() << 2;
        // "open", "Open" and "Open " are three translations seen once each; the tie goes to the
        // first, "open".
        QTest::newRow("translations compared exactly")
            << QStringList{"Ouvrir=open", "Ouvrir=Open", "Ouvrir=Open "} << "open" << 1;
        // The empty reference is held as a text (Size() is 1), but "Ouvrir" finds nothing.
        QTest::newRow("empty reference text is a text like any other")
            << QStringList{"=Vide"} << QString() << 1;
        QTest::newRow("added again after the last removal")
            << QStringList{"Ouvrir=Open", "-Ouvrir=Open", "Ouvrir=Ok"} << "Ok" << 1;
    }
    void best()
    {
        QFETCH(QStringList, steps);
        QFETCH(QString, best);
        QFETCH(int, texts);
        TLngSuggestions index;
        // Each step is taken by value so the leading "-" can be stripped from the copy.
        for (QString step : steps) {
            const bool remove = step.startsWith(QLatin1Char('-'));
            if (remove)
                step.remove(0, 1);
            // Only the first "=" splits the step, so "=Vide" gives an empty reference and
            // everything after it is the translation.
            const qsizetype eq = step.indexOf(QLatin1Char('='));
            const QString reference = step.left(eq);
            const QString translation = step.mid(eq + 1);
            if (remove)
                index.Remove(reference, translation);
            else
                index.Add(reference, translation);
        }
        QCOMPARE(index.Best(QStringLiteral("Ouvrir")), best);
        QCOMPARE(index.Size(), qsizetype(texts));
    }

    void summary_data()
    {
        QTest::addColumn<int>("entries");
        QTest::addColumn<int>("translated");
        QTest::addColumn<QString>("text");   // "_" for the French group separator
        QTest::newRow("empty project") << 0 << 0 << "0/0 entrées traduites (0 %)";
        QTest::newRow("half") << 10 << 5 << "5/10 entrées traduites (50 %)";
        // 999 of 1000 is 99.9 %, shown as 99: the percentage is not rounded up to 100 before the
        // work is done.
        QTest::newRow("almost done is not 100")
            << 1000 << 999 << "999/1_000 entrées traduites (99 %)";
        QTest::newRow("done") << 7 << 7 << "7/7 entrées traduites (100 %)";
        QTest::newRow("large") << 3000000 << 2999999 << "2_999_999/3_000_000 entrées traduites (99 %)";
        // 2210536 of 2766272 is just over 79.9 %, yet the text says 79, so the percentage is cut
        // down, not rounded.
        QTest::newRow("numbers in French form")
            << 2766272 << 2210536 << "2_210_536/2_766_272 entrées traduites (79 %)";
    }
    void summary()
    {
        QFETCH(int, entries);
        QFETCH(int, translated);
        QFETCH(QString, text);
        TLngSheetStats stats;
        stats.entries = entries;
        stats.translated = translated;
        // Untranslated is filled as the remainder so the stats agree with themselves, though only
        // entries and translated appear in the text.
        stats.untranslated = entries - translated;
        // Group separators are written as "_" in the table and swapped here for whatever QLocale
        // gives for French, so the expected text follows the platform's locale data.
        text.replace(u'_', QLocale(QLocale::French).groupSeparator());
        QCOMPARE(StatsSummaryFr(stats), text);
    }

    // Entries added at once count as many added one by one: they outweigh a text seen first,
    // and as many removals take them back.
    void addedAtOnce_data()
    {
        QTest::addColumn<qint64>("times");
        QTest::addColumn<QString>("best");
        QTest::newRow("none") << qint64(0) << "Quit";
        // "Quit" is added twice one by one and "Exit" twice at once: a tie at 2, which "Quit",
        // seen first, keeps.
        QTest::newRow("as many as the text seen first: it keeps the tie") << qint64(2) << "Quit";
        QTest::newRow("more") << qint64(3) << "Exit";
    }
    void addedAtOnce()
    {
        QFETCH(qint64, times);
        QFETCH(QString, best);
        TLngSuggestions suggestions;
        suggestions.Add(QStringLiteral("Quitter"), QStringLiteral("Quit"));
        suggestions.Add(QStringLiteral("Quitter"), QStringLiteral("Quit"));
        // The third argument adds the pair that many times in one call; with 0, "Exit" gains no
        // count.
        suggestions.Add(QStringLiteral("Quitter"), QStringLiteral("Exit"), times);
        QCOMPARE(suggestions.Best(QStringLiteral("Quitter")), best);
        for (qint64 i = 0; i < times; ++i)
            suggestions.Remove(QStringLiteral("Quitter"), QStringLiteral("Exit"));
        // Afterwards "Quit" has 1 and "Exit" 0; had the single removals not taken back all of the
        // bulk add, "Exit" would still win with times 3.
        suggestions.Remove(QStringLiteral("Quitter"), QStringLiteral("Quit"));
        QCOMPARE(suggestions.Best(QStringLiteral("Quitter")), QStringLiteral("Quit"));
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
        // Two entries need review: B's translation lacks the %d of its reference, and C has no
        // translation at all.
        QCOMPARE(ToReview(kept), 2);
        // B mended, C translated with a marker it lacks.
        RemoveEntry(kept, EntryStateOf(u"%d fois", u"Twice"));
        AddEntry(kept, EntryStateOf(u"%d fois", u"%d times"));
        RemoveEntry(kept, EntryStateOf(u"Trois", u""));
        // "Three %s" carries a marker its reference lacks, which is why one problem remains at the
        // end.
        AddEntry(kept, EntryStateOf(u"Trois", u"Three %s"));
        project.SelectSheet(QStringLiteral("S"));
        // After S is made current, SaveSheet gets the sheet's three translations in entry order,
        // so a fresh count reads the same texts the kept tally was changed to.
        project.SaveSheet({QStringLiteral("One"), QStringLiteral("%d times"), QStringLiteral("Three %s")});
        QCOMPARE(kept, TLngSheetStats::Count(project, QStringLiteral("S")));
        QCOMPARE(kept.translated, 3);
        QCOMPARE(kept.problems, 1);

        // Adding the tally to itself and subtracting it once must give the tally back, field by
        // field.
        TLngSheetStats total = kept;
        total += kept;
        Subtract(total, kept);
        QCOMPARE(total, kept);
    }

    // The index built from a project's bytes suggests what an index of the decoded texts
    // suggests: equal texts meet whatever bytes they come from (malformed UTF-8 reads as U+FFFD,
    // the holes of Windows-1252 keep their own character), and on a tie the first seen wins.
    void indexOfBytesMatchesTexts_data()
    {
        QTest::addColumn<QByteArray>("reference");
        QTest::addColumn<QByteArray>("translation");
        // The BOM marks the file as UTF-8; rows without it are read as Windows-1252.
        const QByteArray bom = "\xEF\xBB\xBF";
        QTest::newRow("Windows-1252 with duplicates")
            << QByteArray("[A]\r\nk1=Fen\xEAtre\r\nk2=Donn\xE9" "es \x85\r\nk3=Fen\xEAtre\r\n"
                          "k4=Ouvrir\r\nk5=ouvrir\r\nk6=\x81\x8D\x80\r\nk7=Ouvrir\r\n"
                          "[B]\r\nk1=Fen\xEAtre\r\nk2=Fen\xEAtre\r\nk3=\x81\x8D\x80\r\n"
                          "k4=Donn\xE9" "es \x85\r\nk5=Ouvrir\r\n")
            << QByteArray("[A]\r\nk1=Window\r\nk2=Data \x85\r\nk3=Pane\r\nk4=Open\r\n"
                          "k5=open\r\nk6=\x8F\xE0\r\nk7=  \r\n"
                          "[B]\r\nk1=Pane\r\nk2=Window\r\nk3=\x90\r\nk4=Donn\xE9" "es\r\n"
                          "k5=Open\r\n");
        QTest::newRow("UTF-8 with malformed bytes")
            << bom + QByteArray("[A]\r\nk1=Fen\xC3\xAAtre\r\nk2=A\xFF\r\nk3=A\xEF\xBF\xBD\r\n"
                                "k4=A\xC0\xAF\r\nk5=\xF0\x9F\x98\x80 %d\r\nk6=A\xED\xA0\x80\r\n"
                                "[B]\r\nk1=A\xFE\r\nk2=Fen\xC3\xAAtre\r\nk3=\xF0\x9F\x98\x80 %d\r\n"
                                "k4=Fen\xC3\xAAtre\r\nk5=\xEF\xBF\xBF\r\n")
            << bom + QByteArray("[A]\r\nk1=Window\r\nk2=x\xC3\r\nk3=x\xEF\xBF\xBD\r\nk4=y\r\n"
                                "k5=\xF0\x9F\x98\x80 %d\r\nk6=x\xF5\r\n"
                                "[B]\r\nk1=y\r\nk2=Pane\r\nk3=Smile %d\r\nk4=Pane\r\n"
                                "k5=\xEF\xBF\xBF\r\n");
        QTest::newRow("Windows-1252 reference, UTF-8 translation")
            << QByteArray("[A]\r\nk1=Fen\xEAtre\r\nk2=Fen\xEAtre\r\nk3=Fen\xEAtre\r\nk4=\x80\r\n")
            << bom + QByteArray("[A]\r\nk1=Fen\xC3\xAAtre\r\nk2=Window\r\nk3=Window\r\n"
                                "k4=\xE2\x82\xAC\r\n");
        // Builds a UTF-16 file: an FF FE mark followed by the string's code units copied as they
        // lie in memory.
        const auto utf16 = [](const QString &Text) {
            return QByteArray("\xFF\xFE")
                + QByteArray(reinterpret_cast<const char *>(Text.utf16()), Text.size() * 2);
        };
        QTest::newRow("UTF-16")
            << utf16(QStringLiteral("[A]\r\nk1=Fenêtre\r\nk2=Fenêtre\r\nk3=Ünïcode ☃\r\n"
                                    "[B]\r\nk1=Ünïcode ☃\r\nk2=Fenêtre\r\n"))
            << utf16(QStringLiteral("[A]\r\nk1=Pane\r\nk2=Window\r\nk3=Snow\r\n"
                                    "[B]\r\nk1=Snow ☃\r\nk2=Window\r\n"));
    }
    void indexOfBytesMatchesTexts()
    {
        QFETCH(QByteArray, reference);
        QFETCH(QByteArray, translation);
        QTemporaryDir dir;
        const std::unique_ptr<TLngProject> owner = MakeProject(dir, reference, translation);
        TLngProject &project = *owner;

        // The expected choice, from the decoded texts.
        struct TSeen { QStringList texts; QList<int> counts; };
        // For each reference text, its translations in first-seen order with one count each, the
        // same tie rule the index is expected to keep.
        QHash<QString, TSeen> seen;
        QStringList references;
        TLngSuggestions index;
        for (const QString &sheet : project.FOriginal.FSheets) {
            // The index reads the sheet from the project itself, while the loop below reads it
            // decoded through a pair; both must end in the same answer.
            index.AddSheet(project, sheet);
            const TLngSheetPair pair(project, sheet);
            for (int i = 0; i < pair.Count(); ++i) {
                const QString Reference = pair.Original(i);
                const QString Translation = pair.Translation(i);
                references << Reference;
                // Untranslated entries are skipped here, as the index skips them.
                if (IsUntranslated(Translation))
                    continue;
                TSeen &s = seen[Reference];
                const qsizetype at = s.texts.indexOf(Translation);
                if (at < 0) {
                    s.texts << Translation;
                    s.counts << 1;
                } else {
                    ++s.counts[at];
                }
            }
        }
        // At least four reference texts keep a row from passing by having almost nothing to
        // compare.
        QVERIFY(references.size() >= 4);
        // Size() must equal the number of distinct reference texts with at least one translation.
        QCOMPARE(index.Size(), seen.size());
        for (const QString &text : std::as_const(references)) {
            QString expected;
            int most = 0;
            // A text with only untranslated entries is absent from the hash, so value() gives an
            // empty TSeen and the expected answer stays empty.
            const TSeen s = seen.value(text);
            for (qsizetype i = 0; i < s.texts.size(); ++i) {
                // A strict comparison keeps the earliest text on a tie, matching the first-seen
                // rule.
                if (s.counts[i] > most) {
                    most = s.counts[i];
                    expected = s.texts[i];
                }
            }
            QCOMPARE(index.Best(text), expected);
        }
    }

    // A text is recognised by its file's bytes only under the same encoding: the bytes C3 A9
    // are "Ã©" in a Windows-1252 file and "é" in a UTF-8 one, as translations and as reference
    // texts.
    void sameBytesInTwoEncodingsAreTwoTexts()
    {
        QTemporaryDir ansiDir, utf8Dir;
        const QByteArray bom = "\xEF\xBB\xBF";
        const auto ansi = MakeProject(ansiDir, "[A]\r\nk1=X\r\nk2=X\r\nk3=\xC3\xA9\r\n",
                                  "[A]\r\nk1=\xC3\xA9\r\nk3=Ansi\r\n");
        const auto utf8 = MakeProject(utf8Dir, bom + "[A]\r\nk1=X\r\nk2=X\r\nk3=\xC3\xA9\r\n",
                                  bom + "[A]\r\nk1=\xC3\xA9\r\nk2=\xC3\xA9\r\nk3=Utf8\r\n");
        TLngSuggestions index;
        index.AddSheet(*ansi, QStringLiteral("A"));
        // Only the ANSI file is in, so the two-character reading of the bytes is the one
        // translation of X.
        QCOMPARE(index.Best(QStringLiteral("X")), QString::fromUtf8("Ã©"));
        index.AddSheet(*utf8, QStringLiteral("A"));
        // The UTF-8 file translates X twice, so its reading (2) now beats the ANSI one (1).
        QCOMPARE(index.Best(QStringLiteral("X")), QString::fromUtf8("é"));
        // Met again in its own file, each still counts for itself.
        index.AddSheet(*ansi, QStringLiteral("A"));
        // The ANSI reading climbs to 3 and wins again; the UTF-8 reading still stands at 2.
        index.AddSheet(*ansi, QStringLiteral("A"));
        QCOMPARE(index.Best(QStringLiteral("X")), QString::fromUtf8("Ã©"));
        QCOMPARE(index.Best(QString::fromUtf8("Ã©")), QStringLiteral("Ansi"));
        QCOMPARE(index.Best(QString::fromUtf8("é")), QStringLiteral("Utf8"));
        // Three texts are held: X, and the two readings of the same bytes as reference texts.
        QCOMPARE(index.Size(), 3);
    }

    // A text translated in one entry only is held by its bytes until the window adds or removes
    // a translation of it, or a second entry translates it; the answers are the same throughout,
    // also for texts the window gave before the first sheet.
    void textsMetOnceFollowTheWindow()
    {
        QTemporaryDir dir;
        const std::unique_ptr<TLngProject> owner =
            MakeProject(dir, "[A]\r\nk1=Texte \xE0 part\r\nk2=Deux\r\nk3=Deux\r\n",
                        "[A]\r\nk1=Apart\r\nk2=Two\r\n");
        const TLngProject &project = *owner;
        const QString apart = QString::fromUtf8("Texte à part");

        TLngSuggestions index;
        index.AddSheet(project, QStringLiteral("A"));
        // Both reference texts have a translation; k3 is untranslated, so "Deux" has "Two" once.
        QCOMPARE(index.Size(), 2);
        QCOMPARE(index.Best(apart), QStringLiteral("Apart"));
        QCOMPARE(index.Best(QStringLiteral("Deux")), QStringLiteral("Two"));
        index.Add(QStringLiteral("Deux"), QStringLiteral("Second"));
        // "Second" ties "Two" at 1 and "Two", seen first, keeps it.
        QCOMPARE(index.Best(QStringLiteral("Deux")), QStringLiteral("Two"));   // a tie: first seen
        index.Add(QStringLiteral("Deux"), QStringLiteral("Second"));
        QCOMPARE(index.Best(QStringLiteral("Deux")), QStringLiteral("Second"));
        index.Remove(apart, QStringLiteral("Apart"));
        QCOMPARE(index.Best(apart), QString());
        // Removing the only translation of the text seen once takes the text out of the index.
        QCOMPARE(index.Size(), 1);
        index.Add(apart, QStringLiteral("Aside"));
        QCOMPARE(index.Best(apart), QStringLiteral("Aside"));
        QCOMPARE(index.Size(), 2);

        // Given by the window before the first sheet, then met in the file.
        TLngSuggestions early;
        early.Add(QStringLiteral("Deux"), QStringLiteral("Before"));
        // "Before" was seen first and the sheet adds "Two" once: a tie at 1 that "Before" keeps.
        early.AddSheet(project, QStringLiteral("A"));
        QCOMPARE(early.Size(), 2);
        QCOMPARE(early.Best(QStringLiteral("Deux")), QStringLiteral("Before"));
        early.AddSheet(project, QStringLiteral("A"));
        // The second reading brings "Two" to 2, past "Before" at 1.
        QCOMPARE(early.Best(QStringLiteral("Deux")), QStringLiteral("Two"));
        QCOMPARE(early.Best(apart), QStringLiteral("Apart"));
    }

    // A sheet read as a pair gives each entry what the project gives it after SelectSheet, and
    // leaves the project's current sheet alone.
    void pairReadsAsTheProject_data()
    {
        QTest::addColumn<QString>("sheet");
        QTest::newRow("plain") << "Main";
        QTest::newRow("duplicate keys in two cases") << "Dup";
        QTest::newRow("bare lines and an empty key") << "Bare";
        QTest::newRow("sheet the translation lacks") << "Only";
        QTest::newRow("sheet the reference lacks") << "Gone";
        QTest::newRow("name in another case") << "main";
    }
    void pairReadsAsTheProject()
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
        // Main is made current first so the checks below can show that building and walking a pair
        // of another sheet left it current with its two entries.
        project.SelectSheet(QStringLiteral("Main"));

        QStringList walked;
        const TLngSheetPair pair(project, sheet);
        for (int i = 0; i < pair.Count(); ++i)
            walked << QString::number(i) + QLatin1Char(':') + pair.Entries().Key(i) + QLatin1Char('|')
                    + pair.Original(i) + QLatin1Char('|') + pair.Translation(i);
        // Reading the pair must not have switched the project's current sheet.
        QCOMPARE(project.FSheet, QStringLiteral("Main"));
        QCOMPARE(project.EntryCount(), 2);

        // A second project over the same files, with the sheet selected the usual way, gives the
        // walk the pair must match entry by entry.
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

// Runs the tests with a console application, so no display is needed.
QTEST_GUILESS_MAIN(TestLngSuggestions)
#include "tst_lngsuggestions.moc"
