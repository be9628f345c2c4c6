// The « Aller à la fiche » list of the find dialog drawn on screen: its rows are high enough for
// the accented capitals of French sheet names.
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
