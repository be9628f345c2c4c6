// The « Aller à la fiche » list of the find dialog drawn on screen: its rows are high enough for
// the accented capitals of French sheet names.
#include "DialogPlace.h"
#include "TApplication.h"
#include "TFindDialog.h"
#include "WindowFixture.h"
#include "WindowFonts.h"

#include <QImage>
#include <QListView>
#include <QTest>

namespace {

// The topmost line of ink (a pixel unlike the row's background) of a row of the list, counted
// from the row's top; -1 when the row is blank.
int TopInk(QListView *List, int Row)
{
    const QRect rect = List->visualRect(List->model()->index(Row, 0));
    const QImage image = List->viewport()->grab().toImage();
    const QColor paper = image.pixelColor(rect.right() - 1, rect.center().y());
    for (int y = rect.top(); y <= rect.bottom(); ++y) {
        for (int x = rect.left(); x < rect.right(); ++x) {
            if (image.pixelColor(x, y) != paper)
                return y - rect.top();
        }
    }
    return -1;
}

} // namespace

class TestFindDialog : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { LoadWindowFonts(); }

    // An accented capital keeps its accent in a row of the list: its ink starts below the row's
    // top and above that of the same name without the accent.
    // The dialog first appears beside the window where the screen has room (right, else
    // left), level with its top; on a screen the window fills, in the window's corner that
    // leaves the cell being typed in uncovered.
    void placedBesideTheWindow_data()
    {
        QTest::addColumn<QRect>("window");
        QTest::addColumn<QRect>("keep");
        QTest::addColumn<QPoint>("at");
        QTest::newRow("room on the right") << QRect(100, 50, 800, 600) << QRect(300, 300, 300, 22)
                                           << QPoint(907, 50);
        QTest::newRow("room on the left only") << QRect(500, 100, 880, 600) << QRect(900, 300, 300, 22)
                                               << QPoint(72, 100);
        QTest::newRow("low window kept on screen") << QRect(100, 700, 800, 600) << QRect(300, 800, 300, 22)
                                                   << QPoint(907, 574);
        const QRect full(0, 0, 1400, 900);
        QTest::newRow("full screen, cell low right") << full << QRect(900, 700, 400, 22) << QPoint(972, 8);
        QTest::newRow("full screen, cell high right") << full << QRect(900, 40, 400, 22) << QPoint(972, 566);
        QTest::newRow("full screen, row across, low") << full << QRect(0, 600, 1400, 22) << QPoint(972, 8);
        QTest::newRow("full screen, no cell") << full << QRect() << QPoint(972, 566);
    }
    void placedBesideTheWindow()
    {
        QFETCH(QRect, window);
        QFETCH(QRect, keep);
        QFETCH(QPoint, at);
        const QSize dialog(420, 326);
        const QRect screen(0, 0, 1400, 900);
        const QPoint placed = DialogPlace::Beside(window, dialog, screen, keep);
        QCOMPARE(placed, at);
        QVERIFY(screen.contains(QRect(placed, dialog)));
        QVERIFY(!QRect(placed, dialog).intersects(keep));
    }

    void sheetRowsHoldAccentedCapitals_data()
    {
        QTest::addColumn<QString>("accented");
        QTest::addColumn<QString>("plain");
        QTest::newRow("À") << "À propos" << "A propos";
        QTest::newRow("É") << "Éditeur" << "Editeur";
        QTest::newRow("Ô") << "Ôter" << "Oter";
    }
    void sheetRowsHoldAccentedCapitals()
    {
        QFETCH(QString, accented);
        QFETCH(QString, plain);
        TFindDialog dialog;
        // Ink or background only, so that the accent's thin strokes count.
        QFont font = dialog.SheetList->font();
        font.setStyleStrategy(QFont::NoAntialias);
        dialog.SheetList->setFont(font);
        dialog.SetSheetChoices({accented, plain}, {0, 1});
        dialog.SheetList->clearSelection();
        dialog.SheetList->setCurrentIndex(QModelIndex());
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        const int withAccent = TopInk(dialog.SheetList, 0);
        const int without = TopInk(dialog.SheetList, 1);
        QVERIFY2(withAccent >= 1, qPrintable(QString::number(withAccent)));
        QVERIFY2(withAccent < without, qPrintable(QStringLiteral("%1, %2").arg(withAccent).arg(without)));
    }
};

VELMORA_GUI_TEST_MAIN(TestFindDialog)
#include "tst_finddialog.moc"
