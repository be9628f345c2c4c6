#pragma once

#include <QString>
#include <functional>

// A question the window asks with two answers, such as « L'ouvrir ? » with "Ouvrir" and
// "Annuler". The asker is replaceable so that tests answer instead of a box.
struct TQuestion
{
    QString Text;
    QString Yes;            // the first button
    QString No;             // the second one, which Escape presses too (unless EscapeIsYes)
    bool YesIsDefault = true;
    bool EscapeIsYes = false;
    bool Warning = false;   // a warning's icon rather than a question's
};

// true means Yes.
using TQuestionAsker = std::function<bool(const TQuestion &Question)>;

// Installs an asker and returns the one it replaces (none restores the box).
TQuestionAsker SetQuestionAsker(TQuestionAsker Asker);

// Asks through the installed asker, in a box titled with the application's title.
bool Ask(const TQuestion &Question);

// The box every question of the window is asked in, over the active window; true for Yes.
bool AskInABox(const QString &Title, const TQuestion &Question);
