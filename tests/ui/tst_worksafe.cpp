// What the window does so that no translation is lost or silently undone: changes made to the
// translation file outside the window are kept at its next save, what the question after a
// failed save says comes true, and a missing or changed reference file is said.
#include "TAtomicFile.h"
#include "TApplication.h"
#include "TSheetAids.h"
#include "TSheetGrid.h"
#include "TSheetModel.h"
#include "WindowFixture.h"

#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QPushButton>
#include <QScopeGuard>
#include <QTest>

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QString Reference = QStringLiteral(
    "[Main]\n"
    "Title=Fenêtre\n"
    "Quit=Quitter\n"
    "Open=Ouvrir\n"
    "[Options]\n"
    "Save=Enregistrer\n");

const QString Translation = QStringLiteral(
    "[Main]\n"
    "Title=Window\n"
    "Quit=Quit\n"
    "[Options]\n"
    "Save=Save\n");

enum Sheet { Main, Options };

// fsync failing for a folder, as on a disk that fails just after a save's rename.
int folderSyncFails(int fd)
{
    struct stat st;
    if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
        errno = EIO;
        return -1;
    }
    return ::fsync(fd);
}

// A change made by another program: velmora-lng, or a new file renamed over the old one as an
// editor saves.
void setOutside(const QString &path, const QString &section, const QString &key, const QString &value)
{
    QProcess p;
    p.start(QStringLiteral(VELMORA_LNG), {QStringLiteral("set"), path, section, key, value});
    QVERIFY(p.waitForFinished(30000));
    QCOMPARE(p.exitCode(), 0);
}

struct TWork
{
    TWindowFixture fx;
    std::unique_ptr<TLngTranslate> w;
    QString path;

    TWork()
    {
        fx.WriteLng(QStringLiteral("Translate/Demo.lng"), Reference);
        fx.WriteLng(QStringLiteral("Anglais/Demo.lng"), Translation);
        path = fx.Path(QStringLiteral("Anglais/Demo.lng"));
        w = fx.NewWindow();
        TWindowFixture::ChooseFile(*w, path);
    }

    TSheetModel *model() const { return w->SheetModel(); }
    QString file() const { return fx.ReadLng(QStringLiteral("Anglais/Demo.lng")); }

    void edit(int row, const QString &text) const
    {
        TWindowFixture::ClickCell(*w, row, 1);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
        if (text.isEmpty())
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Delete);
        else
            TWindowFixture::Type(text);
    }
};

} // namespace

class TestWorkSafe : public QObject
{
    Q_OBJECT
private slots:
    void outsideChangesAreKept_data();
    void outsideChangesAreKept();
    void outsideChangeOfAnotherSheet();
    void removedFileGetsTheWholeTranslation();
    void leaveQuestionSaysWhatBecomesOfTheEdits_data();
    void leaveQuestionSaysWhatBecomesOfTheEdits();
    void nextToReviewStaysAfterRester();
    void folderSyncFailureIsANote_data();
    void folderSyncFailureIsANote();
    void missingReferenceIsSaid();
    void changedReferenceIsSaid();
};

void TestWorkSafe::outsideChangesAreKept_data()
{
    QTest::addColumn<QString>("key");        // set outside while the window has Title edited
    QTest::addColumn<QString>("saved");
    QTest::addColumn<QString>("note");

    QTest::newRow("another entry")
        << "Quit"
        << "[Main]\nTitle=Caption\nQuit=Exit\n\n[Options]\nSave=Save\n\n"
        << "Le fichier de traduction avait été modifié hors de Velmora : ces modifications sont "
           "gardées avec les vôtres.";
    QTest::newRow("a new entry")
        << "Open"
        << "[Main]\nTitle=Caption\nQuit=Quit\nOpen=Exit\n\n[Options]\nSave=Save\n\n"
        << "Le fichier de traduction avait été modifié hors de Velmora : ces modifications sont "
           "gardées avec les vôtres.";
    QTest::newRow("the same entry: the window's text is written, and said")
        << "Title"
        << "[Main]\nTitle=Caption\nQuit=Quit\n\n[Options]\nSave=Save\n\n"
        << "1 entrée modifiée aussi hors de Velmora a été remplacée par votre traduction : "
           "fiche « Main », clé « Title »";
}

void TestWorkSafe::outsideChangesAreKept()
{
    QFETCH(QString, key);
    QFETCH(QString, saved);
    QFETCH(QString, note);
    TWork t;
    t.edit(0, QStringLiteral("Caption"));
    setOutside(t.path, QStringLiteral("Main"), key, QStringLiteral("Exit"));

    QTest::mouseClick(t.w->save, Qt::LeftButton);

    QVERIFY(t.fx.Errors.isEmpty());
    QCOMPARE(t.file(), saved);
    QCOMPARE(t.w->Aids()->LastNote(), note);
    // The grid shows the file as it now is, and stays on the row being worked on.
    QCOMPARE(t.model()->Translation(0), QStringLiteral("Caption"));
    QCOMPARE(t.model()->Translation(1), key == QLatin1String("Quit") ? QStringLiteral("Exit") : QStringLiteral("Quit"));
    QCOMPARE(t.model()->Translation(2), key == QLatin1String("Open") ? QStringLiteral("Exit") : QString());
    QCOMPARE(t.w->grid->currentIndex().row(), 0);

    // The next save, with nothing changed outside, writes the same and says nothing new.
    t.edit(2, QStringLiteral("Open"));
    QTest::mouseClick(t.w->save, Qt::LeftButton);
    QVERIFY(t.file().contains(QStringLiteral("Open=Open\n")));
    QVERIFY(t.file().contains(key == QLatin1String("Quit") ? QStringLiteral("Quit=Exit\n") : QStringLiteral("Quit=Quit\n")));
}

void TestWorkSafe::outsideChangeOfAnotherSheet()
{
    TWork t;
    t.edit(1, QStringLiteral("Exit"));
    setOutside(t.path, QStringLiteral("Options"), QStringLiteral("Save"), QStringLiteral("Store"));

    // Leaving the sheet saves it; the other sheet shows what was written outside.
    TWindowFixture::ChooseSheet(*t.w, Options);
    QVERIFY(t.fx.Errors.isEmpty());
    QCOMPARE(t.file(), QStringLiteral("[Main]\nTitle=Window\nQuit=Exit\n\n[Options]\nSave=Store\n\n"));
    QCOMPARE(t.model()->Translation(0), QStringLiteral("Store"));

    // Typing on, then leaving again, keeps it.
    t.edit(0, QStringLiteral("Store it"));
    TWindowFixture::ChooseSheet(*t.w, Main);
    QCOMPARE(t.file(), QStringLiteral("[Main]\nTitle=Window\nQuit=Exit\n\n[Options]\nSave=Store it\n\n"));
}

void TestWorkSafe::removedFileGetsTheWholeTranslation()
{
    TWork t;
    t.edit(0, QStringLiteral("Caption"));
    QVERIFY(QFile::remove(t.path));
    QTest::mouseClick(t.w->save, Qt::LeftButton);
    QVERIFY(t.fx.Errors.isEmpty());
    QCOMPARE(t.file(), QStringLiteral("[Main]\nTitle=Caption\nQuit=Quit\n\n[Options]\nSave=Save\n\n"));
}

void TestWorkSafe::leaveQuestionSaysWhatBecomesOfTheEdits_data()
{
    QTest::addColumn<QString>("text");     // typed into the first row of a file that cannot be saved
    QTest::addColumn<bool>("closing");     // the window is closed instead of another sheet chosen
    QTest::addColumn<QString>("says");
    QTest::addColumn<bool>("writtenLater");

    QTest::newRow("save failed: kept in memory")
        << "Caption" << false
        << "Ses modifications restent en mémoire et seront écrites par la prochaine sauvegarde réussie."
        << true;
    QTest::newRow("text refused: lost")
        << "Cap\ntion" << false << "Ses modifications seront perdues." << false;
    QTest::newRow("window closed")
        << "Caption" << true
        << "Ses modifications ne seront pas écrites dans le fichier ; Velmora vous les proposera "
           "au prochain démarrage."
        << false;
}

void TestWorkSafe::leaveQuestionSaysWhatBecomesOfTheEdits()
{
    QFETCH(QString, text);
    QFETCH(bool, closing);
    QFETCH(QString, says);
    QFETCH(bool, writtenLater);
    TWindowFixture fx;
    fx.WriteLng(QStringLiteral("Translate/Demo.lng"), Reference);
    auto w = fx.NewWindow();
    fx.GoOn = true;
    const QString path = fx.OpenUnsavable(*w, text.contains(u'\n') ? QStringLiteral("x") : text);
    if (text.contains(u'\n')) {
        // A line break pasted: the save refuses the text before any of it is written.
        TWindowFixture::ClickCell(*w, 0, 1);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
        QApplication::clipboard()->setText(text);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_V, Qt::ControlModifier);
        QVERIFY(QDir().mkpath(QFileInfo(path).absolutePath()));   // the file could be written
    }

    if (closing)
        QVERIFY(w->close());
    else
        TWindowFixture::ChooseSheet(*w, Options);

    QCOMPARE(fx.Questions.size(), 1);
    QVERIFY2(fx.Questions[0].second.endsWith(QStringLiteral("Continuer sans sauvegarder cette fiche ? ") + says),
             qPrintable(fx.Questions[0].second));
    if (closing) {
        // The recovery journal keeps them: the next start offers them again.
        w.reset();
        QVERIFY(QDir().mkpath(QFileInfo(path).absolutePath()));
        auto again = fx.NewWindow();
        QCOMPARE(fx.ResumeQuestions.size(), 1);
        QCOMPARE(again->SheetModel()->Translation(0), QStringLiteral("Caption"));
        return;
    }

    // What the question said: the next successful save writes the edits, or they are gone.
    QVERIFY(QDir().mkpath(QFileInfo(path).absolutePath()));
    TWindowFixture::ClickCell(*w, 0, 1);
    TWindowFixture::Type(QStringLiteral("Store"));
    TWindowFixture::ChooseSheet(*w, Main);
    const QString saved = fx.ReadLng(QStringLiteral("Nowhere/Demo.lng"));
    QVERIFY2(saved.contains(QStringLiteral("Save=Store\n")), qPrintable(saved));
    QCOMPARE(saved.contains(QStringLiteral("Title=")), writtenLater);
}

// Ctrl+J that would go on into the next sheet saves the sheet first; when that fails and the
// translator answers "Rester", the sheet, its rows and the edits stay.
void TestWorkSafe::nextToReviewStaysAfterRester()
{
    TWindowFixture fx;
    fx.WriteLng(QStringLiteral("Translate/Demo.lng"), Reference);
    auto w = fx.NewWindow();
    fx.GoOn = false;
    fx.OpenUnsavable(*w, QStringLiteral("Caption"));
    for (int row = 1; row < 3; ++row) {
        TWindowFixture::ClickCell(*w, row, 1);
        TWindowFixture::Type(QStringLiteral("Done"));
    }
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_J, Qt::ControlModifier);
    QCOMPARE(fx.Questions.size(), 1);
    QCOMPARE(w->Fiches->currentIndex(), int(Main));
    QCOMPARE(w->FProject->FSheet, QStringLiteral("Main"));
    QCOMPARE(w->SheetModel()->Translation(0), QStringLiteral("Caption"));
    QVERIFY(w->save->isEnabled());
}

void TestWorkSafe::folderSyncFailureIsANote_data()
{
    QTest::addColumn<bool>("leaving");          // saved by choosing another sheet, not "Sauvegarder"
    QTest::addColumn<bool>("changedOutside");

    QTest::newRow("Sauvegarder") << false << false;
    QTest::newRow("leaving the sheet") << true << false;
    QTest::newRow("Sauvegarder, file changed outside") << false << true;
}

// A folder that fails to sync after the rename: the sheet is saved, so the window says it in a
// note (after the note of a merge) and asks nothing; leaving the sheet goes on.
void TestWorkSafe::folderSyncFailureIsANote()
{
    QFETCH(bool, leaving);
    QFETCH(bool, changedOutside);
    TWork t;
    t.edit(0, QStringLiteral("Caption"));
    if (changedOutside)
        setOutside(t.path, QStringLiteral("Main"), QStringLiteral("Quit"), QStringLiteral("Exit"));

    TAtomicFile::TSystem &system = TAtomicFile::System();
    const TAtomicFile::TSystem real = system;
    const auto restore = qScopeGuard([&] { system = real; });
    system.fsync = folderSyncFails;
    if (leaving)
        TWindowFixture::ChooseSheet(*t.w, Options);
    else
        QTest::mouseClick(t.w->save, Qt::LeftButton);
    system = real;

    QVERIFY(t.fx.Errors.isEmpty());
    QVERIFY(t.fx.Questions.isEmpty());
    QString note = QStringLiteral("Saved \"%1\", but its folder could not be synced to the disk: a "
                                  "power cut could still bring back the earlier file. Input/output "
                                  "error").arg(t.path);
    if (changedOutside)
        note.prepend(QStringLiteral("Le fichier de traduction avait été modifié hors de Velmora : "
                                    "ces modifications sont gardées avec les vôtres.\n"));
    QCOMPARE(t.w->Aids()->LastNote(), note);
    QVERIFY(t.file().contains(QStringLiteral("Title=Caption\n")));
    QCOMPARE(t.file().contains(QStringLiteral("Quit=Exit\n")), changedOutside);
    QCOMPARE(t.w->Fiches->currentIndex(), leaving ? int(Options) : int(Main));
}

void TestWorkSafe::missingReferenceIsSaid()
{
    TWindowFixture fx;
    fx.WriteLng(QStringLiteral("Anglais/Renamed.lng"), Translation);
    auto w = fx.NewWindow();
    TWindowFixture::ChooseFile(*w, fx.Path(QStringLiteral("Anglais/Renamed.lng")));
    QVERIFY(fx.Errors.isEmpty());
    QCOMPARE(w->Aids()->LastNote(),
             QStringLiteral("Le fichier de référence « %1 » est introuvable : ce projet n'a aucune "
                            "fiche à traduire.")
                 .arg(fx.Path(QStringLiteral("Translate/Renamed.lng"))));
}

void TestWorkSafe::changedReferenceIsSaid()
{
    TWork t;
    const QString note = QStringLiteral("Le fichier de référence « %1 » a été modifié hors de Velmora : "
                                        "ses changements seront lus à la prochaine ouverture du projet.")
                             .arg(t.fx.Path(QStringLiteral("Translate/Demo.lng")));
    TWindowFixture::ChooseSheet(*t.w, Options);
    QVERIFY(t.w->Aids()->LastNote() != note);
    setOutside(t.fx.Path(QStringLiteral("Translate/Demo.lng")), QStringLiteral("Main"),
               QStringLiteral("New"), QStringLiteral("Nouveau"));
    TWindowFixture::ChooseSheet(*t.w, Main);
    QCOMPARE(t.w->Aids()->LastNote(), note);
    // Said once; shown again, the project reads the new reference.
    TWindowFixture::ChooseFile(*t.w, t.path);
    QCOMPARE(t.model()->rowCount(), 4);
}

VELMORA_GUI_TEST_MAIN(TestWorkSafe)
#include "tst_worksafe.moc"
