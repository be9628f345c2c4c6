/*
 * Tests the tool bar button in two ways: PaintXiButton is drawn straight into an image for each
 * state, and TXiButton is used live in a shown window. In the drawn images, fixed colours are
 * checked at the fill, the outer border, the inner edges and the focus rectangle, and the bounds
 * of the picture and caption are checked. In the live window, synthetic enter, leave, mouse and
 * key events change the button, and its state is read back from the border pixel at (0, 0) of a
 * grab. Clicks are counted with a QSignalSpy on clicked. The helpers make the text crisp and give
 * the picture a key colour that must never show.
 */
#include "XiButton.h"

#include <QApplication>
#include <functional>
#include <QEnterEvent>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QSignalSpy>
#include <QTest>

// Lets TXiButtonState be a QTest data column and be read back with QFETCH.
Q_DECLARE_METATYPE(TXiButtonState)

namespace {

// Gives right = 74 and bottom = 64, so the middle pixel is (37, 32). The points used by mouseClick
// follow from it: (74, 64) is the last pixel inside and (75, 32) is the first one outside.
constexpr QSize ButtonSize(75, 65);
// The key colour fills keyedPicture's top-left pixel and most of its area; pictureAndCaption
// checks that it shows nowhere in the drawn button.
constexpr QRgb PictureKey = 0xFF00FF00;
// Differs from the key colour, so exact matches on it give the bounds of the picture's visible
// part.
constexpr QRgb PictureInk = 0xFF0000FF;

// Text without anti-aliasing, so that its pixels are either ink or background.
QFont crispFont()
{
    QFont font;
    font.setPixelSize(12);
    font.setStyleStrategy(QFont::NoAntialias);
    return font;
}

// A 10 x 8 picture of the key colour with a 6 x 4 block of ink at (2, 2).
QPixmap keyedPicture()
{
    QImage image(10, 8, QImage::Format_RGB32);
    image.fill(PictureKey);
    for (int y = 2; y < 6; ++y)
        for (int x = 2; x < 8; ++x)
            image.setPixel(x, y, PictureInk);
    return QPixmap::fromImage(image);
}

// Paints with no widget, into a transparent image the button's size. The crisp font is set on the
// painter before PaintXiButton runs, so the caption is drawn with it.
QImage paintButton(TXiButtonState state, bool focused, const QPixmap &picture,
                   const QString &caption)
{
    QImage image(ButtonSize, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setFont(crispFont());
    PaintXiButton(painter, image.rect(), state, focused, picture, caption);
    return image;
}

// Bounding box of the pixels inside the focus rectangle that differ from the fill of their row
// (read at x = 2, between the inner edge and the focus rectangle).
QRect contentBox(const QImage &image, std::function<bool(QRgb)> wanted = {})
{
    // A null QRect united with a pixel becomes that pixel, so the first match starts the box. If
    // nothing matches, the box stays empty, which callers check with isEmpty.
    QRect box;
    // Skips the 4 outer rows and columns: border at 0, inner edge at 1, plain fill at 2 and focus
    // rectangle at 3. For 75 x 65 this scans x 4..70 and y 4..60.
    for (int y = 4; y < image.height() - 4; ++y) {
        // The fill is read again on each row because it changes from row to row (rows 2, 32 and 62
        // differ in stateColours) but not along a row.
        const QRgb fill = image.pixel(2, y);
        for (int x = 4; x < image.width() - 4; ++x) {
            const QRgb pixel = image.pixel(x, y);
            // With no filter, any non-fill pixel counts: picture and caption together.
            if (pixel != fill && (!wanted || wanted(pixel)))
                box |= QRect(x, y, 1, 1);
        }
    }
    return box;
}

// A window with the button at its place in the tool bar and a line edit to hold the focus.
struct Window
{
    // Declared first, so the window exists before the two children are built with it as their
    // parent; the window then deletes them.
    QWidget window;
    TXiButton *button = new TXiButton(&window);
    QLineEdit *other = new QLineEdit(&window);

    Window()
    {
        // Away from the screen's top-left corner, where the pointer rests: a window shown under
        // the pointer would start with its button hot.
        window.setGeometry(300, 300, 300, 120);
        button->setGeometry(8, 4, ButtonSize.width(), ButtonSize.height());
        button->setText(QStringLiteral("Ouvrir"));
        other->setGeometry(100, 4, 120, 22);
        window.show();
        window.activateWindow();
        // Focus and keyboard tests need an active window, so the run stops here rather than giving
        // misleading failures.
        if (!QTest::qWaitForWindowActive(&window))
            qFatal("window not activated");
        // Each test starts with the button unfocused, which focusRectangleFollowsFocus and
        // pressTakesFocus rely on.
        other->setFocus();
    }

    // In button coordinates: QRect(0, 0, 75, 65).center() is (37, 32).
    QPoint centre() const { return button->rect().center(); }
};

} // namespace

class TestXiButton : public QObject
{
    Q_OBJECT
private slots:
    void stateColours_data();
    void stateColours();
    void pictureAndCaption();
    void pressedShiftsPictureAndCaption_data();
    void pressedShiftsPictureAndCaption();
    void stateFollowsInput_data();
    void stateFollowsInput();
    void focusRectangleFollowsFocus();
    void mouseClick_data();
    void mouseClick();
    void keyboardClick_data();
    void keyboardClick();
    void pressTakesFocus();
};

void TestXiButton::stateColours_data()
{
    QTest::addColumn<TXiButtonState>("state");
    QTest::addColumn<bool>("focused");
    // Fill at rows 2, 32 and 62 of a button 65 high, then border and inner edges.
    QTest::addColumn<uint>("row2");
    QTest::addColumn<uint>("row32");
    QTest::addColumn<uint>("row62");
    QTest::addColumn<uint>("border");
    QTest::addColumn<uint>("topLeft");
    QTest::addColumn<uint>("bottomRight");

    const auto add = [](const char *name, TXiButtonState state, bool focused, uint row2, uint row32,
                        uint row62, uint border, uint topLeft, uint bottomRight) {
        QTest::newRow(name) << state << focused << row2 << row32 << row62 << border << topLeft
                            << bottomRight;
    };
    // The focused and unfocused rows share every colour: focus changes only the focus rectangle,
    // which is checked last.
    add("normal", TXiButtonState::Normal, false, 0xFFF1F1F1, 0xFFD8D8D8, 0xFFBFBFBF, 0xFF626262,
        0xFFF7F7F7, 0xFFA7A7A7);
    add("normal, focused", TXiButtonState::Normal, true, 0xFFF1F1F1, 0xFFD8D8D8, 0xFFBFBFBF,
        0xFF626262, 0xFFF7F7F7, 0xFFA7A7A7);
    add("hot", TXiButtonState::Hot, false, 0xFFEEEEEE, 0xFFCCCCCC, 0xFFA9A9A9, 0xFF757575,
        0xFFEEEEEE, 0xFFA2A2A2);
    add("pressed", TXiButtonState::Pressed, false, 0xFFCACACA, 0xFFD2D2D2, 0xFFD9D9D9, 0xFF4E4E4E,
        0xFF7C7C7C, 0xFFE9E9E9);
    add("pressed, focused", TXiButtonState::Pressed, true, 0xFFCACACA, 0xFFD2D2D2, 0xFFD9D9D9,
        0xFF4E4E4E, 0xFF7C7C7C, 0xFFE9E9E9);
    add("disabled", TXiButtonState::Disabled, false, 0xFFEFEFEF, 0xFFF6F6F6, 0xFFFEFEFE,
        0xFF808080, 0xFFFFFFFF, 0xFFD2D2D2);
}

void TestXiButton::stateColours()
{
    QFETCH(TXiButtonState, state);
    QFETCH(bool, focused);
    QFETCH(uint, row2);
    QFETCH(uint, row32);
    QFETCH(uint, row62);
    QFETCH(uint, border);
    QFETCH(uint, topLeft);
    QFETCH(uint, bottomRight);

    const QImage image = paintButton(state, focused, keyedPicture(), QStringLiteral("Ouvrir"));
    const int right = ButtonSize.width() - 1, bottom = ButtonSize.height() - 1;

    // The fill is sampled at x = 2 on three rows, and again at right - 2 on row 32, to show it is
    // the same across the row.
    QCOMPARE(image.pixel(2, 2), row2);
    QCOMPARE(image.pixel(2, 32), row32);
    QCOMPARE(image.pixel(2, 62), row62);
    QCOMPARE(image.pixel(right - 2, 32), row32);

    // The border is checked at the corners and the middles of the edges, all one colour.
    for (const QPoint p : {QPoint(0, 0), QPoint(37, 0), QPoint(right, 0), QPoint(0, 32),
                           QPoint(right, 32), QPoint(0, bottom), QPoint(37, bottom),
                           QPoint(right, bottom)})
        QCOMPARE(image.pixel(p), border);
    // Row 1 and column 1 take the top-left edge colour; the right and bottom inner edges below
    // take the other.
    for (const QPoint p : {QPoint(1, 1), QPoint(37, 1), QPoint(1, 32)})
        QCOMPARE(image.pixel(p), topLeft);
    for (const QPoint p : {QPoint(right - 1, 32), QPoint(37, bottom - 1),
                           QPoint(right - 1, bottom - 1)})
        QCOMPARE(image.pixel(p), bottomRight);

    // The focus rectangle, 3 pixels in; without the focus, the fill shows there.
    for (const QPoint p : {QPoint(3, 3), QPoint(37, 3), QPoint(3, 32), QPoint(right - 3, 32),
                           QPoint(37, bottom - 3), QPoint(right - 3, bottom - 3)}) {
        // Without focus, the pixel must equal its row's fill at x = 2, which works because the
        // fill varies only by row.
        const QRgb expected = focused ? XiButtonFocusColor : image.pixel(2, p.y());
        QCOMPARE(image.pixel(p), expected);
    }
}

void TestXiButton::pictureAndCaption()
{
    // Given a picture whose top-left colour also fills most of it, when the button is drawn,
    // then that colour shows nowhere, and the picture and the caption's line are centred as one
    // block with 4 pixels between them.
    TXiButton button;
    button.resize(ButtonSize);
    button.setFont(crispFont());
    button.setText(QStringLiteral("Ouvrir"));
    button.setPicture(keyedPicture());
    // grab goes through the widget's own painting, using the widget's font set above.
    const QImage image = button.grab().toImage();
    const QRect ink = contentBox(image, [](QRgb p) { return p == PictureInk; });
    // The filter keeps dark caption pixels and leaves out the picture's ink.
    const QRect text = contentBox(image, [](QRgb p) { return qRed(p) < 0x80 && qBlue(p) < 0x80; });

    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            QVERIFY2(image.pixel(x, y) != PictureKey,
                     qPrintable(QStringLiteral("%1,%2").arg(x).arg(y)));

    const int lineHeight = QFontMetrics(crispFont()).height();
    // The block is 8 picture rows, a 4-pixel gap and one text line, centred; for example, if
    // lineHeight were 14, then (65 - 26) / 2 = 19.
    const int pictureTop = (ButtonSize.height() - (8 + 4 + lineHeight)) / 2;
    // (75 - 10) / 2 = 32, so the ink is expected at x = 34 with a width of 6.
    const int pictureLeft = (ButtonSize.width() - 10) / 2;
    QCOMPARE(ink, QRect(pictureLeft + 2, pictureTop + 2, 6, 4));

    const int lineTop = pictureTop + 8 + 4;
    QVERIFY(!text.isEmpty());
    QVERIFY2(text.top() >= lineTop && text.bottom() < lineTop + lineHeight,
             qPrintable(QStringLiteral("caption ink rows %1-%2, line %3-%4")
                            .arg(text.top()).arg(text.bottom()).arg(lineTop)
                            .arg(lineTop + lineHeight - 1)));
    // Compares twice the caption's midpoint with 74, allowing the centres to differ by up to 1.5
    // pixels.
    QVERIFY(qAbs((text.left() + text.right()) - (ButtonSize.width() - 1)) <= 3);
}

void TestXiButton::pressedShiftsPictureAndCaption_data()
{
    QTest::addColumn<TXiButtonState>("state");
    QTest::addColumn<QPoint>("shift");
    // Only pressed moves the content, by one pixel right and down. Hot and disabled keep the
    // normal place even if their colours change, since only bounds are compared.
    QTest::newRow("hot") << TXiButtonState::Hot << QPoint(0, 0);
    QTest::newRow("pressed") << TXiButtonState::Pressed << QPoint(1, 1);
    QTest::newRow("disabled") << TXiButtonState::Disabled << QPoint(0, 0);
}

void TestXiButton::pressedShiftsPictureAndCaption()
{
    QFETCH(TXiButtonState, state);
    QFETCH(QPoint, shift);
    const QString caption = QStringLiteral("Nouveau");
    const QRect normal =
        contentBox(paintButton(TXiButtonState::Normal, false, keyedPicture(), caption));
    const QRect other = contentBox(paintButton(state, false, keyedPicture(), caption));
    QVERIFY(!normal.isEmpty());
    QCOMPARE(other, normal.translated(shift));
}

void TestXiButton::stateFollowsInput_data()
{
    QTest::addColumn<QString>("steps");
    QTest::addColumn<uint>("border");

    // Steps: e = pointer enters, l = pointer leaves, p = left button down over the button,
    // o = pointer moves off with the button held, r = left button up, s = Space down,
    // S = Space up, d = disabled.
    QTest::newRow("idle") << "" << 0xFF626262u;
    QTest::newRow("pointer over") << "e" << 0xFF757575u;
    QTest::newRow("pointer gone") << "el" << 0xFF626262u;
    QTest::newRow("left button held") << "ep" << 0xFF4E4E4Eu;
    QTest::newRow("held, pointer moved off") << "epo" << 0xFF4E4E4Eu;
    QTest::newRow("released over the button") << "epr" << 0xFF757575u;
    QTest::newRow("Space held") << "s" << 0xFF4E4E4Eu;
    QTest::newRow("Space released") << "sS" << 0xFF626262u;
    QTest::newRow("disabled") << "d" << 0xFF808080u;
    QTest::newRow("disabled wins over hot") << "ed" << 0xFF808080u;
    QTest::newRow("disabled wins over pressed") << "epd" << 0xFF808080u;
}

void TestXiButton::stateFollowsInput()
{
    QFETCH(QString, steps);
    QFETCH(uint, border);

    Window w;
    TXiButton *b = w.button;
    // Focus lets the Space steps reach the button; the focus rectangle does not touch the border
    // pixel read at the end.
    b->setFocus();
    for (const QChar step : steps) {
        switch (step.unicode()) {
        case 'e': {
            QEnterEvent enter(w.centre(), b->mapTo(&w.window, w.centre()),
                              b->mapToGlobal(w.centre()));
            QApplication::sendEvent(b, &enter);
            break;
        }
        case 'l': {
            QEvent leave(QEvent::Leave);
            QApplication::sendEvent(b, &leave);
            break;
        }
        case 'p': QTest::mousePress(b, Qt::LeftButton, {}, w.centre()); break;
        case 'o': {
            // (-40, 30) is outside the button, with the left button still held; "epo" expects the
            // pressed border to stay.
            const QPoint off(-40, 30);
            QMouseEvent move(QEvent::MouseMove, off, b->mapToGlobal(off), Qt::NoButton,
                             Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(b, &move);
            break;
        }
        case 'r': QTest::mouseRelease(b, Qt::LeftButton, {}, w.centre()); break;
        case 's': QTest::keyPress(b, Qt::Key_Space); break;
        case 'S': QTest::keyRelease(b, Qt::Key_Space); break;
        case 'd': b->setEnabled(false); break;
        }
    }
    // The border colour at (0, 0) identifies the state, using the border values from stateColours
    // for normal, hot, pressed and disabled.
    QCOMPARE(b->grab().toImage().pixel(0, 0), QRgb(border));
}

void TestXiButton::focusRectangleFollowsFocus()
{
    Window w;
    // (37, 3) lies on the top edge of the focus rectangle.
    const auto focusPixel = [&] { return w.button->grab().toImage().pixel(37, 3); };
    QVERIFY(focusPixel() != XiButtonFocusColor);
    w.button->setFocus();
    QVERIFY(w.button->hasFocus());
    QCOMPARE(focusPixel(), XiButtonFocusColor);
    w.other->setFocus();
    QVERIFY(focusPixel() != XiButtonFocusColor);
}

void TestXiButton::mouseClick_data()
{
    QTest::addColumn<Qt::MouseButton>("button");
    QTest::addColumn<QPoint>("releaseAt");
    QTest::addColumn<int>("clicks");
    QTest::newRow("released over the button") << Qt::LeftButton << QPoint(37, 32) << 1;
    QTest::newRow("released on its last pixel") << Qt::LeftButton << QPoint(74, 64) << 1;
    QTest::newRow("released just right of it") << Qt::LeftButton << QPoint(75, 32) << 0;
    QTest::newRow("released far off") << Qt::LeftButton << QPoint(150, 90) << 0;
    QTest::newRow("right button") << Qt::RightButton << QPoint(37, 32) << 0;
}

void TestXiButton::mouseClick()
{
    QFETCH(Qt::MouseButton, button);
    QFETCH(QPoint, releaseAt);
    QFETCH(int, clicks);

    Window w;
    QSignalSpy clicked(w.button, &QAbstractButton::clicked);
    QTest::mousePress(w.button, button, {}, w.centre());
    // A press alone never clicks; the count changes only on release.
    QCOMPARE(clicked.count(), 0);
    QTest::mouseRelease(w.button, button, {}, releaseAt);
    QCOMPARE(clicked.count(), clicks);
}

void TestXiButton::keyboardClick_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<int>("clicksOnPress");
    QTest::addColumn<int>("clicksOnRelease");
    // Empty modifier flags.
    const Qt::KeyboardModifiers none;
    QTest::newRow("Space clicks on release") << int(Qt::Key_Space) << none << 0 << 1;
    // Return clicks on press, and its release adds nothing, so the count stays at 1.
    QTest::newRow("Return clicks at once") << int(Qt::Key_Return) << none << 1 << 1;
    // Keypad Enter carries KeypadModifier, as real keypad events do.
    QTest::newRow("keypad Enter clicks at once")
        << int(Qt::Key_Enter) << Qt::KeyboardModifiers(Qt::KeypadModifier) << 1 << 1;
    QTest::newRow("Escape does nothing") << int(Qt::Key_Escape) << none << 0 << 0;
    QTest::newRow("a letter does nothing") << int(Qt::Key_N) << none << 0 << 0;
}

void TestXiButton::keyboardClick()
{
    QFETCH(int, key);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(int, clicksOnPress);
    QFETCH(int, clicksOnRelease);

    Window w;
    w.button->setFocus();
    QSignalSpy clicked(w.button, &QAbstractButton::clicked);
    QTest::keyPress(w.button, Qt::Key(key), modifiers);
    QCOMPARE(clicked.count(), clicksOnPress);
    QTest::keyRelease(w.button, Qt::Key(key), modifiers);
    QCOMPARE(clicked.count(), clicksOnRelease);
}

void TestXiButton::pressTakesFocus()
{
    Window w;
    QVERIFY(w.other->hasFocus());
    // Pressing takes focus from the line edit, and releasing keeps it.
    QTest::mousePress(w.button, Qt::LeftButton, {}, w.centre());
    QVERIFY(w.button->hasFocus());
    QTest::mouseRelease(w.button, Qt::LeftButton, {}, w.centre());
    QVERIFY(w.button->hasFocus());
}

QTEST_MAIN(TestXiButton)
#include "tst_xibutton.moc"
