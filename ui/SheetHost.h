#pragma once

#include <QString>

class QComboBox;
class QWidget;
class TLngProject;
class TSheetGrid;
class TSheetModel;

// The window in which the translator edits one sheet of a project at a time, as the classes
// that plug into it see it (the aids, the recovery journal): the project, the sheet list, the
// grid and its model, and the few things they may ask of it. They change the project's sheets
// only through these: a sheet is chosen, and a row edited, as the translator would do it, so
// that what the window does on a choice or an edit (saving the sheet left, enabling the save)
// still happens.
class TSheetHost
{
public:
    // The window itself: the parent of the plug-ins' actions and questions.
    virtual QWidget *HostWidget() = 0;
    // The open project; null when none is shown.
    virtual TLngProject *Project() const = 0;
    // The list of the project's sheets; its current item is the sheet the grid shows.
    virtual QComboBox *SheetList() const = 0;
    virtual TSheetGrid *Grid() const = 0;
    virtual TSheetModel *SheetModel() const = 0;
    // The settings file of the program, beside which its other files stand.
    virtual const QString &SettingsFile() const = 0;

    // Chooses the sheet at Index of the list, as the translator's choice would: the sheet being
    // left is saved first. True when the grid shows that sheet afterwards; false when it still
    // shows the sheet left (its save failed and the translator stayed).
    virtual bool ChooseSheet(int Index) = 0;
    // Row of the shown sheet now holds Text, put there as typing would put it: the sheet counts
    // as edited and its save is offered.
    virtual void MarkSheetEdited(int Row, const QString &Text) = 0;
    // The window's commands, as their buttons run them; the save only while there is something
    // to save.
    virtual void SaveCommand() = 0;
    virtual void OpenCommand() = 0;
    virtual void NewCommand() = 0;
    // True while the save command would save ("Sauvegarder" enabled).
    virtual bool CanSave() const = 0;

    virtual ~TSheetHost() = default;
};
