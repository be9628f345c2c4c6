// Keys typed while a sheet is being written go on once it is: into the widget that has the keys
// after the command (the next cell after Ctrl+J), shortcuts running then; never into a question
// and never after a failed save.
#include "BusyWork.h"
#include "EFileError.h"
#include "TApplication.h"
#include "TFileLock.h"
#include "TSheetGrid.h"
#include "TSheetModel.h"
#include "TTypeAhead.h"
#include "WindowFixture.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QFileDialog>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <QToolTip>

#include <atomic>
#include <thread>

namespace {

// Waits in the work until the test lets it go.
void WaitFor(const std::atomic<bool> &Go)
{
    while (!Go)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
}

// Main: "Open" and "Close" untranslated. Menu and Last: nothing translated.
const QString Reference = QStringLiteral("[Main]\nTitle=Fichier\nOpen=Ouvrir\nClose=Fermer\n"
                                         "[Menu]\nQuit=Quitter\n"
                                         "[Last]\nAgain=Encore\nHelp=Aide\n");
const QString Translation = QStringLiteral("[Main]\nTitle=File\n");

} // namespace

class TestTypeAhead : public QObject
{
    Q_OBJECT

private slots:
    void init() { QToolTip::hideText(); }
    void cleanup() { TBusyWork::SetDialogDelay(500); }

    // Keys typed into one field while the work runs, the focus moved to another after it (as a
    // command that saves and then leads to the next cell): where do they land?
    void keysGoOnAfterTheWork_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("after");   // what follows the work
        QTest::addColumn<QString>("first");   // the field typed into during the work
        QTest::addColumn<QString>("second");  // the field that has the keys after it
        QTest::addColumn<int>("shortcuts");   // Ctrl+U runs
        QTest::newRow("into the widget that has the keys then")
            << "a b" << "focus moves" << "" << "a b" << 0;
        QTest::newRow("in the order typed, a shortcut running in its turn")
            << "x^Uy" << "focus moves" << "" << "xy" << 1;
        QTest::newRow("typed into the progress dialog")
            << "a b" << "focus moves, dialog" << "" << "a b" << 0;
        QTest::newRow("not after a failed work") << "a b" << "work fails" << "" << "" << 0;
        QTest::newRow("not into a modal dialog") << "a b" << "modal dialog" << "" << "" << 0;
        QTest::newRow("not into a window closed meanwhile") << "a b" << "window closes" << "" << ""
                                                          << 0;
    }
    void keysGoOnAfterTheWork()
    {
        QFETCH(QString, typed);
        QFETCH(QString, after);
        QFETCH(QString, first);
        QFETCH(QString, second);
        QFETCH(int, shortcuts);
        QWidget window;
        auto *one = new QLineEdit(&window);
        auto *two = new QLineEdit(&window);
        two->move(0, 40);
        int ran = 0;
        auto *action = new QAction(&window);
        action->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_U));
        QObject::connect(action, &QAction::triggered, &window, [&] { ++ran; });
        window.addAction(action);
        window.show();
        QApplication::setActiveWindow(&window);
        QVERIFY(QTest::qWaitForWindowActive(&window));
        one->setFocus();
        std::atomic<bool> go(false);
        // The keys go to the widget that has them, or to the progress dialog once it shows.
        const bool toDialog = after.endsWith(QLatin1String("dialog")) && after != QLatin1String("modal dialog");
        TBusyWork::SetDialogDelay(toDialog ? 0 : 500);
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, &window, [&] {
            QWidget *target = QApplication::focusWidget();
            if (toDialog) {
                target = window.findChild<QWidget *>(QStringLiteral("BusyProgress"));
                if (!target || !target->isVisible())
                    return;
            }
            poll.stop();
            for (const QString &part : typed.split(QLatin1Char('^'))) {
                if (part.startsWith(QLatin1Char('U'))) {
                    QTest::keyClick(target, Qt::Key_U, Qt::ControlModifier);
                    QTest::keyClicks(target, part.mid(1));
                } else {
                    QTest::keyClicks(target, part);
                }
            }
            go = true;
        });
        poll.start(1);
        QDialog question(&window);
        try {
            TTypeAhead typing(&window);
            TBusyWork::Run(&window, QStringLiteral("Enregistrement"), [&] {
                WaitFor(go);
                if (after == QLatin1String("work fails"))
                    throw EFileError(QStringLiteral("Cannot save file \"x\""));
            });
        } catch (const EFileError &) {
        }
        // Nothing typed meanwhile has run yet.
        QCOMPARE(one->text(), QString());
        QCOMPARE(ran, 0);
        two->setFocus();
        if (after == QLatin1String("window closes"))
            window.hide();
        if (after == QLatin1String("modal dialog")) {
            auto *field = new QLineEdit(&question);
            question.setModal(true);
            question.show();
            field->setFocus();
            QApplication::setActiveWindow(&question);
            QCoreApplication::processEvents();
            QCOMPARE(field->text(), QString());
        }
        QCoreApplication::processEvents();
        QCOMPARE(one->text(), first);
        QCOMPARE(two->text(), second);
        QCOMPARE(ran, shortcuts);
        // Later keys are the window's own again.
        question.hide();
        window.show();
        QApplication::setActiveWindow(&window);
        two->setFocus();
        QTest::keyClicks(two, QStringLiteral("z"));
        QCOMPARE(two->text(), second + QLatin1Char('z'));
    }

    // In the window: the translator types right after a command whose move saves the sheet
    // left (the save kept waiting here by a lock on the file, as another program's save would),
    // and the typing lands in the cell the command leads to, then saved there.
    void typingDuringTheSaveOfTheSheetLeft_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("where");   // sheet:row after it
        QTest::addColumn<QString>("saved");   // the line written for that row
        QTest::newRow("Ctrl+J past the project's end") << "Ctrl+J" << "Main:1" << "Open= a b";
        QTest::newRow("Ctrl+PgUp") << "Ctrl+PgUp" << "Menu:0" << "Quit= a b";
        QTest::newRow("Ctrl+S") << "Ctrl+S" << "Last:1" << "Help=Second a b";
    }
    void typingDuringTheSaveOfTheSheetLeft()
    {
        QFETCH(QString, command);
        QFETCH(QString, where);
        QFETCH(QString, saved);
        TWindowFixture fx;
        fx.WriteLng(QStringLiteral("Translate/Demo.lng"), Reference);
        fx.WriteLng(QStringLiteral("Anglais/Demo.lng"), Translation);
        const QString path = fx.Path(QStringLiteral("Anglais/Demo.lng"));
        auto w = fx.NewWindow();
        w->SetOpenDialogRunner([path](QFileDialog &Dialog) {
            Dialog.selectFile(path);
            return true;
        });
        TWindowFixture::ChooseFile(*w, path);
        TWindowFixture::ChooseSheet(*w, 2);
        const auto press = [](QKeyCombination Keys) {
            QTest::keyClick(QApplication::focusWidget(), Keys.key(), Keys.keyboardModifiers());
        };
        // The last sheet's two entries typed: the sheet is modified.
        press(Qt::CTRL | Qt::Key_J);
        TWindowFixture::Type(QStringLiteral("First"));
        press(Qt::CTRL | Qt::Key_J);
        TWindowFixture::Type(QStringLiteral("Second"));

        TFileLock lock(path);
        lock.Acquire();
        bool typedWhileSaving = false;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, w.get(), [&] {
            if (!TBusyWork::Running())
                return;
            poll.stop();
            typedWhileSaving = true;
            TWindowFixture::Type(QStringLiteral(" a b"));
            lock.Release();
        });
        poll.start(1);
        press(QKeySequence(command)[0]);
        poll.stop();
        lock.Release();
        QVERIFY(typedWhileSaving);
        QCOMPARE(w->Fiches->currentText() + QLatin1Char(':')
                     + QString::number(w->grid->currentIndex().row()),
                 where);
        QCoreApplication::processEvents();
        press(Qt::CTRL | Qt::Key_S);
        const QString file = fx.ReadLng(QStringLiteral("Anglais/Demo.lng"));
        QVERIFY2(file.contains(saved + QLatin1Char('\n')), qPrintable(file));
        QVERIFY2(file.contains(QStringLiteral("Again=First\n")), qPrintable(file));
        QVERIFY(fx.Errors.isEmpty());
    }
};

VELMORA_GUI_TEST_MAIN(TestTypeAhead)
#include "tst_typeahead.moc"
