// velmora-history-bench: what the window's undo history costs on a large project.
//
//   velmora-history-bench [--quick] [--reps N] [--dir FOLDER]
//
// A project whose reference file is about 100 MB (10 MB with --quick) and whose translation
// leaves every third entry empty, most of which "Remplir les identiques" fills. The window
// opens it; then "Remplir les identiques" runs once, and undo and redo of that one step N
// times each (5, 3 with --quick). Prints the CPU times, the memory the history keeps against
// the size of the texts it carries, and the goals with PASS/FAIL; the exit status says only
// whether the run itself worked. Runs without a display (QT_QPA_PLATFORM=offscreen unless set).

#include "BenchSupport.h"
#include "ErrorReport.h"
#include "LngGen.h"
#include "ResumeQuestion.h"
#include "TApplication.h"
#include "TEditHistory.h"
#include "TSheetAids.h"
#include "TSheetModel.h"
#include "UProject.h"
#include "main.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSysInfo>
#include <QTemporaryDir>

#include <cstdio>
#include <vector>

namespace {

using BenchSupport::CpuNowMs;
using BenchSupport::Median;
using BenchSupport::Ms;

constexpr std::uint64_t kSeed = 20261214;

// The reference file at From as a translation under way: every third entry's value empty, the
// others as they stand (the reference texts repeat, so most empty entries can be filled).
bool WriteTranslationOf(const QString &From, const QString &To)
{
    QFile in(From);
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
        const QByteArrayView line(bytes.constData() + from, end - from);
        from = end;
        const qsizetype eq = line.indexOf('=');
        if (eq > 0 && !line.startsWith('[') && !line.startsWith(';') && ++entry % 3 == 0) {
            out += line.first(eq + 1);
            out += "\r\n";
        } else {
            out += line;
        }
    }
    QFile file(To);
    return file.open(QIODevice::WriteOnly) && file.write(out) == out.size();
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    TApplication application(argc, argv);
    SetResumeAsker([](const QString &, const QString &) { return false; });
    BenchSupport::TOptions options;
    if (!BenchSupport::ParseOptions(QCoreApplication::arguments().mid(1), {}, options)) {
        std::fprintf(stderr, "usage: velmora-history-bench [--quick] [--reps N] [--dir FOLDER]\n"
                             "  --quick   a 10 MB project\n");
        return 2;
    }
    const int reps = options.reps > 0 ? options.reps : (options.quick ? 3 : 5);
    QTemporaryDir temp;
    const QString dir = BenchSupport::WorkFolder(temp, options.dir, "velmora-history-bench");
    if (dir.isEmpty())
        return 1;
    const QString folder = dir + QLatin1Char('/');
    const QString reference = folder + QStringLiteral("Translate/Project.lng");
    const QString translation = folder + QStringLiteral("Work/Project.lng");
    QDir().mkpath(folder + QStringLiteral("Translate"));
    QDir().mkpath(folder + QStringLiteral("Work"));
    LngGen::Stats stats;
    QString error;
    if (!LngGen::WriteProjectFile(reference, options.quick ? 10'000'000 : 100'000'000, kSeed,
                                  &stats, &error)
        || !WriteTranslationOf(reference, translation)) {
        std::fprintf(stderr, "velmora-history-bench: cannot write the files: %s\n",
                     qPrintable(error));
        return 1;
    }
    std::printf("velmora-history-bench: %s, %s, Qt %s, %d runs per figure (median of CPU time)\n",
                qPrintable(QSysInfo::prettyProductName()),
                qPrintable(QSysInfo::currentCpuArchitecture()), qVersion(), reps);
    std::printf("Project: %d sheets, %lld entries, reference %.1f MB, translation %.1f MB\n",
                stats.sheets, stats.entries, double(stats.bytes) / 1e6,
                double(QFileInfo(translation).size()) / 1e6);

    TLngTranslate window(folder, folder + QStringLiteral("velmora.ini"));
    window.show();
    if (!RunGuarded([&] { window.OpenProject(translation); }))
        return 1;
    QCoreApplication::processEvents();
    int filled = 0;
    window.Aids()->SetFillQuestion([&](int Count) {
        filled = Count;
        return true;
    });
    TEditHistory &history = *window.History();

    double start = CpuNowMs();
    if (!RunGuarded([&] { window.Aids()->FillIdentical(); }))
        return 1;
    const double fill = CpuNowMs() - start;
    if (filled == 0 || !history.CanUndo()) {
        std::fprintf(stderr, "velmora-history-bench: the fill filled nothing\n");
        return 1;
    }
    const qsizetype memory = history.MemoryUsed();
    const qsizetype texts = history.TextBytes();
    const QString sample = window.SheetModel()->Translation(0);

    std::vector<double> undos, redos;
    for (int r = 0; r < reps; ++r) {
        start = CpuNowMs();
        if (!RunGuarded([&] { history.Undo(); }))
            return 1;
        undos.push_back(CpuNowMs() - start);
        start = CpuNowMs();
        if (!RunGuarded([&] { history.Redo(); }))
            return 1;
        redos.push_back(CpuNowMs() - start);
    }
    if (!history.CanUndo() || history.CanRedo() || window.SheetModel()->Translation(0) != sample) {
        std::fprintf(stderr, "velmora-history-bench: undo and redo did not come back to the fill\n");
        return 1;
    }
    const double undo = Median(undos);
    const double redo = Median(redos);
    std::printf("\n\"%s\": %d entries\n", qPrintable(history.UndoTitle()), filled);
    std::printf("  %-40s %10s ms\n", "the fill (plan, writing, the step kept)", qPrintable(Ms(fill)));
    std::printf("  %-40s %10s ms  %.2fx the fill  %s (goal: at most 1x)\n", "undo of the fill",
                qPrintable(Ms(undo)), undo / fill, undo <= fill ? "PASS" : "FAIL");
    std::printf("  %-40s %10s ms  %.2fx the fill  %s (goal: at most 1x)\n", "redo of the fill",
                qPrintable(Ms(redo)), redo / fill, redo <= fill ? "PASS" : "FAIL");
    std::printf("  %-40s %10.1f MB\n", "texts the step carries (as strings)", double(texts) / 1e6);
    std::printf("  %-40s %10.1f MB  %.2fx the texts  %s (goal: below 1x)\n", "memory the history keeps",
                double(memory) / 1e6, double(memory) / double(texts),
                memory < texts ? "PASS" : "FAIL");
    return 0;
}
