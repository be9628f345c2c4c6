// A step of the edit history as it is kept: its changes come back exactly as given, in their
// order, whether the step is packed as it stands or compressed.
#include "TPackedEditStep.h"

#include <QHash>
#include <QTest>

Q_DECLARE_METATYPE(QList<TEditChange>)

class TestPackedEditStep : public QObject
{
    Q_OBJECT

private:
    // The step's changes, unpacked, are Changes.
    static void comesBack(const TPackedEditStep &Step, const QList<TEditChange> &Changes)
    {
        qsizetype i = 0;
        Step.ForEach([&](const TEditChange &Change) {
            QVERIFY(i < Changes.size());
            QCOMPARE(Change.Sheet, Changes[i].Sheet);
            QCOMPARE(Change.Row, Changes[i].Row);
            QCOMPARE(Change.Before, Changes[i].Before);
            QCOMPARE(Change.After, Changes[i].After);
            ++i;
        });
        QCOMPARE(i, Changes.size());
    }

private slots:
    void changesComeBack_data()
    {
        QTest::addColumn<QList<TEditChange>>("changes");
        QTest::newRow("none") << QList<TEditChange>{};
        QTest::newRow("a cell typed") << QList<TEditChange>{{3, 17, QString(), QStringLiteral("Open")}};
        QTest::newRow("beyond ASCII, empty and blank texts")
            << QList<TEditChange>{{0, 0, QStringLiteral("Fermer « tout »"), QStringLiteral("Закрыть 😀")},
                                  {25000, 1 << 20, QStringLiteral("  "), QString()},
                                  {-1, -1, QStringLiteral("\u00E9\r\n"), QStringLiteral("x")}};
        // Past the size from which the block is compressed: a fill over many sheets.
        QList<TEditChange> fill;
        for (int i = 0; i < 20000; ++i)
            fill.append({i / 40, i % 40, QString(),
                         QStringLiteral("Traduction n° %1").arg(i % 97)});
        QTest::newRow("a large fill") << fill;
    }
    void changesComeBack()
    {
        QFETCH(QList<TEditChange>, changes);
        const TPackedEditStep step(QStringLiteral("Saisie"), 2, 5, changes);
        QCOMPARE(step.Title(), QStringLiteral("Saisie"));
        QCOMPARE(step.Sheet(), 2);
        QCOMPARE(step.Row(), 5);
        QCOMPARE(step.Count(), changes.size());
        comesBack(step, changes);
    }

    // A step made change by change, each distinct text after kept once and named by the
    // changes that carry it (as a fill gives each of its texts to many entries), or carried by
    // the change itself, gives back the same changes.
    void builtChangeByChange_data()
    {
        QTest::addColumn<QList<TEditChange>>("changes");
        QTest::addColumn<bool>("shared");
        QList<TEditChange> all;
        QList<TEditChange> fill;
        for (int i = 0; i < 20000; ++i)
            fill.append({i / 40, i % 40, QString(), QStringLiteral("Traduction n° %1").arg(i % 97)});
        // Sheets and rows going back as well as on, far apart, and below 0.
        const QList<TEditChange> places{{7, 3, QString(), QStringLiteral("a")},
                                        {2, 900000, QStringLiteral("é"), QStringLiteral("b")},
                                        {25000, 0, QString(), QStringLiteral("a")},
                                        {0, 1 << 30, QString(), QString()},
                                        {-1, -1, QStringLiteral("x"), QStringLiteral("Закрыть 😀")},
                                        {2147483647, -2147483647 - 1, QString(), QStringLiteral("b")}};
        for (const bool shared : {false, true}) {
            const char *how = shared ? "shared texts" : "texts of their own";
            QTest::addRow("a cell typed, %s", how) << QList<TEditChange>{{3, 17, QString(), QStringLiteral("Open")}} << shared;
            QTest::addRow("places back and on, %s", how) << places << shared;
            QTest::addRow("a large fill, %s", how) << fill << shared;
        }
    }
    void builtChangeByChange()
    {
        QFETCH(QList<TEditChange>, changes);
        QFETCH(bool, shared);
        TPackedEditStep step(QStringLiteral("Remplir"), 1, 4);
        QHash<QString, qint32> numbers;
        for (const TEditChange &change : changes) {
            if (!shared) {
                step.Add(change.Sheet, change.Row, change.Before, change.After);
                continue;
            }
            auto number = numbers.constFind(change.After);
            if (number == numbers.constEnd())
                number = numbers.insert(change.After, step.ShareText(change.After));
            step.AddShared(change.Sheet, change.Row, change.Before, *number);
        }
        step.Finish();
        QCOMPARE(step.Count(), changes.size());
        QCOMPARE(step.TextBytes(), TPackedEditStep(QString(), 1, 4, changes).TextBytes());
        comesBack(step, changes);
        // A fill's step holds a few bytes a change, far less than its texts.
        if (shared && changes.size() == 20000)
            QVERIFY2(step.MemoryUsed() < 6 * changes.size(), qPrintable(QString::number(step.MemoryUsed())));
    }
};

QTEST_MAIN(TestPackedEditStep)
#include "tst_packededitstep.moc"
