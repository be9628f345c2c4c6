// Velmora: the program's start.
#include "ErrorReport.h"
#include "TApplication.h"
#include "main.h"

#include <QScreen>
#include <QStyleFactory>

int main(int argc, char *argv[])
{
    TApplication application(argc, argv);
    application.SetTitle(ApplicationTitleFor(QCoreApplication::applicationFilePath()));
    application.setStyle(QStyleFactory::create(QStringLiteral("Fusion")));

    TLngTranslate LngTranslate;
    // FormCreate runs once the window is on screen; an error there is reported and the start
    // goes on. "velmora FILE.lng" opens that file in place of the one named by "last".
    const QString file = QCoreApplication::arguments().value(1);
    LngTranslate.StartOnceShown(file);
    if (QScreen *screen = LngTranslate.screen())
        LngTranslate.FitIntoScreen(screen->availableGeometry());
    LngTranslate.show();
    return application.exec();
}
