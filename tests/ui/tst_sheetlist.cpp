// A row of the sheet list drawn into an image: its name at the left, clear of its counts, which
// stand at the right in a colour of their own.
#include "TSheetListDelegate.h"
#include "WindowFonts.h"

#include <QApplication>
#include <QImage>
#include <QLocale>
#include <QPainter>
#include <QStandardItemModel>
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

QImage paintRow(const QString &Name, int Entries, int Translated, int Problems, bool Selected,
               int ProblemsColumn = -1)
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
        option.state |= QStyle::State_Selected | QStyle::State_HasFocus;
    QImage image(RowSize, QImage::Format_RGB32);
    image.fill(Paper);
    QPainter painter(&image);
    painter.setFont(option.font);
    TSheetListDelegate::PaintRow(painter, image.rect(), option, Entries, Translated, Problems,
                                 ProblemsColumn);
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
        if (problems > 0) {
            // "⚠ p" in its own dark red, after the counts.
            const QColor red = TSheetListDelegate::ProblemsColour(selected);
            const TSpan warning = columnsOf(image, red);
            QVERIFY2(warning.first > count.last, "no problems drawn after the counts");
            QVERIFY(red.lightnessF() < 0.45 && red.red() > 2 * red.green());
        }
        if (selected) {
            // One block of selection colour: no seam or frame where the name ends.
            for (int x = 0; x < RowSize.width(); ++x) {
                QCOMPARE(image.pixelColor(x, 0), Highlight);
                QCOMPARE(image.pixelColor(x, RowSize.height() - 1), Highlight);
            }
        }
    }

    // The counts of every row end at one place, whatever problems follow them.
    void countsInOneColumn()
    {
        const QFontMetrics metrics(crispFont());
        const int column = TSheetListDelegate::ProblemsWidth(metrics, 120);
        QList<int> ends;
        for (int problems : {0, 1, 12, 120}) {
            const QImage image = paintRow(QStringLiteral("Main"), 40, 20, problems, false, column);
            ends << columnsOf(image, QColor(127, 127, 127)).last;
        }
        QCOMPARE(ends, QList<int>(4, ends.first()));
    }

    // Numbers in French form.
    void frenchNumbers()
    {
        const QString space = QLocale(QLocale::French).groupSeparator();
        QCOMPARE(TSheetListDelegate::CountText(2766272, 2210536, 1234),
                 u'2' + space + "210" + space + "536/2" + space + "766" + space
                     + QStringLiteral("272  ⚠ 1") + space + "234");
        QCOMPARE(TSheetListDelegate::CountText(3, 3, 0), QStringLiteral("✓ 3/3"));
    }

    // A row is high enough for accented capitals in the window's font: "À" keeps its accent.
    void rowHoldsAccentedCapitals()
    {
        LoadWindowFonts();
        QFont font = TahomaFont(12);
        font.setStyleStrategy(QFont::NoAntialias);
        QStandardItemModel model;
        model.appendRow(new QStandardItem(QStringLiteral("À propos")));
        model.appendRow(new QStandardItem(QStringLiteral("A propos")));
        TSheetListDelegate rows(14);
        QStyleOptionViewItem option;
        option.font = font;
        option.fontMetrics = QFontMetrics(font);
        option.palette.setColor(QPalette::Text, Ink);
        option.palette.setColor(QPalette::Base, Paper);
        option.state = QStyle::State_Enabled;
        // As a list view lays its items out.
        option.displayAlignment = Qt::AlignLeft | Qt::AlignVCenter;
        const QSize size = rows.sizeHint(option, model.index(0, 0));
        QVERIFY(size.height() >= 14);
        // The topmost row of ink of each name, painted in a row of that height.
        const auto top = [&](int Row) {
            QImage image(QSize(200, size.height()), QImage::Format_RGB32);
            image.fill(Paper);
            QPainter painter(&image);
            option.rect = image.rect();
            rows.paint(&painter, option, model.index(Row, 0));
            painter.end();
            for (int y = 0; y < image.height(); ++y) {
                for (int x = 0; x < image.width(); ++x) {
                    if (image.pixelColor(x, y) == Ink)
                        return y;
                }
            }
            return -1;
        };
        const int accented = top(0);
        QVERIFY2(accented >= 1, qPrintable(QString::number(accented)));
        QVERIFY2(accented < top(1), qPrintable(QStringLiteral("%1, %2").arg(accented).arg(top(1))));
    }
};

QTEST_MAIN(TestSheetList)
#include "tst_sheetlist.moc"
