// File names as the system's bytes: which bytes decode as UTF-8 and which are kept as escapes,
// that every name comes back to its own bytes, and the absolute form of a name that keeps them.

#include "PathRules.h"

#include <QScopeGuard>
#include <QTemporaryDir>
#include <QtTest>

#include <filesystem>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The escape that stands for the undecoded byte b.
QString escape(unsigned char b)
{
    return QString(QChar(char16_t(0xDC00 + b)));
}

QString character(char32_t c)
{
    return QString::fromUcs4(&c, 1);
}

} // namespace

class TestPathRules : public QObject
{
    Q_OBJECT

private slots:
    void namesKeepTheirBytes_data();
    void namesKeepTheirBytes();
    void absoluteName_data();
    void absoluteName();
};

void TestPathRules::namesKeepTheirBytes_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("undecoded");

    QTest::newRow("ascii") << QByteArray("f.lng") << QStringLiteral("f.lng") << false;
    QTest::newRow("two bytes") << QByteArray("caf\xC3\xA9") << QStringLiteral("café") << false;
    QTest::newRow("three bytes") << QByteArray("\xE2\x82\xAC") << QStringLiteral("€") << false;
    QTest::newRow("last of the first plane") << QByteArray("\xEF\xBF\xBF") << character(0xFFFF) << false;
    QTest::newRow("four bytes") << QByteArray("\xF0\x9F\x98\x80") << character(0x1F600) << false;
    QTest::newRow("highest code point") << QByteArray("\xF4\x8F\xBF\xBF") << character(0x10FFFF) << false;
    // A pair whose low half lies among the escapes (U+1F4A9 is D83D DCA9) is one character.
    QTest::newRow("pair, low half like an escape")
        << QByteArray("\xF0\x9F\x92\xA9.lng") << character(0x1F4A9) + ".lng" << false;
    QTest::newRow("pair, low half the first escape")
        << QByteArray("\xF0\x90\x82\x80") << character(0x10080) << false;

    QTest::newRow("windows-1252 byte") << QByteArray("caf\xE9.lng")
                                       << "caf" + escape(0xE9) + ".lng" << true;
    QTest::newRow("lone continuation byte") << QByteArray("\x80") << escape(0x80) << true;
    QTest::newRow("bytes no UTF-8 has") << QByteArray("\xFE\xFF") << escape(0xFE) + escape(0xFF) << true;
    // An overlong "/" must not split the name at a folder.
    QTest::newRow("overlong slash, two bytes")
        << QByteArray("a\xC0\xAF" "b") << "a" + escape(0xC0) + escape(0xAF) + "b" << true;
    QTest::newRow("overlong slash, three bytes")
        << QByteArray("\xE0\x80\xAF") << escape(0xE0) + escape(0x80) + escape(0xAF) << true;
    QTest::newRow("overlong slash, four bytes")
        << QByteArray("\xF0\x80\x80\xAF") << escape(0xF0) + escape(0x80) + escape(0x80) + escape(0xAF)
        << true;
    QTest::newRow("overlong zero") << QByteArray("\xC0\x80") << escape(0xC0) + escape(0x80) << true;
    QTest::newRow("surrogate D800")
        << QByteArray("\xED\xA0\x80") << escape(0xED) + escape(0xA0) + escape(0x80) << true;
    QTest::newRow("surrogate DFFF")
        << QByteArray("\xED\xBF\xBF") << escape(0xED) + escape(0xBF) + escape(0xBF) << true;
    // A pair written as two three-byte surrogates (CESU-8) is not U+1F600.
    QTest::newRow("surrogate pair in six bytes")
        << QByteArray("\xED\xA0\xBD\xED\xB8\x80")
        << escape(0xED) + escape(0xA0) + escape(0xBD) + escape(0xED) + escape(0xB8) + escape(0x80)
        << true;
    QTest::newRow("above U+10FFFF")
        << QByteArray("\xF4\x90\x80\x80") << escape(0xF4) + escape(0x90) + escape(0x80) + escape(0x80)
        << true;
    QTest::newRow("sequence cut at the end")
        << QByteArray("ab\xE2\x82") << "ab" + escape(0xE2) + escape(0x82) << true;
    QTest::newRow("sequence cut by ascii")
        << QByteArray("\xE2\x82z") << escape(0xE2) + escape(0x82) + "z" << true;
    QTest::newRow("escape after a pair")
        << QByteArray("\xF0\x9F\x92\xA9\xFF") << character(0x1F4A9) + escape(0xFF) << true;
    QTest::newRow("pair after an escape")
        << QByteArray("\xFF\xF0\x9F\x92\xA9") << escape(0xFF) + character(0x1F4A9) << true;
}

// Valid UTF-8 decodes as its characters, every other byte as its own escape; the text encodes
// back to the very bytes, and says whether it holds an escape.
void TestPathRules::namesKeepTheirBytes()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    QFETCH(bool, undecoded);

    QCOMPARE(PathRules::DecodeName(bytes), text);
    QCOMPARE(PathRules::EncodeName(text), bytes);
    QCOMPARE(PathRules::HoldsUndecodedByte(text), undecoded);
}

void TestPathRules::absoluteName_data()
{
    QTest::addColumn<QByteArray>("work");     // the working folder, in a temporary one
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("expected");    // "%W" stands for the working folder, "%P" its parent

    QTest::newRow("absolute, cleaned") << QByteArray("w") << QStringLiteral("/a/./b/../c/")
                                       << QStringLiteral("/a/c");
    QTest::newRow("root") << QByteArray("w") << QStringLiteral("/") << QStringLiteral("/");
    QTest::newRow("absolute, no UTF-8") << QByteArray("w") << "/d/caf" + escape(0xE9) + "/f.lng"
                                        << "/d/caf" + escape(0xE9) + "/f.lng";
    QTest::newRow("relative") << QByteArray("w") << QStringLiteral("f.lng") << QStringLiteral("%W/f.lng");
    QTest::newRow("relative, with dots") << QByteArray("w") << QStringLiteral("./x/../f.lng")
                                         << QStringLiteral("%W/f.lng");
    QTest::newRow("relative, up") << QByteArray("w") << QStringLiteral("../f.lng")
                                  << QStringLiteral("%P/f.lng");
    QTest::newRow("working folder no UTF-8") << QByteArray("caf\xE9") << QStringLiteral("f.lng")
                                             << QStringLiteral("%W/f.lng");
    QTest::newRow("working folder and name no UTF-8") << QByteArray("\xFF\xC0\xAF")
                                                      << "sub/\x7F" + escape(0x80)
                                                      << "%W/sub/\x7F" + escape(0x80);
}

// A relative name is taken from the working folder, whatever its bytes; the result is clean and
// still names the file by its bytes (so a message names the file the user has).
void TestPathRules::absoluteName()
{
    QFETCH(QByteArray, work);
    QFETCH(QString, path);
    QFETCH(QString, expected);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QByteArray top = QFile::encodeName(dir.path());
    const QByteArray folder = top + '/' + work;
    char *before = ::getcwd(nullptr, 0);
    QVERIFY(before);
    const auto back = qScopeGuard([&] {
        QCOMPARE(::chdir(before), 0);
        std::free(before);
        // By its bytes: QTemporaryDir leaves out names that are no UTF-8.
        std::filesystem::remove_all(folder.toStdString());
    });
    for (const QByteArray &made : {folder, folder + "/x", folder + "/sub"})
        QCOMPARE(::mkdir(made.constData(), 0700), 0);
    QCOMPARE(::chdir(folder.constData()), 0);

    expected.replace(QLatin1String("%W"), PathRules::DecodeName(folder))
        .replace(QLatin1String("%P"), PathRules::DecodeName(top));
    const QString absolute = PathRules::AbsoluteName(path);
    QCOMPARE(absolute, expected);

    // The file made by the relative name is the one the absolute name finds.
    if (!path.startsWith(u'/')) {
        const QByteArray relative = PathRules::EncodeName(path);
        const int fd = ::open(relative.constData(), O_WRONLY | O_CREAT | O_EXCL, 0600);
        QVERIFY(fd >= 0);
        ::close(fd);
        struct stat st;
        QCOMPARE(::stat(PathRules::EncodeName(absolute).constData(), &st), 0);
    }
}

QTEST_GUILESS_MAIN(TestPathRules)
#include "tst_pathrules.moc"
