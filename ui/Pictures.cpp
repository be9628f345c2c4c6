/*
 * Loads the window's pictures from the compiled-in resources and registers them once, on first
 * use. TransparentThrough turns a pixmap into an ARGB32 image, clears every pixel of the key
 * colour and keeps the pixel ratio.
 */
#include "Pictures.h"

#include <QImage>

// The resources live in the static ui library: name them here so that the linker keeps them.
static void initPictures()
{
    Q_INIT_RESOURCE(pictures);
}

namespace {

QPixmap loadPicture(const char *name)
{
    // This is set up once, on the first load, so the resources are registered before any path
    // under :/pictures is read.
    static const bool registered = (initPictures(), true);
    Q_UNUSED(registered);
    return QPixmap(QStringLiteral(":/pictures/") + QLatin1String(name));
}

} // namespace

QPixmap PictureNewPage()
{
    return loadPicture("newpage.png");
}

QPixmap PictureOpenFolder()
{
    return loadPicture("openfolder.png");
}

QPixmap PictureSheet()
{
    const QPixmap sheet = loadPicture("sheet.png");
    return TransparentThrough(sheet, QPoint(0, sheet.height() - 1));
}

QIcon ProgramIcon()
{
    return QIcon(loadPicture("velmora.png"));
}

QPixmap TransparentThrough(const QPixmap &picture, QPoint keyPixel)
{
    QImage image = picture.toImage().convertToFormat(QImage::Format_ARGB32);
    // An empty pixmap, where height() - 1 is -1, fails this check and comes back unchanged.
    if (!image.valid(keyPixel))
        return picture;
    // Alpha is forced to opaque on both sides, so pixels match on colour alone.
    const QRgb key = image.pixel(keyPixel) | 0xFF000000u;
    for (int y = 0; y < image.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            if ((line[x] | 0xFF000000u) == key)
                line[x] = qRgba(0, 0, 0, 0);
        }
    }
    QPixmap result = QPixmap::fromImage(image);
    result.setDevicePixelRatio(picture.devicePixelRatio());
    return result;
}
