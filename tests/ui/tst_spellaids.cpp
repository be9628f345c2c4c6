// Spelling in the main window, over the installed hunspell dictionaries: the red wavy line in
// the cells and in the cell editor (seen by rendering), the suggestion menu under real mouse
// events, the personal word list shared with velmora-lng, the choice of dictionary.
#include "TApplication.h"
#include "TSheetAids.h"
#include "TSheetGrid.h"
#include "TSheetModel.h"
#include "TSpellAids.h"
#include "TestFiles.h"
#include "TestProcess.h"
#include "WindowFixture.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QToolTip>

namespace {

const QString Reference = QStringLiteral(
    "[Main]\n"
    "Open=Ouvrir le fichier\n"
    "Save=Tout enregistrer\n"
    "Name=Velmorra et ses outils\n"
    "Quit=Quitter %s\n"
    "Help=Aide\n");
// Row 0 and 3 hold typos; "Velmorra" stands in the reference, "%s" is a specifier.
const QString Translation = QStringLiteral(
    "[::Projet Info::]\n"
    "Language=%1\n"
    "[Main]\n"
    "Open=Opne the file\n"
    "Save=Save all\n"
    "Name=Velmorra and its tools\n"
    "Quit=teh end of %s\n");

struct TSpelling
{
    TWindowFixture fx;
    std::unique_ptr<TLngTranslate> w;

    explicit TSpelling(const QString &Language = QStringLiteral("Anglais"))
    {
        fx.WriteLng(QStringLiteral("Translate/Demo.lng"), Reference);
        fx.WriteLng(QStringLiteral("Anglais/Demo.lng"), Translation.arg(Language));
        Open();
    }
    void Open()
    {
        w = fx.NewWindow();
        TWindowFixture::ChooseFile(*w, fx.Path(QStringLiteral("Anglais/Demo.lng")));
        w->grid->setFocus();
        QTest::qWait(20);
    }
    TSpellAids *spell() const { return w->Spell(); }
    QLineEdit *editor() const { return w->grid->Editor(); }
    int row() const { return w->grid->currentIndex().row(); }
};

bool IsRed(QRgb Pixel)
{
    // The editor's wave is drawn smoothed: its pixels are red blended with the background.
    return qRed(Pixel) - qGreen(Pixel) > 60 && qRed(Pixel) - qBlue(Pixel) > 60;
}

// The span of red pixels in Image within Area: left and right, or (-1, -1) when there are none.
QPair<int, int> RedSpan(const QImage &Image, const QRect &Area)
{
    int left = -1, right = -1;
    for (int y = Area.top(); y <= Area.bottom(); ++y)
        for (int x = Area.left(); x <= Area.right(); ++x)
            if (IsRed(Image.pixel(x, y))) {
                left = left < 0 ? x : qMin(left, x);
                right = qMax(right, x);
            }
    return {left, right};
}

QImage Render(QWidget *Widget)
{
    return Widget->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// The grid row's cell of the translation, in the viewport's pixels of a rendering.
QRect CellArea(TLngTranslate &Window, int Row)
{
    const qreal ratio = Window.grid->viewport()->devicePixelRatioF();
    const QRect cell = Window.grid->visualRect(Window.SheetModel()->index(Row, 1));
    return QRect((cell.topLeft() * ratio), (cell.size() * ratio)).adjusted(0, 0, -1, -1);
}

// Right-clicks Widget at Pos through the window system, as a mouse does: the press brings the
// context menu. Returns the menu.
QMenu *RightClick(TLngTranslate &Window, QWidget *Widget, QPoint Pos)
{
    QTest::mouseClick(Window.windowHandle(), Qt::RightButton, {}, Widget->mapTo(&Window, Pos));
    QMenu *menu = nullptr;
    (void)QTest::qWaitFor([&] { return (menu = qobject_cast<QMenu *>(QApplication::activePopupWidget())) != nullptr; }, 5000);
    return menu;
}

QAction *Find(QMenu *Menu, const QString &Text)
{
    for (QAction *action : Menu->actions())
        if (action->text() == Text)
            return action;
    return nullptr;
}

void Choose(QMenu *Menu, QAction *Action)
{
    QTest::mouseClick(Menu, Qt::LeftButton, {}, Menu->actionGeometry(Action).center());
}

QStringList Texts(QMenu *Menu)
{
    QStringList texts;
    for (QAction *action : Menu->actions())
        texts << action->text();
    return texts;
}

// The middle of the characters [Start, Start + Length) of Editor's text, in its pixels.
QPoint WordIn(QLineEdit *Editor, int Start, int Length)
{
    const int saved = Editor->cursorPosition();
    Editor->setCursorPosition(Start);
    const int left = Editor->inputMethodQuery(Qt::ImCursorRectangle).toRect().left();
    Editor->setCursorPosition(Start + Length);
    const int right = Editor->inputMethodQuery(Qt::ImCursorRectangle).toRect().left();
    Editor->setCursorPosition(saved);
    return QPoint((left + right) / 2, Editor->height() / 2);
}

} // namespace

class TestSpellAids : public QObject
{
    Q_OBJECT

private slots:
    // The grid's cells: a typo underlined under its word only, nothing in a clean text, in a
    // reference word, or a specifier; « Aucune » takes every line away.
    void cellsUnderlined()
    {
        TSpelling s;
        QCOMPARE(s.spell()->Tag(), QStringLiteral("en_US"));
        QCOMPARE(s.row(), 0);
        QImage image = Render(s.w->grid->viewport());
        QCOMPARE(RedSpan(image, CellArea(*s.w, 1)).first, -1);   // "Save all"
        QCOMPARE(RedSpan(image, CellArea(*s.w, 2)).first, -1);   // "Velmorra" in the reference
        // "teh end of %s": the line lies under "teh", at the cell's left.
        const QRect quit = CellArea(*s.w, 3);
        const QPair<int, int> span = RedSpan(image, quit);
        QVERIFY(span.first >= quit.left());
        const QFontMetrics metrics(s.w->grid->font());
        const qreal ratio = s.w->grid->viewport()->devicePixelRatioF();
        QVERIFY2(span.second - quit.left() <= (metrics.horizontalAdvance(QStringLiteral("teh")) + 8) * ratio,
                 qPrintable(QStringLiteral("%1..%2").arg(span.first).arg(span.second)));
        QVERIFY(span.second - span.first >= metrics.horizontalAdvance(QStringLiteral("te")) * ratio);

        s.spell()->ChooseLanguage(QString());
        QCOMPARE(s.spell()->Tag(), QString());
        image = Render(s.w->grid->viewport());
        QCOMPARE(RedSpan(image, CellArea(*s.w, 3)).first, -1);
        // Spelling is advice: the row needs no work.
        QCOMPARE(s.w->Aids()->RowState(3), TEntryState::Translated);
    }

    // The editor underlines as the translator types, and stops once the word is right.
    void editorUnderlinesWhileTyping()
    {
        TSpelling s;
        TWindowFixture::ClickCell(*s.w, 1, 1);
        QCOMPARE(s.editor()->text(), QStringLiteral("Save all"));
        QCOMPARE(RedSpan(Render(s.editor()), s.editor()->rect()).first, -1);
        s.editor()->end(false);
        TWindowFixture::Type(QStringLiteral(" wrod"));
        QCOMPARE(s.editor()->text(), QStringLiteral("Save all wrod"));
        const QPair<int, int> span = RedSpan(Render(s.editor()), s.editor()->rect());
        QVERIFY(span.first >= 0);
        const QPoint word = WordIn(s.editor(), 9, 4);
        QVERIFY2(span.first <= word.x() && word.x() <= span.second,
                 qPrintable(QStringLiteral("%1..%2 %3").arg(span.first).arg(span.second).arg(word.x())));
        for (int i = 0; i < 3; ++i)
            QTest::keyClick(s.editor(), Qt::Key_Backspace);
        TWindowFixture::Type(QStringLiteral("ord"));
        QCOMPARE(s.editor()->text(), QStringLiteral("Save all word"));
        QCOMPARE(RedSpan(Render(s.editor()), s.editor()->rect()).first, -1);
        // Nothing of this blocks the save.
        QVERIFY(s.w->save->isEnabled());
        QTest::mouseClick(s.w->save, Qt::LeftButton);
        QVERIFY(s.fx.ReadLng(QStringLiteral("Anglais/Demo.lng")).contains(QStringLiteral("Save=Save all word\n")));
        QVERIFY(s.fx.Errors.isEmpty());
    }

    // A right click on an underlined word of the editor: its suggestions first (at most
    // seven), a click on one replaces the word, and Ctrl+Z takes it back.
    void suggestionReplacesWord()
    {
        TSpelling s;
        QCOMPARE(s.editor()->text(), QStringLiteral("Opne the file"));
        QMenu *menu = RightClick(*s.w, s.editor(), WordIn(s.editor(), 0, 4));
        QVERIFY(menu);
        const QStringList texts = Texts(menu);
        const qsizetype add = texts.indexOf(QStringLiteral("Ajouter au dictionnaire"));
        QVERIFY2(add > 0 && add <= 7, qPrintable(texts.join(u'|')));
        QCOMPARE(texts.value(add + 1), QStringLiteral("Ignorer"));
        QVERIFY2(texts.mid(0, add).contains(QStringLiteral("Open")), qPrintable(texts.join(u'|')));
        QVERIFY(texts.contains(QStringLiteral("Langue de l'orthographe")));
        Choose(menu, Find(menu, QStringLiteral("Open")));
        QTRY_COMPARE(s.editor()->text(), QStringLiteral("Open the file"));
        QCOMPARE(s.w->SheetModel()->Translation(0), QStringLiteral("Open the file"));
        QCOMPARE(RedSpan(Render(s.editor()), s.editor()->rect()).first, -1);
        QVERIFY(s.w->save->isEnabled());
        QTest::keyClick(s.editor(), Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(s.editor()->text(), QStringLiteral("Opne the file"));

        // A right click on a correct word offers no suggestion.
        menu = RightClick(*s.w, s.editor(), WordIn(s.editor(), 9, 4));
        QVERIFY(menu);
        QVERIFY(!Texts(menu).contains(QStringLiteral("Ajouter au dictionnaire")));
        menu->close();
    }

    // A right click on an underlined word of another row's cell: that row becomes current and
    // the suggestion replaces the word there.
    void suggestionInAnotherCell()
    {
        TSpelling s;
        const QRect cell = s.w->grid->visualRect(s.w->SheetModel()->index(3, 1));
        const QFontMetrics metrics(s.w->grid->font());
        const QPoint teh(cell.left() + 4 + metrics.horizontalAdvance(QStringLiteral("t")), cell.center().y());
        QMenu *menu = RightClick(*s.w, s.w->grid->viewport(), teh);
        QVERIFY(menu);
        QCOMPARE(s.row(), 3);
        QAction *the = Find(menu, QStringLiteral("the"));
        QVERIFY2(the, qPrintable(Texts(menu).join(u'|')));
        Choose(menu, the);
        QTRY_COMPARE(s.w->SheetModel()->Translation(3), QStringLiteral("the end of %s"));
    }

    // « Ajouter au dictionnaire » writes the word beside the settings file, where velmora-lng
    // finds it; « Ignorer » lasts until the window closes.
    void addAndIgnore()
    {
        TSpelling s;
        QMenu *menu = RightClick(*s.w, s.editor(), WordIn(s.editor(), 0, 4));
        QVERIFY(menu);
        Choose(menu, Find(menu, QStringLiteral("Ajouter au dictionnaire")));
        QTRY_COMPARE(TestFiles::readBytes(s.fx.Path(QStringLiteral("velmora.en_US.words"))), QByteArray("Opne\n"));
        QCOMPARE(RedSpan(Render(s.editor()), s.editor()->rect()).first, -1);

        TWindowFixture::ClickCell(*s.w, 3, 1);
        menu = RightClick(*s.w, s.editor(), WordIn(s.editor(), 0, 3));
        QVERIFY(menu);
        Choose(menu, Find(menu, QStringLiteral("Ignorer")));
        QTRY_COMPARE(RedSpan(Render(s.editor()), s.editor()->rect()).first, -1);
        QVERIFY(s.spell()->MisspeltIn(3).isEmpty());

        // velmora-lng in the same folder reads the word list: "teh" alone is left.
        const QString tool = s.fx.Path(QStringLiteral("velmora-lng"));
        QVERIFY(QFile::copy(QStringLiteral(VELMORA_LNG), tool));
        const TestProcess::TRun run = TestProcess::Run(
            tool, {"check", "--spelling", s.fx.Path(QStringLiteral("Translate/Demo.lng")),
                   s.fx.Path(QStringLiteral("Anglais/Demo.lng"))});
        QCOMPARE(run.code, 1);
        QVERIFY2(!run.out.contains("\"Opne\"") && run.out.contains("unknown word \"teh\""), run.out.constData());

        // A new window knows the added word, not the ignored one.
        s.Open();
        QVERIFY(s.spell()->MisspeltIn(0).isEmpty());
        QCOMPARE(s.spell()->MisspeltIn(3).size(), 1);
    }

    // No dictionary for the language field: nothing underlined, and the menu says why. A
    // dictionary chosen in the menu is kept for that file in the settings file.
    void languageMenu()
    {
        TSpelling s(QStringLiteral("Klingon"));
        QCOMPARE(s.spell()->Tag(), QString());
        QCOMPARE(s.spell()->Missing(), QStringLiteral("Aucun dictionnaire pour « Klingon »"));
        QCOMPARE(RedSpan(Render(s.editor()), s.editor()->rect()).first, -1);
        QMenu *menu = RightClick(*s.w, s.editor(), WordIn(s.editor(), 0, 4));
        QVERIFY(menu);
        QAction *languages = Find(menu, QStringLiteral("Langue de l'orthographe"));
        QVERIFY(languages && languages->menu());
        QMenu *sub = languages->menu();
        const QStringList texts = Texts(sub);
        QCOMPARE(texts.value(0), QStringLiteral("Aucun dictionnaire pour « Klingon »"));
        QVERIFY(!sub->actions().value(0)->isEnabled());
        QVERIFY(texts.contains(QStringLiteral("Aucune")));
        for (const char *tag : {"en_GB", "en_US", "de_DE", "fr_FR", "ru_RU"})
            QVERIFY2(texts.contains(QLatin1String(tag)), tag);
        Find(sub, QStringLiteral("en_GB"))->trigger();
        menu->close();
        QCOMPARE(s.spell()->Tag(), QStringLiteral("en_GB"));
        QVERIFY(s.spell()->Missing().isEmpty());
        QVERIFY(RedSpan(Render(s.editor()), s.editor()->rect()).first >= 0);
        QVERIFY(TestFiles::readBytes(s.fx.SettingsFile).contains("[orthographe]"));

        s.Open();
        QCOMPARE(s.spell()->Tag(), QStringLiteral("en_GB"));
        s.spell()->ChooseLanguage(QString());
        s.Open();
        QCOMPARE(s.spell()->Tag(), QString());
        QVERIFY(s.spell()->Missing().isEmpty());
    }

    // A choice the settings file cannot keep is refused with the error, the dictionary as it
    // was; a word the personal list cannot take stays underlined.
    void unwritableFiles()
    {
        TSpelling s;
        QFile::remove(s.fx.SettingsFile);
        QVERIFY(QDir().mkpath(s.fx.SettingsFile));
        QVERIFY(QDir().mkpath(s.fx.Path(QStringLiteral("velmora.en_US.words"))));
        QMenu *menu = RightClick(*s.w, s.editor(), WordIn(s.editor(), 0, 4));
        QVERIFY(menu);
        Choose(menu, Find(menu, QStringLiteral("Ajouter au dictionnaire")));
        QTRY_COMPARE(s.fx.Errors.size(), 1);
        QVERIFY2(s.fx.Errors[0].second.contains(QLatin1String("velmora.en_US.words")),
                 qPrintable(s.fx.Errors[0].second));
        QCOMPARE(s.spell()->MisspeltIn(0).size(), 1);
        QVERIFY(RedSpan(Render(s.editor()), s.editor()->rect()).first >= 0);

        menu = RightClick(*s.w, s.editor(), WordIn(s.editor(), 9, 4));
        QVERIFY(menu);
        QMenu *languages = Find(menu, QStringLiteral("Langue de l'orthographe"))->menu();
        Find(languages, QStringLiteral("en_GB"))->trigger();
        menu->close();
        QCOMPARE(s.fx.Errors.size(), 2);
        QCOMPARE(s.spell()->Tag(), QStringLiteral("en_US"));
    }

    // The sheet list's tooltip adds the project's possible misspellings to its counts.
    void countsTooltip()
    {
        TSpelling s;
        auto tip = [&] {
            QToolTip::hideText();
            QHelpEvent event(QEvent::ToolTip, QPoint(5, 5), s.w->Fiches->mapToGlobal(QPoint(5, 5)));
            QApplication::sendEvent(s.w->Fiches, &event);
            return QToolTip::text();
        };
        QString text = tip();
        QVERIFY2(text.contains(QStringLiteral("entrées traduites")), qPrintable(text));
        QVERIFY2(text.endsWith(QStringLiteral("\n2 fautes d'orthographe possibles")), qPrintable(text));
        TWindowFixture::ClickCell(*s.w, 3, 1);
        s.editor()->selectAll();
        TWindowFixture::Type(QStringLiteral("the end of %s"));
        text = tip();
        QVERIFY2(text.endsWith(QStringLiteral("\n1 faute d'orthographe possible")), qPrintable(text));
        s.spell()->ChooseLanguage(QString());
        text = tip();
        QVERIFY2(!text.contains(QStringLiteral("orthographe")), qPrintable(text));
    }

    // The language field typed in the window picks the dictionary at once.
    void languageFieldFollowed()
    {
        TSpelling s(QStringLiteral("Klingon"));
        s.w->TLangage->setText(QStringLiteral("Allemand"));
        QCOMPARE(s.spell()->Tag(), QStringLiteral("de_DE"));
    }
};

VELMORA_GUI_TEST_MAIN(TestSpellAids)
#include "tst_spellaids.moc"
