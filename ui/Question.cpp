/*
 * Shows two-answer questions in a message box. Ask goes through a replaceable asker whose default
 * box is titled with ErrorTitle().
 */
#include "Question.h"

#include "ErrorReport.h"
#include "TReplaceable.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

bool AskInABox(const QString &Title, const TQuestion &Question)
{
    QMessageBox box(Question.Warning ? QMessageBox::Warning : QMessageBox::Question, Title,
                    Question.Text, QMessageBox::NoButton, QApplication::activeWindow());
    // Only these two buttons are added, by role, so the box shows the question's own button texts.
    QPushButton *yes = box.addButton(Question.Yes, QMessageBox::AcceptRole);
    QPushButton *no = box.addButton(Question.No, QMessageBox::RejectRole);
    box.setDefaultButton(Question.YesIsDefault ? yes : no);
    box.setEscapeButton(Question.EscapeIsYes ? yes : no);
    box.exec();
    // Escape reports the escape button as clicked, so the answer is true only for Yes, or for
    // Escape when EscapeIsYes is set.
    return box.clickedButton() == yes;
}

namespace {

TReplaceable<TQuestionAsker> &Asker()
{
    static TReplaceable<TQuestionAsker> asker(
        [](const TQuestion &Question) { return AskInABox(ErrorTitle(), Question); });
    return asker;
}

} // namespace

TQuestionAsker SetQuestionAsker(TQuestionAsker NewAsker)
{
    return Asker().Set(std::move(NewAsker));
}

bool Ask(const TQuestion &Question)
{
    return (*Asker())(Question);
}
