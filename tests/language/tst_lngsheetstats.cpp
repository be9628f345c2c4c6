// The counts of a sheet's entries (translated, untranslated, with a marker problem), read as the
// project reads them for the grid.

#include "KeyTwins.h"
#include "LngFold.h"
#include "LngKeyFold.h"
#include "LngMarkers.h"
#include "TLngDocument.h"
#include "TLngEntries.h"
#include "TLngSheetPair.h"
#include "TLngSheetStats.h"
#include "TestFiles.h"
#include "UProject.h"

#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>

using TestFiles::writeBytes;

Q_DECLARE_METATYPE(TLngSheetStats)

namespace QTest {
template<>
char *toString(const TLngSheetStats &s)
{
    return qstrdup(qPrintable(QStringLiteral("{entries %1, translated %2, untranslated %3, problems %4}")
                                  .arg(s.entries)
                                  .arg(s.translated)
                                  .arg(s.untranslated)
                                  .arg(s.problems)));
}
} // namespace QTest

namespace {

TLngSheetStats stats(qint64 entries, qint64 translated, qint64 problems)
{
    return {entries, translated, entries - translated, problems};
}

// The counts as the window's grid gives them: SelectSheet, then every row's two texts.
TLngSheetStats walk(TLngProject &project, const QString &sheet)
{
    project.SelectSheet(sheet);
    TLngSheetStats s;
    const TLngEntries &entries = project.FOriginal.FEntries;
    QStringList keys;
    for (int i = 0; i < project.EntryCount(); ++i) {
        // A line whose key stands higher up is the same entry as that line.
        if (entries.Line(i).contains(u'=')) {
            const QString key = entries.Key(i);
            if (std::any_of(keys.begin(), keys.end(),
                            [&](const QString &k) { return TLngEntries::SameKey(k, key); }))
                continue;
            keys << key;
        }
        ++s.entries;
        const QString translation = project.GetTranslation(i);
        if (translation.trimmed().isEmpty()) {
            ++s.untranslated;
        } else {
            ++s.translated;
            // Only the fixtures' own markers: enough to tell which text was compared.
            if (project.GetOriginal(i).count(u'%') != translation.count(u'%'))
                ++s.problems;
        }
    }
    return s;
}

} // namespace

class TestLngSheetStats : public QObject
{
    Q_OBJECT

private slots:
    void count_data();
    void count();
    void pairingReadsAsTheProject();
    void windows1252MatchingIsNoLooserThanFolding();
    void entriesFindTheFirstLineOfAKey();
    void countAllInOrder();
    void untranslatedOnBytes_data();
    void untranslatedOnBytes();
    void countEachOnceAtTheLastSection_data();
    void countEachOnceAtTheLastSection();
    void largeShuffledPairing_data();
    void largeShuffledPairing();
    void shuffledPairingNoLongerThanItsReference_data();
    void shuffledPairingNoLongerThanItsReference();
};

void TestLngSheetStats::count_data()
{
    QTest::addColumn<QByteArray>("reference");
    QTest::addColumn<QByteArray>("translation");
    QTest::addColumn<QString>("sheet");
    QTest::addColumn<TLngSheetStats>("expected");

    const QByteArray ref("[Main]\r\na=Open %d\r\nb=Close\r\nc=Quit\r\n");
    QTest::newRow("plain") << ref << QByteArray("[Main]\r\na=Ouvrir %d\r\nb=Fermer\r\n") << "Main"
                           << stats(3, 2, 0);
    QTest::newRow("marker problem") << ref << QByteArray("[Main]\r\na=Ouvrir\r\nc=Quitter\r\n")
                                    << "Main" << stats(3, 2, 1);
    QTest::newRow("blank translation is untranslated")
        << ref << QByteArray("[Main]\r\na=\t\r\nb= \r\n") << "Main" << stats(3, 0, 0);
    QTest::newRow("missing translation sheet") << ref << QByteArray("[Other]\r\na=x\r\n") << "Main"
                                               << stats(3, 0, 0);
    QTest::newRow("empty translation file") << ref << QByteArray() << "Main" << stats(3, 0, 0);
    QTest::newRow("sheet the reference lacks") << ref << QByteArray("[Nope]\r\na=x\r\n") << "Nope"
                                               << stats(0, 0, 0);
    // Both lines of a key read the first line's text and the last translation: one entry.
    QTest::newRow("duplicate keys, once per key")
        << QByteArray("[Main]\r\nk=%d\r\nK=two\r\nx=y\r\n") << QByteArray("[main]\r\nK=%d\r\nk=deux\r\n")
        << "Main" << stats(2, 1, 1);
    QTest::newRow("bare lines read the first \"=\" line")
        << QByteArray("[Main]\r\nbare\r\n=%s\r\n") << QByteArray("[Main]\r\n=%s\r\n") << "Main"
        << stats(2, 2, 0);
    QTest::newRow("bare line without any \"=\" line")
        << QByteArray("[Main]\r\nbare\r\n") << QByteArray("[Main]\r\nbare=x\r\n") << "Main" << stats(1, 0, 0);
    QTest::newRow("second of two reference sections")
        << QByteArray("[Main]\r\na=1\r\n[MAIN]\r\nb=%d\r\nc=3\r\n") << QByteArray("[Main]\r\na=x\r\nb=y\r\n")
        << "Main" << stats(2, 1, 1);
    // A translation holding the reference's keys in order is paired walking both; whatever
    // breaks that order is paired through the translation's key index.
    const QByteArray three("[Main]\r\na=Open %d\r\nb=Close|Hint\r\nc=Quit\r\n");
    QTest::newRow("in order") << three << QByteArray("[Main]\r\na=%d\r\nb=Fermer|Aide\r\nc=\r\n")
                              << "Main" << stats(3, 2, 0);
    QTest::newRow("in order, last key again: the last line counts")
        << three << QByteArray("[Main]\r\na=%d\r\nb=Fermer|Aide\r\nc=Quitter\r\nA=Ouvrir\r\n")
        << "Main" << stats(3, 3, 1);
    QTest::newRow("in order, first key again further on")
        << three << QByteArray("[Main]\r\na=Ouvrir\r\nb=x|y|z\r\nB=Fermer|Aide\r\nc=y\r\n")
        << "Main" << stats(3, 3, 1);
    QTest::newRow("in order, keys in other letter case")
        << QByteArray("[Main]\r\ncl\xe9=%s\r\n\xff=%d\r\n") << QByteArray("[Main]\r\nCL\xc9=%s\r\n\x9f=x\r\n")
        << "Main" << stats(2, 2, 1);
    QTest::newRow("a key missing in the middle") << three << QByteArray("[Main]\r\na=%d\r\nc=Quitter\r\n")
                                                 << "Main" << stats(3, 2, 0);
    QTest::newRow("a key of its own in the middle")
        << three << QByteArray("[Main]\r\na=%d\r\nz=%s\r\nb=x|y\r\nc=z\r\n") << "Main" << stats(3, 3, 0);
    QTest::newRow("keys in another order")
        << three << QByteArray("[Main]\r\nc=Quitter\r\nb=x|y\r\na=Ouvrir\r\n") << "Main" << stats(3, 3, 1);
    QTest::newRow("comments and bare lines between")
        << three << QByteArray("[Main]\r\n; a=%d\r\na=Ouvrir\r\nnote\r\nb=x|y\r\nc=z\r\n") << "Main"
        << stats(3, 3, 1);
    QTest::newRow("more translation lines than entries")
        << QByteArray("[Main]\r\na=%d\r\n") << QByteArray("[Main]\r\na=%d\r\nb=x\r\n") << "Main"
        << stats(1, 1, 0);
    QTest::newRow("windows-1252 reference, utf-8 translation")
        << QByteArray("[Fen\xeatre]\r\ncl\xe9=Cl\xe9 %s\r\nz=\xe9t\xe9\r\n")
        << QByteArray("\xef\xbb\xbf[FEN\xc3\x8aTRE]\r\nCL\xc3\x89=Key\r\n") << QString::fromUtf8("Fenêtre")
        << stats(2, 1, 1);
    QTest::newRow("utf-8 reference, windows-1252 translation")
        << QByteArray("\xef\xbb\xbf[Fen\xc3\xaatre]\r\ncl\xc3\xa9=Cl\xc3\xa9 %s\r\n")
        << QByteArray("[fen\xeatre]\r\nCL\xc9=%s\r\n") << QString::fromUtf8("Fenêtre") << stats(1, 1, 0);
}

void TestLngSheetStats::count()
{
    QFETCH(QByteArray, reference);
    QFETCH(QByteArray, translation);
    QFETCH(QString, sheet);
    QFETCH(TLngSheetStats, expected);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    writeBytes(dir.filePath("ref.lng"), reference);
    writeBytes(dir.filePath("tr.lng"), translation);
    TLngProject project(TReferencePath{dir.filePath("ref.lng")}, dir.filePath("tr.lng"));
    project.SelectSheet(QStringLiteral("Other"));

    QCOMPARE(TLngSheetStats::Count(project, sheet), expected);
    // Counting leaves the shown sheet as it was.
    QCOMPARE(project.FSheet, QStringLiteral("Other"));
    QCOMPARE(project.EntryCount(), 0);
    // The grid's rows give the same figures.
    QCOMPARE(walk(project, sheet), expected);
}

// Many sheets made at random from keys that differ only in case (in the Windows-1252 letters
// too), each translation its reference's keys in order with now and then one change (a key
// dropped, repeated, moved, added, its case changed, a comment or bare line between): the
// pairing reads every entry as the project does.
void TestLngSheetStats::pairingReadsAsTheProject()
{
    const QList<QByteArray> keys{"a", "A", "b", "B", "cl\xe9", "CL\xc9", "\xff", "\x9f", "\xb5",
                                 "\xdf", "k1", "K1", "x y", ""};
    QRandomGenerator random(20261214);
    QByteArray reference;
    QByteArray translation;
    QStringList sheets;
    for (int sheet = 0; sheet < 400; ++sheet) {
        const QByteArray name = "S" + QByteArray::number(sheet);
        sheets << QString::fromLatin1(name);
        QList<QByteArray> refKeys;
        // Now and then a long sheet of keys mostly distinct, whose translation is shuffled in its
        // first half: long runs of look-ups that the line after the last one found misses.
        const bool isLong = sheet % 50 == 7;
        const int count = isLong ? 200 + int(random.bounded(100)) : int(random.bounded(6));
        for (int i = 0; i < count; ++i)
            refKeys << (isLong && random.bounded(10) ? "key" + QByteArray::number(i) : keys[random.bounded(int(keys.size()))]);
        reference += "[" + name + "]\r\n";
        for (const QByteArray &k : std::as_const(refKeys))
            reference += k + "=R" + QByteArray::number(random.bounded(3)) + " %d\r\n";
        QList<QByteArray> trLines;
        for (const QByteArray &k : std::as_const(refKeys))
            trLines << k + "=T" + QByteArray::number(random.bounded(4)) + (random.bounded(2) ? " %d" : "");
        if (isLong)
            std::shuffle(trLines.begin(), trLines.begin() + trLines.size() / 2, random);
        if (!trLines.isEmpty() && random.bounded(2)) {
            const int at = int(random.bounded(int(trLines.size())));
            switch (random.bounded(6)) {
            case 0: trLines.removeAt(at); break;
            case 1: trLines.append(trLines[at].first(trLines[at].indexOf('=')) + "=again"); break;
            case 2: trLines.move(at, int(random.bounded(int(trLines.size())))); break;
            case 3: trLines.insert(at, keys[random.bounded(int(keys.size()))] + "=extra %s"); break;
            case 4: trLines[at] = trLines[at].toUpper(); break;
            default: trLines.insert(at, random.bounded(2) ? QByteArray("; a=%d") : QByteArray("bare")); break;
            }
        }
        translation += "[" + name + "]\r\n";
        for (const QByteArray &l : std::as_const(trLines))
            translation += l + "\r\n";
    }
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    writeBytes(dir.filePath("ref.lng"), reference);
    writeBytes(dir.filePath("tr.lng"), translation);
    TLngProject project(TReferencePath{dir.filePath("ref.lng")}, dir.filePath("tr.lng"));
    for (const QString &sheet : std::as_const(sheets)) {
        const TLngSheetPair pair(project, sheet);
        project.SelectSheet(sheet);
        QCOMPARE(pair.Count(), project.EntryCount());
        for (int i = 0; i < pair.Count(); ++i) {
            QCOMPARE(pair.Translation(i), project.GetTranslation(i));
            QCOMPARE(pair.Original(i), project.GetOriginal(i));
            QCOMPARE(pair.HasMarkerProblem(i),
                     !IsUntranslated(pair.Translation(i))
                         && !CheckMarkers(project.GetOriginal(i), project.GetTranslation(i)).isEmpty());
        }
    }
}

void TestLngSheetStats::windows1252MatchingIsNoLooserThanFolding()
{
    // Pairing a translation in order relies on it: keys the reference keeps apart stay apart.
    QVERIFY(LngKeyFold::AnsiUpperImpliesFolded());
}

// Each line reads the first line whose key folds as its own, as a comparison of every pair
// of keys finds it; look-ups by a key given as a string find the same lines afterwards.
void TestLngSheetStats::entriesFindTheFirstLineOfAKey()
{
    const QList<QByteArray> keys{"a", "A", "cl\xe9", "CL\xc9", "\xb5", "\xdf", "k1",
                                 "LongKeyName\xc9t\xe9", "longkeyname\xe9T\xc9",
                                 "longkeyname\xe9T\xc8", "Twelve_bytes", "TWELVE_BYTES", "x y", ""};
    QRandomGenerator random(20261215);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    for (int round = 0; round < 50; ++round) {
        QList<QByteArray> lines;
        const int count = 1 + int(random.bounded(12));
        for (int i = 0; i < count; ++i) {
            const QByteArray key = keys[random.bounded(int(keys.size()))];
            lines << (random.bounded(8) ? key + "=v" + QByteArray::number(i) : "bare" + QByteArray::number(i));
        }
        QByteArray file = "[S]\r\n";
        for (const QByteArray &l : std::as_const(lines))
            file += l + "\r\n";
        const QString path = dir.filePath(QStringLiteral("e%1.lng").arg(round));
        writeBytes(path, file);
        TLngDocument document(path);
        TLngEntries entries;
        entries.Assign(document.SectionLines(QStringLiteral("S")));
        QCOMPARE(entries.Count(), count);

        bool distinct = true;
        for (int i = 0; i < count; ++i) {
            const bool bare = !lines[i].contains('=');
            distinct = distinct && !bare;
            // A bare line reads as the empty key.
            const LngFold::TKey key = bare ? LngFold::TKey{LngFold::TRule::Ansi, LngFold::TName(QByteArrayView(""))}
                                           : entries.KeyOf(i);
            qint32 first = -1;
            for (int j = 0; j < count && first < 0; ++j)
                if (lines[j].contains('=') && LngKeyFold::Same(LngFold::TRule::Ansi, entries.KeyOf(j).name, key.name))
                    first = j;
            if (!bare && first != i)
                distinct = false;
            QCOMPARE(entries.ValueLineOfKey(i), first);
        }
        QCOMPARE(entries.KeysDistinct(), distinct);
        for (int i = 0; i < count; ++i)
            if (lines[i].contains('='))
                QCOMPARE(entries.Value(entries.Key(i)), entries.ValueOfKey(i));
    }
}

void TestLngSheetStats::countAllInOrder()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    writeBytes(dir.filePath("ref.lng"), "[::Projet Info::]\r\nAuthor=A\r\n[B]\r\nx=one\r\ny=two\r\n"
                                        "[A]\r\nx=%d\r\n[Empty]\r\n");
    writeBytes(dir.filePath("tr.lng"), "[A]\r\nx=un\r\n[B]\r\ny=deux\r\n");
    const TLngProject project(TReferencePath{dir.filePath("ref.lng")}, dir.filePath("tr.lng"));

    const QList<TLngSheetStats> all = TLngSheetStats::CountAll(project);
    QCOMPARE(all, (QList<TLngSheetStats>{stats(2, 1, 0), stats(1, 1, 1), stats(0, 0, 0)}));
    TLngSheetStats total;
    for (const TLngSheetStats &s : all)
        total += s;
    QCOMPARE(total, stats(3, 2, 1));
}

// The blank rule read straight from a value's bytes: its first byte decides at once when it is
// printable ASCII, the rest take the whole rule (blanks up to U+0020, the spaces of Unicode).
void TestLngSheetStats::untranslatedOnBytes_data()
{
    QTest::addColumn<bool>("utf8");
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<bool>("untranslated");

    for (const bool utf8 : {false, true}) {
        const char *const form = utf8 ? "utf-8: " : "windows-1252: ";
        auto row = [&](const char *name, const QByteArray &value, bool untranslated) {
            QTest::newRow(qPrintable(QString::fromLatin1(form) + QLatin1String(name))) << utf8 << value << untranslated;
        };
        row("empty", "", true);
        row("blanks", " \t ", true);
        row("control characters", "\x01\x1f", true);
        row("a letter", "x", false);
        row("after blanks", "  x", false);
        row("tilde", "~", false);
        row("exclamation mark", "!", false);
        row("delete", "\x7f", false);
        row("blanks, then delete", " \x7f", false);
    }
    QTest::newRow("windows-1252: no-break space") << false << QByteArray("\xa0") << true;
    QTest::newRow("windows-1252: no-break space, then a letter") << false << QByteArray("\xa0x") << false;
    QTest::newRow("windows-1252: accented letter") << false << QByteArray("\xe9t\xe9") << false;
    QTest::newRow("utf-8: no-break space and ideographic space") << true << QByteArray("\xc2\xa0 \xe3\x80\x80") << true;
    QTest::newRow("utf-8: narrow no-break space, then a letter") << true << QByteArray("\xe2\x80\xafx") << false;
    QTest::newRow("utf-8: accented letter") << true << QByteArray("\xc3\xa9t\xc3\xa9") << false;
}

void TestLngSheetStats::untranslatedOnBytes()
{
    QFETCH(bool, utf8);
    QFETCH(QByteArray, value);
    QFETCH(bool, untranslated);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QByteArray bom = utf8 ? QByteArray("\xef\xbb\xbf") : QByteArray();
    writeBytes(dir.filePath("ref.lng"), bom + "[Main]\r\na=Open\r\nb=Close\r\n");
    writeBytes(dir.filePath("tr.lng"), bom + "[Main]\r\na=" + value + "\r\nb=Fermer\r\n");
    const TLngProject project(TReferencePath{dir.filePath("ref.lng")}, dir.filePath("tr.lng"));
    const TLngSheetPair pair(project, QStringLiteral("Main"));
    QCOMPARE(pair.Count(), 2);
    QCOMPARE(pair.Untranslated(0), untranslated);
    QCOMPARE(IsUntranslated(pair.Translation(0)), untranslated);
    QVERIFY(!pair.Untranslated(1));
    const TLngSheetStats counted = TLngSheetStats::Count(pair);
    QCOMPARE(counted.untranslated, untranslated ? 1 : 0);
    QCOMPARE(counted.translated, untranslated ? 1 : 2);
}

// Every sheet of the reference handed over once, in order, at the last section of its name
// (the one read), whether the names stand once each or not.
void TestLngSheetStats::countEachOnceAtTheLastSection_data()
{
    QTest::addColumn<QByteArray>("reference");
    QTest::addColumn<QStringList>("handed");
    QTest::addColumn<QList<qint64>>("entries");

    QTest::newRow("names once each")
        << QByteArray("[::Projet Info::]\r\nAuthor=A\r\n[B]\r\nx=1\r\n[A]\r\nx=1\r\ny=2\r\n[C]\r\n")
        << QStringList{"B", "A", "C"} << QList<qint64>{1, 2, 0};
    QTest::newRow("a name again, in other case")
        << QByteArray("[A]\r\nx=1\r\n[B]\r\nx=1\r\n[a]\r\nx=1\r\ny=2\r\nz=3\r\n[C]\r\n")
        << QStringList{"B", "a", "C"} << QList<qint64>{1, 3, 0};
    QByteArray many;
    QStringList names;
    QList<qint64> counts;
    for (int k = 0; k < 40; ++k) {
        many += "[S" + QByteArray::number(k) + "]\r\nx=1\r\n";
        names << QStringLiteral("S%1").arg(k);
        counts << 1;
    }
    QTest::newRow("many names once each") << many << names << counts;
    names.removeFirst();
    counts.removeFirst();
    names << "s0";
    counts << 2;
    QTest::newRow("many names, the first again at the end") << many + "[s0]\r\nx=1\r\ny=2\r\n" << names << counts;
}

void TestLngSheetStats::countEachOnceAtTheLastSection()
{
    QFETCH(QByteArray, reference);
    QFETCH(QStringList, handed);
    QFETCH(QList<qint64>, entries);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    writeBytes(dir.filePath("ref.lng"), reference);
    writeBytes(dir.filePath("tr.lng"), "[B]\r\nx=un\r\n");
    const TLngDocument ref(dir.filePath("ref.lng"));
    const TLngDocument tr(dir.filePath("tr.lng"));
    QStringList names;
    QList<qint64> counts;
    // Twice: the second pass finds the sections through the index built meanwhile.
    for (int pass = 0; pass < 2; ++pass) {
        names.clear();
        counts.clear();
        TLngSheetStats::CountEach(ref, tr, [&](const QString &sheet, const TLngSheetStats &s) {
            names << sheet;
            counts << s.entries;
        });
        QCOMPARE(names, handed);
        QCOMPARE(counts, entries);
    }
}

void TestLngSheetStats::largeShuffledPairing_data()
{
    QTest::addColumn<bool>("utf8");
    QTest::newRow("windows-1252") << false;
    QTest::newRow("utf-8 translation") << true;
}

void TestLngSheetStats::largeShuffledPairing()
{
    // A sheet of many thousands of keys whose translation is shuffled (paired by sorting both
    // sides by key hash), with keys standing again in another case, keys missing and extra,
    // lines without "=", and two keys of the same hash: every entry reads the translation the
    // document gives it, and every line is hidden by the next line of its key.
    QFETCH(bool, utf8);
    const LngFold::TRule rule = utf8 ? LngFold::TRule::Unicode : LngFold::TRule::Ansi;
    const auto hashOf = [&](const QByteArray &key) { return LngFold::Hash(rule, LngFold::TName(QByteArrayView(key))); };
    // Two keys of one hash, found among many.
    const auto [twin1, twin2] = KeysOfOneHash(hashOf);
    QVERIFY(!twin1.isEmpty());
    QCOMPARE(hashOf(twin1), hashOf(twin2));

    QRandomGenerator random(20261218);
    const int count = 80000;
    QList<QByteArray> refKeys;
    for (int i = 0; i < count; ++i)
        refKeys << "key" + QByteArray::number(i) + (utf8 ? "\xc3\xa9" : "\xe9");
    // Both twins in the reference, one of them only in the translation; a third key of a hash
    // met once, whose one line has another key.
    refKeys.insert(100, twin1);
    refKeys.insert(200, twin2);
    QList<QByteArray> trLines;
    for (int i = 0; i < refKeys.size(); ++i) {
        const QByteArray &k = refKeys[i];
        if (k == twin1 || i % 97 == 5)
            continue;   // missing
        trLines << k + "=T" + QByteArray::number(i) + (i % 3 ? " %d" : "");
        if (i % 50 == 7)
            trLines << k.toUpper() + "=again" + QByteArray::number(i);   // the key again, later
        if (i % 1000 == 9)
            trLines << "extra" + QByteArray::number(i) + "=x";
        if (i % 1000 == 11)
            trLines << "bare line";
    }
    std::shuffle(trLines.begin(), trLines.end(), random);
    QByteArray reference = "[S]\r\n";
    for (int i = 0; i < refKeys.size(); ++i)
        reference += refKeys[i] + "=R" + QByteArray::number(i) + " %d\r\n";
    QByteArray translation = utf8 ? "\xEF\xBB\xBF[S]\r\n" : "[S]\r\n";
    for (const QByteArray &l : std::as_const(trLines))
        translation += l + "\r\n";
    if (!utf8) {
        // A non-ASCII key read as Windows-1252 on both sides.
        QVERIFY(!reference.contains("\xc3"));
    }
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    writeBytes(dir.filePath("ref.lng"), utf8 ? "\xEF\xBB\xBF" + reference : reference);
    writeBytes(dir.filePath("tr.lng"), translation);
    TLngProject project(TReferencePath{dir.filePath("ref.lng")}, dir.filePath("tr.lng"));
    const TLngSheetPair pair(project, QStringLiteral("S"));
    project.SelectSheet(QStringLiteral("S"));
    QCOMPARE(pair.Count(), project.EntryCount());
    int found = 0;
    for (int i = 0; i < pair.Count(); ++i) {
        // The document looks a key up line by line: every entry of the shapes above (the twins
        // among the first 300, a missing key, a key again) and a sample of the others, so that
        // the test stays quick.
        if (i < 300 || i % 97 == 5 || i % 50 == 7 || i % 1000 < 12 || i % 31 == 0)
            QCOMPARE(pair.Translation(i), project.GetTranslation(i));
        found += pair.TranslationLine(i) >= 0;
    }
    QCOMPARE(found, int(refKeys.size()) - 1 - (count + 96) / 97);

    // Each line hidden by the next line of its key, the keys compared without regard to case.
    const TLngSheetLines &lines = pair.TranslationLines();
    QHash<QString, qint32> lastOf;
    std::vector<qint32> hiddenBy(lines.lines.size(), -1);
    for (qint32 j = qint32(lines.lines.size()) - 1; j >= 0; --j) {
        const QByteArray line = trLines[j];
        const qsizetype eq = line.indexOf('=');
        if (eq < 0)
            continue;
        const QString key = (utf8 ? QString::fromUtf8(line.first(eq)) : QString::fromLatin1(line.first(eq))).toLower();
        hiddenBy[size_t(j)] = lastOf.value(key, -1);
        lastOf[key] = j;
    }
    QCOMPARE(qsizetype(lines.lines.size()), trLines.size());
    for (qint32 j = 0; j < qint32(lines.lines.size()); ++j)
        QVERIFY2(pair.HiddenBy(j) == hiddenBy[size_t(j)], qPrintable(QString::number(j)));
    // The counts: every entry, and those that found a line (no translation here is blank). The
    // window's walk over the document would look each key up line by line; the small shapes of
    // count() compare the two.
    const TLngSheetStats stats = TLngSheetStats::Count(pair);
    QCOMPARE(stats.entries, qint64(refKeys.size()));
    QCOMPARE(stats.translated, qint64(found));
}

void TestLngSheetStats::shuffledPairingNoLongerThanItsReference_data()
{
    QTest::addColumn<int>("missingEvery");
    // Each key of every hundredth entry stands twice, and as many keys are missing: as many
    // lines as entries. Then one key in eight missing: fewer lines.
    QTest::newRow("as many lines as entries") << 100;
    QTest::newRow("fewer lines than entries") << 8;
}

void TestLngSheetStats::shuffledPairingNoLongerThanItsReference()
{
    // A large reference sorts its keys by hash for its repeated keys, and hands its lists on to
    // the pairing of a shuffled translation that fits in them: every entry still reads the
    // last line of its key in the file, and a missing key reads nothing.
    QFETCH(int, missingEvery);
    const int count = 80000;
    QList<QByteArray> trLines;
    for (int i = 0; i < count; ++i) {
        const QByteArray key = "key" + QByteArray::number(i);
        if (i % missingEvery == 3)
            continue;
        trLines << key + "=T" + QByteArray::number(i);
        if (i % 100 == 7)
            trLines << key.toUpper() + "=again" + QByteArray::number(i);
    }
    QVERIFY(trLines.size() <= count);
    QVERIFY(trLines.size() >= 65536);   // large enough to be paired by sorting
    QRandomGenerator random(20261215);
    std::shuffle(trLines.begin(), trLines.end(), random);
    QHash<QByteArray, QByteArray> lastValue;   // by key in lower case, in the file's order
    QByteArray translation = "[S]\r\n";
    for (const QByteArray &l : std::as_const(trLines)) {
        translation += l + "\r\n";
        const qsizetype eq = l.indexOf('=');
        lastValue[l.first(eq).toLower()] = l.sliced(eq + 1);
    }
    QByteArray reference = "[S]\r\n";
    for (int i = 0; i < count; ++i)
        reference += "key" + QByteArray::number(i) + "=Reference text " + QByteArray::number(i) + "\r\n";
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    writeBytes(dir.filePath("ref.lng"), reference);
    writeBytes(dir.filePath("tr.lng"), translation);
    const TLngProject project(TReferencePath{dir.filePath("ref.lng")}, dir.filePath("tr.lng"));
    const TLngSheetPair pair(project, QStringLiteral("S"));

    QCOMPARE(pair.Count(), count);
    int found = 0;
    for (int i = 0; i < count; ++i) {
        const QByteArray expected = lastValue.value("key" + QByteArray::number(i));
        QVERIFY2(pair.Translation(i) == QString::fromLatin1(expected), qPrintable(QString::number(i)));
        QCOMPARE(pair.TranslationLine(i) >= 0, !expected.isEmpty());
        found += !expected.isEmpty();
    }
    QCOMPARE(found, count - (count + missingEvery - 4) / missingEvery);
    QCOMPARE(TLngSheetStats::Count(pair), stats(count, found, 0));
}

QTEST_GUILESS_MAIN(TestLngSheetStats)
#include "tst_lngsheetstats.moc"
