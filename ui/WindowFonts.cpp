#include "WindowFonts.h"

#include <QFile>
#include <QFontDatabase>

namespace {

const char *const FontFolders[] = {
    "/usr/share/wine/fonts/",
    "/usr/share/fonts/truetype/wine/",
    "/usr/lib/wine/fonts/",
};

bool HasFamily(const QString &Family)
{
    return QFontDatabase::families().contains(Family, Qt::CaseInsensitive);
}

} // namespace

void LoadWindowFonts()
{
    static bool loaded = false;
    if (loaded)
        return;
    loaded = true;
    if (!HasFamily(QStringLiteral("Tahoma"))) {
        for (const char *folder : FontFolders) {
            const QString regular = QString::fromLatin1(folder) + QStringLiteral("tahoma.ttf");
            if (!QFile::exists(regular))
                continue;
            QFontDatabase::addApplicationFont(regular);
            QFontDatabase::addApplicationFont(QString::fromLatin1(folder)
                                              + QStringLiteral("tahomabd.ttf"));
            break;
        }
    }
    if (!HasFamily(QStringLiteral("Verdana")))
        QFont::insertSubstitution(QStringLiteral("Verdana"), QStringLiteral("Tahoma"));
}

QFont TahomaFont(int PixelSize, bool Bold)
{
    QFont font(QStringLiteral("Tahoma"));
    font.setPixelSize(PixelSize);
    font.setBold(Bold);
    return font;
}

QFont VerdanaFont(int PixelSize)
{
    QFont font(QStringLiteral("Verdana"));
    font.setPixelSize(PixelSize);
    return font;
}
