// "cmake --install" into a fresh prefix: the program folder, the links, the desktop entry, the
// icons and the manual page, and programs that run from there.

#include "TestFiles.h"
#include "TestProcess.h"

#include <QDirIterator>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <filesystem>

using TestFiles::readBytes;
using TestFiles::writeBytes;
using TestProcess::TRun;

namespace {

TRun install(const QString &prefix)
{
    return TestProcess::Run(QStringLiteral(VELMORA_CMAKE),
               {"--install", QStringLiteral(VELMORA_BUILD_DIR), "--prefix", prefix});
}

// Every file and link below folder, relative to it.
QStringList filesBelow(const QString &folder)
{
    QStringList files;
    QDirIterator it(folder, QDir::Files | QDir::System | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        files.append(QDir(folder).relativeFilePath(it.next()));
    files.sort();
    return files;
}

} // namespace

class TestInstall : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void installsItsFiles();
    void desktopEntry();
    void reinstallKeepsTheUsersFiles();
    void installedProgramsRun();

private:
    std::unique_ptr<QTemporaryDir> FDir;
    QString FPrefix;
};

void TestInstall::init()
{
    FDir = std::make_unique<QTemporaryDir>();
    QVERIFY(FDir->isValid());
    // A blank and a "%" in the prefix: the desktop entry must quote and escape them.
    FPrefix = FDir->filePath("my apps 100%");
    const TRun result = install(FPrefix);
    QVERIFY2(result.code == 0, result.err.constData());
}

void TestInstall::installsItsFiles()
{
    QCOMPARE(filesBelow(FPrefix),
             (QStringList{"bin/velmora", "bin/velmora-lng", "lib/velmora/Translate/Demo.lng",
                          "lib/velmora/Translate/Outils.lng", "lib/velmora/velmora",
                          "lib/velmora/velmora-lng", "share/applications/velmora.desktop",
                          "share/icons/hicolor/128x128/apps/velmora.png",
                          "share/icons/hicolor/256x256/apps/velmora.png",
                          "share/icons/hicolor/32x32/apps/velmora.png",
                          "share/icons/hicolor/64x64/apps/velmora.png",
                          "share/icons/hicolor/scalable/apps/velmora.svg",
                          "share/man/man1/velmora-lng.1"}));
    for (const char *name : {"velmora", "velmora-lng"}) {
        const QFileInfo link(FPrefix + "/bin/" + name);
        QVERIFY2(link.isSymLink(), name);
        // Relative, so that the installed tree can be moved as a whole.
        QCOMPARE(QString::fromStdString(std::filesystem::read_symlink(link.filePath().toStdString()).string()),
                 QStringLiteral("../lib/velmora/") + name);
        QCOMPARE(link.symLinkTarget(), QFileInfo(FPrefix + "/lib/velmora/" + name).canonicalFilePath());
        QVERIFY(QFileInfo(FPrefix + "/lib/velmora/" + name).isExecutable());
    }
    for (const char *name : {"Demo.lng", "Outils.lng"})
        QCOMPARE(readBytes(FPrefix + "/lib/velmora/Translate/" + name),
                 readBytes(QStringLiteral(VELMORA_SOURCE_DIR "/samples/Translate/") + name));
    // Each size folder holds a picture of its size.
    for (int size : {32, 64, 128, 256}) {
        const QImage icon(QStringLiteral("%1/share/icons/hicolor/%2x%2/apps/velmora.png").arg(FPrefix).arg(size));
        QCOMPARE(icon.size(), QSize(size, size));
    }
}

void TestInstall::desktopEntry()
{
    const QString entry = FPrefix + "/share/applications/velmora.desktop";
    const QString text = QString::fromUtf8(readBytes(entry));
    QVERIFY(text.startsWith("[Desktop Entry]\n"));
    QVERIFY(text.contains("\nName=Velmora\n"));
    QVERIFY(text.contains(QString::fromUtf8("\nGenericName[fr]=Éditeur de traductions\n")));
    QVERIFY(text.contains("\nIcon=velmora\n"));
    // The absolute program path, quoted, its "%" doubled, then the chosen file.
    const QString program = QFileInfo(FPrefix).absoluteFilePath() + "/lib/velmora/velmora";
    QVERIFY2(text.contains("\nExec=\"" + QString(program).replace("%", "%%") + "\" %f\n"), qPrintable(text));

    const TRun result = TestProcess::Run("desktop-file-validate", {entry});
    QVERIFY2(result.code == 0, (result.out + result.err).constData());
    QCOMPARE(result.out + result.err, QByteArray());
}

void TestInstall::reinstallKeepsTheUsersFiles()
{
    const QString folder = FPrefix + "/lib/velmora/";
    writeBytes(folder + "Translate/Demo.lng", "[Mine]\r\nk=v\r\n");
    QVERIFY(QFile::remove(folder + "Translate/Outils.lng"));
    QVERIFY(QDir(folder).mkdir("Anglais"));
    writeBytes(folder + "Anglais/Demo.lng", "[Mine]\r\nk=w\r\n");
    writeBytes(folder + "velmora.ini", "[projet]\r\nlast=x\r\n");

    const TRun result = install(FPrefix);
    QVERIFY2(result.code == 0, result.err.constData());
    QCOMPARE(readBytes(folder + "Translate/Demo.lng"), QByteArray("[Mine]\r\nk=v\r\n"));
    QVERIFY(!QFile::exists(folder + "Translate/Outils.lng"));
    QCOMPARE(readBytes(folder + "Anglais/Demo.lng"), QByteArray("[Mine]\r\nk=w\r\n"));
    QCOMPARE(readBytes(folder + "velmora.ini"), QByteArray("[projet]\r\nlast=x\r\n"));
}

void TestInstall::installedProgramsRun()
{
    const QString folder = FPrefix + "/lib/velmora/";
    TRun result = TestProcess::Run(FPrefix + "/bin/velmora-lng", {"sheets", folder + "Translate/Outils.lng"});
    QCOMPARE(result.code, 0);
    QVERIFY(!result.out.isEmpty());

    // Started through its link, the window finds its program folder where the program lies: it
    // reopens the file named in the settings file there and writes "last" again at once.
    const QString translation = folder + "Anglais/Demo.lng";
    QVERIFY(QDir(folder).mkdir("Anglais"));
    writeBytes(translation, "[::Projet Info::]\r\nAuthor=A\r\n");
    const QString settings = folder + "velmora.ini";
    writeBytes(settings, "[projet]\r\nlast=" + translation.toUtf8() + "\r\n");
    const QDateTime old = QDateTime::currentDateTime().addDays(-1);
    QFile file(settings);
    QVERIFY(file.open(QIODevice::ReadWrite));
    QVERIFY(file.setFileTime(old, QFileDevice::FileModificationTime));
    file.close();

    QProcess velmora;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    velmora.setProcessEnvironment(env);
    velmora.start(FPrefix + "/bin/velmora", {});
    QVERIFY(velmora.waitForStarted());
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(settings).lastModified() > old, 20000);
    QCOMPARE(velmora.state(), QProcess::Running);
    velmora.kill();
    velmora.waitForFinished();
    QCOMPARE(readBytes(settings), "[projet]\r\nlast=" + translation.toUtf8() + "\r\n");
}

QTEST_GUILESS_MAIN(TestInstall)
#include "tst_install.moc"
