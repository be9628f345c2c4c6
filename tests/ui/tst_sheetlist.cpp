// A row of the sheet list drawn into an image: its name at the left, clear of its counts, which
// stand at the right in a colour of their own.
#include "TSheetListDelegate.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QStyleOptionViewItem>
#include <QTest>

namespace {

constexpr QSize RowSize(220, 20);
const QColor Ink(0, 0, 0);
const QColor Paper(255, 255, 255);
const QColor Highlight(0, 0, 200);
const QColor HighlightInk(255, 255, 0);

// Text without anti-aliasing, so that its pixels are either ink or background.
QFont crispFont()
{
    QFont font;
    font.setPixelSize(12);
    font.setStyleStrategy(QFont::NoAntialias);
    return font;
}

QImage paintRow(const QString &Name, int Entries, int Translated, int Problems, bool Selected)
{
    QStyleOptionViewItem option;
    option.text = Name;
    option.features = QStyleOptionViewItem::HasDisplay;
    option.displayAlignment = Qt::AlignLeft | Qt::AlignVCenter;
    option.font = crispFont();
    option.fontMetrics = QFontMetrics(option.font);
    option.palette.setColor(QPalette::Text, Ink);
    option.palette.setColor(QPalette::Base, Paper);
    option.palette.setColor(QPalette::Highlight, Highlight);
    option.palette.setColor(QPalette::HighlightedText, HighlightInk);
    option.state = QStyle::State_Enabled | QStyle::State_Active;
    if (Selected)
        option.state |= QStyle::State_Selected;
    QImage image(RowSize, QImage::Format_RGB32);
    image.fill(Paper);
    QPainter painter(&image);
    painter.setFont(option.font);
    TSheetListDelegate::PaintRow(painter, image.rect(), option, Entries, Translated, Problems);
    return image;
}

// The first and last columns holding a pixel of Colour; -1 for both when there is none.
struct TSpan
{
    int first;
    int last;
};
TSpan columnsOf(const QImage &Image, const QColor &Colour)
{
    int first = -1;
    int last = -1;
    for (int x = 0; x < Image.width(); ++x) {
        for (int y = 0; y < Image.height(); ++y) {
            if (Image.pixelColor(x, y) == Colour) {
                if (first < 0)
                    first = x;
                last = x;
                break;
            }
        }
    }
    return {first, last};
}

} // namespace

class TestSheetList : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QApplication::setStyle(QStringLiteral("Fusion")); }

    // The name's ink stays at the left and ends before the counts begin; the counts are drawn
    // at the right in their colour: halfway between ink and background while entries are left,
    // green once the sheet is done.
    void rows_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("entries");
        QTest::addColumn<int>("translated");
        QTest::addColumn<int>("problems");
        QTest::addColumn<bool>("selected");
        QTest::addColumn<QColor>("countColour");
        QTest::newRow("entries left") << "Menu" << 3 << 2 << 0 << false << QColor(127, 127, 127);
        QTest::newRow("entries left, selected")
            << "Menu" << 3 << 2 << 0 << true << QColor(127, 127, 100);
        QTest::newRow("done") << "Menu" << 1 << 1 << 0 << false << QColor(0x1E, 0x8A, 0x2E);
        QTest::newRow("done, selected")
            << "Menu" << 1 << 1 << 0 << true << QColor(0xC8, 0xF5, 0xC8);
        QTest::newRow("problems") << "Main" << 4 << 2 << 1 << false << QColor(127, 127, 127);
        QTest::newRow("a name too long for the row")
            << "Une fiche dont le nom ne tient pas dans la ligne de la liste" << 120 << 7 << 3
            << false << QColor(127, 127, 127);
    }
    void rows()
    {
        QFETCH(QString, name);
        QFETCH(int, entries);
        QFETCH(int, translated);
        QFETCH(int, problems);
        QFETCH(bool, selected);
        QFETCH(QColor, countColour);
        const QImage image = paintRow(name, entries, translated, problems, selected);
        if (selected)
            QCOMPARE(image.pixelColor(1, RowSize.height() / 2), Highlight);

        const TSpan count = columnsOf(image, countColour);
        const TSpan nameInk = columnsOf(image, selected ? HighlightInk : Ink);
        QVERIFY2(count.first >= 0, "no count drawn");
        QVERIFY2(nameInk.first >= 0, "no name drawn");
        // The count ends a gap before the row's right edge, and its width is its text's.
        const QFontMetrics metrics(crispFont());
        const int width = metrics.horizontalAdvance(
            TSheetListDelegate::CountText(entries, translated, problems));
        QVERIFY(count.last < RowSize.width() - 6);
        QVERIFY(count.first >= RowSize.width() - 12 - width - 1);
        QVERIFY(nameInk.first < 12);
        QVERIFY2(nameInk.last < count.first - 6,
                 qPrintable(QStringLiteral("name ink up to %1, count from %2")
                                .arg(nameInk.last)
                                .arg(count.first)));
    }
};

QTEST_MAIN(TestSheetList)
#include "tst_sheetlist.moc"
