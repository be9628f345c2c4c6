#pragma once

#include <QString>
#include <exception>
#include <functional>

// The application's error report: every error that ends a handler reaches the user through
// here. The reporter is replaceable so that tests record the box instead of showing it.
using TErrorReporter = std::function<void(const QString &Title, const QString &Text)>;

// Installs a reporter and returns the one it replaces.
TErrorReporter SetErrorReporter(TErrorReporter Reporter);

// The title of the error boxes: the application title.
void SetErrorTitle(const QString &Title);

// The text shown for a message: a final "." is added when the last character sorts after ".".
QString ErrorBoxText(const QString &Message);

// Shows Message through the installed reporter (the default shows a critical message box).
void ReportError(const QString &Message);

// Shows the error held by Error (an EFileError, another std::exception or anything else).
void ReportException(std::exception_ptr Error);

// Runs Handler and reports an error that leaves it; false when one did. This is the one place
// where errors are caught: handlers run through it so that no exception crosses Qt's frames.
bool RunGuarded(const std::function<void()> &Handler);
