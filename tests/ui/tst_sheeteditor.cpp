// The sheet editor: the grid's rows, the cell editor, the modified state held by "Sauvegarder",
// loading a sheet and saving it on every road that leads there, and what a failed save leaves.
#include "TApplication.h"
#include "TSheetGrid.h"
#include "TSheetModel.h"
#include "UProject.h"
#include "WindowFixture.h"
#include "XiButton.h"
#include "AidTints.h"

#include <QClipboard>
#include <QComboBox>
#include <QHelpEvent>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTest>
#include <QToolTip>

namespace {

const QString Reference = QStringLiteral(
    "[::Projet Info::]\n"
    "Author=Équipe\n"
    "Language=Français\n"
    "[Main]\n"
    "Title=Fenêtre\n"
    "Greeting=Bonjour %s\n"
    "Count=%d fichiers|%d fichier\n"
    "[Options]\n"
    "Save=Enregistrer\n"
    "Formula=a = b\n"
    "[Dup]\n"
    "Btn=Oui\n"
    "btn=Non\n"
    "Other=Autre\n"
    "[Empty]\n"
    "[Holes]\n"
    "First=Un\n"
    "=\n"
    "Last=Trois\n");

// Written with a comment and blank lines, which a rewrite drops: that tells a rewrite apart.
const QString Translation = QStringLiteral(
    "; kept until the first rewrite\n"
    "[Main]\n"
    "Title=Window\n"
    "\n"
    "[Options]\n"
    "Save=Save\n");

enum Sheet { Main, Options, Dup, Empty, Holes };

// A translation with Windows-1252 text beyond ASCII in a sheet of its own.
const QString WesternTranslation = QStringLiteral(
    "; kept until the first rewrite\n"
    "[Main]\n"
    "Title=Window\n"
    "[Options]\n"
    "Save=Enregistré €\n");

// The roads that lead to a save of the sheet.
enum TSaveWay { BySaveButton, BySheetChange, ByOpening, ByNewProject, ByClosing };

// A sheet far larger than the rows on screen, which the grid reads as it needs them. Rows 10
// and 1500 share a key (in another case), so they show one translation and save under one key.
constexpr int BigRows = 2000;
constexpr int DupRows[] = {10, 1500};

QString BigKey(int Row)
{
    if (Row == DupRows[0])
        return QStringLiteral("Dup");
    if (Row == DupRows[1])
        return QStringLiteral("dup");
    return QStringLiteral("K%1").arg(Row);
}

struct TBigSheet
{
    TWindowFixture fx;
    std::unique_ptr<TLngTranslate> w;
    QString path = fx.Path(QStringLiteral("Anglais/Big.lng"));

    TBigSheet()
    {
        QString reference = QStringLiteral("[Big]\n");
        QString translation = QStringLiteral("; kept until the first rewrite\n[Big]\n");
        for (int row = 0; row < BigRows; ++row) {
            reference += QStringLiteral("%1=Texte %2\n").arg(BigKey(row)).arg(row);
            if ((row % 3 == 0 && row != DupRows[1]) || row == DupRows[0])
                translation += QStringLiteral("%1=Text %2\n").arg(BigKey(row)).arg(row);
        }
        reference += QStringLiteral("[Small]\nOne=Un\n");
        fx.WriteLng(QStringLiteral("Translate/Big.lng"), reference);
        fx.WriteLng(QStringLiteral("Anglais/Big.lng"), translation);
        // The same translation file twice, for the projects that stand for the grid filled at
        // once: one to read the texts as loaded, one to save.
        fx.WriteLng(QStringLiteral("Loaded/Big.lng"), translation);
        fx.WriteLng(QStringLiteral("Eager/Big.lng"), translation);
        w = fx.NewWindow();
        TWindowFixture::ChooseFile(*w, path);
    }

    TSheetModel *model() const { return w->SheetModel(); }

    // What the grid held when every row was read at the load: Column of every entry of "Big".
    QStringList loaded(int Column) const
    {
        TLngProject project(fx.Path(QStringLiteral("Loaded/Big.lng")), fx.Folder);
        project.SelectSheet(QStringLiteral("Big"));
        QStringList texts;
        for (int i = 0; i < project.EntryCount(); ++i)
            texts << (Column == 0 ? project.GetOriginal(i) : project.GetTranslation(i));
        return texts;
    }

    // The bytes that saving the sheet loaded at once, with Edits made to it, would write.
    QByteArray savedAtOnce(const QList<QPair<int, QString>> &Edits) const
    {
        TLngProject project(fx.Path(QStringLiteral("Eager/Big.lng")), fx.Folder);
        project.SelectSheet(QStringLiteral("Big"));
        QStringList texts;
        for (int i = 0; i < project.EntryCount(); ++i)
            texts << project.GetTranslation(i);
        for (const auto &edit : Edits)
            texts[edit.first] = edit.second;
        project.SaveSheet(texts);
        return fx.ReadRaw(QStringLiteral("Eager/Big.lng"));
    }

    QStringList column(int Column) const
    {
        QStringList texts;
        for (int r = 0; r < model()->rowCount(); ++r)
            texts << (Column == 0 ? model()->Original(r) : model()->Translation(r));
        return texts;
    }

    void edit(int Row, const QString &Text) const
    {
        TWindowFixture::ClickCell(*w, Row, 1);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
        TWindowFixture::Type(Text);
        QCOMPARE(model()->Translation(Row), Text);
    }
};

struct TEditor
{
    TWindowFixture fx;
    std::unique_ptr<TLngTranslate> w;
    QString path;

    explicit TEditor(const QString &translationName = QStringLiteral("Anglais/Demo.lng"))
    {
        fx.WriteLng(QStringLiteral("Translate/Demo.lng"), Reference);
        fx.WriteLng(QStringLiteral("Anglais/Demo.lng"), Translation);
        path = fx.Path(translationName);
        w = fx.NewWindow();
        TWindowFixture::ChooseFile(*w, path);
    }

    TSheetModel *model() const { return w->SheetModel(); }
    QString file() const { return fx.ReadLng(QDir(fx.Folder).relativeFilePath(path)); }
    bool rewritten() const { return !file().startsWith(QLatin1Char(';')); }

    QStringList column(int col) const
    {
        QStringList texts;
        for (int r = 0; r < model()->rowCount(); ++r)
            texts << (col == 0 ? model()->Original(r) : model()->Translation(r));
        return texts;
    }

    // Replaces the translation of a row as a user would: click, select all, type.
    void edit(int row, const QString &text) const
    {
        TWindowFixture::ClickCell(*w, row, 1);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
        if (text.isEmpty())
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Delete);
        else
            TWindowFixture::Type(text);
    }

    QModelIndex current() const { return w->grid->currentIndex(); }
    QModelIndex cell(int row, int col) const { return model()->index(row, col); }
};

} // namespace

class TestSheetEditor : public QObject
{
    Q_OBJECT

private slots:
    void loadShowsTheSheet()
    {
        TEditor e;
        QCOMPARE(e.w->Fiches->currentText(), QStringLiteral("Main"));
        QCOMPARE(e.column(0), (QStringList{QStringLiteral("Fenêtre"), QStringLiteral("Bonjour %s"),
                                           QStringLiteral("%d fichiers|%d fichier")}));
        QCOMPARE(e.column(1), (QStringList{QStringLiteral("Window"), QString(), QString()}));
        QVERIFY(!e.w->save->isEnabled());
        // The selection stands on the first translation, with its editor open.
        QCOMPARE(e.current(), e.cell(0, 1));
        QVERIFY(e.w->grid->Editor());
        QCOMPARE(e.w->grid->indexWidget(e.cell(0, 1)), static_cast<QWidget *>(e.w->grid->Editor()));
        QCOMPARE(e.w->grid->Editor()->text(), QStringLiteral("Window"));
        QVERIFY(!(e.model()->flags(e.cell(0, 0)) & Qt::ItemIsSelectable));
        QVERIFY(!(e.model()->flags(e.cell(0, 0)) & Qt::ItemIsEditable));
    }

    // The road of a typical edit: type, save, open again.
    void typeSaveReopen()
    {
        TEditor e;
        e.edit(1, QStringLiteral("Hello %s"));
        QVERIFY(e.w->save->isEnabled());
        QCOMPARE(e.model()->Translation(1), QStringLiteral("Hello %s"));
        QTest::mouseClick(e.w->save, Qt::LeftButton);
        QCOMPARE(e.file(), QStringLiteral("[Main]\nTitle=Window\nGreeting=Hello %s\n\n"
                                          "[Options]\nSave=Save\n\n"));
        // "Sauvegarder" leaves the sheet modified.
        QVERIFY(e.w->save->isEnabled());

        auto again = e.fx.NewWindow();
        TWindowFixture::ChooseFile(*again, e.path);
        QCOMPARE(again->SheetModel()->Translation(1), QStringLiteral("Hello %s"));
        QVERIFY(e.fx.Errors.isEmpty());
    }

    // Every keystroke reaches the grid's text at once; typing needs no key to start editing.
    void typingGoesStraightIntoTheCell()
    {
        TEditor e;
        e.w->grid->setFocus();
        QVERIFY(e.w->grid->isAncestorOf(QApplication::focusWidget()));
        TWindowFixture::Type(QStringLiteral("W"));
        QCOMPARE(e.model()->Translation(0), QStringLiteral("W"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backspace);
        QCOMPARE(e.model()->Translation(0), QString());
        QVERIFY(e.w->save->isEnabled());
    }

    // A translation of any length comes back from the grid whole: passing through its cell,
    // typing into it, pasting into it (the cell editor's default limit is 32,767 characters).
    void longTranslationRoundTrips_data()
    {
        QTest::addColumn<QString>("way");
        QTest::newRow("passing through") << "pass";
        QTest::newRow("typing") << "type";
        QTest::newRow("pasting") << "paste";
    }
    void longTranslationRoundTrips()
    {
        QFETCH(QString, way);
        QString longText;
        for (int i = 0; longText.size() < 100000; ++i)
            longText += QStringLiteral("%1 ").arg(i);
        longText.truncate(100000);
        TWindowFixture fx;
        fx.WriteLng(QStringLiteral("Translate/Long.lng"), QStringLiteral("[Main]\nA=Un\nB=Deux\n"));
        const QByteArray stored = "[Main]\r\nA=" + longText.toLatin1() + "\r\n\r\n";
        fx.WriteRaw(QStringLiteral("Anglais/Long.lng"), way == QLatin1String("paste") ? QByteArray() : stored);
        auto w = fx.NewWindow();
        TWindowFixture::ChooseFile(*w, fx.Path(QStringLiteral("Anglais/Long.lng")));
        TWindowFixture::ClickCell(*w, 0, 1);
        QString expected = longText;
        if (way == QLatin1String("type")) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_End);
            TWindowFixture::Type(QStringLiteral("!"));
            expected += u'!';
        } else if (way == QLatin1String("paste")) {
            QApplication::clipboard()->setText(longText);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_V, Qt::ControlModifier);
        }
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
        QTest::mouseClick(w->save, Qt::LeftButton);
        QVERIFY(fx.Errors.isEmpty());
        QCOMPARE(fx.ReadRaw(QStringLiteral("Anglais/Long.lng")),
                 "[Main]\r\nA=" + expected.toLatin1() + "\r\n\r\n");
    }

    // A text the file cannot carry is refused, naming the row by its reference text, and
    // nothing goes into the translation: clearing or correcting the cell then saves, on this
    // sheet and on the others.
    void refusedTextCanBeClearedOrCorrected_data()
    {
        QTest::addColumn<QString>("refused");
        QTest::addColumn<QString>("reason");
        QTest::addColumn<QString>("correction");   // "" clears the cell
        QTest::addColumn<QString>("saved");
        // Cleared: the translation it had when the sheet was loaded goes too.
        const QString cleared = QStringLiteral("[Main]\n\n[Options]\nSave=Save\n\n");
        const QString corrected = QStringLiteral("[Main]\nTitle=Omega\n\n[Options]\nSave=Save\n\n");
        // A character the file's encoding lacks is no refusal: the save offers UTF-8 (see
        // utf8Question). Half a surrogate pair fits no encoding.
        const QString loneHalf = QChar(0xD800) + QStringLiteral("mega");
        const QString encoding = QStringLiteral("the character U+D800 cannot be written");
        const QString lineBreak = QStringLiteral("the value holds a line break");
        QTest::newRow("lone surrogate, cleared") << loneHalf << encoding << "" << cleared;
        QTest::newRow("lone surrogate, corrected") << loneHalf << encoding << "Omega" << corrected;
        QTest::newRow("pasted line break, cleared") << "Om\nega" << lineBreak << "" << cleared;
        QTest::newRow("pasted line break, corrected") << "Om\nega" << lineBreak << "Omega" << corrected;
    }
    void refusedTextCanBeClearedOrCorrected()
    {
        QFETCH(QString, refused);
        QFETCH(QString, reason);
        QFETCH(QString, correction);
        QFETCH(QString, saved);
        TEditor e;
        const QByteArray before = e.fx.ReadRaw(QStringLiteral("Anglais/Demo.lng"));
        TWindowFixture::ClickCell(*e.w, 0, 1);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
        QApplication::clipboard()->setText(refused);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(e.model()->Translation(0), refused);
        QTest::mouseClick(e.w->save, Qt::LeftButton);

        QCOMPARE(e.fx.Errors.size(), 1);
        const QString message = e.fx.Errors.at(0).second;
        QVERIFY2(message.contains(QStringLiteral("in sheet \"Main\", key \"Title\", ") + reason), qPrintable(message));
        QVERIFY2(message.endsWith(QStringLiteral("; nothing was saved. The refused text is the translation of \"Fenêtre\"")),
                 qPrintable(message));
        QCOMPARE(e.fx.ReadRaw(QStringLiteral("Anglais/Demo.lng")), before);
        QCOMPARE(e.w->FProject->FTranslation.ReadValue(QStringLiteral("Main"), QStringLiteral("Title"), QString()),
                 QStringLiteral("Window"));
        QCOMPARE(e.model()->Translation(0), refused);
        QVERIFY(e.w->save->isEnabled());

        e.edit(0, correction);
        QTest::mouseClick(e.w->save, Qt::LeftButton);
        TWindowFixture::ChooseSheet(*e.w, Options);
        e.edit(0, QStringLiteral("Save"));
        QTest::mouseClick(e.w->save, Qt::LeftButton);
        QCOMPARE(e.fx.Errors.size(), 1);
        QCOMPARE(e.file(), saved);
    }

    // A pasted line break shows as a symbol of its own, in the editor and in the cell, while
    // the row keeps the text as pasted (which the save then refuses, naming the row).
    void lineBreaksAreShown_data()
    {
        QTest::addColumn<QString>("pasted");
        QTest::addColumn<QString>("shown");
        QTest::newRow("LF") << "File\nSecond line" << "File\u23CESecond line";
        QTest::newRow("CR LF") << "a\r\nb" << "a\u240D\u23CEb";
    }
    void lineBreaksAreShown()
    {
        QFETCH(QString, pasted);
        QFETCH(QString, shown);
        TEditor e;
        e.edit(1, QString());
        QApplication::clipboard()->setText(pasted);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(e.w->grid->Editor()->text(), shown);
        QCOMPARE(e.model()->Translation(1), pasted);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
        QCOMPARE(static_cast<QStyledItemDelegate *>(e.w->grid->itemDelegate())->displayText(e.cell(1, 1).data(), QLocale()), shown);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up);
        QCOMPARE(e.w->grid->Editor()->text(), shown);
        // One symbol for one character: a Backspace after the break takes out the break.
        e.w->grid->Editor()->setCursorPosition(int(shown.indexOf(u'\u23CE')) + 1);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backspace);
        QCOMPARE(e.model()->Translation(1), QString(pasted).remove(u'\n'));
    }

    // Escape takes the cell back to the text it had when the editor came in, and leaves the
    // save state as it was.
    void escapeRestoresTheCell_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("modified");
        QTest::newRow("nothing typed") << 0 << "" << false;
        QTest::newRow("typed into a translation") << 0 << "xyz" << true;
        QTest::newRow("typed into an empty cell") << 1 << "Hi" << true;
    }
    void escapeRestoresTheCell()
    {
        QFETCH(int, row);
        QFETCH(QString, typed);
        QFETCH(bool, modified);
        TEditor e;
        const QString before = e.model()->Translation(row);
        TWindowFixture::ClickCell(*e.w, 0, 1);
        for (int r = 0; r < row; ++r)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
        const bool modifiedBefore = e.w->save->isEnabled();
        TWindowFixture::Type(typed);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QCOMPARE(e.w->grid->Editor()->text(), before);
        QCOMPARE(e.model()->Translation(row), before);
        QCOMPARE(e.w->save->isEnabled(), modified || modifiedBefore);
        QVERIFY(e.w->isVisible());
        QVERIFY(e.w->grid->isAncestorOf(QApplication::focusWidget()));
    }

    // Enter and keypad Enter move to the next row's translation, Shift+Enter to the previous
    // one; neither leaves the sheet.
    void enterMovesBetweenRows_data()
    {
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<int>("to");
        QTest::newRow("Enter") << 0 << int(Qt::Key_Return) << 0 << 1;
        QTest::newRow("keypad Enter") << 1 << int(Qt::Key_Enter) << int(Qt::KeypadModifier) << 2;
        QTest::newRow("Shift+Enter") << 2 << int(Qt::Key_Return) << int(Qt::ShiftModifier) << 1;
        QTest::newRow("Enter on the last row") << 2 << int(Qt::Key_Return) << 0 << 2;
        QTest::newRow("Shift+Enter on the first row") << 0 << int(Qt::Key_Return) << int(Qt::ShiftModifier) << 0;
    }
    void enterMovesBetweenRows()
    {
        QFETCH(int, from);
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(int, to);
        TEditor e;
        TWindowFixture::ClickCell(*e.w, from, 1);
        TWindowFixture::Type(QStringLiteral("T"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QCOMPARE(e.current(), e.cell(to, 1));
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(e.w->grid->Editor()));
        QCOMPARE(e.model()->Translation(from).right(1), QStringLiteral("T"));
        QVERIFY(e.fx.Errors.isEmpty());
    }

    // A click into a translation cell puts the caret where it was clicked, with nothing
    // selected, so the first key typed fixes one letter only.
    void clickPlacesTheCaret_data()
    {
        QTest::addColumn<bool>("atTheStart");
        QTest::addColumn<QString>("result");
        QTest::newRow("left end") << true << "XWindow";
        QTest::newRow("beyond the text") << false << "WindowX";
    }
    void clickPlacesTheCaret()
    {
        QFETCH(bool, atTheStart);
        QFETCH(QString, result);
        TEditor e;
        TWindowFixture::ClickCell(*e.w, 1, 1);
        const QRect cell = e.w->grid->visualRect(e.cell(0, 1));
        const QPoint at(atTheStart ? cell.left() + 2 : cell.right() - 4, cell.center().y());
        QTest::mouseClick(e.w->grid->viewport(), Qt::LeftButton, {}, at);
        QCOMPARE(e.current(), e.cell(0, 1));
        QVERIFY(!e.w->grid->Editor()->hasSelectedText());
        TWindowFixture::Type(QStringLiteral("X"));
        QCOMPARE(e.model()->Translation(0), result);
    }

    // The cell that takes the keys stands out while the grid has the focus, and looks like
    // the other cells of its row once the focus is elsewhere.
    void focusedCellStandsOut()
    {
        TEditor e;
        const auto blank = [&] {
            QLineEdit *editor = e.w->grid->Editor();
            return editor->grab().toImage().pixelColor(editor->width() - 3, editor->height() / 2);
        };
        const QColor cells = e.w->grid->palette().color(QPalette::Base);
        // "Ouvrir" gave the keys to the grid; they go elsewhere.
        QTest::mouseClick(e.w->TAuteur, Qt::LeftButton);
        QVERIFY(!e.w->grid->isAncestorOf(QApplication::focusWidget()));
        QVERIFY(!e.w->grid->Editor()->hasSelectedText());
        QCOMPARE(blank(), cells);
        TWindowFixture::ClickCell(*e.w, 1, 1);
        QVERIFY(e.w->grid->Editor()->hasFocus());
        const QColor focused = blank();
        QVERIFY2(focused != cells, qPrintable(focused.name()));
        QTest::mouseClick(e.w->TAuteur, Qt::LeftButton);
        // Row 1 is untranslated: it keeps its tint.
        QCOMPARE(blank(), AidTints::TintOf(TEntryState::Untranslated));
        // Back by the keyboard: TLangage, Fiches, Sauvegarder, the grid.
        for (int i = 0; i < 4; ++i)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QVERIFY(e.w->grid->Editor()->hasFocus());
        QCOMPARE(blank(), focused);
    }

    // A reference cell's tooltip names the entry's key, and shows a text cut by its column
    // whole.
    void wideReferenceTextHasATooltip_data()
    {
        QTest::addColumn<int>("firstColumn");
        QTest::addColumn<bool>("tooltip");
        QTest::newRow("cut") << 20 << true;
        QTest::newRow("fits") << 324 << false;
    }
    void wideReferenceTextHasATooltip()
    {
        QFETCH(int, firstColumn);
        QFETCH(bool, tooltip);
        TEditor e;
        e.w->grid->setColumnWidth(0, firstColumn);
        QWidget *viewport = e.w->grid->viewport();
        const QPoint at = e.w->grid->visualRect(e.cell(2, 0)).center();
        QHelpEvent help(QEvent::ToolTip, at, viewport->mapToGlobal(at));
        QApplication::sendEvent(viewport, &help);
        // The entry's key always; the text when its column cuts it.
        QVERIFY(QToolTip::isVisible());
        QCOMPARE(QToolTip::text(), tooltip ? QStringLiteral("Clé : Count\n%d fichiers|%d fichier")
                                           : QStringLiteral("Clé : Count"));
        QToolTip::hideText();
        QTRY_VERIFY(!QToolTip::isVisible());
    }

    // Moving the cell editor away hands its text back: the sheet counts as modified although
    // nothing was typed, and choosing another sheet rewrites the file with what it held.
    void leavingACellMarksTheSheet_data()
    {
        QTest::addColumn<int>("way");
        QTest::newRow("down key") << 0;
        QTest::newRow("click on another row") << 1;
        QTest::newRow("click into another control") << 2;
        QTest::newRow("tab out of the grid") << 3;
    }
    void leavingACellMarksTheSheet()
    {
        QFETCH(int, way);
        TEditor e;
        e.w->grid->setFocus();
        QVERIFY(!e.w->save->isEnabled());
        switch (way) {
        case 0:
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
            QCOMPARE(e.current(), e.cell(1, 1));
            break;
        case 1:
            TWindowFixture::ClickCell(*e.w, 2, 1);
            QCOMPARE(e.current(), e.cell(2, 1));
            break;
        case 2:
            QTest::mouseClick(e.w->TAuteur, Qt::LeftButton);
            QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(e.w->TAuteur));
            break;
        case 3:
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QVERIFY(!e.w->grid->isAncestorOf(QApplication::focusWidget()));
            break;
        }
        QVERIFY(e.w->save->isEnabled());
        TWindowFixture::ChooseSheet(*e.w, Options);
        QVERIFY(e.rewritten());
        QCOMPARE(e.file(), QStringLiteral("[Main]\nTitle=Window\n\n[Options]\nSave=Save\n\n"));
        QVERIFY(!e.w->save->isEnabled());
    }

    // Focus moving inside the window elsewhere than from the grid hands nothing back.
    void focusElsewhereLeavesTheSheetClean()
    {
        // Opened at the start, which leaves the keys on "Nouveau" ("Ouvrir" gives them to the
        // grid, whose leaving hands its cell back).
        TWindowFixture fx;
        fx.WriteLng(QStringLiteral("Translate/Demo.lng"), Reference);
        fx.WriteLng(QStringLiteral("Anglais/Demo.lng"), Translation);
        fx.WriteRaw(QStringLiteral("velmora.ini"),
                    ("[projet]\nlast=" + fx.Path(QStringLiteral("Anglais/Demo.lng")) + "\n").toUtf8());
        auto w = fx.NewWindow();
        QVERIFY(w->FProject);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(w->XiButton1));
        QTest::mouseClick(w->TAuteur, Qt::LeftButton);
        QTest::keyClick(w->TAuteur, Qt::Key_Tab);
        QTest::mouseClick(w->OAuteur, Qt::LeftButton);
        QVERIFY(!w->save->isEnabled());
    }

    // Column 0 is never selected: a click on a reference text selects the translation of the
    // same row, a key aiming at column 0 of the current row moves nothing.
    void referenceColumnIsNeverSelected()
    {
        TEditor e;
        TWindowFixture::ClickCell(*e.w, 2, 0);
        QCOMPARE(e.current(), e.cell(2, 1));
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(e.w->grid->Editor()));
        QVERIFY(e.w->save->isEnabled());

        TEditor clean;
        TWindowFixture::ClickCell(*clean.w, 0, 0);
        QCOMPARE(clean.current(), clean.cell(0, 1));
        QVERIFY(!clean.w->save->isEnabled());
        for (Qt::Key key : {Qt::Key_Left, Qt::Key_Home}) {
            QTest::keyClick(clean.w->grid, key);
            QCOMPARE(clean.current(), clean.cell(0, 1));
        }
        QVERIFY(!clean.w->save->isEnabled());
        QVERIFY(clean.w->grid->selectionModel()->selectedIndexes() ==
                QModelIndexList{clean.cell(0, 1)});
    }

    void choosingASheetSavesThenLoads()
    {
        TEditor e;
        e.edit(2, QStringLiteral("%d files|%d file"));
        TWindowFixture::ChooseSheet(*e.w, Options);
        QCOMPARE(e.file(), QStringLiteral("[Main]\nTitle=Window\nCount=%d files|%d file\n\n"
                                          "[Options]\nSave=Save\n\n"));
        QCOMPARE(e.w->FProject->FSheet, QStringLiteral("Options"));
        QCOMPARE(e.column(0), (QStringList{QStringLiteral("Enregistrer"), QStringLiteral("a = b")}));
        QCOMPARE(e.column(1), (QStringList{QStringLiteral("Save"), QString()}));
        QVERIFY(!e.w->save->isEnabled());
        QCOMPARE(e.current(), e.cell(0, 1));
    }

    // After "Sauvegarder" the sheet stays modified: the next sheet change writes it again.
    void savedSheetIsWrittenAgainOnSheetChange()
    {
        TEditor e;
        e.edit(0, QStringLiteral("Pane"));
        QTest::mouseClick(e.w->save, Qt::LeftButton);
        QVERIFY(QFile::remove(e.path));
        TWindowFixture::ChooseSheet(*e.w, Options);
        QVERIFY(QFile::exists(e.path));
        QVERIFY(e.file().contains(QStringLiteral("Title=Pane\n")));
    }

    // Clearing a translation removes it from the file: the entry is untranslated again, also
    // after the sheet is left and loaded anew.
    void clearedTranslationGoes()
    {
        TEditor e;
        e.edit(0, QString());
        QCOMPARE(e.model()->Translation(0), QString());
        QTest::mouseClick(e.w->save, Qt::LeftButton);
        QVERIFY(e.rewritten());
        QVERIFY(!e.file().contains(QStringLiteral("Title=")));
        TWindowFixture::ChooseSheet(*e.w, Options);
        TWindowFixture::ChooseSheet(*e.w, Main);
        QCOMPARE(e.model()->Translation(0), QString());
    }

    // Rows with keys equal but for case keep their own rows and their own translations; each is
    // written under its own key, so the file keeps the last one.
    void duplicateKeys()
    {
        TEditor e;
        TWindowFixture::ChooseSheet(*e.w, Dup);
        QCOMPARE(e.column(0), (QStringList{QStringLiteral("Oui"), QStringLiteral("Oui"),
                                           QStringLiteral("Autre")}));
        e.edit(0, QStringLiteral("Yes"));
        e.edit(1, QStringLiteral("No"));
        QCOMPARE(e.column(1), (QStringList{QStringLiteral("Yes"), QStringLiteral("No"), QString()}));
        QTest::mouseClick(e.w->save, Qt::LeftButton);
        QVERIFY(e.file().contains(QStringLiteral("[Dup]\nbtn=No\n\n")));
        QCOMPARE(e.model()->rowCount(), 3);
    }

    // A reference text holding "=" is shown whole; its translation is saved as typed.
    void equalsSignsStayWhole()
    {
        TEditor e;
        TWindowFixture::ChooseSheet(*e.w, Options);
        QCOMPARE(e.model()->Original(1), QStringLiteral("a = b"));
        e.edit(1, QStringLiteral("x = y=z"));
        QTest::mouseClick(e.w->save, Qt::LeftButton);
        QVERIFY(e.file().contains(QStringLiteral("[Options]\nSave=Save\nFormula=x = y=z\n\n")));
        TWindowFixture::ChooseSheet(*e.w, Main);
        TWindowFixture::ChooseSheet(*e.w, Options);
        QCOMPARE(e.model()->Translation(1), QStringLiteral("x = y=z"));
    }

    // An entry with an empty reference text keeps its row; selecting it and moving away
    // changes no row.
    void rowsStayFixed()
    {
        TEditor e;
        TWindowFixture::ChooseSheet(*e.w, Holes);
        QCOMPARE(e.column(0), (QStringList{QStringLiteral("Un"), QString(), QStringLiteral("Trois")}));
        TWindowFixture::ClickCell(*e.w, 1, 1);
        TWindowFixture::ClickCell(*e.w, 2, 1);
        QCOMPARE(e.model()->rowCount(), 3);
        QCOMPARE(e.column(1), (QStringList{QString(), QString(), QString()}));
    }

    // A sheet without entries, a project without sheets and the window before any project show
    // one blank row; typing there marks the sheet, and saving writes no translation.
    void blankRow_data()
    {
        QTest::addColumn<int>("situation");
        QTest::addColumn<bool>("fileWritten");
        QTest::newRow("sheet without entries") << 0 << true;
        QTest::newRow("project without sheets") << 1 << false;
        QTest::newRow("no project") << 2 << false;
    }
    void blankRow()
    {
        QFETCH(int, situation);
        QFETCH(bool, fileWritten);
        TEditor e(situation == 1 ? QStringLiteral("Anglais/Lone.lng")
                                 : QStringLiteral("Anglais/Demo.lng"));
        if (situation == 0)
            TWindowFixture::ChooseSheet(*e.w, Empty);
        if (situation == 2)
            e.w = e.fx.NewWindow(false);
        const QByteArray before = e.fx.ReadRaw(QStringLiteral("Anglais/Demo.lng"));

        QCOMPARE(e.model()->rowCount(), 1);
        QCOMPARE(e.model()->Original(0), QString());
        QVERIFY(!e.w->save->isEnabled());
        e.edit(0, QStringLiteral("stray"));
        QVERIFY(e.w->save->isEnabled());
        QTest::mouseClick(e.w->save, Qt::LeftButton);
        QVERIFY(e.fx.Errors.isEmpty());
        if (situation == 1)
            QVERIFY(!e.fx.Exists(QStringLiteral("Anglais/Lone.lng")));
        if (fileWritten) {
            QVERIFY(e.rewritten());
            QVERIFY(!e.file().contains(QStringLiteral("stray")));
        } else {
            QCOMPARE(e.fx.ReadRaw(QStringLiteral("Anglais/Demo.lng")), before);
        }
    }

    // A change of the translation's author or language alone marks the sheet.
    void infoChangeMarksTheSheet_data()
    {
        QTest::addColumn<QString>("field");
        QTest::newRow("author") << "TAuteur";
        QTest::newRow("language") << "TLangage";
    }
    void infoChangeMarksTheSheet()
    {
        QFETCH(QString, field);
        TEditor e;
        QVERIFY(!e.w->save->isEnabled());
        QTest::mouseClick(e.w->findChild<QLineEdit *>(field), Qt::LeftButton);
        TWindowFixture::Type(QStringLiteral("x"));
        QVERIFY(e.w->save->isEnabled());
    }

    // A typed text that Windows-1252 cannot hold: on every road to a save, the window asks once
    // whether to write the file in UTF-8. Yes writes the whole file in UTF-8 with its mark (the
    // other sheet's text as it stood) and later saves keep it without asking; "Annuler" writes
    // nothing and keeps the edits, and when leaving the sheet the leave question follows.
    void utf8Question_data()
    {
        QTest::addColumn<int>("way");
        QTest::addColumn<bool>("toUtf8");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("named");   // what the question names
        const QString window = QString::fromUtf8("Окно");
        const QString named = QString::fromUtf8("« О », « к », « н », « о »");
        const QString hello = QString::fromUtf8("Привет, мир");
        const QString namedHello = QString::fromUtf8("« П », « р », « и », « в », « е », …");
        QTest::newRow("Sauvegarder, UTF-8") << int(BySaveButton) << true << window << named;
        QTest::newRow("Sauvegarder, Annuler") << int(BySaveButton) << false << window << named;
        QTest::newRow("another sheet, UTF-8") << int(BySheetChange) << true << hello << namedHello;
        QTest::newRow("another sheet, Annuler") << int(BySheetChange) << false << hello << namedHello;
        QTest::newRow("Ouvrir, UTF-8") << int(ByOpening) << true << window << named;
        QTest::newRow("Ouvrir, Annuler") << int(ByOpening) << false << window << named;
        QTest::newRow("Nouveau, UTF-8") << int(ByNewProject) << true << window << named;
        QTest::newRow("Nouveau, Annuler") << int(ByNewProject) << false << window << named;
        QTest::newRow("closing, UTF-8") << int(ByClosing) << true << window << named;
        QTest::newRow("closing, Annuler") << int(ByClosing) << false << window << named;
    }
    void utf8Question()
    {
        QFETCH(int, way);
        QFETCH(bool, toUtf8);
        QFETCH(QString, typed);
        QFETCH(QString, named);
        TWindowFixture fx;
        fx.WriteLng(QStringLiteral("Translate/Demo.lng"), Reference);
        fx.WriteLng(QStringLiteral("Anglais/Demo.lng"), WesternTranslation);
        const QString path = fx.Path(QStringLiteral("Anglais/Demo.lng"));
        const QByteArray before = fx.ReadRaw(QStringLiteral("Anglais/Demo.lng"));
        auto w = fx.NewWindow();
        TWindowFixture::ChooseFile(*w, path);
        fx.ToUtf8 = toUtf8;
        TWindowFixture::ClickCell(*w, 0, 1);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
        TWindowFixture::Type(typed);
        QCOMPARE(w->SheetModel()->Translation(0), typed);

        switch (TSaveWay(way)) {
        case BySaveButton: QTest::mouseClick(w->save, Qt::LeftButton); break;
        case BySheetChange: TWindowFixture::ChooseSheet(*w, Options); break;
        case ByOpening: TWindowFixture::ChooseFile(*w, fx.Path(QStringLiteral("Autre/Demo.lng"))); break;
        case ByNewProject:
            TWindowFixture::NewProject(*w, QStringLiteral("Demo"), QStringLiteral("Jeanne"),
                                       QStringLiteral("Autre"));
            break;
        case ByClosing: QCOMPARE(w->close(), toUtf8); break;
        }

        QCOMPARE(fx.EncodingQuestions.size(), 1);
        QCOMPARE(fx.EncodingQuestions.at(0).first,
                 ApplicationTitleFor(QCoreApplication::applicationFilePath()));
        QCOMPARE(fx.EncodingQuestions.at(0).second,
                 QStringLiteral("La traduction contient des caractères que le codage Windows-1252 "
                                "de ce fichier ne peut pas enregistrer (%1). Enregistrer le "
                                "fichier en UTF-8 ?").arg(named));
        QVERIFY(fx.Errors.isEmpty());
        const bool leaving = TSaveWay(way) != BySaveButton;
        if (!toUtf8) {
            QCOMPARE(fx.ReadRaw(QStringLiteral("Anglais/Demo.lng")), before);
            QCOMPARE(fx.Questions.size(), leaving ? 1 : 0);
            QVERIFY(w->isVisible());
            QCOMPARE(w->FProject->FFileName, path);
            QCOMPARE(w->FProject->FSheet, QStringLiteral("Main"));
            QCOMPARE(w->SheetModel()->Translation(0), typed);
            QVERIFY(w->save->isEnabled());
            // Asked again at the next save.
            QTest::mouseClick(w->save, Qt::LeftButton);
            QCOMPARE(fx.EncodingQuestions.size(), 2);
            QCOMPARE(fx.ReadRaw(QStringLiteral("Anglais/Demo.lng")), before);
            return;
        }
        const QByteArray mark("\xEF\xBB\xBF");
        QCOMPARE(fx.ReadRaw(QStringLiteral("Anglais/Demo.lng")),
                 mark + (QStringLiteral("[Main]\r\nTitle=") + typed
                         + QStringLiteral("\r\n\r\n[Options]\r\nSave=Enregistré €\r\n\r\n"))
                            .toUtf8());
        QVERIFY(fx.Questions.isEmpty());
        if (TSaveWay(way) != BySaveButton)
            return;
        // Later saves keep UTF-8 without asking.
        TWindowFixture::ClickCell(*w, 1, 1);
        TWindowFixture::Type(QString::fromUtf8("Здравствуй %s"));
        QTest::mouseClick(w->save, Qt::LeftButton);
        QCOMPARE(fx.EncodingQuestions.size(), 1);
        QVERIFY(fx.Errors.isEmpty());
        const QByteArray after = fx.ReadRaw(QStringLiteral("Anglais/Demo.lng"));
        QVERIFY(after.startsWith(mark + "[Main]\r\nTitle="));
        QVERIFY(after.contains(QString::fromUtf8("\r\nGreeting=Здравствуй %s\r\n").toUtf8()));
    }

    // The question looks at all that the save writes: the author and the language typed into
    // their fields, and the keys of a reference file in UTF-8.
    void utf8QuestionCoversWhatTheSaveWrites_data()
    {
        QTest::addColumn<QByteArray>("reference");
        QTest::addColumn<QString>("field");   // where to type; "" for the first cell
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("named");
        QTest::addColumn<QString>("written");   // a line of the file saved in UTF-8
        const QByteArray westernReference("[Main]\r\nTitle=Fen\xEAtre\r\n");
        QTest::newRow("author") << westernReference << "TAuteur" << QString::fromUtf8("Иван")
                                << QString::fromUtf8("« И », « в », « а », « н »")
                                << QString::fromUtf8("Author=Иван");
        QTest::newRow("language") << westernReference << "TLangage" << QString::fromUtf8("Русский")
                                  << QString::fromUtf8("« Р », « у », « с », « к », « и », …")
                                  << QString::fromUtf8("Language=Русский");
        QTest::newRow("key of a UTF-8 reference")
            << QByteArray("\xEF\xBB\xBF") + QString::fromUtf8("[Main]\r\nЗаголовок=Fenêtre\r\n").toUtf8()
            << "" << "Title" << QString::fromUtf8("« З », « а », « г », « о », « л », …")
            << QString::fromUtf8("Заголовок=Title");
    }
    void utf8QuestionCoversWhatTheSaveWrites()
    {
        QFETCH(QByteArray, reference);
        QFETCH(QString, field);
        QFETCH(QString, typed);
        QFETCH(QString, named);
        QFETCH(QString, written);
        TWindowFixture fx;
        fx.WriteRaw(QStringLiteral("Translate/Demo.lng"), reference);
        fx.WriteLng(QStringLiteral("Anglais/Demo.lng"), WesternTranslation);
        auto w = fx.NewWindow();
        TWindowFixture::ChooseFile(*w, fx.Path(QStringLiteral("Anglais/Demo.lng")));
        fx.ToUtf8 = true;
        if (field.isEmpty())
            TWindowFixture::ClickCell(*w, 0, 1);
        else
            QTest::mouseClick(w->findChild<QLineEdit *>(field), Qt::LeftButton);
        TWindowFixture::Type(typed);
        QTest::mouseClick(w->save, Qt::LeftButton);
        QCOMPARE(fx.EncodingQuestions.size(), 1);
        QVERIFY2(fx.EncodingQuestions.at(0).second.contains(QStringLiteral("(%1)").arg(named)),
                 qPrintable(fx.EncodingQuestions.at(0).second));
        QVERIFY(fx.Errors.isEmpty());
        const QByteArray saved = fx.ReadRaw(QStringLiteral("Anglais/Demo.lng"));
        QVERIFY(saved.startsWith("\xEF\xBB\xBF"));
        QVERIFY2(saved.contains("\r\n" + written.toUtf8() + "\r\n"), saved.constData());
        QVERIFY(saved.contains(QString::fromUtf8("\r\nSave=Enregistré €\r\n").toUtf8()));
    }

    // Western-European text keeps a Windows-1252 file in it, byte for byte, without a question.
    void westernTextStaysWindows1252()
    {
        TWindowFixture fx;
        fx.WriteLng(QStringLiteral("Translate/Demo.lng"), Reference);
        fx.WriteLng(QStringLiteral("Anglais/Demo.lng"), WesternTranslation);
        auto w = fx.NewWindow();
        TWindowFixture::ChooseFile(*w, fx.Path(QStringLiteral("Anglais/Demo.lng")));
        fx.ToUtf8 = true;
        TWindowFixture::ClickCell(*w, 0, 1);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
        TWindowFixture::Type(QString::fromUtf8("Fenêtre œ „€“ Ÿ"));
        QTest::mouseClick(w->save, Qt::LeftButton);
        QVERIFY(fx.EncodingQuestions.isEmpty());
        QVERIFY(fx.Errors.isEmpty());
        QCOMPARE(fx.ReadRaw(QStringLiteral("Anglais/Demo.lng")),
                 QByteArray("[Main]\r\nTitle=Fen\xEAtre \x9C \x84\x80\x93 \x9F\r\n\r\n"
                            "[Options]\r\nSave=Enregistr\xE9 \x80\r\n\r\n"));
    }

    // A save that fails is reported; "Sauvegarder" stays enabled and the edits stay in memory.
    // On a sheet change the translator who stays keeps the sheet being left, in the grid and in
    // the list, and choosing the other sheet again saves the grid to the sheet it came from.
    void failedSave_data()
    {
        QTest::addColumn<bool>("bySheetChange");
        QTest::newRow("Sauvegarder") << false;
        QTest::newRow("sheet change") << true;
    }
    void failedSave()
    {
        QFETCH(bool, bySheetChange);
        TEditor e(QStringLiteral("Nowhere/Demo.lng"));
        e.edit(0, QStringLiteral("Pane"));
        if (bySheetChange)
            TWindowFixture::ChooseSheet(*e.w, Options);
        else
            QTest::mouseClick(e.w->save, Qt::LeftButton);

        QCOMPARE(e.fx.Errors.size(), 1);
        QCOMPARE(e.fx.Errors.at(0).first,
                 ApplicationTitleFor(QCoreApplication::applicationFilePath()));
        QVERIFY2(e.fx.Errors.at(0).second.startsWith(
                     QStringLiteral("Cannot create file \"%1\". ").arg(e.path)),
                 qPrintable(e.fx.Errors.at(0).second));
        QVERIFY(e.w->save->isEnabled());
        QCOMPARE(e.model()->Translation(0), QStringLiteral("Pane"));
        QCOMPARE(e.model()->Original(0), QStringLiteral("Fenêtre"));
        QCOMPARE(e.w->FProject->FSheet, QStringLiteral("Main"));
        QCOMPARE(e.w->Fiches->currentText(), QStringLiteral("Main"));
        QCOMPARE(e.fx.Questions.size(), bySheetChange ? 1 : 0);

        QVERIFY(QDir().mkdir(e.fx.Path(QStringLiteral("Nowhere"))));
        if (bySheetChange)
            TWindowFixture::ChooseSheet(*e.w, Options);
        else
            QTest::mouseClick(e.w->save, Qt::LeftButton);
        QCOMPARE(e.fx.Errors.size(), 1);
        QCOMPARE(e.file(), QStringLiteral("[Main]\nTitle=Pane\n\n"));
        QCOMPARE(e.w->FProject->FSheet,
                 bySheetChange ? QStringLiteral("Options") : QStringLiteral("Main"));
    }

    // An open that fails after the close saved the modified sheet: the sheet is on disk, and
    // the window shows no project, so no sheet of the closed one can be chosen any more.
    void failedOpenAfterTheSaveShowsNoSheet()
    {
        TEditor e;
        e.edit(0, QStringLiteral("Pane"));
        e.fx.WriteRaw(QStringLiteral("Anglais/Broken.lng"), QByteArray("[A]\0", 4));
        TWindowFixture::ChooseFile(*e.w, e.fx.Path(QStringLiteral("Anglais/Broken.lng")));
        QCOMPARE(e.fx.Errors.size(), 1);
        QVERIFY(!e.w->FProject);
        QCOMPARE(e.file(), QStringLiteral("[Main]\nTitle=Pane\n\n[Options]\nSave=Save\n\n"));
        QCOMPARE(e.w->Fiches->count(), 0);
        QCOMPARE(e.model()->rowCount(), 1);
        QCOMPARE(e.model()->Original(0), QString());
        QVERIFY(!e.w->save->isEnabled());
    }

    // The rows of a large sheet that were never on screen are saved as the load found them,
    // whether "Sauvegarder" or a sheet change saves, and edits far down are kept; the duplicate
    // key across the sheet then takes the text of its last row, as with every row read at once.
    void rowsNotShownAreSavedAsLoaded_data()
    {
        QTest::addColumn<int>("editedRow");
        QTest::addColumn<bool>("bySheetChange");
        QTest::newRow("first row, Sauvegarder") << 0 << false;
        QTest::newRow("first duplicate, Sauvegarder") << DupRows[0] << false;
        QTest::newRow("first duplicate, sheet change") << DupRows[0] << true;
        QTest::newRow("far down, sheet change") << 1800 << true;
        QTest::newRow("last duplicate, sheet change") << DupRows[1] << true;
    }
    void rowsNotShownAreSavedAsLoaded()
    {
        QFETCH(int, editedRow);
        QFETCH(bool, bySheetChange);
        TBigSheet b;
        QCOMPARE(b.model()->rowCount(), BigRows);
        QVERIFY(b.model()->Pending());
        b.edit(editedRow, QStringLiteral("Edited"));
        QVERIFY(b.model()->Pending());
        if (bySheetChange)
            TWindowFixture::ChooseSheet(*b.w, 1);
        else
            QTest::mouseClick(b.w->save, Qt::LeftButton);
        QVERIFY(b.fx.Errors.isEmpty());
        const QByteArray saved = b.fx.ReadRaw(QStringLiteral("Anglais/Big.lng"));
        QVERIFY(!saved.startsWith(';'));
        QCOMPARE(saved, b.savedAtOnce({{editedRow, QStringLiteral("Edited")}}));
        if (!bySheetChange) {
            QCOMPARE(b.column(0), b.loaded(0));
            QStringList translations = b.loaded(1);
            translations[editedRow] = QStringLiteral("Edited");
            QCOMPARE(b.column(1), translations);
        }
    }

    // The project closed before an open or a "Nouveau" that fails is no longer shown: the
    // window shows the empty start, typing there marks the blank row only and saving writes
    // nothing; opening the translation again shows every row as it was saved.
    void closedProjectIsNotShown_data()
    {
        QTest::addColumn<bool>("byNewProject");
        QTest::newRow("open fails") << false;
        QTest::newRow("Nouveau fails") << true;
    }
    void closedProjectIsNotShown()
    {
        QFETCH(bool, byNewProject);
        TBigSheet b;
        QVERIFY(b.model()->Pending());
        if (byNewProject) {
            b.fx.WriteRaw(QStringLiteral("Blocked"), QByteArray("file"));
            TWindowFixture::NewProject(*b.w, QStringLiteral("Big"), QStringLiteral("Moi"),
                                       QStringLiteral("Blocked"));
        } else {
            b.fx.WriteRaw(QStringLiteral("Anglais/Broken.lng"), QByteArray("[A]\0", 4));
            TWindowFixture::ChooseFile(*b.w, b.fx.Path(QStringLiteral("Anglais/Broken.lng")));
        }
        QCOMPARE(b.fx.Errors.size(), 1);
        // The button took the keys from the grid, which handed its cell back: the sheet was
        // saved as it was before the project closed.
        const QByteArray before = b.fx.ReadRaw(QStringLiteral("Anglais/Big.lng"));
        QVERIFY(!b.w->FProject);
        QCOMPARE(Shown(*b.w), QStringLiteral("||||||="));
        QVERIFY(!b.model()->Pending());
        QVERIFY(!b.w->save->isEnabled());

        b.edit(0, QStringLiteral("Stray"));
        QVERIFY(b.w->save->isEnabled());
        QTest::mouseClick(b.w->save, Qt::LeftButton);
        QCOMPARE(b.fx.Errors.size(), 1);
        QCOMPARE(b.fx.ReadRaw(QStringLiteral("Anglais/Big.lng")), before);

        TWindowFixture::ChooseFile(*b.w, b.path);
        QCOMPARE(b.column(0), b.loaded(0));
        QCOMPARE(b.column(1), b.loaded(1));
    }

    // A sheet named like the project info section (in another case) reads its translations
    // from there: typing the translation's author changes none of its rows, shown or not.
    void authorChangeLeavesInfoSheetRows()
    {
        TWindowFixture fx;
        QString reference = QStringLiteral("[::PROJET INFO::]\n");
        for (int row = 0; row < BigRows; ++row)
            reference += QStringLiteral("K%1=Texte %1\n").arg(row);
        reference += QStringLiteral("Author=Auteur\n");
        fx.WriteLng(QStringLiteral("Translate/Info.lng"), reference);
        fx.WriteLng(QStringLiteral("Anglais/Info.lng"),
                    QStringLiteral("[::Projet Info::]\nAuthor=Moi\n"));
        auto w = fx.NewWindow();
        TWindowFixture::ChooseFile(*w, fx.Path(QStringLiteral("Anglais/Info.lng")));
        QCOMPARE(w->Fiches->currentText(), QStringLiteral("::PROJET INFO::"));
        QCOMPARE(w->SheetModel()->rowCount(), BigRows + 1);
        w->TAuteur->setText(QStringLiteral("Toi"));
        QCOMPARE(w->FProject->FTranslation.ReadAuthor(), QStringLiteral("Toi"));
        QCOMPARE(w->SheetModel()->Translation(BigRows), QStringLiteral("Moi"));
        QVERIFY(fx.Errors.isEmpty());
    }

    // A large sheet loads in one piece and keeps every row apart.
    void largeSheet()
    {
        TWindowFixture fx;
        QString text = QStringLiteral("[Big]\n");
        for (int i = 0; i < 20000; ++i)
            text += QStringLiteral("K%1=Texte %1\n").arg(i);
        fx.WriteLng(QStringLiteral("Translate/Big.lng"), text);
        auto w = fx.NewWindow();
        TWindowFixture::ChooseFile(*w, fx.Path(QStringLiteral("Big.lng")));
        QCOMPARE(w->SheetModel()->rowCount(), 20000);
        QCOMPARE(w->SheetModel()->Original(19999), QStringLiteral("Texte 19999"));
        w->grid->SelectTranslation(19999);
        w->grid->setFocus();
        TWindowFixture::Type(QStringLiteral("Text"));
        QTest::mouseClick(w->save, Qt::LeftButton);
        QCOMPARE(fx.ReadLng(QStringLiteral("Big.lng")),
                 QStringLiteral("[Big]\nK19999=Text\n\n"));
    }
};

VELMORA_GUI_TEST_MAIN(TestSheetEditor)
#include "tst_sheeteditor.moc"
