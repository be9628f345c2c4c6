#pragma once

#include <QString>
#include <functional>

// The question asked when a modified sheet could not be saved while the translator leaves it
// (another sheet, "Ouvrir", "Nouveau", closing the window): go on without saving it, or stay.
// Without it a save that keeps failing would hold the translator in the window for ever.
// The asker is replaceable so that tests answer instead of a box; true means "go on".
using TLeaveAsker = std::function<bool(const QString &Title, const QString &Text)>;

// Installs an asker and returns the one it replaces (none restores the box).
TLeaveAsker SetLeaveAsker(TLeaveAsker Asker);

// What going on without the save does to the sheet's edits: a refused text stopped the save
// before any of them went into the translation, so they are lost; or they are in the
// translation in memory and written with the next save that succeeds; or the window closes,
// and only the recovery journal keeps them.
enum class TLeaveCase { EditsLost, EditsKept, EditsLostOnClose };

// The question for Sheet (empty for a project without sheets).
QString LeaveQuestionText(const QString &Sheet, TLeaveCase Case);

// Asks through the installed asker; true when the translator goes on without the save. The
// box's default answer stays.
bool AskToLeaveUnsaved(const QString &Sheet, TLeaveCase Case);
