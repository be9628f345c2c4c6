// The "Nouveau" command of the main window: what it creates on disk, what it opens and shows,
// what it records in the settings file, and what it leaves alone when cancelled or stopped.
#include "TApplication.h"
#include "TCompletingCombo.h"
#include "TLabeledEdit.h"
#include "InfoDialogWatch.h"
#include "TSheetModel.h"
#include "UInfo.h"
#include "WindowFixture.h"
#include "XiButton.h"

#include <QComboBox>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {

const QString DemoReference = QStringLiteral(
    "[::Projet Info::]\n"
    "Author=Équipe\n"
    "Language=Français\n"
    "\n"
    "[Main]\n"
    "Title=Fenêtre\n"
    "Quit=Quitter\n"
    "\n"
    "[Options]\n"
    "Save=Enregistrer\n");

const QString DemoShown = QStringLiteral("Équipe|Français|%1|%2|Main,Options|Main|"
                                         "Fenêtre=%3;Quitter=");

const QString OtherReference = QStringLiteral("[Sheet]\nKey=Valeur\n");
const QString OtherTranslation = QStringLiteral("[Sheet]\nKey=Value\n");

// Two reference files and an Italian translation of the second.
void WriteProjects(const TWindowFixture &fx)
{
    fx.WriteLng(QStringLiteral("Translate/Demo.lng"), DemoReference);
    fx.WriteLng(QStringLiteral("Translate/Other.lng"), OtherReference);
    fx.WriteLng(QStringLiteral("Italien/Other.lng"), OtherTranslation);
}

// Every folder (with a final "/") and file below the program folder, the settings file and the
// recovery journal beside it left out, so that a test sees exactly what a command created.
QStringList Tree(const TWindowFixture &fx)
{
    QStringList entries;
    const QDir top(fx.Folder);
    QDirIterator it(fx.Folder, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo info = it.nextFileInfo();
        const QString relative = top.relativeFilePath(info.filePath());
        if (relative != QLatin1String("velmora.ini")
            && relative != QLatin1String("velmora.journal"))
            entries << relative + (info.isDir() ? QStringLiteral("/") : QString());
    }
    entries.sort();
    return entries;
}

QStringList Sorted(QStringList list)
{
    list.sort();
    return list;
}

} // namespace

class TestNewProject : public QObject
{
    Q_OBJECT

private slots:
    void cleanup() { FWatch.Stop(); }

    // The command makes the folders the path needs, writes the new translation file at once
    // with the dialog's author and language, shows it and names it in the settings file; the
    // first sheet save adds the translation, and the next start opens it again with what was
    // typed in the dialog, saved or not.
    void createsTheTranslation_data()
    {
        QTest::addColumn<QString>("project");
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("last");          // the path as recorded, after the folder
        QTest::addColumn<QString>("file");          // where that path lies on disk
        QTest::addColumn<QStringList>("folders");   // made by the command
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("saved");         // "" when a save writes nothing

        QTest::newRow("Demo in Anglais")
            << "Demo" << "Anglais" << "Anglais/Demo.lng" << "Anglais/Demo.lng"
            << QStringList{"Anglais/"} << DemoShown.arg("Jean", "Anglais", "")
            << "[::Projet Info::]\nAuthor=Jean\nLanguage=Anglais\n\n[Main]\nTitle=Window\n\n";
        // The reference of that name is missing: no sheets, and no save writes anything.
        QTest::newRow("empty project name")
            << "" << "Anglais" << "Anglais/.lng" << "Anglais/.lng" << QStringList{"Anglais/"}
            << "||Jean|Anglais|||=" << "";
        QTest::newRow("project without reference file")
            << "Essai" << "Italien" << "Italien/Essai.lng" << "Italien/Essai.lng"
            << QStringList{"Italien/"} << "||Jean|Italien|||=" << "";
        // Program folder + "" + "/" + name: the path holds "//", which names the file in the
        // program folder itself.
        QTest::newRow("empty language")
            << "Demo" << "" << "/Demo.lng" << "Demo.lng" << QStringList{}
            << DemoShown.arg("Jean", "", "")
            << "[::Projet Info::]\nAuthor=Jean\nLanguage=\n\n[Main]\nTitle=Window\n\n";
        QTest::newRow("language holding a folder")
            << "Demo" << "Anglais/UK" << "Anglais/UK/Demo.lng" << "Anglais/UK/Demo.lng"
            << QStringList{"Anglais/", "Anglais/UK/"} << DemoShown.arg("Jean", "Anglais/UK", "")
            << "[::Projet Info::]\nAuthor=Jean\nLanguage=Anglais/UK\n\n[Main]\nTitle=Window\n\n";
        // The reference is the file named after the part behind the last "/".
        QTest::newRow("project holding a folder")
            << "Menus/Demo" << "Anglais" << "Anglais/Menus/Demo.lng" << "Anglais/Menus/Demo.lng"
            << QStringList{"Anglais/", "Anglais/Menus/"} << DemoShown.arg("Jean", "Anglais", "")
            << "[::Projet Info::]\nAuthor=Jean\nLanguage=Anglais\n\n[Main]\nTitle=Window\n\n";
    }
    void createsTheTranslation()
    {
        QFETCH(QString, project);
        QFETCH(QString, language);
        QFETCH(QString, last);
        QFETCH(QString, file);
        QFETCH(QStringList, folders);
        QFETCH(QString, shown);
        QFETCH(QString, saved);
        TWindowFixture fx;
        fx.WriteLng(QStringLiteral("Translate/Demo.lng"), DemoReference);
        const QStringList before = Tree(fx);
        auto w = fx.NewWindow();

        QStringList given;
        TWindowFixture::NewProject(*w, project, QStringLiteral("Jean"), language, &given);

        QCOMPARE(given, QStringList({QString(), QString(), QString()}));
        QVERIFY(fx.Errors.isEmpty());
        const QString path = fx.Folder + last;
        QVERIFY(w->FProject);
        QCOMPARE(w->FProject->FFileName, path);
        QCOMPARE(Shown(*w), shown);
        QCOMPARE(w->FProject->FTranslation.ReadAuthor(), QStringLiteral("Jean"));
        QCOMPARE(w->FProject->FTranslation.ReadLanguage(), language);
        QCOMPARE(fx.LastInSettings(), path);
        QVERIFY(!w->save->isEnabled());
        // The folders are made, and the translation file holds the dialog's texts.
        QCOMPARE(Tree(fx), Sorted(before + folders + QStringList{file}));
        const QString info = QStringLiteral("[::Projet Info::]\nAuthor=Jean\nLanguage=%1\n\n").arg(language);
        QCOMPARE(fx.ReadLng(file), info);

        EditFirstCell(*w, QStringLiteral("Window"));
        QTest::mouseClick(w->save, Qt::LeftButton);
        QVERIFY(fx.Errors.isEmpty());
        QCOMPARE(fx.ReadLng(file), saved.isEmpty() ? info : saved);
        QCOMPARE(QFileInfo(path).canonicalFilePath(), QFileInfo(fx.Path(file)).canonicalFilePath());

        // The next start opens the recorded path, with the author typed in the dialog.
        w.reset();
        auto again = fx.NewWindow();
        QVERIFY(again->FProject);
        QCOMPARE(again->FProject->FFileName, path);
        QCOMPARE(again->TAuteur->text(), QStringLiteral("Jean"));
        QCOMPARE(again->SheetModel()->Translation(0),
                 saved.isEmpty() ? QString() : QStringLiteral("Window"));
        QVERIFY(fx.Errors.isEmpty());
    }

    // An existing translation file: the command asks whether to open it, with its counts.
    // "Ouvrir" opens it as it stands, its own author and language kept; "Annuler" leaves the
    // window as it was.
    void existingTranslationIsOpened_data()
    {
        QTest::addColumn<bool>("open");
        QTest::newRow("Ouvrir") << true;
        QTest::newRow("Annuler") << false;
    }
    void existingTranslationIsOpened()
    {
        QFETCH(bool, open);
        TWindowFixture fx;
        fx.WriteLng(QStringLiteral("Translate/Demo.lng"), DemoReference);
        fx.WriteLng(QStringLiteral("Anglais/Demo.lng"),
                    QStringLiteral("[::Projet Info::]\nAuthor=Jane\nLanguage=English\n\n"
                                   "[Main]\nTitle=Window\n"));
        fx.WriteLng(QStringLiteral("Italien/Other.lng"), OtherTranslation);
        fx.WriteLng(QStringLiteral("Translate/Other.lng"), OtherReference);
        const QByteArray onDisk = fx.ReadRaw(QStringLiteral("Anglais/Demo.lng"));
        const QStringList before = Tree(fx);
        auto w = fx.NewWindow();
        TWindowFixture::ChooseFile(*w, fx.Path(QStringLiteral("Italien/Other.lng")));
        const QString other = Shown(*w);
        fx.Yes = open;

        TWindowFixture::NewProject(*w, QStringLiteral("Demo"), QStringLiteral("Paul"),
                                   QStringLiteral("Anglais"));

        QVERIFY(fx.Errors.isEmpty());
        QCOMPARE(fx.Asked, QStringList{QStringLiteral(
                               "Une traduction « Demo » en Anglais existe déjà (3 entrées, 1 "
                               "traduites). L'ouvrir ?")});
        QCOMPARE(fx.ReadRaw(QStringLiteral("Anglais/Demo.lng")), onDisk);
        QCOMPARE(Tree(fx), before);
        if (!open) {
            QCOMPARE(Shown(*w), other);
            QCOMPARE(fx.LastInSettings(), fx.Path(QStringLiteral("Italien/Other.lng")));
            return;
        }
        QCOMPARE(Shown(*w), DemoShown.arg("Jane", "English", "Window"));
        QCOMPARE(fx.LastInSettings(), fx.Path(QStringLiteral("Anglais/Demo.lng")));

        TWindowFixture::ClickCell(*w, 1, 1);
        TWindowFixture::Type(QStringLiteral("Quit"));
        QTest::mouseClick(w->save, Qt::LeftButton);
        QCOMPARE(fx.ReadLng(QStringLiteral("Anglais/Demo.lng")),
                 QStringLiteral("[::Projet Info::]\nAuthor=Jane\nLanguage=English\n\n"
                                "[Main]\nTitle=Window\nQuit=Quit\n\n"));
    }

    // Cancelling the dialog changes nothing: the open project stays open and shown with its
    // unsaved edits, no folder is made, the settings file is untouched.
    void cancelChangesNothing_data()
    {
        QTest::addColumn<bool>("projectOpen");
        QTest::newRow("no project open") << false;
        QTest::newRow("project with a modified sheet") << true;
    }
    void cancelChangesNothing()
    {
        QFETCH(bool, projectOpen);
        TWindowFixture fx;
        fx.WriteLng(QStringLiteral("Translate/Other.lng"), OtherReference);
        fx.WriteLng(QStringLiteral("Italien/Other.lng"), OtherTranslation);
        auto w = fx.NewWindow();
        if (projectOpen) {
            TWindowFixture::ChooseFile(*w, fx.Path(QStringLiteral("Italien/Other.lng")));
            EditFirstCell(*w, QStringLiteral("Unsaved"));
        }
        const TLngProject *open = w->FProject.get();
        const QString shown = Shown(*w);
        const bool modified = w->save->isEnabled();
        const QStringList tree = Tree(fx);
        const QByteArray settings = fx.ReadRaw(QStringLiteral("velmora.ini"));
        const QByteArray translation = fx.ReadRaw(QStringLiteral("Italien/Other.lng"));

        TWindowFixture::CancelNewProject(*w);

        QVERIFY(fx.Errors.isEmpty());
        QCOMPARE(w->FProject.get(), open);
        QCOMPARE(Shown(*w), shown);
        QCOMPARE(w->save->isEnabled(), modified);
        QCOMPARE(Tree(fx), tree);
        QCOMPARE(fx.Exists(QStringLiteral("velmora.ini")), projectOpen);
        QCOMPARE(fx.ReadRaw(QStringLiteral("velmora.ini")), settings);
        QCOMPARE(fx.ReadRaw(QStringLiteral("Italien/Other.lng")), translation);
    }

    // The open project's modified sheet is saved before the new project opens.
    void modifiedSheetOfThePreviousProjectIsSaved()
    {
        TWindowFixture fx;
        WriteProjects(fx);
        auto w = fx.NewWindow();
        TWindowFixture::ChooseFile(*w, fx.Path(QStringLiteral("Italien/Other.lng")));
        EditFirstCell(*w, QStringLiteral("Valore"));

        TWindowFixture::NewProject(*w, QStringLiteral("Demo"), QStringLiteral("Jean"),
                                   QStringLiteral("Anglais"));

        QVERIFY(fx.Errors.isEmpty());
        QCOMPARE(fx.ReadLng(QStringLiteral("Italien/Other.lng")),
                 QStringLiteral("[Sheet]\nKey=Valore\n\n"));
        QCOMPARE(w->FProject->FFileName, fx.Path(QStringLiteral("Anglais/Demo.lng")));
        QCOMPARE(Shown(*w), DemoShown.arg("Jean", "Anglais", ""));
        QVERIFY(!w->save->isEnabled());
    }

    // The modified sheet cannot be saved: the error is shown and the command goes no further;
    // the project stays open with its edits, no folder is made, "last" keeps its value.
    void failedSaveStopsTheCommand()
    {
        TWindowFixture fx;
        fx.WriteLng(QStringLiteral("Translate/Demo.lng"), DemoReference);
        auto w = fx.NewWindow();
        const QString nowhere = fx.OpenUnsavable(*w, QStringLiteral("Kept"));
        const QString shown = Shown(*w);
        const QStringList tree = Tree(fx);

        TWindowFixture::NewProject(*w, QStringLiteral("Demo"), QStringLiteral("Jean"),
                                   QStringLiteral("Anglais"));

        QCOMPARE(fx.Errors.size(), 1);
        QVERIFY2(fx.Errors.at(0).second.startsWith(
                     QStringLiteral("Cannot create file \"%1\". ").arg(nowhere)),
                 qPrintable(fx.Errors.at(0).second));
        QVERIFY(w->FProject);
        QCOMPARE(w->FProject->FFileName, nowhere);
        QCOMPARE(Shown(*w), shown);
        QVERIFY(w->save->isEnabled());
        QCOMPARE(Tree(fx), tree);
        QCOMPARE(fx.LastInSettings(), nowhere);
    }

    // A folder of the chain cannot be made (a file stands where it is needed): the command
    // stops with a message naming the folder, after closing the open project (its modified
    // sheet saved). No project is open and the window shows none, "last" keeps its value.
    void folderCannotBeCreated_data()
    {
        QTest::addColumn<QString>("blocker");   // a regular file made before the command
        QTest::addColumn<QString>("project");
        QTest::addColumn<QString>("language");
        QTest::addColumn<bool>("projectOpen");
        QTest::newRow("file where the language folder goes")
            << "Anglais" << "Demo" << "Anglais" << true;
        QTest::newRow("file above the language folder")
            << "Anglais" << "Demo" << "Anglais/UK" << true;
        QTest::newRow("file where the project's folder goes")
            << "Espagnol/Menus" << "Menus/Demo" << "Espagnol" << true;
        QTest::newRow("no project open before") << "Anglais" << "Demo" << "Anglais" << false;
    }
    void folderCannotBeCreated()
    {
        QFETCH(QString, blocker);
        QFETCH(QString, project);
        QFETCH(QString, language);
        QFETCH(bool, projectOpen);
        TWindowFixture fx;
        WriteProjects(fx);
        fx.WriteRaw(blocker, "not a folder");
        auto w = fx.NewWindow();
        if (projectOpen) {
            TWindowFixture::ChooseFile(*w, fx.Path(QStringLiteral("Italien/Other.lng")));
            EditFirstCell(*w, QStringLiteral("Valore"));
        }
        const QStringList tree = Tree(fx);
        const QByteArray settings = fx.ReadRaw(QStringLiteral("velmora.ini"));

        TWindowFixture::NewProject(*w, project, QStringLiteral("Jean"), language);

        const QString folder = fx.Path(language + u'/' + project).section(u'/', 0, -2) + u'/';
        QCOMPARE(fx.Errors.size(), 1);
        QCOMPARE(fx.Errors.at(0).second,
                 QStringLiteral("Cannot create the folder \"%1\" for the new translation.")
                     .arg(folder));
        fx.Errors.clear();
        QVERIFY(!w->FProject);
        QCOMPARE(Shown(*w), QStringLiteral("||||||="));
        QVERIFY(!w->save->isEnabled());
        QCOMPARE(Tree(fx), tree);
        QCOMPARE(fx.ReadRaw(blocker), QByteArray("not a folder"));
        QCOMPARE(fx.ReadRaw(QStringLiteral("velmora.ini")), settings);
        if (projectOpen)
            QCOMPARE(fx.ReadLng(QStringLiteral("Italien/Other.lng")),
                     QStringLiteral("[Sheet]\nKey=Valore\n\n"));

        // The window now acts as with no project: edits change the fields only.
        const QByteArray translation = fx.ReadRaw(QStringLiteral("Italien/Other.lng"));
        w->TAuteur->setFocus();
        TWindowFixture::Type(QStringLiteral("X"));
        EditFirstCell(*w, QStringLiteral("Perdu"));
        QTest::mouseClick(w->save, Qt::LeftButton);
        QVERIFY(fx.Errors.isEmpty());
        QVERIFY(!w->FProject);
        QCOMPARE(fx.ReadRaw(QStringLiteral("Italien/Other.lng")), translation);
        QCOMPARE(fx.ReadRaw(QStringLiteral("velmora.ini")), settings);
    }

    // An existing translation file that cannot be read is reported as at an open, before
    // anything else: the open project stays open and shown with its unsaved edit, "last" keeps
    // its value and the file is left as it was.
    void unreadableTranslationIsReported()
    {
        TWindowFixture fx;
        WriteProjects(fx);
        const char bytes[] = "[Main]\r\nTitle=W\0w\r\n";
        const QByteArray broken(bytes, sizeof bytes - 1);
        fx.WriteRaw(QStringLiteral("Anglais/Demo.lng"), broken);
        auto w = fx.NewWindow();
        TWindowFixture::ChooseFile(*w, fx.Path(QStringLiteral("Italien/Other.lng")));
        EditFirstCell(*w, QStringLiteral("Valore"));
        const QByteArray settings = fx.ReadRaw(QStringLiteral("velmora.ini"));

        TWindowFixture::NewProject(*w, QStringLiteral("Demo"), QStringLiteral("Jean"),
                                   QStringLiteral("Anglais"));

        QCOMPARE(fx.Errors.size(), 1);
        const QString path = fx.Path(QStringLiteral("Anglais/Demo.lng"));
        QVERIFY2(fx.Errors.at(0).second.startsWith(
                     QStringLiteral("Cannot open file \"%1\". ").arg(path)),
                 qPrintable(fx.Errors.at(0).second));
        QVERIFY(w->FProject);
        QCOMPARE(w->FProject->FFileName, fx.Path(QStringLiteral("Italien/Other.lng")));
        QCOMPARE(Shown(*w), QStringLiteral("||||Sheet|Sheet|Valeur=Valore"));
        QVERIFY(w->save->isEnabled());
        QCOMPARE(fx.ReadRaw(QStringLiteral("Anglais/Demo.lng")), broken);
        QCOMPARE(fx.ReadRaw(QStringLiteral("velmora.ini")), settings);
        QCOMPARE(fx.ReadLng(QStringLiteral("Italien/Other.lng")), OtherTranslation);
    }

    // Without a replacement the command runs the real dialog over the window, with the
    // window's Translate folder; an empty or missing folder leaves the project box empty,
    // which names the file ".lng" in the language folder.
    void runsTheProjectInformationDialog_data()
    {
        QTest::addColumn<QStringList>("references");   // in Translate; "-" for no folder
        QTest::addColumn<QStringList>("listed");
        QTest::newRow("two reference files")
            << QStringList{"Demo.lng", "Other.lng"} << QStringList{"Demo", "Other"};
        QTest::newRow("empty Translate") << QStringList{} << QStringList{};
        QTest::newRow("missing Translate") << QStringList{"-"} << QStringList{};
    }
    void runsTheProjectInformationDialog()
    {
        QFETCH(QStringList, references);
        QFETCH(QStringList, listed);
        TWindowFixture fx;
        if (references != QStringList{"-"})
            QVERIFY(QDir().mkpath(fx.Path(QStringLiteral("Translate"))));
        for (const QString &name : references) {
            if (name != QLatin1String("-"))
                fx.WriteLng(QStringLiteral("Translate/") + name, OtherReference);
        }
        // Built by hand: the fixture's window refuses to run the real dialog.
        TLngTranslate w(fx.Folder, fx.SettingsFile);
        w.FormCreate(&w);
        w.show();
        QVERIFY(QTest::qWaitForWindowActive(&w));

        QWidget *parent = nullptr;
        QStringList items;
        QStringList texts;
        FWatch.WhenShown([&](TFInfo *dialog) {
            parent = dialog->parentWidget();
            items = ItemsOf(dialog->project);
            texts = {dialog->project->currentText(), dialog->Author->text(),
                     dialog->language->currentText()};
            dialog->Author->setText(QStringLiteral("Jean"));
            dialog->language->setEditText(QStringLiteral("Anglais"));
            QTest::mouseClick(dialog->Valider, Qt::LeftButton);
        });
        QTest::mouseClick(w.XiButton1, Qt::LeftButton);

        QCOMPARE(parent, static_cast<QWidget *>(&w));
        QCOMPARE(Sorted(items), listed);
        // The box proposes the first project listed.
        const QString proposed = items.value(0);
        QCOMPARE(texts, QStringList({proposed, QString(), QString()}));
        QVERIFY(fx.Errors.isEmpty());
        QVERIFY(w.FProject);
        QCOMPARE(w.FProject->FFileName, fx.Path(QStringLiteral("Anglais/%1.lng").arg(proposed)));
        QCOMPARE(w.TAuteur->text(), QStringLiteral("Jean"));
        QCOMPARE(w.TLangage->text(), QStringLiteral("Anglais"));
        QVERIFY(QFileInfo(fx.Path(QStringLiteral("Anglais"))).isDir());
        QCOMPARE(fx.LastInSettings(), w.FProject->FFileName);
    }

private:
    TInfoDialogWatch FWatch;
};

VELMORA_GUI_TEST_MAIN(TestNewProject)
#include "tst_newproject.moc"
