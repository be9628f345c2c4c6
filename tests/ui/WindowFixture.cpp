/*
 * Gives each window test a temporary folder with a settings file path, and replaces the program's
 * error reporter and question hooks with recorders that answer a fixed choice. Files are written
 * and read as Windows-1252 with CRLF breaks, the way .lng files are stored. NewWindow builds a
 * TLngTranslate whose file and project dialogs stop the test with qFatal unless a helper such as
 * ChooseFile or NewProject has first set an answer and then clicked the button. The destructor
 * clears all five hooks, so nothing calls back into a fixture that no longer exists. The free
 * functions read a window's state or edit its first cell through simulated input.
 */
#include "WindowFixture.h"

#include "Question.h"

#include "EncodingQuestion.h"
#include "ErrorReport.h"
#include "LeaveQuestion.h"
#include "ResumeQuestion.h"
#include "TestFiles.h"
#include "TSheetGrid.h"
#include "TSheetModel.h"
#include "XiButton.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QTest>

namespace {

// Characters in the table become byte 0x80 plus their index, other characters below 256 keep their
// code, and anything else becomes '?'; for example '€' gives 0x80 and 'é' (U+00E9) gives 0xE9.
QByteArray ToCp1252(const QString &Text)
{
    QByteArray bytes;
    bytes.reserve(Text.size());
    static const QString high = QStringLiteral(
        "€\u0081‚ƒ„…†‡ˆ‰Š‹Œ\u008DŽ\u008F\u0090‘’“”•–—˜™š›œ\u009DžŸ");
    for (QChar c : Text) {
        const qsizetype i = high.indexOf(c);
        if (i >= 0)
            bytes.append(char(0x80 + i));
        else if (c.unicode() < 256)
            bytes.append(char(c.unicode()));
        else
            bytes.append('?');
    }
    return bytes;
}

// The inverse: bytes 0x80–0x9F are looked up in the table, for example 0x92 is index 18, '’', and
// every other byte is taken as the character with that code.
QString FromCp1252(const QByteArray &Bytes)
{
    static const QString high = QStringLiteral(
        "€\u0081‚ƒ„…†‡ˆ‰Š‹Œ\u008DŽ\u008F\u0090‘’“”•–—˜™š›œ\u009DžŸ");
    QString text;
    text.reserve(Bytes.size());
    for (char b : Bytes) {
        const auto u = static_cast<unsigned char>(b);
        text.append(u >= 0x80 && u < 0xA0 ? high.at(u - 0x80) : QChar(u));
    }
    return text;
}

} // namespace

TWindowFixture::TWindowFixture()
{
    // Folder ends with '/' so that names can be appended to it directly.
    Folder = FDir.path() + QLatin1Char('/');
    SettingsFile = Folder + QStringLiteral("velmora.ini");
    // Each hook records what it was asked, and the askers always answer GoOn, Yes, ToUtf8 and
    // Resume, so a test drives the "continue" path unless it installs its own hook.
    SetErrorReporter([this](const QString &Title, const QString &Text) {
        Errors.append({Title, Text});
    });
    SetLeaveAsker([this](const QString &Title, const QString &Text) {
        Questions.append({Title, Text});
        return GoOn;
    });
    SetQuestionAsker([this](const TQuestion &Question) {
        Asked.append(Question.Text);
        return Yes;
    });
    SetEncodingAsker([this](const QString &Title, const QString &Text) {
        EncodingQuestions.append({Title, Text});
        return ToUtf8;
    });
    SetResumeAsker([this](const QString &Title, const QString &Text) {
        ResumeQuestions.append({Title, Text});
        return Resume;
    });
}

TWindowFixture::~TWindowFixture()
{
    SetErrorReporter({});
    SetLeaveAsker({});
    SetQuestionAsker({});
    SetEncodingAsker({});
    SetResumeAsker({});
}

void TWindowFixture::WriteLng(const QString &Relative, const QString &Text) const
{
    // Every "\n" becomes "\r\n" before encoding, so tests can write plain multi-line literals.
    QString crlf = Text;
    crlf.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
    WriteRaw(Relative, ToCp1252(crlf));
}

void TWindowFixture::WriteRaw(const QString &Relative, const QByteArray &Bytes) const
{
    const QString path = Path(Relative);
    // Missing parent folders are created first, so a relative path may name subfolders.
    QDir().mkpath(QFileInfo(path).absolutePath());
    TestFiles::writeBytes(path, Bytes);
}

bool TWindowFixture::Exists(const QString &Relative) const
{
    return QFileInfo::exists(Path(Relative));
}

QByteArray TWindowFixture::ReadRaw(const QString &Relative) const
{
    return TestFiles::readBytes(Path(Relative));
}

QString TWindowFixture::ReadLng(const QString &Relative) const
{
    // Undoes WriteLng: decodes the Windows-1252 bytes, then turns "\r\n" back into "\n".
    return FromCp1252(ReadRaw(Relative)).replace(QLatin1String("\r\n"), QLatin1String("\n"));
}

QString TWindowFixture::LastInSettings() const
{
    QFile file(SettingsFile);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // The first line that starts with "last=" after trimming wins, whatever section it sits in; "
    // last=C:/a.lng" gives "C:/a.lng", and an unreadable file gives an empty string.
    const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    for (QString line : lines) {
        line = line.trimmed();
        if (line.startsWith(QLatin1String("last=")))
            return line.mid(5);
    }
    return {};
}

std::unique_ptr<TLngTranslate> TWindowFixture::NewWindow(bool Create, bool Show) const
{
    auto window = std::make_unique<TLngTranslate>(Folder, SettingsFile);
    // A test that lets a dialog open without setting an answer stops at once instead of hanging on
    // a dialog nobody answers.
    window->SetOpenDialogRunner([](QFileDialog &) {
        qFatal("a test opened the file dialog without choosing");
        return false;
    });
    window->SetProjectInfoRunner([](QString &, QString &, QString &) {
        qFatal("a test opened the project information dialog without answering");
        return false;
    });
    if (Create)
        RunGuarded([&] { window->FormCreate(window.get()); });
    // Showing also makes the window active so that key presses reach it; failing to activate only
    // prints a warning.
    if (Show) {
        window->show();
        QApplication::setActiveWindow(window.get());
        if (!QTest::qWaitForWindowActive(window.get()))
            qWarning("the window did not become active");
    }
    return window;
}

void TWindowFixture::ChooseFile(TLngTranslate &Window, const QString &Chosen)
{
    // The runner must be set before the click, because the click is what runs the dialog.
    Window.SetOpenDialogRunner([Chosen](QFileDialog &Dialog) {
        Dialog.selectFile(Chosen);
        return true;
    });
    QTest::mouseClick(Window.ouvrir, Qt::LeftButton);
}

QString TWindowFixture::OpenUnsavable(TLngTranslate &Window, const QString &Text) const
{
    // The file is chosen under a Nowhere subfolder of the test folder, and the first cell is
    // edited; the path is returned to the caller.
    const QString path = Path(QStringLiteral("Nowhere/Demo.lng"));
    ChooseFile(Window, path);
    EditFirstCell(Window, Text);
    return path;
}

void TWindowFixture::CancelDialog(TLngTranslate &Window)
{
    // Returning false makes the window see the open dialog as cancelled.
    Window.SetOpenDialogRunner([](QFileDialog &) { return false; });
    QTest::mouseClick(Window.ouvrir, Qt::LeftButton);
}

void TWindowFixture::NewProject(TLngTranslate &Window, const QString &Project,
                                const QString &Author, const QString &Language, QStringList *Given)
{
    // Given, when not null, receives the values the window proposed before they are replaced; the
    // pointer must stay valid until the click has run the runner.
    Window.SetProjectInfoRunner([=](QString &P, QString &A, QString &L) {
        if (Given)
            *Given = {P, A, L};
        P = Project;
        A = Author;
        L = Language;
        return true;
    });
    QTest::mouseClick(Window.XiButton1, Qt::LeftButton);
}

void TWindowFixture::CancelNewProject(TLngTranslate &Window)
{
    Window.SetProjectInfoRunner([](QString &, QString &, QString &) { return false; });
    QTest::mouseClick(Window.XiButton1, Qt::LeftButton);
}

void TWindowFixture::ClickCell(TLngTranslate &Window, int Row, int Col)
{
    TSheetGrid *grid = Window.grid;
    const QModelIndex index = grid->SheetModel()->index(Row, Col);
    // The cell is scrolled into view first, so that its visual rectangle lies inside the viewport
    // the click is sent to.
    grid->scrollTo(index);
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(index).center());
}

void TWindowFixture::Type(const QString &Text)
{
    // keyClicks takes ASCII only (anything else fails or arrives as a zero byte).
    QWidget *target = QApplication::focusWidget();
    for (QChar c : Text) {
        if (c.unicode() < 0x80)
            QTest::keyClicks(target, QString(c));
        else
            QTest::sendKeyEvent(QTest::Click, target, Qt::Key(c.toUpper().unicode()), QString(c),
                                Qt::NoModifier);
    }
}

void TWindowFixture::ChooseSheet(TLngTranslate &Window, int Index)
{
    QComboBox *list = Window.Fiches;
    list->setFocus(Qt::MouseFocusReason);
    // The arrow key moves the combo one item per press; if a press leaves the index unchanged, for
    // example when Index is out of range, the loop stops rather than spinning.
    const Qt::Key key = Index > list->currentIndex() ? Qt::Key_Down : Qt::Key_Up;
    while (list->currentIndex() != Index) {
        const int before = list->currentIndex();
        QTest::keyClick(list, key);
        if (list->currentIndex() == before)
            break;
    }
}

QStringList ItemsOf(const QComboBox *List)
{
    QStringList items;
    for (int i = 0; i < List->count(); ++i)
        items << List->itemText(i);
    return items;
}

// One line per window state: the texts of OAuteur, OLangage, TAuteur and TLangage, the sheets
// joined with ',', the current sheet, then the rows as "original=translation" joined with ';', all
// joined with '|'.
QString Shown(const TLngTranslate &Window)
{
    QStringList rows;
    for (int r = 0; r < Window.SheetModel()->rowCount(); ++r)
        rows << Window.SheetModel()->Original(r) + QLatin1Char('=')
                + Window.SheetModel()->Translation(r);
    return QStringList{Window.OAuteur->text(), Window.OLangage->text(), Window.TAuteur->text(),
                       Window.TLangage->text(), ItemsOf(Window.Fiches).join(QLatin1Char(',')),
                       Window.Fiches->currentText(), rows.join(QLatin1Char(';'))}
        .join(QLatin1Char('|'));
}

void EditFirstCell(TLngTranslate &Window, const QString &Text)
{
    TWindowFixture::ClickCell(Window, 0, 1);
    // Ctrl+A selects the focused editor's text, so the typed text replaces what the cell held.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
    TWindowFixture::Type(Text);
}
