// velmora-journal-bench: what the recovery journal adds to typing, set against what a keystroke
// costs anyway.
//
//   velmora-journal-bench [--quick] [--reps N] [--dir FOLDER]
//
// The main window on a sheet of 2,000 entries, its settings file (and so its journal) in the
// work folder (--dir puts it on the disk to measure). Wall time, median of 20 x reps runs:
//   - repaint: after one character typed into the cell editor, the editor and the grid's
//     visible rows painted (QWidget::repaint, at once): what the translator waits for anyway;
//   - commit: after one character typed, the window's commit of that edit: one record written
//     to the journal (held by the system: safe from a kill) and its sync handed to the
//     journal's sync thread;
//   - sync (information): one record appended and synced to the disk (write + fdatasync), the
//     work of that thread, which the translator does not wait for;
//   - fill (information): one commit of 100 edits in one write.
// Runs without a display (QT_QPA_PLATFORM=offscreen unless set otherwise). Prints the times and
// the goal with PASS/FAIL; the exit status says only whether the run itself worked.

#include "BenchSupport.h"
#include "ErrorReport.h"
#include "JournalKeeper.h"
#include "LngGen.h"
#include "LngJournal.h"
#include "ResumeQuestion.h"
#include "TApplication.h"
#include "TSheetGrid.h"
#include "main.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QSysInfo>
#include <QTemporaryDir>

#include <cstdio>
#include <vector>

namespace {

using BenchSupport::Median;

constexpr std::uint64_t kSeed = 20261214;

double WallMs(const QElapsedTimer &Timer)
{
    return double(Timer.nsecsElapsed()) / 1e6;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    TApplication application(argc, argv);
    // A recovery journal left in the folder by an earlier run is dropped, never asked about:
    // a benchmark waits for no answer.
    SetResumeAsker([](const QString &, const QString &) { return false; });
    BenchSupport::TOptions options;
    if (!BenchSupport::ParseOptions(QCoreApplication::arguments().mid(1), {}, options)) {
        std::fprintf(stderr, "usage: velmora-journal-bench [--quick] [--reps N] [--dir FOLDER]\n");
        return 2;
    }
    const int reps = options.reps > 0 ? options.reps : (options.quick ? 3 : 5);
    const int runs = reps * 20;
    QTemporaryDir temp;
    const QString dir = BenchSupport::WorkFolder(temp, options.dir, "velmora-journal-bench");
    if (dir.isEmpty())
        return 1;
    const QString folder = dir + QLatin1Char('/');
    std::printf("velmora-journal-bench: %s, %s, Qt %s, journal in %s, %d runs per figure "
                "(median of wall time)\n",
                qPrintable(QSysInfo::prettyProductName()),
                qPrintable(QSysInfo::currentCpuArchitecture()), qVersion(), qPrintable(dir), runs);

    const QString reference = folder + QStringLiteral("Translate/Sheet.lng");
    const QString translation = folder + QStringLiteral("Work/Sheet.lng");
    LngGen::Stats stats;
    QDir().mkpath(folder + QStringLiteral("Translate"));
    QDir().mkpath(folder + QStringLiteral("Work"));
    if (!LngGen::WriteSheets(reference, {{QStringLiteral("Messages"), 2000}}, kSeed, false, &stats)
        || !LngGen::WriteSheets(translation, {{QStringLiteral("Messages"), 2000}}, kSeed, true,
                                &stats)) {
        std::fprintf(stderr, "velmora-journal-bench: cannot write the files in %s\n",
                     qPrintable(dir));
        return 1;
    }
    TLngTranslate window(folder, folder + QStringLiteral("velmora.ini"));
    window.show();
    if (!RunGuarded([&] { window.OpenProject(translation); }))
        return 1;
    QCoreApplication::processEvents();
    QLineEdit *editor = window.grid->Editor();
    TJournalKeeper *journal = window.Journal();
    if (!editor || !journal) {
        std::fprintf(stderr, "velmora-journal-bench: the window shows no cell editor\n");
        return 1;
    }

    std::vector<double> repaint;
    std::vector<double> commit;
    QElapsedTimer timer;
    for (int i = 0; i < runs; ++i) {
        editor->insert(QStringLiteral("x"));
        timer.start();
        editor->repaint();
        window.grid->viewport()->repaint();
        repaint.push_back(WallMs(timer));
        editor->insert(QStringLiteral("y"));
        timer.start();
        journal->Commit();
        commit.push_back(WallMs(timer));
    }

    const TLngJournal &file = journal->Journal();
    std::vector<double> synced;
    for (int i = 0; i < runs; ++i) {
        timer.start();
        file.Append({{translation, QStringLiteral("Messages"), QStringLiteral("K0"),
                      QStringLiteral("x")}});
        synced.push_back(WallMs(timer));
    }

    QList<TLngJournalEntry> batch;
    for (int i = 0; i < 100; ++i)
        batch.append({translation, QStringLiteral("Messages"), QStringLiteral("K%1").arg(i),
                      QStringLiteral("Texte traduit numéro %1").arg(i)});
    std::vector<double> fill;
    for (int i = 0; i < reps; ++i) {
        timer.start();
        journal->Journal().Append(batch, TLngJournal::TSync::Later);
        fill.push_back(WallMs(timer));
    }
    const qint64 records = TLngJournal::Parse([&] {
        QFile file(journal->Journal().Path());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }()).size();
    if (records != 2 * runs + 100 * reps) {
        std::fprintf(stderr, "velmora-journal-bench: the journal holds %lld records, not %d\n",
                     records, 2 * runs + 100 * reps);
        return 1;
    }

    const double paint = Median(repaint);
    const double append = Median(commit);
    std::printf("\nOne keystroke's repaint (cell editor and grid)  %10.3f ms\n", paint);
    std::printf("Commit of one edit (write, sync handed over)    %10.3f ms  %.2fx  %s "
                "(goal: under the repaint)\n",
                append, append / paint, append < paint ? "PASS" : "FAIL");
    std::printf("Sync of one record (write + fdatasync, thread)  %10.3f ms\n", Median(synced));
    std::printf("Commit of 100 edits in one write (a fill)       %10.3f ms\n", Median(fill));
    return 0;
}
