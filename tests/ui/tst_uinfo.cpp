// The project information dialog, driven with real key presses on the focused control.
#include "InfoDialogWatch.h"
#include "TCompletingCombo.h"
#include "TLabeledEdit.h"
#include "UInfo.h"
#include "WindowFixture.h"
#include "TestFiles.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {

// Types one key into whatever has the focus, as the keyboard would.
void press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    // QVERIFY inside a helper that returns void fails the test and returns from this helper only,
    // so the caller goes on after a missing focus has been recorded.
    QWidget *focus = QApplication::focusWidget();
    QVERIFY(focus);
    // The key comes in as an int because the data rows store keys as int(Qt::Key_...), so it is
    // cast back to Qt::Key here.
    QTest::keyClick(focus, Qt::Key(key), modifiers);
}

// Types text into the focused control; "\b" stands for Backspace.
void type(const QString &text)
{
    // The focus is read again for each character, so a key that moves the focus sends the rest of
    // the text to the new control. For "e\b" the 'e' goes in as text and the '\b' as a Backspace
    // key press.
    for (QChar c : text) {
        QWidget *focus = QApplication::focusWidget();
        QVERIFY(focus);
        if (c == u'\b')
            QTest::keyClick(focus, Qt::Key_Backspace);
        else
            QTest::keyClicks(focus, QString(c));
    }
}

// Looks the control up by object name anywhere under the dialog and returns nullptr when no child
// has that name, which is why callers such as controlGeometry check the result first.
QWidget *control(TFInfo &dialog, const QString &name)
{
    return dialog.findChild<QWidget *>(name);
}

void touch(const QString &path)
{
    // Only the file's name matters to the project list, so a minimal section with CRLF line ends
    // is enough content.
    TestFiles::writeBytes(path, "[Menu]\r\nOpen=Open\r\n");
}

} // namespace

// QtTest runs each private slot as a test function. A slot ending in _data supplies rows, and its
// test runs once per row; cleanup runs after every test function and data row.
class TestUInfo : public QObject
{
    Q_OBJECT

private slots:
    // Stops the watch so that a callback installed by one test cannot answer a dialog shown by the
    // next one.
    void cleanup();

    void titleSizeFrameFontsAndTexts();
    void minimisingBringsBothWindowsBack();
    // The controls' expected rectangles, in the dialog's own coordinates, one row per control.
    void controlGeometry_data();
    void controlGeometry();
    void centredOverParent();

    void completion_data();
    void completion();
    void typingAddsNothingAndDropsNoList();

    void escapeCancelsFromEveryControl_data();
    void escapeCancelsFromEveryControl();
    void buttonsAndCloseBox_data();
    void buttonsAndCloseBox();
    void enterOutsideButtonsDoesNothing_data();
    void enterOutsideButtonsDoesNothing();
    void tabOrder();

    void editProjectInfoHandsBack_data();
    void editProjectInfoHandsBack();
    void projectList_data();
    void projectList();
    void projectListOrder();

private:
    // Opens the dialog without blocking, active and with the focus where it starts.
    std::unique_ptr<TFInfo> showDialog(QWidget *parent = nullptr);
    // Answers the modal dialog EditProjectInfo shows.
    TInfoDialogWatch FWatch;
};

// A window manager that draws a minimise box anyway (and takes the main window along): the
// dialog and its main window come back at once, so the modal dialog is never out of reach.
void TestUInfo::minimisingBringsBothWindowsBack()
{
    QWidget main;
    main.show();
    QVERIFY(QTest::qWaitForWindowExposed(&main));
    auto dialog = showDialog(&main);
    // The main window is minimised first, then the dialog, so that both are down before the check
    // starts.
    main.setWindowState(Qt::WindowMinimized);
    dialog->setWindowState(Qt::WindowMinimized);
    // QTRY_VERIFY polls for a while because the restore goes through the window system. The main
    // window is checked only after the dialog is back.
    QTRY_VERIFY(!(dialog->windowState() & Qt::WindowMinimized));
    QVERIFY(!(main.windowState() & Qt::WindowMinimized));
    QVERIFY(dialog->isVisible());
}

void TestUInfo::cleanup()
{
    // Clears any WhenShown callback left by the test that just ran.
    FWatch.Stop();
}

std::unique_ptr<TFInfo> TestUInfo::showDialog(QWidget *parent)
{
    auto dialog = std::make_unique<TFInfo>(parent);
    dialog->show();
    // Showing alone may leave the focus elsewhere, and press and type send keys to the focused
    // widget, so the dialog is activated as well.
    dialog->activateWindow();
    // A dialog that never becomes active only logs a warning here; the focus checks in the tests
    // then report the failure.
    if (!QTest::qWaitForWindowActive(dialog.get()))
        qWarning("dialog did not become active");
    return dialog;
}

void TestUInfo::titleSizeFrameFontsAndTexts()
{
    auto dialog = showDialog();
    QCOMPARE(dialog->windowTitle(), QStringLiteral("Informations sur le projet"));
    // Size, minimum and maximum are all equal, so the dialog cannot be resized.
    QCOMPARE(dialog->size(), QSize(266, 209));
    QCOMPARE(dialog->minimumSize(), QSize(266, 209));
    QCOMPARE(dialog->maximumSize(), QSize(266, 209));

    const Qt::WindowFlags flags = dialog->windowFlags();
    QVERIFY(flags & Qt::WindowCloseButtonHint);
    QVERIFY(flags & Qt::WindowTitleHint);
    QVERIFY(!(flags & Qt::WindowMinimizeButtonHint));
    QVERIFY(!(flags & Qt::WindowMaximizeButtonHint));
    QVERIFY(!(flags & Qt::WindowContextHelpButtonHint));

    QCOMPARE(dialog->font().family(), QStringLiteral("Tahoma"));
    QCOMPARE(dialog->font().pixelSize(), 12);
    QCOMPARE(dialog->Author->font().pixelSize(), 12);
    // The dialog's background is the application's button colour, not its usual window colour.
    QCOMPARE(dialog->palette().color(QPalette::Window),
             QApplication::palette().color(QPalette::Button));

    QCOMPARE(dialog->Label1->text(), QStringLiteral("Données à traduire"));
    QCOMPARE(dialog->Label2->text(), QStringLiteral("Langage"));
    QCOMPARE(dialog->Author->EditLabel()->text(), QStringLiteral("Auteur"));
    QCOMPARE(dialog->Valider->text(), QStringLiteral("Valider"));
    QCOMPARE(dialog->Annuler->text(), QStringLiteral("Annuler"));

    QCOMPARE(ItemsOf(dialog->language),
             QStringList({"Allemand", "Anglais", "Espagnol", "Italien"}));
    QCOMPARE(dialog->project->count(), 0);
    QVERIFY(dialog->Author->text().isEmpty());
    QVERIFY(dialog->language->currentText().isEmpty());
    QVERIFY(dialog->project->currentText().isEmpty());

    // Neither button is default or auto-default, which is why Return in a field does nothing (see
    // enterOutsideButtonsDoesNothing).
    for (QPushButton *button : {dialog->Valider, dialog->Annuler}) {
        QVERIFY(!button->isDefault());
        QVERIFY(!button->autoDefault());
    }
    // The focus starts on Author, which is also where tabOrder begins.
    QCOMPARE(QApplication::focusWidget(), dialog->Author);
}

void TestUInfo::controlGeometry_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("geometry");
    QTest::newRow("Label1") << "Label1" << QRect(7, 16, 104, 14);
    QTest::newRow("project") << "project" << QRect(7, 32, 250, 22);
    QTest::newRow("Author label") << "AuthorLabel" << QRect(7, 61, 38, 14);
    QTest::newRow("Author") << "Author" << QRect(7, 78, 250, 22);
    QTest::newRow("Label2") << "Label2" << QRect(7, 108, 46, 14);
    QTest::newRow("language") << "language" << QRect(7, 124, 250, 22);
    // Each button is 75 wide: Valider spans 53 to 128 and Annuler 137 to 212, leaving 9 pixels
    // between them.
    QTest::newRow("Valider") << "Valider" << QRect(53, 174, 75, 25);
    QTest::newRow("Annuler") << "Annuler" << QRect(137, 174, 75, 25);
}

void TestUInfo::controlGeometry()
{
    QFETCH(QString, name);
    QFETCH(QRect, geometry);
    auto dialog = showDialog();
    QWidget *widget = control(*dialog, name);
    QVERIFY(widget);
    QVERIFY(widget->isVisible());
    QCOMPARE(widget->geometry(), geometry);
    // Applies to the project and language combos only. A 30-pixel font is set and one item is
    // added so that row 0 exists even in the empty project list; its row must still be 14 high.
    if (auto *combo = qobject_cast<QComboBox *>(widget)) {
        // Rows keep their height whatever the font would ask for.
        QFont big = combo->font();
        big.setPixelSize(30);
        combo->setFont(big);
        combo->addItem(QStringLiteral("Demo"));
        combo->showPopup();
        QTRY_VERIFY(combo->view()->isVisible());
        QCOMPARE(combo->view()->visualRect(combo->model()->index(0, 0)).height(), 14);
        combo->hidePopup();
    }
}

void TestUInfo::centredOverParent()
{
    QWidget parent;
    parent.setGeometry(100, 80, 800, 600);
    parent.show();
    QVERIFY(QTest::qWaitForWindowExposed(&parent));
    auto dialog = showDialog(&parent);
    // Compares frame centres, title bar included. Together the two offsets may be off by 2 pixels,
    // which allows for rounding when sizes are halved.
    const QPoint offset = dialog->frameGeometry().center() - parent.frameGeometry().center();
    QVERIFY2(offset.manhattanLength() <= 2,
             qPrintable(QStringLiteral("off centre by %1,%2").arg(offset.x()).arg(offset.y())));
}

// Worked example: "e" on Allemand, Anglais, Espagnol, Italien finds Espagnol at index 2. The typed
// "e" is kept and the item's rest is added, giving "espagnol" with "spagnol" selected. For "Itx",
// "It" proposes Italien (index 3), then "x" replaces the selection, leaving "Itx" with the index
// still 3.
void TestUInfo::completion_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<QStringList>("list");
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("selected");
    QTest::addColumn<int>("current");

    // The project list is not sorted: "d" proposes "demo" at index 1 before "delta" at index 3.
    // "De" keeps the capital and gives "Demo", and "Demo2" ends on the exact item at index 2 with
    // nothing selected.
    const QStringList projects{"Zeta", "demo", "Demo2", "delta", "Menus"};
    QTest::newRow("e proposes espagnol") << "language" << QStringList() << "e"
                                         << "espagnol" << "spagnol" << 2;
    QTest::newRow("Fr matches nothing") << "language" << QStringList() << "Fr"
                                        << "Fr" << "" << -1;
    QTest::newRow("typed case kept") << "language" << QStringList() << "AN"
                                     << "ANglais" << "glais" << 1;
    QTest::newRow("next letter replaces the proposal") << "language" << QStringList() << "es"
                                                       << "espagnol" << "pagnol" << 2;
    QTest::newRow("no fit after a proposal inserts") << "language" << QStringList() << "Itx"
                                                     << "Itx" << "" << 3;
    QTest::newRow("backspace deletes the selection") << "language" << QStringList() << "e\b"
                                                     << "e" << "" << 2;
    QTest::newRow("backspace never completes") << "language" << QStringList() << "esp\b\b"
                                               << "es" << "" << 2;
    // Trace: "ang" gives "anglais" with "lais" selected. The three Backspaces delete the
    // selection, then "g", then "n", leaving "a". Typing "l" makes "al", which completes to
    // "allemand" (index 0) with "lemand" selected.
    QTest::newRow("typing after backspace completes again") << "language" << QStringList()
                                                            << "ang\b\b\bl" << "allemand"
                                                            << "lemand" << 0;
    QTest::newRow("whole item typed") << "language" << QStringList() << "italien"
                                      << "italien" << "" << 3;
    QTest::newRow("project list order, not sorted") << "project" << projects << "d"
                                                    << "demo" << "emo" << 1;
    QTest::newRow("project capital keeps case") << "project" << projects << "De"
                                                << "Demo" << "mo" << 1;
    QTest::newRow("project longer prefix moves on") << "project" << projects << "Demo2"
                                                    << "Demo2" << "" << 2;
    QTest::newRow("project later item") << "project" << projects << "del"
                                        << "delta" << "ta" << 3;
    QTest::newRow("empty project list inserts") << "project" << QStringList() << "De"
                                                << "De" << "" << -1;
}

void TestUInfo::completion()
{
    QFETCH(QString, box);
    QFETCH(QStringList, list);
    QFETCH(QString, keys);
    QFETCH(QString, text);
    QFETCH(QString, selected);
    QFETCH(int, current);

    auto dialog = showDialog();
    auto *combo = qobject_cast<TCompletingCombo *>(control(*dialog, box));
    QVERIFY(combo);
    // Adding items to an empty combo makes the first one current, so the index is reset to -1 to
    // start with an empty text.
    if (!list.isEmpty()) {
        combo->addItems(list);
        combo->setCurrentIndex(-1);
    }
    combo->setFocus();
    // type() sends keys to the focused widget, so this check makes sure the keys really reach the
    // combo.
    QCOMPARE(QApplication::focusWidget(), combo);

    type(keys);
    QCOMPARE(combo->currentText(), text);
    QCOMPARE(combo->lineEdit()->selectedText(), selected);
    QCOMPARE(combo->currentIndex(), current);
    // The proposal is selected up to the end, with the caret behind it.
    QCOMPARE(combo->lineEdit()->cursorPosition(), text.size());
}

void TestUInfo::typingAddsNothingAndDropsNoList()
{
    auto dialog = showDialog();
    dialog->language->setFocus();
    type(QStringLiteral("Fr"));
    // Return on a text that matches no item must neither add it nor drop the list down.
    press(Qt::Key_Return);
    QVERIFY(!dialog->language->view()->isVisible());
    // Tab from language goes to Author, the last step of the order checked in tabOrder.
    press(Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), dialog->Author);
    QCOMPARE(ItemsOf(dialog->language),
             QStringList({"Allemand", "Anglais", "Espagnol", "Italien"}));
    QCOMPARE(dialog->language->currentText(), QStringLiteral("Fr"));

    // A text that spells an item in another case stays as typed when the focus leaves.
    dialog->language->setFocus();
    dialog->language->lineEdit()->selectAll();
    type(QStringLiteral("ESPAGNOL"));
    press(Qt::Key_Tab);
    QCOMPARE(dialog->language->currentText(), QStringLiteral("ESPAGNOL"));
    // The typed text is not added as an item: the list keeps its four entries.
    QCOMPARE(dialog->language->count(), 4);
}

void TestUInfo::escapeCancelsFromEveryControl_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("dropDown");
    // Every control of the dialog gets one row, with the list closed.
    for (const char *name : {"Author", "Valider", "Annuler", "project", "language"})
        QTest::newRow(name) << name << false;
    QTest::newRow("language, list dropped down") << "language" << true;
}

void TestUInfo::escapeCancelsFromEveryControl()
{
    QFETCH(QString, name);
    QFETCH(bool, dropDown);
    auto dialog = showDialog();
    dialog->project->addItems({"Demo", "Test"});
    QSignalSpy finished(dialog.get(), &QDialog::finished);
    QWidget *widget = control(*dialog, name);
    widget->setFocus();
    QCOMPARE(QApplication::focusWidget(), widget);
    if (dropDown) {
        dialog->language->showPopup();
        QTRY_VERIFY(dialog->language->view()->isVisible());
    }

    // A single Escape must both close the dropped list and cancel the dialog.
    press(Qt::Key_Escape);
    QVERIFY(!dialog->isVisible());
    // Cancelling gives result 2, as Annuler and the close box do in buttonsAndCloseBox; Valider
    // gives 1.
    QCOMPARE(dialog->result(), 2);
    QCOMPARE(finished.count(), 1);
    QCOMPARE(finished.at(0).at(0).toInt(), 2);
    // Retried because the popup may still be closing after the dialog hides.
    QTRY_VERIFY(!dialog->language->view()->isVisible());
}

void TestUInfo::buttonsAndCloseBox_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<int>("result");
    QTest::newRow("click Valider") << "click Valider" << 1;
    QTest::newRow("click Annuler") << "click Annuler" << 2;
    QTest::newRow("Enter on Valider") << "Enter Valider" << 1;
    QTest::newRow("Return on Annuler") << "Return Annuler" << 2;
    QTest::newRow("Space on Valider") << "Space Valider" << 1;
    QTest::newRow("close box") << "close" << 2;
}

void TestUInfo::buttonsAndCloseBox()
{
    QFETCH(QString, how);
    QFETCH(int, result);
    auto dialog = showDialog();
    QSignalSpy finished(dialog.get(), &QDialog::finished);
    // For "Enter Valider", section 1 is "Valider" and section 0 is "Enter". For "close" the button
    // name is empty, which that row's branch never uses.
    const QString button = how.section(u' ', 1);
    if (how.startsWith(QLatin1String("click"))) {
        QTest::mouseClick(control(*dialog, button), Qt::LeftButton);
    } else if (how == QLatin1String("close")) {
        QVERIFY(dialog->close());
    } else {
        control(*dialog, button)->setFocus();
        const QString key = how.section(u' ', 0, 0);
        // Enter is the keypad key and so carries KeypadModifier; Return is the main keyboard key.
        // Space presses the focused button.
        press(key == QLatin1String("Enter") ? Qt::Key_Enter
              : key == QLatin1String("Return") ? Qt::Key_Return : Qt::Key_Space,
              key == QLatin1String("Enter") ? Qt::KeypadModifier : Qt::NoModifier);
    }
    QVERIFY(!dialog->isVisible());
    QCOMPARE(dialog->result(), result);
    QCOMPARE(finished.count(), 1);
}

void TestUInfo::enterOutsideButtonsDoesNothing_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("key");
    for (const char *name : {"Author", "project", "language"}) {
        // The row names come out as, for example, "Return in Author".
        QTest::addRow("Return in %s", name) << name << int(Qt::Key_Return);
        QTest::addRow("Enter in %s", name) << name << int(Qt::Key_Enter);
    }
}

void TestUInfo::enterOutsideButtonsDoesNothing()
{
    QFETCH(QString, name);
    QFETCH(int, key);
    auto dialog = showDialog();
    QSignalSpy finished(dialog.get(), &QDialog::finished);
    control(*dialog, name)->setFocus();
    // An "x" is typed first so the field holds text. Enter must then leave the dialog open and the
    // focus in place.
    type(QStringLiteral("x"));
    press(key, key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
    QVERIFY(dialog->isVisible());
    QCOMPARE(finished.count(), 0);
    QCOMPARE(QApplication::focusWidget(), control(*dialog, name));
}

void TestUInfo::tabOrder()
{
    auto dialog = showDialog();
    const QList<QWidget *> forward{dialog->Valider, dialog->Annuler, dialog->project,
                                   dialog->language, dialog->Author};
    QCOMPARE(QApplication::focusWidget(), dialog->Author);
    for (QWidget *next : forward) {
        press(Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), next);
    }
    // Going back starts at size − 2 = 3: from Author, Shift+Tab reaches language, project,
    // Annuler, then Valider.
    for (qsizetype i = forward.size() - 2; i >= 0; --i) {
        press(Qt::Key_Backtab, Qt::ShiftModifier);
        QCOMPARE(QApplication::focusWidget(), forward.at(i));
    }
}

void TestUInfo::editProjectInfoHandsBack_data()
{
    QTest::addColumn<QString>("how");
    // Each "|" part is typed into the focused control and followed by a Tab, in the order Author,
    // Valider, Annuler, project, language. Example "|||Demo|e": Author keeps " Jean ", the two
    // buttons take nothing, project becomes "Demo", and language completes to "espagnol".
    QTest::addColumn<QString>("keys"); // typed into Author, Tab, Tab, Tab, project, Tab, language
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<QStringList>("handedBack"); // project, author, language

    // The spaces are kept as passed: Valider with no typing hands back exactly these strings, with
    // no trimming.
    const QStringList passed{"  Menus ", " Jean ", "Klingon "};
    QTest::newRow("Valider keeps the texts as passed, spaces and all")
        << "Valider" << "" << true << passed;
    QTest::newRow("Valider with completed language")
        << "Valider" << "|||Demo|e" << true << QStringList({"Demo", " Jean ", "espagnol"});
    QTest::newRow("Valider with unknown language")
        << "Valider" << "Ana|||x|Fr" << true << QStringList({"x", "Ana", "Fr"});
    // Each "\b" deletes the whole selected text, so all three fields come back empty.
    QTest::newRow("Valider with everything emptied")
        << "Valider" << "\b|||\b|\b" << true << QStringList({"", "", ""});
    QTest::newRow("Annuler leaves them") << "Annuler" << "Ana|||x|e" << false << passed;
    QTest::newRow("Escape leaves them") << "Escape" << "Ana|||x|e" << false << passed;
    QTest::newRow("close box leaves them") << "close" << "Ana|||x|e" << false << passed;
}

void TestUInfo::editProjectInfoHandsBack()
{
    QFETCH(QString, how);
    QFETCH(QString, keys);
    QFETCH(bool, accepted);
    QFETCH(QStringList, handedBack);

    QTemporaryDir program;
    QVERIFY(program.isValid());
    // The QPointer turns null when the dialog is destroyed, which the check after EditProjectInfo
    // relies on.
    QPointer<TFInfo> seen;
    // The callback runs while EditProjectInfo's modal dialog is shown. A failed QCOMPARE inside it
    // returns only from the lambda.
    FWatch.WhenShown([&](TFInfo *dialog) {
        seen = dialog;
        QCOMPARE(QApplication::focusWidget(), dialog->Author);
        QCOMPARE(dialog->Author->text(), QStringLiteral(" Jean "));
        QCOMPARE(dialog->project->currentText(), QStringLiteral("  Menus "));
        QCOMPARE(dialog->language->currentText(), QStringLiteral("Klingon "));
        // Each field typed over from its start, the old text selected first.
        for (const QString &part : keys.split(u'|')) {
            // Buttons are neither line edits nor combos, so on them nothing is selected and an
            // empty part types nothing.
            if (auto *edit = qobject_cast<QLineEdit *>(QApplication::focusWidget()))
                edit->selectAll();
            else if (auto *box = qobject_cast<QComboBox *>(QApplication::focusWidget()))
                box->lineEdit()->selectAll();
            if (!part.isEmpty())
                type(part);
            press(Qt::Key_Tab);
        }
        if (how == QLatin1String("Escape"))
            press(Qt::Key_Escape);
        else if (how == QLatin1String("close"))
            dialog->close();
        else
            QTest::mouseClick(how == QLatin1String("Valider") ? dialog->Valider : dialog->Annuler,
                              Qt::LeftButton);
    });

    QString project = QStringLiteral("  Menus ");
    QString author = QStringLiteral(" Jean ");
    QString language = QStringLiteral("Klingon ");
    // The three strings are passed by reference and hold the values handed back; the result tells
    // whether the dialog was accepted. The program folder is passed with a trailing slash.
    const bool result = EditProjectInfo(project, author, language, program.path() + u'/');
    QVERIFY(!seen); // destroyed on the way out
    QCOMPARE(result, accepted);
    QCOMPARE(QStringList({project, author, language}), handedBack);
}

void TestUInfo::projectList_data()
{
    // Example from the first row: "Old.lng/" is a folder yet is listed as "Old", and ".lng" gives
    // an empty name. "readme.txt", "Notes.lngx" and the folder "Other/" are left out.
    QTest::addColumn<QStringList>("files");   // made in Translate/; a final "/" makes a folder
    QTest::addColumn<bool>("makeTranslate");
    QTest::addColumn<QString>("passed");
    QTest::addColumn<QStringList>("names");   // in any order
    // "*" stands for whatever item comes first, because the order is checked in projectListOrder,
    // not here.
    QTest::addColumn<QString>("text");        // "*" for the first item listed

    QTest::newRow("reference files, folder and bare extension")
        << QStringList({"Demo.lng", "Test.beta.lng", "Old.lng/", ".lng", "readme.txt",
                        "Notes.lngx", "Other/"})
        << true << "" << QStringList({"Demo", "Test.beta", "Old", ""}) << "*";
    QTest::newRow("upper-case extension") << QStringList({"MENU.LNG"}) << true << ""
                                          << QStringList({"MENU"}) << "MENU";
    QTest::newRow("passed name wins over the list") << QStringList({"Demo.lng"}) << true
                                                    << "Autre" << QStringList({"Demo"})
                                                    << "Autre";
    QTest::newRow("empty Translate") << QStringList() << true << "" << QStringList() << "";
    // A missing Translate folder gives an empty list, just as an empty one does; a passed name is
    // still shown.
    QTest::newRow("missing Translate") << QStringList() << false << "" << QStringList() << "";
    QTest::newRow("missing Translate, passed name") << QStringList() << false << "Demo"
                                                    << QStringList() << "Demo";
}

void TestUInfo::projectList()
{
    QFETCH(QStringList, files);
    QFETCH(bool, makeTranslate);
    QFETCH(QString, passed);
    QFETCH(QStringList, names);
    QFETCH(QString, text);

    QTemporaryDir program;
    QVERIFY(program.isValid());
    const QString translate = program.path() + QStringLiteral("/Translate/");
    if (makeTranslate)
        QVERIFY(QDir().mkpath(translate));
    for (const QString &file : files) {
        if (file.endsWith(u'/'))
            QVERIFY(QDir().mkpath(translate + file));
        else
            touch(translate + file);
    }

    QStringList listed;
    QString shown;
    FWatch.WhenShown([&](TFInfo *dialog) {
        listed = ItemsOf(dialog->project);
        shown = dialog->project->currentText();
        // Escape cancels, so EditProjectInfo returns false, as the next check expects.
        press(Qt::Key_Escape);
    });
    QString project = passed, author, language;
    QVERIFY(!EditProjectInfo(project, author, language, program.path() + u'/'));

    // Turns "*" into the first item actually listed before the shown text is compared.
    if (text == QLatin1String("*")) {
        QVERIFY(!listed.isEmpty());
        text = listed.first();
    }
    QCOMPARE(shown, text);
    // Both sides are sorted because the names may come in any order.
    QStringList sortedListed = listed;
    sortedListed.sort();
    names.sort();
    QCOMPARE(sortedListed, names);
}

// The projects are listed as a folder listing of the desktop sorts them: accents and case as a
// French reader takes them, numbers by value; the first one is proposed.
void TestUInfo::projectListOrder()
{
    QTemporaryDir program;
    QVERIFY(program.isValid());
    const QString translate = program.path() + QStringLiteral("/Translate/");
    QVERIFY(QDir().mkpath(translate));
    // A plain code-point sort would put "Beta" before "abc", put the accented names after "zèbre",
    // and put "Projet10" before "Projet2". Ignoring case and accents places "éclair" before
    // "Écran" ("ecl" < "ecr").
    for (const char *name : {"zèbre", "Projet10", "Écran", "abc", "Projet2", "éclair", "Beta"})
        touch(translate + QString::fromUtf8(name) + QStringLiteral(".lng"));

    QStringList listed;
    QString shown;
    FWatch.WhenShown([&](TFInfo *dialog) {
        listed = ItemsOf(dialog->project);
        shown = dialog->project->currentText();
        press(Qt::Key_Escape);
    });
    QString project, author, language;
    QVERIFY(!EditProjectInfo(project, author, language, program.path() + u'/'));
    QCOMPARE(listed, QStringList({"abc", "Beta", "éclair", "Écran", "Projet2", "Projet10",
                                  "zèbre"}));
    // With no name passed, the first listed project becomes the text.
    QCOMPARE(shown, QStringLiteral("abc"));
}

QTEST_MAIN(TestUInfo)
#include "tst_uinfo.moc"
