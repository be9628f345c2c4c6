// The packed lines of a document: every line reads back as it was pushed, in order, out of
// order and across blocks and chunks, whatever its distance from the line before, its length and
// the place of its "="; a line replaced reads as replaced, also once most are, the list still
// packed; lines read while the list still grows, and any stretch copied out at once; readers
// with cursors of their own, on several threads at once.

#include "LngPackedLines.h"

#include <QRandomGenerator>
#include <QtTest>

#include <thread>
#include <vector>

namespace {

bool same(const TLngLine &a, const TLngLine &b)
{
    return a.start == b.start && a.len == b.len && a.eq == b.eq;
}

// Lines as a file gives them: each starting at or after the end of the one before.
std::vector<TLngLine> makeLines(int count, quint32 seed, bool wide)
{
    QRandomGenerator random(seed);
    std::vector<TLngLine> lines;
    qint64 end = 0;
    for (int i = 0; i < count; ++i) {
        // Mostly a line break or two between lines, now and then blank lines or a comment, and
        // when wide also distances, lengths and offsets that need four or five bytes.
        const quint32 pick = random.bounded(16u);
        const qint64 gap = pick < 12 ? qint64(pick % 3) : wide ? qint64(random.bounded(1u << 30)) * 8 : 3 + pick;
        const quint32 len = pick % 4 == 0 && wide ? random.bounded(0xFFFFFFF0u) : random.bounded(40u);
        TLngLine l{};
        l.start = end + gap;
        l.len = len;
        l.eq = random.bounded(3u) == 0 || len == 0 ? TLngLine::NoEq : random.bounded(len);
        lines.push_back(l);
        end = l.start + l.len;
    }
    return lines;
}

} // namespace

class TestLngPackedLines : public QObject
{
    Q_OBJECT

private slots:
    void readBack_data();
    void readBack();
    void replaced();
    void replacedStayPacked();
    void readyForManyReplacements_data();
    void readyForManyReplacements();
    void readWhilePushing();
    void copiedStretches();
    void cursors_data();
    void cursors();
};

void TestLngPackedLines::readBack_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<bool>("wide");
    QTest::newRow("none") << 0 << false;
    QTest::newRow("one") << 1 << false;
    QTest::newRow("a block and one") << 33 << false;
    QTest::newRow("many chunks of short lines") << 200000 << false;
    QTest::newRow("many chunks of wide lines") << 100000 << true;
}

void TestLngPackedLines::readBack()
{
    QFETCH(int, count);
    QFETCH(bool, wide);
    const std::vector<TLngLine> lines = makeLines(count, 20261214, wide);
    TLngPackedLines packed;
    for (const TLngLine &l : lines)
        packed.Push(l);
    QCOMPARE(packed.Size(), qint64(count));
    for (int i = 0; i < count; ++i)
        QVERIFY2(same(packed.At(i), lines[size_t(i)]), qPrintable(QString::number(i)));
    QRandomGenerator random(7);
    for (int k = 0; k < 2 * count; ++k) {
        const int i = int(random.bounded(count));
        QVERIFY2(same(packed.At(i), lines[size_t(i)]), qPrintable(QString::number(i)));
    }
    // Backwards, then a stretch in the middle.
    for (int i = count - 1; i >= 0; i -= 7)
        QVERIFY(same(packed.At(i), lines[size_t(i)]));
    std::vector<TLngLine> out;
    const qint64 first = count / 3;
    packed.AppendTo(first, count / 2, out);
    QCOMPARE(qint64(out.size()), qint64(count / 2));
    for (size_t k = 0; k < out.size(); ++k)
        QVERIFY(same(out[k], lines[size_t(first) + k]));
}

void TestLngPackedLines::replaced()
{
    const int count = 20000;
    std::vector<TLngLine> lines = makeLines(count, 20261215, false);
    TLngPackedLines packed;
    for (const TLngLine &l : lines)
        packed.Push(l);
    // A few replaced lines are kept aside; past one in eight (and a thousand) the list unpacks.
    for (int i = 0; i < count; i += 3) {
        const TLngLine written{-1 - qint64(i), quint32(i % 5), quint32(i % 5)};
        packed.Set(i, written);
        lines[size_t(i)] = written;
        if (i % 999 == 0 || i + 3 >= count)
            for (int j = 0; j < count; ++j)
                QVERIFY2(same(packed.At(j), lines[size_t(j)]), qPrintable(QString::number(j)));
    }
}

// A fill replaces a third of a large file's lines with written ones (starts below 0), some of
// them twice: every line reads as replaced, the lines of the file between them as pushed, and
// the list stays packed (whole records would take 16 bytes a line).
void TestLngPackedLines::replacedStayPacked()
{
    const int count = 200000;
    std::vector<TLngLine> lines = makeLines(count, 20261219, false);
    TLngPackedLines packed;
    for (const TLngLine &l : lines)
        packed.Push(l);
    for (int round = 0; round < 3; ++round) {
        for (int i = round; i < count; i += 3 + round) {
            const TLngLine written{-1 - qint64(i) - qint64(round) * count, quint32(5 + round), 4};
            packed.Set(i, written);
            lines[size_t(i)] = written;
        }
        for (int j = 0; j < count; ++j)
            QVERIFY2(same(packed.At(j), lines[size_t(j)]), qPrintable(QStringLiteral("%1 %2").arg(round).arg(j)));
        std::vector<TLngLine> out;
        packed.AppendTo(1000, count - 2000, out);
        for (size_t k = 0; k < out.size(); ++k)
            QVERIFY2(same(out[k], lines[1000 + k]), qPrintable(QStringLiteral("%1 %2").arg(round).arg(k)));
        QVERIFY2(packed.MemoryUsed() < qint64(count) * 12,
                 qPrintable(QStringLiteral("%1 bytes for %2 lines").arg(packed.MemoryUsed()).arg(count)));
    }
}

// Told that many lines are about to be replaced, the list makes ready for them (unpacking at
// once when that many would unpack it anyway): every line still reads as pushed, and as
// replaced after.
void TestLngPackedLines::readyForManyReplacements_data()
{
    QTest::addColumn<int>("announced");
    QTest::newRow("a few") << 10;
    QTest::newRow("enough to unpack") << 20000;
}

void TestLngPackedLines::readyForManyReplacements()
{
    QFETCH(int, announced);
    const int count = 20000;
    std::vector<TLngLine> lines = makeLines(count, 20261216, true);
    TLngPackedLines packed;
    for (const TLngLine &l : lines)
        packed.Push(l);
    packed.WillSet(announced);
    for (int j = 0; j < count; ++j)
        QVERIFY2(same(packed.At(j), lines[size_t(j)]), qPrintable(QString::number(j)));
    for (int i = 1; i < count; i += 2) {
        const TLngLine written{-1 - qint64(i), quint32(i % 7), quint32(i % 7)};
        packed.Set(i, written);
        lines[size_t(i)] = written;
    }
    std::vector<TLngLine> out;
    packed.AppendTo(0, count, out);
    for (int j = 0; j < count; ++j) {
        QVERIFY2(same(packed.At(j), lines[size_t(j)]), qPrintable(QString::number(j)));
        QVERIFY2(same(out[size_t(j)], lines[size_t(j)]), qPrintable(QString::number(j)));
    }
}

void TestLngPackedLines::readWhilePushing()
{
    // The last block read is kept unpacked: lines pushed into it afterwards must show.
    const std::vector<TLngLine> lines = makeLines(200, 20261216, false);
    TLngPackedLines packed;
    for (size_t i = 0; i < lines.size(); ++i) {
        packed.Push(lines[i]);
        QVERIFY2(same(packed.At(qint64(i)), lines[i]), qPrintable(QString::number(i)));
        if (i >= 40)
            QVERIFY2(same(packed.At(qint64(i) - 40), lines[i - 40]), qPrintable(QString::number(i)));
    }
    for (size_t i = 0; i < lines.size(); ++i)
        QVERIFY2(same(packed.At(qint64(i)), lines[i]), qPrintable(QString::number(i)));
}

void TestLngPackedLines::copiedStretches()
{
    // Every start and length around the blocks' edges, on the packed list and with a few lines
    // replaced (kept aside, fewer than the stretch or more).
    const int count = 100;
    std::vector<TLngLine> lines = makeLines(count, 20261217, true);
    TLngPackedLines packed;
    for (const TLngLine &l : lines)
        packed.Push(l);
    for (int round = 0; round < 2; ++round) {
        for (int first = 0; first <= count; ++first) {
            for (int n = 0; first + n <= count; ++n) {
                std::vector<TLngLine> out(1, TLngLine{-5, 5, 5});   // copied after what is there
                packed.AppendTo(first, n, out);
                QCOMPARE(qint64(out.size()), qint64(n) + 1);
                QCOMPARE(out[0].start, qint64(-5));
                for (int k = 0; k < n; ++k)
                    QVERIFY2(same(out[size_t(k) + 1], lines[size_t(first + k)]),
                             qPrintable(QStringLiteral("%1 %2 %3").arg(first).arg(n).arg(k)));
            }
        }
        for (const int i : {0, 31, 32, 33, 64, 99}) {
            const TLngLine written{-1 - qint64(i), 1, 1};
            packed.Set(i, written);
            lines[size_t(i)] = written;
        }
    }
}

QTEST_GUILESS_MAIN(TestLngPackedLines)
#include "tst_lngpackedlines.moc"

void TestLngPackedLines::cursors_data()
{
    QTest::addColumn<int>("replacedEvery");   // 0: none; else every n-th line replaced first
    QTest::newRow("packed") << 0;
    QTest::newRow("a few lines replaced") << 997;
    QTest::newRow("most lines replaced: unpacked") << 2;
}

void TestLngPackedLines::cursors()
{
    // Two readers on two threads, each with a cursor of its own, one going through the lines in
    // order and one jumping between blocks, while the calling thread reads through the list's
    // own blocks: every line reads as it was pushed (a shared cursor would hand one reader the
    // other's block).
    QFETCH(int, replacedEvery);
    const int count = 50000;
    std::vector<TLngLine> lines = makeLines(count, 20261218, false);
    TLngPackedLines packed;
    for (const TLngLine &l : lines)
        packed.Push(l);
    for (int i = 0; replacedEvery > 0 && i < count; i += replacedEvery) {
        const TLngLine written{-1 - qint64(i), 2, 1};
        packed.Set(i, written);
        lines[size_t(i)] = written;
    }
    std::vector<int> wrong(2, -1);   // the first line each reader got wrong
    auto reader = [&](int Which) {
        TLngPackedLines::TCursor cursor;
        QRandomGenerator random(quint32(Which) + 1);
        for (int round = 0; round < 4 && wrong[size_t(Which)] < 0; ++round) {
            for (int k = 0; k < count; ++k) {
                const int i = Which == 0 ? k : int(random.bounded(count));
                if (!same(packed.At(i, cursor), lines[size_t(i)])) {
                    wrong[size_t(Which)] = i;
                    break;
                }
            }
        }
    };
    std::thread first(reader, 0);
    std::thread second(reader, 1);
    int wrongHere = -1;
    for (int i = count - 1; i >= 0 && wrongHere < 0; --i)
        if (!same(packed.At(i), lines[size_t(i)]))
            wrongHere = i;
    first.join();
    second.join();
    QCOMPARE(wrong[0], -1);
    QCOMPARE(wrong[1], -1);
    QCOMPARE(wrongHere, -1);
}
