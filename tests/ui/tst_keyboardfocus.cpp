// The window follows the keyboard: after each command that shows a project, a sheet or an entry,
// what is typed next lands in the current translation cell; leading to the next entry that
// needs work starts from a sheet's first entry and goes on past the project's end.
#include "AidTints.h"
#include "ErrorReport.h"
#include "TApplication.h"
#include "TSheetAids.h"
#include "TSheetDelegate.h"
#include "TSheetGrid.h"
#include "TSheetModel.h"
#include "WindowFixture.h"
#include "XiButton.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QHelpEvent>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QToolTip>

namespace {

// Main: translated, untranslated, "|" missing, untranslated. Menu: two of three done.
// Done: nothing left. Last: nothing translated.
const QString Reference = QStringLiteral(
    "[Main]\n"
    "Title=Fichier\n"
    "Open=Ouvrir\n"
    "Count=%d fichiers|%d fichier\n"
    "Close=Fermer\n"
    "[Menu]\n"
    "Open=Ouvrir\n"
    "Quit=Quitter\n"
    "Save=Enregistrer\n"
    "[Done]\n"
    "Yes=Oui\n"
    "[Last]\n"
    "Again=Encore\n"
    "Help=Aide\n");

const QString Translation = QStringLiteral(
    "[Main]\n"
    "Title=File\n"
    "Count=%d files\n"
    "[Menu]\n"
    "Open=Open\n"
    "Save=Save\n"
    "[Done]\n"
    "Yes=Yes\n");

enum Sheet { Main, Menu, Done, Last };

struct TKeys
{
    TWindowFixture fx;
    std::unique_ptr<TLngTranslate> w;

    // The project's files; the window starts without a project.
    explicit TKeys(const QString &Ref = Reference, const QString &Tra = Translation)
    {
        fx.WriteLng(QStringLiteral("Translate/Demo.lng"), Ref);
        fx.WriteLng(QStringLiteral("Anglais/Demo.lng"), Tra);
        w = fx.NewWindow();
    }

    // Opened with "Ouvrir", pressed by the keyboard.
    void open() const
    {
        const QString path = fx.Path(QStringLiteral("Anglais/Demo.lng"));
        w->SetOpenDialogRunner([path](QFileDialog &Dialog) {
            Dialog.selectFile(path);
            return true;
        });
        w->ouvrir->setFocus();
        QTest::keyClick(w->ouvrir, Qt::Key_Space);
    }

    QString where() const
    {
        return w->Fiches->currentText() + QLatin1Char(':')
            + QString::number(w->grid->currentIndex().row());
    }
    QString note() const { return w->Aids()->LastNote(); }
    void press(QKeyCombination Keys) const
    {
        QTest::keyClick(QApplication::focusWidget(), Keys.key(), Keys.keyboardModifiers());
    }
    QString file(const QString &Relative = QStringLiteral("Anglais/Demo.lng")) const
    {
        return fx.ReadLng(Relative);
    }
};

} // namespace

class TestKeyboardFocus : public QObject
{
    Q_OBJECT

private slots:
    void init() { QToolTip::hideText(); }

    // The start of the program leaves the keys on "Nouveau", project or not.
    void startKeepsItsFocus()
    {
        TWindowFixture fx;
        fx.WriteLng(QStringLiteral("Translate/Demo.lng"), Reference);
        fx.WriteLng(QStringLiteral("Anglais/Demo.lng"), Translation);
        fx.WriteRaw(QStringLiteral("velmora.ini"),
                    ("[projet]\nlast=" + fx.Path(QStringLiteral("Anglais/Demo.lng")) + "\n")
                        .toUtf8());
        auto w = fx.NewWindow();
        QVERIFY(w->FProject);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(w->XiButton1));
    }

    // After each command that shows a project, a sheet or an entry, the keys are in the
    // current translation cell: a typed text (a blank in it, which would press a button or drop
    // a list down) lands there and is saved.
    void typingLandsInTheCell_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("where");   // sheet:row after the command
        QTest::addColumn<QString>("saved");   // the line the save writes for that row
        QTest::addColumn<QString>("file");    // the translation file saved
        QTest::newRow("Ouvrir") << "Ouvrir" << "Main:0" << "Title=File a b" << "Anglais/Demo.lng";
        QTest::newRow("Nouveau") << "Nouveau" << "Main:0" << "Title= a b" << "Espagnol/Demo.lng";
        QTest::newRow("Nouveau, an existing translation opened")
            << "Nouveau existing" << "Main:0" << "Title=File a b" << "Anglais/Demo.lng";
        QTest::newRow("a sheet chosen in the dropped-down list")
            << "list" << "Menu:0" << "Open=Open a b" << "Anglais/Demo.lng";
        QTest::newRow("Ctrl+J") << "Ctrl+J" << "Main:1" << "Open= a b" << "Anglais/Demo.lng";
        QTest::newRow("Ctrl+K") << "Ctrl+K" << "Main:3" << "Close= a b" << "Anglais/Demo.lng";
        QTest::newRow("Ctrl+PgDown") << "Ctrl+PgDown" << "Menu:0" << "Open=Open a b"
                                     << "Anglais/Demo.lng";
        QTest::newRow("Ctrl+PgUp") << "Ctrl+PgUp" << "Done:0" << "Yes=Yes a b"
                                   << "Anglais/Demo.lng";
    }
    void typingLandsInTheCell()
    {
        QFETCH(QString, command);
        QFETCH(QString, where);
        QFETCH(QString, saved);
        QFETCH(QString, file);
        TKeys k;
        int dialogs = 0;
        k.w->SetProjectInfoRunner([&](QString &Project, QString &Author, QString &Language) {
            ++dialogs;
            Project = QStringLiteral("Demo");
            Author = QStringLiteral("Moi");
            Language = command == QLatin1String("Nouveau") ? QStringLiteral("Espagnol")
                                                           : QStringLiteral("Anglais");
            return true;
        });
        if (command == QLatin1String("Ouvrir")) {
            k.open();
        } else if (command.startsWith(QLatin1String("Nouveau"))) {
            k.w->XiButton1->setFocus();
            QTest::keyClick(k.w->XiButton1, Qt::Key_Space);
            QCOMPARE(dialogs, 1);
        } else {
            k.open();
            if (command == QLatin1String("Ctrl+PgUp"))
                TWindowFixture::ChooseSheet(*k.w, Last);
            // The keys on the sheet list, where a blank would drop it down.
            k.w->Fiches->setFocus();
            if (command == QLatin1String("list")) {
                k.w->Fiches->showPopup();
                QAbstractItemView *view = k.w->Fiches->view();
                QTRY_VERIFY(view->isVisible());
                QTest::keyClick(view, Qt::Key_Down);
                QTest::keyClick(view, Qt::Key_Return);
                QTRY_VERIFY(!view->isVisible());
                // The window manager gives the window back its activation once the list has
                // closed; the test platform does not when the choice ran the event loop (the
                // sheet left is saved with the window drawn meanwhile).
                QApplication::setActiveWindow(k.w.get());
            } else {
                const QKeySequence keys(command);
                k.press(keys[0]);
            }
        }
        QCOMPARE(k.where(), where);
        QVERIFY(k.w->grid->Editor());
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(k.w->grid->Editor()));
        const QString before = k.w->SheetModel()->Translation(k.w->grid->currentIndex().row());
        TWindowFixture::Type(QStringLiteral(" a b"));
        QCOMPARE(k.w->SheetModel()->Translation(k.w->grid->currentIndex().row()),
                 before + QStringLiteral(" a b"));
        QCOMPARE(dialogs, command.startsWith(QLatin1String("Nouveau")) ? 1 : 0);
        k.press(Qt::CTRL | Qt::Key_S);
        QVERIFY2(k.file(file).contains(saved + QLatin1Char('\n')), qPrintable(k.file(file)));
        QVERIFY(k.fx.Errors.isEmpty());
    }

    // Arrow keys on the closed sheet list step through the sheets and keep the keys there.
    void arrowsOnTheListKeepTheKeys()
    {
        TKeys k;
        k.open();
        k.w->Fiches->setFocus();
        QTest::keyClick(k.w->Fiches, Qt::Key_Down);
        QTest::keyClick(k.w->Fiches, Qt::Key_Down);
        QCOMPARE(k.w->Fiches->currentText(), QStringLiteral("Done"));
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(k.w->Fiches));
    }

    // The first Ctrl+J on a sheet just entered looks from its first entry, Ctrl+K from its
    // last; then on from the current one. Past the project's end they go on from its other
    // end with a note; the note that nothing is left comes only when nothing is.
    void nextToReview_data()
    {
        QTest::addColumn<QString>("reference");
        QTest::addColumn<QString>("translation");
        QTest::addColumn<int>("sheet");   // entered with the arrow keys on the list
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QStringList>("visited");
        QTest::addColumn<QString>("note");   // after the last key

        QTest::newRow("Ctrl+J from a first entry to review")
            << Reference << Translation << int(Last) << "Ctrl+J,Ctrl+J"
            << QStringList{"Last:0", "Last:1"} << "";
        QTest::newRow("Ctrl+K from a last entry to review")
            << Reference << Translation << int(Main) << "Ctrl+K,Ctrl+K"
            << QStringList{"Main:3", "Main:2"} << "";
        QTest::newRow("Ctrl+J past the end")
            << Reference << Translation << int(Last) << "Ctrl+J,Ctrl+J,Ctrl+J"
            << QStringList{"Last:0", "Last:1", "Main:1"} << "Reprise au début du projet";
        QTest::newRow("Ctrl+K past the start")
            << Reference << Translation << int(Main) << "Ctrl+K,Ctrl+K,Ctrl+K,Ctrl+K"
            << QStringList{"Main:3", "Main:2", "Main:1", "Last:1"}
            << "Reprise à la fin du projet";
        const QString one = QStringLiteral("[A]\nX=Un\nY=Deux\nZ=Trois\n");
        QTest::newRow("one sheet: round to its first entry")
            << one << "[A]\nX=One\nZ=Three\n" << 0 << "Ctrl+J,Ctrl+J"
            << QStringList{"A:1", "A:1"} << "Reprise au début du projet";
        QTest::newRow("nothing left")
            << one << "[A]\nX=One\nY=Two\nZ=Three\n" << 0 << "Ctrl+J"
            << QStringList{"A:0"} << "Plus rien à traduire ni à vérifier";
        QTest::newRow("nothing left, backwards")
            << one << "[A]\nX=One\nY=Two\nZ=Three\n" << 0 << "Ctrl+K"
            << QStringList{"A:0"} << "Plus rien à traduire ni à vérifier";
    }
    void nextToReview()
    {
        QFETCH(QString, reference);
        QFETCH(QString, translation);
        QFETCH(int, sheet);
        QFETCH(QString, keys);
        QFETCH(QStringList, visited);
        QFETCH(QString, note);
        TKeys k(reference, translation);
        k.open();
        TWindowFixture::ChooseSheet(*k.w, sheet);
        QCOMPARE(k.w->Fiches->currentIndex(), sheet);
        QStringList seen;
        for (const QString &key : keys.split(QLatin1Char(','))) {
            k.press(QKeySequence(key)[0]);
            seen << k.where();
            QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(k.w->grid->Editor()));
        }
        QCOMPARE(seen, visited);
        QCOMPARE(k.note(), note);
        QVERIFY(k.fx.Errors.isEmpty());
    }

    // Without the focus, the current row keeps its tint and is marked in its reference cell.
    void unfocusedCurrentRowKeepsItsLook_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("state");
        QTest::newRow("translated") << 0 << int(TEntryState::Translated);
        QTest::newRow("untranslated") << 1 << int(TEntryState::Untranslated);
        QTest::newRow("marker problem") << 2 << int(TEntryState::Problem);
    }
    void unfocusedCurrentRowKeepsItsLook()
    {
        QFETCH(int, row);
        QFETCH(int, state);
        TKeys k;
        k.open();
        TSheetGrid *grid = k.w->grid;
        TWindowFixture::ClickCell(*k.w, row, 1);
        QTest::mouseClick(k.w->TAuteur, Qt::LeftButton);
        QVERIFY(!grid->isAncestorOf(QApplication::focusWidget()));
        const QColor base = grid->palette().color(QPalette::Base);
        const QColor tint = AidTints::TintOf(TEntryState(state));
        const QImage image = grid->viewport()->grab().toImage();
        // Near the right end of a cell, clear of its text and its grid line.
        const auto pixel = [&](int Row, int Column) {
            const QRect cell = grid->visualRect(k.w->SheetModel()->index(Row, Column));
            return image.pixelColor(cell.right() - 6, cell.center().y());
        };
        QCOMPARE(pixel(row, 1), tint.isValid() ? tint : base);
        const QColor current = TSheetDelegate::CurrentRowColour(grid->palette());
        QVERIFY(current != base);
        QCOMPARE(pixel(row, 0), current);
        QCOMPARE(pixel((row + 1) % 4, 0), base);
        // Back in the grid, the mark stays with the row.
        TWindowFixture::ClickCell(*k.w, 3, 1);
        const QImage after = grid->viewport()->grab().toImage();
        const QRect left = grid->visualRect(k.w->SheetModel()->index(row, 0));
        QCOMPARE(after.pixelColor(left.right() - 6, left.center().y()), base);
    }

    // A suggestion shows only in the empty cell of the current row, in italics after the key
    // that takes it; typing puts the cell back in upright letters.
    void suggestionIsSetApart()
    {
        TKeys k;
        k.open();
        TSheetGrid *grid = k.w->grid;
        TWindowFixture::ClickCell(*k.w, 1, 1);
        QLineEdit *editor = grid->Editor();
        QCOMPARE(editor->placeholderText(), QStringLiteral("Ctrl+Espace : Open"));
        QVERIFY(editor->font().italic());
        TWindowFixture::Type(QStringLiteral("O"));
        QVERIFY(!editor->font().italic());
        QCOMPARE(editor->placeholderText(), QString());
        QTest::keyClick(editor, Qt::Key_Backspace);
        QVERIFY(editor->font().italic());
        // Another row: the suggestion's cell shows its tint alone.
        TWindowFixture::ClickCell(*k.w, 3, 1);
        QVERIFY(!grid->Editor()->font().italic());
        QCOMPARE(grid->Editor()->placeholderText(), QString());
        const QImage image = grid->viewport()->grab().toImage();
        const QRect cell = grid->visualRect(k.w->SheetModel()->index(1, 1)).adjusted(1, 1, -2, -2);
        const QColor tint = AidTints::TintOf(TEntryState::Untranslated);
        for (int x = cell.left(); x <= cell.right(); ++x) {
            for (int y = cell.top(); y <= cell.bottom(); ++y)
                QCOMPARE(image.pixelColor(x, y), tint);
        }
        k.press(Qt::CTRL | Qt::Key_Space);
        QCOMPARE(k.w->SheetModel()->Translation(3), QString());
    }

    // The context menu's commands are enabled exactly when their key would act; the keys of
    // the disabled ones still say why they cannot.
    void contextMenuStates_data()
    {
        QTest::addColumn<QString>("translation");
        QTest::addColumn<int>("sheet");
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("disabled");
        const QString done = QStringLiteral("[Main]\nTitle=File\nOpen=Open\nCount=%d files|%d file\n"
                                            "Close=Close\n[Menu]\nOpen=Open\nQuit=Quit\n"
                                            "Save=Save\n[Done]\nYes=Yes\n[Last]\nAgain=Again\n"
                                            "Help=Help\n");
        QTest::newRow("first sheet, translated row")
            << Translation << int(Main) << 0 << ""
            << QStringList{"Annuler", "Rétablir", "Fiche précédente", "Accepter la suggestion"};
        QTest::newRow("row with a suggestion")
            << Translation << int(Main) << 1 << ""
            << QStringList{"Annuler", "Rétablir", "Fiche précédente"};
        QTest::newRow("edited, last sheet")
            << Translation << int(Last) << 1 << "Aide"
            // The typing is a step to undo once the menu is asked for.
            << QStringList{"Rétablir", "Fiche suivante", "Accepter la suggestion"};
        QTest::newRow("nothing left")
            << done << int(Done) << 0 << ""
            << QStringList{"Annuler", "Rétablir", "Entrée suivante à revoir", "Entrée précédente à revoir",
                           "Accepter la suggestion", "Remplir les identiques", "Sauvegarder"};
    }
    void contextMenuStates()
    {
        QFETCH(QString, translation);
        QFETCH(int, sheet);
        QFETCH(int, row);
        QFETCH(QString, typed);
        QFETCH(QStringList, disabled);
        TKeys k(Reference, translation);
        k.open();
        TWindowFixture::ChooseSheet(*k.w, sheet);
        TWindowFixture::ClickCell(*k.w, row, 1);
        TWindowFixture::Type(typed);
        QLineEdit *editor = k.w->grid->Editor();
        QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5),
                                editor->mapToGlobal(QPoint(5, 5)));
        QApplication::sendEvent(editor, &event);
        QMenu *menu = nullptr;
        QTRY_VERIFY((menu = qobject_cast<QMenu *>(QApplication::activePopupWidget())));
        QStringList off;
        int commands = 0;
        for (QAction *action : menu->actions()) {
            if (action->shortcut().isEmpty())
                continue;
            ++commands;
            if (!action->isEnabled())
                off << action->text();
            // "Sauvegarder" as the button (a click on another row hands the cell back).
            if (action->text() == QStringLiteral("Sauvegarder"))
                QCOMPARE(action->isEnabled(), k.w->save->isEnabled());
        }
        menu->close();
        QVERIFY(commands >= 11);
        QCOMPARE(off, disabled);
        if (disabled.contains(QStringLiteral("Remplir les identiques"))) {
            k.press(Qt::CTRL | Qt::SHIFT | Qt::Key_F);
            QCOMPARE(k.note(), QStringLiteral("Aucune entrée non traduite."));
        }
    }

    // An item of the context menu runs its command.
    void contextMenuRunsTheCommand()
    {
        TKeys k;
        k.open();
        TWindowFixture::ClickCell(*k.w, 1, 1);
        QLineEdit *editor = k.w->grid->Editor();
        QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5),
                                editor->mapToGlobal(QPoint(5, 5)));
        QApplication::sendEvent(editor, &event);
        QMenu *menu = nullptr;
        QTRY_VERIFY((menu = qobject_cast<QMenu *>(QApplication::activePopupWidget())));
        for (QAction *action : menu->actions()) {
            if (action->text() == QStringLiteral("Accepter la suggestion"))
                menu->setActiveAction(action);
        }
        QTest::keyClick(menu, Qt::Key_Return);
        QCOMPARE(k.w->SheetModel()->Translation(1), QStringLiteral("Open"));
    }

    // The reference cell's tooltip names the entry's key (a button is told from a label), with
    // the whole text when the column cuts it; a row of no entry has none.
    void keyTooltip_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("tooltip");
        const QString total = QStringLiteral(
            "Total des entrées traduites dans toutes les fiches de ce projet, vérifiées ou non");
        QTest::newRow("button, text whole") << 0 << "Clé : btnAjouter";
        QTest::newRow("label, text cut") << 1 << "Clé : lblTotal\n" + total;
        QTest::newRow("no entry") << -1 << "";
    }
    void keyTooltip()
    {
        QFETCH(int, row);
        QFETCH(QString, tooltip);
        TKeys k(QStringLiteral("[Main]\nbtnAjouter=Ajouter\nlblTotal=Total des entrées traduites "
                               "dans toutes les fiches de ce projet, vérifiées ou non\n[Vide]\n"),
                QStringLiteral("[Main]\nbtnAjouter=Add\n"));
        k.open();
        if (row < 0) {
            TWindowFixture::ChooseSheet(*k.w, 1);
            row = 0;
        }
        TSheetGrid *grid = k.w->grid;
        const QPoint at = grid->visualRect(k.w->SheetModel()->index(row, 0)).center();
        QHelpEvent help(QEvent::ToolTip, at, grid->viewport()->mapToGlobal(at));
        QApplication::sendEvent(grid->viewport(), &help);
        QCOMPARE(QToolTip::isVisible(), !tooltip.isEmpty());
        if (!tooltip.isEmpty())
            QCOMPARE(QToolTip::text(), tooltip);
        QToolTip::hideText();
    }

    // In the dropped-down list, the counts of a sheet with problems end where those of a sheet
    // without end; "⚠ p" follows them in red.
    void listCountsInOneColumn()
    {
        TKeys k;
        k.open();
        // Neither row compared is the selected one.
        TWindowFixture::ChooseSheet(*k.w, Last);
        k.w->Fiches->showPopup();
        QAbstractItemView *view = k.w->Fiches->view();
        QTRY_VERIFY(view->isVisible());
        const QImage image = view->viewport()->grab().toImage();
        k.w->Fiches->hidePopup();
        // The rightmost grey pixel of a row's counts (not the name's black, not the red).
        const auto countsEnd = [&](int Sheet, bool *Red) {
            const QRect rect = view->visualRect(k.w->Fiches->model()->index(Sheet, 0));
            int end = -1;
            for (int x = rect.center().x(); x <= rect.right(); ++x) {
                for (int y = rect.top(); y <= rect.bottom(); ++y) {
                    const QColor c = image.pixelColor(x, y);
                    if (c.red() > c.green() + 60)
                        *Red = true;
                    else if (qAbs(c.red() - c.green()) < 16 && c.red() < 200)
                        end = x;
                }
            }
            return end;
        };
        bool mainRed = false;
        bool menuRed = false;
        const int main = countsEnd(Main, &mainRed);
        const int menu = countsEnd(Menu, &menuRed);
        QVERIFY(mainRed && !menuRed);
        QVERIFY2(main > 0 && qAbs(main - menu) <= 1, qPrintable(QStringLiteral("%1, %2").arg(main).arg(menu)));
    }

    // Typing in the first entry of a sheet just entered makes it no longer fresh: Ctrl+J goes
    // on from there.
    void typingEndsTheFreshStart()
    {
        TKeys k;
        k.open();
        TWindowFixture::ChooseSheet(*k.w, Last);
        k.w->grid->FocusEditor();
        TWindowFixture::Type(QStringLiteral(" "));
        k.press(Qt::CTRL | Qt::Key_J);
        QCOMPARE(k.where(), QStringLiteral("Last:1"));
    }
};

VELMORA_GUI_TEST_MAIN(TestKeyboardFocus)
#include "tst_keyboardfocus.moc"
