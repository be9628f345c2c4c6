/*
 * Checks the row colours of vertical gradients and the two colours of a frame. The gradientRow
 * test feeds GradientRowColor a table of top and bottom colours, rows and heights. The other two
 * tests paint through a QPainter into a QImage and read single pixels back.
 */
#include "XiDrawing.h"

#include <QImage>
#include <QPainter>
#include <QTest>

class TestXiDrawing : public QObject
{
    Q_OBJECT
private slots:
    void gradientRow_data();
    void gradientRow();
    void gradientIsPaintedRowByRow();
    void frameOwnsCornersBottomRight();
};

void TestXiDrawing::gradientRow_data()
{
    QTest::addColumn<uint>("top");
    QTest::addColumn<uint>("bottom");
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("height");
    QTest::addColumn<uint>("expected");

    // Each channel moves row/height of the way to the bottom colour, rounded to nearest: from 0xF3
    // to 0xBC, row 32 of 65 gives 243 - 32*55/65 = 215.92, so 0xD8.
    QTest::newRow("row 0 is the top colour")
        << 0xFFF3F3F3u << 0xFFBCBCBCu << 0 << 65 << 0xFFF3F3F3u;
    QTest::newRow("middle row, falling") << 0xFFF3F3F3u << 0xFFBCBCBCu << 32 << 65 << 0xFFD8D8D8u;
    // Row 64 of 65 gives 188.85, so 0xBD; the bottom colour itself would only come at row equal to
    // height.
    QTest::newRow("last row stops short of the bottom colour")
        << 0xFFF3F3F3u << 0xFFBCBCBCu << 64 << 65 << 0xFFBDBDBDu;
    QTest::newRow("middle row, rising") << 0xFFCACACAu << 0xFFDADADAu << 32 << 65 << 0xFFD2D2D2u;
    // Exactly halfway, 215.5 becomes 216; the rising case turns 0.5 into 1, so halves round upward
    // in value whichever way the gradient runs.
    QTest::newRow("a half rounds up, falling")
        << 0xFFF3F3F3u << 0xFFBCBCBCu << 1 << 2 << 0xFFD8D8D8u;
    QTest::newRow("a half rounds up, rising")
        << 0xFF000000u << 0xFF010101u << 1 << 2 << 0xFF010101u;
    QTest::newRow("channels apart") << 0xFFFFFFFFu << 0xFFDEE0DAu << 12 << 24 << 0xFFEFF0EDu;
    // With height zero there is nothing to divide by, and the top colour is expected back.
    QTest::newRow("empty height gives the top colour") << 0xFF102030u << 0xFFFFFFFFu << 0 << 0
                                                       << 0xFF102030u;
}

void TestXiDrawing::gradientRow()
{
    QFETCH(uint, top);
    QFETCH(uint, bottom);
    QFETCH(int, row);
    QFETCH(int, height);
    QFETCH(uint, expected);
    QCOMPARE(GradientRowColor(top, bottom, row, height), QRgb(expected));
}

void TestXiDrawing::gradientIsPaintedRowByRow()
{
    // Given a canvas with a margin, when a gradient is painted into a rectangle inside it, then
    // every row of the rectangle is one colour, counted from the rectangle's own top.
    QImage image(12, 10, QImage::Format_ARGB32);
    image.fill(Qt::black);
    {
        // The painter is scoped so that it ends before the image is read.
        QPainter painter(&image);
        PaintVerticalGradient(painter, QRect(2, 3, 8, 4), 0xFFFFFFFF, 0xFF000000);
    }
    // Rows 0 to 3 of height 4, white to black: 255 minus 0, 63.75, 127.5 and 191.25, each rounded.
    const QRgb expected[] = {0xFFFFFFFF, 0xFFBFBFBF, 0xFF808080, 0xFF404040};
    for (int row = 0; row < 4; ++row) {
        for (int x = 2; x < 10; ++x)
            QCOMPARE(image.pixel(x, 3 + row), expected[row]);
    }
    // Pixels left of, above and below the rectangle keep the black fill.
    QCOMPARE(image.pixel(1, 3), qRgb(0, 0, 0));
    QCOMPARE(image.pixel(2, 2), qRgb(0, 0, 0));
    QCOMPARE(image.pixel(2, 7), qRgb(0, 0, 0));
}

void TestXiDrawing::frameOwnsCornersBottomRight()
{
    QImage image(6, 5, QImage::Format_ARGB32);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        PaintFrame(painter, QRect(0, 0, 6, 5), 0xFF111111, 0xFF999999);
    }
    // The first colour covers the top and left edges; the second covers the right and bottom edges
    // and also wins the top-right and bottom-left corners.
    QCOMPARE(image.pixel(0, 0), 0xFF111111u);
    QCOMPARE(image.pixel(3, 0), 0xFF111111u);
    QCOMPARE(image.pixel(0, 2), 0xFF111111u);
    QCOMPARE(image.pixel(5, 0), 0xFF999999u);
    QCOMPARE(image.pixel(0, 4), 0xFF999999u);
    QCOMPARE(image.pixel(5, 2), 0xFF999999u);
    QCOMPARE(image.pixel(3, 4), 0xFF999999u);
    // Pixels just inside the edges stay white, so the frame is one pixel wide.
    QCOMPARE(image.pixel(1, 1), 0xFFFFFFFFu);
    QCOMPARE(image.pixel(4, 3), 0xFFFFFFFFu);
}

QTEST_MAIN(TestXiDrawing)
#include "tst_xidrawing.moc"
