// "cmake --install" into a fresh prefix: the program folder, the links, the desktop entry, the
// icons and the manual page, and programs that run from there; the manifest and the record of
// what was installed, and scripts/uninstall.sh, which removes it and keeps the user's files.

#include "TestFiles.h"
#include "TestProcess.h"

#include <QCryptographicHash>
#include <QDirIterator>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>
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

TRun uninstall(const QString &prefix)
{
    return TestProcess::Run("bash", {QStringLiteral(VELMORA_SOURCE_DIR "/scripts/uninstall.sh"), prefix});
}

// The lines of the build's install manifest, sorted.
QStringList manifest()
{
    QStringList lines = QString::fromUtf8(readBytes(QStringLiteral(VELMORA_BUILD_DIR "/install_manifest.txt")))
                            .split(u'\n', Qt::SkipEmptyParts);
    lines.sort();
    return lines;
}

// Writes a file of the user's at path, in place of whatever is there (never through a link).
void writeOwn(const QString &path, const QByteArray &bytes)
{
    QFile::remove(path);
    QDir().mkpath(QFileInfo(path).path());
    writeBytes(path, bytes);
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
    void manifestListsEveryFile();
    void uninstallKeepsTheUsersFiles_data();
    void uninstallKeepsTheUsersFiles();
    void usersOwnProgramNameKept_data();
    void usersOwnProgramNameKept();
    void relativePrefix();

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
                          "lib/velmora/Translate/Outils.lng", "lib/velmora/installed-files.txt",
                          "lib/velmora/velmora", "lib/velmora/velmora-lng",
                          "share/applications/velmora.desktop",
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

// The manifest names every file and link the install placed, and the record in the program
// folder every one but itself, with what each was when installed.
void TestInstall::manifestListsEveryFile()
{
    QStringList files = filesBelow(FPrefix);
    QStringList paths;
    for (const QString &file : files)
        paths.append(FPrefix + '/' + file);
    QCOMPARE(manifest(), paths);

    QStringList recorded;
    const QString record = QString::fromUtf8(readBytes(FPrefix + "/lib/velmora/installed-files.txt"));
    for (const QString &line : record.split(u'\n', Qt::SkipEmptyParts)) {
        if (line.startsWith('#'))
            continue;
        const QStringList fields = line.split(u'\t');
        QCOMPARE(fields.size(), 3);
        recorded.append(fields[2]);
        if (fields[0] == "link") {
            QCOMPARE(fields[1], "../lib/velmora/" + QFileInfo(fields[2]).fileName());
        } else {
            QCOMPARE(fields[0], QStringLiteral("file"));
            QCOMPARE(fields[1].toLatin1(), QCryptographicHash::hash(readBytes(FPrefix + '/' + fields[2]),
                                                                    QCryptographicHash::Sha256).toHex());
        }
    }
    recorded.sort();
    files.removeOne("lib/velmora/installed-files.txt");
    QCOMPARE(recorded, files);
}

void TestInstall::uninstallKeepsTheUsersFiles_data()
{
    QTest::addColumn<QStringList>("own");     // files of the user's, written after the install
    QTest::addColumn<bool>("reinstall");      // installed again before the removal
    QTest::addColumn<QStringList>("kept");    // what stays below the prefix
    QTest::addColumn<QStringList>("said");    // named as kept by the removal

    QTest::newRow("nothing of the user's") << QStringList{} << false << QStringList{} << QStringList{};
    QTest::newRow("installed twice") << QStringList{} << true << QStringList{} << QStringList{};
    const QStringList work{"lib/velmora/Anglais/Demo.lng", "lib/velmora/velmora.ini"};
    QTest::newRow("settings and translations") << work << false << work << QStringList{};
    const QStringList references{"lib/velmora/Translate/Demo.lng", "lib/velmora/Translate/Mine.lng"};
    QTest::newRow("a sample reference file changed, one added")
        << references << false << references << QStringList{"lib/velmora/Translate/Demo.lng"};
    // The update keeps the folder: the changed file is no longer the install's, the other is.
    QTest::newRow("a sample reference file changed, then an update")
        << references << true << references << QStringList{};
    QTest::newRow("a script of the user's in place of a link")
        << QStringList{"bin/velmora"} << false << QStringList{"bin/velmora"} << QStringList{"bin/velmora"};
    QTest::newRow("the program replaced")
        << QStringList{"lib/velmora/velmora"} << false << QStringList{"lib/velmora/velmora"}
        << QStringList{"lib/velmora/velmora"};
}

// Install and removal in a prefix holding a blank and a "%": what the install placed goes,
// what the user made or changed stays, and the removal names what it kept.
void TestInstall::uninstallKeepsTheUsersFiles()
{
    QFETCH(QStringList, own);
    QFETCH(bool, reinstall);
    QFETCH(QStringList, kept);
    QFETCH(QStringList, said);

    for (const QString &file : own)
        writeOwn(FPrefix + '/' + file, "mine\n");
    if (reinstall) {
        const TRun again = install(FPrefix);
        QVERIFY2(again.code == 0, again.err.constData());
    }

    const TRun result = uninstall(FPrefix);
    QVERIFY2(result.code == 0, (result.out + result.err).constData());
    QCOMPARE(filesBelow(FPrefix), kept);
    for (const QString &file : kept)
        QCOMPARE(readBytes(FPrefix + '/' + file), QByteArray("mine\n"));
    for (const QString &file : said)
        QVERIFY2(result.out.contains("Keeping: " + (FPrefix + '/' + file).toUtf8()), result.out.constData());
    QCOMPARE(int(result.out.count("Keeping: ")), int(said.size()));
    // The program folder goes with the last file in it; the prefix's shared folders stay.
    const bool anyInProgramFolder = std::any_of(kept.begin(), kept.end(), [](const QString &f) {
        return f.startsWith("lib/velmora/");
    });
    QCOMPARE(QFileInfo::exists(FPrefix + "/lib/velmora"), anyInProgramFolder);
    QVERIFY(QFileInfo(FPrefix + "/bin").isDir());

    // Nothing left to remove: said so, and nothing touched.
    const TRun again = uninstall(FPrefix);
    QCOMPARE(again.code, 1);
    QVERIFY2(again.err.contains("installed-files.txt\" is missing"), again.err.constData());
    QCOMPARE(filesBelow(FPrefix), kept);
}

void TestInstall::usersOwnProgramNameKept_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("wrapper script") << "script";
    QTest::newRow("link to another program") << "link";
    QTest::newRow("folder") << "folder";
}

// A bin/velmora that is not the install's link is the user's: an install keeps it and says
// so, lists it nowhere, and the removal leaves it.
void TestInstall::usersOwnProgramNameKept()
{
    QFETCH(QString, kind);

    const QString own = FPrefix + "/bin/velmora";
    QVERIFY(QFile::remove(own));
    if (kind == "script")
        writeBytes(own, "#!/bin/sh\nexec /opt/velmora-test/velmora \"$@\"\n");
    else if (kind == "link")
        QVERIFY(QFile::link("/usr/bin/env", own));
    else
        QVERIFY(QDir().mkpath(own + "/inside"));
    const QFileInfo before(own);

    const TRun result = install(FPrefix);
    QVERIFY2(result.code == 0, result.err.constData());
    QVERIFY2(result.err.contains("Keeping your " + own.toUtf8() + ": it is not a link to ../lib/velmora/velmora."),
             result.err.constData());
    QCOMPARE(QFileInfo(own).isSymLink(), before.isSymLink());
    if (kind == "script")
        QCOMPARE(readBytes(own), QByteArray("#!/bin/sh\nexec /opt/velmora-test/velmora \"$@\"\n"));
    if (kind == "link")
        QCOMPARE(QFileInfo(own).symLinkTarget(), QStringLiteral("/usr/bin/env"));
    QVERIFY(!manifest().contains(own));
    QVERIFY(manifest().contains(FPrefix + "/bin/velmora-lng"));
    QVERIFY(!readBytes(FPrefix + "/lib/velmora/installed-files.txt").contains("\tbin/velmora\n"));

    const TRun removal = uninstall(FPrefix);
    QCOMPARE(removal.code, 0);
    QCOMPARE(QFileInfo(own).isSymLink(), before.isSymLink());
    QVERIFY(QFileInfo::exists(own) || QFileInfo(own).isSymLink());
    QVERIFY(!QFileInfo::exists(FPrefix + "/bin/velmora-lng"));
}

// A relative --prefix is taken from the folder the install runs in, before anything is written:
// the links, the desktop entry and the manifest are those of the absolute prefix.
void TestInstall::relativePrefix()
{
    QProcess process;
    process.setWorkingDirectory(FDir->path());
    process.start(QStringLiteral(VELMORA_CMAKE),
                  {"--install", QStringLiteral(VELMORA_BUILD_DIR), "--prefix", "relative place/apps"});
    QVERIFY(process.waitForFinished(120000));
    QVERIFY2(process.exitCode() == 0, process.readAllStandardError().constData());

    const QString prefix = FDir->filePath("relative place/apps");
    QStringList expected = filesBelow(FPrefix);
    QCOMPARE(filesBelow(prefix), expected);
    QCOMPARE(QFileInfo(prefix + "/bin/velmora").symLinkTarget(), prefix + "/lib/velmora/velmora");
    QVERIFY(readBytes(prefix + "/share/applications/velmora.desktop")
                .contains("\nExec=\"" + prefix.toUtf8() + "/lib/velmora/velmora\" %f\n"));
    for (QString &file : expected)
        file.prepend(prefix + '/');
    QCOMPARE(manifest(), expected);

    const TRun removal = uninstall(prefix);
    QCOMPARE(removal.code, 0);
    QCOMPARE(filesBelow(prefix), QStringList());
}

QTEST_GUILESS_MAIN(TestInstall)
#include "tst_install.moc"
