// velmora-aids-bench: what the translator's aids cost, set against reading the files they
// work on.
//
//   velmora-aids-bench [--quick] [--reps N] [--dir FOLDER]
//
// 1. A project whose reference and translation files are about 100 MB each (10 MB with
//    --quick): reading both files into fresh memory; then, each as the first pass after a
//    reading of its own, the counts of every sheet, the suggestion index, and both in the one
//    pass the window makes.
// 2. The main window on a sheet of 2,000 and of 200,000 entries (20,000 with --quick): one
//    keystroke in the cell editor, which updates the sheet's count, the list's tooltip and the
//    row's tint; the two times should be alike.
// Runs without a display (QT_QPA_PLATFORM=offscreen unless set otherwise). Prints the times and
// the goals with PASS/FAIL; the exit status says only whether the run itself worked.

#include "BenchSupport.h"
#include "ErrorReport.h"
#include "LngGen.h"
#include "LngSuggestions.h"
#include "LngTally.h"
#include "ResumeQuestion.h"
#include "TApplication.h"
#include "TLngSheetPair.h"
#include "TLngSheetPass.h"
#include "TLngSheetStats.h"
#include "TSheetAids.h"
#include "TSheetGrid.h"
#include "UProject.h"
#include "main.h"

#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QSysInfo>
#include <QTemporaryDir>


#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <vector>

namespace {

using BenchSupport::CpuNowMs;
using BenchSupport::FreshCpuMs;
using BenchSupport::Median;
using BenchSupport::Ms;

constexpr std::uint64_t kSeed = 20261214;

// Drops the marker characters of a text, so that what is added to a translation brings none.
QByteArray WithoutMarkers(QByteArray Text)
{
    Text.removeIf([](char c) { return c == '%' || c == '|' || c == '&'; });
    return Text;
}

// Copies the language file From to To line by line, each entry line (one holding "=" outside
// headers and comments) as Edit makes it, given the offset of its "=" and its number counted
// from the top (from 1).
bool RewriteEntries(const QString &From, const QString &To,
                    const std::function<QByteArray(const QByteArray &, qsizetype, qint64)> &Edit)
{
    QFile in(From);
    if (!in.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = in.readAll();
    QByteArray out;
    out.reserve(bytes.size() + bytes.size() / 4);
    qint64 entry = 0;
    qsizetype from = 0;
    while (from < bytes.size()) {
        qsizetype end = bytes.indexOf('\n', from);
        end = end < 0 ? bytes.size() : end + 1;
        const QByteArray line = bytes.mid(from, end - from);
        from = end;
        const qsizetype eq = line.indexOf('=');
        if (eq > 0 && !line.startsWith('[') && !line.startsWith(';'))
            out += Edit(line, eq, ++entry);
        else
            out += line;
    }
    QFile file(To);
    return file.open(QIODevice::WriteOnly) && file.write(out) == out.size();
}

// A translation under way of the reference file at Reference: every third value left empty,
// every fiftieth losing its first "|" (a marker problem), the others running longer than their
// reference text (half its words again, without markers), as translations do; so the
// translation is about as large as the reference.
bool WriteTranslationOf(const QString &Reference, const QString &Translation)
{
    return RewriteEntries(Reference, Translation, [](QByteArray Line, qsizetype Eq, qint64 Entry) {
        if (Entry % 3 == 0)
            return Line.left(Eq + 1) + "\r\n";
        if (Entry % 50 == 0) {
            const qsizetype marker = Line.indexOf('|', Eq);
            if (marker > 0)
                Line.remove(marker, 1);
            return Line;
        }
        const QByteArray value = Line.mid(Eq + 1).trimmed();
        return Line.left(Eq + 1) + value + ' ' + WithoutMarkers(value.left(value.size() / 2)) + "\r\n";
    });
}

// A copy of a language file in which every non-empty value ends in " #" and its entry's number,
// so that no two texts are alike; a translation written line by line from its reference keeps
// their numbers in step.
bool WriteDistinctOf(const QString &From, const QString &To)
{
    return RewriteEntries(From, To, [](const QByteArray &Line, qsizetype Eq, qint64 Entry) {
        const QByteArray value = Line.mid(Eq + 1).trimmed();
        if (value.isEmpty())
            return Line;
        return Line.left(Eq + 1) + value + " #" + QByteArray::number(Entry) + "\r\n";
    });
}

bool MeasureProject(const QString &Folder, int Reps, qint64 Entries);

bool ProjectFigures(const QString &Folder, bool Quick, int Reps)
{
    const QString reference = Folder + QStringLiteral("Translate/Project.lng");
    const QString translation = Folder + QStringLiteral("Work/Project.lng");
    QDir().mkpath(Folder + QStringLiteral("Translate"));
    QDir().mkpath(Folder + QStringLiteral("Work"));
    LngGen::Stats stats;
    QString error;
    const qint64 target = Quick ? 10'000'000 : 100'000'000;
    if (!LngGen::WriteProjectFile(reference, target, kSeed, &stats, &error)
        || !WriteTranslationOf(reference, translation)) {
        std::fprintf(stderr, "velmora-aids-bench: cannot write the files: %s\n", qPrintable(error));
        return false;
    }
    std::printf("\nProject: %d sheets, %lld entries, reference %.1f MB, translation %.1f MB\n",
                stats.sheets, stats.entries, double(stats.bytes) / 1e6,
                double(QFileInfo(translation).size()) / 1e6);
    if (!MeasureProject(Folder, Reps, stats.entries))
        return false;

    // The same project with every text distinct, as in a program whose texts seldom repeat: the
    // generator draws its texts from a small vocabulary, which favours the suggestion index.
    const QString distinct = Folder + QStringLiteral("Distinct/");
    QDir().mkpath(distinct + QStringLiteral("Translate"));
    QDir().mkpath(distinct + QStringLiteral("Work"));
    if (!WriteDistinctOf(reference, distinct + QStringLiteral("Translate/Project.lng"))
        || !WriteDistinctOf(translation, distinct + QStringLiteral("Work/Project.lng"))) {
        std::fprintf(stderr, "velmora-aids-bench: cannot write the files of every text distinct\n");
        return false;
    }
    std::printf("\nThe same, every text distinct (each value followed by its entry's number): "
                "reference %.1f MB, translation %.1f MB\n",
                double(QFileInfo(distinct + QStringLiteral("Translate/Project.lng")).size()) / 1e6,
                double(QFileInfo(distinct + QStringLiteral("Work/Project.lng")).size()) / 1e6);
    return MeasureProject(distinct, Reps, stats.entries);
}

// Reads the project of Folder (Work/Project.lng against Translate/Project.lng) and prints its
// figures; false when the counts did not see Entries entries.
bool MeasureProject(const QString &Folder, int Reps, qint64 Entries)
{
    const QString translation = Folder + QStringLiteral("Work/Project.lng");
    // Each figure is the first pass over a project just read, as when the window opens one:
    // the project is read into fresh memory (the allocator's free pages given back first, as a
    // program that reads its files once starts), then the step runs at once. Each step has a
    // reading of its own, so that none gains from a pass that came before it. The reading is
    // also timed again with the memory of the reading before reused, for information.
    std::vector<double> reads, rereads, countTimes, indexTimes, bothTimes;
    // The window's pass as it runs: the counts on two threads (TLngSheetPass), in CPU time of
    // both and in wall time, beside the wall time of the same on one thread.
    std::vector<double> twoTimes, bothWalls, twoWalls;
    QElapsedTimer wall;
    qint64 counted = 0;
    qsizetype texts = 0;
    auto afterReading = [&](std::vector<double> &Times, const std::function<void(const TLngProject &)> &Step) {
        std::unique_ptr<TLngProject> project;
        reads.push_back(FreshCpuMs([&] { project = std::make_unique<TLngProject>(translation, Folder); }));
        const double start = CpuNowMs();
        Step(*project);
        Times.push_back(CpuNowMs() - start);
        project.reset();
        const double again = CpuNowMs();
        project = std::make_unique<TLngProject>(translation, Folder);
        rereads.push_back(CpuNowMs() - again);
    };
    for (int r = 0; r < Reps; ++r) {
        afterReading(countTimes, [&](const TLngProject &Project) {
            const QList<TLngSheetStats> all = TLngSheetStats::CountAll(Project);
            counted = 0;
            for (const TLngSheetStats &s : all)
                counted += s.entries;
        });
        afterReading(indexTimes, [&](const TLngProject &Project) {
            TLngSuggestions suggestions;
            for (const QString &sheet : Project.FOriginal.FSheets)
                suggestions.AddSheet(Project, sheet);
            texts = suggestions.Size();
        });
        // What the window does when it shows the project: both from one pairing of each sheet.
        afterReading(bothTimes, [&](const TLngProject &Project) {
            wall.start();
            TLngSuggestions suggestions;
            for (const QString &sheet : Project.FOriginal.FSheets) {
                const TLngSheetPair pair(Project, sheet);
                if (TLngSheetStats::Count(pair).entries < 0)
                    std::abort();
                suggestions.AddSheet(pair);
            }
            bothWalls.push_back(double(wall.nsecsElapsed()) / 1e6);
        });
        afterReading(twoTimes, [&](const TLngProject &Project) {
            wall.start();
            TLngSuggestions suggestions;
            // As the window: the counts keep each entry's state, which the index then reads.
            std::vector<std::vector<qint8>> states(size_t(Project.FOriginal.FSheets.size()));
            TLngSheetPass::Run(
                Project.FOriginal, Project.FTranslation, Project.FOriginal.FSheets,
                [&](qsizetype sheet, const TLngSheetPair &pair) {
                    std::vector<qint8> &s = states[size_t(sheet)];
                    s.assign(size_t(pair.Count()), qint8(TEntryState::Translated));
                    for (int i = 0; i < pair.Count(); ++i) {
                        pair.FetchAhead(i);
                        if (pair.Untranslated(i))
                            s[size_t(i)] = qint8(TEntryState::Untranslated);
                        else if (pair.HasMarkerProblem(i))
                            s[size_t(i)] = qint8(TEntryState::Problem);
                    }
                },
                [&](qsizetype sheet, const TLngSheetPair &pair) {
                    suggestions.AddSheet(pair, states[size_t(sheet)]);
                    states[size_t(sheet)] = {};
                });
            twoWalls.push_back(double(wall.nsecsElapsed()) / 1e6);
        });
    }
    const double read = Median(reads);
    const double reread = Median(rereads);
    const double counts = Median(countTimes);
    const double index = Median(indexTimes);
    const double both = Median(bothTimes);
    auto goal = [&](const char *name, double ms) {
        std::printf("  %-34s %10s ms  %.2fx the read  %s (goal 1x)  %.2fx the read again\n", name,
                    qPrintable(Ms(ms)), ms / read, ms <= read ? "PASS" : "FAIL", ms / reread);
    };
    std::printf("  %-34s %10s ms\n", "read both files (the project)", qPrintable(Ms(read)));
    std::printf("  %-34s %10s ms  (information: the memory of the run before reused)\n",
                "read again", qPrintable(Ms(reread)));
    goal("counts of every sheet", counts);
    goal("suggestion index", index);
    std::printf("  %-34s %10s ms  %.2fx the read                   %.2fx the read again\n",
                "both, one pairing", qPrintable(Ms(both)), both / read, both / reread);
    const double two = Median(twoTimes);
    std::printf("  %-34s %10s ms  %.2fx the read                   %.2fx the read again\n",
                "both, two threads (the window)", qPrintable(Ms(two)), two / read, two / reread);
    std::printf("  %-34s %10s ms  against %s ms on one thread: %.2fx\n",
                "  the same in wall time", qPrintable(Ms(Median(twoWalls))),
                qPrintable(Ms(Median(bothWalls))), Median(twoWalls) / Median(bothWalls));
    std::printf("  (%lld entries counted, %lld distinct translated reference texts)\n",
                counted, qint64(texts));
    return counted == Entries;
}

// The CPU time of one keystroke in the cell editor of a sheet of Entries entries.
double KeystrokeMs(const QString &Folder, int Entries, int Reps)
{
    const QString name = QStringLiteral("Sheet%1.lng").arg(Entries);
    const QString reference = Folder + QStringLiteral("Translate/") + name;
    const QString translation = Folder + QStringLiteral("Work/") + name;
    LngGen::Stats stats;
    if (!LngGen::WriteSheets(reference, {{QStringLiteral("Messages"), Entries}}, kSeed, false,
                             &stats)
        || !LngGen::WriteSheets(translation, {{QStringLiteral("Messages"), Entries}}, kSeed,
                                true, &stats))
        return -1;
    TLngTranslate window(Folder, Folder + QStringLiteral("velmora.ini"));
    window.show();
    if (!RunGuarded([&] { window.OpenProject(translation); }))
        return -1;
    QCoreApplication::processEvents();
    QLineEdit *editor = window.grid->Editor();
    // Each run types "%d" and takes it back with two Backspaces: three edits, which change the
    // row's state (an empty cell becomes translated, a translated one gets a marker problem).
    std::vector<double> times;
    for (int i = 0; i < Reps * 20; ++i) {
        const double start = CpuNowMs();
        editor->insert(QStringLiteral("%d"));
        editor->backspace();
        editor->backspace();
        times.push_back((CpuNowMs() - start) / 3);
    }
    return Median(times);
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
        std::fprintf(stderr, "usage: velmora-aids-bench [--quick] [--reps N] [--dir FOLDER]\n"
                             "  --quick   10 MB files and a sheet of 20,000 entries\n");
        return 2;
    }
    const bool quick = options.quick;
    const int reps = options.reps > 0 ? options.reps : (quick ? 3 : 5);
    const QString &dirOption = options.dir;
    QTemporaryDir temp;
    const QString dir = BenchSupport::WorkFolder(temp, dirOption, "velmora-aids-bench");
    if (dir.isEmpty())
        return 1;
    const QString folder = dir + QLatin1Char('/');
    std::printf("velmora-aids-bench: %s, %s, Qt %s, %d runs per figure (median of CPU time)\n",
                qPrintable(QSysInfo::prettyProductName()),
                qPrintable(QSysInfo::currentCpuArchitecture()), qVersion(), reps);
    if (!ProjectFigures(folder, quick, reps))
        return 1;

    const int big = quick ? 20000 : 200000;
    const double small = KeystrokeMs(folder, 2000, reps);
    const double large = KeystrokeMs(folder, big, reps);
    if (small < 0 || large < 0)
        return 1;
    std::printf("\nOne keystroke in the cell editor (count, tooltip and tint kept up to date)\n");
    std::printf("  sheet of 2,000 entries          %10.3f ms\n", small);
    std::printf("  sheet of %d entries       %10.3f ms  %.2fx  %s (goal: constant, under 2x)\n",
                big, large, large / small, large <= 2 * small ? "PASS" : "FAIL");
    return 0;
}
