// The arrangement of the main window: places and sizes, the share of the top band, fonts,
// the grid's columns and rows, and the tab order.
#include "TApplication.h"
#include "TSheetGrid.h"
#include "TSheetModel.h"
#include "WindowFixture.h"
#include "XiButton.h"
#include "XiPanel.h"
#include "mbXPSizeGrip.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QFontInfo>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

class TestMainLayout : public QObject
{
    Q_OBJECT

private:
    // The four label names resolve to the window's label members; any other name is looked up by
    // object name among the window's descendants. The findChild fallback is evaluated on every
    // call, label names included. A null result makes the caller's QVERIFY fail.
    QWidget *Control(TLngTranslate &w, const QString &name)
    {
        const QMap<QString, QWidget *> labels = {
            {QStringLiteral("OAuteurLabel"), w.OAuteurLabel},
            {QStringLiteral("OLangageLabel"), w.OLangageLabel},
            {QStringLiteral("TAuteurLabel"), w.TAuteurLabel},
            {QStringLiteral("TLangageLabel"), w.TLangageLabel}};
        return labels.value(name, w.findChild<QWidget *>(name));
    }

private slots:
    // Each row gives a geometry relative to the parent widget at the designed 862 x 606 client
    // size. The three bands stack exactly: menu 75, central 507 from y 75, info 24 from y 582, so
    // 75 + 507 + 24 = 606.
    void designPlaces_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QRect>("place");
        QTest::newRow("pn_menu") << "pn_menu" << QRect(0, 0, 862, 75);
        QTest::newRow("pn_info") << "pn_info" << QRect(0, 582, 862, 24);
        QTest::newRow("pn_central") << "pn_central" << QRect(0, 75, 862, 507);
        QTest::newRow("Panel2") << "Panel2" << QRect(0, 0, 173, 75);
        QTest::newRow("XiButton1") << "XiButton1" << QRect(8, 4, 75, 65);
        QTest::newRow("ouvrir") << "ouvrir" << QRect(88, 4, 75, 65);
        // Panel3 fills the rest of the menu band right of Panel2: 862 - 173 = 689, shared as 338 +
        // 3 + 345 + 3 = 689.
        QTest::newRow("Panel3") << "Panel3" << QRect(173, 0, 689, 75);
        QTest::newRow("Goriginal") << "Goriginal" << QRect(0, 0, 338, 75);
        QTest::newRow("Panel4") << "Panel4" << QRect(338, 0, 3, 75);
        QTest::newRow("GroupBox1") << "GroupBox1" << QRect(341, 0, 345, 75);
        QTest::newRow("Panel5") << "Panel5" << QRect(686, 0, 3, 75);
        // The edit fields keep 5 pixels to the right edge of their box.
        QTest::newRow("OAuteur") << "OAuteur" << QRect(60, 16, 273, 22);
        QTest::newRow("OLangage") << "OLangage" << QRect(60, 46, 273, 22);
        // The translation box is 345 wide, so 60 + 280 = 340 leaves its right pixel at 339, which
        // is 345 - 6.
        QTest::newRow("TAuteur") << "TAuteur" << QRect(60, 16, 280, 22);
        QTest::newRow("TLangage") << "TLangage" << QRect(60, 46, 280, 22);
        // The reminder strip and the size grip split the info band: 847 + 15 = 862.
        QTest::newRow("XiPanel1") << "XiPanel1" << QRect(0, 0, 847, 24);
        QTest::newRow("mbXPSizeGrip1") << "mbXPSizeGrip1" << QRect(847, 0, 15, 24);
        // Panel1 and Panel6 split the central band (41 + 466 = 507), and the grid keeps a 4-pixel
        // inset on every side of Panel6: 862 - 8 = 854, 466 - 8 = 458.
        QTest::newRow("Panel1") << "Panel1" << QRect(0, 0, 862, 41);
        QTest::newRow("Image1") << "Image1" << QRect(10, 12, 17, 16);
        QTest::newRow("fichename") << "fichename" << QRect(34, 12, 88, 14);
        // Labels stand 3 pixels left of their fields, centred on their height.
        QTest::newRow("OAuteurLabel") << "OAuteurLabel" << QRect(19, 20, 38, 14);
        // OLangageLabel's right pixel is 11 + 46 - 1 = 56, three short of the field at 60; its
        // doubled centre 2 * 50 + 14 = 114 equals 2 * 46 + 22.
        QTest::newRow("OLangageLabel") << "OLangageLabel" << QRect(11, 50, 46, 14);
        QTest::newRow("TAuteurLabel") << "TAuteurLabel" << QRect(19, 20, 38, 14);
        QTest::newRow("TLangageLabel") << "TLangageLabel" << QRect(11, 50, 46, 14);
        // Fiches ends 163 pixels from the right edge (862 - 163 - 124 = 575), and save ends 7 from
        // it (862 - 7 - 145 = 710). anchorsFollowAResize checks that these margins hold at other
        // widths.
        QTest::newRow("Fiches") << "Fiches" << QRect(124, 9, 575, 22);
        QTest::newRow("save") << "save" << QRect(710, 8, 145, 25);
        QTest::newRow("Panel6") << "Panel6" << QRect(0, 41, 862, 466);
        QTest::newRow("grid") << "grid" << QRect(4, 4, 854, 458);
    }
    // Each row builds its own window, so no geometry carries over from an earlier row.
    void designPlaces()
    {
        QFETCH(QString, name);
        QFETCH(QRect, place);
        TWindowFixture fx;
        auto w = fx.NewWindow();
        QWidget *control = Control(*w, name);
        QVERIFY(control);
        QCOMPARE(control->geometry(), place);
    }

    void windowPlaceAndLook()
    {
        TWindowFixture fx;
        auto w = fx.NewWindow();
        QCOMPARE(w->objectName(), QStringLiteral("LngTranslate"));
        QCOMPARE(w->windowTitle(), QStringLiteral("Velmora"));
        QCOMPARE(w->pos(), QPoint(218, 185));
        // This is the client size; windowFitsTheScreen adds TLngTranslate::DesignedFrame to it for
        // the outer size.
        QCOMPARE(w->size(), QSize(862, 606));
        QCOMPARE(w->minimumSize(), QSize(0, 0));
        QVERIFY(w->windowFlags() & Qt::WindowMinimizeButtonHint);
        QVERIFY(w->windowFlags() & Qt::WindowMaximizeButtonHint);
    }

    // Every change of Panel3's width shares it out again: Goriginal gets half less 6.
    void panel3Share_data()
    {
        // Goriginal gets Panel3's width divided by two in integers, less 6, and GroupBox1 gets
        // what the two 3-pixel separators leave. For 689: 344 - 6 = 338 and 689 - 338 - 6 = 345.
        // For 690: 339 and 345.
        QTest::addColumn<int>("panel3Width");
        QTest::addColumn<int>("originalWidth");
        QTest::addColumn<int>("translationWidth");
        QTest::newRow("689") << 689 << 338 << 345;
        QTest::newRow("690") << 690 << 339 << 345;
        QTest::newRow("1000") << 1000 << 494 << 500;
        QTest::newRow("400") << 400 << 194 << 200;
    }
    void panel3Share()
    {
        QFETCH(int, panel3Width);
        QFETCH(int, originalWidth);
        QFETCH(int, translationWidth);
        TWindowFixture fx;
        auto w = fx.NewWindow();
        // Panel2 keeps its 173 pixels on the left, so the window width sets Panel3's width
        // directly.
        w->resize(173 + panel3Width, 606);
        QCOMPARE(w->Panel3->width(), panel3Width);
        QCOMPARE(w->Goriginal->geometry(), QRect(0, 0, originalWidth, 75));
        QCOMPARE(w->Panel4->geometry(), QRect(originalWidth, 0, 3, 75));
        QCOMPARE(w->GroupBox1->geometry(), QRect(originalWidth + 3, 0, translationWidth, 75));
        // Panel5 stays pinned to Panel3's right edge whatever the share.
        QCOMPARE(w->Panel5->geometry(), QRect(panel3Width - 3, 0, 3, 75));
        // The fields follow the right edges of their boxes.
        QCOMPARE(w->OAuteur->geometry().right(), originalWidth - 6);
        // right() is the last pixel column, so for the 345 default that is x 339, inside
        // GroupBox1's coordinates.
        QCOMPARE(w->TLangage->geometry().right(), translationWidth - 6);
    }

    void anchorsFollowAResize()
    {
        TWindowFixture fx;
        auto w = fx.NewWindow();
        // At 1000 x 700 the central band is 700 - 75 - 24 = 601 high. The grid is 1000 - 8 = 992
        // wide and 601 - 41 - 8 = 552 high, inside Panel6 below Panel1.
        w->resize(1000, 700);
        QCOMPARE(w->pn_info->geometry(), QRect(0, 676, 1000, 24));
        QCOMPARE(w->pn_central->geometry(), QRect(0, 75, 1000, 601));
        QCOMPARE(w->Fiches->geometry(), QRect(124, 9, 1000 - 163 - 124, 22));
        QCOMPARE(w->save->geometry(), QRect(1000 - 7 - 145, 8, 145, 25));
        // The grip stays 15 wide at the right (1000 - 15 = 985), and the strip takes the rest.
        QCOMPARE(w->mbXPSizeGrip1->geometry(), QRect(985, 0, 15, 24));
        QCOMPARE(w->XiPanel1->geometry(), QRect(0, 0, 985, 24));
        QCOMPARE(w->grid->geometry(), QRect(4, 4, 992, 601 - 41 - 8));
    }

    // Before the window is first shown the arrangement is already in place.
    void arrangedBeforeShow()
    {
        // The expected values are the designed ones from designPlaces, checked without showing the
        // window first.
        TWindowFixture fx;
        auto w = fx.NewWindow(true, false);
        QCOMPARE(w->grid->geometry(), QRect(4, 4, 854, 458));
        QCOMPARE(w->Goriginal->width(), 338);
    }

    void labelsStandLeftOfTheirFields()
    {
        TWindowFixture fx;
        auto w = fx.NewWindow();
        const QList<QPair<QLabel *, QLineEdit *>> pairs = {
            {w->OAuteurLabel, w->OAuteur}, {w->OLangageLabel, w->OLangage},
            {w->TAuteurLabel, w->TAuteur}, {w->TLangageLabel, w->TLangage}};
        for (const auto &[label, field] : pairs) {
            QCOMPARE(label->parentWidget(), field->parentWidget());
            // right() + 1 is the label's exclusive right edge; a 3-pixel gap then reaches the
            // field. Example: 19 + 38 = 57, and 57 + 3 = 60.
            QCOMPARE(label->geometry().right() + 1 + 3, field->x());
            // Doubled centres are compared so that odd heights need no halving. Example: 2 * 20 +
            // 14 = 54 = 2 * 16 + 22.
            QCOMPARE(label->y() * 2 + label->height(), field->y() * 2 + field->height());
            // The label must not clip its own text at its designed width.
            QVERIFY(label->width() >= label->sizeHint().width());
            // With the field as buddy, a mnemonic in the label's text moves the focus to the
            // field.
            QCOMPARE(label->buddy(), field);
        }
        QCOMPARE(w->OAuteurLabel->text(), QStringLiteral("Auteur"));
        QCOMPARE(w->TLangageLabel->text(), QStringLiteral("Langage"));
    }

    void fonts()
    {
        TWindowFixture fx;
        auto w = fx.NewWindow();
        // QFontInfo reports the font actually matched, so this passes only when Tahoma is resolved
        // on the machine, not merely requested.
        QCOMPARE(QFontInfo(w->font()).family(), QStringLiteral("Tahoma"));
        QCOMPARE(w->font().pixelSize(), 12);
        QCOMPARE(QFontInfo(w->TAuteur->font()).family(), QStringLiteral("Tahoma"));
        QCOMPARE(QFontInfo(w->XiPanel1->font()).family(), QStringLiteral("Tahoma"));
        QCOMPARE(w->XiPanel1->font().pixelSize(), 16);
        QVERIFY(w->XiPanel1->font().bold());
        // The matched face must be bold as well, not only the request, or the bold-ink test below
        // would measure a synthetic or regular face.
        QVERIFY(QFontInfo(w->XiPanel1->font()).bold());
        // For the grid the requested family is compared; its pixel size is then checked on the
        // matched font too.
        QCOMPARE(w->grid->font().family(), QStringLiteral("Verdana"));
        QCOMPARE(w->grid->font().pixelSize(), 16);
        QVERIFY(!w->grid->font().bold());
        QCOMPARE(QFontInfo(w->grid->font()).pixelSize(), 16);
    }

    // The reminder's markers in the strip's font, rendered: bold strokes (more ink than the
    // regular weight), each marker one unbroken piece, "%d" as wide as the font's advance for it.
    void reminderMarkersAreBoldAndWhole_data()
    {
        // These are the three markers the reminder caption asks translators to keep, as
        // controlTexts shows.
        QTest::addColumn<QString>("marker");
        QTest::newRow("%d") << "%d";
        QTest::newRow("%s") << "%s";
        QTest::newRow("|") << "|";
    }
    void reminderMarkersAreBoldAndWhole()
    {
        QFETCH(QString, marker);
        TWindowFixture fx;
        auto w = fx.NewWindow(false, false);
        QFont bold = w->XiPanel1->font();
        // Without antialiasing each glyph pixel is drawn in the pen colour, so counting non-white
        // pixels measures stroke area without grey fringes.
        bold.setStyleStrategy(QFont::NoAntialias);
        QFont regular = bold;
        regular.setBold(false);
        // The lambda draws the marker on an 80 x 30 white image with its baseline at (10, 22) and
        // returns the count of non-white pixels. When columns is given, it also records each inked
        // x once, in ascending order, because x is the outer loop.
        const auto render = [&](const QFont &font, QList<int> *columns) {
            QImage image(80, 30, QImage::Format_RGB32);
            image.fill(Qt::white);
            QPainter painter(&image);
            painter.setFont(font);
            painter.setPen(Qt::black);
            painter.drawText(QPoint(10, 22), marker);
            painter.end();
            int ink = 0;
            for (int x = 0; x < image.width(); ++x) {
                for (int y = 0; y < image.height(); ++y) {
                    // In Format_RGB32 opaque white reads back as 0xFFFFFFFF; any other value
                    // counts as ink.
                    if (image.pixel(x, y) != 0xFFFFFFFFu) {
                        ++ink;
                        if (columns && (columns->isEmpty() || columns->last() != x))
                            columns->append(x);
                    }
                }
            }
            return ink;
        };
        QList<int> columns;
        const int boldInk = render(bold, &columns);
        // Integer form of bold >= 1.3 x regular. Example: 100 regular ink pixels need at least 130
        // bold ones (1300 >= 1300).
        QVERIFY2(boldInk * 10 >= render(regular, nullptr) * 13,
                 qPrintable(QStringLiteral("%1 ink pixels").arg(boldInk)));
        QVERIFY(!columns.isEmpty());
        // The span runs from the first to the last inked column, both included.
        const int inkWidth = columns.last() - columns.first() + 1;
        // No blank column inside the marker.
        QCOMPARE(int(columns.size()), inkWidth);
        if (marker == QLatin1String("%d")) {
            // Only "%d" is checked against the font's advance, with one pixel of slack for where
            // the glyphs start and end.
            const int advance = QFontMetrics(bold).horizontalAdvance(marker);
            QVERIFY2(qAbs(inkWidth - advance) <= 1,
                     qPrintable(QStringLiteral("ink %1, advance %2").arg(inkWidth).arg(advance)));
        }
    }

    // The designed place and size hold on a screen where they fit; on a smaller one (the
    // design scaled up, or a panel taking room) the whole window, "Sauvegarder" and the
    // reminder strip included, fits into the screen's free area.
    void windowFitsTheScreen_data()
    {
        // Across the rows the frame works out to 8 by 34. The exact row is 862 + 8 = 870 by 606 +
        // 34 = 640, and the scale-2 row gives a client of 640 - 8 by 512 - 34. The short screen
        // keeps x 218 and lifts y to 90, so the outer bottom 90 + 606 + 34 = 730 meets 30 + 700.
        QTest::addColumn<QRect>("available");
        QTest::addColumn<QPoint>("place");
        QTest::addColumn<QSize>("client");
        QTest::newRow("1280 x 1024") << QRect(0, 0, 1280, 1024) << QPoint(218, 185) << QSize(862, 606);
        QTest::newRow("exactly the outer size")
            << QRect(218, 185, 870, 640) << QPoint(218, 185) << QSize(862, 606);
        QTest::newRow("1280 x 1024 at scale 2") << QRect(0, 0, 640, 512) << QPoint(0, 0) << QSize(632, 478);
        QTest::newRow("panel at the top, short screen")
            << QRect(0, 30, 1280, 700) << QPoint(218, 90) << QSize(862, 606);
        QTest::newRow("second screen to the right")
            << QRect(1280, 0, 800, 600) << QPoint(1280, 0) << QSize(792, 566);
    }
    void windowFitsTheScreen()
    {
        QFETCH(QRect, available);
        QFETCH(QPoint, place);
        QFETCH(QSize, client);
        TWindowFixture fx;
        auto w = fx.NewWindow(false, false);
        // The fit is applied before the first show, and the checks below run on the exposed
        // window.
        w->FitIntoScreen(available);
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        QCOMPARE(w->pos(), place);
        QCOMPARE(w->size(), client);
        // Position plus client size plus the designed frame gives the outer rectangle, which must
        // lie wholly inside the free area.
        QVERIFY(available.contains(QRect(w->pos(), w->size() + TLngTranslate::DesignedFrame)));
        const QRect inside = w->rect();
        // mapTo turns the child's origin into window coordinates, so both the save button and the
        // strip must lie within the client rectangle.
        QVERIFY(inside.contains(QRect(w->save->mapTo(w.get(), QPoint()), w->save->size())));
        QVERIFY(inside.contains(QRect(w->XiPanel1->mapTo(w.get(), QPoint()), w->XiPanel1->size())));
    }

    // A long sheet list drops down as a scrolled list of about 30 rows.
    void longSheetListScrolls()
    {
        TWindowFixture fx;
        QString reference;
        // Builds 1000 sheets, each "[Fiche i]" with one key, so the combo box gets 1000 items.
        for (int i = 0; i < 1000; ++i)
            reference += QStringLiteral("[Fiche %1]\nK=V\n").arg(i);
        fx.WriteLng(QStringLiteral("Translate/Many.lng"), reference);
        auto w = fx.NewWindow();
        TWindowFixture::ChooseFile(*w, fx.Path(QStringLiteral("Many.lng")));
        QCOMPARE(w->Fiches->count(), 1000);
        w->Fiches->setFocus();
        // F4 opens a QComboBox popup from the keyboard.
        QTest::keyClick(w->Fiches, Qt::Key_F4);
        QAbstractItemView *list = w->Fiches->view();
        QTRY_VERIFY(list->isVisible());
        // Visible rows are the viewport height divided by one row's height; 25 to 31 rows count as
        // about 30.
        const int rows = list->viewport()->height() / list->sizeHintForRow(0);
        QVERIFY2(rows >= 25 && rows <= 31, qPrintable(QString::number(rows)));
        QTRY_VERIFY(list->verticalScrollBar()->isVisible());
        // The popup window's height must stay below 31 rows plus 40 pixels of margin, so it does
        // not stretch to hold all 1000 items.
        QVERIFY(list->window()->height() < 31 * list->sizeHintForRow(0) + 40);
        QTest::keyClick(list, Qt::Key_Escape);
        QTRY_VERIFY(!list->isVisible());
    }

    void gridLook()
    {
        TWindowFixture fx;
        auto w = fx.NewWindow();
        TSheetGrid *grid = w->grid;
        QCOMPARE(grid->frameShape(), QFrame::NoFrame);
        // The grid's empty area takes the window's button colour instead of the usual white base.
        QCOMPARE(grid->palette().color(QPalette::Base), w->palette().color(QPalette::Button));
        QCOMPARE(grid->verticalHeader()->defaultSectionSize(), 22);
        QCOMPARE(grid->rowHeight(0), 22);
        QCOMPARE(grid->horizontalHeader()->height(), 22);
        // 324 + 528 = 852, the grid's 854 inner width less 2, the same rule
        // gridColumnsFollowTheWidth checks.
        QCOMPARE(grid->columnWidth(0), 324);
        QCOMPARE(grid->columnWidth(1), 528);
        QCOMPARE(grid->model()->headerData(0, Qt::Horizontal).toString(),
                 QStringLiteral("Original"));
        QCOMPARE(grid->model()->headerData(1, Qt::Horizontal).toString(),
                 QStringLiteral("Traduction"));
    }

    // Column 0 keeps its width; column 1 takes the inner width less 2, also after a drag.
    void gridColumnsFollowTheWidth()
    {
        TWindowFixture fx;
        auto w = fx.NewWindow();
        TSheetGrid *grid = w->grid;
        // Widening the window by 100 widens the grid from 854 to 954, so column 1 becomes 954 -
        // 324 - 2 = 628.
        w->resize(962, 606);
        QCOMPARE(grid->columnWidth(0), 324);
        QCOMPARE(grid->columnWidth(1), 954 - 324 - 2);
        // A drag of column 0 to 400 is simulated through the header; column 1 shrinks to 954 - 400
        // - 2 = 552.
        grid->horizontalHeader()->resizeSection(0, 400);
        QCOMPARE(grid->columnWidth(1), 954 - 400 - 2);
        w->resize(862, 606);
        // The dragged width survives a later window resize; only column 1 follows, to 854 - 400 -
        // 2 = 452.
        QCOMPARE(grid->columnWidth(0), 400);
        QCOMPARE(grid->columnWidth(1), 854 - 400 - 2);
        QCOMPARE(grid->horizontalHeader()->sectionResizeMode(0), QHeaderView::Interactive);
    }

    void gridColumnsLeaveRoomForTheScrollBar()
    {
        TWindowFixture fx;
        auto w = fx.NewWindow();
        QStringList many;
        for (int i = 0; i < 100; ++i)
            many << QString::number(i);
        // One hundred rows overflow the 458-pixel grid at 22 pixels a row, which brings up the
        // vertical scroll bar.
        w->SheetModel()->SetRows(many, many);
        QTRY_VERIFY(w->grid->verticalScrollBar()->isVisible());
        // QTRY waits for the relayout after the scroll bar appears; the width is taken from the
        // viewport, not from the grid's outer width.
        QTRY_COMPARE(w->grid->columnWidth(1), w->grid->viewport()->width() - 324 - 2);
        // A viewport narrower than 854 shows that the scroll bar's width came off the columns.
        QVERIFY(w->grid->viewport()->width() < 854);
    }

    void tabOrder_data()
    {
        QTest::addColumn<bool>("saveEnabled");
        QTest::newRow("save disabled") << false;
        QTest::newRow("save enabled") << true;
    }
    void tabOrder()
    {
        QFETCH(bool, saveEnabled);
        TWindowFixture fx;
        auto w = fx.NewWindow();
        // A disabled button drops out of the tab chain, so the expected cycle holds save only when
        // it is enabled.
        w->save->setEnabled(saveEnabled);
        QList<QWidget *> expected = {w->XiButton1, w->ouvrir,   w->OAuteur, w->OLangage,
                                     w->TAuteur,   w->TLangage, w->Fiches};
        if (saveEnabled)
            expected << w->save;
        // The cycle ends back on XiButton1, showing that Tab wraps from the grid to the first
        // control.
        expected << w->grid << w->XiButton1;

        // The first control in tab order has the focus at the start.
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(w->XiButton1));
        // The grid can hand the focus to a child, such as its cell editor, so any descendant of
        // the grid counts as the grid.
        auto focusIs = [&](QWidget *wanted) {
            QWidget *focus = QApplication::focusWidget();
            return focus == wanted || (wanted == w->grid && w->grid->isAncestorOf(focus));
        };
        // The loop starts at 1 because entry 0 already has the focus.
        for (int i = 1; i < expected.size(); ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QVERIFY2(focusIs(expected.at(i)), qPrintable(QStringLiteral("step %1").arg(i)));
        }
        // Leaving the grid handed its cell text back, which enabled save: the way back has it.
        QVERIFY(w->save->isEnabled());
        // Index 7 is just after Fiches (index 6), where save stands in the enabled order.
        if (!saveEnabled)
            expected.insert(7, w->save);
        // The walk back starts at the second-to-last entry, because the last one, XiButton1, holds
        // the focus after the forward loop; it ends on entry 0, XiButton1 again.
        for (int i = expected.size() - 2; i >= 0; --i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
            QVERIFY2(focusIs(expected.at(i)), qPrintable(QStringLiteral("back %1").arg(i)));
        }
    }

    void onlyTheNineControlsTakeTheFocus()
    {
        TWindowFixture fx;
        auto w = fx.NewWindow();
        // The nine focus takers are the two menu buttons, the four edit fields, Fiches, save and
        // the grid. Every widget in this list must refuse focus entirely.
        const QList<QWidget *> silent = {
            w->pn_menu,  w->pn_info,  w->pn_central, w->Panel1,   w->Panel2,
            w->Panel3,   w->Panel4,   w->Panel5,     w->Panel6,   w->Goriginal,
            w->GroupBox1, w->fichename, w->Image1,   w->XiPanel1, w->mbXPSizeGrip1,
            w->OAuteurLabel, w->TLangageLabel};
        for (QWidget *widget : silent)
            QVERIFY2(widget->focusPolicy() == Qt::NoFocus, qPrintable(widget->objectName()));
        // A read-only field takes the focus; its text can be selected but not changed.
        QVERIFY(w->OAuteur->isReadOnly());
        QVERIFY(w->OAuteur->focusPolicy() & Qt::TabFocus);
        QVERIFY(!w->TAuteur->isReadOnly());
    }

    void noDefaultButton()
    {
        TWindowFixture fx;
        auto w = fx.NewWindow();
        w->save->setEnabled(true);
        // A default button would be clicked by Return in any field; here Return in TAuteur must
        // click nothing.
        QVERIFY(!w->save->isDefault());
        QSignalSpy clicks(w->save, &QPushButton::clicked);
        w->TAuteur->setFocus();
        QTest::keyClick(w->TAuteur, Qt::Key_Return);
        // Escape in a field must not close the window either; the visibility check below confirms
        // it.
        QTest::keyClick(w->TAuteur, Qt::Key_Escape);
        QCOMPARE(clicks.count(), 0);
        QVERIFY(w->isVisible());
        // Enter presses the button that has the focus.
        w->save->setFocus();
        QTest::keyClick(w->save, Qt::Key_Return);
        QTest::keyClick(w->save, Qt::Key_Enter, Qt::KeypadModifier);
        // Return and keypad Enter each click the focused button once, giving 2.
        QCOMPARE(clicks.count(), 2);
    }

    void controlTexts()
    {
        TWindowFixture fx;
        auto w = fx.NewWindow();
        QCOMPARE(w->XiButton1->text(), QStringLiteral("Nouveau"));
        QCOMPARE(w->ouvrir->text(), QStringLiteral("Ouvrir"));
        QCOMPARE(w->Goriginal->title(), QStringLiteral("Original"));
        QCOMPARE(w->GroupBox1->title(), QStringLiteral("Traduction"));
        // The trailing space belongs to the expected text.
        QCOMPARE(w->fichename->text(), QStringLiteral("Fiche à traduire "));
        QCOMPARE(w->save->text(), QStringLiteral("Sauvegarder"));
        QCOMPARE(w->XiPanel1->caption(),
                 QStringLiteral("Veuillez conserver les chaînes \"|\", \"%d\", \"%s\" "
                                "dans les traductions "));
        QCOMPARE(w->XiButton1->picture().size(), QSize(15, 18));
        QCOMPARE(w->ouvrir->picture().size(), QSize(17, 16));
        QCOMPARE(w->Image1->pixmap().size(), QSize(17, 16));
        QVERIFY(!w->windowIcon().isNull());
        QVERIFY(w->XiButton1->toolTip().isEmpty());
        QVERIFY(w->ouvrir->toolTip().isEmpty());
        // A non-editable combo box only lets the user pick listed sheets, not type one.
        QVERIFY(!w->Fiches->isEditable());
        // The list keeps its items in the file's order, in rows at least 14 pixels high and
        // high enough for accented capitals (18 in the window's font).
        w->Fiches->addItems({QStringLiteral("b"), QStringLiteral("a")});
        QCOMPARE(w->Fiches->itemText(0), QStringLiteral("b"));
        // The row height is the 18 the comment above gives for the window's font.
        QCOMPARE(w->Fiches->view()->sizeHintForRow(0), 18);
        QVERIFY(!w->save->isEnabled());
    }
};

VELMORA_GUI_TEST_MAIN(TestMainLayout)
#include "tst_mainlayout.moc"
