// A step of the edit history as it is kept: its changes come back exactly as given, in their
// order, whether the step is packed as it stands or compressed.
#include "TPackedEditStep.h"

#include <QTest>

Q_DECLARE_METATYPE(QList<TEditChange>)

class TestPackedEditStep : public QObject
{
    Q_OBJECT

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
        qsizetype i = 0;
        step.ForEach([&](const TEditChange &Change) {
            QVERIFY(i < changes.size());
            QCOMPARE(Change.Sheet, changes[i].Sheet);
            QCOMPARE(Change.Row, changes[i].Row);
            QCOMPARE(Change.Before, changes[i].Before);
            QCOMPARE(Change.After, changes[i].After);
            ++i;
        });
        QCOMPARE(i, changes.size());
    }

    // A step made change by change, each text after given in UTF-8 already (as a fill converts
    // each of its texts once), gives back the same changes.
    void builtChangeByChange_data() { changesComeBack_data(); }
    void builtChangeByChange()
    {
        QFETCH(QList<TEditChange>, changes);
        TPackedEditStep step(QStringLiteral("Remplir"), 1, 4);
        for (const TEditChange &change : changes) {
            const QByteArray after = change.After.toUtf8();
            step.Add(change.Sheet, change.Row, change.Before, change.After, &after);
        }
        step.Finish();
        QCOMPARE(step.Count(), changes.size());
        QCOMPARE(step.TextBytes(), TPackedEditStep(QString(), 1, 4, changes).TextBytes());
        qsizetype i = 0;
        step.ForEach([&](const TEditChange &Change) {
            QVERIFY(i < changes.size());
            QCOMPARE(Change.Sheet, changes[i].Sheet);
            QCOMPARE(Change.Row, changes[i].Row);
            QCOMPARE(Change.Before, changes[i].Before);
            QCOMPARE(Change.After, changes[i].After);
            ++i;
        });
        QCOMPARE(i, changes.size());
    }
};

QTEST_MAIN(TestPackedEditStep)
#include "tst_packededitstep.moc"
