#pragma once

#include "LngProjectFind.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <optional>
#include <vector>

class QAction;
class QTimer;
class TFindDialog;
class TLngProject;
class TSheetHost;

// Finding and replacing across the whole project, and going to a sheet by name, in the main
// window: the commands Ctrl+F, F3, Shift+F3, Ctrl+H and Ctrl+G and the non-modal dialog they
// show (TFindDialog). What matches and what is replaced are the core's (TLngProjectFind); this
// class moves to a match as the translator would (a sheet chosen through TSheetHost, so that
// the sheet left is saved first), counts every match a slice at a time while the window goes
// on, and puts replacements into the project through ApplyChanges alone.
class TFindReplace : public QObject
{
    Q_OBJECT
public:
    explicit TFindReplace(TSheetHost &Host);
    ~TFindReplace() override;

    // The commands, as their shortcuts run them.
    void ShowFind();
    void ShowReplace();
    void ShowGoToSheet();
    // The next match (the previous one when Forward is false) from the selected entry on.
    void FindNext(bool Forward);
    // Replaces the match shown (in a translation), then shows the next one.
    void ReplaceOne();
    // Replaces every match in the translations of the project, after asking.
    void ReplaceAll();
    // Shows the sheet chosen in « Aller à la fiche ».
    void GoToSheet();

    // Every change of translations that find and replace make goes through here, as one step
    // named Title (« Remplacer », « Tout remplacer »): each text of the shown sheet as typing
    // would put it (its row edited, the save enabled), those of other sheets into the
    // translation document, to be written by the next save.
    void ApplyChanges(const QString &Title, const QList<TLngTextChange> &Changes);

    // The dialog; none before it was first shown.
    TFindDialog *Dialog() const;
    // The line the dialog shows: what was found, or why nothing was.
    QString Status() const;
    // The match shown last, if any.
    const std::optional<TLngFindSpot> &Current() const { return FCurrent; }
    // True while matches are still being counted.
    bool Counting() const;
    QList<QAction *> Actions() const { return FActions; }

signals:
    // ApplyChanges has put texts into the project (the window commits them, as after a
    // command).
    void changesApplied();
    // The same, with the step's name and its changes, for the edit history and the counts of
    // the other sheets; Shown is the sheet the grid showed.
    void stepApplied(const QString &Title, const QList<TLngTextChange> &Changes, int Shown);

private:
    void CreateActions();
    void ShowDialog(bool Replacing);
    // The search as the dialog sets it, over the project as it stands now.
    TLngProjectFind MakeFind(const TLngFindWhere &Where) const;
    TLngShownRows ShownRows() const;
    QStringList SheetNames() const;
    int ShownSheet() const;
    int CurrentRow() const;
    // What the search is (options, fields, project, text), to tell when it changed.
    QString SearchKey() const;
    // The search changed (text, options, project): counting starts again.
    void Restart();
    void CountSlice();
    void ShowMatch(const TLngFindSpot &Spot);
    void ShowState(const QString &Note);
    void FilterSheets();

    TSheetHost &FHost;
    QPointer<TFindDialog> FDialog;
    QList<QAction *> FActions;
    QTimer *FCountTimer;

    // What the counts were made for: the pattern, options and fields, and the project.
    QString FKey;
    const TLngProject *FProject = nullptr;
    // Matches per sheet; -1 for a sheet not counted yet.
    std::vector<qint64> FCounts;
    int FCounted = 0;
    std::optional<TLngFindSpot> FCurrent;
    QString FNote;
};
