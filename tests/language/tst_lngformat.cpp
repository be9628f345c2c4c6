// The byte-level rules of a language file: line breaks, trimming, the kinds of line, the
// Windows-1252 code page, and the reader that turns a buffer into sections and lines.

#include "LngCodec.h"
#include "LngLines.h"
#include "LngReader.h"

#include <QtTest>

using LngLines::TLineKind;

// These declarations let the two enums serve as QTest data columns.
Q_DECLARE_METATYPE(TLineKind)
Q_DECLARE_METATYPE(TLngEncoding)

class TestLngFormat : public QObject
{
    Q_OBJECT

private slots:
    void splitLines_data();
    void splitLines();
    void trim_data();
    void trim();
    void classify_data();
    void classify();
    void ansiEveryByteRoundTrips();
    void ansiDecode_data();
    void ansiDecode();
    void ansiEncodeRefuses_data();
    void ansiEncodeRefuses();
    void upperAnsi_data();
    void upperAnsi();
    void reader_data();
    void reader();
};

// CR, LF and CRLF each end a line. LF followed by CR is two breaks, and CR CR LF is a lone CR then
// a CRLF, each pair leaving an empty line between. A break at the very end opens no further line,
// so "\r\n" is one empty line while empty text has none.
void TestLngFormat::splitLines_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QList<QByteArray>>("lines");

    using L = QList<QByteArray>;
    QTest::newRow("crlf") << QByteArray("a\r\nb\r\n") << L{"a", "b"};
    QTest::newRow("lone cr") << QByteArray("a\rb\r") << L{"a", "b"};
    QTest::newRow("lone lf") << QByteArray("a\nb\n") << L{"a", "b"};
    QTest::newRow("mixed") << QByteArray("a\r\nb\rc\nd") << L{"a", "b", "c", "d"};
    QTest::newRow("lf then cr is two breaks") << QByteArray("a\n\rb") << L{"a", "", "b"};
    QTest::newRow("cr cr lf") << QByteArray("a\r\r\nb") << L{"a", "", "b"};
    QTest::newRow("last line without break") << QByteArray("a\r\nb") << L{"a", "b"};
    QTest::newRow("break at end adds no line") << QByteArray("a\n") << L{"a"};
    QTest::newRow("only a break") << QByteArray("\r\n") << L{""};
    QTest::newRow("empty text") << QByteArray() << L{};
    QTest::newRow("blank lines kept for the reader") << QByteArray("\n\n") << L{"", ""};
    QTest::newRow("cr only, many lines") << QByteArray("a\rb\rc\rd") << L{"a", "b", "c", "d"};
}

void TestLngFormat::splitLines()
{
    QFETCH(QByteArray, text);
    QFETCH(QList<QByteArray>, lines);

    // Next fills line and returns false once the text is used up; each line is copied out to be
    // compared.
    LngLines::TLineSplitter split(text);
    QList<QByteArray> got;
    QByteArrayView line;
    while (split.Next(line))
        got.append(line.toByteArray());
    QCOMPARE(got, lines);
}

// Spaces, tabs and the control bytes shown go from both ends; byte 127 and byte 160 (the
// Windows-1252 no-break space) stay. A line of blanks trims to nothing.
void TestLngFormat::trim_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<QByteArray>("trimmed");

    QTest::newRow("spaces") << QByteArray("  a b  ") << QByteArray("a b");
    QTest::newRow("tabs") << QByteArray("\ta\t") << QByteArray("a");
    QTest::newRow("control bytes") << QByteArray("\x01\x1f" "a\x0b\x0c") << QByteArray("a");
    QTest::newRow("byte 160 stays") << QByteArray("\xa0" "a\xa0") << QByteArray("\xa0" "a\xa0");
    QTest::newRow("byte 127 stays") << QByteArray("\x7f" "a") << QByteArray("\x7f" "a");
    QTest::newRow("all blank") << QByteArray(" \t ") << QByteArray();
}

void TestLngFormat::trim()
{
    QFETCH(QByteArray, line);
    QFETCH(QByteArray, trimmed);
    QCOMPARE(LngLines::Trim(line).toByteArray(), trimmed);
}

// Lines are classified after trimming. A leading ";" makes a comment whatever follows. A line in
// brackets is a header even if empty or holding "="; text after the "]" makes it no header, and
// then, like any other line, it is an entry when it holds "=" anywhere and bare otherwise. "#" and
// a ";" not in front mean nothing.
void TestLngFormat::classify_data()
{
    QTest::addColumn<QByteArray>("trimmed");
    QTest::addColumn<TLineKind>("kind");

    QTest::newRow("blank") << QByteArray() << TLineKind::Blank;
    QTest::newRow("comment") << QByteArray(";k=v") << TLineKind::Comment;
    QTest::newRow("comment that looks like a header") << QByteArray(";[s]") << TLineKind::Comment;
    QTest::newRow("header") << QByteArray("[s]") << TLineKind::Header;
    QTest::newRow("empty header") << QByteArray("[]") << TLineKind::Header;
    QTest::newRow("header holding =") << QByteArray("[a=b]") << TLineKind::Header;
    QTest::newRow("header followed by comment") << QByteArray("[s] ;note") << TLineKind::Bare;
    QTest::newRow("header followed by comment with =") << QByteArray("[s] ;a=b") << TLineKind::Entry;
    QTest::newRow("lone [") << QByteArray("[") << TLineKind::Bare;
    QTest::newRow("lone ]") << QByteArray("]") << TLineKind::Bare;
    QTest::newRow("entry") << QByteArray("k=v") << TLineKind::Entry;
    QTest::newRow("entry with empty key") << QByteArray("=v") << TLineKind::Entry;
    QTest::newRow("hash line is ordinary") << QByteArray("#k=v") << TLineKind::Entry;
    QTest::newRow("bare") << QByteArray("just text") << TLineKind::Bare;
    QTest::newRow("semicolon inside") << QByteArray("a;b") << TLineKind::Bare;
}

void TestLngFormat::classify()
{
    QFETCH(QByteArray, trimmed);
    QFETCH(TLineKind, kind);
    QCOMPARE(LngLines::Classify(trimmed), kind);
}

// Every byte decodes to exactly one UTF-16 unit and encodes back to itself, the unassigned bytes
// included.
void TestLngFormat::ansiEveryByteRoundTrips()
{
    QByteArray all(256, '\0');
    for (int b = 0; b < 256; ++b)
        all[b] = char(b);
    const QString text = LngCodec::DecodeAnsi(all.constData(), all.size());
    QCOMPARE(text.size(), 256);
    QByteArray back;
    QVERIFY(LngCodec::EncodeAnsi(text, back));
    QCOMPARE(back, all);
    // Each byte is its own character: no two bytes share one.
    for (int b = 0; b < 256; ++b)
        QCOMPARE(LngCodec::AnsiByte(text[b].unicode()), b);
}

// Most bytes from 0x80 to 0x9F map to characters elsewhere in Unicode, the five unassigned ones
// decode to the code point of their own number, and bytes such as 0xA0 and 0xE9 are their own code
// points.
void TestLngFormat::ansiDecode_data()
{
    QTest::addColumn<int>("byte");
    QTest::addColumn<int>("character");

    QTest::newRow("euro") << 0x80 << 0x20AC;
    QTest::newRow("hole 81") << 0x81 << 0x81;
    QTest::newRow("hole 8d") << 0x8D << 0x8D;
    QTest::newRow("hole 8f") << 0x8F << 0x8F;
    QTest::newRow("hole 90") << 0x90 << 0x90;
    QTest::newRow("hole 9d") << 0x9D << 0x9D;
    QTest::newRow("S caron") << 0x8A << 0x0160;
    QTest::newRow("right quote") << 0x92 << 0x2019;
    QTest::newRow("Y diaeresis") << 0x9F << 0x0178;
    QTest::newRow("nbsp") << 0xA0 << 0xA0;
    QTest::newRow("e acute") << 0xE9 << 0xE9;
}

void TestLngFormat::ansiDecode()
{
    QFETCH(int, byte);
    QFETCH(int, character);
    const char b = char(byte);
    QCOMPARE(LngCodec::DecodeAnsi(&b, 1), QString(QChar(character)));
}

// bad is the character EncodeAnsi reports as having no byte.
void TestLngFormat::ansiEncodeRefuses_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<uint>("bad");

    QTest::newRow("L stroke") << QStringLiteral("abŁ") << uint(0x141);
    // U+0080 is refused since byte 0x80 already decodes to the euro.
    QTest::newRow("U+0080 has no byte (80 is the euro)") << QStringLiteral("\u0080") << uint(0x80);
    QTest::newRow("cyrillic") << QStringLiteral("Жx") << uint(0x416);
    // A character outside the BMP is reported whole, as 0x1F600, not as half of its surrogate
    // pair.
    QTest::newRow("outside the BMP") << QString::fromUcs4(U"a\U0001F600") << uint(0x1F600);
}

void TestLngFormat::ansiEncodeRefuses()
{
    QFETCH(QString, text);
    QFETCH(uint, bad);
    QByteArray out;
    char32_t got = 0;
    // EncodeAnsi returns false and stores the character it could not encode in got.
    QVERIFY(!LngCodec::EncodeAnsi(text, out, &got));
    QCOMPARE(uint(got), bad);
}

// UpperAnsi turns a Windows-1252 small letter into its capital's byte, even across ranges: ÿ at
// 0xFF goes to Ÿ at 0x9F, and š, œ and ž go down by 0x10. Letters with no capital byte (ß, µ, ƒ)
// and signs such as ÷ stay.
void TestLngFormat::upperAnsi_data()
{
    QTest::addColumn<int>("byte");
    QTest::addColumn<int>("upper");

    QTest::newRow("a") << int('a') << int('A');
    QTest::newRow("A stays") << int('A') << int('A');
    QTest::newRow("e acute") << 0xE9 << 0xC9;
    QTest::newRow("y diaeresis to 9F") << 0xFF << 0x9F;
    QTest::newRow("s caron") << 0x9A << 0x8A;
    QTest::newRow("oe") << 0x9C << 0x8C;
    QTest::newRow("z caron") << 0x9E << 0x8E;
    QTest::newRow("sharp s stays") << 0xDF << 0xDF;
    QTest::newRow("micro stays") << 0xB5 << 0xB5;
    QTest::newRow("division stays") << 0xF7 << 0xF7;
    QTest::newRow("f hook stays") << 0x83 << 0x83;
}

void TestLngFormat::upperAnsi()
{
    QFETCH(int, byte);
    QFETCH(int, upper);
    QCOMPARE(int(LngCodec::UpperAnsi(static_cast<unsigned char>(byte))), upper);
}

// sections lists each section as "[name]" followed by its lines as read; refusal holds the start
// of the message. encoding is what the reader records, on refusal too.
void TestLngFormat::reader_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<TLngEncoding>("encoding");
    QTest::addColumn<QStringList>("sections");   // each "[name]" followed by its lines
    QTest::addColumn<QString>("refusal");        // the start of the reason; empty when read

    using L = QStringList;
    const TLngEncoding ansi = TLngEncoding::Windows1252;
    // Lines ahead of any header belong to no section and vanish; " a = b " reads as "a=b", the
    // spaces round "=" going too.
    QTest::newRow("lines before the first header dropped")
        << QByteArray("k=v\r\n[s]\r\n a = b \r\n") << ansi << L{"[s]", "a=b"} << "";
    QTest::newRow("empty buffer") << QByteArray() << ansi << L{} << "";
    // Every leading UTF-8 mark is skipped, and the text then reads as UTF-8.
    QTest::newRow("utf-8 mark twice, then a header")
        << QByteArray("\xef\xbb\xbf\xef\xbb\xbf[\xc3\xa9]\nk=\xe2\x82\xac") << TLngEncoding::Utf8Bom
        << L{"[é]", "k=€"} << "";
    // The length 16 keeps the embedded zero bytes, at the first of which the array would otherwise
    // end.
    QTest::newRow("utf-16 be") << QByteArray("\xfe\xff\0[\0s\0]\0\n\0k\0=\0v", 16) << TLngEncoding::Utf16BE
                               << L{"[s]", "k=v"} << "";
    // Without a mark a zero byte refuses the file, and the encoding stays Windows-1252.
    QTest::newRow("zero byte without a mark") << QByteArray("[s]\0", 4) << ansi << L{} << "It holds a zero byte";
    // FF FE 00 00 is taken as a UTF-32 mark rather than UTF-16 LE followed by a zero character.
    QTest::newRow("utf-32 mark") << QByteArray("\xff\xfe\0\0", 4) << ansi << L{} << "It is marked as UTF-32";
    // After the two-byte mark, three bytes leave half a UTF-16 unit; the encoding is already
    // Utf16LE when the file is refused.
    QTest::newRow("utf-16 odd byte") << QByteArray("\xff\xfe[\0s", 5) << TLngEncoding::Utf16LE << L{}
                                     << "It is marked as UTF-16 but holds a broken character";
}

// The reader on buffers, without a file: what a document is made of, or why it is refused.
void TestLngFormat::reader()
{
    QFETCH(QByteArray, bytes);
    QFETCH(TLngEncoding, encoding);
    QFETCH(QStringList, sections);
    QFETCH(QString, refusal);

    auto buffer = std::make_shared<TLngBuffer>();
    buffer->Assign(bytes);
    TLngStore store;
    const std::optional<QString> reason = LngReader::Read(buffer, store);
    // Only the start of the reason is compared; an empty refusal compares nothing, so the next
    // line checks that a reason exists exactly when one is expected.
    QCOMPARE(reason.value_or(QString()).left(refusal.size()), refusal);
    QCOMPARE(reason.has_value(), !refusal.isEmpty());
    // The encoding is checked on refusal too, before the early return.
    QCOMPARE(store.encoding, encoding);
    if (reason)
        return;
    QStringList read;
    // Read leaves sectionCount sections in store; names and line counts come from the store, line
    // texts through its Text().
    for (qint64 i = 0; i < store.sectionCount; ++i) {
        const TLngSection &s = store.sections[i];
        read << "[" + store.NameText(s) + "]";
        for (qint64 j = 0; j < store.LineCount(s); ++j)
            read << store.Text().Text(store.Line(s, j));
    }
    QCOMPARE(read, sections);
}

QTEST_GUILESS_MAIN(TestLngFormat)
#include "tst_lngformat.moc"
