#pragma once

#include "LngProjectFind.h"
#include "SheetHost.h"
#include "UProfile.h"
#include "UProject.h"

#include <QWidget>
#include <functional>
#include <memory>

class QComboBox;
class QFileDialog;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class TAlignArranger;
class TEditHistory;
class TFindReplace;
class TJournalKeeper;
class TSheetAids;
class TSheetGrid;
class TSheetModel;
class TSpellAids;
class TXiButton;
class TXiPanel;
class TmbXPSizeGrip;

// The main window "LngTranslate": the author and language of a translation project and its
// reference file, the sheet list and the grid in which the translator works. The aids and the
// recovery journal plug into it through TSheetHost.
class TLngTranslate : public QWidget, public TSheetHost
{
    Q_OBJECT
public:
    // ProgramFolder ends with the separator; an empty folder or settings path is taken from the
    // running program file (its folder, and its path with the extension ".ini").
    explicit TLngTranslate(const QString &ProgramFolder = QString(),
                           const QString &SettingsFile = QString(), QWidget *parent = nullptr);
    ~TLngTranslate() override;

    // Shows the file-open dialog modally; true when the user confirmed a file. Tests replace it.
    using TOpenDialogRunner = std::function<bool(QFileDialog &Dialog)>;
    void SetOpenDialogRunner(TOpenDialogRunner Runner);

    // Runs the dialog "Informations sur le projet" with the three texts; true when the user
    // confirmed, the texts then hold what the dialog showed. Tests replace it.
    using TProjectInfoRunner =
        std::function<bool(QString &Project, QString &Author, QString &Language)>;
    void SetProjectInfoRunner(TProjectInfoRunner Runner);

    const QString &ProgramFolder() const { return FProgramFolder; }
    const QString &SettingsFile() const override { return FSettingsFile; }

    // The controls, in their declared order (the tests reach them; the aids and the journal
    // go through TSheetHost).
    QWidget *pn_menu;
    QWidget *pn_info;
    QWidget *pn_central;
    TmbXPSizeGrip *mbXPSizeGrip1;
    QWidget *Panel1;
    QComboBox *Fiches;
    QLabel *fichename;
    QPushButton *save;
    QLabel *Image1;
    QFileDialog *OD = nullptr;   // made anew for every showing
    QWidget *Panel2;
    TXiButton *XiButton1;
    TXiButton *ouvrir;
    QWidget *Panel3;
    QGroupBox *Goriginal;
    QGroupBox *GroupBox1;
    QWidget *Panel4;
    QWidget *Panel5;
    QLineEdit *OAuteur;
    QLineEdit *OLangage;
    QLineEdit *TAuteur;
    QLineEdit *TLangage;
    TXiPanel *XiPanel1;
    QWidget *Panel6;
    TSheetGrid *grid;

    // The labels of the labelled edit fields.
    QLabel *OAuteurLabel;
    QLabel *OLangageLabel;
    QLabel *TAuteurLabel;
    QLabel *TLangageLabel;

    // The event handlers, each connected to its event by name below.
    void XiButton1Click(QObject *Sender);
    void FichesChange(QObject *Sender);
    void gridSetEditText(QObject *Sender, int ACol, int ARow, const QString &Value);
    void saveClick(QObject *Sender);
    void FormClose(QObject *Sender);
    void ouvrirClick(QObject *Sender);
    void Panel3Resize(QObject *Sender);
    void TAuteurChange(QObject *Sender);
    void TLangageChange(QObject *Sender);
    // ARow is a row of the sheet (the grid's title row is its header).
    void gridSelectCell(QObject *Sender, int ACol, int ARow, bool &CanSelect);
    void FormCreate(QObject *Sender);
    // The start with a translation file named on the command line: it is opened in place of
    // the one named by "last", as if chosen with "Ouvrir". An empty name is the usual start.
    void FormCreate(const QString &FileName);
    // The program's start: FormCreate(FileName) runs once the window has been drawn, so that a
    // large project never keeps the window off the screen. WaitUntilLoaded processes events
    // until it has run; projectLoaded says so.
    void StartOnceShown(const QString &FileName);
    void WaitUntilLoaded();
    bool StartPending() const { return FStartPending; }

    std::unique_ptr<TLngProject> FProject;
    std::unique_ptr<TProfileFile> FSettings;

    void OpenProject(const QString &FileName);
    void CloseProject();
    void ShowProject();
    void SaveCurrentSheet();

    // What the aids and the journal see of the window.
    QWidget *HostWidget() override { return this; }
    TLngProject *Project() const override { return FProject.get(); }
    QComboBox *SheetList() const override { return Fiches; }
    TSheetGrid *Grid() const override { return grid; }
    TSheetModel *SheetModel() const override { return FSheetModel; }
    bool ChooseSheet(int Index) override;
    void MarkSheetEdited(int Row, const QString &Text) override;
    void SaveCommand() override;
    void OpenCommand() override;
    void NewCommand() override;
    bool CanSave() const override;

    TSheetAids *Aids() const { return FAids; }
    TJournalKeeper *Journal() const { return FJournal; }
    TEditHistory *History() const { return FHistory; }
    TFindReplace *FindReplace() const { return FFind; }
    TSpellAids *Spell() const { return FSpell; }

    // Keeps the window's place and size when its outer frame fits into Available (a screen's
    // free area), otherwise shrinks and moves it into that area.
    void FitIntoScreen(const QRect &Available);
    // The frame around the client area that the designed outer size counts (870 x 640).
    static constexpr QSize DesignedFrame{8, 34};

signals:
    void projectLoaded();

protected:
    bool eventFilter(QObject *Watched, QEvent *Event) override;
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void CreateControls();
    void ArrangeControls();
    void ConnectHandlers();
    void SetFieldText(QLineEdit *Field, const QString &Text);
    // Creates FProject for FileName; when that fails, the window shows no project.
    void MakeProject(const QString &FileName);
    void ShowNoProject();
    QFileDialog *OpenDialog();
    // Find and replace put Changes into the project as the step Title (the grid showing sheet
    // Shown): the history records it, the other sheets' counts and suggestions follow.
    void ReplacementsApplied(const QString &Title, const QList<TLngTextChange> &Changes, int Shown);
    // Fills rows First to First + Count - 1 of the grid from the open project.
    void FetchRows(int First, int Count, QString *Originals, QString *Translations);
    void KeepSheetAsLoaded();
    void MarkInfoEdited();
    // Saves a modified sheet that is being left (the window, when Closing); when that fails,
    // reports the error and asks whether to go on without it, throwing EAbort when the
    // translator stays.
    void SaveBeforeLeaving(bool Closing = false);
    // After a save that read the file again (changed outside): the counts follow, and a note
    // says so, naming the entries whose outside change this window's text replaced. A note
    // also gives the warning of a save whose folder could not be synced.
    void ReportMerge();
    static QString MergeNote(const TLngMerge &Merge);
    // Says once per showing that the reference file changed on disk since it was read.
    void NoteReferenceChange();
    // Fills the grid with the current sheet's entries, read as they are first shown.
    void LoadRows();
    // The current sheet's rows read again from the document, the same row kept current.
    void ReloadRows();
    // A brief note beside the grid; at the start it shows once the window does.
    void ShowNote(const QString &Text);
    // "Nouveau" naming a translation that exists: asks whether to open it, with its counts.
    bool AskToOpenExisting(const QString &Path, const QString &Project,
                           const QString &Language) const;
    // Asks to write the translation file in UTF-8 when its encoding lacks a character the save
    // of Texts would write (converting it on yes); throws EAbort on "Annuler".
    void OfferUtf8Save(const QStringList &Texts);

    QString FProgramFolder;
    QString FSettingsFile;
    QString FLastChosenFile;
    bool FShownBefore = false;
    // The translator edited the author or language since the project was shown.
    bool FInfoEdited = false;
    // ShowProject has filled the window from FProject.
    bool FProjectShown = false;
    // The item of Fiches whose sheet the grid shows.
    int FShownSheet = -1;
    // The save under way got past the check of its texts: they are in the translation.
    bool FEditsInDocument = false;
    // The reference file's change on disk has been said since the project was shown.
    bool FReferenceChangeNoted = false;
    QString FPendingNote;
    // The start waits for the first paint to open FStartFile.
    QString FStartFile;
    bool FStartPending = false;
    TOpenDialogRunner FRunOpenDialog;
    TProjectInfoRunner FRunProjectInfo;
    TSheetModel *FSheetModel = nullptr;
    TAlignArranger *FWindowArranger = nullptr;
    TAlignArranger *FPanel3Arranger = nullptr;
    TSheetAids *FAids = nullptr;
    TJournalKeeper *FJournal = nullptr;
    TEditHistory *FHistory = nullptr;
    TFindReplace *FFind = nullptr;
    TSpellAids *FSpell = nullptr;
};
