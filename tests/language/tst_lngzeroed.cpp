// The zeroed blocks behind the name index and the suggestion index: zero when given, whole to
// their last byte, and given back; a block list over them keeps its items as they were pushed.

#include "LngBlockList.h"
#include "LngNameIndex.h"
#include "LngZeroed.h"

#include <QtTest>

#include <cstdint>
#include <cstring>

class TestLngZeroed : public QObject
{
    Q_OBJECT

private slots:
    void blocks_data();
    void blocks();
    void blockListAcrossBlocks();
    void nameIndexGrowsAndMoves();
};

void TestLngZeroed::blocks_data()
{
    QTest::addColumn<qint64>("size");
    const qint64 mega = qint64(1) << 20;
    QTest::newRow("one byte") << qint64(1);
    QTest::newRow("a small table") << qint64(16 * 8);
    QTest::newRow("just below a mapped block") << 4 * mega - 1;
    QTest::newRow("the smallest mapped block") << 4 * mega;
    QTest::newRow("a mapped block of no whole huge pages") << 6 * mega + 3;
    QTest::newRow("a large mapped block") << 64 * mega;
}

void TestLngZeroed::blocks()
{
    QFETCH(qint64, size);
    // Twice, so that a block given back and asked for again is zero again.
    for (int round = 0; round < 2; ++round) {
        auto *block = static_cast<unsigned char *>(LngZeroed::Allocate(size_t(size)));
        QVERIFY(block);
        for (qint64 at : {qint64(0), size / 2, size - 1})
            QCOMPARE(block[at], 0);
        if (size >= qint64(4) << 20) {
            QCOMPARE(reinterpret_cast<std::uintptr_t>(block) % (std::uintptr_t(2) << 20), 0u);
            for (qint64 at = 0; at < size; at += 4096)
                QCOMPARE(block[at], 0);
        }
        std::memset(block, 0xA5, size_t(size));
        LngZeroed::Free(block, size_t(size));
    }
}

void TestLngZeroed::blockListAcrossBlocks()
{
    struct TItem
    {
        quint64 a;
        quint32 b;
    };
    // Blocks of 2^18 items of 16 bytes: mapped blocks of 4 MB.
    TLngBlockList<TItem, 18, true> list;
    const qint64 count = (qint64(1) << 18) * 2 + 5;
    for (qint64 i = 0; i < count; ++i)
        list.Push(TItem{quint64(i) * 3, quint32(i)});
    QCOMPARE(list.Size(), count);
    for (qint64 i : {qint64(0), (qint64(1) << 18) - 1, qint64(1) << 18, count - 1}) {
        QCOMPARE(list[i].a, quint64(i) * 3);
        QCOMPARE(list[i].b, quint32(i));
    }
    TLngBlockList<TItem, 18, true> moved = std::move(list);
    QCOMPARE(moved[count - 1].b, quint32(count - 1));
}

void TestLngZeroed::nameIndexGrowsAndMoves()
{
    // Item 0 and a hash of 0 are ordinary values; the table grows past a mapped block (2^20
    // slots of 8 bytes).
    const qint32 count = 700000;
    const auto hash = [](qint32 item) { return quint32(item) * 2654435761u; };
    const auto same = [](qint32 item) { return [item](qint32 other) { return other == item; }; };
    TLngNameIndex index;
    for (qint32 i = 0; i < count; ++i)
        QCOMPARE(index.PutFirst(hash(i), i, same(i)), -1);
    QCOMPARE(index.PutFirst(hash(0), 0, same(0)), 0);   // already there: the earlier one stays
    QCOMPARE(index.Put(hash(7), 7, same(7)), 7);        // replaced by itself
    for (qint32 i : {0, 1, 999, 1000, count - 1})
        QCOMPARE(index.Find(hash(i), same(i)), i);
    QCOMPARE(index.Find(hash(count), same(count)), -1);

    TLngNameIndex moved(std::move(index));
    QCOMPARE(moved.Find(hash(0), same(0)), 0);
    QCOMPARE(index.Find(hash(0), same(0)), -1);   // the moved-from index is empty and usable
    QCOMPARE(index.PutFirst(hash(3), 3, same(3)), -1);
    QCOMPARE(index.Find(hash(3), same(3)), 3);
    moved = std::move(index);
    QCOMPARE(moved.Find(hash(3), same(3)), 3);
    QCOMPARE(moved.Find(hash(0), same(0)), -1);
}

QTEST_APPLESS_MAIN(TestLngZeroed)
#include "tst_lngzeroed.moc"
