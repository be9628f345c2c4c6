#pragma once

#include <QString>
#include <QByteArray>
#include <exception>

// The one error type of the core: it carries the message the user will read.
// The core never shows it; the window turns it into a message box in one place.
class EFileError : public std::exception
{
public:
    explicit EFileError(QString message);
    // The same for a system error, whose number a caller may look at (ENOMEM: memory ran out).
    EFileError(QString message, int error);

    const QString &message() const noexcept { return FMessage; }
    // The system error number the message comes from; 0 when it comes from none.
    int error() const noexcept { return FError; }

    // The operating system's text for an error as it ends a message: without the blanks, line
    // breaks and full stops at its end ("No space left on device").
    static QString Reason(QString systemText);
    static QString Reason(int error);
    const char *what() const noexcept override { return FUtf8.constData(); }

private:
    QString FMessage;
    QByteArray FUtf8;
    int FError = 0;
};
