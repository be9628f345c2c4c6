// velmora-gui-bench: how fast the main window shows and saves a large sheet, measured through
// the window's own code and set against the time of reading the reference file.
//
//   velmora-gui-bench [--quick] [--reps N] [--dir FOLDER]
//
// Runs without a display (QT_QPA_PLATFORM=offscreen unless set otherwise). Prints the times and
// the goals with PASS/FAIL; the exit status says only whether the run itself worked.

#include "ErrorReport.h"
#include "BenchSupport.h"
#include "TSheetAids.h"
#include "TSheetListDelegate.h"
#include "LngGen.h"
#include "ResumeQuestion.h"
#include "TApplication.h"
#include "TSheetGrid.h"
#include "TSheetModel.h"
#include "ULngIni.h"
#include "UProject.h"
#include "main.h"

#include <QComboBox>
#include <QFile>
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

using BenchSupport::FreshCpuMs;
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

// Notes the wall and CPU time of a widget's first paint, from Start.
class TFirstPaintClock : public QObject
{
public:
    TFirstPaintClock(QWidget *Watched, const QElapsedTimer &Wall, double CpuStart)
        : FWall(Wall), FCpu(CpuStart)
    {
        Watched->installEventFilter(this);
    }
    bool Painted = false;
    Times At{};

protected:
    bool eventFilter(QObject *, QEvent *Event) override
    {
        if (Event->type() == QEvent::Paint && !Painted) {
            Painted = true;
            At = {double(FWall.nsecsElapsed()) / 1e6, CpuNowMs() - FCpu};
        }
        return false;
    }

private:
    const QElapsedTimer &FWall;
    double FCpu;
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


// The resident size at its peak (VmHWM), in MB; the peak is set back to the present size first
// by ResetPeak, so that it measures one step.
double PeakMb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
    }
    return -1;
}

void ResetPeak()
{
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
}

// Copies the file From to To with every entry line (holding "=" outside headers and comments)
// as Edit makes it from the line, the offset of its "=" and its number from the top (from 1).
bool RewriteEntries(const QString &From, const QString &To,
                    const std::function<QByteArray(const QByteArray &, qsizetype, qint64)> &Edit,
                    const QByteArray &Append = {})
{
    QFile in(From);
    if (!in.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = in.readAll();
    QByteArray out;
    out.reserve(bytes.size() + Append.size());
    qint64 entry = 0;
    for (qsizetype from = 0; from < bytes.size();) {
        qsizetype end = bytes.indexOf('\n', from);
        end = end < 0 ? bytes.size() : end + 1;
        const QByteArray line = bytes.mid(from, end - from);
        from = end;
        const qsizetype eq = line.indexOf('=');
        out += eq > 0 && !line.startsWith('[') && !line.startsWith(';') ? Edit(line, eq, ++entry)
                                                                          : line;
    }
    out += Append;
    QFile file(To);
    return file.open(QIODevice::WriteOnly) && file.write(out) == out.size();
}

// The sheets of a file that LngGen::WriteSheets wrote, without its info section.
QByteArray SheetsOf(const QString &Path)
{
    QFile file(Path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = file.readAll();
    const qsizetype first = bytes.indexOf("\r\n[", 0);
    return first < 0 ? QByteArray() : "\r\n" + bytes.mid(first + 2);
}

// Part 2: a whole project as the window opens it, filters its largest sheet and fills it.
class ProjectBench
{
public:
    ProjectBench(const Options &o, const QString &dir) : FOpt(o), FFolder(dir + QLatin1Char('/'))
    {
    }

    QStringList FErrors;

    bool Run()
    {
        const int reps = FOpt.reps > 0 ? FOpt.reps : (FOpt.quick ? 3 : 5);
        const int entries = FOpt.quick ? 20000 : 200000;
        const qint64 target = FOpt.quick ? 10'000'000 : 90'000'000;
        const QString reference = FFolder + QStringLiteral("Translate/Project.lng");
        const QString translation = FFolder + QStringLiteral("Work/Project.lng");
        const QString sheetRef = FFolder + QStringLiteral("Large.lng");
        const QString sheetTr = FFolder + QStringLiteral("LargeTr.lng");
        QDir().mkpath(FFolder + QStringLiteral("Translate"));
        QDir().mkpath(FFolder + QStringLiteral("Work"));
        LngGen::Stats stats, largeRef, largeTr;
        QString error;
        const QString project = FFolder + QStringLiteral("Generated.lng");
        // The generated project, then its largest sheet; the translation: every third value of
        // the project empty, the others a word longer, and the large sheet two entries in three.
        if (!LngGen::WriteProjectFile(project, target, kSeed, &stats, &error)
            || !LngGen::WriteSheets(sheetRef, {{kLarge, entries}}, kSeed, false, &largeRef, &error)
            || !LngGen::WriteSheets(sheetTr, {{kLarge, entries}}, kSeed, true, &largeTr, &error)
            || !RewriteEntries(project, reference, [](const QByteArray &Line, qsizetype, qint64) {
                   return Line;
               }, SheetsOf(sheetRef))
            || !RewriteEntries(project, translation, [](const QByteArray &Line, qsizetype Eq, qint64 Entry) {
                   if (Entry % 3 == 0)
                       return Line.left(Eq + 1) + "\r\n";
                   return Line.left(Line.size() - 2) + " en\r\n";
               }, SheetsOf(sheetTr))) {
            std::fprintf(stderr, "velmora-gui-bench: cannot write the project: %s\n", qPrintable(error));
            return false;
        }
        QFile::remove(project);
        const double filesMb =
            double(QFileInfo(reference).size() + QFileInfo(translation).size()) / 1048576.0;
        std::printf("\nProject: %d sheets (%lld entries) and \"%s\" of %d entries; reference "
                    "%.1f MB, translation %.1f MB\n",
                    stats.sheets, stats.entries, qPrintable(kLarge), entries,
                    double(QFileInfo(reference).size()) / 1048576.0,
                    double(QFileInfo(translation).size()) / 1048576.0);

        // The reading, as every benchmark here measures it: TLngProject into fresh memory.
        Series read;
        for (int r = 0; r < reps; ++r) {
            Times t;
            QElapsedTimer wall;
            wall.start();
            t.cpu = FreshCpuMs([&] { TLngProject p(translation, FFolder); });
            t.wall = double(wall.nsecsElapsed()) / 1e6;
            read.Add(t);
        }

        // Opening at the start: the window made and shown, its first paint, then the project
        // read and shown (counts, suggestion index, first sheet) and the grid drawn.
        Series firstPaint, open;
        std::unique_ptr<TLngTranslate> window;
        for (int r = 0; r < reps; ++r) {
            window.reset();
            BenchSupport::FreshCpuMs([] {});
            Times painted{}, shown{};
            const double cpu = CpuNowMs();
            QElapsedTimer wall;
            wall.start();
            window = std::make_unique<TLngTranslate>(FFolder, FFolder + QStringLiteral("velmora.ini"));
            TFirstPaintClock paint(window.get(), wall, cpu);
            window->StartOnceShown(translation);
            window->show();
            QDeadlineTimer deadline(60000);
            window->WaitUntilLoaded();
            painted = paint.At;
            TPaintCounter gridPaints(window->grid->viewport());
            while (gridPaints.Paints == 0 && !deadline.hasExpired())
                QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 10);
            shown = {double(wall.nsecsElapsed()) / 1e6, CpuNowMs() - cpu};
            if (!window->FProject || window->Fiches->count() != stats.sheets + 1)
                FErrors.append(QStringLiteral("the project was not shown"));
            if (!FErrors.isEmpty())
                return Report();
            firstPaint.Add(painted);
            open.Add(shown);
        }
        const int large = window->Fiches->findText(kLarge);
        TSheetAids *aids = window->Aids();

        // The filter on the large sheet: Ctrl+U until the grid is drawn again, then off again.
        Series filter, filterOff;
        TPaintCounter gridPaints(window->grid->viewport());
        window->Fiches->setCurrentIndex(large);
        emit window->Fiches->activated(large);
        Settle(*window, gridPaints);
        const int small = large == 0 ? 1 : 0;
        for (int r = 0; r < reps; ++r) {
            // A sheet just loaded: its rows' states are not known yet.
            window->Fiches->setCurrentIndex(small);
            emit window->Fiches->activated(small);
            window->Fiches->setCurrentIndex(large);
            emit window->Fiches->activated(large);
            Settle(*window, gridPaints);
            filter.Add(Measure([&] {
                aids->ToggleFilter();
                Settle(*window, gridPaints);
            }));
            // Every translated row without a problem hides, the others stay.
            int hidden = 0;
            for (int row = 0; row < entries; ++row)
                hidden += window->grid->isRowHidden(row) ? 1 : 0;
            const int wanted = window->Fiches->itemData(large, TSheetListDelegate::TranslatedRole).toInt()
                - window->Fiches->itemData(large, TSheetListDelegate::ProblemsRole).toInt();
            if (hidden != wanted || hidden == 0)
                FErrors.append(QStringLiteral("the filter hid %1 rows, not %2").arg(hidden).arg(wanted));
            filterOff.Add(Measure([&] {
                aids->ToggleFilter();
                Settle(*window, gridPaints);
            }));
            if (!FErrors.isEmpty())
                return Report();
        }
        // Arriving on the large sheet from another, without the filter and with it on: the
        // difference is what the filter adds to each arrival (for information).
        Series arrive, arriveFiltered;
        for (const bool filtered : {false, true}) {
            if (aids->FilterOn() != filtered)
                aids->ToggleFilter();
            for (int r = 0; r < reps; ++r) {
                window->Fiches->setCurrentIndex(small);
                emit window->Fiches->activated(small);
                Settle(*window, gridPaints);
                (filtered ? arriveFiltered : arrive).Add(Measure([&] {
                    window->Fiches->setCurrentIndex(large);
                    emit window->Fiches->activated(large);
                    Settle(*window, gridPaints);
                }));
            }
        }
        if (aids->FilterOn())
            aids->ToggleFilter();

        // "Remplir les identiques" over the whole project: up to its question, then after "Oui".
        window.reset();
        BenchSupport::FreshCpuMs([] {});
        ResetPeak();
        window = std::make_unique<TLngTranslate>(FFolder, FFolder + QStringLiteral("velmora.ini"));
        window->show();
        RunGuarded([&] { window->OpenProject(translation); });
        const double openedMb = PeakMb();
        int filled = 0;
        double asked = 0;
        window->Aids()->SetFillQuestion([&](int Count) {
            filled = Count;
            asked = CpuNowMs();
            return true;
        });
        const double start = CpuNowMs();
        window->Aids()->FillIdentical();
        const double plan = asked - start;
        const double apply = CpuNowMs() - asked;
        const double peakMb = PeakMb();
        if (filled == 0)
            FErrors.append(QStringLiteral("the fill found nothing to fill"));
        // The window goes without closing, which would save the filled sheet.
        window.reset();

        // Ratios of CPU times (the reading's two threads counted both), which other programs on
        // a shared machine disturb least; those of the wall times beside, for information.
        std::printf("\n%-48s %9s %9s %9s %9s\n", "step (ms)", "wall", "CPU", "CPU/read", "wall/read");
        const double base = read.Cpu();
        auto row = [&](const char *what, const Series &s) {
            std::printf("%-48s %9s %9s %8.3fx %8.3fx\n", what, qPrintable(Ms(s.Wall())),
                        qPrintable(Ms(s.Cpu())), s.Cpu() / base, s.Wall() / read.Wall());
        };
        row("read both files (TLngProject, fresh memory)", read);
        row("start: window made and shown, first paint", firstPaint);
        row("start: project shown and grid drawn", open);
        row("filter on, large sheet (Ctrl+U, drawn)", filter);
        row("filter off again", filterOff);
        row("arrival on the large sheet, filter off", arrive);
        row("arrival on the large sheet, filter on", arriveFiltered);
        std::printf("%-48s %9s %9s %8.3fx\n", "fill: up to the question", "", qPrintable(Ms(plan)),
                    plan / base);
        std::printf("%-48s %9s %9s %8.3fx\n", "fill: after \"Oui\"", "", qPrintable(Ms(apply)),
                    apply / base);
        std::printf("  (%d entries filled; peak resident size %.0f MB after opening, %.0f MB after "
                    "the fill, the two files %.0f MB)\n",
                    filled, openedMb, peakMb, filesMb);
        std::printf("\nGoals (ratios of CPU times to reading both files):\n");
        auto goal = [](const char *what, double ratio, double limit) {
            std::printf("  [%s] %s %.3fx (at most %gx)\n", ratio <= limit ? "PASS" : "FAIL", what,
                        ratio, limit);
        };
        goal("project shown at the start / read", open.Cpu() / base, 1.5);
        goal("filter / read", filter.Cpu() / base, 0.05);
        goal("fill up to the question / read", plan / base, 1);
        goal("fill after \"Oui\" / read", apply / base, 1);
        goal("peak memory after the fill / the two files", peakMb / filesMb, 2);
        return Report();
    }

private:
    void Settle(TLngTranslate &Window, TPaintCounter &Paints)
    {
        Paints.Paints = 0;
        Window.grid->viewport()->update();
        QDeadlineTimer deadline(10000);
        do {
            QCoreApplication::processEvents(QEventLoop::AllEvents);
        } while (Paints.Paints == 0 && !deadline.hasExpired());
    }

    bool Report()
    {
        for (const QString &e : FErrors)
            std::fprintf(stderr, "velmora-gui-bench: error: %s\n", qPrintable(e));
        return FErrors.isEmpty();
    }

    const QString kLarge = QStringLiteral("GrandeFiche");
    Options FOpt;
    QString FFolder;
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
        if (!bench.Run())
            return 1;
        const QString projectDir = dir + QStringLiteral("/project");
        ProjectBench project(opt, projectDir);
        SetErrorReporter([&project](const QString &, const QString &Text) { project.FErrors.append(Text); });
        return project.Run() ? 0 : 1;
    } catch (const std::exception &e) {
        std::fprintf(stderr, "velmora-gui-bench: %s\n", e.what());
        return 1;
    }
}
