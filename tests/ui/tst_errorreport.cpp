// The application's error report: the text of the box, the application title, and the guard
// that turns an error leaving a handler into a box while the program goes on.
#include "EFileError.h"
#include "ErrorReport.h"
#include "TApplication.h"

#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <stdexcept>

namespace {

// A widget whose handler fails, as a failed save would.
class TFailingWidget : public QWidget
{
public:
    // Counts the presses that reached the handler, so the test can tell that a second click still
    // got through after the first one threw.
    int Events = 0;

protected:
    void mousePressEvent(QMouseEvent *) override
    {
        ++Events;
        // The message ends in a letter, so its box shows it with a full stop added (see the
        // comparison in errorLeavingAnEventHandler).
        throw EFileError(QStringLiteral("Cannot create file \"/x/y.lng\". Not a directory"));
    }
};

} // namespace

class TestErrorReport : public QObject
{
    Q_OBJECT

    QList<QPair<QString, QString>> FBoxes;

private slots:
    void init()
    {
        FBoxes.clear();
        // Each report becomes a title/text pair in FBoxes, which the tests count and read.
        // Clearing FBoxes first keeps the counts limited to one test.
        SetErrorReporter([this](const QString &Title, const QString &Text) {
            FBoxes.append({Title, Text});
        });
    }
    // Puts back an empty reporter so the lambda holding this is not left installed after the test.
    void cleanup() { SetErrorReporter({}); }

    // The rows expect a full stop after a final letter, digit, slash or accented letter. A final
    // '.', '!' or ')' leaves the text as it is, and an empty message stays empty.
    void boxText_data()
    {
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("shown");
        QTest::newRow("letter") << "Unable to write to /p/velmora.ini"
                                << "Unable to write to /p/velmora.ini.";
        QTest::newRow("digit") << "Error 5" << "Error 5.";
        QTest::newRow("full stop") << "Stream write error." << "Stream write error.";
        QTest::newRow("bang sorts before") << "Stop!" << "Stop!";
        QTest::newRow("bracket sorts before") << "Failed (disk)" << "Failed (disk)";
        QTest::newRow("slash sorts after") << "Cannot open /" << "Cannot open /.";
        QTest::newRow("accented") << "Fichier créé" << "Fichier créé.";
        QTest::newRow("empty") << "" << "";
    }
    void boxText()
    {
        QFETCH(QString, message);
        QFETCH(QString, shown);
        QCOMPARE(ErrorBoxText(message), shown);
    }

    // The rows expect the file name up to its first dot. A name wholly in lower case stays as it
    // is. Any other name gets a capital first letter and lower case after it, so "TOOL.EXE"
    // becomes "Tool".
    void applicationTitle_data()
    {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QString>("title");
        QTest::newRow("plain") << "/opt/velmora/velmora" << "velmora";
        QTest::newRow("extension") << "/opt/TOOL.EXE" << "Tool";
        QTest::newRow("first dot") << "/opt/Velmora.bin.old" << "Velmora";
        QTest::newRow("mixed case") << "/a/b/LngTranslate" << "Lngtranslate";
    }
    void applicationTitle()
    {
        QFETCH(QString, program);
        QFETCH(QString, title);
        QCOMPARE(ApplicationTitleFor(program), title);
    }

    void reportCarriesTitleAndText()
    {
        // The cast succeeds only because main builds a TApplication rather than a plain
        // QApplication.
        auto *app = qobject_cast<TApplication *>(QCoreApplication::instance());
        QVERIFY(app);
        app->SetTitle(QStringLiteral("velmora"));
        ReportError(QStringLiteral("Unable to write to /p/velmora.ini"));
        QCOMPARE(FBoxes.size(), 1);
        QCOMPARE(FBoxes.at(0).first, QStringLiteral("velmora"));
        QCOMPARE(FBoxes.at(0).second, QStringLiteral("Unable to write to /p/velmora.ini."));
    }

    void guardReportsAndGoesOn_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("text");
        QTest::newRow("file error") << 0 << "Stream write error";
        QTest::newRow("std exception") << 1 << "bad thing.";
        QTest::newRow("anything else") << 2 << "Unknown error.";
    }
    // Kind 0 throws EFileError, whose text gains a full stop. Kind 1 throws std::runtime_error,
    // and the box is expected to show "bad thing.". Kind 2 throws an int, reported as "Unknown
    // error.".
    void guardReportsAndGoesOn()
    {
        QFETCH(int, kind);
        QFETCH(QString, text);
        bool after = false;
        const bool ok = RunGuarded([&] {
            if (kind == 0)
                throw EFileError(QStringLiteral("Stream write error"));
            if (kind == 1)
                throw std::runtime_error("bad thing");
            throw 42;
            after = true;
        });
        QVERIFY(!ok);
        // The throw ends the callable, so the assignment after it never runs.
        QVERIFY(!after);
        QCOMPARE(FBoxes.size(), 1);
        QCOMPARE(FBoxes.at(0).second, kind == 0 ? text + QLatin1Char('.') : text);
        // A callable that returns normally gives true and adds no box.
        QVERIFY(RunGuarded([] {}));
        QCOMPARE(FBoxes.size(), 1);
    }

    // An error that leaves an event handler is reported by the application object, and the
    // next event is handled as usual.
    void errorLeavingAnEventHandler()
    {
        TFailingWidget widget;
        widget.resize(50, 50);
        widget.show();
        QVERIFY(QTest::qWaitForWindowExposed(&widget));
        QTest::mouseClick(&widget, Qt::LeftButton);
        QTest::mouseClick(&widget, Qt::LeftButton);
        // Both clicks reached the handler, and each throw produced exactly one box.
        QCOMPARE(widget.Events, 2);
        QCOMPARE(FBoxes.size(), 2);
        QCOMPARE(FBoxes.at(0).second,
                 QStringLiteral("Cannot create file \"/x/y.lng\". Not a directory."));

        bool ran = false;
        // A zero-delay timer firing shows the event loop still runs after two errors left
        // handlers.
        QTimer::singleShot(0, [&] { ran = true; });
        QTRY_VERIFY(ran);
    }
};

int main(int argc, char *argv[])
{
    // The application object must exist before qExec, since the tests read its title and rely on
    // it to report errors from event handlers.
    TApplication application(argc, argv);
    TestErrorReport test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_errorreport.moc"
