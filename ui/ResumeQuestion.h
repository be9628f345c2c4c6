#pragma once

#include <QString>
#include <functional>

// The question asked when a translation is opened whose translations typed earlier were never
// saved (Velmora was killed or crashed): take them back ("Reprendre", the default) or drop them
// ("Ignorer"). The asker is replaceable so that tests answer instead of a box; true means
// "Reprendre".
using TResumeAsker = std::function<bool(const QString &Title, const QString &Text)>;

// Installs an asker and returns the one it replaces (none restores the box).
TResumeAsker SetResumeAsker(TResumeAsker Asker);

// The question for Count translations of the file Project ("Demo") in Language (left out when
// empty).
QString ResumeQuestionText(int Count, const QString &Project, const QString &Language);

// Asks through the installed asker; true for "Reprendre". Enter and Escape both take the
// translations back: dropping them is a choice of its own.
bool AskToResume(int Count, const QString &Project, const QString &Language);
