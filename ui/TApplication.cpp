#include "TApplication.h"

#include "ErrorReport.h"
#include "PathRules.h"

TApplication::TApplication(int &argc, char **argv) : QApplication(argc, argv)
{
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
