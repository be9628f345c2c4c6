// The recovery journal in the window: translations committed in the grid survive a kill, come
// back with "Reprendre" (or go with "Ignorer"), and a save or a clean close clears them.
#include "ErrorReport.h"
#include "LngJournal.h"
#include "ResumeQuestion.h"
#include "TApplication.h"
#include "TSheetGrid.h"
#include "TSheetModel.h"
#include "WindowFixture.h"

#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTest>

#include <csignal>
#include <unistd.h>

namespace {

const QString Reference = QStringLiteral(
    "[::Projet Info::]\n"
    "Author=Équipe\n"
    "Language=Français\n"
    "[Main]\n"
    "Title=Fenêtre\n"
    "Greeting=Bonjour\n"
    "Count=Nombre\n"
    "[Other]\n"
    "Quit=Quitter\n"
    "Help=Aide\n");

const QString Translation = QStringLiteral(
    "[::Projet Info::]\n"
    "Author=Ann\n"
    "Language=Anglais\n"
    "[Main]\n"
    "Title=Window\n");

const QString DemoFile = QStringLiteral("Anglais/Demo.lng");

void WriteDemo(const TWindowFixture &Fx)
{
    Fx.WriteLng(QStringLiteral("Translate/Demo.lng"), Reference);
    Fx.WriteLng(DemoFile, Translation);
}

QString JournalOf(const QString &Folder)
{
    return TLngJournal::PathFor(Folder + QStringLiteral("velmora.ini"));
}

// The translator's work of the killed process: a cell typed and left, and Ctrl+B on the next
// one, both committed; the grid's cell of the third row is typed into and not left.
void TypeInto(TLngTranslate &Window)
{
    TWindowFixture::ClickCell(Window, 1, 1);
    TWindowFixture::Type(QStringLiteral("Hello = you\\n"));
    TWindowFixture::ClickCell(Window, 2, 1);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_B, Qt::ControlModifier);
}

// The child process: opens the translation in Folder as "velmora FILE" would, types, and is
// killed with SIGKILL, so that no destructor, close or save runs.
int RunKilledChild(const QString &Folder)
{
    TLngTranslate window(Folder, Folder + QStringLiteral("velmora.ini"));
    RunGuarded([&] { window.FormCreate(Folder + DemoFile); });
    window.show();
    QApplication::setActiveWindow(&window);
    if (!QTest::qWaitForWindowActive(&window))
        return 3;
    TypeInto(window);
    ::kill(::getpid(), SIGKILL);
    return 4;
}

} // namespace

class TestJournal : public QObject
{
    Q_OBJECT

private slots:
    void killedProcessLosesNothing();
    void answer_data();
    void answer();
    void entriesThatNoLongerFit();
    void nothingFits();
    void saveClearsOnlyItsFile();
    void failedSaveKeepsEntries();
    void close_data();
    void close();
    void journalCannotBeWritten();
};

void TestJournal::killedProcessLosesNothing()
{
    TWindowFixture fx;
    WriteDemo(fx);
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedChannels);
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--killed-child"), fx.Folder});
    QVERIFY(child.waitForFinished(60000));
    QCOMPARE(child.exitStatus(), QProcess::CrashExit);
    QCOMPARE(child.exitCode(), int(SIGKILL));
    // The translation file is as it was; the journal holds both committed translations.
    QCOMPARE(fx.ReadLng(DemoFile), Translation.trimmed() + u'\n');

    auto w = fx.NewWindow();
    QCOMPARE(fx.ResumeQuestions.size(), 1);
    QCOMPARE(fx.ResumeQuestions[0].second,
             QStringLiteral("Velmora s'est arrêté sans enregistrer 2 traductions de « Demo » "
                            "(Anglais). Les reprendre ?"));
    QCOMPARE(w->SheetModel()->Translation(1), QStringLiteral("Hello = you\\n"));
    QCOMPARE(w->SheetModel()->Translation(2), QStringLiteral("Nombre"));
    QVERIFY(w->save->isEnabled());
    QTest::mouseClick(w->save, Qt::LeftButton);
    QCOMPARE(fx.Errors, {});
    QCOMPARE(fx.ReadLng(DemoFile),
             QStringLiteral("[::Projet Info::]\nAuthor=Ann\nLanguage=Anglais\n\n"
                            "[Main]\nTitle=Window\nGreeting=Hello = you\\n\nCount=Nombre\n\n"));
    QVERIFY(!QFile::exists(JournalOf(fx.Folder)));
}

void TestJournal::answer_data()
{
    QTest::addColumn<bool>("resume");
    QTest::newRow("Reprendre") << true;
    QTest::newRow("Ignorer") << false;
}

void TestJournal::answer()
{
    QFETCH(bool, resume);
    TWindowFixture fx;
    WriteDemo(fx);
    {
        auto w = fx.NewWindow();
        TWindowFixture::ChooseFile(*w, fx.Path(DemoFile));
        TypeInto(*w);
        // On the disk at once, read by a reader of its own.
        QCOMPARE(TLngJournal(JournalOf(fx.Folder)).EntriesOf(fx.Path(DemoFile)).size(), 2);
        // The window goes without closing: as after a kill.
    }
    fx.Resume = resume;
    auto w = fx.NewWindow();
    QCOMPARE(fx.ResumeQuestions.size(), 1);
    QCOMPARE(w->SheetModel()->Translation(0), QStringLiteral("Window"));
    QCOMPARE(w->SheetModel()->Translation(1), resume ? QStringLiteral("Hello = you\\n") : "");
    QCOMPARE(w->SheetModel()->Translation(2), resume ? QStringLiteral("Nombre") : "");
    QCOMPARE(w->save->isEnabled(), resume);
    QCOMPARE(TLngJournal(JournalOf(fx.Folder)).EntriesOf(fx.Path(DemoFile)).size(),
             resume ? 2 : 0);
    // The sheet list counts what came back.
    QCOMPARE(w->Fiches->itemData(0, Qt::UserRole + 12).toInt(), resume ? 3 : 1);
    QCOMPARE(fx.Errors, {});
    // Opened again in the same run, the file asks no more once answered "Ignorer".
    w.reset();
    fx.NewWindow();
    QCOMPARE(fx.ResumeQuestions.size(), resume ? 2 : 1);
}

void TestJournal::entriesThatNoLongerFit()
{
    TWindowFixture fx;
    WriteDemo(fx);
    const QString file = fx.Path(DemoFile);
    TLngJournal(JournalOf(fx.Folder))
        .Append({{file, "Main", "Count", "Number"},
                 {file, "Main", "Removed", "Gone text"},
                 {file, "Vanished", "Quit", "Gone sheet"},
                 {file, "Other", "Quit", "Quit"},
                 {file, "Other", "Help", "Line\nbreak"},
                 {file, "Main", "Greeting", "Two\nlines"},
                 {file, "Main", "Title", ""}});
    auto w = fx.NewWindow(false);
    TWindowFixture::ChooseFile(*w, file);
    QCOMPARE(fx.ResumeQuestions.size(), 1);
    QVERIFY(fx.ResumeQuestions[0].second.contains(QStringLiteral(" 7 traductions ")));
    // The shown sheet takes its entries, the one its file cannot carry included, which the
    // grid holds as typed; a cleared cell removes its translation, as when it is saved.
    QCOMPARE(w->SheetModel()->Translations(),
             QStringList({"", "Two\nlines", "Number"}));
    // What found no place is named.
    QCOMPARE(fx.Errors.size(), 1);
    const QString note = fx.Errors[0].second;
    QVERIFY2(note.contains(QStringLiteral("« Main », « Removed » : « Gone text »")), qPrintable(note));
    QVERIFY2(note.contains(QStringLiteral("« Vanished », « Quit » : « Gone sheet »")), qPrintable(note));
    QVERIFY2(note.contains(QStringLiteral("« Other », « Help »")), qPrintable(note));
    QVERIFY(!note.contains(QStringLiteral("Number")));
    fx.Errors.clear();

    // The other sheet shows its entry from the document.
    TWindowFixture::ChooseSheet(*w, 1);
    // Leaving the sheet saves it: the line break is refused and the translator stays.
    QCOMPARE(w->Fiches->currentIndex(), 0);
    QCOMPARE(fx.Errors.size(), 1);
    TWindowFixture::ClickCell(*w, 1, 1);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
    TWindowFixture::Type(QStringLiteral("Hi"));
    TWindowFixture::ChooseSheet(*w, 1);
    QCOMPARE(w->Fiches->currentIndex(), 1);
    QCOMPARE(w->SheetModel()->Translation(0), QStringLiteral("Quit"));
    QCOMPARE(fx.ReadLng(DemoFile),
             QStringLiteral("[::Projet Info::]\nAuthor=Ann\nLanguage=Anglais\n\n"
                            "[Main]\nCount=Number\nGreeting=Hi\n\n"
                            "[Other]\nQuit=Quit\n\n"));
    QVERIFY(!QFile::exists(JournalOf(fx.Folder)));
}

void TestJournal::nothingFits()
{
    // Taken back, nothing finds a place: the sheet stays unmodified and the entry is named.
    TWindowFixture fx;
    WriteDemo(fx);
    const QString file = fx.Path(DemoFile);
    TLngJournal(JournalOf(fx.Folder)).Append({{file, "Main", "Removed", "Gone text"}});
    auto w = fx.NewWindow(false);
    TWindowFixture::ChooseFile(*w, file);
    QCOMPARE(fx.ResumeQuestions.size(), 1);
    QVERIFY(fx.ResumeQuestions[0].second.contains(QStringLiteral(" 1 traduction de ")));
    QVERIFY(fx.ResumeQuestions[0].second.endsWith(QStringLiteral("La reprendre ?")));
    QVERIFY(!w->save->isEnabled());
    QCOMPARE(fx.Errors.size(), 1);
    QVERIFY(fx.Errors[0].second.contains(QStringLiteral("« Main », « Removed » : « Gone text »")));
}

void TestJournal::saveClearsOnlyItsFile()
{
    TWindowFixture fx;
    WriteDemo(fx);
    const QString other = fx.Path(QStringLiteral("Deutsch/Demo.lng"));
    const TLngJournal journal(JournalOf(fx.Folder));
    journal.Append({{other, "Main", "Title", "Fenster"}});
    auto w = fx.NewWindow();
    TWindowFixture::ChooseFile(*w, fx.Path(DemoFile));
    EditFirstCell(*w, QStringLiteral("Main window"));
    TWindowFixture::ClickCell(*w, 1, 1);
    QCOMPARE(journal.EntriesOf(fx.Path(DemoFile)).size(), 1);
    QTest::mouseClick(w->save, Qt::LeftButton);
    QCOMPARE(journal.EntriesOf(fx.Path(DemoFile)), {});
    QCOMPARE(journal.EntriesOf(other), QList<TLngJournalEntry>({{other, "Main", "Title", "Fenster"}}));
}

void TestJournal::failedSaveKeepsEntries()
{
    TWindowFixture fx;
    WriteDemo(fx);
    fx.WriteLng(QStringLiteral("Translate/Demo.lng"), Reference);
    auto w = fx.NewWindow();
    const QString path = fx.OpenUnsavable(*w, QStringLiteral("Kept"));
    TWindowFixture::ClickCell(*w, 1, 1);
    QTest::mouseClick(w->save, Qt::LeftButton);
    QCOMPARE(fx.Errors.size(), 1);
    const TLngJournal journal(JournalOf(fx.Folder));
    QCOMPARE(journal.EntriesOf(path), QList<TLngJournalEntry>({{path, "Main", "Title", "Kept"}}));
    // Closing goes on without the save: the entry stays for the next start.
    fx.GoOn = true;
    QVERIFY(w->close());
    QCOMPARE(journal.EntriesOf(path).size(), 1);
}

void TestJournal::close_data()
{
    QTest::addColumn<bool>("edit");
    QTest::newRow("after an edit, saved on close") << true;
    QTest::newRow("nothing to save") << false;
}

void TestJournal::close()
{
    QFETCH(bool, edit);
    TWindowFixture fx;
    WriteDemo(fx);
    const QString file = fx.Path(DemoFile);
    const TLngJournal journal(JournalOf(fx.Folder));
    // An entry left by an earlier run, dropped with "Ignorer" or saved with the edit.
    journal.Append({{file, "Other", "Quit", "Quit"}});
    fx.Resume = edit;
    auto w = fx.NewWindow(false);
    TWindowFixture::ChooseFile(*w, file);
    if (edit) {
        EditFirstCell(*w, QStringLiteral("Main window"));
        TWindowFixture::ClickCell(*w, 1, 1);
    }
    QVERIFY(w->close());
    QCOMPARE(fx.Errors, {});
    QVERIFY(!QFile::exists(journal.Path()));
    QCOMPARE(fx.ReadLng(DemoFile).contains(QStringLiteral("Quit=Quit")), edit);
}

void TestJournal::journalCannotBeWritten()
{
    TWindowFixture fx;
    WriteDemo(fx);
    QVERIFY(QDir().mkpath(JournalOf(fx.Folder)));
    auto w = fx.NewWindow();
    TWindowFixture::ChooseFile(*w, fx.Path(DemoFile));
    EditFirstCell(*w, QStringLiteral("One"));
    TWindowFixture::ClickCell(*w, 1, 1);
    TWindowFixture::Type(QStringLiteral("Two"));
    TWindowFixture::ClickCell(*w, 2, 1);
    // Told once, and typing goes on.
    QCOMPARE(fx.Errors.size(), 1);
    QCOMPARE(fx.Errors[0].second,
             QStringLiteral("Cannot write the recovery journal \"%1\". Is a directory.")
                 .arg(JournalOf(fx.Folder)));
    QCOMPARE(w->SheetModel()->Translation(1), QStringLiteral("Two"));
    QTest::mouseClick(w->save, Qt::LeftButton);
    QVERIFY(fx.ReadLng(DemoFile).contains(QStringLiteral("Greeting=Two")));
}

int main(int argc, char *argv[])
{
    TApplication application(argc, argv);
    application.SetTitle(ApplicationTitleFor(QCoreApplication::applicationFilePath()));
    application.setStyle(QStringLiteral("Fusion"));
    if (argc == 3 && QByteArray(argv[1]) == "--killed-child")
        return RunKilledChild(QString::fromLocal8Bit(argv[2]));
    TestJournal test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_journal.moc"
