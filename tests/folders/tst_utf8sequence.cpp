// The one reading of well-formed UTF-8 that names, case folding and suggestions share.

#include "Utf8Sequence.h"

#include <QtTest>

// Each row gives the bytes, how many of them Utf8Sequence::Read must take as one sequence (0 for a
// refusal) and, for an accepted row, the code point it must store.
class TestUtf8Sequence : public QObject
{
    Q_OBJECT
private slots:
    void read_data();
    void read();
};

void TestUtf8Sequence::read_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("length");     // 0: no well-formed sequence at the start
    QTest::addColumn<uint>("codePoint");

    QTest::newRow("ASCII") << QByteArray("a") << 1 << 0x61u;
    QTest::newRow("two bytes") << QByteArray("\xc3\xa9") << 2 << 0xE9u;
    QTest::newRow("three bytes") << QByteArray("\xe2\x82\xac") << 3 << 0x20ACu;
    QTest::newRow("four bytes") << QByteArray("\xf0\x9f\x98\x80") << 4 << 0x1F600u;
    QTest::newRow("the last code point") << QByteArray("\xf4\x8f\xbf\xbf") << 4 << 0x10FFFFu;
    QTest::newRow("a noncharacter is well-formed") << QByteArray("\xef\xbf\xbf") << 3 << 0xFFFFu;
    QTest::newRow("followed by more") << QByteArray("\xc3\xa9z") << 2 << 0xE9u;
    // Overlong forms spend more bytes on a code point than it needs; a C0 or C1 lead byte can only
    // start such a form, so it is refused outright.
    QTest::newRow("overlong two") << QByteArray("\xc0\x80") << 0 << 0u;
    QTest::newRow("overlong two, C1") << QByteArray("\xc1\xbf") << 0 << 0u;
    QTest::newRow("overlong three") << QByteArray("\xe0\x80\x80") << 0 << 0u;
    QTest::newRow("overlong four") << QByteArray("\xf0\x8f\xbf\xbf") << 0 << 0u;
    // ED A0 80 would give U+D800, a surrogate, which UTF-8 may not carry.
    QTest::newRow("surrogate") << QByteArray("\xed\xa0\x80") << 0 << 0u;
    QTest::newRow("past U+10FFFF") << QByteArray("\xf4\x90\x80\x80") << 0 << 0u;
    QTest::newRow("lead F5") << QByteArray("\xf5\x80\x80\x80") << 0 << 0u;
    QTest::newRow("stray continuation") << QByteArray("\x80") << 0 << 0u;
    QTest::newRow("cut short") << QByteArray("\xe2\x82") << 0 << 0u;
    QTest::newRow("continuation missing") << QByteArray("\xe2\x41\x41") << 0 << 0u;
}

void TestUtf8Sequence::read()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, length);
    QFETCH(uint, codePoint);
    // Read gets the end pointer, so in "cut short" it must stop at the end instead of reading a
    // third byte that is not there.
    const auto *p = reinterpret_cast<const uchar *>(bytes.constData());
    char32_t cp = 0;
    QCOMPARE(int(Utf8Sequence::Read(p, p + bytes.size(), &cp)), length);
    // Only an accepted row pins the code point; after a refusal the value left in cp is not
    // checked.
    if (length)
        QCOMPARE(uint(cp), codePoint);
    // Qt's decoder agrees: it reads the sequence alone without a replacement character exactly
    // when it is well-formed.
    const QString text = QString::fromUtf8(bytes.first(length ? length : bytes.size()));
    QCOMPARE(!text.contains(QChar(0xFFFD)), length > 0);
}

QTEST_GUILESS_MAIN(TestUtf8Sequence)
#include "tst_utf8sequence.moc"
