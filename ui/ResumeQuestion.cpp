#include "ResumeQuestion.h"

#include "ErrorReport.h"
#include "TReplaceable.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

namespace {

bool AskInABox(const QString &Title, const QString &Text)
{
    QMessageBox box(QMessageBox::Question, Title, Text, QMessageBox::NoButton,
                    QApplication::activeWindow());
    QPushButton *resume = box.addButton(QStringLiteral("Reprendre"), QMessageBox::AcceptRole);
    box.addButton(QStringLiteral("Ignorer"), QMessageBox::DestructiveRole);
    box.setDefaultButton(resume);
    box.setEscapeButton(resume);
    box.exec();
    return box.clickedButton() == resume;
}

TReplaceable<TResumeAsker> &Asker()
{
    static TReplaceable<TResumeAsker> asker(AskInABox);
    return asker;
}

} // namespace

TResumeAsker SetResumeAsker(TResumeAsker NewAsker)
{
    return Asker().Set(std::move(NewAsker));
}

QString ResumeQuestionText(int Count, const QString &Project, const QString &Language)
{
    const QString what = Count == 1 ? QStringLiteral("1 traduction")
                                    : QStringLiteral("%1 traductions").arg(Count);
    const QString language =
        Language.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(Language);
    return QStringLiteral("Velmora s'est arrêté sans enregistrer %1 de « %2 »%3. %4")
        .arg(what, Project, language,
             Count == 1 ? QStringLiteral("La reprendre ?") : QStringLiteral("Les reprendre ?"));
}

bool AskToResume(int Count, const QString &Project, const QString &Language)
{
    return (*Asker())(ErrorTitle(), ResumeQuestionText(Count, Project, Language));
}
