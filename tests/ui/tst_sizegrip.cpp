/*
 * Tests a size grip that sits in a 15 x 24 band at a window's bottom-right corner. It must paint
 * and show a diagonal resize cursor only in the band's bottom 15 x 15 square, and dragging from
 * that square resizes the top-level window by the pointer's offset from the press. The window must
 * stay as it is when maximised or after the release, and the grip never takes focus. The Window
 * fixture builds, shows and activates the window; tests send it synthesized mouse events and then
 * read the window's size or the grip's cursor.
 */
#include "mbXPSizeGrip.h"

#include <QApplication>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTest>

namespace {

// A top-level window 300 x 200 with the grip at the right end of a 24-pixel bottom band, and a
// line edit to hold the focus.
struct Window
{
    QWidget window;
    // Both children are owned by window through their parent, and are created before the
    // constructor body runs so that placeGrip can use the grip.
    TmbXPSizeGrip *grip = new TmbXPSizeGrip(&window);
    QLineEdit *other = new QLineEdit(&window);

    explicit Window(bool maximised = false)
    {
        window.setGeometry(100, 100, 300, 200);
        other->setGeometry(10, 10, 120, 22);
        placeGrip();
        if (maximised)
            window.showMaximized();
        else
            window.show();
        window.activateWindow();
        // The focus checks in neverTakesFocus need an active window; without it no widget holds
        // focus and they would prove nothing.
        if (!QTest::qWaitForWindowActive(&window))
            qFatal("window not activated");
        other->setFocus();
    }

    // For 300 x 200 this puts the grip at (285, 176). Nothing else lays it out, so it is placed
    // again after every resize.
    void placeGrip() { grip->setGeometry(window.width() - 15, window.height() - 24, 15, 24); }

    // Mouse events carry the global position the grip measures from.
    void send(QEvent::Type type, QPoint local, Qt::MouseButton button, Qt::MouseButtons buttons)
    {
        // The global position is mapped at send time, so it follows the grip after placeGrip has
        // moved it.
        QMouseEvent event(type, local, grip->mapToGlobal(local), button, buttons, Qt::NoModifier);
        QApplication::sendEvent(grip, &event);
    }
};

} // namespace

class TestSizeGrip : public QObject
{
    Q_OBJECT
private slots:
    void markOnlyInBottomSquare();
    void cursorOverBottomSquare_data();
    void cursorOverBottomSquare();
    void dragResizesWindow_data();
    void dragResizesWindow();
    void neverTakesFocus();
};

void TestSizeGrip::markOnlyInBottomSquare()
{
    Window w;
    QCOMPARE(w.grip->width(), 15);
    const QImage image = w.grip->grab().toImage();
    const QRgb background = image.pixel(0, 0);
    int marked = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            // 24 - 15 = 9, so rows 0 to 8 lie above the 15 x 15 square and must show only the
            // background.
            if (y < 9)
                QCOMPARE(image.pixel(x, y), background);
            else
                marked += image.pixel(x, y) != background;
        }
    }
    QVERIFY(marked >= 6);
}

void TestSizeGrip::cursorOverBottomSquare_data()
{
    QTest::addColumn<QPoint>("at");
    QTest::addColumn<Qt::CursorShape>("shape");
    QTest::newRow("above the square") << QPoint(7, 3) << Qt::ArrowCursor;
    QTest::newRow("just above the square") << QPoint(7, 8) << Qt::ArrowCursor;
    QTest::newRow("square's top row") << QPoint(7, 9) << Qt::SizeFDiagCursor;
    QTest::newRow("square's left column") << QPoint(0, 20) << Qt::SizeFDiagCursor;
    QTest::newRow("bottom-right pixel") << QPoint(14, 23) << Qt::SizeFDiagCursor;
}

void TestSizeGrip::cursorOverBottomSquare()
{
    QFETCH(QPoint, at);
    QFETCH(Qt::CursorShape, shape);
    Window w;
    // From the square and back again, so that the shape is really set both ways.
    w.send(QEvent::MouseMove, QPoint(7, 20), Qt::NoButton, Qt::NoButton);
    w.send(QEvent::MouseMove, QPoint(7, 3), Qt::NoButton, Qt::NoButton);
    w.send(QEvent::MouseMove, at, Qt::NoButton, Qt::NoButton);
    QCOMPARE(w.grip->cursor().shape(), shape);
}

void TestSizeGrip::dragResizesWindow_data()
{
    QTest::addColumn<QPoint>("pressAt");
    QTest::addColumn<QList<QPoint>>("moves"); // pointer offsets from the press, in order
    QTest::addColumn<bool>("maximised");
    QTest::addColumn<QSize>("expected");

    QTest::newRow("grow") << QPoint(7, 20) << QList<QPoint>{{40, 25}} << false << QSize(340, 225);
    QTest::newRow("shrink") << QPoint(7, 20) << QList<QPoint>{{-30, -10}} << false
                            << QSize(270, 190);
    // Only the last offset counts: (40, 25) gives 300 + 40 by 200 + 25 whatever moves came before.
    QTest::newRow("each move measured from the press")
        << QPoint(7, 20) << QList<QPoint>{{10, 10}, {60, 5}, {40, 25}} << false << QSize(340, 225);
    QTest::newRow("from the square's corner") << QPoint(14, 23) << QList<QPoint>{{5, 7}} << false
                                              << QSize(305, 207);
    // A press above the square starts no drag, so the size stays at 300 x 200.
    QTest::newRow("pressed above the square") << QPoint(7, 3) << QList<QPoint>{{40, 25}} << false
                                              << QSize(300, 200);
    QTest::newRow("maximised window") << QPoint(7, 20) << QList<QPoint>{{-40, -25}} << true
                                      << QSize();
}

void TestSizeGrip::dragResizesWindow()
{
    QFETCH(QPoint, pressAt);
    QFETCH(QList<QPoint>, moves);
    QFETCH(bool, maximised);
    QFETCH(QSize, expected);

    Window w(maximised);
    // An invalid expected size means no change: it becomes the maximised size, so any resize
    // during the drag fails the comparison.
    if (!expected.isValid())
        expected = w.window.size();
    const QPoint pressGlobal = w.grip->mapToGlobal(pressAt);
    w.send(QEvent::MouseButtonPress, pressAt, Qt::LeftButton, Qt::LeftButton);
    QPoint global = pressGlobal;
    for (const QPoint offset : moves) {
        // Offsets are added to the press position, not to the previous move.
        global = pressGlobal + offset;
        w.send(QEvent::MouseMove, w.grip->mapFromGlobal(global), Qt::NoButton, Qt::LeftButton);
        // The resize moves the window's bottom-right corner, so mapFromGlobal must use the grip's
        // new place on the next move and the release.
        w.placeGrip(); // as the window's layout would
    }
    QCOMPARE(w.window.size(), expected);

    // After the release, moving the pointer sizes nothing.
    w.send(QEvent::MouseButtonRelease, w.grip->mapFromGlobal(global), Qt::LeftButton, Qt::NoButton);
    w.send(QEvent::MouseMove, w.grip->mapFromGlobal(global + QPoint(30, 30)), Qt::NoButton,
           Qt::NoButton);
    QCOMPARE(w.window.size(), expected);
}

void TestSizeGrip::neverTakesFocus()
{
    Window w;
    QCOMPARE(w.grip->focusPolicy(), Qt::NoFocus);
    // The click falls inside the square, where a press would start a drag.
    QTest::mouseClick(w.grip, Qt::LeftButton, {}, QPoint(7, 20));
    QVERIFY(w.other->hasFocus());
    QTest::keyClick(&w.window, Qt::Key_Tab);
    QVERIFY(!w.grip->hasFocus());
}

QTEST_MAIN(TestSizeGrip)
#include "tst_sizegrip.moc"
