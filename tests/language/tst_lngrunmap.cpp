// The run map of a pairing: whatever numbers are set, in whatever order, every position reads
// what was set there last, -1 where nothing was; runs that stay or go up by one, gaps, -1 set on
// purpose, a value set again below the end, and so many runs that the map turns dense.

#include "LngRunMap.h"

#include <QRandomGenerator>
#include <QtTest>

#include <vector>

class TestLngRunMap : public QObject
{
    Q_OBJECT

private slots:
    void readsWhatWasSet_data();
    void readsWhatWasSet();
};

void TestLngRunMap::readsWhatWasSet_data()
{
    // Each step: a position and the value set there; the map must agree with a plain array
    // after every step, read forwards, backwards and at random.
    using Steps = QList<QPair<int, int>>;
    QTest::addColumn<int>("size");
    QTest::addColumn<Steps>("steps");
    QTest::addColumn<int>("randomSteps");   // then that many more, in increasing order when > 0
    QTest::newRow("nothing set") << 10 << Steps{} << 0;
    QTest::newRow("going up by one, from 0") << 8 << Steps{{0, 0}, {1, 1}, {2, 2}, {3, 3}} << 0;
    QTest::newRow("staying, then going up") << 8 << Steps{{0, 7}, {1, 7}, {2, 7}, {3, 8}, {4, 9}} << 0;
    QTest::newRow("-1 then 0 is no run up") << 6 << Steps{{0, -1}, {1, 0}, {2, 1}} << 0;
    QTest::newRow("gaps read -1") << 12 << Steps{{2, 5}, {3, 6}, {7, 6}, {8, 6}, {11, 0}} << 0;
    QTest::newRow("a single position, then a jump") << 6 << Steps{{0, 3}, {1, 9}, {2, 10}, {3, 3}} << 0;
    QTest::newRow("set again below the end, same value") << 6 << Steps{{0, 1}, {1, 2}, {2, 3}, {1, 2}} << 0;
    QTest::newRow("set again below the end, other value")
        << 6 << Steps{{0, 1}, {1, 2}, {2, 3}, {1, 7}, {5, 4}} << 0;
    QTest::newRow("increasing positions at random, turning dense") << 3000 << Steps{} << 2000;
    QTest::newRow("any positions at random") << 500 << Steps{} << -800;
}

void TestLngRunMap::readsWhatWasSet()
{
    using Steps = QList<QPair<int, int>>;
    QFETCH(int, size);
    QFETCH(Steps, steps);
    QFETCH(int, randomSteps);
    QRandomGenerator random(20261214);
    int at = 0;
    for (int k = 0; k < qAbs(randomSteps); ++k) {
        // Mostly runs (the same value, or one more), now and then anything.
        const int value = k == 0 ? 0 : int(random.bounded(4u)) == 0 ? int(random.bounded(50u)) - 1
                                                                     : steps.last().second + int(random.bounded(2u));
        if (randomSteps > 0) {
            at += 1 + (random.bounded(8u) == 0 ? int(random.bounded(3u)) : 0);
            if (at >= size)
                break;
            steps.append({at, value});
        } else {
            steps.append({int(random.bounded(quint32(size))), value});
        }
    }

    TLngRunMap map;
    map.Reset(size);
    std::vector<qint32> plain(size_t(size), -1);
    const auto agrees = [&] {
        for (int i = 0; i < size; ++i)
            if (map[i] != plain[size_t(i)])
                return false;
        for (int i = size - 1; i >= 0; --i)
            if (map[i] != plain[size_t(i)])
                return false;
        for (int k = 0; k < size; ++k) {
            const int i = int(random.bounded(quint32(size)));
            if (map[i] != plain[size_t(i)])
                return false;
        }
        return true;
    };
    QCOMPARE(map.Size(), qint64(size));
    QVERIFY(agrees());
    for (const auto &[i, value] : steps) {
        map.Set(i, value);
        plain[size_t(i)] = value;
        QVERIFY2(agrees(), qPrintable(QStringLiteral("after %1 = %2").arg(i).arg(value)));
    }
    map.Reset(size);
    for (int i = 0; i < size; ++i)
        QCOMPARE(map[i], -1);
}

QTEST_GUILESS_MAIN(TestLngRunMap)
#include "tst_lngrunmap.moc"
