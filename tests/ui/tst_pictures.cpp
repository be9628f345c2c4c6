/*
 * Checks the program's drawn pictures: each has its expected size; the two button pictures use
 * their top-left colour as a background that TransparentThrough makes see-through; and the sheet
 * picture loses its one-pixel pure red frame while every inner pixel stays opaque.
 */
#include "Pictures.h"

#include <QImage>
#include <QTest>

class TestPictures : public QObject
{
    Q_OBJECT
private slots:
    void sizes_data();
    void sizes();
    void buttonPicturesHaveABackgroundColour_data();
    void buttonPicturesHaveABackgroundColour();
    void sheetTransparentThroughItsFrame();
};

void TestPictures::sizes_data()
{
    QTest::addColumn<QPixmap>("picture");
    QTest::addColumn<QSize>("size");
    QTest::newRow("new page") << PictureNewPage() << QSize(15, 18);
    QTest::newRow("open folder") << PictureOpenFolder() << QSize(17, 16);
    QTest::newRow("sheet") << PictureSheet() << QSize(17, 16);
    // The icon is asked for at 32×32, and the row requires exactly that size back.
    QTest::newRow("program icon") << ProgramIcon().pixmap(QSize(32, 32)) << QSize(32, 32);
}

void TestPictures::sizes()
{
    QFETCH(QPixmap, picture);
    QFETCH(QSize, size);
    QVERIFY(!picture.isNull());
    QCOMPARE(picture.size(), size);
}

void TestPictures::buttonPicturesHaveABackgroundColour_data()
{
    QTest::addColumn<QPixmap>("picture");
    QTest::newRow("new page") << PictureNewPage();
    QTest::newRow("open folder") << PictureOpenFolder();
}

void TestPictures::buttonPicturesHaveABackgroundColour()
{
    // A button leaves out the colour of the top-left pixel: it must be background, so that the
    // subject keeps most of its pixels and the picture's corners are all see-through.
    QFETCH(QPixmap, picture);
    // RGB32 stores every pixel with full alpha, so pixels compare by colour alone.
    const QImage image = picture.toImage().convertToFormat(QImage::Format_RGB32);
    const QRgb key = image.pixel(0, 0);
    int kept = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            kept += image.pixel(x, y) != key;
    // More than a third of the pixels must differ from the key colour: for 15×18 = 270 pixels,
    // more than 90.
    QVERIFY(kept > image.width() * image.height() / 3);
    QCOMPARE(image.pixel(0, image.height() - 1), key);
    // Made see-through through the colour at (0, 0), both left corners must come out with alpha 0.
    const QImage drawn = TransparentThrough(picture, QPoint(0, 0)).toImage();
    QCOMPARE(qAlpha(drawn.pixel(0, 0)), 0);
    QCOMPARE(qAlpha(drawn.pixel(0, image.height() - 1)), 0);
}

void TestPictures::sheetTransparentThroughItsFrame()
{
    // The pure red frame disappears; the check mark, a darker red, stays.
    const QImage sheet = PictureSheet().toImage().convertToFormat(QImage::Format_ARGB32);
    int opaque = 0, checkMark = 0;
    for (int y = 0; y < sheet.height(); ++y) {
        for (int x = 0; x < sheet.width(); ++x) {
            const QRgb pixel = sheet.pixel(x, y);
            const bool frame =
                x == 0 || y == 0 || x == sheet.width() - 1 || y == sheet.height() - 1;
            if (frame) {
                QCOMPARE(qAlpha(pixel), 0);
                continue;
            }
            QCOMPARE(qAlpha(pixel), 255);
            // 0xFFFF0000 is opaque pure red, the frame's colour, which no inner pixel may keep.
            QVERIFY(pixel != 0xFFFF0000u);
            ++opaque;
            checkMark += qRed(pixel) > 0x80 && qGreen(pixel) < 0x40 && qBlue(pixel) < 0x40;
        }
    }
    // A 17×16 sheet less its frame leaves 15×14 = 210 inner pixels.
    QCOMPARE(opaque, 15 * 14);
    QVERIFY(checkMark >= 10);
}

QTEST_MAIN(TestPictures)
#include "tst_pictures.moc"
