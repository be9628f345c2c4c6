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
            // Only the regular face: the bold one beside it holds regular-weight outlines with
            // bold advances, so its text looks regular with gaps ("% d", "| "). Qt draws the
            // bold weight by emboldening the regular outlines instead.
            QFontDatabase::addApplicationFont(regular);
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
