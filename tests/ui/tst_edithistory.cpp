// Undo and redo in the main window: each kind of step (a cell left, Ctrl+B, Ctrl+Space, a
// cleared cell, "Remplir les identiques", a step recorded by another command), across sheets
// and after a save, with the bytes on disk; the cell editor's own Ctrl+Z and Escape; the
// context menu; the history's end when another translation is opened.
#include "BusyWork.h"
#include "TEditHistory.h"
#include "TSheetAids.h"
#include "TSheetGrid.h"
#include "TSheetListDelegate.h"
#include "TSheetModel.h"
#include "WindowFixture.h"

#include <QScopeGuard>
#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>

namespace {

// Main: translated, untranslated ("Ouvrir" is translated in Menu), untranslated. Every sheet
// has its section in the translation, which is written as a save writes it.
const QString Reference = QStringLiteral(
    "[Main]\n"
    "Title=Fichier\n"
    "Open=Ouvrir\n"
    "Close=Fermer\n"
    "[Menu]\n"
    "Open=Ouvrir\n"
    "Quit=Quitter\n"
    "[Last]\n"
    "Again=Ouvrir\n"
    "Help=Aide\n");

const QString Translation = QStringLiteral(
    "[Main]\n"
    "Title=File\n"
    "\n"
    "[Menu]\n"
    "Open=Open\n"
    "Quit=Quit\n"
    "\n"
    "[Last]\n"
    "Help=Help\n"
    "\n");

enum Sheet { Main, Menu, Last };
enum Row { Title, Open, Close };

const QString File = QStringLiteral("Anglais/Demo.lng");

struct THistory
{
    TWindowFixture fx;
    std::unique_ptr<TLngTranslate> w;
    QByteArray original;

    THistory()
    {
        fx.WriteLng(QStringLiteral("Translate/Demo.lng"), Reference);
        fx.WriteLng(File, Translation);
        original = fx.ReadRaw(File);
        w = fx.NewWindow();
        TWindowFixture::ChooseFile(*w, fx.Path(File));
        w->Aids()->SetFillQuestion([](int) { return true; });
        w->grid->setFocus();
    }

    TEditHistory *history() const { return w->History(); }
    TSheetModel *model() const { return w->SheetModel(); }
    int row() const { return w->grid->currentIndex().row(); }
    QByteArray disk() const { return fx.ReadRaw(File); }
    QString text() const { return fx.ReadLng(File); }
    QString saved(const QString &Sheet, const QString &Key) const
    {
        return w->FProject->FTranslation.ReadValue(Sheet, Key, QStringLiteral("<none>"));
    }

    // Presses a key combination where the focus is (the cell editor, in the grid).
    void press(QKeyCombination Keys) const
    {
        QWidget *target = QApplication::focusWidget();
        QVERIFY(target);
        QTest::keyClick(target, Keys.key(), Keys.keyboardModifiers());
    }
    void click(int Row) const { TWindowFixture::ClickCell(*w, Row, 1); }
    void retype(const QString &Text) const
    {
        press(Qt::CTRL | Qt::Key_A);
        if (Text.isEmpty())
            press(QKeyCombination(Qt::Key_Delete));
        else
            TWindowFixture::Type(Text);
    }
    void save() const { press(Qt::CTRL | Qt::Key_S); }
    void undo() const { press(Qt::CTRL | Qt::Key_Z); }
    void redo() const { press(Qt::CTRL | Qt::Key_Y); }
};

} // namespace

class TestEditHistory : public QObject
{
    Q_OBJECT

private slots:
    // Each kind of step: undone, redone, saved in between, the file back to its bytes.
    void eachKindOfStep_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<QKeyCombination>("command");   // none: typing, then the cell left
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("after");
        const QKeyCombination none;
        QTest::newRow("typing") << int(Close) << none << QStringLiteral("Shut")
                                << QStringLiteral("Saisie") << QString() << QStringLiteral("Shut");
        QTest::newRow("clearing") << int(Title) << none << QString()
                                  << QStringLiteral("Effacement") << QStringLiteral("File")
                                  << QString();
        QTest::newRow("Ctrl+B") << int(Close) << (Qt::CTRL | Qt::Key_B) << QString()
                                << QStringLiteral("Copier l'original") << QString()
                                << QStringLiteral("Fermer");
        QTest::newRow("Ctrl+Space") << int(Open) << (Qt::CTRL | Qt::Key_Space) << QString()
                                    << QStringLiteral("Accepter la suggestion") << QString()
                                    << QStringLiteral("Open");
    }
    void eachKindOfStep()
    {
        QFETCH(int, row);
        QFETCH(QKeyCombination, command);
        QFETCH(QString, typed);
        QFETCH(QString, title);
        QFETCH(QString, before);
        QFETCH(QString, after);
        const QString key = Reference.section(u'\n', 1 + row, 1 + row).section(u'=', 0, 0);
        THistory h;
        QVERIFY(!h.history()->UndoAction()->isEnabled());
        QCOMPARE(h.history()->UndoAction()->text(), QStringLiteral("Annuler"));
        h.click(row);
        if (command == QKeyCombination()) {
            h.retype(typed);
            h.press(QKeyCombination(row == Title ? Qt::Key_Down : Qt::Key_Up));
        } else {
            h.press(command);
        }
        QCOMPARE(h.model()->Translation(row), after);
        QCOMPARE(h.history()->UndoAction()->text(), QStringLiteral("Annuler ") + title);
        h.save();
        QCOMPARE(h.saved(QStringLiteral("Main"), key), after.isEmpty() ? QStringLiteral("<none>") : after);

        // Undone after the save: the text before comes back, on its row, and the next save
        // writes it; the file is again the one read.
        h.click(row == Title ? Close : Title);
        h.undo();
        QCOMPARE(h.row(), row);
        QCOMPARE(h.model()->Translation(row), before);
        QCOMPARE(h.w->grid->Editor()->text(), before);
        QVERIFY(h.w->save->isEnabled());
        QVERIFY(!h.history()->UndoAction()->isEnabled());
        QCOMPARE(h.history()->RedoAction()->text(), QStringLiteral("Rétablir ") + title);
        h.save();
        QCOMPARE(h.disk(), h.original);

        h.redo();
        QCOMPARE(h.model()->Translation(row), after);
        QCOMPARE(h.history()->UndoAction()->text(), QStringLiteral("Annuler ") + title);
        QVERIFY(!h.history()->RedoAction()->isEnabled());
        h.save();
        QCOMPARE(h.saved(QStringLiteral("Main"), key), after.isEmpty() ? QStringLiteral("<none>") : after);
        // Ctrl+Shift+Z redoes too.
        h.undo();
        h.press(Qt::CTRL | Qt::SHIFT | Qt::Key_Z);
        QCOMPARE(h.model()->Translation(row), after);
    }

    // While the cell holds typing not left yet, Ctrl+Z and Ctrl+Y are the cell editor's own;
    // once it has nothing of its own to undo, Ctrl+Z undoes the last step. Escape still gives
    // back the cell's text, and that is no step.
    void cellEditorKeepsItsOwnUndo()
    {
        THistory h;
        h.click(Close);
        TWindowFixture::Type(QStringLiteral("Shut"));
        h.press(QKeyCombination(Qt::Key_Up));
        QCOMPARE(h.history()->UndoTitle(), QStringLiteral("Saisie"));

        TWindowFixture::Type(QStringLiteral("abc"));
        h.undo();
        QCOMPARE(h.row(), int(Open));
        QCOMPARE(h.w->grid->Editor()->text(), QString());
        QCOMPARE(h.model()->Translation(Close), QStringLiteral("Shut"));
        h.redo();
        QCOMPARE(h.w->grid->Editor()->text(), QStringLiteral("abc"));
        h.press(QKeyCombination(Qt::Key_Escape));
        QCOMPARE(h.model()->Translation(Open), QString());
        h.press(QKeyCombination(Qt::Key_Down));
        h.press(QKeyCombination(Qt::Key_Up));
        // Typed and given back: nothing to undo but the first step.
        QCOMPARE(h.history()->UndoTitle(), QStringLiteral("Saisie"));
        h.undo();
        QCOMPARE(h.row(), int(Close));
        QCOMPARE(h.model()->Translation(Close), QString());
        QVERIFY(!h.history()->CanUndo());
        QCOMPARE(h.history()->RedoTitle(), QStringLiteral("Saisie"));
    }

    // A step undone on a row the filter hides: the row shows again with the text before in
    // its cell editor, and the save writes the file as it was read.
    void undoOnAFilteredRow()
    {
        THistory h;
        h.press(Qt::CTRL | Qt::Key_U);
        QVERIFY(h.w->grid->isRowHidden(Title));
        h.click(Close);
        TWindowFixture::Type(QStringLiteral("Shut"));
        h.press(QKeyCombination(Qt::Key_Up));
        QCOMPARE(h.row(), int(Open));
        // Filtered again: the entry just translated hides too.
        h.press(Qt::CTRL | Qt::Key_U);
        h.press(Qt::CTRL | Qt::Key_U);
        QVERIFY(h.w->Aids()->FilterOn());
        QVERIFY(h.w->grid->isRowHidden(Close));
        h.undo();
        QCOMPARE(h.row(), int(Close));
        QVERIFY(!h.w->grid->isRowHidden(Close));
        QCOMPARE(h.model()->Translation(Close), QString());
        QVERIFY(h.w->grid->Editor() && h.w->grid->Editor()->isVisible());
        QCOMPARE(h.w->grid->Editor()->text(), QString());
        h.save();
        QCOMPARE(h.disk(), h.original);
        // What is typed next lands in that entry, and in no other.
        TWindowFixture::Type(QStringLiteral("Close"));
        h.press(QKeyCombination(Qt::Key_Up));
        QCOMPARE(h.row(), int(Open));
        h.save();
        QCOMPARE(h.saved(QStringLiteral("Main"), QStringLiteral("Close")), QStringLiteral("Close"));
        QCOMPARE(h.saved(QStringLiteral("Main"), QStringLiteral("Open")), QStringLiteral("<none>"));
        QCOMPARE(h.saved(QStringLiteral("Main"), QStringLiteral("Title")), QStringLiteral("File"));
    }

    // What was typed in a cell before a command runs there is a step of its own.
    void typingBeforeACommand()
    {
        THistory h;
        h.click(Close);
        TWindowFixture::Type(QStringLiteral("Shut"));
        h.press(Qt::CTRL | Qt::Key_B);
        QCOMPARE(h.model()->Translation(Close), QStringLiteral("Fermer"));
        QCOMPARE(h.history()->UndoTitle(), QStringLiteral("Copier l'original"));
        h.undo();
        QCOMPARE(h.model()->Translation(Close), QStringLiteral("Shut"));
        QCOMPARE(h.history()->UndoTitle(), QStringLiteral("Saisie"));
        h.undo();
        QCOMPARE(h.model()->Translation(Close), QString());
        QVERIFY(!h.history()->CanUndo());
    }

    // "Remplir les identiques" is one step, the shown sheet's rows and the other sheets'
    // entries; undone from another sheet, it goes back to the sheet it was run on.
    void fillIsOneStep()
    {
        THistory h;
        h.click(Close);
        h.press(Qt::CTRL | Qt::SHIFT | Qt::Key_F);
        QCOMPARE(h.model()->Translation(Open), QStringLiteral("Open"));
        QCOMPARE(h.saved(QStringLiteral("Last"), QStringLiteral("Again")), QStringLiteral("Open"));
        QCOMPARE(h.history()->UndoAction()->text(),
                 QStringLiteral("Annuler Remplir les identiques (2 entrées)"));
        h.save();
        const QByteArray filled = h.disk();
        QVERIFY(filled != h.original);

        TWindowFixture::ChooseSheet(*h.w, Last);
        h.w->grid->setFocus();
        QCOMPARE(h.model()->Translation(0), QStringLiteral("Open"));
        h.undo();
        QCOMPARE(h.w->Fiches->currentIndex(), int(Main));
        QCOMPARE(h.row(), int(Close));
        QCOMPARE(h.model()->Translation(Open), QString());
        QCOMPARE(h.saved(QStringLiteral("Last"), QStringLiteral("Again")), QStringLiteral("<none>"));
        QCOMPARE(h.w->Fiches->itemData(Last, TSheetListDelegate::TranslatedRole).toInt(), 1);
        QCOMPARE(h.w->Fiches->itemData(Main, TSheetListDelegate::TranslatedRole).toInt(), 1);
        // The suggestion came only from the fill's own texts: Menu's "Open" still gives it.
        QCOMPARE(h.w->Aids()->Suggestion(Open), QStringLiteral("Open"));
        h.save();
        QCOMPARE(h.disk(), h.original);

        h.redo();
        QCOMPARE(h.model()->Translation(Open), QStringLiteral("Open"));
        QCOMPARE(h.w->Fiches->itemData(Last, TSheetListDelegate::TranslatedRole).toInt(), 2);
        h.save();
        QCOMPARE(h.disk(), filled);
    }

    // Undo and redo of a step from a given size on run as busy work (a fill of half a million
    // entries takes seconds), with what they write and show the same either way.
    void largeStepsRunAsBusyWork_data()
    {
        QTest::addColumn<int>("busyFrom");
        QTest::addColumn<QStringList>("labels");
        QTest::newRow("a step of that size")
            << 2 << QStringList{QStringLiteral("Annulation…"), QStringLiteral("Rétablissement…")};
        QTest::newRow("a smaller step") << 3 << QStringList();
    }
    void largeStepsRunAsBusyWork()
    {
        QFETCH(int, busyFrom);
        QFETCH(QStringList, labels);
        THistory h;
        h.click(Close);
        h.press(Qt::CTRL | Qt::SHIFT | Qt::Key_F);
        TWindowFixture::ChooseSheet(*h.w, Last);
        h.w->grid->setFocus();
        TEditHistory::SetBusyFrom(busyFrom);
        QStringList started;
        TBusyWork::SetStartWatch([&](const QString &Label) { started << Label; });
        const auto restore = qScopeGuard([] {
            TEditHistory::SetBusyFrom(10000);
            TBusyWork::SetStartWatch({});
        });
        h.undo();
        QCOMPARE(h.w->Fiches->currentIndex(), int(Main));
        QCOMPARE(h.model()->Translation(Open), QString());
        QCOMPARE(h.saved(QStringLiteral("Last"), QStringLiteral("Again")), QStringLiteral("<none>"));
        QCOMPARE(h.w->Fiches->itemData(Last, TSheetListDelegate::TranslatedRole).toInt(), 1);
        h.redo();
        QCOMPARE(h.model()->Translation(Open), QStringLiteral("Open"));
        QCOMPARE(h.saved(QStringLiteral("Last"), QStringLiteral("Again")), QStringLiteral("Open"));
        QCOMPARE(h.w->Fiches->itemData(Last, TSheetListDelegate::TranslatedRole).toInt(), 2);
        QCOMPARE(started, labels);
        QVERIFY(!TBusyWork::Running());
    }

    // A single cell's step undone from another sheet: the sheet left is saved first, as a
    // choice in the list does; when that save fails and the translator stays, nothing is undone.
    void undoGoesToTheStepsSheet()
    {
        THistory h;
        h.click(Open);
        TWindowFixture::Type(QStringLiteral("Open it"));
        h.press(Qt::CTRL | Qt::Key_PageDown);
        QCOMPARE(h.w->Fiches->currentIndex(), int(Menu));
        QCOMPARE(h.saved(QStringLiteral("Main"), QStringLiteral("Open")), QStringLiteral("Open it"));

        // Menu modified by its author field, and its save bound to fail: a folder stands where
        // the file was.
        h.w->TAuteur->setText(QStringLiteral("Moi"));
        QVERIFY(QFile::remove(h.fx.Path(File)));
        QVERIFY(QDir().mkpath(h.fx.Path(File)));
        h.w->grid->setFocus();
        h.undo();
        QCOMPARE(h.fx.Questions.size(), 1);
        QCOMPARE(h.w->Fiches->currentIndex(), int(Menu));
        QCOMPARE(h.history()->UndoTitle(), QStringLiteral("Saisie"));

        QVERIFY(QDir().rmdir(h.fx.Path(File)));
        h.w->grid->setFocus();
        h.undo();
        QCOMPARE(h.w->Fiches->currentIndex(), int(Main));
        QCOMPARE(h.row(), int(Open));
        QCOMPARE(h.model()->Translation(Open), QString());
        QVERIFY(h.w->save->isEnabled());
        h.save();
        QCOMPARE(h.saved(QStringLiteral("Main"), QStringLiteral("Open")), QStringLiteral("<none>"));
        QVERIFY(h.text().contains(QStringLiteral("Author=Moi")));
        QVERIFY(!h.text().contains(QStringLiteral("Open it")));
    }

    // Another command (a replacement, say) records its step: the grid's changes noted as they
    // happened and the other sheets' written into the document make one step.
    void recordedStep()
    {
        THistory h;
        h.click(Close);
        TWindowFixture::Type(QStringLiteral("Shut"));
        // The command: this row as typing puts it, another sheet's entry in the document.
        h.model()->setData(h.model()->index(Title, 1), QStringLiteral("Document"));
        h.w->FProject->FTranslation.WriteValue(QStringLiteral("Last"), QStringLiteral("Again"),
                                               QStringLiteral("Once more"));
        h.history()->Record({QStringLiteral("Tout remplacer"),
                             {{Main, Title, QStringLiteral("File"), QStringLiteral("Document")},
                              {Last, 0, QString(), QStringLiteral("Once more")}}});
        h.press(QKeyCombination(Qt::Key_Up));
        QCOMPARE(h.history()->UndoTitle(), QStringLiteral("Tout remplacer"));
        h.save();
        h.undo();
        QCOMPARE(h.model()->Translation(Title), QStringLiteral("File"));
        QCOMPARE(h.model()->Translation(Close), QString());
        QCOMPARE(h.saved(QStringLiteral("Last"), QStringLiteral("Again")), QStringLiteral("<none>"));
        QVERIFY(!h.history()->CanUndo());
        h.save();
        QCOMPARE(h.disk(), h.original);
    }

    // The context menu names what undo and redo would do; a cell's typing not left yet is a
    // step by then.
    void contextMenuNamesTheSteps()
    {
        THistory h;
        h.click(Close);
        TWindowFixture::Type(QStringLiteral("Shut"));
        QMenu *menu = h.w->Aids()->NewContextMenu(h.w->grid->Editor(), h.w->grid->Editor());
        QStringList texts;
        for (const QAction *action : menu->actions())
            texts << action->text();
        delete menu;
        QVERIFY2(texts.contains(QStringLiteral("Annuler Saisie")), qPrintable(texts.join(u'|')));
        QVERIFY(texts.contains(QStringLiteral("Rétablir")));
        QVERIFY(texts.indexOf(QStringLiteral("Annuler Saisie"))
                < texts.indexOf(QStringLiteral("Copier l'original")));
        h.w->History()->UndoAction()->trigger();
        QCOMPARE(h.model()->Translation(Close), QString());
        QCOMPARE(h.history()->RedoAction()->text(), QStringLiteral("Rétablir Saisie"));
    }

    // Opening a translation starts the history again.
    void openingClearsTheHistory()
    {
        THistory h;
        h.click(Close);
        TWindowFixture::Type(QStringLiteral("Shut"));
        h.press(QKeyCombination(Qt::Key_Up));
        h.undo();
        h.click(Title);
        h.retype(QStringLiteral("Caption"));
        h.press(QKeyCombination(Qt::Key_Down));
        QVERIFY(h.history()->CanUndo());
        h.save();
        TWindowFixture::ChooseFile(*h.w, h.fx.Path(File));
        QVERIFY(!h.history()->CanUndo());
        QVERIFY(!h.history()->CanRedo());
        QVERIFY(!h.history()->UndoAction()->isEnabled());
        h.w->grid->setFocus();
        h.undo();
        QCOMPARE(h.model()->Translation(Title), QStringLiteral("Caption"));
    }
};

QTEST_MAIN(TestEditHistory)
#include "tst_edithistory.moc"
