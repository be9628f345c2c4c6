#pragma once

#include "LngFindPattern.h"
#include "LngProjectFind.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListView;
class QPushButton;
class QStringListModel;

// The non-modal dialog « Rechercher » (« Remplacer » with its replace row): what to find, where
// and how, the buttons, a line saying what was found, and « Aller à la fiche », a field that
// lists the sheet names holding what is typed. It only shows and gathers; TFindReplace acts.
class TFindDialog : public QDialog
{
    Q_OBJECT
public:
    explicit TFindDialog(QWidget *Parent = nullptr);

    // Shows the replace row and buttons, or hides them.
    void SetReplacing(bool Replacing);
    bool Replacing() const { return FReplacing; }

    QString Pattern() const;
    QString Replacement() const;
    TLngFindOptions Options() const;
    TLngFindWhere Where() const;
    // Puts Text first in the list of the last searches (ten at most), once.
    void Remember(const QString &Text);
    void SetStatus(const QString &Text);
    QString Status() const;

    // The sheet names the « Aller à la fiche » list shows, with their indexes in the window's list.
    void SetSheetChoices(const QStringList &Names, const QList<int> &Indexes);
    // The index (in the window's list) of the sheet chosen in that list; -1 for none.
    int ChosenSheet() const;

    QComboBox *FindText;
    QLineEdit *ReplaceText;
    QLabel *FindLabel;
    QLabel *ReplaceLabel;
    QCheckBox *InOriginal;
    QCheckBox *InTranslation;
    QCheckBox *InKey;
    QCheckBox *MatchCase;
    QCheckBox *WholeWord;
    QCheckBox *IgnoreAccents;
    QLabel *StatusLabel;
    QPushButton *Previous;
    QPushButton *Next;
    QPushButton *Replace;
    QPushButton *ReplaceAll;
    QPushButton *Close;
    QLabel *SheetLabel;
    QLineEdit *SheetText;
    QListView *SheetList;

signals:
    // Enter in the search or replace field: the next match.
    void findNextAsked();
    // Enter in « Aller à la fiche »: the chosen sheet.
    void goToSheetAsked();

protected:
    bool eventFilter(QObject *Watched, QEvent *Event) override;

private:
    bool FReplacing = false;
    QStringListModel *FSheetNames;
    QList<int> FSheetIndexes;
};
