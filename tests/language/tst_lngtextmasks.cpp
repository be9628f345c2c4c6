// The masks of a text's bytes: each kind of byte found where it stands, the same whether the
// masks are made by compares or by the table look-up.

#include "LngTextMasks.h"

#include <QRandomGenerator>
#include <QtTest>

namespace {

// What the masks should hold, a byte at a time, as the header describes them.
struct TExpected
{
    // Each array holds one bit per byte of the text: byte i sets bit i % 64 of word i / 64, so
    // byte 70 is bit 6 of word 1.
    quint64 letters[TLngTextMasks::MaxWords] = {};
    quint64 spaces[TLngTextMasks::MaxWords] = {};
    quint64 high[TLngTextMasks::MaxWords] = {};
    quint64 specials[TLngTextMasks::MaxWords] = {};
    quint64 looks[TLngTextMasks::MaxWords] = {};
    quint64 markers[TLngTextMasks::MaxWords] = {};
    // Not a mask: set when any byte of the text is '@', wherever it stands.
    bool at = false;

    TExpected(QByteArrayView bytes, bool words, bool ansi)
    {
        for (qsizetype i = 0; i < bytes.size(); ++i) {
            const auto c = static_cast<unsigned char>(bytes[i]);
            const quint64 bit = quint64(1) << (i % 64);
            const qsizetype w = i / 64;
            // With ansi, every byte from 0xC0 up counts as a letter except 0xD7 and 0xF7; without
            // it, only the ASCII letters do.
            const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')
                    || (ansi && c >= 0xC0 && c != 0xD7 && c != 0xF7);
            // Letters, spaces and high bytes are only looked for when words is set; the other
            // masks and the '@' flag are filled either way.
            if (words && letter)
                letters[w] |= bit;
            if (words && c == ' ')
                spaces[w] |= bit;
            if (words && c >= 0x80)
                high[w] |= bit;
            // '%' and '&' belong to both specials and markers, and 'w' to both letters and looks,
            // so one byte can set bits in several masks.
            if ((c >= '0' && c <= '9') || QByteArrayView("%&\\<()[]{}").contains(char(c)))
                specials[w] |= bit;
            if (c == ':' || c == 'w' || c == 'W')
                looks[w] |= bit;
            if (c == '%' || c == '|' || c == '&')
                markers[w] |= bit;
            if (c == '@')
                at = true;
        }
    }
};

// Checks the word count first, then each mask word by word, naming the word and the whole text in
// hex on a mismatch, and last the '@' flag.
void compare(const TLngTextMasks &m, const TExpected &e, const QByteArray &bytes)
{
    const int words = m.Words();
    // One word per 64 bytes, rounded up: 100 bytes give 2 words, 64 give 1, and an empty text 0,
    // so only the '@' flag is compared for it.
    QCOMPARE(words, int((bytes.size() + 63) / 64));
    for (int w = 0; w < words; ++w) {
        const QByteArray where = "word " + QByteArray::number(w) + " of " + bytes.toHex(' ');
        QVERIFY2(m.letters[w] == e.letters[w], where.constData());
        QVERIFY2(m.spaces[w] == e.spaces[w], where.constData());
        QVERIFY2(m.high[w] == e.high[w], where.constData());
        QVERIFY2(m.specials[w] == e.specials[w], where.constData());
        QVERIFY2(m.looks[w] == e.looks[w], where.constData());
        QVERIFY2(m.markers[w] == e.markers[w], where.constData());
    }
    QCOMPARE(m.at, e.at);
}

} // namespace

class TestLngTextMasks : public QObject
{
    Q_OBJECT

private slots:
    // Runs after every row, so a row that forces compares does not leave the next row without the
    // look-up.
    void cleanup() { TLngTextMasks::UseComparesOnly(false); }
    void everyByte_data();
    void everyByte();
    void randomTexts_data();
    void randomTexts();
    void tooLong();
};

void TestLngTextMasks::everyByte_data()
{
    QTest::addColumn<bool>("compares");
    QTest::addColumn<bool>("words");
    QTest::addColumn<bool>("ansi");
    // Eight rows, one for each combination of the three switches.
    for (bool compares : {false, true})
        for (bool words : {false, true})
            for (bool ansi : {false, true})
                QTest::addRow("%s %s %s", compares ? "compares" : "look-up", words ? "words" : "no words",
                              ansi ? "ansi" : "utf8")
                    << compares << words << ansi;
}

// Each of the 256 bytes, alone and among plain bytes, at each place of a sixteen-byte piece,
// in a text shorter than sixteen bytes, one ending in a piece of its own and one of several words.
void TestLngTextMasks::everyByte()
{
    QFETCH(bool, compares);
    QFETCH(bool, words);
    QFETCH(bool, ansi);
    TLngTextMasks::UseComparesOnly(compares);
    // Without the look-up, a look-up row would only test compares again, so it is skipped.
    if (!compares && !TLngTextMasks::Lookup())
        QSKIP("this processor has no SSSE3 (or VELMORA_MASKS=sse2)");
    // Forcing compares must also switch the look-up off.
    QVERIFY(!(compares && TLngTextMasks::Lookup()));
    // Sizes 1 and 7 are shorter than a sixteen-byte piece, 16 and 64 end on a boundary, 21 leaves
    // a piece of five bytes, and 100 to 512 run over several words; size 1 tries place 0 three
    // times.
    for (int c = 0; c < 256; ++c)
        for (qsizetype size : {1, 7, 16, 21, 64, 100, 200, 512})
            for (qsizetype at : {qsizetype(0), size / 2, size - 1}) {
                // '-' is in no mask, so every bit expected comes from the byte placed at position
                // at.
                QByteArray bytes(size, '-');
                bytes[at] = char(c);
                TLngTextMasks m;
                QVERIFY(m.Build(bytes, words, ansi));
                compare(m, TExpected(bytes, words, ansi), bytes);
                // A failed check returns only from compare, so the loop stops here to report the
                // first bad case and not thousands.
                if (QTest::currentTestFailed())
                    return;
            }
}

void TestLngTextMasks::randomTexts_data()
{
    QTest::addColumn<bool>("compares");
    QTest::addRow("look-up") << false;
    QTest::addRow("compares") << true;
}

// Texts of every length up to the longest, of random bytes and of bytes each check looks for.
void TestLngTextMasks::randomTexts()
{
    QFETCH(bool, compares);
    TLngTextMasks::UseComparesOnly(compares);
    if (!compares && !TLngTextMasks::Lookup())
        QSKIP("this processor has no SSSE3 (or VELMORA_MASKS=sse2)");
    // A fixed seed gives the same texts on every run, so a failure can be repeated.
    QRandomGenerator random(20261215);
    // Bytes that each check looks for, with neighbours on both sides of the ranges, so rich texts
    // set many bits in every mask.
    const QByteArray rich("aZwW: %&|@\\<()[]{}09x\x80\xC0\xD7\xF7\xFF\x7F\x1F");
    for (qsizetype size = 0; size <= TLngTextMasks::MaxSize; ++size)
        for (int round = 0; round < 4; ++round) {
            QByteArray bytes(size, Qt::Uninitialized);
            for (qsizetype i = 0; i < size; ++i)
                bytes[i] = round % 2 ? char(random.bounded(256)) : rich[random.bounded(int(rich.size()))];
            const bool words = round < 2;
            // Odd sizes use ansi and even ones do not, so both settings meet every kind of text.
            const bool ansi = size % 2;
            TLngTextMasks m;
            QVERIFY(m.Build(bytes, words, ansi));
            compare(m, TExpected(bytes, words, ansi), bytes);
            if (QTest::currentTestFailed())
                return;
        }
}

// One byte past MaxSize makes Build refuse the text.
void TestLngTextMasks::tooLong()
{
    TLngTextMasks m;
    QVERIFY(!m.Build(QByteArray(TLngTextMasks::MaxSize + 1, 'a'), true, false));
}

QTEST_GUILESS_MAIN(TestLngTextMasks)
#include "tst_lngtextmasks.moc"
