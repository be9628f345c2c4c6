/*
 * Routes every error message through one replaceable reporter, by default a critical box over the
 * active window with a shared title. ReportException rethrows a held exception to choose its
 * message, and RunGuarded runs a handler so that whatever it throws is reported and becomes false.
 */
#include "ErrorReport.h"

#include "EFileError.h"

#include <QApplication>
#include <QMessageBox>

namespace {

void ShowCriticalBox(const QString &Title, const QString &Text)
{
    QMessageBox::critical(QApplication::activeWindow(), Title, Text, QMessageBox::Ok);
}

TErrorReporter &Reporter()
{
    static TErrorReporter reporter = ShowCriticalBox;
    return reporter;
}

QString &Title()
{
    static QString title;
    return title;
}

} // namespace

TErrorReporter SetErrorReporter(TErrorReporter NewReporter)
{
    TErrorReporter old = std::move(Reporter());
    Reporter() = NewReporter ? std::move(NewReporter) : TErrorReporter(ShowCriticalBox);
    return old;
}

void SetErrorTitle(const QString &NewTitle)
{
    Title() = NewTitle;
}

QString ErrorBoxText(const QString &Message)
{
    // Example: "Disk full" ends in 'd', which sorts after '.', so it gains a period; "(3)" ends in
    // ')', which sorts before '.', so it stays as it is; an empty message stays empty.
    if (!Message.isEmpty() && Message.back() > QLatin1Char('.'))
        return Message + QLatin1Char('.');
    return Message;
}

void ReportError(const QString &Message)
{
    Reporter()(Title(), ErrorBoxText(Message));
}

void ReportException(std::exception_ptr Error)
{
    try {
        std::rethrow_exception(Error);
    } catch (const EFileError &e) {
        ReportError(e.message());
    } catch (const std::exception &e) {
        ReportError(QString::fromUtf8(e.what()));
    } catch (...) {
        ReportError(QStringLiteral("Unknown error"));
    }
}

bool RunGuarded(const std::function<void()> &Handler)
{
    try {
        Handler();
        return true;
    } catch (...) {
        ReportException(std::current_exception());
        return false;
    }
}
