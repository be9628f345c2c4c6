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

    const QString &message() const noexcept { return FMessage; }

    // The operating system's text for an error as it ends a message: without the blanks, line
    // breaks and full stops at its end ("No space left on device").
    static QString Reason(QString systemText);
    static QString Reason(int error);
    const char *what() const noexcept override { return FUtf8.constData(); }

private:
    QString FMessage;
    QByteArray FUtf8;
};
