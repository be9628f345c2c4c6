// The main window: the start, the settings file, opening, closing and showing a project, the
// file-open dialog, the translation's author and language, and how failures leave the window.
#include "TApplication.h"
#include "TSheetGrid.h"
#include "TSheetModel.h"
#include "WindowFixture.h"
#include "XiButton.h"

#include <QApplication>
#include <QComboBox>
#include <QCompleter>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>

namespace {

// A reference with the project info section and two sheets: Main with three keys, one with "%s"
// and one with "%d" around the "|" marker, and Options with one key.
const QString DemoReference = QStringLiteral(
    "[::Projet Info::]\n"
    "Author=Équipe\n"
    "Language=Français\n"
    "\n"
    "[Main]\n"
    "Title=Fenêtre\n"
    "Greeting=Bonjour %s\n"
    "Count=%d fichiers|%d fichier\n"
    "\n"
    "[Options]\n"
    "Save=Enregistrer\n");

// Translates only Main's Title, so Greeting and Count show empty translations, and the translation
// has no Options sheet.
const QString DemoTranslation = QStringLiteral(
    "[::Projet Info::]\n"
    "Author=Jane\n"
    "Language=English\n"
    "\n"
    "[Main]\n"
    "Title=Window\n");

// A second project whose translation has no project info section.
const QString OtherReference = QStringLiteral(
    "[::Projet Info::]\n"
    "Author=Réf\n"
    "Language=Français\n"
    "\n"
    "[Sheet]\n"
    "Key=Valeur\n");

const QString OtherTranslation = QStringLiteral("[Sheet]\nKey=Value\n");

// References go under Translate and translations under Anglais with the same file name; the tests
// open a file under Anglais and see the reference of the same name.
void WriteProjects(const TWindowFixture &fx)
{
    fx.WriteLng(QStringLiteral("Translate/Demo.lng"), DemoReference);
    fx.WriteLng(QStringLiteral("Anglais/Demo.lng"), DemoTranslation);
    fx.WriteLng(QStringLiteral("Translate/Other.lng"), OtherReference);
    fx.WriteLng(QStringLiteral("Anglais/Other.lng"), OtherTranslation);
}

} // namespace

class TestMainWindow : public QObject
{
    Q_OBJECT

private slots:
    // ---- the start ------------------------------------------------------------------------

    void startWithoutProject_data()
    {
        // Settings use CRLF endings here. None of the rows names a file to reopen: the key is
        // missing, empty or in another section.
        QTest::addColumn<QByteArray>("settings");   // "-" for no settings file
        QTest::newRow("no settings file") << QByteArray("-");
        QTest::newRow("no key") << QByteArray("[projet]\r\nother=x\r\n");
        QTest::newRow("empty value") << QByteArray("[projet]\r\nlast=\r\n");
        QTest::newRow("key in another section") << QByteArray("[autre]\r\nlast=/x.lng\r\n");
    }
    void startWithoutProject()
    {
        QFETCH(QByteArray, settings);
        TWindowFixture fx;
        WriteProjects(fx);
        if (settings != "-")
            fx.WriteRaw(QStringLiteral("velmora.ini"), settings);
        auto w = fx.NewWindow();

        QVERIFY(!w->FProject);
        // In the expected strings of Shown, six fields are separated by "|": reference author and
        // language, translation author and language, the sheet list and the current sheet,
        // followed by "original=translation" rows joined by ";". "||||||=" is all empty with one
        // blank row.
        QCOMPARE(Shown(*w), QStringLiteral("||||||="));
        QCOMPARE(w->Fiches->count(), 0);
        QVERIFY(!w->save->isEnabled());
        // Even without a project the grid holds one empty row, matching the single "=" above.
        QCOMPARE(w->SheetModel()->rowCount(), 1);
        QVERIFY(fx.Errors.isEmpty());
        // The settings file is neither created nor written.
        if (settings == "-")
            QVERIFY(!fx.Exists(QStringLiteral("velmora.ini")));
        else
            QCOMPARE(fx.ReadRaw(QStringLiteral("velmora.ini")), settings);
    }

    void startReopensTheLastFile()
    {
        TWindowFixture fx;
        WriteProjects(fx);
        const QString path = fx.Path(QStringLiteral("Anglais/Demo.lng"));
        // A comment line and a second section surround [projet], to show that rewriting "last"
        // keeps them byte for byte.
        fx.WriteRaw(QStringLiteral("velmora.ini"),
                    "; mine\r\n[projet]\r\nlast=" + path.toUtf8() + "\r\n[autre]\r\nk=v\r\n");
        auto w = fx.NewWindow();

        QVERIFY(w->FProject);
        QCOMPARE(w->FProject->FFileName, path);
        // Main is the current sheet, being first. Title is translated, while Greeting and Count,
        // absent from the translation, show empty.
        QCOMPARE(Shown(*w),
                 QStringLiteral("Équipe|Français|Jane|English|Main,Options|Main|"
                                "Fenêtre=Window;Bonjour %s=;%d fichiers|%d fichier="));
        QVERIFY(!w->save->isEnabled());
        // The current cell starts in row 0 of the translation column, column 1.
        QCOMPARE(w->grid->currentIndex(), w->SheetModel()->index(0, 1));
        // Loading the sheet leaves the focus on the first control in tab order.
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(w->XiButton1));
        // "last" is written again, and nothing else of the file changes.
        QCOMPARE(fx.ReadRaw(QStringLiteral("velmora.ini")),
                 "; mine\r\n[projet]\r\nlast=" + path.toUtf8() + "\r\n[autre]\r\nk=v\r\n");
        QVERIFY(fx.Errors.isEmpty());
    }

    void startWithMissingFiles_data()
    {
        QTest::addColumn<QString>("last");
        QTest::addColumn<QString>("shown");
        // A missing translation still shows the reference side. A lone translation shows only its
        // own info, with no sheets, because Anglais/Lone.lng has only the info section. When both
        // files are missing the project opens with nothing shown.
        QTest::newRow("translation missing")
            << "Espagnol/Demo.lng"
            << "Équipe|Français|||Main,Options|Main|"
               "Fenêtre=;Bonjour %s=;%d fichiers|%d fichier=";
        QTest::newRow("reference missing") << "Anglais/Lone.lng" << "||Solo|Deutsch|||=";
        QTest::newRow("both missing") << "Espagnol/Nothing.lng" << "||||||=";
    }
    void startWithMissingFiles()
    {
        QFETCH(QString, last);
        QFETCH(QString, shown);
        TWindowFixture fx;
        WriteProjects(fx);
        fx.WriteLng(QStringLiteral("Anglais/Lone.lng"),
                    QStringLiteral("[::Projet Info::]\nAuthor=Solo\nLanguage=Deutsch\n"));
        const QString path = fx.Path(last);
        // LF endings here, unlike the CRLF rows above, so both endings are read.
        fx.WriteRaw(QStringLiteral("velmora.ini"), "[projet]\nlast=" + path.toUtf8() + "\n");
        auto w = fx.NewWindow();

        QVERIFY(w->FProject);
        QCOMPARE(Shown(*w), shown);
        QCOMPARE(fx.LastInSettings(), path);
        QVERIFY(fx.Errors.isEmpty());
        // Opening a project in a missing language folder does not create that folder.
        QCOMPARE(QDir(fx.Folder + QStringLiteral("Espagnol")).exists(), false);
    }

    // A file that exists but cannot be read is reported before the window shows; the start
    // goes on with the empty window and the settings file keeps its value.
    void startWithUnreadableFile()
    {
        TWindowFixture fx;
        WriteProjects(fx);
        // The explicit length of 12 keeps the embedded NUL byte and the bytes after it in the file
        // content.
        fx.WriteRaw(QStringLiteral("Anglais/Broken.lng"), QByteArray("[A]\r\nk=v\0w\r\n", 12));
        const QString path = fx.Path(QStringLiteral("Anglais/Broken.lng"));
        const QByteArray settings = "[projet]\nlast=" + path.toUtf8() + "\n";
        fx.WriteRaw(QStringLiteral("velmora.ini"), settings);
        auto w = fx.NewWindow(true, false);

        QCOMPARE(fx.Errors.size(), 1);
        // The title of the error box comes from ApplicationTitleFor applied to the executable's
        // path.
        QCOMPARE(fx.Errors.at(0).first, ApplicationTitleFor(QCoreApplication::applicationFilePath()));
        QVERIFY2(fx.Errors.at(0).second.startsWith(
                     QStringLiteral("Cannot open file \"%1\". ").arg(path)),
                 qPrintable(fx.Errors.at(0).second));
        QVERIFY(fx.Errors.at(0).second.endsWith(QLatin1Char('.')));
        QVERIFY(!w->FProject);
        QCOMPARE(Shown(*w), QStringLiteral("||||||="));
        // The unreadable file leaves "last" pointing at it; the settings bytes stay as written.
        QCOMPARE(fx.ReadRaw(QStringLiteral("velmora.ini")), settings);
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
    }

    // ---- the file-open dialog ---------------------------------------------------------------

    void dialogSettings()
    {
        TWindowFixture fx;
        WriteProjects(fx);
        auto w = fx.NewWindow();
        int runs = 0;
        // The runner takes the dialog's place when it would run, and its return value tells the
        // window whether the dialog was accepted; false here cancels.
        w->SetOpenDialogRunner([&](QFileDialog &d) {
            ++runs;
            // QCOMPARE and QVERIFY return from the enclosing function on failure, so they run in a
            // void inner lambda; the outer lambda still returns false.
            [&] {
                QCOMPARE(d.windowTitle(), QStringLiteral("Ouvrir un fichier de traduction"));
                QCOMPARE(d.nameFilters(), QStringList{QStringLiteral("*.lng")});
                QCOMPARE(QDir(d.directory()).canonicalPath(), QDir(fx.Folder).canonicalPath());
                QCOMPARE(d.fileMode(), QFileDialog::AnyFile);
                QCOMPARE(d.acceptMode(), QFileDialog::AcceptOpen);
                QVERIFY(d.defaultSuffix().isEmpty());
                QVERIFY(d.testOption(QFileDialog::DontUseNativeDialog));
                QVERIFY(!d.testOption(QFileDialog::ReadOnly));
                QVERIFY(d.isSizeGripEnabled());
                QCOMPARE(d.objectName(), QStringLiteral("OD"));
            }();
            return false;
        });
        QTest::mouseClick(w->ouvrir, Qt::LeftButton);
        QCOMPARE(runs, 1);
        // The window keeps its dialog in the OD member after the run, which lets the next open
        // propose the last choice.
        QVERIFY(w->OD);
        // Cancelled: nothing changes.
        QVERIFY(!w->FProject);
        QVERIFY(!fx.Exists(QStringLiteral("velmora.ini")));
    }

    // The dialog proposes the file chosen in it last.
    void dialogProposesTheLastChoice()
    {
        TWindowFixture fx;
        WriteProjects(fx);
        auto w = fx.NewWindow();
        const QString demo = fx.Path(QStringLiteral("Anglais/Demo.lng"));
        TWindowFixture::ChooseFile(*w, demo);
        QString proposed;
        // The second run only records what is preselected and cancels, so the Demo project stays
        // open.
        w->SetOpenDialogRunner([&](QFileDialog &d) {
            proposed = d.selectedFiles().value(0);
            return false;
        });
        QTest::mouseClick(w->ouvrir, Qt::LeftButton);
        QCOMPARE(proposed, demo);
        QCOMPARE(w->FProject->FFileName, demo);
    }

    // A name typed into a cancelled dialog is not proposed the next time; the file list shows
    // files whose names begin with "." (".lng" is the file of a project with an empty name).
    void dialogProposesNoCancelledName()
    {
        TWindowFixture fx;
        WriteProjects(fx);
        fx.WriteRaw(QStringLiteral(".lng"), "");
        auto w = fx.NewWindow();
        // The sentinel shows in the failure message if the second runner never ran.
        QString proposed = QStringLiteral("<not run>");
        bool hidden = false;
        w->SetOpenDialogRunner([&](QFileDialog &d) {
            d.selectFile(QStringLiteral("typed-but-cancelled"));
            return false;
        });
        QTest::mouseClick(w->ouvrir, Qt::LeftButton);
        w->SetOpenDialogRunner([&](QFileDialog &d) {
            proposed = d.selectedFiles().value(0);
            // QDir::Hidden in the dialog's filter is what lists dot-prefixed names such as ".lng".
            hidden = d.filter().testFlag(QDir::Hidden);
            return false;
        });
        QTest::mouseClick(w->ouvrir, Qt::LeftButton);
        QVERIFY2(!proposed.contains(QStringLiteral("typed-but-cancelled")), qPrintable(proposed));
        QVERIFY(hidden);
    }

    void openThroughTheDialog_data()
    {
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<bool>("existsAfter");
        // A typed name is opened as a project even when no file exists; existsAfter false means
        // opening never creates the file. The reference row shows the same text on both sides.
        QTest::newRow("existing translation")
            << "Anglais/Demo.lng"
            << "Équipe|Français|Jane|English|Main,Options|Main|"
               "Fenêtre=Window;Bonjour %s=;%d fichiers|%d fichier=" << true;
        // A typed name of a missing file is taken unchanged, without an extension added.
        QTest::newRow("typed missing name") << "Anglais/Essai" << "||||||=" << false;
        QTest::newRow("missing file of a project")
            << "Anglais/Outils.lng" << "||||||=" << false;
        // A file inside Translate is its own reference.
        QTest::newRow("reference itself")
            << "Translate/Demo.lng"
            << "Équipe|Français|Équipe|Français|Main,Options|Main|"
               "Fenêtre=Fenêtre;Bonjour %s=Bonjour %s;%d fichiers|%d fichier=%d fichiers|%d fichier"
            << true;
    }
    void openThroughTheDialog()
    {
        QFETCH(QString, chosen);
        QFETCH(QString, shown);
        QFETCH(bool, existsAfter);
        TWindowFixture fx;
        WriteProjects(fx);
        auto w = fx.NewWindow();
        const QString path = fx.Path(chosen);
        TWindowFixture::ChooseFile(*w, path);

        QVERIFY(fx.Errors.isEmpty());
        QVERIFY(w->FProject);
        QCOMPARE(w->FProject->FFileName, path);
        QCOMPARE(Shown(*w), shown);
        QCOMPARE(fx.LastInSettings(), path);
        // Only a save writes a file, so a missing chosen file stays missing after the open.
        QCOMPARE(fx.Exists(chosen), existsAfter);
        QVERIFY(!w->save->isEnabled());
    }

    // Qt's own texts are French: the edit fields' context menu and the file-open dialog.
    void standardTextsAreFrench()
    {
        // The running application is the TApplication that installs the French translations for
        // Qt's own texts.
        auto *application = qobject_cast<TApplication *>(QCoreApplication::instance());
        QVERIFY(application);
        QVERIFY(application->SpeaksFrench());
        TWindowFixture fx;
        auto w = fx.NewWindow();
        const std::unique_ptr<QMenu> menu(w->TAuteur->createStandardContextMenu());
        QStringList entries;
        for (const QAction *action : menu->actions())
            entries << action->text().section(u'\t', 0, 0);
        // "Co&ller" keeps the ampersand of its mnemonic.
        QVERIFY2(entries.contains(QStringLiteral("Co&ller"))
                     && entries.contains(QStringLiteral("Tout sélectionner")),
                 qPrintable(entries.join(u'|')));

        QStringList buttons;
        w->SetOpenDialogRunner([&](QFileDialog &Dialog) {
            // The dialog holds buttons that are never visible, so only those visible to it are
            // collected.
            for (const QPushButton *button : Dialog.findChildren<QPushButton *>())
                if (button->isVisibleTo(&Dialog))
                    buttons << button->text();
            return false;
        });
        QTest::mouseClick(w->ouvrir, Qt::LeftButton);
        QVERIFY2(buttons.contains(QStringLiteral("&Ouvrir")) && buttons.contains(QStringLiteral("Annuler")),
                 qPrintable(buttons.join(u'|')));
    }

    // A name typed into the file-open dialog opens the list of matching files; confirming
    // with Enter leaves nothing of the dialog on screen.
    void typedNameLeavesNoCompletionList()
    {
        TWindowFixture fx;
        WriteProjects(fx);
        auto w = fx.NewWindow();
        bool listShown = false;
        w->SetOpenDialogRunner([&](QFileDialog &Dialog) {
            // open() shows the dialog and returns at once, so this runner can drive it with keys
            // before reporting the result.
            Dialog.open();
            QLineEdit *name = Dialog.findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
            // Returning false cancels; listShown then stays false and the QVERIFY after the click
            // fails.
            if (!name || !QTest::qWaitForWindowActive(&Dialog))
                return false;
            name->setFocus();
            // The folder is read in the background: the list opens at the first key after.
            QTest::keyClicks(name, QStringLiteral("Anglais/D"));
            // Waits up to 20 seconds for the completer's model to hold matches for "Anglais/D".
            if (!QTest::qWaitFor([&] { return name->completer()->completionCount() > 0; }, 20000))
                return false;
            // With matches already loaded, one more key makes the completion popup open.
            QTest::keyClicks(name, QStringLiteral("e"));
            listShown = QTest::qWaitFor([] { return QApplication::activePopupWidget() != nullptr; }, 20000);
            // The rest is typed into whatever holds the focus now, the popup or the name field, to
            // finish "Anglais/Demo.lng".
            QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("mo.lng"));
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            // true tells the window that the dialog was accepted, so it opens the typed file.
            return QTest::qWaitFor([&] { return !Dialog.isVisible(); })
                   && Dialog.result() == QDialog::Accepted;
        });
        QTest::mouseClick(w->ouvrir, Qt::LeftButton);
        QVERIFY(listShown);
        QCOMPARE(QApplication::activePopupWidget(), nullptr);
        // Every top-level widget other than the main window must be hidden, completion list and
        // dialog included.
        for (QWidget *top : QApplication::topLevelWidgets())
            QVERIFY2(top == w.get() || !top->isVisible(), qPrintable(top->metaObject()->className()));
        QVERIFY(w->FProject);
        QCOMPARE(w->FProject->FFileName, fx.Path(QStringLiteral("Anglais/Demo.lng")));
    }

    // ---- the translation's author and language ----------------------------------------------

    void authorAndLanguageEditsGoToTheDocument()
    {
        TWindowFixture fx;
        WriteProjects(fx);
        auto w = fx.NewWindow();
        TWindowFixture::ChooseFile(*w, fx.Path(QStringLiteral("Anglais/Demo.lng")));
        const QByteArray before = fx.ReadRaw(QStringLiteral("Anglais/Demo.lng"));

        w->TAuteur->setFocus();
        // Selecting all first makes the typing replace "Jane" instead of adding to it.
        w->TAuteur->selectAll();
        TWindowFixture::Type(QStringLiteral("Marie"));
        w->TLangage->setFocus();
        QTest::keyClick(w->TLangage, Qt::Key_End);
        TWindowFixture::Type(QStringLiteral(" (UK)"));

        // Each keystroke goes straight into the open translation document, before any save.
        QCOMPARE(w->FProject->FTranslation.ReadAuthor(), QStringLiteral("Marie"));
        QCOMPARE(w->FProject->FTranslation.ReadLanguage(), QStringLiteral("English (UK)"));
        // The sheet is marked, and nothing is written yet.
        QVERIFY(w->save->isEnabled());
        QCOMPARE(fx.ReadRaw(QStringLiteral("Anglais/Demo.lng")), before);

        // They ride along with the next sheet save.
        EditFirstCell(*w, QStringLiteral("Win"));
        QTest::mouseClick(w->save, Qt::LeftButton);
        // The empty translations of Greeting and Count are not written; only the info section and
        // Main's Title appear.
        QCOMPARE(fx.ReadLng(QStringLiteral("Anglais/Demo.lng")),
                 QStringLiteral("[::Projet Info::]\nAuthor=Marie\nLanguage=English (UK)\n\n"
                                "[Main]\nTitle=Win\n\n"));
    }

    // An author or language corrected alone marks the sheet, so every way out of the sheet
    // writes it; the file changes in that line only.
    void infoEditAloneIsSavedOnLeaving_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("leaving");
        // Two fields times four ways of leaving make eight rows.
        for (const QString field : {"TAuteur", "TLangage"}) {
            for (const QString leaving : {"close", "sheet change", "Ouvrir", "Nouveau"})
                QTest::newRow(qPrintable(field + u' ' + leaving)) << field << leaving;
        }
    }
    void infoEditAloneIsSavedOnLeaving()
    {
        QFETCH(QString, field);
        QFETCH(QString, leaving);
        TWindowFixture fx;
        WriteProjects(fx);
        auto w = fx.NewWindow();
        TWindowFixture::ChooseFile(*w, fx.Path(QStringLiteral("Anglais/Demo.lng")));
        const bool author = field == QLatin1String("TAuteur");
        // The expected bytes differ from the file before the edit only by the "!" at the end of
        // the edited line.
        const QByteArray expected = QByteArray("[::Projet Info::]\r\n")
            + (author ? "Author=Jane!\r\nLanguage=English\r\n" : "Author=Jane\r\nLanguage=English!\r\n")
            + "\r\n[Main]\r\nTitle=Window\r\n\r\n";
        QLineEdit *edit = w->findChild<QLineEdit *>(field);
        QTest::mouseClick(edit, Qt::LeftButton);
        QTest::keyClick(edit, Qt::Key_End);
        TWindowFixture::Type(QStringLiteral("!"));

        if (leaving == QLatin1String("close"))
            QVERIFY(w->close());
        else if (leaving == QLatin1String("sheet change"))
            TWindowFixture::ChooseSheet(*w, 1);
        else if (leaving == QLatin1String("Ouvrir"))
            TWindowFixture::ChooseFile(*w, fx.Path(QStringLiteral("Anglais/Other.lng")));
        else
            TWindowFixture::NewProject(*w, QStringLiteral("Other"), QStringLiteral("Anne"),
                                       QStringLiteral("Italien"));
        QVERIFY(fx.Errors.isEmpty());
        QCOMPARE(fx.ReadRaw(QStringLiteral("Anglais/Demo.lng")), expected);
    }

    // A project whose reference file has no sheets: "Sauvegarder" writes the author and
    // language typed for it, where before it wrote nothing.
    void infoOfAProjectWithoutSheetsIsSaved()
    {
        TWindowFixture fx;
        WriteProjects(fx);
        auto w = fx.NewWindow();
        // WriteProjects creates no Lone.lng, so neither side exists and the project has no sheets.
        TWindowFixture::ChooseFile(*w, fx.Path(QStringLiteral("Anglais/Lone.lng")));
        QCOMPARE(w->Fiches->count(), 0);
        QTest::mouseClick(w->TAuteur, Qt::LeftButton);
        TWindowFixture::Type(QStringLiteral("Anne"));
        QTest::mouseClick(w->TLangage, Qt::LeftButton);
        TWindowFixture::Type(QStringLiteral("Italiano"));
        // Typing alone does not create the file; only the click on save below does.
        QVERIFY(!fx.Exists(QStringLiteral("Anglais/Lone.lng")));
        QTest::mouseClick(w->save, Qt::LeftButton);
        QVERIFY(fx.Errors.isEmpty());
        QCOMPARE(fx.ReadRaw(QStringLiteral("Anglais/Lone.lng")),
                 QByteArray("[::Projet Info::]\r\nAuthor=Anne\r\nLanguage=Italiano\r\n\r\n"));
    }

    // Opening the file that is open closes the project, saving a modified sheet, and reads
    // both files again.
    void reopeningTheOpenFileSavesThenRereads()
    {
        TWindowFixture fx;
        WriteProjects(fx);
        auto w = fx.NewWindow();
        const QString demo = fx.Path(QStringLiteral("Anglais/Demo.lng"));
        TWindowFixture::ChooseFile(*w, demo);
        w->TAuteur->setFocus();
        w->TAuteur->selectAll();
        TWindowFixture::Type(QStringLiteral("Paul"));
        EditFirstCell(*w, QStringLiteral("Fenestra"));
        // Choosing the open file again closes the project, saving the Paul edit and the Fenestra
        // cell, then reads both back from disk.
        TWindowFixture::ChooseFile(*w, demo);

        // The values shown after the reread come from disk, which proves that the save happened.
        QCOMPARE(w->TAuteur->text(), QStringLiteral("Paul"));
        QCOMPARE(w->SheetModel()->Translation(0), QStringLiteral("Fenestra"));
        QVERIFY(!w->save->isEnabled());
        QVERIFY(fx.ReadLng(QStringLiteral("Anglais/Demo.lng")).contains(QStringLiteral("Title=Fenestra\n")));
    }

    void typingWithoutProjectChangesOnlyTheField()
    {
        TWindowFixture fx;
        auto w = fx.NewWindow();
        w->TAuteur->setFocus();
        TWindowFixture::Type(QStringLiteral("Anne"));
        w->TLangage->setFocus();
        TWindowFixture::Type(QStringLiteral("Italiano"));
        // Without a project the typed text stays in the field only: no document, no save button,
        // no settings file.
        QCOMPARE(w->TAuteur->text(), QStringLiteral("Anne"));
        QVERIFY(!w->FProject);
        QVERIFY(!w->save->isEnabled());
        QVERIFY(fx.Errors.isEmpty());
        QVERIFY(!fx.Exists(QStringLiteral("velmora.ini")));
    }

    // A translation without "Author" and "Language", opened while the fields show the previous
    // project's texts, gains both keys with empty values; they reach the file with the next
    // sheet save. At the start the fields were empty, and nothing is added.
    void missingKeysAddedWhenTheFieldsShowedText_data()
    {
        QTest::addColumn<bool>("afterAnotherProject");
        QTest::addColumn<QString>("written");
        // After Demo the fields showed Jane and English, so opening Other appends an info section
        // with empty Author and Language behind the sheet. At the start the fields were empty and
        // only the sheet is written.
        QTest::newRow("through the dialog after another project")
            << true
            << "[Sheet]\nKey=Clef\n\n[::Projet Info::]\nAuthor=\nLanguage=\n\n";
        QTest::newRow("at the start") << false << "[Sheet]\nKey=Clef\n\n";
    }
    void missingKeysAddedWhenTheFieldsShowedText()
    {
        QFETCH(bool, afterAnotherProject);
        QFETCH(QString, written);
        TWindowFixture fx;
        WriteProjects(fx);
        const QString other = fx.Path(QStringLiteral("Anglais/Other.lng"));
        std::unique_ptr<TLngTranslate> w;
        if (afterAnotherProject) {
            w = fx.NewWindow();
            TWindowFixture::ChooseFile(*w, fx.Path(QStringLiteral("Anglais/Demo.lng")));
            QCOMPARE(w->TAuteur->text(), QStringLiteral("Jane"));
            TWindowFixture::ChooseFile(*w, other);
        } else {
            fx.WriteRaw(QStringLiteral("velmora.ini"), "[projet]\nlast=" + other.toUtf8() + "\n");
            w = fx.NewWindow();
        }
        // Either way the fields end empty, because Other's translation has no info to show.
        QCOMPARE(w->TAuteur->text(), QString());
        QCOMPARE(w->TLangage->text(), QString());
        EditFirstCell(*w, QStringLiteral("Clef"));
        QTest::mouseClick(w->save, Qt::LeftButton);
        QCOMPARE(fx.ReadLng(QStringLiteral("Anglais/Other.lng")), written);
    }

    // ---- failures ---------------------------------------------------------------------------

    // A settings file that cannot be written: every open reports it; the project is open but
    // not shown, and the window shows what a start without a project shows (the earlier
    // project's rows would take typing that no save writes).
    void unwritableSettingsFile_data()
    {
        QTest::addColumn<bool>("projectShownBefore");
        QTest::newRow("empty window") << false;
        QTest::newRow("after a project") << true;
    }
    void unwritableSettingsFile()
    {
        QFETCH(bool, projectShownBefore);
        TWindowFixture fx;
        WriteProjects(fx);
        auto w = fx.NewWindow();
        if (projectShownBefore)
            TWindowFixture::ChooseFile(*w, fx.Path(QStringLiteral("Anglais/Demo.lng")));
        // Replacing the settings file with a folder of the same name makes every write to it fail.
        QFile::remove(fx.SettingsFile);
        QVERIFY(QDir().mkdir(fx.SettingsFile));

        const QString other = fx.Path(QStringLiteral("Anglais/Other.lng"));
        // Two attempts show that the error is reported on each open, not only the first time; the
        // count grows by one per attempt.
        for (int attempt = 1; attempt <= 2; ++attempt) {
            TWindowFixture::ChooseFile(*w, other);
            QCOMPARE(fx.Errors.size(), attempt);
            QCOMPARE(fx.Errors.last().second,
                     QStringLiteral("Unable to write to %1.").arg(fx.SettingsFile));
            QVERIFY(w->FProject);
            QCOMPARE(w->FProject->FFileName, other);
            // Although FProject names Other, the window shows the empty start state and save stays
            // disabled.
            QCOMPARE(Shown(*w), QStringLiteral("||||||="));
            QVERIFY(!w->save->isEnabled());
        }
    }

    // The sheet being edited when the showing of the next project fails is saved before it
    // goes, and none of its rows stays on screen to take typing.
    void editsBeforeAFailedShowingAreKept()
    {
        TWindowFixture fx;
        WriteProjects(fx);
        auto w = fx.NewWindow();
        TWindowFixture::ChooseFile(*w, fx.Path(QStringLiteral("Anglais/Demo.lng")));
        EditFirstCell(*w, QStringLiteral("Kept"));
        QFile::remove(fx.SettingsFile);
        QVERIFY(QDir().mkdir(fx.SettingsFile));

        // Choosing the next file first saves Demo's modified sheet; only then does the showing
        // fail on the settings file.
        TWindowFixture::ChooseFile(*w, fx.Path(QStringLiteral("Anglais/Other.lng")));
        QCOMPARE(fx.Errors.size(), 1);
        QVERIFY(fx.ReadLng(QStringLiteral("Anglais/Demo.lng")).contains(QStringLiteral("=Kept\n")));
        QCOMPARE(Shown(*w), QStringLiteral("||||||="));
        QVERIFY(!w->save->isEnabled());
    }

    // A project without sheets whose showing failed (the settings file cannot be written):
    // the fields no longer show the earlier project, and nothing typed there is written into
    // the one not shown.
    void infoOfAProjectNotShownIsNotSaved()
    {
        TWindowFixture fx;
        WriteProjects(fx);
        auto w = fx.NewWindow();
        TWindowFixture::ChooseFile(*w, fx.Path(QStringLiteral("Anglais/Demo.lng")));
        QFile::remove(fx.SettingsFile);
        QVERIFY(QDir().mkdir(fx.SettingsFile));
        TWindowFixture::ChooseFile(*w, fx.Path(QStringLiteral("Anglais/Lone.lng")));
        QCOMPARE(fx.Errors.size(), 1);
        // The fields are cleared instead of keeping Demo's Jane and English.
        QVERIFY(w->TAuteur->text().isEmpty());
        QTest::mouseClick(w->TAuteur, Qt::LeftButton);
        TWindowFixture::Type(QStringLiteral("!"));
        // Clicking save adds no error and creates no Lone.lng, so the text typed after the failure
        // goes nowhere.
        QTest::mouseClick(w->save, Qt::LeftButton);
        QCOMPARE(fx.Errors.size(), 1);
        QVERIFY(!fx.Exists(QStringLiteral("Anglais/Lone.lng")));
    }

    // The open project's modified sheet cannot be saved: the project stays open and shown,
    // the other file is not opened, and the settings file keeps its value.
    void failedSaveStopsTheOpen()
    {
        TWindowFixture fx;
        WriteProjects(fx);
        auto w = fx.NewWindow();
        // OpenUnsavable returns the path of the open file whose first cell it edited to "Lost?".
        // The file lies in a missing Nowhere folder, so its save fails.
        const QString nowhere = fx.OpenUnsavable(*w, QStringLiteral("Lost?"));
        const QString shown = Shown(*w);

        TWindowFixture::ChooseFile(*w, fx.Path(QStringLiteral("Anglais/Other.lng")));
        QCOMPARE(fx.Errors.size(), 1);
        QVERIFY2(fx.Errors.at(0).second.startsWith(
                     QStringLiteral("Cannot create file \"%1\". ").arg(nowhere)),
                 qPrintable(fx.Errors.at(0).second));
        QVERIFY(w->FProject);
        QCOMPARE(w->FProject->FFileName, nowhere);
        // Shown equals the snapshot taken before the attempt, so the window was not touched.
        QCOMPARE(Shown(*w), shown);
        QVERIFY(w->save->isEnabled());
        QCOMPARE(fx.LastInSettings(), nowhere);

        // Nothing is lost: once the folder exists the same edit saves.
        QVERIFY(QDir().mkdir(fx.Path(QStringLiteral("Nowhere"))));
        QTest::mouseClick(w->save, Qt::LeftButton);
        // The written file holds only Main's Title; the empty translations are not written.
        QCOMPARE(fx.ReadLng(QStringLiteral("Nowhere/Demo.lng")),
                 QStringLiteral("[Main]\nTitle=Lost?\n\n"));
    }

    // A save that keeps failing never holds the translator: after the error, each way out of
    // the sheet asks whether to go on without saving it. Staying (the default) keeps the
    // window as it was; going on does what was asked, and nothing is written.
    void failedSaveAsksToGoOn_data()
    {
        QTest::addColumn<QString>("leaving");
        QTest::addColumn<bool>("goOn");
        // Four ways of leaving times stay or go on make eight rows.
        for (const QString leaving : {"close", "sheet change", "Ouvrir", "Nouveau"}) {
            QTest::newRow(qPrintable(leaving + QStringLiteral(", stay"))) << leaving << false;
            QTest::newRow(qPrintable(leaving + QStringLiteral(", go on"))) << leaving << true;
        }
    }
    void failedSaveAsksToGoOn()
    {
        QFETCH(QString, leaving);
        QFETCH(bool, goOn);
        TWindowFixture fx;
        WriteProjects(fx);
        auto w = fx.NewWindow();
        const QString nowhere = fx.OpenUnsavable(*w, QStringLiteral("Pane"));
        const QString shown = Shown(*w);
        // GoOn is the fixture's answer to the question that follows the failed save.
        fx.GoOn = goOn;

        const QString other = fx.Path(QStringLiteral("Anglais/Other.lng"));
        if (leaving == QLatin1String("close"))
            QCOMPARE(w->close(), goOn);
        else if (leaving == QLatin1String("sheet change"))
            TWindowFixture::ChooseSheet(*w, 1);
        else if (leaving == QLatin1String("Ouvrir"))
            TWindowFixture::ChooseFile(*w, other);
        else
            TWindowFixture::NewProject(*w, QStringLiteral("Other"), QStringLiteral("Anne"),
                                       QStringLiteral("Anglais"));

        QCOMPARE(fx.Errors.size(), 1);
        QVERIFY(fx.Errors.at(0).second.startsWith(QStringLiteral("Cannot create file")));
        QCOMPARE(fx.Questions.size(), 1);
        // The question uses the same title as the error box.
        QCOMPARE(fx.Questions.at(0).first, fx.Errors.at(0).first);
        QVERIFY2(fx.Questions.at(0).second.startsWith(
                     QStringLiteral("La fiche « Main » n'a pas pu être sauvegardée.")),
                 qPrintable(fx.Questions.at(0).second));
        // Going on writes nothing, so the Nowhere folder is never created.
        QVERIFY(!fx.Exists(QStringLiteral("Nowhere")));
        if (!goOn) {
            QVERIFY(w->isVisible());
            QCOMPARE(w->FProject->FFileName, nowhere);
            QCOMPARE(Shown(*w), shown);
            QVERIFY(w->save->isEnabled());
            QCOMPARE(fx.LastInSettings(), nowhere);
            return;
        }
        if (leaving == QLatin1String("close")) {
            QVERIFY(!w->isVisible());
        } else if (leaving == QLatin1String("sheet change")) {
            // Sheet index 1 is Options, and going on leaves it current with nothing modified.
            QCOMPARE(w->FProject->FSheet, QStringLiteral("Options"));
            QCOMPARE(w->Fiches->currentText(), QStringLiteral("Options"));
            QVERIFY(!w->save->isEnabled());
        } else {
            // Nouveau with the name Other and the language Anglais reaches the same
            // Anglais/Other.lng as the Ouvrir row, so one branch checks both.
            QCOMPARE(w->FProject->FFileName, other);
            QCOMPARE(fx.LastInSettings(), other);
            QCOMPARE(w->SheetModel()->Translation(0), QStringLiteral("Value"));
        }
    }

    // ---- closing the window ---------------------------------------------------------------

    void closingSavesAModifiedSheet_data()
    {
        QTest::addColumn<bool>("modified");
        QTest::newRow("modified") << true;
        QTest::newRow("clean") << false;
    }
    void closingSavesAModifiedSheet()
    {
        QFETCH(bool, modified);
        TWindowFixture fx;
        WriteProjects(fx);
        auto w = fx.NewWindow();
        TWindowFixture::ChooseFile(*w, fx.Path(QStringLiteral("Anglais/Demo.lng")));
        if (modified)
            EditFirstCell(*w, QStringLiteral("Pane"));
        const QByteArray translation = fx.ReadRaw(QStringLiteral("Anglais/Demo.lng"));
        const QByteArray settings = fx.ReadRaw(QStringLiteral("velmora.ini"));

        QVERIFY(w->close());
        QVERIFY(!w->isVisible());
        // Closing leaves the settings bytes as they were after the open.
        QCOMPARE(fx.ReadRaw(QStringLiteral("velmora.ini")), settings);
        if (modified)
            QVERIFY(fx.ReadLng(QStringLiteral("Anglais/Demo.lng")).contains(QStringLiteral("Title=Pane\n")));
        else
            QCOMPARE(fx.ReadRaw(QStringLiteral("Anglais/Demo.lng")), translation);
        QVERIFY(fx.Errors.isEmpty());
    }

    void closingWithAFailedSaveKeepsTheWindowOpen()
    {
        TWindowFixture fx;
        WriteProjects(fx);
        auto w = fx.NewWindow();
        const QString nowhere = fx.OpenUnsavable(*w, QStringLiteral("Pane"));

        // The failed save refuses the close and reports the error once.
        QVERIFY(!w->close());
        QVERIFY(w->isVisible());
        QCOMPARE(fx.Errors.size(), 1);
        QVERIFY(fx.Errors.at(0).second.startsWith(QStringLiteral("Cannot create file")));
        QVERIFY(w->FProject);
        QVERIFY(w->save->isEnabled());

        QVERIFY(QDir().mkdir(fx.Path(QStringLiteral("Nowhere"))));
        // Once the folder exists, the same pending edit saves and the close goes through.
        QVERIFY(w->close());
        QVERIFY(fx.Exists(QStringLiteral("Nowhere/Demo.lng")));
    }
};

VELMORA_GUI_TEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
