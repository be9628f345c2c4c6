// velmora-gui-bench: how fast the main window shows and saves a large sheet, measured through
// the window's own code and set against the time of reading the reference file.
//
//   velmora-gui-bench [--quick] [--reps N] [--dir FOLDER]
//
// Runs without a display (QT_QPA_PLATFORM=offscreen unless set otherwise). Prints the times and
// the goals with PASS/FAIL; the exit status says only whether the run itself worked.

#include "ErrorReport.h"
#include "BenchSupport.h"
#include "LngGen.h"
#include "ResumeQuestion.h"
#include "TApplication.h"
#include "TSheetGrid.h"
#include "TSheetModel.h"
#include "ULngIni.h"
#include "UProject.h"
#include "main.h"

#include <QComboBox>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QStyleFactory>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QWindow>

#include <time.h>

#include <algorithm>
#include <cstdio>
#include <exception>
#include <functional>
#include <vector>

namespace {

using BenchSupport::Median;
using BenchSupport::Ms;

constexpr std::uint64_t kSeed = 20240611;
const QString kBigSheet = QStringLiteral("Messages");
const QString kSmallSheet = QStringLiteral("TFormMain");
constexpr int kSmallEntries = 40;

using Options = BenchSupport::TOptions;

struct Times
{
    double wall = 0;   // ms
    double cpu = 0;    // ms of this process's CPU time
};

using BenchSupport::CpuNowMs;

Times Measure(const std::function<void()> &f)
{
    const double cpu = CpuNowMs();
    QElapsedTimer t;
    t.start();
    f();
    return {double(t.nsecsElapsed()) / 1e6, CpuNowMs() - cpu};
}

struct Series
{
    std::vector<double> wall, cpu;
    void Add(Times t)
    {
        wall.push_back(t.wall);
        cpu.push_back(t.cpu);
    }
    double Wall() const { return Median(wall); }
    double Cpu() const { return Median(cpu); }
};

// Counts the paint events of a widget: the grid has been drawn once a paint came after the load.
class TPaintCounter : public QObject
{
public:
    explicit TPaintCounter(QWidget *Watched) { Watched->installEventFilter(this); }
    int Paints = 0;

protected:
    bool eventFilter(QObject *, QEvent *Event) override
    {
        if (Event->type() == QEvent::Paint)
            ++Paints;
        return false;
    }
};

class Bench
{
public:
    Bench(const Options &o, const QString &dir) : FOpt(o), FDir(dir) {}

    bool Run()
    {
        const int entries = FOpt.quick ? 20000 : 200000;
        const int reps = FOpt.reps > 0 ? FOpt.reps : (FOpt.quick ? 3 : 5);
        std::printf("velmora-gui-bench: %s, %s, Qt %s, platform %s, %d runs per figure "
                    "(median)\n",
                    qPrintable(QSysInfo::prettyProductName()),
                    qPrintable(QSysInfo::currentCpuArchitecture()), qVersion(),
                    qPrintable(QGuiApplication::platformName()), reps);

        // The program folder: Translate/Big.lng is the reference file, Work/Big.lng the
        // translation file (two entries in three translated), velmora.ini the settings file.
        const QString folder = FDir + QLatin1Char('/');
        const QString reference = folder + QStringLiteral("Translate/Big.lng");
        const QString translation = folder + QStringLiteral("Work/Big.lng");
        QDir().mkpath(folder + QStringLiteral("Translate"));
        QDir().mkpath(folder + QStringLiteral("Work"));
        const QList<QPair<QString, int>> sheets{{kSmallSheet, kSmallEntries},
                                                {kBigSheet, entries}};
        LngGen::Stats refStats, trStats;
        QString error;
        if (!LngGen::WriteSheets(reference, sheets, kSeed, false, &refStats, &error)
            || !LngGen::WriteSheets(translation, sheets, kSeed, true, &trStats, &error)) {
            std::fprintf(stderr, "velmora-gui-bench: %s\n", qPrintable(error));
            return false;
        }
        std::printf("reference file: %.1f MB, sheets \"%s\" (%d entries) and \"%s\" (%d entries);"
                    " translation file: %.1f MB, %lld entries\n",
                    double(refStats.bytes) / 1048576.0, qPrintable(kSmallSheet), kSmallEntries,
                    qPrintable(kBigSheet), entries, double(trStats.bytes) / 1048576.0,
                    static_cast<long long>(trStats.entries));

        // (a) The yardstick: reading the reference file alone.
        Series read;
        int readSheets = 0;
        for (int r = 0; r < reps; ++r) {
            read.Add(Measure([&] {
                TLngIniFile file(reference);
                readSheets = int(file.FSheets.size());
            }));
        }
        if (readSheets != 2) {
            std::fprintf(stderr, "velmora-gui-bench: the reference file shows %d sheets, not 2\n",
                         readSheets);
            return false;
        }

        TLngTranslate window(folder, folder + QStringLiteral("velmora.ini"));
        window.show();
        if (!WaitExposed(window))
            return false;
        RunGuarded([&] { window.OpenProject(translation); });
        const int bigIndex = window.Fiches->findText(kBigSheet);
        const int smallIndex = window.Fiches->findText(kSmallSheet);
        if (!FErrors.isEmpty() || bigIndex < 0 || smallIndex < 0) {
            std::fprintf(stderr, "velmora-gui-bench: the project did not open with its sheets\n");
            return ReportErrors();
        }
        TPaintCounter paints(window.grid->viewport());

        // (b) Switching to the big sheet, and (c) saving it, in turns.
        Series load, change, events, save;
        qint64 savedBytes = 0;
        QString edited;
        for (int r = 0; r < reps; ++r) {
            Choose(window, smallIndex);
            Settle(window, paints, kSmallEntries);
            if (!FErrors.isEmpty())
                return ReportErrors();

            Times changed{}, settled{};
            const Times whole = Measure([&] {
                changed = Measure([&] { Choose(window, bigIndex); });
                settled = Measure([&] { Settle(window, paints, entries); });
            });
            if (FErrors.isEmpty() && window.SheetModel()->rowCount() != entries)
                FErrors.append(QStringLiteral("the grid holds %1 rows, not %2")
                                   .arg(window.SheetModel()->rowCount())
                                   .arg(entries));
            if (FErrors.isEmpty()
                && (window.SheetModel()->Original(entries - 1)
                        != window.FProject->GetOriginal(entries - 1)
                    || window.SheetModel()->Translation(entries - 2)
                           != window.FProject->GetTranslation(entries - 2)))
                FErrors.append(QStringLiteral("the grid does not show the sheet's texts"));
            if (!FErrors.isEmpty())
                return ReportErrors();
            load.Add(whole);
            change.Add(changed);
            events.Add(settled);

            // An edit marks the sheet modified: a changed translation in the cell editor.
            QLineEdit *editor = window.grid->Editor();
            if (!editor) {
                std::fprintf(stderr, "velmora-gui-bench: no cell editor after the load\n");
                return false;
            }
            edited = r % 2 ? QStringLiteral("Main window") : QStringLiteral("Window");
            editor->setText(edited);
            if (!window.save->isEnabled()) {
                std::fprintf(stderr, "velmora-gui-bench: the edit did not enable \"save\"\n");
                return false;
            }
            save.Add(Measure([&] { window.save->click(); }));
            if (!FErrors.isEmpty())
                return ReportErrors();
            savedBytes = QFileInfo(translation).size();
        }
        // The last save reached the disk: the edited first entry reads back from the file.
        const QString firstKey = window.FProject->FOriginal.FEntries.Key(0);
        if (TLngIniFile(translation).ReadValue(kBigSheet, firstKey, QString()) != edited) {
            std::fprintf(stderr, "velmora-gui-bench: the saved file lacks the edit\n");
            return false;
        }

        // Where the load's time goes: the steps of FichesChange one by one, on the window's own
        // project and grid, each from the same state as in the load above.
        Series select, originals, translations, rows, paint;
        for (int r = 0; r < reps; ++r) {
            Choose(window, smallIndex);
            Settle(window, paints, kSmallEntries);
            TLngProject &project = *window.FProject;
            QStringList o, t;
            select.Add(Measure([&] { project.SelectSheet(kBigSheet); }));
            const int count = project.EntryCount();
            originals.Add(Measure([&] {
                o.reserve(count);
                for (int i = 0; i < count; ++i)
                    o.append(project.GetOriginal(i));
            }));
            translations.Add(Measure([&] {
                t.reserve(count);
                for (int i = 0; i < count; ++i)
                    t.append(project.GetTranslation(i));
            }));
            rows.Add(Measure([&] { window.SheetModel()->SetRows(std::move(o), std::move(t)); }));
            window.save->setEnabled(false);
            window.Fiches->setCurrentIndex(bigIndex);
            paint.Add(Measure([&] { Settle(window, paints, entries); }));
            if (!FErrors.isEmpty())
                return ReportErrors();
        }
        // The window is closed with its sheet clean, so that closing writes nothing more.
        Choose(window, smallIndex);
        window.close();

        std::printf("\n%-46s %10s %10s\n", "step (ms)", "wall", "CPU");
        auto row = [](const char *what, const Series &s) {
            std::printf("%-46s %10s %10s\n", what, qPrintable(Ms(s.Wall())), qPrintable(Ms(s.Cpu())));
        };
        row("(a) read: TLngIniFile of the reference file", read);
        row("(b) load: switch to the big sheet", load);
        row("      FichesChange (fill and model reset)", change);
        row("      pending events (layout, first paint)", events);
        row("(c) save: saveClick", save);
        std::printf("    (the translation file it writes: %.1f MB)\n", double(savedBytes) / 1048576.0);
        std::printf("\nthe load step by step (ms, information)\n");
        row("  SelectSheet (the sheet's lines)", select);
        row("  GetOriginal, every entry", originals);
        row("  GetTranslation, every entry", translations);
        row("  SetRows (model reset, view, cell editor)", rows);
        row("  pending events (layout, first paint)", paint);

        // As in velmora-bench: reading and loading are work of the processor, timed in CPU time,
        // which other programs on a shared machine disturb least; saving waits for the disk,
        // so its wall time counts. The ratios of the wall times are shown beside.
        const double loadRatio = load.Cpu() / read.Cpu();
        const double saveRatio = save.Wall() / read.Cpu();
        std::printf("\nGoals (load and read in CPU time, save in wall time; all in wall time "
                    "in brackets):\n");
        std::printf("  [%s] load / read %.2fx (at most 1x) (%.2fx)\n",
                    loadRatio <= 1 ? "PASS" : "FAIL", loadRatio, load.Wall() / read.Wall());
        std::printf("  [%s] save / read %.2fx (at most 2x) (%.2fx)\n",
                    saveRatio <= 2 ? "PASS" : "FAIL", saveRatio, save.Wall() / read.Wall());
        return ReportErrors();
    }

private:
    // The user's choice of a sheet in the list: the list shows it, then reports it activated.
    void Choose(TLngTranslate &window, int index)
    {
        window.Fiches->setCurrentIndex(index);
        emit window.Fiches->activated(index);
    }

    // Processes the pending events until the grid holds the rows and has been drawn since.
    void Settle(TLngTranslate &window, TPaintCounter &paints, int rows)
    {
        paints.Paints = 0;
        QDeadlineTimer deadline(10000);
        do {
            QCoreApplication::processEvents(QEventLoop::AllEvents);
        } while ((paints.Paints == 0 || window.SheetModel()->rowCount() != rows)
                 && !deadline.hasExpired());
        if (paints.Paints == 0)
            FErrors.append(QStringLiteral("the grid was not drawn within 10 seconds"));
    }

    bool WaitExposed(TLngTranslate &window)
    {
        QDeadlineTimer deadline(10000);
        while (!(window.windowHandle() && window.windowHandle()->isExposed())) {
            if (deadline.hasExpired()) {
                std::fprintf(stderr, "velmora-gui-bench: the window was never shown\n");
                return false;
            }
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        }
        QCoreApplication::processEvents();
        return true;
    }

    bool ReportErrors()
    {
        for (const QString &e : FErrors)
            std::fprintf(stderr, "velmora-gui-bench: error: %s\n", qPrintable(e));
        return FErrors.isEmpty();
    }

public:
    QStringList FErrors;

private:
    Options FOpt;
    QString FDir;
};

int Usage()
{
    std::fprintf(stderr, "usage: velmora-gui-bench [--quick] [--reps N] [--dir FOLDER]\n"
                         "  --quick   a sheet of 20,000 entries instead of 200,000\n"
                         "  --reps N  runs per measurement (median taken; default 5, quick 3)\n"
                         "  --dir F   make the program folder in F and keep it\n");
    return 2;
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
    application.SetTitle(QStringLiteral("Velmora"));
    application.setStyle(QStyleFactory::create(QStringLiteral("Fusion")));

    Options opt;
    if (!BenchSupport::ParseOptions(application.arguments().mid(1), {}, opt))
        return Usage();
    std::setvbuf(stdout, nullptr, _IOLBF, 0);

    QTemporaryDir temp;
    const QString dir = BenchSupport::WorkFolder(temp, opt.dir, "velmora-gui-bench");
    if (dir.isEmpty())
        return 1;

    Bench bench(opt, dir);
    // Error boxes would block: the window's errors are collected and printed instead.
    SetErrorReporter([&bench](const QString &, const QString &Text) { bench.FErrors.append(Text); });
    try {
        return bench.Run() ? 0 : 1;
    } catch (const std::exception &e) {
        std::fprintf(stderr, "velmora-gui-bench: %s\n", e.what());
        return 1;
    }
}
