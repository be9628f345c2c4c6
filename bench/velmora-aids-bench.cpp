// velmora-aids-bench: what the translator's aids cost, set against reading the files they
// work on.
//
//   velmora-aids-bench [--quick] [--reps N] [--dir FOLDER]
//
// 1. A project whose reference and translation files are about 100 MB each (10 MB with
//    --quick): reading both files; the counts of every sheet; the suggestion index.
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
#include "TApplication.h"
#include "TLngSheetPair.h"
#include "TLngSheetStats.h"
#include "TSheetAids.h"
#include "TSheetGrid.h"
#include "UProject.h"
#include "main.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QSysInfo>
#include <QTemporaryDir>


#include <cstdio>
#include <cstdlib>
#include <functional>
#include <vector>

namespace {

using BenchSupport::CpuNowMs;
using BenchSupport::Median;
using BenchSupport::Ms;

constexpr std::uint64_t kSeed = 20261214;

// The median CPU time of Reps runs of F, in milliseconds.
double Time(int Reps, const std::function<void()> &F)
{
    std::vector<double> times;
    for (int i = 0; i < Reps; ++i) {
        const double start = CpuNowMs();
        F();
        times.push_back(CpuNowMs() - start);
    }
    return Median(times);
}

// A translation under way of the reference file at Reference: every third value left empty,
// every fiftieth losing its first "|" or "%" (a marker problem), the rest kept.
bool WriteTranslationOf(const QString &Reference, const QString &Translation)
{
    QFile in(Reference);
    if (!in.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = in.readAll();
    QByteArray out;
    out.reserve(bytes.size());
    qint64 entry = 0;
    qsizetype from = 0;
    while (from < bytes.size()) {
        qsizetype end = bytes.indexOf('\n', from);
        end = end < 0 ? bytes.size() : end + 1;
        QByteArray line = bytes.mid(from, end - from);
        from = end;
        const qsizetype eq = line.indexOf('=');
        if (eq > 0 && !line.startsWith('[') && !line.startsWith(';')) {
            ++entry;
            if (entry % 3 == 0) {
                line = line.left(eq + 1) + "\r\n";
            } else if (entry % 50 == 0) {
                const qsizetype marker = line.indexOf('|', eq);
                if (marker > 0)
                    line.remove(marker, 1);
            }
        }
        out += line;
    }
    QFile file(Translation);
    return file.open(QIODevice::WriteOnly) && file.write(out) == out.size();
}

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

    const double read = Time(Reps, [&] { TLngProject project(translation, Folder); });
    TLngProject project(translation, Folder);
    qint64 counted = 0;
    const double counts = Time(Reps, [&] {
        const QList<TLngSheetStats> all = TLngSheetStats::CountAll(project);
        counted = 0;
        for (const TLngSheetStats &s : all)
            counted += s.entries;
    });
    qsizetype texts = 0;
    const double index = Time(Reps, [&] {
        TLngSuggestions suggestions;
        for (const QString &sheet : project.FOriginal.FSheets)
            suggestions.AddSheet(project, sheet);
        texts = suggestions.Size();
    });
    // What the window does when it shows the project: both from one pairing of each sheet.
    const double both = Time(Reps, [&] {
        TLngSuggestions suggestions;
        for (const QString &sheet : project.FOriginal.FSheets) {
            const TLngSheetPair pair(project, sheet);
            if (TLngSheetStats::Count(pair).entries < 0)
                std::abort();
            suggestions.AddSheet(pair);
        }
    });
    std::printf("  read both files (the project)   %10s ms\n", qPrintable(Ms(read)));
    std::printf("  counts of every sheet           %10s ms  %.2fx the read  %s (goal 1x)\n",
                qPrintable(Ms(counts)), counts / read, counts <= read ? "PASS" : "FAIL");
    std::printf("  suggestion index                %10s ms  %.2fx the read  %s (goal 1x)\n",
                qPrintable(Ms(index)), index / read, index <= read ? "PASS" : "FAIL");
    std::printf("  both, one pairing (the window) %11s ms  %.2fx the read\n",
                qPrintable(Ms(both)), both / read);
    std::printf("  (%lld entries counted, %lld distinct translated reference texts)\n",
                counted, qint64(texts));
    return counted == stats.entries;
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
