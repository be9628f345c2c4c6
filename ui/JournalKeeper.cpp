#include "JournalKeeper.h"

#include "LngMarkers.h"

#include "EFileError.h"
#include "ErrorReport.h"
#include "LngJournalFit.h"
#include "ResumeQuestion.h"
#include "TSheetGrid.h"
#include "TSheetModel.h"
#include "SheetHost.h"
#include "UProject.h"

#include <QAction>
#include <QApplication>
#include <QFileInfo>

namespace {

// How an entry is named to the translator: its sheet, key and the start of its text.
QString Named(const TLngJournalEntry &Entry)
{
    constexpr int Shown = 60;
    const QString text = Entry.Text.size() > Shown ? Entry.Text.left(Shown) + u'…' : Entry.Text;
    return QStringLiteral("« %1 », « %2 » : « %3 »").arg(Entry.Sheet, Entry.Key, text);
}

} // namespace

TJournalKeeper::TJournalKeeper(TSheetHost &Window)
    : QObject(Window.HostWidget()), FWindow(Window),
      FJournal(TLngJournal::PathFor(Window.SettingsFile())),
      FSync(FJournal.Path())
{
    TSheetModel *model = FWindow.SheetModel();
    connect(model, &TSheetModel::translationChanged, this,
            [this](int Row, const QString &) { TranslationChanged(Row); });
    // Another sheet or project comes into the grid.
    connect(model, &QAbstractItemModel::modelAboutToBeReset, this, &TJournalKeeper::Commit);
    // The cell is left for another one...
    connect(FWindow.Grid()->selectionModel(), &QItemSelectionModel::currentChanged, this,
            &TJournalKeeper::Commit);
    // ... or for another control or window.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *Old, QWidget *Now) {
        const auto inGrid = [this](QWidget *Widget) {
            return Widget && (Widget == FWindow.Grid() || FWindow.Grid()->isAncestorOf(Widget));
        };
        if (inGrid(Old) && !inGrid(Now))
            Commit();
    });
    // Every command of the window (Ctrl+B, Ctrl+Space, the fill, ...), once it has run: these
    // connections come after the commands' own.
    for (QAction *action : FWindow.HostWidget()->actions())
        connect(action, &QAction::triggered, this, &TJournalKeeper::Commit);
}

TJournalKeeper::~TJournalKeeper()
{
    // No box while the window goes: what cannot be written stays unwritten.
    try {
        FJournal.Append(FPending, TLngJournal::TSync::Later);
        FSync.Request();
    } catch (const EFileError &) {
    }
}

void TJournalKeeper::Report(const QString &Message)
{
    if (FReported)
        return;
    FReported = true;
    ReportError(Message);
}

void TJournalKeeper::TranslationChanged(int Row)
{
    const TLngProject *project = FWindow.Project();
    if (FResuming || !project || project->FSheet.isEmpty() || Row >= project->EntryCount())
        return;
    FUnsaved = true;
    TLngJournalEntry entry{FFile, project->FSheet, project->FOriginal.FEntries.Key(Row),
                           FWindow.SheetModel()->Translation(Row)};
    const QPair<QString, QString> name(entry.Sheet, entry.Key);
    const auto found = FPendingAt.constFind(name);
    if (found != FPendingAt.constEnd()) {
        FPending[*found].Text = std::move(entry.Text);
    } else {
        FPendingAt.insert(name, FPending.size());
        FPending.append(std::move(entry));
    }
}

void TJournalKeeper::Commit()
{
    if (FPending.isEmpty())
        return;
    try {
        FJournal.Append(FPending, TLngJournal::TSync::Later);
        FSync.Request();
        if (const int error = FSync.TakeError())
            throw EFileError(QStringLiteral("Cannot write the recovery journal \"%1\". %2")
                                 .arg(FJournal.Path(), EFileError::Reason(error)));
    } catch (const EFileError &Error) {
        // Kept for the next commit; the translator is told once.
        Report(Error.message());
        return;
    }
    FReported = false;
    FPending.clear();
    FPendingAt.clear();
}

void TJournalKeeper::ProjectOpening()
{
    Commit();
    FPending.clear();
    FPendingAt.clear();
    FUnsaved = false;
    FResumed = false;
    FForGrid.clear();
    FNotResumed.clear();
    TLngProject &project = *FWindow.Project();
    FFile = QFileInfo(project.FFileName).absoluteFilePath();

    const QList<TLngJournalEntry> entries = FJournal.EntriesOf(FFile);
    if (entries.isEmpty())
        return;
    if (!AskToResume(int(entries.size()), QFileInfo(FFile).completeBaseName(),
                     project.FTranslation.ReadLanguage())) {
        try {
            FJournal.Clear(FFile);
        } catch (const EFileError &Error) {
            Report(Error.message());
        }
        return;
    }

    FResumed = true;
    FAnyResumed = false;
    const TLngJournalFit fit = FitJournal(project.FOriginal, entries);
    for (const TLngJournalEntry &entry : fit.Gone)
        FNotResumed.append(Named(entry));
    for (const TLngJournalEntry &entry : fit.Fitting) {
        // A cleared cell: its translation goes from the document, as the save of its sheet
        // takes it from the file.
        if (IsUntranslated(entry.Text)) {
            if (project.FTranslation.RemoveKey(entry.Sheet, entry.Key))
                FAnyResumed = true;
            continue;
        }
        // A text the file cannot carry is not written into the document, where it would fail
        // every save: typed into the grid, the save refuses it with its reason, as then.
        try {
            project.FTranslation.CheckValue(entry.Sheet, entry.Key, entry.Text);
        } catch (const EFileError &) {
            FForGrid.append(entry);
            continue;
        }
        project.FTranslation.WriteValue(entry.Sheet, entry.Key, entry.Text);
        FAnyResumed = true;
    }
}

void TJournalKeeper::ProjectShown()
{
    if (!FResumed)
        return;
    FResumed = false;
    TSheetModel *model = FWindow.SheetModel();
    const TLngProject &project = *FWindow.Project();
    const TLngEntries &lines = project.FOriginal.FEntries;
    const int count = project.FSheet.isEmpty() ? 0 : project.EntryCount();
    FResuming = true;
    for (const TLngJournalEntry &entry : std::as_const(FForGrid)) {
        if (entry.Sheet != project.FSheet) {
            if (!entry.Text.isEmpty())
                FNotResumed.append(Named(entry));
            continue;
        }
        // Every row of the key: a save writes them in their order.
        for (int row = 0; row < count; ++row) {
            if (TLngEntries::SameKey(lines.Key(row), entry.Key)) {
                model->setData(model->index(row, 1), entry.Text);
                FAnyResumed = true;
            }
        }
    }
    FResuming = false;
    FForGrid.clear();
    // As if typed: the sheet is modified, so the next save writes every entry taken back.
    if (FAnyResumed) {
        FUnsaved = true;
        const int current = qMax(0, FWindow.Grid()->currentIndex().row());
        FWindow.MarkSheetEdited(current, model->Translation(current));
    }
    if (!FNotResumed.isEmpty()) {
        ReportError(QStringLiteral("Ces traductions n'ont pas été reprises : leur fiche ou leur "
                                   "clé n'est plus dans le fichier original, ou le fichier ne "
                                   "peut pas contenir leur texte.\n")
                    + FNotResumed.join(u'\n'));
        FNotResumed.clear();
    }
}

void TJournalKeeper::Saved()
{
    // The save wrote the whole document, the grid's texts with it.
    FPending.clear();
    FPendingAt.clear();
    FUnsaved = false;
    try {
        FJournal.Clear(FFile);
    } catch (const EFileError &Error) {
        Report(Error.message());
    }
}

void TJournalKeeper::Closed()
{
    if (FUnsaved || FFile.isEmpty()) {
        Commit();
        return;
    }
    try {
        FJournal.Clear(FFile);
    } catch (const EFileError &Error) {
        Report(Error.message());
    }
}
