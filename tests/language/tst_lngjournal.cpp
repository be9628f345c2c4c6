// The recovery journal: records that survive any text and a kill in the middle of a write, and
// the entries of one translation file cleared without touching another's.

#include "EFileError.h"
#include "LngJournal.h"
#include "LngJournalFit.h"
#include "LngJournalSync.h"
#include "TAtomicFile.h"
#include "TestFiles.h"
#include "ULngIni.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace TestFiles;

namespace {

// Exercises the recovery journal of translation edits: TLngJournal appends records of file, sheet,
// key and text, reads back one file's entries with the latest text for each sheet and key, and
// Clear rewrites the journal without one file's records. Record and Parse are called directly to
// build exact bytes and to read torn or damaged input. TLngJournalSync puts records written with
// TSync::Later on the disk once Request is called, and Wait and TakeError report how that went.
// FitJournal splits entries into those the reference .lng file still has and those it has lost.
TLngJournalEntry Entry(const QString &File, const QString &Sheet, const QString &Key,
                       const QString &Text)
{
    return {File, Sheet, Key, Text};
}

// Two translation files with the same name in different language folders, so reading or clearing
// one must tell them apart by the full path.
const QString FileA = QStringLiteral("/p/Anglais/Demo.lng");
const QString FileB = QStringLiteral("/p/Deutsch/Demo.lng");

} // namespace

// Lets the entry type be a data column in roundTrip_data and be read with QFETCH.
Q_DECLARE_METATYPE(TLngJournalEntry)

class TestLngJournal : public QObject
{
    Q_OBJECT

private slots:
    // Qt runs init before each test function, so every test starts with a new empty temporary
    // folder and no journal.
    void init();

    void pathFor_data();
    void pathFor();
    void roundTrip_data();
    void roundTrip();
    void latestTextWins();
    void onDiskAtOnce();
    void syncedLater();
    void tornLastRecord();
    void damagedRecordPassedOver();
    void clearKeepsOtherFiles();
    void clearLastFileRemovesJournal();
    void appendFailure_data();
    void appendFailure();
    void failedClearKeepsJournal();
    void fit();

private:
    QString journalPath() const { return FDir->filePath(QStringLiteral("velmora.journal")); }
    std::unique_ptr<QTemporaryDir> FDir;
};

void TestLngJournal::init()
{
    FDir = std::make_unique<QTemporaryDir>();
    QVERIFY(FDir->isValid());
}

void TestLngJournal::pathFor_data()
{
    QTest::addColumn<QString>("settings");
    QTest::addColumn<QString>("journal");
    // Only a trailing .ini is swapped for .journal; any other name, even one whose folder ends in
    // .ini, gets .journal appended.
    QTest::newRow("ini") << "/opt/velmora/velmora.ini" << "/opt/velmora/velmora.journal";
    QTest::newRow("other ending") << "/opt/v/settings.conf" << "/opt/v/settings.conf.journal";
    QTest::newRow("ini in a folder name only") << "/a.ini/velmora" << "/a.ini/velmora.journal";
}

void TestLngJournal::pathFor()
{
    QFETCH(QString, settings);
    QFETCH(QString, journal);
    QCOMPARE(TLngJournal::PathFor(settings), journal);
}

void TestLngJournal::roundTrip_data()
{
    QTest::addColumn<TLngJournalEntry>("entry");
    QTest::newRow("plain") << Entry(FileA, "Main", "Caption", "Hello");
    QTest::newRow("cleared cell") << Entry(FileA, "Main", "Caption", "");
    QTest::newRow("line breaks") << Entry(FileA, "Main", "k", "one\r\ntwo\nthree\r");
    QTest::newRow("equals and colons") << Entry(FileA, "a=b", "k=1:2", "=x=:9:");
    // Key and text contain the record mark followed by more characters, so a parser that looked
    // for the mark inside a record would split this entry in two.
    QTest::newRow("the record mark inside")
        << Entry(FileA, "Main", "VJ1 3 x", "VJ1 12 0123456789abcdef\nVJ1 ");
    QTest::newRow("any Unicode") << Entry(QStringLiteral("/p/Ελληνικά/日本.lng"), "Fenêtre",
                                          "clé", QStringLiteral("😀 e\u0301 \u200F ß"));
    QTest::newRow("zero character") << Entry(FileA, "Main", "k", QString(QChar(0)) + "x");
    QTest::newRow("long text") << Entry(FileA, "Main", "k", QString(200000, u'é'));
    QTest::newRow("empty names") << Entry(QString(), QString(), QString(), "t");
}

void TestLngJournal::roundTrip()
{
    QFETCH(TLngJournalEntry, entry);
    // A second record of the same file follows each case, so reading it back unchanged shows the
    // first record's end was found exactly.
    const TLngJournalEntry other = Entry(entry.File, entry.Sheet + "2", "k2", "after");
    TLngJournal(journalPath()).Append({entry, other});
    const QList<TLngJournalEntry> read = TLngJournal(journalPath()).EntriesOf(entry.File);
    QCOMPARE(read.size(), 2);
    QCOMPARE(read[0], entry);
    QCOMPARE(read[1], other);
}

void TestLngJournal::latestTextWins()
{
    const TLngJournal journal(journalPath());
    journal.Append({Entry(FileA, "S", "a", "1"), Entry(FileA, "S", "b", "2")});
    journal.Append({Entry(FileA, "S", "a", "3")});
    journal.Append({Entry(FileA, "T", "a", "4"), Entry(FileA, "S", "a", "")});
    // Per sheet and key the texts end as S/a: 1, 3, then empty; S/b: 2; T/a: 4. The expected list
    // keeps the last text, keeps the empty one instead of dropping the entry, and orders entries
    // by first appearance, so T/a comes after S/b although S/a was written last.
    const QList<TLngJournalEntry> expected{Entry(FileA, "S", "a", ""), Entry(FileA, "S", "b", "2"),
                                           Entry(FileA, "T", "a", "4")};
    QCOMPARE(journal.EntriesOf(FileA), expected);
    QCOMPARE(journal.EntriesOf(FileB), {});
}

void TestLngJournal::onDiskAtOnce()
{
    // Each append is read back whole by a reader of its own, with no close or flush between.
    const TLngJournal journal(journalPath());
    QByteArray expected;
    for (int i = 0; i < 3; ++i) {
        const TLngJournalEntry entry = Entry(FileA, "S", QString::number(i), "t");
        journal.Append({entry});
        // The file holds exactly the records back to back, with nothing before or between them.
        expected += TLngJournal::Record(entry);
        QCOMPARE(readBytes(journalPath()), expected);
    }
    QCOMPARE(TLngJournal(journalPath()).EntriesOf(FileA).size(), 3);
}

void TestLngJournal::syncedLater()
{
    // Written without waiting for the disk, a record is there for any reader at once (a kill
    // of the writer cannot take it); the sync thread then puts it on the disk.
    TLngJournalSync sync(journalPath());
    sync.Request();   // no journal yet: nothing to sync, no error
    sync.Wait();
    QCOMPARE(sync.TakeError(), 0);
    const TLngJournal journal(journalPath());
    const TLngJournalEntry entry = Entry(FileA, "S", "a", "soon");
    for (int i = 0; i < 3; ++i) {
        // The same entry is appended three times: EntriesOf shows it once, since the latest text
        // wins, while the file keeps all three records.
        journal.Append({entry}, TLngJournal::TSync::Later);
        sync.Request();
        // This read comes before Wait, so the record must be readable without the sync thread's
        // work.
        QCOMPARE(TLngJournal(journalPath()).EntriesOf(FileA), QList{entry});
    }
    sync.Wait();
    QCOMPARE(sync.TakeError(), 0);
    QCOMPARE(readBytes(journalPath()), TLngJournal::Record(entry).repeated(3));
}

void TestLngJournal::tornLastRecord()
{
    // A kill may stop a write after any byte of the last record: that record is passed over,
    // the earlier ones stay, and a record appended after the torn one is read.
    const QByteArray first = TLngJournal::Record(Entry(FileA, "S", "a", "kept"));
    const QByteArray last = TLngJournal::Record(Entry(FileA, "S", "b", "torn\nVJ1 text"));
    const QByteArray next = TLngJournal::Record(Entry(FileA, "S", "c", "next"));
    // Every cut from 0, where the last record is wholly missing, up to one byte short of whole is
    // tried; its text holds a line break and the record mark, so a cut can leave what looks like a
    // record start.
    for (qsizetype cut = 0; cut < last.size(); ++cut) {
        const QByteArray torn = first + last.left(cut);
        QCOMPARE(TLngJournal::Parse(torn), QList{Entry(FileA, "S", "a", "kept")});
        const QList<TLngJournalEntry> expected{Entry(FileA, "S", "a", "kept"),
                                               Entry(FileA, "S", "c", "next")};
        // After the torn record the parser must still find the start of the next one, so the
        // damage costs only the torn entry.
        QCOMPARE(TLngJournal::Parse(torn + next), expected);
    }
}

void TestLngJournal::damagedRecordPassedOver()
{
    const QByteArray first = TLngJournal::Record(Entry(FileA, "S", "a", "1"));
    QByteArray middle = TLngJournal::Record(Entry(FileA, "S", "b", "2"));
    const QByteArray last = TLngJournal::Record(Entry(FileA, "S", "c", "3"));
    // A changed byte of the text keeps every length: only the check sees it.
    middle[middle.size() - 2] = '7';
    // The five zero bytes between the damaged record and the last one must be stepped over as
    // well.
    writeBytes(journalPath(), first + middle + QByteArray(5, '\0') + last);
    const QList<TLngJournalEntry> expected{Entry(FileA, "S", "a", "1"), Entry(FileA, "S", "c", "3")};
    QCOMPARE(TLngJournal(journalPath()).EntriesOf(FileA), expected);
}

void TestLngJournal::clearKeepsOtherFiles()
{
    const TLngJournal journal(journalPath());
    journal.Append({Entry(FileA, "S", "a", "1"), Entry(FileB, "S", "a", "2")});
    journal.Append({Entry(FileA, "S", "b", "3")});
    journal.Append({Entry(FileB, "T", "b", "4")});
    // Clear rewrites the journal: FileB's two records stay in their first order, and the byte
    // comparison shows FileA's records are removed, not just hidden.
    journal.Clear(FileA);
    QCOMPARE(readBytes(journalPath()), TLngJournal::Record(Entry(FileB, "S", "a", "2"))
                                           + TLngJournal::Record(Entry(FileB, "T", "b", "4")));
    QCOMPARE(journal.EntriesOf(FileA), {});
    // No temporary file is left beside it.
    QCOMPARE(entriesOf(FDir->path()), QStringList{"velmora.journal"});
    // Appending goes on after the rewrite.
    journal.Append({Entry(FileA, "S", "c", "5")});
    QCOMPARE(journal.EntriesOf(FileA), QList{Entry(FileA, "S", "c", "5")});
    QCOMPARE(journal.EntriesOf(FileB).size(), 2);
}

void TestLngJournal::clearLastFileRemovesJournal()
{
    const TLngJournal journal(journalPath());
    journal.Clear(FileA);   // no journal: nothing to do
    QVERIFY(!QFile::exists(journalPath()));
    journal.Append({Entry(FileA, "S", "a", "1")});
    // A torn record of the cleared file goes with it.
    QFile file(journalPath());
    QVERIFY(file.open(QIODevice::Append));
    // chopped(3) drops the last three bytes, leaving a torn record after the whole one.
    file.write(TLngJournal::Record(Entry(FileA, "S", "b", "2")).chopped(3));
    file.close();
    // With no other file's records left, Clear deletes the journal rather than keeping an empty
    // file, and the torn bytes go with it.
    journal.Clear(FileA);
    QVERIFY(!QFile::exists(journalPath()));
}

void TestLngJournal::appendFailure_data()
{
    QTest::addColumn<QString>("path");   // "<dir>" stands for the temporary folder
    QTest::addColumn<QString>("reason");
    QTest::newRow("folder at the path") << "<dir>" << "Is a directory";
    QTest::newRow("missing folder") << "<dir>/none/velmora.journal" << "No such file or directory";
    QTest::newRow("full disk") << "/dev/full" << "No space left on device";
}

void TestLngJournal::appendFailure()
{
    QFETCH(QString, path);
    QFETCH(QString, reason);
    // The temporary folder is only known at run time, so its path is put in here.
    path.replace(QStringLiteral("<dir>"), FDir->path());
    try {
        TLngJournal(path).Append({Entry(FileA, "S", "a", "1")});
        QFAIL("no error");
    } catch (const EFileError &Error) {
        QCOMPARE(Error.message(),
                 QStringLiteral("Cannot write the recovery journal \"%1\". %2").arg(path, reason));
    }
}

void TestLngJournal::failedClearKeepsJournal()
{
    const TLngJournal journal(journalPath());
    journal.Append({Entry(FileA, "S", "a", "1"), Entry(FileB, "S", "a", "2")});
    const QByteArray before = readBytes(journalPath());
    // System returns the table of system calls the atomic file goes through; replacing rename
    // makes the last step of Clear's rewrite fail with EIO.
    TAtomicFile::TSystem &system = TAtomicFile::System();
    const TAtomicFile::TSystem saved = system;
    system.rename = [](const char *, const char *) {
        errno = EIO;
        return -1;
    };
    bool thrown = false;
    try {
        journal.Clear(FileA);
    } catch (const EFileError &Error) {
        thrown = Error.message().startsWith(
            QStringLiteral("Cannot write the recovery journal \"%1\".").arg(journalPath()));
    }
    // The table is restored before QVERIFY, which returns on failure and would otherwise leave
    // rename broken for the tests that follow.
    system = saved;
    QVERIFY(thrown);
    // After the failed rename the journal is byte for byte as before, so neither file's record was
    // lost.
    QCOMPARE(readBytes(journalPath()), before);
}

void TestLngJournal::fit()
{
    const QString reference = FDir->filePath(QStringLiteral("ref.lng"));
    writeBytes(reference, "[Main]\r\nCaption=Hello\r\nWidth=10\r\n[Other]\r\nk=v\r\n");
    TLngIniFile file(reference);
    const QList<TLngJournalEntry> entries{
        Entry(FileA, "Main", "Caption", "Bonjour"),
        Entry(FileA, "Main", "Gone", "x"),
        Entry(FileA, "Removed", "k", "y"),
        Entry(FileA, "other", "K", "z"),
        Entry(FileA, "Main", "Width", ""),
    };
    const TLngJournalFit fit = FitJournal(file, entries);
    // Caption fits as written; Gone names a key and Removed a section the reference lacks, so both
    // go to Gone unchanged and in order; other/K fits with the reference's section spelling Other
    // but keeps its key K although the reference writes k; an empty Width still fits.
    const QList<TLngJournalEntry> fitting{Entry(FileA, "Main", "Caption", "Bonjour"),
                                          Entry(FileA, "Other", "K", "z"),
                                          Entry(FileA, "Main", "Width", "")};
    QCOMPARE(fit.Fitting, fitting);
    const QList<TLngJournalEntry> gone{entries[1], entries[2]};
    QCOMPARE(fit.Gone, gone);
}

// Runs the tests without creating any application object.
QTEST_APPLESS_MAIN(TestLngJournal)
#include "tst_lngjournal.moc"
