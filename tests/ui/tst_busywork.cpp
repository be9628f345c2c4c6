// Long work in the window: the start that reads the project once the window is on screen, and
// the busy work that keeps the window drawn while it ignores the translator's input (busy cursor
// at once, a progress dialog later, "Annuler" where the work can stop).
#include "BusyWork.h"
#include "EFileError.h"
#include "TApplication.h"
#include "TSheetModel.h"
#include "WindowFixture.h"
#include "XiButton.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <atomic>
#include <thread>

namespace {

const QString Reference = QStringLiteral("[::Projet Info::]\nAuthor=Équipe\n[Main]\nTitle=Fichier\n"
                                         "[Menu]\nOpen=Ouvrir\n");
const QString Translation = QStringLiteral("[::Projet Info::]\nAuthor=Jane\n[Main]\nTitle=File\n");

// Remembers what the window held when it was first painted.
class TFirstPaint : public QObject
{
public:
    TFirstPaint(TLngTranslate *Window) : FWindow(Window) { Window->installEventFilter(this); }
    bool Painted = false;
    bool ProjectThen = false;

protected:
    bool eventFilter(QObject *, QEvent *Event) override
    {
        if (Event->type() == QEvent::Paint && !Painted) {
            Painted = true;
            ProjectThen = FWindow->FProject != nullptr;
        }
        return false;
    }

private:
    TLngTranslate *FWindow;
};

// Whether the sheet list has been drawn without the loading note since it went.
class TListDrawnPlain : public QObject
{
public:
    TListDrawnPlain(QComboBox *List) : FList(List) { List->installEventFilter(this); }
    bool Drawn = false;

protected:
    bool eventFilter(QObject *, QEvent *Event) override
    {
        if (Event->type() == QEvent::Paint && FList->placeholderText().isEmpty())
            Drawn = true;
        return false;
    }

private:
    QComboBox *FList;
};

// Waits in the work until the test lets it go.
void WaitFor(const std::atomic<bool> &Go)
{
    while (!Go)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
}

} // namespace

class TestBusyWork : public QObject
{
    Q_OBJECT

private slots:
    void cleanup() { TBusyWork::SetDialogDelay(500); }

    // The program's start: the window is drawn before the project is read, the sheet list
    // saying that it is loading; then the project shows as a start shows it (nothing counts as
    // an edit, "Nouveau" keeps the focus), or a file that cannot be read is reported.
    void startAfterTheFirstPaint_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<bool>("last");     // the settings file names the translation
        QTest::addColumn<QString>("shows"); // "project", "error" or "nothing"
        QTest::newRow("the file named") << "Anglais/Demo.lng" << true << "project";
        QTest::newRow("the file shown last") << "" << true << "project";
        QTest::newRow("a missing file is reported") << "Anglais/Neuf.lng" << true << "error";
        QTest::newRow("nothing shown last") << "" << false << "nothing";
    }
    void startAfterTheFirstPaint()
    {
        QFETCH(QString, file);
        QFETCH(bool, last);
        QFETCH(QString, shows);
        TWindowFixture fx;
        fx.WriteLng(QStringLiteral("Translate/Demo.lng"), Reference);
        fx.WriteLng(QStringLiteral("Anglais/Demo.lng"), Translation);
        if (last)
            fx.WriteLng(QStringLiteral("velmora.ini"),
                        QStringLiteral("[projet]\nlast=%1\n").arg(fx.Path(QStringLiteral("Anglais/Demo.lng"))));
        auto w = fx.NewWindow(false, false);
        TFirstPaint paint(w.get());
        TListDrawnPlain list(w->Fiches);
        w->StartOnceShown(file.isEmpty() ? QString() : fx.Path(file));
        QVERIFY(w->StartPending());
        QCOMPARE(w->Fiches->placeholderText(), QStringLiteral("Chargement du projet…"));
        QVERIFY(!w->FProject);
        w->show();
        QApplication::setActiveWindow(w.get());
        w->WaitUntilLoaded();
        QVERIFY(paint.Painted);
        QVERIFY(!paint.ProjectThen);
        QVERIFY(!w->StartPending());
        QCOMPARE(w->Fiches->placeholderText(), QString());
        // The note is gone from the screen too, with or without sheets to show in its place.
        QTRY_VERIFY(list.Drawn);
        if (shows == QLatin1String("project")) {
            QVERIFY(fx.Errors.isEmpty());
            QCOMPARE(ItemsOf(w->Fiches), (QStringList{QStringLiteral("Main"), QStringLiteral("Menu")}));
            QCOMPARE(w->TAuteur->text(), QStringLiteral("Jane"));
            QCOMPARE(w->SheetModel()->Translation(0), QStringLiteral("File"));
            QVERIFY(!w->save->isEnabled());
            QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(w->XiButton1));
        } else {
            QCOMPARE(fx.Errors.size(), shows == QLatin1String("error") ? 1 : 0);
            if (shows == QLatin1String("error"))
                QVERIFY(fx.Errors[0].second.contains(fx.Path(file)));
            QVERIFY(!w->FProject);
            QCOMPARE(w->Fiches->count(), 0);
        }
    }

    // While the work runs, the window is drawn but takes no key: the typing is lost, not kept
    // for later; the busy cursor shows at once and goes with the work.
    void inputIgnoredWhileBusy()
    {
        QWidget window;
        auto *edit = new QLineEdit(&window);
        window.show();
        QApplication::setActiveWindow(&window);
        QVERIFY(QTest::qWaitForWindowActive(&window));
        edit->setFocus();
        std::atomic<bool> go(false);
        bool busyCursor = false;
        bool running = false;
        QTimer::singleShot(10, &window, [&] {
            busyCursor = QGuiApplication::overrideCursor()
                && QGuiApplication::overrideCursor()->shape() == Qt::WaitCursor;
            running = TBusyWork::Running();
            QTest::keyClicks(edit, QStringLiteral("abc"));
            go = true;
        });
        TBusyWork::Run(&window, QStringLiteral("Travail"), [&] { WaitFor(go); });
        QVERIFY(busyCursor);
        QVERIFY(running);
        QCOMPARE(edit->text(), QString());
        QVERIFY(!QGuiApplication::overrideCursor());
        QVERIFY(!TBusyWork::Running());
        QTest::keyClicks(edit, QStringLiteral("abc"));
        QCOMPARE(edit->text(), QStringLiteral("abc"));
    }

    // A shortcut of the window pressed meanwhile runs nothing.
    void shortcutsWaitWhileBusy()
    {
        QWidget window;
        auto *edit = new QLineEdit(&window);
        int ran = 0;
        auto *action = new QAction(&window);
        action->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_U));
        QObject::connect(action, &QAction::triggered, &window, [&] { ++ran; });
        window.addAction(action);
        window.show();
        QApplication::setActiveWindow(&window);
        QVERIFY(QTest::qWaitForWindowActive(&window));
        edit->setFocus();
        std::atomic<bool> go(false);
        QTimer::singleShot(10, &window, [&] {
            QTest::keyClick(edit, Qt::Key_U, Qt::ControlModifier);
            go = true;
        });
        TBusyWork::Run(&window, QStringLiteral("Travail"), [&] { WaitFor(go); });
        QCOMPARE(ran, 0);
        QTest::keyClick(edit, Qt::Key_U, Qt::ControlModifier);
        QCOMPARE(ran, 1);
    }

    // After its delay a progress dialog shows over the window; with a stop flag it offers
    // "Annuler", which sets the flag, and the dialog goes with the work. Without one, it has no
    // button: such work cannot stop half done.
    void progressDialog_data()
    {
        QTest::addColumn<bool>("canStop");
        QTest::newRow("with Annuler") << true;
        QTest::newRow("without") << false;
    }
    void progressDialog()
    {
        QFETCH(bool, canStop);
        QWidget window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        TBusyWork::SetDialogDelay(0);
        std::atomic<bool> stop(false);
        std::atomic<bool> go(false);
        QString label;
        QStringList buttons;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, &window, [&] {
            auto *dialog = window.findChild<QProgressDialog *>(QStringLiteral("BusyProgress"));
            if (!dialog || !dialog->isVisible())
                return;
            poll.stop();
            label = dialog->labelText();
            for (QPushButton *button : dialog->findChildren<QPushButton *>())
                if (button->isVisible())
                    buttons << button->text();
            if (canStop && !buttons.isEmpty())
                QTest::mouseClick(dialog->findChildren<QPushButton *>().value(0), Qt::LeftButton);
            else
                go = true;
        });
        poll.start(5);
        TBusyWork::Run(&window, QStringLiteral("Remplissage…"), [&] {
            while (!stop && !go)
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }, canStop ? &stop : nullptr);
        QCOMPARE(label, QStringLiteral("Remplissage…"));
        QCOMPARE(buttons, canStop ? QStringList{QStringLiteral("Annuler")} : QStringList());
        QCOMPARE(bool(stop), canStop);
        QVERIFY(!window.findChild<QProgressDialog *>(QStringLiteral("BusyProgress")));
    }

    // What the work throws comes out of Run, the window as it was.
    void failureComesThrough()
    {
        QWidget window;
        QVERIFY_THROWS_EXCEPTION(EFileError, TBusyWork::Run(&window, QStringLiteral("Lecture"), [] {
            throw EFileError(QStringLiteral("Cannot open file \"x\""));
        }));
        QVERIFY(!QGuiApplication::overrideCursor());
        QVERIFY(!TBusyWork::Running());
    }
};

VELMORA_GUI_TEST_MAIN(TestBusyWork)
#include "tst_busywork.moc"
