#pragma once

#include <QByteArray>

// The temporary files a save writes beside the file it replaces, while they have a name: each
// name carries this machine and this process, so that a later save can tell a file whose maker
// is gone. A file held here is removed at once when SIGINT, SIGTERM or SIGHUP stops the process;
// one left by a process killed outright (or by a power cut) is removed by the next save in its
// folder.
namespace TempFiles {

// A fresh name in folder: "<folder>/.velmora-<machine>-<pid>-<random>", short enough to fit
// beside a file whose name is at the system's limit. Nothing is created.
QByteArray NewName(const QByteArray &folder);

// Path is removed if one of those signals stops the process before Release(path). The caller
// keeps path's bytes unchanged until then. The signal then goes on as it would have without us
// (the program's own handler, or the default end of the process).
void Hold(const char *path);
void Release(const char *path);

// Removes the files of folder that NewName named on this machine for a process that no longer
// runs (a file of this process is left while it is held).
void RemoveStale(const QByteArray &folder);

} // namespace TempFiles
