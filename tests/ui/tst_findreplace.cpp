// Find and replace across the project, and « Aller à la fiche », in the main window, driven by
// key events: Ctrl+F, Enter, F3 and Shift+F3 across sheets and around the end, each option,
// Ctrl+H with « Remplacer » and « Tout remplacer » (the bytes on disk checked after the save),
// a replacement the file cannot hold, and Ctrl+G.
#include "TFindDialog.h"
#include "JournalKeeper.h"
#include "TApplication.h"
#include "TEditHistory.h"
#include "TSheetAids.h"
#include "TFindReplace.h"
#include "TSheetGrid.h"
#include "TSheetModel.h"
#include "WindowFixture.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QTest>

namespace {

// Main has "fichier" in a reference text and "file" in two translations; Menu in one; the
// accented sheet holds œ, æ and É.
const QString Reference = QStringLiteral(
    "[::Projet Info::]\n"
    "Author=Équipe\n"
    "[Main]\n"
    "Title=Fichier\n"
    "Open=Ouvrir un fichier\n"
    "Close=Fermer\n"
    "[Menu]\n"
    "Open=Ouvrir\n"
    "Save=Enregistrer le fichier\n"
    "[Préférences]\n"
    "Heart=Cœur\n"
    "Latin=Et cætera\n"
    "Word=Partir\n"
    "Summer=Été\n");

const QString Translation = QStringLiteral(
    "[Main]\n"
    "Title=File\n"
    "Open=Open a file\n"
    "[Menu]\n"
    "Open=Open\n"
    "Save=Save the FILE\n"
    "[Préférences]\n"
    "Heart=Heart\n");

enum Sheet { Main, Menu, Prefs };

struct TFind
{
    TWindowFixture fx;
    std::unique_ptr<TLngTranslate> w;
    QString path;

    // The project in Windows-1252, or in UTF-8 with its mark.
    explicit TFind(bool Utf8 = false)
    {
        if (Utf8) {
            const QByteArray bom("\xEF\xBB\xBF");
            auto crlf = [](QString Text) { return Text.replace(u'\n', QStringLiteral("\r\n")).toUtf8(); };
            fx.WriteRaw(QStringLiteral("Translate/Demo.lng"), bom + crlf(Reference));
            fx.WriteRaw(QStringLiteral("Anglais/Demo.lng"), bom + crlf(Translation));
        } else {
            fx.WriteLng(QStringLiteral("Translate/Demo.lng"), Reference);
            fx.WriteLng(QStringLiteral("Anglais/Demo.lng"), Translation);
        }
        path = fx.Path(QStringLiteral("Anglais/Demo.lng"));
        w = fx.NewWindow();
        TWindowFixture::ChooseFile(*w, path);
        w->grid->setFocus();
    }

    TFindReplace *find() const { return w->FindReplace(); }
    TFindDialog *dialog() const { return find()->Dialog(); }
    int sheet() const { return w->Fiches->currentIndex(); }
    int row() const { return w->grid->currentIndex().row(); }
    QString selected() const { return w->grid->Editor()->selectedText(); }

    // What the window manager does once the program asks for it (the offscreen platform does not).
    static void activate(QWidget *Window)
    {
        QApplication::setActiveWindow(Window);
        QVERIFY(QTest::qWaitForWindowActive(Window));
    }
    static void press(QKeyCombination Keys)
    {
        QWidget *target = QApplication::focusWidget();
        QVERIFY(target);
        QTest::keyClick(target, Keys.key(), Keys.keyboardModifiers());
    }
    // Ctrl+F (Ctrl+H), the pattern typed over the field's text, Enter.
    void search(const QString &Pattern, bool Replace = false) const
    {
        press(Replace ? QKeyCombination(Qt::CTRL | Qt::Key_H) : QKeyCombination(Qt::CTRL | Qt::Key_F));
        QVERIFY(dialog() && dialog()->isVisible());
        activate(dialog());
        QCOMPARE(QApplication::focusWidget(), dialog()->FindText);
        press(Qt::Key_Backspace);
        TWindowFixture::Type(Pattern);
        press(Qt::Key_Return);
    }
    // The status once every match is counted.
    QString status() const
    {
        [&] { QTRY_VERIFY(!find()->Counting()); }();
        return find()->Status();
    }
};

} // namespace

class TestFindReplace : public QObject
{
    Q_OBJECT
private slots:
    // Enter and F3 go on across the sheets, each match selected in its cell, and around the
    // end with a note; Shift+F3 comes back; F3 works with the dialog closed.
    void findAcrossSheetsAndAround()
    {
        TFind f;
        QVERIFY(!f.dialog());
        f.search(QStringLiteral("file"));
        QCOMPARE(f.sheet(), int(Main));
        QCOMPARE(f.row(), 0);
        QCOMPARE(f.selected(), QStringLiteral("File"));
        QCOMPARE(f.status(), QStringLiteral("Résultat 1 sur 3 : 3 résultats dans 2 fiches"));
        f.press(Qt::Key_F3);
        QCOMPARE(f.row(), 1);
        QCOMPARE(f.selected(), QStringLiteral("file"));
        f.press(Qt::Key_F3);
        QCOMPARE(f.sheet(), int(Menu));
        QCOMPARE(f.row(), 1);
        QCOMPARE(f.selected(), QStringLiteral("FILE"));
        QCOMPARE(f.status(), QStringLiteral("Résultat 3 sur 3 : 3 résultats dans 2 fiches"));
        // Around the end, back to the first.
        f.press(Qt::Key_F3);
        QCOMPARE(f.sheet(), int(Main));
        QCOMPARE(f.row(), 0);
        QCOMPARE(f.status(), QStringLiteral("Recherche reprise au début du projet.\n"
                                            "Résultat 1 sur 3 : 3 résultats dans 2 fiches"));
        // Backwards around the start.
        f.press(QKeyCombination(Qt::SHIFT | Qt::Key_F3));
        QCOMPARE(f.sheet(), int(Menu));
        QVERIFY(f.status().startsWith(QStringLiteral("Recherche reprise à la fin du projet.")));

        // Closed, the dialog still leaves F3 to the window.
        f.press(Qt::Key_Escape);
        QVERIFY(!f.dialog()->isVisible());
        TFind::activate(f.w.get());
        f.w->grid->setFocus();
        f.press(Qt::Key_F3);
        QCOMPARE(f.sheet(), int(Main));
        QCOMPARE(f.row(), 0);

        f.search(QStringLiteral("absent"));
        QCOMPARE(f.find()->Status(), QStringLiteral("Aucun résultat"));
        // The field keeps the last searches, newest first.
        QCOMPARE(f.dialog()->FindText->itemText(0), QStringLiteral("absent"));
        QCOMPARE(f.dialog()->FindText->itemText(1), QStringLiteral("file"));
    }

    // A match in another sheet is reached as a choice in the list: the sheet left is saved first.
    void findSavesTheSheetLeft()
    {
        TFind f;
        TWindowFixture::ClickCell(*f.w, 2, 1);
        TWindowFixture::Type(QStringLiteral("Close"));
        f.search(QStringLiteral("enregistrer"));
        QCOMPARE(f.sheet(), int(Menu));
        QCOMPARE(f.row(), 1);
        QVERIFY(f.fx.ReadLng(QStringLiteral("Anglais/Demo.lng")).contains(QStringLiteral("Close=Close")));
    }

    // Each option, in a Windows-1252 and a UTF-8 project: where the first match stands (from the
    // first entry) and how many there are.
    void options_data()
    {
        QTest::addColumn<bool>("utf8");
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QString>("options");   // c: case, w: whole word, a: accents count,
                                                // O/T/K: original, translation, key
        QTest::addColumn<int>("sheet");
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("count");
        for (bool utf8 : {false, true}) {
            const char *file = utf8 ? "UTF-8: " : "Windows-1252: ";
            auto row = [&](const char *Name) -> QTestData & {
                return QTest::newRow((QByteArray(file) + Name).constData());
            };
            row("case ignored") << utf8 << "FICHIER" << "OT" << int(Main) << 0 << 3;
            row("case counts") << utf8 << "FILE" << "cOT" << int(Menu) << 1 << 1;
            row("part of a word") << utf8 << "part" << "OT" << int(Prefs) << 2 << 1;
            row("whole word") << utf8 << "part" << "wOT" << -1 << -1 << 0;
            row("oe finds œ") << utf8 << "coeur" << "OT" << int(Prefs) << 0 << 1;
            row("œ finds oe") << utf8 << "cœur" << "OT" << int(Prefs) << 0 << 1;
            row("ae finds æ") << utf8 << "caetera" << "OT" << int(Prefs) << 1 << 1;
            row("accents count") << utf8 << "coeur" << "aOT" << -1 << -1 << 0;
            row("e finds É") << utf8 << "ete" << "OT" << int(Prefs) << 3 << 1;
            row("e finds no É when accents count") << utf8 << "ete" << "aOT" << -1 << -1 << 0;
            row("project information is no sheet") << utf8 << "equipe" << "OT" << -1 << -1 << 0;
            row("translation only") << utf8 << "ouvrir" << "T" << -1 << -1 << 0;
            row("original only") << utf8 << "ouvrir" << "O" << int(Main) << 1 << 2;
            row("keys") << utf8 << "open" << "K" << int(Main) << 1 << 2;
            row("keys and translations") << utf8 << "open" << "KT" << int(Main) << 1 << 4;
        }
    }
    void options()
    {
        QFETCH(bool, utf8);
        QFETCH(QString, pattern);
        QFETCH(QString, options);
        QFETCH(int, sheet);
        QFETCH(int, row);
        QFETCH(int, count);
        TFind f(utf8);
        f.press(QKeyCombination(Qt::CTRL | Qt::Key_F));
        TFindDialog *d = f.dialog();
        d->MatchCase->setChecked(options.contains(u'c'));
        d->WholeWord->setChecked(options.contains(u'w'));
        d->IgnoreAccents->setChecked(!options.contains(u'a'));
        d->InOriginal->setChecked(options.contains(u'O'));
        d->InTranslation->setChecked(options.contains(u'T'));
        d->InKey->setChecked(options.contains(u'K'));
        f.search(pattern);
        if (count == 0) {
            QCOMPARE(f.find()->Status(), QStringLiteral("Aucun résultat"));
            return;
        }
        QCOMPARE(f.sheet(), sheet);
        QCOMPARE(f.row(), row);
        QVERIFY2(f.status().contains(QStringLiteral(" sur %1 : ").arg(count)), qPrintable(f.status()));
    }

    // « Remplacer » replaces the match shown, as typing would, and goes on to the next; the
    // save writes it. « Tout remplacer » says how many, then replaces every translation of the
    // project in one go, the other sheets through the document, all written by the next save.
    void replaceOneAndAll_data()
    {
        QTest::addColumn<bool>("utf8");
        QTest::newRow("Windows-1252") << false;
        QTest::newRow("UTF-8") << true;
    }
    void replaceOneAndAll()
    {
        QFETCH(bool, utf8);
        TFind f(utf8);
        f.search(QStringLiteral("file"), true);
        QVERIFY(f.dialog()->ReplaceAll->isVisible());
        QCOMPARE(f.selected(), QStringLiteral("File"));
        f.dialog()->ReplaceText->setFocus();
        TWindowFixture::Type(QStringLiteral("fiche"));
        QTest::mouseClick(f.dialog()->Replace, Qt::LeftButton);
        QCOMPARE(f.w->SheetModel()->Translation(0), QStringLiteral("fiche"));
        QCOMPARE(f.row(), 1);
        QCOMPARE(f.selected(), QStringLiteral("file"));
        QVERIFY(f.w->save->isEnabled());

        QTest::mouseClick(f.dialog()->ReplaceAll, Qt::LeftButton);
        QCOMPARE(f.fx.Asked, QStringList{QStringLiteral("Remplacer 2 occurrences dans 2 fiches ?")});
        // The shown sheet's replacements are in the recovery journal at once.
        const QList<TLngJournalEntry> journaled = f.w->Journal()->Journal().EntriesOf(f.path);
        QVERIFY(!journaled.isEmpty());
        QCOMPARE(journaled.last().Text, QStringLiteral("Open a fiche"));
        QCOMPARE(f.w->SheetModel()->Translation(1), QStringLiteral("Open a fiche"));
        QVERIFY(f.find()->Status().startsWith(QStringLiteral("2 remplacements dans 2 fiches.")));
        // The reference is never edited.
        QCOMPARE(f.w->SheetModel()->Original(1), QStringLiteral("Ouvrir un fichier"));
        f.w->grid->setFocus();
        f.w->activateWindow();
        QVERIFY(f.w->save->isEnabled());
        f.w->save->click();
        QCOMPARE(f.fx.Errors, {});
        const QString expected = QStringLiteral("[Main]\nTitle=fiche\nOpen=Open a fiche\n\n"
                                                "[Menu]\nOpen=Open\nSave=Save the fiche\n\n"
                                                "[Préférences]\nHeart=Heart\n\n");
        if (utf8)
            QCOMPARE(f.fx.ReadRaw(QStringLiteral("Anglais/Demo.lng")),
                     "\xEF\xBB\xBF" + QString(expected).replace(u'\n', QStringLiteral("\r\n")).toUtf8());
        else
            QCOMPARE(f.fx.ReadLng(QStringLiteral("Anglais/Demo.lng")), expected);
        // Answered "Annuler", nothing changes.
        f.fx.Yes = false;
        f.search(QStringLiteral("fiche"), true);
        QTest::mouseClick(f.dialog()->ReplaceAll, Qt::LeftButton);
        QCOMPARE(f.fx.Asked.size(), 2);
        QCOMPARE(f.w->SheetModel()->Translation(1), QStringLiteral("Open a fiche"));
    }

    // « Tout remplacer » is one step of the edit history: undo puts back every text it changed,
    // in the shown sheet and in the others, and the other sheets' counts follow each way.
    void replaceAllIsOneUndoStep()
    {
        TFind f;
        TLngIniFile &doc = f.w->FProject->FTranslation;
        const qint64 translatedBefore = f.w->Aids()->ProjectTally().translated;
        // "Heart" stands only in another sheet than the one shown: replaced by nothing there, its
        // entry is untranslated.
        f.search(QStringLiteral("heart"), true);
        QVERIFY(f.w->ChooseSheet(Main));
        QTest::mouseClick(f.dialog()->ReplaceAll, Qt::LeftButton);
        QCOMPARE(f.sheet(), int(Main));
        QCOMPARE(doc.ReadValue(QStringLiteral("Préférences"), QStringLiteral("Heart"), {}), QString());
        QCOMPARE(f.w->Aids()->ProjectTally().translated, translatedBefore - 1);
        f.dialog()->FindText->setEditText(QStringLiteral("file"));
        f.dialog()->ReplaceText->setText(QStringLiteral("fiche"));
        QTest::mouseClick(f.dialog()->ReplaceAll, Qt::LeftButton);
        QCOMPARE(f.sheet(), int(Main));
        QCOMPARE(f.w->SheetModel()->Translation(1), QStringLiteral("Open a fiche"));
        QCOMPARE(doc.ReadValue(QStringLiteral("Menu"), QStringLiteral("Save"), {}), QStringLiteral("Save the fiche"));

        f.w->History()->Undo();
        QCOMPARE(f.sheet(), int(Main));
        QCOMPARE(f.w->SheetModel()->Translation(0), QStringLiteral("File"));
        QCOMPARE(f.w->SheetModel()->Translation(1), QStringLiteral("Open a file"));
        QCOMPARE(doc.ReadValue(QStringLiteral("Menu"), QStringLiteral("Save"), {}), QStringLiteral("Save the FILE"));
        // The step of one change goes back to its sheet, where the text is put back as typed.
        f.w->History()->Undo();
        QCOMPARE(f.sheet(), int(Prefs));
        QCOMPARE(f.w->SheetModel()->Translation(0), QStringLiteral("Heart"));
        QCOMPARE(f.w->Aids()->ProjectTally().translated, translatedBefore);
        f.w->History()->Redo();
        QCOMPARE(f.w->SheetModel()->Translation(0), QString());
        QCOMPARE(f.w->Aids()->ProjectTally().translated, translatedBefore - 1);
        f.w->History()->Undo();

        // What is saved is what the history left.
        QVERIFY(f.w->ChooseSheet(Main));
        f.w->grid->setFocus();
        f.w->save->click();
        QCOMPARE(f.fx.Errors, {});
        QCOMPARE(f.fx.ReadLng(QStringLiteral("Anglais/Demo.lng")),
                 QStringLiteral("[Main]\nTitle=File\nOpen=Open a file\n\n"
                                "[Menu]\nOpen=Open\nSave=Save the FILE\n\n[Préférences]\nHeart=Heart\n\n"));
    }

    // A replacement the file cannot hold (a character Windows-1252 lacks) is skipped, counted
    // and named, never written.
    void replaceSkipsWhatTheFileCannotHold()
    {
        TFind f;
        const QByteArray before = f.fx.ReadRaw(QStringLiteral("Anglais/Demo.lng"));
        f.search(QStringLiteral("open"), true);
        f.dialog()->ReplaceText->setText(QStringLiteral("Открыть"));
        QTest::mouseClick(f.dialog()->ReplaceAll, Qt::LeftButton);
        QVERIFY(f.fx.Asked.isEmpty());
        QVERIFY2(f.find()->Status().startsWith(QStringLiteral(
                     "2 remplacements ignorés : fiche « Main », clé « Open » : « О » (U+041E) "
                     "n'existe pas dans le codage Windows-1252 de ce fichier ; fiche « Menu »")),
                 qPrintable(f.find()->Status()));
        QCOMPARE(f.w->SheetModel()->Translation(1), QStringLiteral("Open a file"));
        QCOMPARE(f.w->FProject->FTranslation.ReadValue(QStringLiteral("Menu"), QStringLiteral("Open"), {}),
                 QStringLiteral("Open"));
        QCOMPARE(f.fx.ReadRaw(QStringLiteral("Anglais/Demo.lng")), before);
        // « Remplacer » skips it too, and says so.
        QTest::mouseClick(f.dialog()->Replace, Qt::LeftButton);
        QVERIFY2(f.find()->Status().startsWith(QStringLiteral("Remplacement ignoré : ")),
                 qPrintable(f.find()->Status()));
        QCOMPARE(f.w->FProject->FTranslation.ReadValue(QStringLiteral("Main"), QStringLiteral("Open"), {}),
                 QStringLiteral("Open a file"));
    }

    // Ctrl+G: typing filters the sheet names (accents ignored), Enter goes there, the sheet left
    // saved first as a choice in the list would.
    void goToSheet()
    {
        TFind f;
        TWindowFixture::ClickCell(*f.w, 2, 1);
        TWindowFixture::Type(QStringLiteral("Close"));
        f.press(QKeyCombination(Qt::CTRL | Qt::Key_G));
        TFind::activate(f.dialog());
        QCOMPARE(QApplication::focusWidget(), f.dialog()->SheetText);
        QCOMPARE(f.dialog()->SheetList->model()->rowCount(), 3);
        TWindowFixture::Type(QStringLiteral("prefe"));
        QCOMPARE(f.dialog()->SheetList->model()->rowCount(), 1);
        f.press(Qt::Key_Return);
        QCOMPARE(f.sheet(), int(Prefs));
        TFind::activate(f.w.get());
        QVERIFY(f.fx.ReadLng(QStringLiteral("Anglais/Demo.lng")).contains(QStringLiteral("Close=Close")));
        f.press(QKeyCombination(Qt::CTRL | Qt::Key_G));
        TFind::activate(f.dialog());
        f.press(Qt::Key_Backspace);
        TWindowFixture::Type(QStringLiteral("m"));
        QCOMPARE(f.dialog()->SheetList->model()->rowCount(), 2);
        f.press(Qt::Key_Down);
        f.press(Qt::Key_Return);
        QCOMPARE(f.sheet(), int(Menu));
    }
};

VELMORA_GUI_TEST_MAIN(TestFindReplace)
#include "tst_findreplace.moc"
