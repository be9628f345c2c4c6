// The packed sections of a document: every section reads back as it was pushed, in order, out
// of order and across blocks and chunks, whatever its distance from the header before and its
// number of lines; a section added with a name of its own or changed in place reads as such,
// the sections after it still in place, also once most are changed and the list unpacks.

#include "LngPackedSections.h"

#include <QRandomGenerator>
#include <QtTest>

#include <vector>

namespace {

bool same(const TLngSection &a, const TLngSection &b)
{
    return a.nameStart == b.nameStart && a.first == b.first && a.count == b.count && a.extra == b.extra;
}

// Sections as a file gives them: each header after the one before, its lines after theirs.
std::vector<TLngSection> makeSections(int count, quint32 seed, bool wide)
{
    QRandomGenerator random(seed);
    std::vector<TLngSection> sections;
    qint64 start = 0;
    quint32 first = 0;
    for (int i = 0; i < count; ++i) {
        // Mostly bare headers of a few bytes ("[]" again and again), now and then sections of
        // lines, and when wide distances and counts that need several bytes.
        const quint32 pick = random.bounded(16u);
        TLngSection s;
        s.nameStart = start + (i == 0 ? qint64(random.bounded(5u))
                               : pick < 10 ? 3 + qint64(pick)
                               : wide ? qint64(random.bounded(1u << 30)) * 4 : qint64(random.bounded(200u)));
        s.first = first;
        s.count = pick < 8 ? 0 : pick < 14 ? random.bounded(15u) : wide ? random.bounded(1u << 20) : 15 + pick;
        sections.push_back(s);
        start = s.nameStart;
        first += s.count;
    }
    return sections;
}

} // namespace

class TestLngPackedSections : public QObject
{
    Q_OBJECT

private slots:
    void readBack_data();
    void readBack();
    void addedAndEdited();
};

void TestLngPackedSections::readBack_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<bool>("wide");
    QTest::newRow("none") << 0 << false;
    QTest::newRow("one") << 1 << false;
    QTest::newRow("a block and one") << 33 << false;
    QTest::newRow("many chunks of bare headers") << 300000 << false;
    QTest::newRow("many chunks of wide sections") << 100000 << true;
}

void TestLngPackedSections::readBack()
{
    QFETCH(int, count);
    QFETCH(bool, wide);
    const std::vector<TLngSection> sections = makeSections(count, 20261214, wide);
    TLngPackedSections packed;
    for (const TLngSection &s : sections)
        packed.Push(s);
    QCOMPARE(packed.Size(), qint64(count));
    for (int i = 0; i < count; ++i)
        QVERIFY2(same(packed[i], sections[size_t(i)]), qPrintable(QString::number(i)));
    QRandomGenerator random(7);
    for (int k = 0; k < 2 * count; ++k) {
        const int i = int(random.bounded(count));
        QVERIFY2(same(packed[i], sections[size_t(i)]), qPrintable(QString::number(i)));
    }
    for (int i = count - 1; i >= 0; i -= 7)
        QVERIFY(same(packed[i], sections[size_t(i)]));
}

void TestLngPackedSections::addedAndEdited()
{
    const int count = 20000;
    const std::vector<TLngSection> read = makeSections(count, 20261215, false);
    std::vector<TLngSection> sections;
    TLngPackedSections packed;
    for (int i = 0; i < count; ++i) {
        packed.Push(read[size_t(i)]);
        sections.push_back(read[size_t(i)]);
        if (i % 5000 == 4999) {
            // A section added with a name written since: the file's sections after it pack on.
            const TLngSection added{-1 - qint64(i), read[size_t(i)].first + read[size_t(i)].count, 0, 0};
            packed.Push(added);
            sections.push_back(added);
        }
    }
    QCOMPARE(packed.Size(), qint64(sections.size()));
    for (size_t j = 0; j < sections.size(); ++j)
        QVERIFY2(same(packed[qint64(j)], sections[j]), qPrintable(QString::number(j)));

    // Changed in place: a few are kept aside; past one in eight (and a thousand) the list unpacks,
    // a reference handed out staying good until the next change.
    for (size_t i = 0; i < sections.size(); i += 3) {
        TLngSection &s = packed.Edit(qint64(i));
        QVERIFY(same(s, sections[i]));
        s.count = 0;
        s.extra = quint32(i + 1);
        sections[i] = s;
        if (i % 999 == 0 || i + 3 >= sections.size())
            for (size_t j = 0; j < sections.size(); ++j)
                QVERIFY2(same(packed[qint64(j)], sections[j]), qPrintable(QString::number(j)));
    }
    const TLngSection last{-5, 1, 0, 0};
    packed.Push(last);
    QVERIFY(same(packed[packed.Size() - 1], last));
}

QTEST_GUILESS_MAIN(TestLngPackedSections)
#include "tst_lngpackedsections.moc"
