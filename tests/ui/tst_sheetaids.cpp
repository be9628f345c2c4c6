// The translator's aids in the main window: progress in the sheet list, tints and tooltips of
// the rows that need work, the shortcuts that lead to them, suggestions from identical reference
// texts, the filter, the desktop shortcuts, the context menu and the start with a file named.
#include "ErrorReport.h"
#include "AidTints.h"
#include "TApplication.h"
#include "TSheetAids.h"
#include "TSheetGrid.h"
#include "TSheetListDelegate.h"
#include "TSheetModel.h"
#include "WindowFixture.h"

#include <QAction>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QToolTip>

namespace {

// Main: translated, untranslated, "|" missing, untranslated. Menu: two of three done.
// Done: nothing left. Last: nothing translated. "Ouvrir" is translated once, in Menu.
const QString Reference = QStringLiteral(
    "[::Projet Info::]\n"
    "Author=Équipe\n"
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
    "Again=Ouvrir\n"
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

struct TAids
{
    TWindowFixture fx;
    std::unique_ptr<TLngTranslate> w;
    QString path;

    explicit TAids(const QString &Relative = QStringLiteral("Anglais/Demo.lng"))
    {
        fx.WriteLng(QStringLiteral("Translate/Demo.lng"), Reference);
        fx.WriteLng(QStringLiteral("Anglais/Demo.lng"), Translation);
        path = fx.Path(Relative);
        w = fx.NewWindow();
        TWindowFixture::ChooseFile(*w, path);
        w->grid->setFocus();
    }

    TSheetAids *aids() const { return w->Aids(); }
    TSheetModel *model() const { return w->SheetModel(); }
    QLineEdit *editor() const { return w->grid->Editor(); }
    int row() const { return w->grid->currentIndex().row(); }
    QString file() const { return fx.ReadLng(QDir(fx.Folder).relativeFilePath(path)); }

    // Presses a key combination where the translator types: the cell editor.
    void press(QKeyCombination Keys) const
    {
        QWidget *target = QApplication::focusWidget();
        QVERIFY(target);
        QTest::keyClick(target, Keys.key(), Keys.keyboardModifiers());
    }

    // "translated/entries/problems" of a sheet as its row in the list carries it.
    QString counts(int Sheet) const
    {
        const auto get = [&](int Role) {
            return w->Fiches->itemData(Sheet, Role).toString();
        };
        return get(TSheetListDelegate::TranslatedRole) + QLatin1Char('/') + get(TSheetListDelegate::EntriesRole)
            + QLatin1Char('/') + get(TSheetListDelegate::ProblemsRole);
    }

    void click(int Row) const { TWindowFixture::ClickCell(*w, Row, 1); }
    void retype(const QString &Text) const
    {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
        if (Text.isEmpty())
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Delete);
        else
            TWindowFixture::Type(Text);
    }
};

QColor PixelOfCell(TSheetGrid *Grid, int Row)
{
    const QRect cell = Grid->visualRect(Grid->model()->index(Row, 1));
    const QImage image = Grid->viewport()->grab().toImage();
    // Near the right end of the cell, clear of its text and its grid line.
    return image.pixelColor(cell.right() - 6, cell.center().y());
}

} // namespace

class TestSheetAids : public QObject
{
    Q_OBJECT

private slots:
    void init() { QToolTip::hideText(); }

    // Each sheet's row in the list carries its counts; the list's tooltip the project's.
    void countsWhenShown()
    {
        TAids a;
        QCOMPARE(a.counts(Main), QStringLiteral("2/4/1"));
        QCOMPARE(a.counts(Menu), QStringLiteral("2/3/0"));
        QCOMPARE(a.counts(Done), QStringLiteral("1/1/0"));
        QCOMPARE(a.counts(Last), QStringLiteral("0/2/0"));
        QCOMPARE(a.w->Fiches->toolTip(), QStringLiteral("5/10 entrées traduites (50 %)"));
        // The item text stays the sheet's name: FichesChange reads it.
        QCOMPARE(a.w->Fiches->itemText(Main), QStringLiteral("Main"));
    }

    // Typing moves the shown sheet's count at once; leaving the sheet counts it from the file
    // as saved, where a cleared translation is gone.
    void countsFollowTypingAndSheetChange()
    {
        TAids a;
        a.click(3);
        TWindowFixture::Type(QStringLiteral("Close"));
        QCOMPARE(a.counts(Main), QStringLiteral("3/4/1"));
        QCOMPARE(a.w->Fiches->toolTip(), QStringLiteral("6/10 entrées traduites (60 %)"));
        a.click(2);
        a.retype(QStringLiteral("%d files|%d file"));
        QCOMPARE(a.counts(Main), QStringLiteral("3/4/0"));
        a.click(0);
        a.retype(QString());
        QCOMPARE(a.counts(Main), QStringLiteral("2/4/0"));
        QCOMPARE(a.w->Fiches->toolTip(), QStringLiteral("5/10 entrées traduites (50 %)"));

        TWindowFixture::ChooseSheet(*a.w, Menu);
        QCOMPARE(a.w->Fiches->currentText(), QStringLiteral("Menu"));
        QCOMPARE(a.counts(Main), QStringLiteral("2/4/0"));
        QCOMPARE(a.w->Fiches->toolTip(), QStringLiteral("5/10 entrées traduites (50 %)"));
        a.click(1);
        TWindowFixture::Type(QStringLiteral("Quit"));
        QCOMPARE(a.counts(Menu), QStringLiteral("3/3/0"));
        QCOMPARE(a.counts(Main), QStringLiteral("2/4/0"));
    }

    // The list's rows show the counts at their right, a done sheet in green with a check mark.
    void listRowsShowCounts()
    {
        TAids a;
        a.w->Fiches->showPopup();
        QAbstractItemView *view = a.w->Fiches->view();
        QTRY_VERIFY(view->isVisible());
        const QImage image = view->viewport()->grab().toImage();
        const auto greenIn = [&](int Row) {
            const QRect rect = view->visualRect(a.w->Fiches->model()->index(Row, 0));
            for (int x = rect.center().x(); x < rect.right(); ++x) {
                for (int y = rect.top(); y <= rect.bottom(); ++y) {
                    const QColor c = image.pixelColor(x, y);
                    if (c.green() > 100 && c.red() < 90 && c.blue() < 110)
                        return true;
                }
            }
            return false;
        };
        QVERIFY(greenIn(Done));
        QVERIFY(!greenIn(Last));
        QVERIFY(!greenIn(Menu));
        a.w->Fiches->hidePopup();
        QCOMPARE(TSheetListDelegate::CountText(3, 2, 0), QStringLiteral("2/3"));
        QCOMPARE(TSheetListDelegate::CountText(1, 1, 0), QStringLiteral("✓ 1/1"));
        QCOMPARE(TSheetListDelegate::CountText(4, 2, 1), QStringLiteral("2/4  ⚠ 1"));
    }

    // Untranslated and marker-problem cells are tinted, the others keep the grid's colour; the
    // cell editor taking the keys carries a light shade of its row's tint, which follows typing.
    void tintsFollowTyping()
    {
        TAids a;
        const QColor plain = a.w->grid->palette().color(QPalette::Base);
        const QColor untranslated = AidTints::TintOf(TEntryState::Untranslated);
        const QColor problem = AidTints::TintOf(TEntryState::Problem);
        QCOMPARE(PixelOfCell(a.w->grid, 1), untranslated);
        QCOMPARE(PixelOfCell(a.w->grid, 2), problem);
        QCOMPARE(PixelOfCell(a.w->grid, 3), untranslated);
        const auto editing = [&] { return a.editor()->palette().color(QPalette::Base); };
        QVERIFY(a.editor()->hasFocus());
        QCOMPARE(editing(), QApplication::palette().color(QPalette::Base));

        a.retype(QString());
        QCOMPARE(editing(), AidTints::EditingTintOf(TEntryState::Untranslated));
        TWindowFixture::Type(QStringLiteral("File %d"));
        QCOMPARE(editing(), AidTints::EditingTintOf(TEntryState::Problem));
        QVERIFY(editing() != problem && editing() != plain);
        a.click(1);
        QCOMPARE(PixelOfCell(a.w->grid, 0), problem);
        TWindowFixture::Type(QStringLiteral("Open"));
        a.click(3);
        QCOMPARE(PixelOfCell(a.w->grid, 1), plain);
    }

    // The checks beyond markers tint, explain and count a cell as marker problems do; a text of
    // no-break spaces is untranslated.
    void otherChecksTintExplainAndCount()
    {
        TAids a;
        QCOMPARE(a.counts(Main), QStringLiteral("2/4/1"));
        a.click(0);
        a.retype(QStringLiteral("The the file."));
        QCOMPARE(a.editor()->palette().color(QPalette::Base), AidTints::EditingTintOf(TEntryState::Problem));
        QCOMPARE(a.editor()->toolTip(), QString::fromUtf8("ponctuation finale « . » en trop dans la traduction\n"
                                                          "mot répété dans la traduction : « The the »"));
        QCOMPARE(a.counts(Main), QStringLiteral("2/4/2"));
        a.retype(QStringLiteral("The file"));
        QCOMPARE(a.editor()->toolTip(), QString());
        QCOMPARE(a.counts(Main), QStringLiteral("2/4/1"));
        a.retype(QString(2, QChar(0x00A0)));
        QCOMPARE(a.editor()->palette().color(QPalette::Base), AidTints::EditingTintOf(TEntryState::Untranslated));
        QCOMPARE(a.counts(Main), QStringLiteral("1/4/1"));
    }

    // A cell with a marker problem names it in its tooltip, the cell editor too.
    void problemTooltips()
    {
        TAids a;
        const QString problems = a.aids()->RowProblems(2);
        QVERIFY2(problems.contains(QStringLiteral("« | »")), qPrintable(problems));
        QVERIFY(a.aids()->RowProblems(0).isEmpty());
        QVERIFY(a.aids()->RowProblems(1).isEmpty());

        const QRect cell = a.w->grid->visualRect(a.model()->index(2, 1));
        QHelpEvent help(QEvent::ToolTip, cell.center(),
                        a.w->grid->viewport()->mapToGlobal(cell.center()));
        QApplication::sendEvent(a.w->grid->viewport(), &help);
        QTRY_COMPARE(QToolTip::text(), problems);

        a.click(2);
        QCOMPARE(a.editor()->toolTip(), problems);
        a.retype(QStringLiteral("%d files|%d file"));
        QCOMPARE(a.editor()->toolTip(), QString());
    }

    // A typed text that the save would not write as it stands is tinted as a problem at once,
    // and says why in French in its tooltip, before the row's marker problems; the counts take
    // it as a problem.
    void saveProblemsShowWhileTyping_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("pasted");   // else typed
        QTest::addColumn<QString>("tooltip");
        QTest::addColumn<QString>("counts");   // of Main, "2/4/1" before
        const QString lineBreak = QStringLiteral(
            "La traduction contient un saut de ligne, qu'un fichier de langue ne peut pas enregistrer");
        QTest::newRow("cyrillic typed")
            << 1 << QString::fromUtf8("Открыть") << false
            << QString::fromUtf8("« О » (U+041E) n'existe pas dans le codage Windows-1252 de ce "
                                 "fichier : la sauvegarde proposera de l'enregistrer en UTF-8")
            << "3/4/2";
        QTest::newRow("cyrillic typed, with a marker problem")
            << 2 << QString::fromUtf8("%d файлов") << false
            << QString::fromUtf8("« ф » (U+0444) n'existe pas dans le codage Windows-1252 de ce "
                                 "fichier : la sauvegarde proposera de l'enregistrer en UTF-8\n"
                                 "« %d » : 2 dans l'original, 1 dans la traduction\n"
                                 "1 « | » dans l'original, 0 dans la traduction")
            << "2/4/1";
        QTest::newRow("pasted line break") << 1 << "Op\nen" << true << lineBreak << "3/4/2";
        QTest::newRow("pasted line break alone") << 3 << "\r\n" << true << lineBreak << "3/4/2";
    }
    void saveProblemsShowWhileTyping()
    {
        QFETCH(int, row);
        QFETCH(QString, text);
        QFETCH(bool, pasted);
        QFETCH(QString, tooltip);
        QFETCH(QString, counts);
        TAids a;
        a.click(row);
        if (pasted) {
            QApplication::clipboard()->setText(text);
            a.press(Qt::CTRL | Qt::Key_A);
            a.press(Qt::CTRL | Qt::Key_V);
        } else {
            a.retype(text);
        }
        QCOMPARE(a.model()->Translation(row), text);
        QCOMPARE(a.editor()->toolTip(), tooltip);
        QCOMPARE(a.editor()->palette().color(QPalette::Base),
                 AidTints::EditingTintOf(TEntryState::Problem));
        QCOMPARE(a.counts(Main), counts);
        a.click(0);
        QCOMPARE(a.aids()->RowProblems(row), tooltip);
        QCOMPARE(PixelOfCell(a.w->grid, row), AidTints::TintOf(TEntryState::Problem));
    }

    // Once the file is in UTF-8 (the save's question answered yes), its characters are no
    // problem any more; after "Annuler" they still are.
    void saveProblemGoesWithUtf8_data()
    {
        QTest::addColumn<bool>("toUtf8");
        QTest::newRow("Enregistrer en UTF-8") << true;
        QTest::newRow("Annuler") << false;
    }
    void saveProblemGoesWithUtf8()
    {
        QFETCH(bool, toUtf8);
        TAids a;
        a.fx.ToUtf8 = toUtf8;
        a.click(1);
        TWindowFixture::Type(QString::fromUtf8("Открыть"));
        a.press(Qt::CTRL | Qt::Key_S);
        QCOMPARE(a.fx.EncodingQuestions.size(), 1);
        QCOMPARE(a.fx.ReadRaw(QStringLiteral("Anglais/Demo.lng")).startsWith("\xEF\xBB\xBF"), toUtf8);
        QCOMPARE(a.editor()->toolTip().isEmpty(), toUtf8);
        QCOMPARE(a.counts(Main), toUtf8 ? QStringLiteral("3/4/1") : QStringLiteral("3/4/2"));
        a.click(3);
        QCOMPARE(PixelOfCell(a.w->grid, 1), toUtf8 ? a.w->grid->palette().color(QPalette::Base)
                                                   : AidTints::TintOf(TEntryState::Problem));
        QVERIFY(a.fx.Errors.isEmpty());
    }

    // Ctrl+J and Ctrl+Shift+Down go to the next entry that needs work, on into the following
    // sheets (skipping a done one); Ctrl+K and Ctrl+Shift+Up come back. Past the project's end
    // they go on from its other end, with a brief note.
    void nextAndPrevious_data()
    {
        QTest::addColumn<QKeyCombination>("forward");
        QTest::addColumn<QKeyCombination>("backward");
        QTest::newRow("Ctrl+J, Ctrl+K")
            << (Qt::CTRL | Qt::Key_J) << (Qt::CTRL | Qt::Key_K);
        QTest::newRow("Ctrl+Shift+Down, Ctrl+Shift+Up")
            << (Qt::CTRL | Qt::SHIFT | Qt::Key_Down) << (Qt::CTRL | Qt::SHIFT | Qt::Key_Up);
    }
    void nextAndPrevious()
    {
        QFETCH(QKeyCombination, forward);
        QFETCH(QKeyCombination, backward);
        TAids a;
        const auto where = [&] {
            return a.w->Fiches->currentText() + QLatin1Char(':') + QString::number(a.row());
        };
        QStringList visited;
        for (int i = 0; i < 6; ++i) {
            a.press(forward);
            visited << where();
        }
        QCOMPARE(visited, (QStringList{"Main:1", "Main:2", "Main:3", "Menu:1", "Last:0",
                                       "Last:1"}));
        QVERIFY(a.aids()->LastNote().isEmpty());
        a.press(forward);
        QCOMPARE(where(), QStringLiteral("Main:1"));
        QCOMPARE(a.aids()->LastNote(), QStringLiteral("Reprise au début du projet"));
        QTRY_COMPARE(QToolTip::text(), a.aids()->LastNote());
        QVERIFY(QApplication::activeModalWidget() == nullptr);

        visited.clear();
        for (int i = 0; i < 6; ++i) {
            a.press(backward);
            visited << where();
        }
        QCOMPARE(visited, (QStringList{"Last:1", "Last:0", "Menu:1", "Main:3", "Main:2", "Main:1"}));
        QCOMPARE(a.aids()->LastNote(), QStringLiteral("Reprise à la fin du projet"));
        QVERIFY(a.fx.Errors.isEmpty());
    }

    // Ctrl+PgDown and Ctrl+PgUp choose the next and previous sheet; a modified sheet is saved.
    void nextSheet()
    {
        TAids a;
        a.click(1);
        TWindowFixture::Type(QStringLiteral("Open"));
        a.press(Qt::CTRL | Qt::Key_PageDown);
        QCOMPARE(a.w->Fiches->currentText(), QStringLiteral("Menu"));
        QCOMPARE(a.model()->Original(0), QStringLiteral("Ouvrir"));
        QVERIFY(a.file().contains(QStringLiteral("Open=Open\n")));
        a.press(Qt::CTRL | Qt::Key_PageDown);
        a.press(Qt::CTRL | Qt::Key_PageDown);
        a.press(Qt::CTRL | Qt::Key_PageDown);
        QCOMPARE(a.w->Fiches->currentText(), QStringLiteral("Last"));
        a.press(Qt::CTRL | Qt::Key_PageUp);
        QCOMPARE(a.w->Fiches->currentText(), QStringLiteral("Done"));
        QCOMPARE(a.model()->Translation(0), QStringLiteral("Yes"));
    }

    // Ctrl+B puts the reference text into the cell as typing it would.
    void copyReference()
    {
        TAids a;
        a.click(2);
        a.press(Qt::CTRL | Qt::Key_B);
        QCOMPARE(a.editor()->text(), QStringLiteral("%d fichiers|%d fichier"));
        QCOMPARE(a.model()->Translation(2), QStringLiteral("%d fichiers|%d fichier"));
        QVERIFY(a.w->save->isEnabled());
        QCOMPARE(a.counts(Main), QStringLiteral("2/4/0"));
        // Undone like typing.
        QTest::keyClick(a.editor(), Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(a.model()->Translation(2), QStringLiteral("%d files"));
    }

    // An untranslated entry whose reference text is translated elsewhere shows that translation
    // greyed; Ctrl+Space takes it, and it is saved as typed.
    void suggestion()
    {
        TAids a;
        QCOMPARE(a.editor()->placeholderText(), QString());
        a.click(1);
        QCOMPARE(a.editor()->placeholderText(), TSheetAids::SuggestionText(QStringLiteral("Open")));
        QCOMPARE(a.editor()->text(), QString());
        a.click(3);
        QCOMPARE(a.editor()->placeholderText(), QString());
        // Tab keeps its role: it leaves the grid.
        a.click(1);
        QTest::keyClick(a.editor(), Qt::Key_Tab);
        QVERIFY(!a.w->grid->isAncestorOf(QApplication::focusWidget()));
        QCOMPARE(a.model()->Translation(1), QString());

        a.click(1);
        a.press(Qt::CTRL | Qt::Key_Space);
        QCOMPARE(a.model()->Translation(1), QStringLiteral("Open"));
        QVERIFY(a.w->save->isEnabled());
        a.press(Qt::CTRL | Qt::Key_S);
        QCOMPARE(a.file(), QStringLiteral("[Main]\nTitle=File\nCount=%d files\nOpen=Open\n\n"
                                          "[Menu]\nOpen=Open\nSave=Save\n\n[Done]\nYes=Yes\n\n"));
        // A translated entry is offered nothing.
        QCOMPARE(a.editor()->placeholderText(), QString());
    }

    // A translation cleared in the grid goes from the file when the sheet is left: it is
    // offered nowhere any more, and its entry counts as untranslated.
    void clearedTranslationIsOfferedNoMore()
    {
        TAids a;
        TWindowFixture::ChooseSheet(*a.w, Menu);
        a.click(0);
        a.retype(QString());
        TWindowFixture::ChooseSheet(*a.w, Main);
        QVERIFY(!a.file().contains(QStringLiteral("[Menu]\nOpen=")));
        a.click(1);
        QCOMPARE(a.editor()->placeholderText(), QString());
        QCOMPARE(a.counts(Menu), QStringLiteral("1/3/0"));
    }

    // Leaving for the next sheet saves the sheet left first: when that fails and the translator
    // stays ("Rester"), the grid keeps the sheet and the row, and nothing moves on.
    void leavingStaysWhenTheSaveFails_data()
    {
        QTest::addColumn<QKeyCombination>("keys");
        QTest::newRow("next entry to review") << (Qt::CTRL | Qt::Key_J);
        QTest::newRow("next sheet") << (Qt::CTRL | Qt::Key_PageDown);
    }
    void leavingStaysWhenTheSaveFails()
    {
        QFETCH(QKeyCombination, keys);
        TWindowFixture fx;
        fx.WriteLng(QStringLiteral("Translate/Demo.lng"), Reference);
        auto w = fx.NewWindow();
        fx.OpenUnsavable(*w, QStringLiteral("File"));
        // The last row: what needs work next is in the following sheet.
        TWindowFixture::ClickCell(*w, 3, 1);
        QTest::keyClick(QApplication::focusWidget(), keys.key(), keys.keyboardModifiers());
        QCOMPARE(fx.Questions.size(), 1);
        QCOMPARE(w->Fiches->currentText(), QStringLiteral("Main"));
        QCOMPARE(w->FProject->FSheet, QStringLiteral("Main"));
        QCOMPARE(w->grid->currentIndex().row(), 3);
        QCOMPARE(w->SheetModel()->Translation(0), QStringLiteral("File"));
        QVERIFY(w->save->isEnabled());
        QVERIFY(w->Aids()->LastNote().isEmpty());
    }

    // The most frequent translation of a text fills every untranslated entry that has it, in
    // every sheet, after a question that says how many; one save writes them all.
    void fillIdentical_data()
    {
        QTest::addColumn<bool>("confirm");
        QTest::newRow("confirmed") << true;
        QTest::newRow("declined") << false;
    }
    void fillIdentical()
    {
        QFETCH(bool, confirm);
        TAids a;
        const QByteArray before = a.fx.ReadRaw(QStringLiteral("Anglais/Demo.lng"));
        QList<int> asked;
        a.aids()->SetFillQuestion([&](int Count) {
            asked << Count;
            return confirm;
        });
        a.press(Qt::CTRL | Qt::SHIFT | Qt::Key_F);
        QCOMPARE(asked, QList<int>{2});
        if (!confirm) {
            QVERIFY(!a.w->save->isEnabled());
            QCOMPARE(a.model()->Translation(1), QString());
            QCOMPARE(a.counts(Last), QStringLiteral("0/2/0"));
            return;
        }
        QCOMPARE(a.model()->Translation(1), QStringLiteral("Open"));
        QCOMPARE(a.counts(Main), QStringLiteral("3/4/1"));
        QCOMPARE(a.counts(Last), QStringLiteral("1/2/0"));
        QVERIFY(a.w->save->isEnabled());
        QCOMPARE(a.fx.ReadRaw(QStringLiteral("Anglais/Demo.lng")), before);
        a.press(Qt::CTRL | Qt::Key_S);
        QCOMPARE(a.file(), QStringLiteral("[Main]\nTitle=File\nCount=%d files\nOpen=Open\n\n"
                                          "[Menu]\nOpen=Open\nSave=Save\n\n[Done]\nYes=Yes\n\n"
                                          "[Last]\nAgain=Open\n\n"));
        // Nothing is left to fill: a note, no question.
        a.press(Qt::CTRL | Qt::SHIFT | Qt::Key_F);
        QCOMPARE(asked, QList<int>{2});
        QVERIFY(!a.aids()->LastNote().isEmpty());
    }

    // A translation typed in the grid that the file cannot carry is not spread into other
    // sheets, where it would make every later save fail.
    void fillSkipsTextsTheFileCannotCarry()
    {
        TWindowFixture fx;
        fx.WriteLng(QStringLiteral("Translate/Sym.lng"),
                    QStringLiteral("[A]\nX=Fermer\n[B]\nY=Fermer\n"));
        auto w = fx.NewWindow();
        TWindowFixture::ChooseFile(*w, fx.Path(QStringLiteral("Anglais/Sym.lng")));
        TWindowFixture::ClickCell(*w, 0, 1);
        // QTest types ASCII only: the editor takes the Greek letter as a paste would.
        w->grid->Editor()->insert(QStringLiteral("\u03A9 close"));
        QVERIFY(w->save->isEnabled());
        int asked = 0;
        w->Aids()->SetFillQuestion([&](int) {
            ++asked;
            return true;
        });
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F,
                        Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(asked, 0);
        QCOMPARE(w->FProject->FTranslation.ReadValue(QStringLiteral("B"), QStringLiteral("Y"), {}),
                 QString());
        QVERIFY(!w->Aids()->LastNote().isEmpty());
    }

    // The shown sheet is told from the others by the document's own rule for names (upper-case
    // forms, one character at a time): a sheet whose name differs under it is another sheet and
    // is filled, even where case folding would call the two names alike; one of the same name
    // under it is the grid's.
    void fillTellsSheetsByTheDocumentsRule_data()
    {
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("other");
        QTest::addColumn<int>("count");
        QTest::newRow("sharp s and capital sharp s")
            << QStringLiteral("Straße") << QStringLiteral("STRA\u1E9EE") << 2;
        QTest::newRow("k and the Kelvin sign") << QStringLiteral("k") << QStringLiteral("\u212A")
                                               << 2;
        // Both names read the last section of that name: the grid shows it and fills it.
        QTest::newRow("the same name in other letters")
            << QStringLiteral("Menu") << QStringLiteral("MENU") << 1;
    }
    void fillTellsSheetsByTheDocumentsRule()
    {
        QFETCH(QString, shown);
        QFETCH(QString, other);
        QFETCH(int, count);
        TWindowFixture fx;
        const QByteArray bom("\xEF\xBB\xBF");
        fx.WriteRaw(QStringLiteral("Translate/Rue.lng"),
                    bom
                        + QStringLiteral("[%1]\r\nA=Ouvrir\r\n[%2]\r\nC=Ouvrir\r\n"
                                         "[Autre]\r\nX=Ouvrir\r\n")
                              .arg(shown, other)
                              .toUtf8());
        fx.WriteRaw(QStringLiteral("Anglais/Rue.lng"), bom + "[Autre]\r\nX=Open\r\n");
        auto w = fx.NewWindow();
        TWindowFixture::ChooseFile(*w, fx.Path(QStringLiteral("Anglais/Rue.lng")));
        QCOMPARE(w->Fiches->currentText(), shown);
        QList<int> asked;
        w->Aids()->SetFillQuestion([&](int Count) {
            asked << Count;
            return true;
        });
        w->grid->setFocus();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F,
                        Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(asked, QList<int>{count});
        QCOMPARE(w->SheetModel()->Translation(0), QStringLiteral("Open"));
        if (count == 2) {
            QCOMPARE(w->FProject->FTranslation.ReadValue(other, QStringLiteral("C"), {}),
                     QStringLiteral("Open"));
            QCOMPARE(w->Fiches->itemData(1, TSheetListDelegate::TranslatedRole).toInt(), 1);
        }
    }

    // The counts after a fill are those the file gives, the marker problems of the texts
    // filled in included; two entries of a sheet sharing a key (whatever its case) share the
    // first one's reference text, and so the text they get, and are counted once, as the
    // command line counts them.
    void fillCountsEntriesSharingAKey()
    {
        TWindowFixture fx;
        fx.WriteLng(QStringLiteral("Translate/Cle.lng"),
                    QStringLiteral("[Main]\nCount=%d fichiers\nClose=Fermer\nBack=Retour\n"
                                   "[Twice]\nGo=%d fichiers\nGO=Fermer\n[Once]\nA=Retour\n"));
        fx.WriteLng(QStringLiteral("Anglais/Cle.lng"),
                    QStringLiteral("[Main]\nCount=%d files\nClose=Close\nBack=Back %d\n"));
        auto w = fx.NewWindow();
        TWindowFixture::ChooseFile(*w, fx.Path(QStringLiteral("Anglais/Cle.lng")));
        w->Aids()->SetFillQuestion([](int) { return true; });
        w->grid->setFocus();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F,
                        Qt::ControlModifier | Qt::ShiftModifier);
        const auto counts = [&](int Sheet) {
            return QStringLiteral("%1/%2/%3")
                .arg(w->Fiches->itemData(Sheet, TSheetListDelegate::TranslatedRole).toInt())
                .arg(w->Fiches->itemData(Sheet, TSheetListDelegate::EntriesRole).toInt())
                .arg(w->Fiches->itemData(Sheet, TSheetListDelegate::ProblemsRole).toInt());
        };
        QCOMPARE(counts(1), QStringLiteral("1/1/0"));
        QCOMPARE(counts(2), QStringLiteral("1/1/1"));
        QCOMPARE(w->Fiches->toolTip(), QStringLiteral("5/5 entrées traduites (100 %)"));
    }

    // A key standing twice in a reference sheet is one entry for the counts, as for
    // velmora-lng stats: when the project is shown, while its rows are typed in, and once the
    // sheet is read back from the file.
    void repeatedKeyCountedOnce_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("typing");
        QTest::addColumn<QString>("saved");
        QTest::newRow("first of the key") << 0 << QStringLiteral("0/2/0 1/2/0")
                                          << QStringLiteral("1/2/0");
        QTest::newRow("key again") << 1 << QStringLiteral("0/2/0 0/2/0") << QStringLiteral("1/2/0");
        QTest::newRow("other entry") << 2 << QStringLiteral("0/2/0 1/2/0") << QStringLiteral("1/2/0");
    }
    void repeatedKeyCountedOnce()
    {
        QFETCH(int, row);
        QFETCH(QString, typing);
        QFETCH(QString, saved);
        TWindowFixture fx;
        fx.WriteLng(QStringLiteral("Translate/Cle.lng"),
                    QStringLiteral("[Twice]\nGo=Aller\nGO=Partir\nStay=Rester\n[Next]\nA=Un\n"));
        fx.WriteLng(QStringLiteral("Anglais/Cle.lng"), QStringLiteral("[Twice]\n"));
        auto w = fx.NewWindow();
        TWindowFixture::ChooseFile(*w, fx.Path(QStringLiteral("Anglais/Cle.lng")));
        const auto counts = [&] {
            return QStringLiteral("%1/%2/%3")
                .arg(w->Fiches->itemData(0, TSheetListDelegate::TranslatedRole).toInt())
                .arg(w->Fiches->itemData(0, TSheetListDelegate::EntriesRole).toInt())
                .arg(w->Fiches->itemData(0, TSheetListDelegate::ProblemsRole).toInt());
        };
        QString seen = counts();
        TWindowFixture::ClickCell(*w, row, 1);
        TWindowFixture::Type(QStringLiteral("Word"));
        seen += QLatin1Char(' ') + counts();
        QCOMPARE(seen, typing);
        TWindowFixture::ChooseSheet(*w, 1);
        QCOMPARE(counts(), saved);
    }

    // Ctrl+U shows only the entries that need work, says so in the header, keeps an entry
    // translated meanwhile shown, and saving writes exactly what it writes without the filter.
    void filter_data()
    {
        QTest::addColumn<bool>("filtered");
        QTest::newRow("without the filter") << false;
        QTest::newRow("with the filter") << true;
    }
    void filter()
    {
        QFETCH(bool, filtered);
        TAids a;
        TSheetGrid *grid = a.w->grid;
        if (filtered) {
            a.press(Qt::CTRL | Qt::Key_U);
            QVERIFY(a.aids()->FilterOn());
            QVERIFY(grid->isRowHidden(0));
            QVERIFY(!grid->isRowHidden(1) && !grid->isRowHidden(2) && !grid->isRowHidden(3));
            QVERIFY(a.model()->headerData(1, Qt::Horizontal).toString()
                        != QStringLiteral("Traduction"));
            QCOMPARE(a.row(), 1);
        } else {
            a.click(1);
        }
        TWindowFixture::Type(QStringLiteral("Open"));
        QTest::keyClick(a.editor(), Qt::Key_Down);
        QCOMPARE(a.row(), 2);
        QVERIFY(!grid->isRowHidden(1));
        QTest::keyClick(a.editor(), Qt::Key_End);
        TWindowFixture::Type(QStringLiteral("|%d file"));
        a.press(Qt::CTRL | Qt::Key_S);
        QCOMPARE(a.file(), QStringLiteral("[Main]\nTitle=File\nCount=%d files|%d file\n"
                                          "Open=Open\n\n[Menu]\nOpen=Open\nSave=Save\n\n"
                                          "[Done]\nYes=Yes\n\n"));
        if (filtered) {
            // On in the next sheet too; off again shows every row.
            TWindowFixture::ChooseSheet(*a.w, Menu);
            QVERIFY(grid->isRowHidden(0) && !grid->isRowHidden(1) && grid->isRowHidden(2));
            a.press(Qt::CTRL | Qt::Key_U);
            QVERIFY(!a.aids()->FilterOn());
            QVERIFY(!grid->isRowHidden(0) && !grid->isRowHidden(2));
        }
        QCOMPARE(a.model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Traduction"));
    }

    // Ctrl+U in the middle of typing a translation over a translated entry: the row stays
    // shown, the caret where it was, and the rest of the typing lands in it.
    void filterWhileTyping()
    {
        TAids a;
        QCOMPARE(a.row(), 0);
        QTest::keyClick(a.editor(), Qt::Key_End);
        TWindowFixture::Type(QStringLiteral(" mnu"));
        QTest::keyClick(a.editor(), Qt::Key_Left);
        QTest::keyClick(a.editor(), Qt::Key_Left);
        a.press(Qt::CTRL | Qt::Key_U);
        QVERIFY(a.aids()->FilterOn());
        QCoreApplication::processEvents();
        QCOMPARE(a.row(), 0);
        QVERIFY(!a.w->grid->isRowHidden(0));
        QCOMPARE(QApplication::focusWidget(), a.editor());
        TWindowFixture::Type(QStringLiteral("e"));
        QCOMPARE(a.model()->Translation(0), QStringLiteral("File menu"));
        QCOMPARE(a.model()->Translation(1), QString());
        // The other translated rows hide; those that need work stay.
        QVERIFY(!a.w->grid->isRowHidden(1) && !a.w->grid->isRowHidden(2));
    }

    // A sheet whose every row the filter hides, reached with the filter on or filtered there:
    // the grid keeps the keys (a space presses no button), a note says why the grid is empty,
    // and Ctrl+PgDown goes on to the next sheet, where typing lands in its first entry.
    void filterHidesEveryRow_data()
    {
        QTest::addColumn<bool>("arriving");
        QTest::newRow("arriving with the filter on") << true;
        QTest::newRow("Ctrl+U on the sheet") << false;
    }
    void filterHidesEveryRow()
    {
        QFETCH(bool, arriving);
        TAids a;
        int asked = 0;
        a.w->SetProjectInfoRunner([&](QString &, QString &, QString &) {
            ++asked;
            return false;
        });
        if (arriving)
            a.press(Qt::CTRL | Qt::Key_U);
        a.press(Qt::CTRL | Qt::Key_PageDown);
        a.press(Qt::CTRL | Qt::Key_PageDown);
        QCOMPARE(a.w->Fiches->currentIndex(), int(Done));
        if (!arriving)
            a.press(Qt::CTRL | Qt::Key_U);
        QVERIFY(a.w->grid->isRowHidden(0));
        QCOMPARE(a.aids()->LastNote(), QStringLiteral("Rien à revoir dans cette fiche."));
        QTest::qWait(20);
        QWidget *focus = QApplication::focusWidget();
        QVERIFY(focus && (focus == a.w->grid || a.w->grid->isAncestorOf(focus)));
        a.press(Qt::Key_Space);
        QCOMPARE(asked, 0);
        a.press(Qt::CTRL | Qt::Key_PageDown);
        QCOMPARE(a.w->Fiches->currentIndex(), int(Last));
        QTest::qWait(20);
        TWindowFixture::Type(QStringLiteral("Encore"));
        QCOMPARE(a.model()->Translation(0), QStringLiteral("Encore"));
    }

    // Rows hidden or shown by the filter are laid out at once: those left close up at the top
    // of the grid, and the cell editor sits on its row, or hides with the rows when none is
    // left; off again, the first row is back at the top with the editor on the current row.
    void filterLaysOutTheGrid_data()
    {
        QTest::addColumn<int>("sheet");
        QTest::addColumn<int>("editorRow");   // -1: every row hidden, the editor with them
        QTest::newRow("first row hidden") << int(Main) << 1;
        QTest::newRow("every row hidden") << int(Done) << -1;
    }
    void filterLaysOutTheGrid()
    {
        QFETCH(int, sheet);
        QFETCH(int, editorRow);
        TAids a;
        TSheetGrid *grid = a.w->grid;
        if (sheet != Main)
            TWindowFixture::ChooseSheet(*a.w, Sheet(sheet));
        const auto editorOnItsCell = [&](int Row) {
            const QRect cell = grid->visualRect(a.model()->index(Row, 1));
            return a.row() == Row && a.editor() && a.editor()->isVisible()
                && cell.contains(a.editor()->geometry().center());
        };
        a.press(Qt::CTRL | Qt::Key_U);
        QVERIFY(a.aids()->FilterOn());
        if (editorRow >= 0) {
            QCOMPARE(grid->visualRect(a.model()->index(editorRow, 1)).top(), 0);
            QVERIFY(editorOnItsCell(editorRow));
        } else {
            QVERIFY(!a.editor() || !a.editor()->isVisible());
        }
        a.press(Qt::CTRL | Qt::Key_U);
        QVERIFY(!a.aids()->FilterOn());
        QCOMPARE(grid->visualRect(a.model()->index(0, 1)).top(), 0);
        QVERIFY(editorOnItsCell(editorRow >= 0 ? editorRow : 0));
    }

    // The filter on a sheet arrived at shows what the file now holds: a sheet filled by
    // "Remplir les identiques" while another was shown, and one left after typing.
    void filterFollowsFillAndTyping()
    {
        TAids a;
        TSheetGrid *grid = a.w->grid;
        a.aids()->SetFillQuestion([](int) { return true; });
        a.press(Qt::CTRL | Qt::SHIFT | Qt::Key_F);
        QCOMPARE(a.model()->Translation(1), QStringLiteral("Open"));
        a.click(3);
        TWindowFixture::Type(QStringLiteral("Close"));
        a.press(Qt::CTRL | Qt::Key_U);
        TWindowFixture::ChooseSheet(*a.w, Last);
        QCOMPARE(a.model()->Translation(0), QStringLiteral("Open"));
        QVERIFY(grid->isRowHidden(0));
        QVERIFY(!grid->isRowHidden(1));
        TWindowFixture::ChooseSheet(*a.w, Main);
        QVERIFY(grid->isRowHidden(0) && grid->isRowHidden(1) && grid->isRowHidden(3));
        QVERIFY(!grid->isRowHidden(2));
        QCOMPARE(a.row(), 2);
    }

    // Ctrl+S saves only while "Sauvegarder" is enabled; Ctrl+O and Ctrl+N run their buttons.
    void desktopShortcuts()
    {
        TAids a;
        const QByteArray before = a.fx.ReadRaw(QStringLiteral("Anglais/Demo.lng"));
        a.press(Qt::CTRL | Qt::Key_S);
        QCOMPARE(a.fx.ReadRaw(QStringLiteral("Anglais/Demo.lng")), before);
        a.retype(QStringLiteral("Filename"));
        a.press(Qt::CTRL | Qt::Key_S);
        QVERIFY(a.file().contains(QStringLiteral("Title=Filename\n")));

        int opened = 0;
        a.w->SetOpenDialogRunner([&](QFileDialog &) {
            ++opened;
            return false;
        });
        a.press(Qt::CTRL | Qt::Key_O);
        QCOMPARE(opened, 1);
        int created = 0;
        a.w->SetProjectInfoRunner([&](QString &, QString &, QString &) {
            ++created;
            return false;
        });
        a.press(Qt::CTRL | Qt::Key_N);
        QCOMPARE(created, 1);
    }

    // The context menu of the cell editor: its edit commands, then every aid with its shortcut.
    void contextMenu()
    {
        TAids a;
        QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5),
                                a.editor()->mapToGlobal(QPoint(5, 5)));
        QApplication::sendEvent(a.editor(), &event);
        QMenu *menu = nullptr;
        QTRY_VERIFY((menu = qobject_cast<QMenu *>(QApplication::activePopupWidget())));
        QStringList shortcuts;
        for (QAction *action : menu->actions()) {
            if (!action->shortcut().isEmpty())
                shortcuts << action->text() + QLatin1Char('\t')
                        + action->shortcut().toString(QKeySequence::PortableText);
        }
        for (const QString &wanted :
             {QStringLiteral("Entrée suivante à revoir\tCtrl+J"),
              QStringLiteral("Entrée précédente à revoir\tCtrl+K"),
              QStringLiteral("Fiche suivante\tCtrl+PgDown"),
              QStringLiteral("Fiche précédente\tCtrl+PgUp"),
              QStringLiteral("Copier l'original\tCtrl+B"),
              QStringLiteral("Accepter la suggestion\tCtrl+Space"),
              QStringLiteral("Remplir les identiques\tCtrl+Shift+F"),
              QStringLiteral("Seulement les entrées à revoir\tCtrl+U"),
              QStringLiteral("Sauvegarder\tCtrl+S"), QStringLiteral("Ouvrir\tCtrl+O"),
              QStringLiteral("Nouveau\tCtrl+N")})
            QVERIFY2(shortcuts.contains(wanted), qPrintable(shortcuts.join(QLatin1String(" | "))));
        // The line edit's own commands come first.
        QVERIFY(menu->actions().size() > shortcuts.size() + 3);
        menu->close();
    }

    // "velmora FILE" opens FILE at the start in place of "last", as "Ouvrir" would.
    void startWithAFile_data()
    {
        QTest::addColumn<QString>("given");
        QTest::addColumn<bool>("opens");
        QTest::newRow("full path") << "%1Anglais/Demo.lng" << true;
        QTest::newRow("relative to the working folder") << "Anglais/Demo.lng" << true;
        // A typo: reported, and the next plain start still opens "last".
        QTest::newRow("missing file is reported") << "%1Anglais/Neuf.lng" << false;
        QTest::newRow("a folder is reported") << "%1Anglais" << false;
        QTest::newRow("unreadable file") << "%1Anglais/Zero.lng" << false;
        QTest::newRow("none: the usual start") << "" << true;
    }
    void startWithAFile()
    {
        QFETCH(QString, given);
        QFETCH(bool, opens);
        TWindowFixture fx;
        fx.WriteLng(QStringLiteral("Translate/Demo.lng"), Reference);
        fx.WriteLng(QStringLiteral("Translate/Neuf.lng"), Reference);
        fx.WriteLng(QStringLiteral("Anglais/Demo.lng"), Translation);
        fx.WriteRaw(QStringLiteral("Anglais/Zero.lng"), QByteArray("[Main]\r\nA=\0B\r\n", 13));
        const QString last = fx.Path(QStringLiteral("Anglais/Demo.lng"));
        fx.WriteRaw(QStringLiteral("velmora.ini"), ("[projet]\nlast=" + last + "\n").toUtf8());
        const QString before = QDir::currentPath();
        QDir::setCurrent(fx.Folder);
        if (given.contains(QLatin1String("%1")))
            given = given.arg(fx.Folder);
        auto w = fx.NewWindow(false, false);
        RunGuarded([&] { w->FormCreate(given); });
        QDir::setCurrent(before);

        const QString expected = given.isEmpty() ? last : QDir(fx.Folder).absoluteFilePath(given);
        if (opens) {
            QVERIFY(fx.Errors.isEmpty());
            QVERIFY(w->FProject);
            QCOMPARE(w->FProject->FFileName, expected);
            QCOMPARE(fx.LastInSettings(), expected);
            QCOMPARE(w->Fiches->currentText(), QStringLiteral("Main"));
        } else {
            QCOMPARE(fx.Errors.size(), 1);
            QVERIFY(fx.Errors[0].second.startsWith(QStringLiteral("Cannot open file")));
            QVERIFY(!w->FProject);
            QCOMPARE(w->Fiches->count(), 0);
            QCOMPARE(fx.LastInSettings(), last);
        }
    }
};

VELMORA_GUI_TEST_MAIN(TestSheetAids)
#include "tst_sheetaids.moc"
