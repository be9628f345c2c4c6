#include "UFolders.h"

QString JoinPath(const QString &Folder, const QString &Name) { return Folder + u'/' + Name; }
void ListFiles(const QString &, const QString &, QStringList *) {}
bool ForceDirectories(const QString &) { return false; }
