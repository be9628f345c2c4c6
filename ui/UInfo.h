#pragma once

#include <QDialog>
#include <QString>

class QLabel;
class QPushButton;
class TCompletingCombo;
class TLabeledEdit;

// The dialog "Informations sur le projet": asks for the project (a reference file of the
// Translate folder), the author and the language of a new translation. Its result is 1 for
// "Valider" and 2 for every way of cancelling ("Annuler", Escape, the close box).
class TFInfo : public QDialog
{
    Q_OBJECT
public:
    enum { ResultOk = 1, ResultCancel = 2 };

    explicit TFInfo(QWidget *parent = nullptr);

    TLabeledEdit *Author;
    QPushButton *Valider;
    QPushButton *Annuler;
    QLabel *Label1;
    TCompletingCombo *project;
    QLabel *Label2;
    TCompletingCombo *language;

    // Sees every key press before the control that has the focus; Escape cancels the dialog
    // and still goes on to the control.
    void FormKeyDown(QObject *Sender, int &Key, Qt::KeyboardModifiers Shift);

    // Every way of cancelling ends with result 2, not QDialog's 0.
    void reject() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void ValiderClick();
    void AnnulerClick();
};

// Runs the modal dialog "Informations sur le projet" over Parent. The project list is read
// from ProgramFolder + "Translate/". Returns true on "Valider", the three texts then hold what
// the dialog shows; otherwise they stay as passed in.
bool EditProjectInfo(QString &Project, QString &Author, QString &Language,
                     const QString &ProgramFolder, QWidget *Parent = nullptr);
