#include "TToolOutput.h"

#include "EFileError.h"
#include "PathRules.h"

#include <QStringConverter>
#include <QSysInfo>

#include <cerrno>
#include <unistd.h>

TToolOutput::TToolOutput(int fd) : FFd(fd)
{
    open(QIODevice::WriteOnly | QIODevice::Unbuffered);
    FText.setDevice(this);
    // The stream hands over its text as it stands, in UTF-16 units: a UTF-8 encoder would turn
    // the undecoded bytes of a file name into U+FFFD before this device could write them.
    FText.setEncoding(QSysInfo::ByteOrder == QSysInfo::LittleEndian ? QStringConverter::Utf16LE
                                                                    : QStringConverter::Utf16BE);
}

TToolOutput::~TToolOutput()
{
    FText.flush();
    if (!FPending.isEmpty() && FError == 0)
        WriteAll(PathRules::EncodeName(QStringView(reinterpret_cast<const char16_t *>(FPending.constData()),
                                                   FPending.size() / 2)));
}

qint64 TToolOutput::writeData(const char *data, qint64 size)
{
    if (FError != 0)
        return -1;
    QByteArrayView input(data, qsizetype(size));
    QByteArray joined;
    if (!FPending.isEmpty()) {
        joined = FPending;
        joined.append(input);
        input = joined;
    }
    qsizetype units = input.size() / 2;
    const auto *text = reinterpret_cast<const char16_t *>(input.data());
    if (units > 0 && QChar::isHighSurrogate(text[units - 1]))
        --units;
    const bool written = WriteAll(PathRules::EncodeName(QStringView(text, units)));
    FPending = input.sliced(units * 2).toByteArray();
    return written ? size : -1;
}

bool TToolOutput::WriteAll(const QByteArray &bytes)
{
    const char *from = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(FFd, from, size_t(left));
        if (n > 0) {
            from += n;
            left -= n;
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else {
            FError = n < 0 ? errno : ENOSPC;   // nothing written and no reason given: no room
            setErrorString(EFileError::Reason(FError));
            return false;
        }
    }
    return true;
}
