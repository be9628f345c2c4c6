/*
 * Words the question of taking back unsaved journal entries and asks it through a replaceable
 * asker. The default box makes "Reprendre" both the default answer and the Escape answer.
 */
#include "ResumeQuestion.h"

#include "ErrorReport.h"
#include "FrenchNumber.h"
#include "Question.h"
#include "TReplaceable.h"


namespace {

bool AskInABox(const QString &Title, const QString &Text)
{
    // Closing the box throws no work away: Escape takes them back too.
    return ::AskInABox(Title, TQuestion{Text, QStringLiteral("Reprendre"), QStringLiteral("Ignorer"),
                                      true, true});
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
    // Example: Count 1, Project "Demo" and an empty Language give "Velmora s'est arrêté sans
    // enregistrer 1 traduction de « Demo ». La reprendre ?". Any other count goes through
    // FrenchNumber and takes the plural wording.
    const QString what = Count == 1 ? QStringLiteral("1 traduction")
                                    : QStringLiteral("%1 traductions").arg(FrenchNumber(Count));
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
