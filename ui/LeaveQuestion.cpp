/*
 * Builds the question of going on without a failed save and asks it through a replaceable asker.
 * The default asker shows a warning box in which both the default button and Escape answer
 * "Rester".
 */
#include "LeaveQuestion.h"

#include "ErrorReport.h"
#include "Question.h"
#include "TReplaceable.h"


namespace {

bool AskInABox(const QString &Title, const QString &Text)
{
    // Enter and Escape both keep the window as it is.
    return ::AskInABox(Title, TQuestion{Text, QStringLiteral("Continuer sans sauvegarder"),
                                      QStringLiteral("Rester"), false, false, true});
}

TReplaceable<TLeaveAsker> &Asker()
{
    static TReplaceable<TLeaveAsker> asker(AskInABox);
    return asker;
}

} // namespace

TLeaveAsker SetLeaveAsker(TLeaveAsker NewAsker)
{
    return Asker().Set(std::move(NewAsker));
}

QString LeaveQuestionText(const QString &Sheet, TLeaveCase Case)
{
    // An empty Sheet means a project without sheets: it gets the general sentence instead of one
    // naming a sheet.
    const QString what = Sheet.isEmpty()
        ? QStringLiteral("Les modifications n'ont pas pu être sauvegardées.")
        : QStringLiteral("La fiche « %1 » n'a pas pu être sauvegardée.").arg(Sheet);
    QString after;
    switch (Case) {
    case TLeaveCase::EditsLost:
        after = QStringLiteral("Ses modifications seront perdues.");
        break;
    case TLeaveCase::EditsKept:
        after = QStringLiteral("Ses modifications restent en mémoire et seront écrites par la "
                               "prochaine sauvegarde réussie.");
        break;
    case TLeaveCase::EditsLostOnClose:
        after = QStringLiteral("Ses modifications ne seront pas écrites dans le fichier ; "
                               "Velmora vous les proposera au prochain démarrage.");
        break;
    }
    // Example: Sheet "Menus" with EditsKept gives the sentence about « Menus », a blank line, the
    // question, and then the sentence saying the edits stay in memory.
    return what + QStringLiteral("\n\nContinuer sans sauvegarder cette fiche ? ") + after;
}

bool AskToLeaveUnsaved(const QString &Sheet, TLeaveCase Case)
{
    return (*Asker())(ErrorTitle(), LeaveQuestionText(Sheet, Case));
}
