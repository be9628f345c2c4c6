#include "FileAttributes.h"

#include <QByteArrayList>

#include <cerrno>
#include <sys/xattr.h>

namespace {

// Reads a list or a value whose size is asked first (size 0) and may grow before it is read
// (ERANGE): get(buffer, size) as the xattr calls take them. Returns 0 or errno.
template<class TGet>
int readSized(TGet get, QByteArray &bytes)
{
    for (;;) {
        const ssize_t size = get(nullptr, 0);
        if (size < 0)
            return errno;
        bytes.resize(size);
        if (size == 0)
            return 0;
        const ssize_t n = get(bytes.data(), size_t(size));
        if (n >= 0) {
            bytes.truncate(n);
            return 0;
        }
        if (errno != ERANGE)
            return errno;
    }
}

// Names in a list as listxattr gives it: each ends with a zero byte.
QByteArrayList namesIn(const QByteArray &list)
{
    QByteArrayList names = list.split('\0');
    names.removeAll(QByteArray());
    return names;
}

} // namespace

namespace FileAttributes {

int Copy(const char *from, int toFd, TSet set, QByteArray &failedName)
{
    failedName.clear();
    QByteArray list;
    int error = readSized([&](char *b, size_t s) { return ::listxattr(from, b, s); }, list);
    if (error == ENOTSUP)
        list.clear();   // a file system without attributes: the file has none to keep
    else if (error)
        return error;
    const QByteArrayList wanted = namesIn(list);

    QByteArray present;
    error = readSized([&](char *b, size_t s) { return ::flistxattr(toFd, b, s); }, present);
    if (error && error != ENOTSUP)
        return error;
    for (const QByteArray &name : namesIn(present)) {
        if (!wanted.contains(name) && ::fremovexattr(toFd, name.constData()) != 0 && errno != ENODATA) {
            failedName = name;
            return errno;
        }
    }

    for (const QByteArray &name : wanted) {
        QByteArray value;
        error = readSized([&](char *b, size_t s) { return ::getxattr(from, name.constData(), b, s); },
                          value);
        if (error == ENODATA)
            continue;   // removed since it was listed
        QByteArray now;
        if (!error && readSized([&](char *b, size_t s) {
                          return ::fgetxattr(toFd, name.constData(), b, s);
                      }, now) == 0 && now == value)
            continue;   // already so (the folder's default ACL gave the same)
        if (!error && set(toFd, name.constData(), value.constData(), size_t(value.size()), 0) != 0)
            error = errno;
        if (error) {
            failedName = name;
            return error;
        }
    }
    return 0;
}

} // namespace FileAttributes
