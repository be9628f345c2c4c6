#include "ErrorReport.h"

#include "EFileError.h"
#include "TReplaceable.h"

#include <QApplication>
#include <QMessageBox>

namespace {

void ShowCriticalBox(const QString &Title, const QString &Text)
{
    QMessageBox::critical(QApplication::activeWindow(), Title, Text, QMessageBox::Ok);
}

TReplaceable<TErrorReporter> &Reporter()
{
    static TReplaceable<TErrorReporter> reporter(ShowCriticalBox);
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
    return Reporter().Set(std::move(NewReporter));
}

void SetErrorTitle(const QString &NewTitle)
{
    Title() = NewTitle;
}

QString ErrorTitle()
{
    return Title();
}

QString ErrorBoxText(const QString &Message)
{
    if (!Message.isEmpty() && Message.back() > QLatin1Char('.'))
        return Message + QLatin1Char('.');
    return Message;
}

void ReportError(const QString &Message)
{
    (*Reporter())(Title(), ErrorBoxText(Message));
}

void ReportException(std::exception_ptr Error)
{
    try {
        std::rethrow_exception(Error);
    } catch (const EAbort &) {
        // Nothing more to tell.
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
