// The pass over every sheet of a project on two threads: each sheet counted once, the index
// built in the sheets' order on the calling thread, everything as on one thread, and a failure
// on either thread thrown again without leaving the other waiting.

#include "LngSuggestions.h"
#include "TLngSheetPair.h"
#include "TLngSheetPass.h"
#include "TLngSheetStats.h"
#include "TestFiles.h"
#include "UProject.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

#include <atomic>
#include <memory>
#include <stdexcept>
#include <thread>
#include <vector>

namespace {

// The reference text of entry i: few texts, so that the suggestions gather several
// translations of each; some with markers.
QByteArray referenceText(int i)
{
    static const char *const texts[] = {"Ouvrir", "&Fermer", "%d fichiers", "Enregistrer sous", "Quitter|Sortir"};
    return texts[i % 5];
}

// A project in Dir of Sheets sheets, sheet s holding Sizes[s % Sizes.size()] entries. The
// translation leaves every fourth entry empty, loses the marker of every ninth, says some texts
// in two ways (so that the suggestion of a text turns on the order the sheets were met), leaves
// out every seventh sheet and gives every fifth its keys in reverse order.
std::unique_ptr<TLngProject> makeProject(const QTemporaryDir &Dir, int Sheets, const QList<int> &Sizes,
                                         bool Utf8)
{
    QByteArray reference = Utf8 ? "\xEF\xBB\xBF" : "";
    QByteArray translation = reference;
    for (int s = 0; s < Sheets; ++s) {
        const int n = Sizes[s % Sizes.size()];
        const QByteArray header = "[Fiche" + QByteArray::number(s) + "]\r\n";
        reference += header;
        QList<QByteArray> lines;
        for (int i = 0; i < n; ++i) {
            const QByteArray key = "k" + QByteArray::number(i);
            reference += key + '=' + referenceText(i) + "\r\n";
            QByteArray text;
            if (i % 4 != 3) {
                text = (i % 9 == 0 ? QByteArray("fichiers") : referenceText(i) + " (trad.)")
                       + ((s + i) % 3 == 0 ? " bis" : "");
                if (Utf8)
                    text += " \xC3\xA9";
            }
            lines << key + '=' + text + "\r\n";
        }
        if (s % 7 == 6)
            continue;
        translation += header;
        if (s % 5 == 4)
            std::reverse(lines.begin(), lines.end());
        for (const QByteArray &l : std::as_const(lines))
            translation += l;
    }
    const QString folder = Dir.path() + QLatin1Char('/');
    QDir().mkpath(folder + QStringLiteral("Translate"));
    TestFiles::writeBytes(folder + QStringLiteral("Translate/T.lng"), reference);
    TestFiles::writeBytes(folder + QStringLiteral("T.lng"), translation);
    return std::make_unique<TLngProject>(folder + QStringLiteral("T.lng"), folder);
}

struct TOutcome
{
    std::vector<TLngSheetStats> counts;
    std::vector<int> countedTimes;
    QList<qsizetype> indexOrder;
    bool indexHere = true;   // every Index call on the calling thread
    QStringList best;        // the suggestion of each reference text
};

TOutcome runPass(const TLngProject &Project, bool TwoThreads)
{
    const QStringList sheets = Project.FOriginal.FSheets;
    TOutcome out;
    out.counts.resize(size_t(sheets.size()));
    std::vector<std::atomic<int>> counted(size_t(sheets.size()));
    TLngSuggestions suggestions;
    const auto here = std::this_thread::get_id();
    const auto count = [&](qsizetype k, const TLngSheetPair &pair) {
        out.counts[size_t(k)] = TLngSheetStats::Count(pair);
        ++counted[size_t(k)];
    };
    const auto index = [&](qsizetype k, const TLngSheetPair &pair) {
        out.indexOrder << k;
        out.indexHere = out.indexHere && std::this_thread::get_id() == here;
        suggestions.AddSheet(pair);
    };
    if (TwoThreads)
        TLngSheetPass::Run(Project.FOriginal, Project.FTranslation, sheets, count, index);
    else
        TLngSheetPass::RunHere(Project.FOriginal, Project.FTranslation, sheets, count, index);
    for (const std::atomic<int> &c : counted)
        out.countedTimes.push_back(c.load());
    for (int i = 0; i < 5; ++i)
        out.best << suggestions.Best(QString::fromLatin1(referenceText(i)));
    return out;
}

} // namespace

class TestLngSheetPass : public QObject
{
    Q_OBJECT

private slots:
    void sameAsOnOneThread_data()
    {
        QTest::addColumn<int>("sheets");
        QTest::addColumn<QList<int>>("sizes");
        QTest::addColumn<bool>("utf8");
        QTest::newRow("none") << 0 << QList<int>{3} << false;
        QTest::newRow("one sheet") << 1 << QList<int>{12} << false;
        QTest::newRow("many small sheets") << 300 << QList<int>{1, 7, 40, 3} << false;
        // Sheets of more than 4,096 lines are read through the document's own packed lines,
        // by both threads at once.
        QTest::newRow("large sheets lent") << 24 << QList<int>{5000, 20, 9000, 2} << false;
        QTest::newRow("UTF-8") << 60 << QList<int>{4500, 30} << true;
    }

    void sameAsOnOneThread()
    {
        QFETCH(int, sheets);
        QFETCH(QList<int>, sizes);
        QFETCH(bool, utf8);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const std::unique_ptr<TLngProject> project = makeProject(dir, sheets, sizes, utf8);
        QCOMPARE(project->FOriginal.FSheets.size(), qsizetype(sheets));
        const TOutcome one = runPass(*project, false);
        for (int round = 0; round < 3; ++round) {
            const TOutcome two = runPass(*project, true);
            QVERIFY(two.counts == one.counts);
            QCOMPARE(two.countedTimes, std::vector<int>(size_t(sheets), 1));
            QCOMPARE(two.indexOrder, one.indexOrder);
            QVERIFY(two.indexHere);
            QCOMPARE(two.best, one.best);
        }
        QCOMPARE(one.indexOrder.size(), qsizetype(sheets));
        for (qsizetype k = 0; k < one.indexOrder.size(); ++k)
            QCOMPARE(one.indexOrder[k], k);
    }

    void failures_data()
    {
        QTest::addColumn<bool>("inCount");
        QTest::addColumn<int>("at");
        QTest::newRow("count, first sheet") << true << 0;
        QTest::newRow("count, a middle sheet") << true << 57;
        QTest::newRow("count, last sheet") << true << 199;
        QTest::newRow("index, first sheet") << false << 0;
        QTest::newRow("index, a middle sheet") << false << 57;
        QTest::newRow("index, last sheet") << false << 199;
    }

    void failures()
    {
        // A step that throws, on whichever thread it runs: the pass throws that error and
        // returns (a helper left waiting would hang the test), and nothing is indexed after it.
        QFETCH(bool, inCount);
        QFETCH(int, at);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const std::unique_ptr<TLngProject> project = makeProject(dir, 200, {30, 2}, false);
        qsizetype indexed = -1;
        QString error;
        try {
            TLngSheetPass::Run(
                project->FOriginal, project->FTranslation, project->FOriginal.FSheets,
                [&](qsizetype k, const TLngSheetPair &) {
                    if (inCount && k == at)
                        throw std::runtime_error("count failed");
                },
                [&](qsizetype k, const TLngSheetPair &) {
                    if (!inCount && k == at)
                        throw std::runtime_error("index failed");
                    indexed = k;
                });
        } catch (const std::runtime_error &e) {
            error = QString::fromUtf8(e.what());
        }
        QCOMPARE(error, inCount ? QStringLiteral("count failed") : QStringLiteral("index failed"));
        QVERIFY(indexed < at);
    }
};

QTEST_GUILESS_MAIN(TestLngSheetPass)
#include "tst_lngsheetpass.moc"
