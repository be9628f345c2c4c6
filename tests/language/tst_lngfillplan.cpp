// The plan of filling identical texts: which rows of the edited sheet and which entries of the
// other sheets get which translation, made without any window.
#include "LngFillPlan.h"
#include "LngSuggestions.h"
#include "LngTally.h"
#include "TLngSheetPair.h"
#include "TestFiles.h"
#include "UProject.h"

#include <QDir>
#include <QHash>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

// Main and Last have untranslated entries whose texts Menu translates; "Quitter" and "Aide" are
// translated nowhere.
const QByteArray Reference = "[Main]\r\nOpen=Ouvrir\r\nClose=Fermer\r\n"
                             "[Menu]\r\nOpen=Ouvrir\r\nQuit=Quitter\r\n"
                             "[Last]\r\nAgain=Ouvrir\r\nBye=Fermer\r\nHelp=Aide\r\n";
const QByteArray Translation = "[Menu]\r\nOpen=Open\r\n";

// A project in Dir: the reference file Translate/T.lng and the translation T.lng.
std::unique_ptr<TLngProject> MakeProject(const QTemporaryDir &Dir, const QByteArray &Reference,
                                         const QByteArray &Translation)
{
    const QString folder = Dir.path() + QLatin1Char('/');
    QDir().mkpath(folder + QStringLiteral("Translate"));
    TestFiles::writeBytes(folder + QStringLiteral("Translate/T.lng"), Reference);
    TestFiles::writeBytes(folder + QStringLiteral("T.lng"), Translation);
    return std::make_unique<TLngProject>(folder + QStringLiteral("T.lng"), folder);
}

// The plan for Project with the sheet Edited (-1: none) shown for editing, its rows holding
// Typed (row -> text) over the project's texts, as the window keeps its suggestions and states;
// with RepeatsKnown, given each sheet's repeated keys as the counts found them (as the window
// gives them once a project has been shown).
TLngFillPlan PlanFor(TLngProject &Project, int Edited, const QHash<int, QString> &Typed = {},
                     bool RepeatsKnown = false)
{
    const QStringList sheets = Project.FOriginal.FSheets;
    TLngSuggestions suggestions;
    std::vector<TLngSheetStats> tallies;
    std::vector<std::vector<qint32>> repeats(sheets.size());
    for (qsizetype i = 0; i < sheets.size(); ++i) {
        suggestions.AddSheet(Project, sheets[i]);
        std::vector<qint8> states;
        tallies.push_back(TLngSheetStats::Count(TLngSheetPair(Project, sheets[i]), states, repeats[size_t(i)]));
    }
    TLngFillPlan::TEditedRows rows;
    if (Edited >= 0) {
        Project.SelectSheet(sheets[Edited]);
        for (int row = 0; row < Project.EntryCount(); ++row) {
            const QString reference = Project.GetOriginal(row);
            QString text = Project.GetTranslation(row);
            if (Typed.contains(row)) {
                suggestions.Remove(reference, text);
                text = Typed[row];
                suggestions.Add(reference, text);
            }
            rows.References.append(reference);
            rows.Untranslated.append(EntryStateOf(reference, text) == TEntryState::Untranslated);
        }
    }
    return TLngFillPlan::Make(Project, sheets, tallies, Edited, rows, suggestions, nullptr,
                              RepeatsKnown ? &repeats : nullptr);
}

// Each row of a table twice: the plan made as a fill started before the counts would make it,
// and with the sheets' repeated keys known from them (those without any are not told apart
// again): the same entries must get the same texts on the same lines either way.
template<class F>
void BothWays(F AddRows)
{
    for (const bool known : {false, true})
        AddRows(known, known ? ", repeated keys known" : "");
}

// "row=text;..." of the edited sheet's rows.
QString RowsOf(const TLngFillPlan &Plan)
{
    QStringList rows;
    for (const TLngFillPlan::TRow &row : Plan.Rows)
        rows << QStringLiteral("%1=%2").arg(row.Row).arg(row.Text);
    return rows.join(u';');
}

// "sheet/key=text;..." of the other sheets' entries, the sheet by its name.
QString EntriesOf(const TLngFillPlan &Plan, const QStringList &Sheets)
{
    QStringList entries;
    for (const TLngFillPlan::TEntry &entry : Plan.Entries)
        entries << QStringLiteral("%1/%2=%3").arg(Sheets[entry.Sheet], entry.Key, entry.Text);
    return entries.join(u';');
}

} // namespace

class TestLngFillPlan : public QObject
{
    Q_OBJECT

private slots:
    // Which rows and entries get which text; the entries then go into the translation document.
    void plan_data()
    {
        QTest::addColumn<int>("edited");
        QTest::addColumn<QHash<int, QString>>("typed");
        QTest::addColumn<QString>("rows");
        QTest::addColumn<QString>("entries");
        QTest::addColumn<bool>("repeatsKnown");
        BothWays([](bool known, const char *how) {
            QTest::addRow("the edited sheet through its rows, the others through the document%s", how)
                << 0 << QHash<int, QString>{} << "0=Open" << "Last/Again=Open" << known;
            QTest::addRow("no sheet edited%s", how)
                << -1 << QHash<int, QString>{} << "" << "Main/Open=Open;Last/Again=Open" << known;
            QTest::addRow("a text typed in the edited sheet fills the others%s", how)
                << 0 << QHash<int, QString>{{1, QStringLiteral("Close")}} << "0=Open"
                << "Last/Again=Open;Last/Bye=Close" << known;
            QTest::addRow("a typed row is not filled%s", how)
                << 0 << QHash<int, QString>{{0, QStringLiteral("Open up")}} << ""
                << "Last/Again=Open" << known;
            QTest::addRow("blanks typed are untranslated%s", how)
                << 0 << QHash<int, QString>{{0, QStringLiteral("  ")}} << "0=Open"
                << "Last/Again=Open" << known;
            // Windows-1252 has no omega: written into Last, it would fail every later save.
            QTest::addRow("a typed text the file cannot carry stays out of other sheets%s", how)
                << 0 << QHash<int, QString>{{1, QStringLiteral("\u03A9 close")}} << "0=Open"
                << "Last/Again=Open" << known;
            QTest::addRow("another sheet edited%s", how)
                << 2 << QHash<int, QString>{} << "0=Open" << "Main/Open=Open" << known;
        });
    }
    void plan()
    {
        QFETCH(int, edited);
        using TTyped = QHash<int, QString>;
        QFETCH(TTyped, typed);
        QFETCH(QString, rows);
        QFETCH(QString, entries);
        QFETCH(bool, repeatsKnown);
        QTemporaryDir dir;
        auto project = MakeProject(dir, Reference, Translation);
        const TLngFillPlan plan = PlanFor(*project, edited, typed, repeatsKnown);
        const QStringList sheets = project->FOriginal.FSheets;
        QCOMPARE(RowsOf(plan), rows);
        QCOMPARE(EntriesOf(plan, sheets), entries);
        QCOMPARE(plan.Count(), int(plan.Rows.size() + plan.Entries.size()));

        plan.WriteEntries(*project, sheets);
        for (const TLngFillPlan::TEntry &entry : plan.Entries) {
            QCOMPARE(project->FTranslation.ReadValue(sheets[entry.Sheet], entry.Key, {}),
                     entry.Text);
        }
        // The edited sheet's rows are the window's to write.
        for (const TLngFillPlan::TRow &row : plan.Rows) {
            QCOMPARE(project->FTranslation.ReadValue(
                         sheets[edited], project->FOriginal.FEntries.Key(row.Row), {}),
                     QString());
        }
    }

    // A plan stopped before its end is empty, Stopped set: the fill then writes nothing.
    void stopped_data()
    {
        QTest::addColumn<bool>("stop");
        QTest::newRow("stopped") << true;
        QTest::newRow("not stopped") << false;
    }
    void stopped()
    {
        QFETCH(bool, stop);
        QTemporaryDir dir;
        auto project = MakeProject(dir, Reference, Translation);
        const QStringList sheets = project->FOriginal.FSheets;
        TLngSuggestions suggestions;
        std::vector<TLngSheetStats> tallies;
        for (const QString &sheet : sheets) {
            suggestions.AddSheet(*project, sheet);
            tallies.push_back(TLngSheetStats::Count(*project, sheet));
        }
        const std::atomic<bool> flag(stop);
        const TLngFillPlan plan =
            TLngFillPlan::Make(*project, sheets, tallies, -1, {}, suggestions, &flag);
        QCOMPARE(plan.Stopped, stop);
        QCOMPARE(plan.Count(), stop ? 0 : 2);
    }

    // The edited sheet is told from the others by the translation's own rule for names
    // (upper-case forms, one character at a time): names that case folding alone would call
    // alike are other sheets, and are filled; another spelling of the same name is the edited
    // sheet, left to its rows.
    void sheetsToldByTheDocumentsRule_data()
    {
        QTest::addColumn<QString>("edited");
        QTest::addColumn<QString>("other");
        QTest::addColumn<QString>("entries");
        QTest::newRow("sharp s and capital sharp s")
            << QStringLiteral("Straße") << QStringLiteral("STRA\u1E9EE")
            << QStringLiteral("STRA\u1E9EE/C=Open");
        QTest::newRow("k and the Kelvin sign")
            << QStringLiteral("k") << QStringLiteral("\u212A") << QStringLiteral("\u212A/C=Open");
        QTest::newRow("the same name in other letters")
            << QStringLiteral("Menu") << QStringLiteral("MENU") << QString();
    }
    void sheetsToldByTheDocumentsRule()
    {
        QFETCH(QString, edited);
        QFETCH(QString, other);
        QFETCH(QString, entries);
        const QByteArray bom("\xEF\xBB\xBF");
        QTemporaryDir dir;
        auto project = MakeProject(
            dir,
            bom
                + QStringLiteral("[%1]\r\nA=Ouvrir\r\n[%2]\r\nC=Ouvrir\r\n[Autre]\r\nX=Ouvrir\r\n")
                      .arg(edited, other)
                      .toUtf8(),
            bom + "[Autre]\r\nX=Open\r\n");
        const TLngFillPlan plan = PlanFor(*project, 0);
        QCOMPARE(RowsOf(plan), QStringLiteral("0=Open"));
        QCOMPARE(EntriesOf(plan, project->FOriginal.FSheets), entries);
    }

    // Written into the document, the fill leaves each key of a sheet on one line, as writing
    // its entries one by one does: keys that only the reference's case folding keeps apart
    // (a dotless i and an i, both missing from the translation) end on the same line, and keys
    // that only folding joins (the Kelvin sign, the capital sharp s) keep a line each.
    void writesEachKeyOnce_data()
    {
        QTest::addColumn<bool>("referenceUtf8");
        QTest::addColumn<bool>("translationUtf8");
        QTest::addColumn<QStringList>("keys");         // of the sheet Feuille, each "=Ouvrir"
        QTest::addColumn<QString>("existing");         // lines of Feuille in the translation
        QTest::addColumn<QStringList>("written");      // Feuille's lines once saved
        QTest::addColumn<bool>("repeatsKnown");
        BothWays([](bool known, const char *how) {
            QTest::addRow("dotless i, then i%s", how)
                << true << true << QStringList{QStringLiteral("\u0131"), QStringLiteral("i")}
                << QString() << QStringList{QStringLiteral("i=Open")} << known;
            QTest::addRow("i, then dotless i, between others%s", how)
                << true << true
                << QStringList{QStringLiteral("a"), QStringLiteral("Ti"), QStringLiteral("b"),
                               QStringLiteral("T\u0131"), QStringLiteral("c")}
                << QString()
                << QStringList{QStringLiteral("a=Open"), QStringLiteral("T\u0131=Open"),
                               QStringLiteral("b=Open"), QStringLiteral("c=Open")} << known;
            QTest::addRow("dotless i beside a line of i already there%s", how)
                << true << true << QStringList{QStringLiteral("\u0131"), QStringLiteral("x")}
                << QStringLiteral("i=\r\n") << QStringList{QStringLiteral("\u0131=Open"), QStringLiteral("x=Open")} << known;
            QTest::addRow("k and the Kelvin sign%s", how)
                << true << true << QStringList{QStringLiteral("k"), QStringLiteral("\u212A")}
                << QString() << QStringList{QStringLiteral("k=Open"), QStringLiteral("\u212A=Open")} << known;
            QTest::addRow("sharp s and capital sharp s%s", how)
                << true << true << QStringList{QStringLiteral("Stra\u00DFe"), QStringLiteral("STRA\u1E9EE")}
                << QString()
                << QStringList{QStringLiteral("Stra\u00DFe=Open"), QStringLiteral("STRA\u1E9EE=Open")} << known;
            QTest::addRow("keys differing in case, Windows-1252%s", how)
                << false << false << QStringList{QStringLiteral("Cl\u00E9"), QStringLiteral("CL\u00C9")}
                << QString() << QStringList{QStringLiteral("CL\u00C9=Open")} << known;
            QTest::addRow("Windows-1252 reference, UTF-8 translation%s", how)
                << false << true << QStringList{QStringLiteral("\u00FF"), QStringLiteral("Z"), QStringLiteral("z")}
                << QString() << QStringList{QStringLiteral("\u00FF=Open"), QStringLiteral("z=Open")} << known;
            QTest::addRow("UTF-8 reference, Windows-1252 translation%s", how)
                << true << false << QStringList{QStringLiteral("\u00E9"), QStringLiteral("\u00C9"), QStringLiteral("\u0131")}
                << QString() << QStringList{QStringLiteral("\u00C9=Open")} << known;
            QTest::addRow("a key with blanks before the sign%s", how)
                << true << true << QStringList{QStringLiteral("K "), QStringLiteral("K")}
                << QString() << QStringList{QStringLiteral("K=Open")} << known;
            // a line without "=" between two entries (given as part of a key)
            QTest::addRow("a bare line between keys%s", how)
                << false << false << QStringList{QStringLiteral("x=Ouvrir\r\njust words\r\ny")}
                << QString() << QStringList{QStringLiteral("x=Open"), QStringLiteral("y=Open")} << known;
        });
    }
    void writesEachKeyOnce()
    {
        QFETCH(bool, referenceUtf8);
        QFETCH(bool, translationUtf8);
        QFETCH(QStringList, keys);
        QFETCH(QString, existing);
        QFETCH(QStringList, written);
        QFETCH(bool, repeatsKnown);
        const auto encode = [](bool Utf8, const QString &Text) {
            return Utf8 ? QByteArray("\xEF\xBB\xBF") + Text.toUtf8() : Text.toLatin1();
        };
        QString reference = QStringLiteral("[Menu]\r\nOpen=Ouvrir\r\n[Feuille]\r\n");
        for (const QString &key : keys)
            reference += key + QStringLiteral("=Ouvrir\r\n");
        const QString translation = QStringLiteral("[Menu]\r\nOpen=Open\r\n")
                                    + (existing.isEmpty() ? QString() : QStringLiteral("[Feuille]\r\n") + existing);
        QTemporaryDir dir;
        auto project = MakeProject(dir, encode(referenceUtf8, reference), encode(translationUtf8, translation));
        const QStringList sheets = project->FOriginal.FSheets;
        const TLngFillPlan plan = PlanFor(*project, -1, {}, repeatsKnown);
        plan.WriteEntries(*project, sheets);
        project->FTranslation.SaveFile();
        const QString path = dir.path() + QStringLiteral("/T.lng");

        // The same entries written one by one, from the same files.
        QTemporaryDir oneDir;
        auto one = MakeProject(oneDir, encode(referenceUtf8, reference), encode(translationUtf8, translation));
        for (const TLngFillPlan::TEntry &entry : plan.Entries)
            one->FTranslation.WriteValue(sheets[entry.Sheet], entry.Key, entry.Text);
        one->FTranslation.SaveFile();
        QCOMPARE(TestFiles::readBytes(path), TestFiles::readBytes(oneDir.path() + QStringLiteral("/T.lng")));

        TLngDocument saved(path);
        QStringList lines;
        saved.ReadSectionLines(QStringLiteral("Feuille"), lines);
        QCOMPARE(lines, written);
        for (qsizetype a = 0; a < lines.size(); ++a)
            for (qsizetype b = a + 1; b < lines.size(); ++b)
                QVERIFY2(!saved.SameName(lines[a].section(u'=', 0, 0), lines[b].section(u'=', 0, 0)),
                         qPrintable(lines[a] + QStringLiteral(" / ") + lines[b]));
    }
};

QTEST_GUILESS_MAIN(TestLngFillPlan)
#include "tst_lngfillplan.moc"
