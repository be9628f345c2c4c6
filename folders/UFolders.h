#pragma once

#include <QString>
#include <QStringList>

// Folder plus name, with one separator between them unless the folder already ends in one.
QString JoinPath(const QString &Folder, const QString &Name);

// Appends to List the path JoinPath(Folder, name) of every entry of Folder whose name matches
// Mask ("*" and "?", letter case ignored), "." and ".." excepted; hidden files and sub-folders
// included. Never clears or sorts List. A null List starts no search. Pending events are
// processed after every entry the search returns. Reports no error.
void ListFiles(const QString &Folder, const QString &Mask, QStringList *List);

// Creates Dir together with every missing folder above it, one level at a time.
// Returns false when a folder of the chain cannot be created.
bool ForceDirectories(const QString &Dir);
