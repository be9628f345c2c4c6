#include "XiPanel.h"

#include <QImage>
#include <QTest>

namespace {

const QString Reminder = QStringLiteral(
    "Veuillez conserver les cha\u00eenes \"|\", \"%d\", \"%s\" dans les traductions ");

// A strip as the window shows it, with text that is either ink or background.
QImage grabStrip(int width, int height, const QString &caption)
{
    TXiPanel panel;
    QFont font;
    font.setPixelSize(16);
    font.setBold(true);
    font.setStyleStrategy(QFont::NoAntialias);
    panel.setFont(font);
    QPalette palette = panel.palette();
    palette.setColor(QPalette::WindowText, Qt::black);
    panel.setPalette(palette);
    panel.setCaption(caption);
    panel.resize(width, height);
    return panel.grab().toImage();
}

QRect inkBox(const QImage &image)
{
    QRect box;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) == 0xFF000000u)
                box |= QRect(x, y, 1, 1);
    return box;
}

int lineHeight()
{
    QFont font;
    font.setPixelSize(16);
    font.setBold(true);
    font.setStyleStrategy(QFont::NoAntialias);
    return QFontMetrics(font).boundingRect(QStringLiteral("AaBbCcDd")).height();
}

} // namespace

class TestXiPanel : public QObject
{
    Q_OBJECT
private slots:
    void gradientAndFrame_data();
    void gradientAndFrame();
    void captionCentredOnLineHeight_data();
    void captionCentredOnLineHeight();
    void captionCentredHorizontally();
    void narrowStripCutsCaptionAtBothEnds_data();
    void narrowStripCutsCaptionAtBothEnds();
};

void TestXiPanel::gradientAndFrame_data()
{
    QTest::addColumn<QPoint>("pixel");
    QTest::addColumn<uint>("colour");
    // A strip 300 x 24: row i is FFFFFF + i * (DEE0DA - FFFFFF) / 24.
    QTest::newRow("first row inside") << QPoint(1, 1) << 0xFFFEFEFDu;
    QTest::newRow("middle row") << QPoint(1, 12) << 0xFFEFF0EDu;
    QTest::newRow("middle row, right") << QPoint(298, 12) << 0xFFEFF0EDu;
    QTest::newRow("last row inside") << QPoint(1, 22) << 0xFFE1E3DDu;
    QTest::newRow("top-left corner") << QPoint(0, 0) << 0xFF7D7D7Du;
    QTest::newRow("top edge") << QPoint(150, 0) << 0xFF7D7D7Du;
    QTest::newRow("left edge") << QPoint(0, 12) << 0xFF7D7D7Du;
    QTest::newRow("right edge") << QPoint(299, 12) << 0xFF626262u;
    QTest::newRow("bottom edge") << QPoint(150, 23) << 0xFF626262u;
    QTest::newRow("bottom-right corner") << QPoint(299, 23) << 0xFF626262u;
}

void TestXiPanel::gradientAndFrame()
{
    QFETCH(QPoint, pixel);
    QFETCH(uint, colour);
    const QImage image = grabStrip(300, 24, QString());
    QCOMPARE(image.pixel(pixel), QRgb(colour));
}

void TestXiPanel::captionCentredOnLineHeight_data()
{
    QTest::addColumn<int>("height");
    QTest::newRow("24, the window's strip") << 24;
    QTest::newRow("40") << 40;
    QTest::newRow("odd 31") << 31;
    QTest::newRow("lower than the line") << 12;
}

void TestXiPanel::captionCentredOnLineHeight()
{
    // The line of text sits centred on the strip's height; the caption's letters keep their
    // place in it whatever their own height ("ace" has no ascenders nor descenders).
    QFETCH(int, height);
    const int line = lineHeight();
    const QRect reference = inkBox(grabStrip(300, 100, QStringLiteral("ace")));
    const QRect ink = inkBox(grabStrip(300, height, QStringLiteral("ace")));
    const int lineTop = (100 - line) / 2;
    const int expectedTop = int(std::floor((height - line) / 2.0));
    QVERIFY(!reference.isEmpty());
    if (height >= line)
        QVERIFY(!ink.isEmpty());
    if (!ink.isEmpty())
        QCOMPARE(ink.bottom(), reference.bottom() - lineTop + expectedTop);
}

void TestXiPanel::captionCentredHorizontally()
{
    // Without its final blank, which is centred with the rest but leaves no ink.
    const QImage image = grabStrip(847, 24, Reminder.trimmed());
    const QRect ink = inkBox(image);
    QVERIFY(!ink.isEmpty());
    QVERIFY2(qAbs((ink.left() + ink.right()) - 846) <= 3,
             qPrintable(QStringLiteral("ink %1-%2").arg(ink.left()).arg(ink.right())));
}

void TestXiPanel::narrowStripCutsCaptionAtBothEnds_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("wideWidth");
    QTest::newRow("100") << 100 << 1000;
    QTest::newRow("odd 51") << 51 << 1001;
    QTest::newRow("just short of the text") << 400 << 1000;
}

void TestXiPanel::narrowStripCutsCaptionAtBothEnds()
{
    // Given the reminder on a wide strip, when the strip is narrower than the text, then it
    // shows the middle of the same picture: centred, cut at both ends, still one line.
    QFETCH(int, width);
    QFETCH(int, wideWidth);
    const QImage wide = grabStrip(wideWidth, 24, Reminder);
    const QImage narrow = grabStrip(width, 24, Reminder);
    const int shift = (wideWidth - width) / 2;
    QVERIFY(inkBox(wide).width() > width);
    int ink = 0;
    for (int y = 1; y < 23; ++y) {
        for (int x = 1; x < width - 1; ++x) {
            QCOMPARE(narrow.pixel(x, y), wide.pixel(x + shift, y));
            ink += narrow.pixel(x, y) == 0xFF000000u;
        }
    }
    QVERIFY(ink > 0);
    QCOMPARE(narrow.pixel(0, 12), 0xFF7D7D7Du);
    QCOMPARE(narrow.pixel(width - 1, 12), 0xFF626262u);
}

QTEST_MAIN(TestXiPanel)
#include "tst_xipanel.moc"
