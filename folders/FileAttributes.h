#pragma once

#include <QByteArray>

#include <cstddef>

// The extended attributes of a file (its ACLs are among them: "system.posix_acl_access") given
// to the new file that replaces it, so that a save widens no permission and loses no note.
namespace FileAttributes {

// The call that sets one attribute on an open file: fsetxattr, or a test's stand-in.
using TSet = int (*)(int fd, const char *name, const void *value, size_t size, int flags);

// Makes the attributes of the file open as toFd those of the file at from: each of from's is
// set (with set) and any other is removed (one inherited from the folder's default ACL). Returns
// 0, or the errno of the first attribute that could not be read, set or removed, with failedName
// its name (empty when from's list of attributes could not be read).
int Copy(const char *from, int toFd, TSet set, QByteArray &failedName);

} // namespace FileAttributes
