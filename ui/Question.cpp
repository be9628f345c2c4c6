#include "Question.h"

#include "ErrorReport.h"
#include "TReplaceable.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

namespace {

bool AskInABox(const TQuestion &Question)
{
    QMessageBox box(QMessageBox::Question, ErrorTitle(), Question.Text, QMessageBox::NoButton,
                    QApplication::activeWindow());
    QPushButton *yes = box.addButton(Question.Yes, QMessageBox::AcceptRole);
    QPushButton *no = box.addButton(Question.No, QMessageBox::RejectRole);
    box.setDefaultButton(Question.YesIsDefault ? yes : no);
    box.setEscapeButton(no);
    box.exec();
    return box.clickedButton() == yes;
}

TReplaceable<TQuestionAsker> &Asker()
{
    static TReplaceable<TQuestionAsker> asker(AskInABox);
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
