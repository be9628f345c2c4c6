#include "main.h"

#include "BusyWork.h"
#include "EFileError.h"
#include "EncodingQuestion.h"
#include "ErrorReport.h"
#include "FrenchNumber.h"
#include "JournalKeeper.h"
#include "LeaveQuestion.h"
#include "PathRules.h"
#include "Pictures.h"
#include "Question.h"
#include "TAlignArranger.h"
#include "TEditHistory.h"
#include "TEditStep.h"
#include "TFindReplace.h"
#include "TSheetAids.h"
#include "TSheetGrid.h"
#include "TSheetListDelegate.h"
#include "TSheetModel.h"
#include "TSpellAids.h"
#include "TTypeAhead.h"
#include "TLngSheetStats.h"
#include "UFolders.h"
#include "UInfo.h"
#include "WindowFonts.h"
#include "XiButton.h"
#include "XiPanel.h"
#include "mbXPSizeGrip.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QFileDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSet>
#include <QSignalBlocker>
#include <QTimer>

#include <cerrno>
#include <limits>
#include <sys/stat.h>

namespace {

using TAlign = TAlignArranger::TAlign;
constexpr int akLeft = TAlignArranger::akLeft;
constexpr int akTop = TAlignArranger::akTop;
constexpr int akRight = TAlignArranger::akRight;

const QString SettingsSection = QStringLiteral("projet");
const QString SettingsKey = QStringLiteral("last");

QWidget *NewPanel(const char *Name, QWidget *Parent)
{
    auto *panel = new QWidget(Parent);
    panel->setObjectName(QLatin1String(Name));
    return panel;
}

QLineEdit *NewEdit(const char *Name, QWidget *Parent, bool ReadOnly)
{
    auto *edit = new QLineEdit(Parent);
    edit->setObjectName(QLatin1String(Name));
    edit->setReadOnly(ReadOnly);
    // No cut at the line edit's default 32,767 characters: an author read from the file
    // must come back unchanged.
    edit->setMaxLength(std::numeric_limits<int>::max());
    return edit;
}

// A label at the size the form gives it (its text in Tahoma 12 pixels high, as the form was laid
// out), or larger where the window's font needs more room for the text.
QLabel *NewLabel(const QString &Text, QSize Designed, QWidget *Parent, QWidget *Buddy = nullptr)
{
    auto *label = new QLabel(Text, Parent);
    label->resize(Designed.expandedTo(label->sizeHint()));
    if (Buddy)
        label->setBuddy(Buddy);
    return label;
}

} // namespace

TLngTranslate::TLngTranslate(const QString &ProgramFolder, const QString &SettingsFile,
                             QWidget *parent)
    : QWidget(parent), FProgramFolder(ProgramFolder), FSettingsFile(SettingsFile)
{
    if (FProgramFolder.isEmpty())
        FProgramFolder = PathRules::ProgramFolder(QCoreApplication::applicationFilePath());
    if (FSettingsFile.isEmpty())
        FSettingsFile = SettingsFileFor(QCoreApplication::applicationFilePath());
    FRunOpenDialog = [](QFileDialog &Dialog) { return Dialog.exec() == QDialog::Accepted; };
    FRunProjectInfo = [this](QString &Project, QString &Author, QString &Language) {
        return EditProjectInfo(Project, Author, Language, FProgramFolder, this);
    };

    LoadWindowFonts();
    CreateControls();
    ArrangeControls();
    ConnectHandlers();
    FWindowArranger->Arrange();
    FAids = new TSheetAids(*this);
    // Before the journal, which writes what undo and redo change once they have run.
    FHistory = new TEditHistory(*this, *FAids);
    FJournal = new TJournalKeeper(*this);
    FFind = new TFindReplace(*this);
    // Replacements are committed to the recovery journal at once, as a command's edits are.
    connect(FFind, &TFindReplace::changesApplied, FJournal, &TJournalKeeper::Commit);
    connect(FFind, &TFindReplace::stepApplied, this, &TLngTranslate::ReplacementsApplied);
    FSpell = new TSpellAids(*this, *FAids);
}

TLngTranslate::~TLngTranslate()
{
    // Find, spelling, the history, the journal and the aids read the grid and the project: they
    // go first.
    delete FFind;
    FFind = nullptr;
    delete FSpell;
    FSpell = nullptr;
    delete FHistory;
    FHistory = nullptr;
    delete FJournal;
    FJournal = nullptr;
    delete FAids;
    FAids = nullptr;
    // The grid's editor may hand its text back while the children go; no handler runs then.
    disconnect(grid, nullptr, this, nullptr);
    // The grid outlives the project by a moment: it must not read from it any more.
    FSheetModel->DropFetcher();
}

void TLngTranslate::SetOpenDialogRunner(TOpenDialogRunner Runner)
{
    FRunOpenDialog = std::move(Runner);
}

void TLngTranslate::SetProjectInfoRunner(TProjectInfoRunner Runner)
{
    FRunProjectInfo = std::move(Runner);
}

void TLngTranslate::CreateControls()
{
    setObjectName(QStringLiteral("LngTranslate"));
    setWindowTitle(QStringLiteral("Velmora"));
    setFont(TahomaFont(12));
    QPalette face = palette();
    face.setColor(QPalette::Window, face.color(QPalette::Button));
    setPalette(face);
    setAutoFillBackground(true);
    setWindowIcon(ProgramIcon());

    pn_menu = NewPanel("pn_menu", this);
    pn_info = NewPanel("pn_info", this);
    pn_central = NewPanel("pn_central", this);

    mbXPSizeGrip1 = new TmbXPSizeGrip(pn_info);
    mbXPSizeGrip1->setObjectName(QStringLiteral("mbXPSizeGrip1"));
    mbXPSizeGrip1->setFocusPolicy(Qt::NoFocus);

    Panel1 = NewPanel("Panel1", pn_central);
    Fiches = new QComboBox(Panel1);
    Fiches->setObjectName(QStringLiteral("Fiches"));
    Fiches->setEditable(false);
    Fiches->setInsertPolicy(QComboBox::NoInsert);
    // A long sheet list drops down as a scrolled list of about 30 rows, not as a menu as tall
    // as the screen (which the style would otherwise make of a choose-only list). Set before
    // the list's popup is made, which takes its scroll bar from it.
    Fiches->setStyleSheet(QStringLiteral("QComboBox { combobox-popup: 0; }"));
    Fiches->setMaxVisibleItems(30);
    Fiches->setItemDelegate(new TSheetListDelegate(14, Fiches));
    fichename = NewLabel(QStringLiteral("Fiche à traduire "), QSize(88, 14), Panel1, Fiches);
    fichename->setObjectName(QStringLiteral("fichename"));
    save = new QPushButton(QStringLiteral("Sauvegarder"), Panel1);
    save->setObjectName(QStringLiteral("save"));
    // Enter presses the button while it has the focus (never as the window's default button:
    // the window is no dialog, so an auto-default button is only pressed when focused).
    save->setAutoDefault(true);
    save->setDefault(false);
    save->setEnabled(false);
    Image1 = new QLabel(Panel1);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setPixmap(PictureSheet());

    Panel2 = NewPanel("Panel2", pn_menu);
    XiButton1 = new TXiButton(Panel2);
    XiButton1->setObjectName(QStringLiteral("XiButton1"));
    XiButton1->setText(QStringLiteral("Nouveau"));
    XiButton1->setPicture(PictureNewPage());
    XiButton1->setFocusPolicy(Qt::StrongFocus);
    ouvrir = new TXiButton(Panel2);
    ouvrir->setObjectName(QStringLiteral("ouvrir"));
    ouvrir->setText(QStringLiteral("Ouvrir"));
    ouvrir->setPicture(PictureOpenFolder());
    ouvrir->setFocusPolicy(Qt::StrongFocus);

    Panel3 = NewPanel("Panel3", pn_menu);
    Goriginal = new QGroupBox(QStringLiteral("Original"), Panel3);
    Goriginal->setObjectName(QStringLiteral("Goriginal"));
    GroupBox1 = new QGroupBox(QStringLiteral("Traduction"), Panel3);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    Panel4 = NewPanel("Panel4", Panel3);
    Panel5 = NewPanel("Panel5", Panel3);
    OAuteur = NewEdit("OAuteur", Goriginal, true);
    OLangage = NewEdit("OLangage", Goriginal, true);
    TAuteur = NewEdit("TAuteur", GroupBox1, false);
    TLangage = NewEdit("TLangage", GroupBox1, false);
    OAuteurLabel = NewLabel(QStringLiteral("Auteur"), QSize(38, 14), Goriginal, OAuteur);
    OLangageLabel = NewLabel(QStringLiteral("Langage"), QSize(46, 14), Goriginal, OLangage);
    TAuteurLabel = NewLabel(QStringLiteral("Auteur"), QSize(38, 14), GroupBox1, TAuteur);
    TLangageLabel = NewLabel(QStringLiteral("Langage"), QSize(46, 14), GroupBox1, TLangage);

    XiPanel1 = new TXiPanel(pn_info);
    XiPanel1->setObjectName(QStringLiteral("XiPanel1"));
    XiPanel1->setFont(TahomaFont(16, true));
    XiPanel1->setCaption(QStringLiteral(
        "Veuillez conserver les chaînes \"|\", \"%d\", \"%s\" dans les traductions "));
    XiPanel1->setFocusPolicy(Qt::NoFocus);

    Panel6 = NewPanel("Panel6", pn_central);
    grid = new TSheetGrid(Panel6);
    grid->setObjectName(QStringLiteral("grid"));
    grid->setFont(VerdanaFont(16));
    QPalette gridColours = grid->palette();
    gridColours.setColor(QPalette::Base, gridColours.color(QPalette::Button));
    grid->setPalette(gridColours);
    FSheetModel = new TSheetModel(grid);
    grid->SetSheetModel(FSheetModel);
    grid->SetRowKey([this](int Row) {
        return FProject && Row >= 0 && Row < FProject->EntryCount()
            ? FProject->FOriginal.FEntries.Key(Row) : QString();
    });

    // Tab order; panels, group boxes, labels, the picture and the grip take no focus.
    QWidget::setTabOrder(XiButton1, ouvrir);
    QWidget::setTabOrder(ouvrir, OAuteur);
    QWidget::setTabOrder(OAuteur, OLangage);
    QWidget::setTabOrder(OLangage, TAuteur);
    QWidget::setTabOrder(TAuteur, TLangage);
    QWidget::setTabOrder(TLangage, Fiches);
    QWidget::setTabOrder(Fiches, save);
    QWidget::setTabOrder(save, grid);
    XiButton1->setFocus(Qt::OtherFocusReason);
}

void TLngTranslate::ArrangeControls()
{
    // Client 862 x 606 at 218, 185: with the frame 870 x 640 outside.
    move(218, 185);
    resize(862, 606);

    auto *window = FWindowArranger = new TAlignArranger(this, QSize(862, 606));
    window->Add(pn_menu, TAlign::Top, QRect(0, 0, 862, 75));
    window->Add(pn_info, TAlign::Bottom, QRect(0, 582, 862, 24));
    window->Add(pn_central, TAlign::Client, QRect(0, 75, 862, 507));

    auto *menu = new TAlignArranger(pn_menu, QSize(862, 75));
    menu->Add(Panel2, TAlign::Left, QRect(0, 0, 173, 75));
    menu->Add(Panel3, TAlign::Client, QRect(173, 0, 689, 75));

    auto *buttons = new TAlignArranger(Panel2, QSize(173, 75));
    buttons->Add(XiButton1, TAlign::None, QRect(8, 4, 75, 65));
    buttons->Add(ouvrir, TAlign::None, QRect(88, 4, 75, 65));

    FPanel3Arranger = new TAlignArranger(Panel3, QSize(689, 75));
    FPanel3Arranger->Add(Goriginal, TAlign::Left, QRect(0, 0, 185, 75));
    FPanel3Arranger->Add(Panel4, TAlign::Left, QRect(185, 0, 3, 75));
    FPanel3Arranger->Add(Panel5, TAlign::Right, QRect(686, 0, 3, 75));
    FPanel3Arranger->Add(GroupBox1, TAlign::Client, QRect(188, 0, 498, 75));

    auto *original = new TAlignArranger(Goriginal, QSize(185, 75));
    original->Add(OAuteur, TAlign::None, QRect(60, 16, 120, 22), akLeft | akTop | akRight);
    original->Add(OLangage, TAlign::None, QRect(60, 46, 120, 22), akLeft | akTop | akRight);
    original->AddLabel(OAuteurLabel, OAuteur);
    original->AddLabel(OLangageLabel, OLangage);

    auto *translation = new TAlignArranger(GroupBox1, QSize(498, 75));
    translation->Add(TAuteur, TAlign::None, QRect(60, 16, 433, 22), akLeft | akTop | akRight);
    translation->Add(TLangage, TAlign::None, QRect(60, 46, 433, 22), akLeft | akTop | akRight);
    translation->AddLabel(TAuteurLabel, TAuteur);
    translation->AddLabel(TLangageLabel, TLangage);

    auto *info = new TAlignArranger(pn_info, QSize(862, 24));
    info->Add(mbXPSizeGrip1, TAlign::Right, QRect(847, 0, 15, 24));
    info->Add(XiPanel1, TAlign::Client, QRect(0, 0, 847, 24));

    auto *central = new TAlignArranger(pn_central, QSize(862, 507));
    central->Add(Panel1, TAlign::Top, QRect(0, 0, 862, 41));
    central->Add(Panel6, TAlign::Client, QRect(0, 41, 862, 466));

    auto *sheetRow = new TAlignArranger(Panel1, QSize(862, 41));
    sheetRow->Add(Image1, TAlign::None, QRect(10, 12, 17, 16));
    sheetRow->Add(fichename, TAlign::None, QRect(QPoint(34, 12), fichename->size()));
    sheetRow->Add(Fiches, TAlign::None, QRect(124, 9, 575, 22), akLeft | akTop | akRight);
    sheetRow->Add(save, TAlign::None, QRect(710, 8, 145, 25), akTop | akRight);

    auto *gridPanel = new TAlignArranger(Panel6, QSize(862, 466), 4);
    gridPanel->Add(grid, TAlign::Client, QRect(4, 4, 854, 458));
}

void TLngTranslate::FitIntoScreen(const QRect &Available)
{
    // The designed place and outer size hold when they fit; scaled up on a small screen, the
    // window is fitted into the screen's free area, so that "Sauvegarder" and the reminder
    // stay in reach.
    const QSize frame = isVisible() ? frameGeometry().size() - size() : DesignedFrame;
    const QRect outer(pos(), size() + frame);
    if (Available.contains(outer))
        return;
    const QSize client = size().boundedTo(Available.size() - frame);
    resize(client);
    const QSize fitted = client + frame;
    const int left = qBound(Available.left(), outer.left(), Available.right() + 1 - fitted.width());
    const int top = qBound(Available.top(), outer.top(), Available.bottom() + 1 - fitted.height());
    move(left, top);
}

void TLngTranslate::ConnectHandlers()
{
    connect(XiButton1, &TXiButton::clicked, this,
            [this] { RunGuarded([&] { XiButton1Click(XiButton1); }); });
    connect(ouvrir, &TXiButton::clicked, this,
            [this] { RunGuarded([&] { ouvrirClick(ouvrir); }); });
    // activated: a choice of the user, not the refill of the list by ShowProject.
    connect(Fiches, &QComboBox::activated, this,
            [this](int) { RunGuarded([&] { FichesChange(Fiches); }); });
    connect(save, &QPushButton::clicked, this,
            [this] { RunGuarded([&] { saveClick(save); }); });
    connect(TAuteur, &QLineEdit::textChanged, this,
            [this] { RunGuarded([&] { TAuteurChange(TAuteur); }); });
    connect(TLangage, &QLineEdit::textChanged, this,
            [this] { RunGuarded([&] { TLangageChange(TLangage); }); });
    connect(grid, &TSheetGrid::setEditText, this,
            [this](int ACol, int ARow, const QString &Value) {
                RunGuarded([&] { gridSetEditText(grid, ACol, ARow, Value); });
            });
    connect(grid, &TSheetGrid::selectCell, this, [this](int ACol, int ARow, bool &CanSelect) {
        RunGuarded([&] { gridSelectCell(grid, ACol, ARow, CanSelect); });
    });
    FPanel3Arranger->OnResize = [this] { RunGuarded([&] { Panel3Resize(Panel3); }); };
}

bool TLngTranslate::ChooseSheet(int Index)
{
    // As a choice in the list: the list shows it, then FichesChange saves the sheet being left
    // (should that fail and the translator stay, the grid keeps it).
    Fiches->setCurrentIndex(Index);
    RunGuarded([&] { FichesChange(Fiches); });
    return FShownSheet == Index;
}

void TLngTranslate::MarkSheetEdited(int Row, const QString &Text)
{
    gridSetEditText(grid, 1, Row, Text);
}

void TLngTranslate::SaveCommand()
{
    if (save->isEnabled())
        save->click();
}

bool TLngTranslate::CanSave() const
{
    return save->isEnabled();
}

void TLngTranslate::OpenCommand()
{
    ouvrir->click();
}

void TLngTranslate::NewCommand()
{
    XiButton1->click();
}

void TLngTranslate::showEvent(QShowEvent *event)
{
    FShownBefore = true;
    QWidget::showEvent(event);
    // A note given while the window was not on screen yet (at the start) shows once it is.
    if (!FPendingNote.isEmpty())
        QTimer::singleShot(0, this, [this] {
            const QString note = std::exchange(FPendingNote, QString());
            if (!note.isEmpty())
                FAids->Note(note);
        });
}

void TLngTranslate::ShowNote(const QString &Text)
{
    FAids->Note(Text);
    if (!isVisible())
        FPendingNote = Text;
}

void TLngTranslate::closeEvent(QCloseEvent *event)
{
    // A project being read or filled is no state to leave in: the window stays until it is done.
    if (TBusyWork::Running()) {
        event->ignore();
        return;
    }
    // The window stays open when the sheet could not be saved.
    event->ignore();
    if (RunGuarded([&] { FormClose(this); }))
        event->accept();
}

// --- Opening, closing and showing a project -----------------------------------------------

void TLngTranslate::FormCreate(QObject *)
{
    FSettings = std::make_unique<TProfileFile>(FSettingsFile);
    OpenProject(FSettings->ReadString(SettingsSection, SettingsKey, QString()));
}

void TLngTranslate::StartOnceShown(const QString &FileName)
{
    // The window comes on screen first, whatever the size of the project: the project is read
    // once the window has been drawn, the sheet list saying meanwhile that it is loading.
    FStartFile = FileName;
    FStartPending = true;
    Fiches->setPlaceholderText(QStringLiteral("Chargement du projet…"));
    installEventFilter(this);
}

bool TLngTranslate::eventFilter(QObject *Watched, QEvent *Event)
{
    if (Watched == this && Event->type() == QEvent::Paint && FStartPending) {
        removeEventFilter(this);
        // After this paint has reached the screen.
        QTimer::singleShot(0, this, [this] {
            RunGuarded([&] { FormCreate(FStartFile); });
            Fiches->setPlaceholderText(QString());
            // An empty list is not drawn again by that alone: without a project to show (none
            // shown last, or one that could not be read) the note would stay on screen.
            Fiches->update();
            FStartPending = false;
            emit projectLoaded();
        });
    }
    return QWidget::eventFilter(Watched, Event);
}

void TLngTranslate::WaitUntilLoaded()
{
    while (FStartPending)
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 50);
}

void TLngTranslate::FormCreate(const QString &FileName)
{
    if (FileName.isEmpty()) {
        FormCreate(this);
        return;
    }
    // As if chosen with "Ouvrir": the full path, proposed by the file-open dialog next time.
    FSettings = std::make_unique<TProfileFile>(FSettingsFile);
    const QString path = QFileInfo(FileName).absoluteFilePath();
    // A name on the command line that names no file is a typo far more often than a new
    // translation: the window starts without a project, and "last" still names the real one.
    struct stat st;
    const int error = ::stat(PathRules::EncodeName(path).constData(), &st) != 0 ? errno
        : S_ISDIR(st.st_mode)                                                ? EISDIR
                                                                             : 0;
    if (error)
        throw EFileError(QStringLiteral("Cannot open file \"%1\". %2").arg(path, EFileError::Reason(error)));
    FLastChosenFile = path;
    OpenProject(FLastChosenFile);
}

void TLngTranslate::OpenProject(const QString &FileName)
{
    if (FileName.isEmpty())
        return;
    CloseProject();
    MakeProject(FileName);
    ShowProject();
}

void TLngTranslate::MakeProject(const QString &FileName)
{
    FProjectShown = false;
    try {
        // Read on a thread of its own (each file on its own core), the window drawn meanwhile.
        std::unique_ptr<TLngProject> project;
        TBusyWork::Run(this,
                       QStringLiteral("Ouverture de « %1 »…")
                           .arg(QDir::toNativeSeparators(FileName)),
                       [&] { project = std::make_unique<TLngProject>(FileName, FProgramFolder); });
        FProject = std::move(project);
    } catch (...) {
        ShowNoProject();
        throw;
    }
}

void TLngTranslate::ShowNoProject()
{
    // The closed project is gone: its sheet left on screen would take typing that no save
    // can ever write. The window shows what a start without a project shows.
    SetFieldText(OAuteur, QString());
    SetFieldText(OLangage, QString());
    SetFieldText(TAuteur, QString());
    SetFieldText(TLangage, QString());
    Fiches->clear();
    FSheetModel->Clear();
    save->setEnabled(false);
}

void TLngTranslate::CloseProject()
{
    if (!FProject)
        return;
    SaveBeforeLeaving();
    // Until the next project is shown (or a failure shows none) the grid holds the closed
    // project's rows, and a save gathers them as they were loaded: read what the grid has not
    // read yet while the project is still there.
    FSheetModel->FetchAll();
    FProject.reset();
}

void TLngTranslate::ShowProject()
{
    if (!FSettings)
        FSettings = std::make_unique<TProfileFile>(FSettingsFile);
    try {
        FSettings->WriteString(SettingsSection, SettingsKey, FProject->FFileName);
    } catch (...) {
        // The project is open but cannot be shown: the closed project's sheet left on screen
        // would take typing that goes into no file. The window shows what a start without a
        // project shows, as after a file that cannot be read.
        ShowNoProject();
        throw;
    }
    FJournal->ProjectOpening();
    SetFieldText(OAuteur, FProject->FOriginal.ReadAuthor());
    SetFieldText(OLangage, FProject->FOriginal.ReadLanguage());
    SetFieldText(TAuteur, FProject->FTranslation.ReadAuthor());
    SetFieldText(TLangage, FProject->FTranslation.ReadLanguage());
    Fiches->clear();
    Fiches->addItems(FProject->FOriginal.FSheets);
    Fiches->setCurrentIndex(Fiches->count() > 0 ? 0 : -1);
    // The fields were set from the file just read: no edit of the translator's.
    FInfoEdited = false;
    FReferenceChangeNoted = false;
    FAids->ProjectShown();
    FSpell->ProjectShown();
    FichesChange(this);
    FProjectShown = true;
    FJournal->ProjectShown();
    FHistory->ProjectShown();
    if (!FProject->FOriginal.FileRead())
        ShowNote(QStringLiteral("Le fichier de référence « %1 » est introuvable : ce projet n'a "
                                "aucune fiche à traduire.")
                     .arg(QDir::toNativeSeparators(QFileInfo(FProject->FOriginal.FileName()).absoluteFilePath())));
}

void TLngTranslate::SetFieldText(QLineEdit *Field, const QString &Text)
{
    if (Field->text() == Text)
        return;
    // Once the window has been shown, a new text counts as an edit of the field; during the
    // start (until its project is shown) the change handlers stay quiet.
    if (FShownBefore && !FStartPending) {
        Field->setText(Text);
    } else {
        const QSignalBlocker quiet(Field);
        Field->setText(Text);
    }
}

void TLngTranslate::ouvrirClick(QObject *)
{
    QFileDialog *dialog = OpenDialog();
    dialog->setDirectory(FProgramFolder);
    // The file chosen last, or none: a name typed into a cancelled dialog is not proposed.
    dialog->selectFile(FLastChosenFile);
    const bool confirmed = FRunOpenDialog(*dialog);
    // The file-name completion list can outlive the dialog, confirmed with Enter while it was
    // open: it would stay over the window and eat the next click.
    while (QWidget *popup = QApplication::activePopupWidget())
        popup->close();
    if (!confirmed)
        return;
    const QString chosen = dialog->selectedFiles().value(0);
    if (chosen.isEmpty())
        return;
    FLastChosenFile = chosen;
    OpenProject(chosen);
    // What is typed next goes into the project's first cell, not on to the button.
    grid->FocusEditor();
}

QFileDialog *TLngTranslate::OpenDialog()
{
    // A fresh dialog for every showing: it proposes the file chosen last and nothing typed into
    // an earlier, cancelled one.
    delete OD;
    OD = new QFileDialog(this, QStringLiteral("Ouvrir un fichier de traduction"));
    OD->setObjectName(QStringLiteral("OD"));
    OD->setOption(QFileDialog::DontUseNativeDialog, true);
    OD->setAcceptMode(QFileDialog::AcceptOpen);
    // A typed name of a missing file is taken as it stands, without an added extension.
    OD->setFileMode(QFileDialog::AnyFile);
    OD->setDefaultSuffix(QString());
    OD->setNameFilter(QStringLiteral("*.lng"));
    // Every matching file, those whose names begin with "." too (a project with an empty
    // name is saved as ".lng").
    OD->setFilter(OD->filter() | QDir::Hidden);
    OD->setSizeGripEnabled(true);
    return OD;
}

void TLngTranslate::XiButton1Click(QObject *)
{
    QString project;
    QString author;
    QString language;
    if (!FRunProjectInfo(project, author, language))
        return;
    const QString path = TLngProject::NewTranslationPath(FProgramFolder, language, project);
    // A translation of that project into that language exists: it is opened as it stands, or
    // left alone, never given the dialog's author and language without a word. Asked before
    // anything else, so that "Annuler" leaves the window as it was.
    if (QFileInfo(path).isFile()) {
        if (AskToOpenExisting(path, project, language)) {
            OpenProject(path);
            grid->FocusEditor();
        }
        return;
    }
    // A modified sheet is saved first; should that fail, the error ends the command here and
    // the project stays open.
    CloseProject();
    // Stopping here without a word would leave the translator typing into a closed project.
    const QString folder = PathRules::ExtractFilePath(path);
    if (!ForceDirectories(folder)) {
        ShowNoProject();
        throw EFileError(QStringLiteral("Cannot create the folder \"%1\" for the new translation")
                             .arg(folder));
    }

    MakeProject(path);
    FProject->FTranslation.WriteAuthor(author);
    FProject->FTranslation.WriteLanguage(language);
    ShowProject();
    grid->FocusEditor();
    // The author and language are written at once, so that they survive a close before the
    // first sheet is saved. Should that fail, they stay in memory and ride along with the next
    // save, which leaving the sheet or the window now makes.
    try {
        FProject->FTranslation.SaveFile();
    } catch (...) {
        MarkInfoEdited();
        throw;
    }
}

bool TLngTranslate::AskToOpenExisting(const QString &Path, const QString &Project,
                                      const QString &Language) const
{
    TLngSheetStats total;
    {
        const TLngProject existing(Path, FProgramFolder);
        for (const TLngSheetStats &sheet : TLngSheetStats::CountAll(existing))
            total += sheet;
    }
    return Ask(TQuestion{QStringLiteral("Une traduction « %1 » en %2 existe déjà (%3 entrées, %4 "
                                        "traduites). L'ouvrir ?")
                             .arg(Project, Language, FrenchNumber(total.entries),
                                  FrenchNumber(total.translated)),
                         QStringLiteral("Ouvrir"), QStringLiteral("Annuler")});
}

void TLngTranslate::TAuteurChange(QObject *)
{
    if (!FProject)
        return;
    KeepSheetAsLoaded();
    FProject->FTranslation.WriteAuthor(TAuteur->text());
    MarkInfoEdited();
}

void TLngTranslate::TLangageChange(QObject *)
{
    if (!FProject)
        return;
    KeepSheetAsLoaded();
    FProject->FTranslation.WriteLanguage(TLangage->text());
    FSpell->LanguageChanged();
    MarkInfoEdited();
}

void TLngTranslate::MarkInfoEdited()
{
    // The edit rides along with the sheet's save, which every way out of the sheet makes when
    // it is modified: an author corrected alone is not dropped on close.
    FInfoEdited = true;
    save->setEnabled(true);
}

void TLngTranslate::KeepSheetAsLoaded()
{
    // Author and language go into the project info section. A sheet that names that section
    // (names match whatever their case) reads its translations from there, so the rows the
    // grid has not read yet are read before the write, as the load would have shown them.
    // Upper-casing the whole text matches every name the document can match, and more.
    static const QString info =
        TLngIniFile::MakeSectionName(QStringLiteral("Projet Info")).toUpper();
    if (FProject && FProject->FSheet.toUpper() == info)
        FSheetModel->FetchAll();
}

void TLngTranslate::FormClose(QObject *)
{
    SaveBeforeLeaving(true);
    FJournal->Closed();
}

void TLngTranslate::Panel3Resize(QObject *)
{
    FPanel3Arranger->SetExtent(Goriginal, qMax(0, Panel3->width() / 2 - 6));
    FPanel3Arranger->Arrange();
}

// --- The sheet editor ----------------------------------------------------------------------

void TLngTranslate::SaveCurrentSheet()
{
    if (!FProject || !save->isEnabled())
        return;
    if (FProject->FSheet.isEmpty()) {
        // No sheet to write into (a reference file without sheets): an author or language
        // typed here is written on its own. A project whose showing failed shows another
        // one's fields: nothing typed there is its own.
        if (FInfoEdited && FProjectShown) {
            OfferUtf8Save({});
            FProject->FTranslation.SaveFile();
            FJournal->Saved();
            ReportMerge();
        }
        return;
    }
    const QStringList texts = FSheetModel->Translations();
    OfferUtf8Save(texts);
    // The grid reads nothing from the project while it is written: what it has not read yet
    // is read first.
    FSheetModel->FetchAll();
    try {
        // A large translation takes a while to write: the window stays drawn meanwhile, and
        // what is typed meanwhile goes on in the cell the command leads to.
        TTypeAhead typing(this);
        TBusyWork::Run(this,
                       QStringLiteral("Enregistrement de « %1 »…")
                           .arg(QDir::toNativeSeparators(FProject->FFileName)),
                       [&] { FProject->SaveSheet(texts); });
    } catch (const ERefusedEntry &Refusal) {
        // Nothing of the sheet went into the translation. The translator knows the row by its
        // reference text, not by its key.
        throw EFileError(QStringLiteral("%1. The refused text is the translation of \"%2\"")
                             .arg(Refusal.message(), FSheetModel->Original(Refusal.Entry)));
    } catch (...) {
        // The texts are in the translation; the disk refused them.
        FEditsInDocument = true;
        throw;
    }
    FJournal->Saved();
    ReportMerge();
}

void TLngTranslate::ReportMerge()
{
    const TLngMerge &merge = FProject->FTranslation.LastSave();
    QStringList notes;
    if (merge.Merged) {
        // The document is now the file as another program left it with this window's edits on
        // top: every sheet's counts and suggestions are read from it again.
        FAids->ProjectShown();
        notes << MergeNote(merge);
    }
    // A folder that could not be synced after the rename leaves the sheet saved: a note, not
    // the question of a failed save.
    if (!merge.Warning.isEmpty())
        notes << merge.Warning;
    if (!notes.isEmpty())
        ShowNote(notes.join(u'\n'));
}

QString TLngTranslate::MergeNote(const TLngMerge &Merge)
{
    const qsizetype n = Merge.Overridden.size();
    if (n == 0)
        return QStringLiteral("Le fichier de traduction avait été modifié hors de Velmora : ces "
                              "modifications sont gardées avec les vôtres.");
    QStringList where;
    for (qsizetype i = 0; i < qMin<qsizetype>(n, 5); ++i)
        where << QStringLiteral("fiche « %1 », clé « %2 »")
                     .arg(Merge.Overridden[i].Section, Merge.Overridden[i].Key);
    if (n > 5)
        where << QStringLiteral("…");
    if (n == 1)
        return QStringLiteral("1 entrée modifiée aussi hors de Velmora a été remplacée par votre "
                              "traduction : ") + where.join(QStringLiteral(" ; "));
    return QStringLiteral("%1 entrées modifiées aussi hors de Velmora ont été remplacées par vos "
                          "traductions : ").arg(FrenchNumber(n)) + where.join(QStringLiteral(" ; "));
}

void TLngTranslate::SaveBeforeLeaving(bool Closing)
{
    FEditsInDocument = false;
    try {
        SaveCurrentSheet();
        return;
    } catch (...) {
        ReportException(std::current_exception());
    }
    // A save that keeps failing must not hold the translator here for ever. What becomes of
    // the sheet's edits depends on how far the save got: a refused text stops it before any of
    // them reaches the translation in memory.
    const TLeaveCase what = !FEditsInDocument ? TLeaveCase::EditsLost
        : Closing                             ? TLeaveCase::EditsLostOnClose
                                              : TLeaveCase::EditsKept;
    if (!AskToLeaveUnsaved(FProject ? FProject->FSheet : QString(), what))
        throw EAbort();
}

void TLngTranslate::OfferUtf8Save(const QStringList &Texts)
{
    // Rows the old encoding could not hold are fine in the new one: their tints go.
    if (OfferUtf8(*FProject, Texts))
        FAids->EncodingChanged();
}

void TLngTranslate::FichesChange(QObject *)
{
    // The project's current sheet is still the one being left. When the translator stays on
    // it, the list names it again: it is the sheet the grid shows.
    try {
        SaveBeforeLeaving();
    } catch (...) {
        Fiches->setCurrentIndex(FShownSheet);
        throw;
    }
    FShownSheet = Fiches->currentIndex();
    if (FProject) {
        FProject->SelectSheet(Fiches->currentText());
        LoadRows();
    } else {
        FSheetModel->Clear();
    }
    save->setEnabled(false);
    FAids->SheetLoaded();
    NoteReferenceChange();
}

void TLngTranslate::NoteReferenceChange()
{
    // The reference texts shown are those read when the project was shown; a reference file
    // changed since is said once, and read when the project is shown again.
    if (!FProject || FReferenceChangeNoted || !FProject->FOriginal.ChangedOnDisk())
        return;
    FReferenceChangeNoted = true;
    ShowNote(QStringLiteral("Le fichier de référence « %1 » a été modifié hors de Velmora : ses "
                            "changements seront lus à la prochaine ouverture du projet.")
                 .arg(QDir::toNativeSeparators(QFileInfo(FProject->FOriginal.FileName()).absoluteFilePath())));
}

void TLngTranslate::FetchRows(int First, int Count, QString *Originals, QString *Translations)
{
    // The model lets go of its fetcher before the project is released; this is a safeguard.
    if (!FProject)
        return;
    for (int i = 0; i < Count; ++i) {
        if (Originals)
            Originals[i] = FProject->GetOriginal(First + i);
        if (Translations)
            Translations[i] = FProject->GetTranslation(First + i);
    }
}

void TLngTranslate::gridSetEditText(QObject *, int, int, const QString &)
{
    save->setEnabled(true);
}

void TLngTranslate::gridSelectCell(QObject *, int ACol, int ARow, bool &)
{
    if (ACol == 0)
        grid->SelectTranslation(ARow);
}

void TLngTranslate::saveClick(QObject *)
{
    SaveCurrentSheet();
    NoteReferenceChange();
    if (FProject && !FProject->FSheet.isEmpty() && FProject->FTranslation.LastSave().Merged)
        ReloadRows();
}

void TLngTranslate::ReloadRows()
{
    // After a save that took in changes made outside, the rows show the file as it now is;
    // every edit of this window is in it. The translator stays on the same row.
    const int row = grid->currentIndex().row();
    LoadRows();
    FAids->SheetLoaded();
    if (row >= 0 && row < FSheetModel->rowCount())
        grid->SelectTranslation(row);
}

void TLngTranslate::LoadRows()
{
    // The grid reads the entries it shows as it first needs them: a sheet of any size shows at
    // once. Nothing writes into the sheet's texts before the grid has read them all
    // (SaveCurrentSheet, CloseProject and KeepSheetAsLoaded see to that).
    FSheetModel->SetRows(FProject->EntryCount(),
                         [this](int First, int Count, QString *Originals, QString *Translations) {
                             FetchRows(First, Count, Originals, Translations);
                         });
}

void TLngTranslate::ReplacementsApplied(const QString &Title, const QList<TLngTextChange> &Changes,
                                        int Shown)
{
    // Rows of the shown sheet went through its model and are already noted by the history and
    // the aids; the other sheets' entries were written into the document: their counts and the
    // suggestions follow, and the whole replacement is one step to undo.
    TEditStep step{Title, {}};
    step.Changes.reserve(Changes.size());
    QSet<int> written;
    for (const TLngTextChange &c : Changes) {
        step.Changes.append({c.Sheet, c.Row, c.Before, c.After});
        if (c.Sheet == Shown || !FProject)
            continue;
        const QString sheet = Fiches->itemText(c.Sheet);
        FAids->SuggestionChanged(FProject->FOriginal.ReadValue(sheet, c.Key, QString()), c.Before,
                                 c.After);
        written.insert(c.Sheet);
    }
    for (int sheet : std::as_const(written))
        FAids->SheetWritten(sheet);
    FHistory->Record(step);
}
