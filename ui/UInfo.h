#pragma once

#include <QString>

class QWidget;

// Runs the modal dialog "Informations sur le projet" over Parent. The project list is read
// from ProgramFolder + "Translate/". Returns true on "Valider", the three texts then hold what
// the dialog shows; otherwise they stay as passed in.
bool EditProjectInfo(QString &Project, QString &Author, QString &Language,
                     const QString &ProgramFolder, QWidget *Parent = nullptr);
