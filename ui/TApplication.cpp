#include "TApplication.h"

#include "ErrorReport.h"
#include "PathRules.h"

#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

TApplication::TApplication(int &argc, char **argv) : QApplication(argc, argv)
{
    // The window speaks French: so do Qt's own dialogs, message box buttons and edit menus.
    // Without the translations installed they stay in English.
    FQtFrench = new QTranslator(this);
    if (FQtFrench->load(QLocale(QLocale::French, QLocale::France), QStringLiteral("qtbase"),
                        QStringLiteral("_"),
                        QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        installTranslator(FQtFrench);
}

bool TApplication::SpeaksFrench() const
{
    return !FQtFrench->isEmpty();
}

void TApplication::SetTitle(const QString &Title)
{
    SetErrorTitle(Title);
}

bool TApplication::notify(QObject *Receiver, QEvent *Event)
{
    bool result = false;
    RunGuarded([&] { result = QApplication::notify(Receiver, Event); });
    return result;
}

QString ApplicationTitleFor(const QString &ProgramFilePath)
{
    QString name = PathRules::ExtractFileName(ProgramFilePath);
    const qsizetype dot = name.indexOf(QLatin1Char('.'));
    if (dot >= 0)
        name.truncate(dot);
    return name.left(1) + name.mid(1).toLower();
}
