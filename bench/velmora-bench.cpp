// velmora-bench: how fast and how lean the language core reads, saves and serves large files,
// side by side with the cost of merely reading the bytes and with two common INI readers.
//
//   velmora-bench [--quick] [--reps N] [--dir FOLDER] [--only reading|saving|memory|fill]
//
// Prints its tables and the goals with PASS/FAIL. The exit status says only whether the run
// itself worked: timings never fail it.

#include "BenchSupport.h"
#include "LngGen.h"
#include "UProject.h"
#include "ULngIni.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSaveFile>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QThread>

#ifdef VELMORA_HAVE_INIH
#include <ini.h>
#endif
#ifdef VELMORA_HAVE_SIMPLEINI
#define SI_NO_CONVERSION    // the files are 8-bit text; SimpleIni keeps the bytes as they are
#define SI_IMPLEMENTATION   // compile its templates here, with our flags (Debian splits them out)
#include <SimpleIni.h>
#endif

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <sys/mman.h>
#include <time.h>
#include <malloc.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <exception>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <vector>

namespace {

using BenchSupport::Median;
using BenchSupport::Ms;

constexpr std::uint64_t kSeed = 20240611;

using Options = BenchSupport::TOptions;

// ---------------------------------------------------------------------------------------------
// Measuring

// False while measuring with the allocator's memory reused (see Bench::Reading).
bool gFreshMemory = true;

// Milliseconds of CPU time this process spends in f (user and system, page faults included).
// The machine may be shared: CPU time is what another busy program disturbs least.
double TimeMs(const std::function<void()> &f)
{
    // Memory freed by an earlier measurement goes back to the system first: the allocator would
    // otherwise hand its already touched pages to the next reader, which then saves the page
    // faults that reading into fresh memory costs (and the order of the readers would count).
    if (gFreshMemory)
        return BenchSupport::FreshCpuMs(f);
    const double start = BenchSupport::CpuNowMs();
    f();
    return BenchSupport::CpuNowMs() - start;
}

// Milliseconds of wall time spent in f: for saving, where waiting for the disk is the cost.
double WallMs(const std::function<void()> &f)
{
    malloc_trim(0);
    QElapsedTimer t;
    t.start();
    f();
    return double(t.nsecsElapsed()) / 1e6;
}

// Memory for the floor's copy of a file: straight from the system (small pages, untouched) when
// fresh memory is measured, so that it never depends on what the allocator happens to hold;
// from the allocator when memory is reused.
class FloorBuffer
{
public:
    FloorBuffer() = default;
    FloorBuffer(const FloorBuffer &) = delete;
    FloorBuffer &operator=(const FloorBuffer &) = delete;
    ~FloorBuffer() { Reset(); }

    char *Allocate(size_t size)
    {
        Reset();
        if (gFreshMemory) {
            void *p = ::mmap(nullptr, size + 1, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
            if (p == MAP_FAILED)
                return nullptr;
            FMapped = size + 1;
            FData = static_cast<char *>(p);
        } else {
            FData = new char[size + 1];
        }
        return FData;
    }
    void Reset()
    {
        if (FMapped)
            ::munmap(FData, FMapped);
        else
            delete[] FData;
        FData = nullptr;
        FMapped = 0;
    }

private:
    char *FData = nullptr;
    size_t FMapped = 0;
};

// The least any reader must do: one read of the whole file into memory, and one pass over it
// to find the lines. Returns the number of LF bytes.
qint64 FloorRead(const QString &path, FloorBuffer &keep)
{
    const QByteArray name = QFile::encodeName(path);
    const int fd = ::open(name.constData(), O_RDONLY);
    if (fd < 0)
        return -1;
    struct stat st{};
    ::fstat(fd, &st);
    const size_t size = size_t(st.st_size);
    char *buf = keep.Allocate(size);
    if (!buf) {
        ::close(fd);
        return -1;
    }
    size_t done = 0;
    while (done < size) {
        const ssize_t n = ::read(fd, buf + done, size - done);
        if (n <= 0)
            break;
        done += size_t(n);
    }
    ::close(fd);
    qint64 lines = 0;
    const char *p = buf;
    const char *end = buf + done;
    while ((p = static_cast<const char *>(std::memchr(p, '\n', size_t(end - p))))) {
        ++lines;
        ++p;
    }
    return lines;
}

#ifdef VELMORA_HAVE_INIH
int InihHandler(void *user, const char *, const char *, const char *)
{
    ++*static_cast<qint64 *>(user);
    return 1;
}
#endif

QByteArray ReadAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Peak resident memory of this process so far, in bytes.
qint64 PeakRss()
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        return -1;
    // /proc files report a size of 0: read to the end rather than asking atEnd().
    const QList<QByteArray> lines = f.readAll().split('\n');
    for (const QByteArray &line : lines) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong() * 1024;
    }
    return -1;
}

// ---------------------------------------------------------------------------------------------
// The child process of the memory measurement: reads one file one way, prints its peak.

int ChildMemory(const QString &engine, const QString &path)
{
    qint64 count = 0;
    FloorBuffer keep;
    std::unique_ptr<TLngIniFile> lng;
    if (engine == "floor") {
        count = FloorRead(path, keep);
    } else if (engine == "lng" || engine == "lng-sheet") {
        lng = std::make_unique<TLngIniFile>(path);
        count = lng->FSheets.size();
        if (engine == "lng-sheet") {
            lng->LoadSheet(lng->FSheets.value(0));
            count = lng->FEntries.Count();
        }
#ifdef VELMORA_HAVE_SIMPLEINI
    } else if (engine == "simpleini") {
        static CSimpleIniA ini(false, true, false);
        count = ini.LoadFile(QFile::encodeName(path).constData()) == SI_OK;
#endif
    } else if (engine != "none") {
        return 2;
    }
    std::printf("peak %lld count %lld\n", static_cast<long long>(PeakRss()),
                static_cast<long long>(count));
    return 0;
}

// The peak resident size of velmora-lng running one command, its output thrown away; -1 when
// it cannot run or fails (a key not found, exit status 1, is a result like any other). Run in a
// fresh child process (--child-tool): a task's peak counts the memory of the process it was
// started from, which here would be the benchmark's own.
qint64 SpawnPeak(const QStringList &arguments)
{
    QList<QByteArray> bytes{QByteArrayLiteral(VELMORA_LNG)};
    for (const QString &a : arguments)
        bytes << QFile::encodeName(a);
    std::vector<char *> argv;
    for (QByteArray &b : bytes)
        argv.push_back(b.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int failed = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (failed)
        return -1;
    int status = 0;
    struct rusage usage {};
    if (wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) > 1)
        return -1;
    return qint64(usage.ru_maxrss) * 1024;
}

qint64 PeakOfTool(const QStringList &arguments)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p.start(QCoreApplication::applicationFilePath(), QStringList{"--child-tool"} + arguments);
    if (!p.waitForFinished(-1) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return -1;
    const QList<QByteArray> words = p.readAllStandardOutput().simplified().split(' ');
    return words.size() == 2 && words[0] == "peak" ? words[1].toLongLong() : -1;
}

struct ChildResult
{
    qint64 peak = -1;
    qint64 count = -1;
};

ChildResult RunChild(const QString &engine, const QString &path)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p.start(QCoreApplication::applicationFilePath(), {"--child-memory", engine, path});
    ChildResult r;
    if (!p.waitForFinished(-1) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return r;
    const QList<QByteArray> words = p.readAllStandardOutput().simplified().split(' ');
    if (words.size() == 4 && words[0] == "peak" && words[2] == "count") {
        r.peak = words[1].toLongLong();
        r.count = words[3].toLongLong();
    }
    return r;
}

// ---------------------------------------------------------------------------------------------
// Report helpers

struct Goal
{
    QString what;
    QString measured;
    bool pass;
};

QString Mb(qint64 bytes)
{
    return QString::number(double(bytes) / (1024.0 * 1024.0), 'f', 1) + " MB";
}

QString Ratio(double value, double floor)
{
    if (floor <= 0 || value < 0)
        return QStringLiteral("-");
    return QString::number(value / floor, 'f', 2) + "x";
}

void PrintRow(const QStringList &cells, const std::vector<int> &widths)
{
    QString line;
    for (int i = 0; i < cells.size(); ++i) {
        const int w = i < int(widths.size()) ? widths[size_t(i)] : 10;
        line += i == 0 ? cells[i].leftJustified(w) : cells[i].rightJustified(w);
        line += ' ';
    }
    std::printf("%s\n", qPrintable(line.trimmed()));
}

void PrintTitle(const char *title)
{
    std::printf("\n%s\n", title);
    std::fflush(stdout);
}

// ---------------------------------------------------------------------------------------------
// The benchmark

struct TestFile
{
    QString label;
    QString path;
    LngGen::Stats stats;
};

class Bench
{
public:
    Bench(const Options &o, const QString &dir) : FOpt(o), FDir(dir) {}

    bool Run()
    {
        PrintHeader();
        if (!MakeFiles())
            return false;
        if (Wants("reading")) {
            Reading(false);
            Reading(true);
        }
        if (Wants("saving"))
            Saving();
        if (Wants("memory"))
            Memory();
        if (Wants("fill"))
            Fill();
        PrintGoals();
        return true;
    }

private:
    bool Wants(const char *part) const { return FOpt.only.isEmpty() || FOpt.only == part; }
    int Reps() const { return FOpt.reps > 0 ? FOpt.reps : (FOpt.quick ? 3 : 5); }

    void PrintHeader()
    {
        std::printf("velmora-bench %s  (%s, %d cores, Qt %s)%s\n",
                    qPrintable(QDateTime::currentDateTime().toString(Qt::ISODate)),
                    qPrintable(QSysInfo::prettyProductName()), QThread::idealThreadCount(),
                    qVersion(), FOpt.quick ? "  --quick" : "");
        std::printf("times are medians of %d runs, in milliseconds of CPU time (saving: wall "
                    "time); files in %s\n", Reps(),
                    qPrintable(QDir::toNativeSeparators(FDir)));
    }

    bool MakeFiles()
    {
        PrintTitle("Generating files (Windows-1252, CR LF)");
        struct Want { QString label; qint64 bytes; int entries; };
        std::vector<Want> wants;
        if (FOpt.quick)
            wants = {{"1MB", 1 << 20, 0}, {"sheet20k", 0, 20000}};
        else
            wants = {{"10MB", 10 << 20, 0}, {"100MB", 100 << 20, 0}, {"sheet200k", 0, 200000}};
        for (const Want &w : wants) {
            TestFile f;
            f.label = w.label;
            f.path = FDir + "/" + w.label + ".lng";
            QString error;
            const bool ok = w.entries
                ? LngGen::WriteSingleSheet(f.path, "Messages", w.entries, kSeed, false, &f.stats, &error)
                : LngGen::WriteProjectFile(f.path, w.bytes, kSeed, &f.stats, &error);
            if (!ok) {
                std::fprintf(stderr, "velmora-bench: %s\n", qPrintable(error));
                return false;
            }
            std::printf("  %-10s %10s  %9lld lines  %6d sheets  %9lld entries\n",
                        qPrintable(f.label), qPrintable(Mb(f.stats.bytes)),
                        static_cast<long long>(f.stats.lines), f.stats.sheets,
                        static_cast<long long>(f.stats.entries));
            FFiles.push_back(f);
        }
        return true;
    }

    // (a) Reading: construct a TLngIniFile from the file, next to the floor and the INI readers.
    // With reused, every reader runs once more first, and the allocator keeps the memory it
    // got (no trimming, no separate mappings), so that no reader pays for touching fresh pages:
    // what remains is the work of reading itself. The goals come from the fresh-memory run.
    void Reading(bool reused)
    {
        if (reused) {
            PrintTitle("Reading again, memory reused (for information: no reader pays for fresh pages)");
            mallopt(M_MMAP_MAX, 0);
            mallopt(M_TRIM_THRESHOLD, std::numeric_limits<int>::max());
            gFreshMemory = false;
        } else {
            PrintTitle("Reading (construct from file; each reader's memory fresh from the system)");
        }
        const std::vector<int> widths{10, 9, 9, 9, 9, 9, 9, 9, 9};
        PrintRow({"file", "floor", "Velmora", "ratio", "inih", "ratio", "SimpleIni", "ratio",
                  "MB/s"}, widths);
        for (const TestFile &f : FFiles) {
            FloorBuffer keep;
            FloorRead(f.path, keep);   // into the page cache: every reader then starts warm
            keep.Reset();
            std::vector<double> floor, lng, inih, simple;
            qint64 sheets = -1, inihEntries = -1, simpleSections = -1;
            std::vector<std::function<void()>> readers;
            readers.push_back([&] {
                floor.push_back(TimeMs([&] { FloorRead(f.path, keep); }));
                keep.Reset();
            });
            readers.push_back([&] {
                std::unique_ptr<TLngIniFile> file;
                lng.push_back(TimeMs([&] { file = std::make_unique<TLngIniFile>(f.path); }));
                sheets = file->FSheets.size();
            });
#ifdef VELMORA_HAVE_INIH
            readers.push_back([&] {
                qint64 count = 0;
                inih.push_back(TimeMs([&] {
                    ini_parse(QFile::encodeName(f.path).constData(), InihHandler, &count);
                }));
                inihEntries = count;
            });
#endif
#ifdef VELMORA_HAVE_SIMPLEINI
            readers.push_back([&] {
                auto ini = std::make_unique<CSimpleIniA>(false, true, false);
                simple.push_back(TimeMs([&] { ini->LoadFile(QFile::encodeName(f.path).constData()); }));
                CSimpleIniA::TNamesDepend names;
                ini->GetAllSections(names);
                simpleSections = qint64(names.size());
            });
#endif
            // One of each per round, starting with another one each round, so that neither a
            // busy moment of the machine nor the order favours any reader.
            for (int r = reused ? -1 : 0; r < Reps(); ++r)
                for (size_t i = 0; i < readers.size(); ++i)
                    readers[(size_t(r + 1) + i) % readers.size()]();
            if (reused) {
                for (std::vector<double> *v : {&floor, &lng, &inih, &simple})
                    if (!v->empty())
                        v->erase(v->begin());   // the warm-up round
            }
            const double fl = Median(floor), lg = Median(lng);
            const double ih = inih.empty() ? -1 : Median(inih);
            const double si = simple.empty() ? -1 : Median(simple);
            PrintRow({f.label, Ms(fl), Ms(lg), Ratio(lg, fl), Ms(ih), Ratio(ih, fl), Ms(si),
                      Ratio(si, fl),
                      QString::number(double(f.stats.bytes) / (1 << 20) / (lg / 1000), 'f', 0)},
                     widths);
            if (reused)
                continue;
            FReadMs[f.label] = lg;
            std::printf("           read: Velmora %lld sheets of %d; inih %lld entries; "
                        "SimpleIni %lld sections\n",
                        static_cast<long long>(sheets), f.stats.sheets,
                        static_cast<long long>(inihEntries), static_cast<long long>(simpleSections));
            const bool complete = sheets == f.stats.sheets;
            const QString incomplete = complete ? QString()
                : QStringLiteral(" (read only %1 of %2 sheets)").arg(sheets).arg(f.stats.sheets);
            FGoals.push_back({QStringLiteral("reading %1: at most 2x the floor").arg(f.label),
                              Ratio(lg, fl) + incomplete, complete && lg <= 2 * fl});
            QStringList others;
            bool faster = complete;
            if (ih >= 0) {
                others << "inih " + Ratio(lg, ih);
                faster = faster && lg < ih;
            }
            if (si >= 0) {
                others << "SimpleIni " + Ratio(lg, si);
                faster = faster && lg < si;
            }
            if (!others.isEmpty())
                FGoals.push_back({QStringLiteral("reading %1: faster than %2").arg(
                                      f.label, ih >= 0 && si >= 0 ? "inih and SimpleIni"
                                                                  : ih >= 0 ? "inih" : "SimpleIni"),
                                  "Velmora / " + others.join(", ") + incomplete, faster});
        }
        if (reused) {
            mallopt(M_MMAP_MAX, 65536);
            mallopt(M_TRIM_THRESHOLD, 128 * 1024);
            malloc_trim(0);
            gFreshMemory = true;
        }
    }

    // (b) Saving: TLngIniFile::SaveFile against writing the same bytes ourselves.
    void Saving()
    {
        PrintTitle("Saving (SaveFile of the whole document)");
        std::printf("floor: the same bytes written with QSaveFile (temporary file, sync, rename);\n"
                    "plain: written over the file with QFile, no sync\n");
        const std::vector<int> widths{10, 10, 9, 9, 9, 9, 9};
        PrintRow({"file", "saved", "floor", "plain", "Velmora", "ratio", "MB/s"}, widths);
        for (const TestFile &f : FFiles) {
            const QString target = FDir + "/save-" + f.label + ".lng";
            const QString floorTarget = FDir + "/save-floor-" + f.label + ".lng";
            QFile::remove(target);
            if (!QFile::copy(f.path, target)) {
                std::printf("%s: cannot copy to %s\n", qPrintable(f.label), qPrintable(target));
                continue;
            }
            std::vector<double> floor, plain, lng;
            TLngIniFile file(target);
            file.SaveFile();   // once before timing, so that the floor knows the bytes
            const QByteArray bytes = ReadAll(target);
            // Nothing else waits to be written when a save starts: a sync flushes the earlier
            // writes of this file system too (ordered journal), and would bill them to it.
            const auto atomicFloor = [&] {
                ::sync();
                floor.push_back(WallMs([&] {
                    QSaveFile out(floorTarget);
                    if (out.open(QIODevice::WriteOnly)) {
                        out.write(bytes);
                        out.commit();
                    }
                }));
            };
            const auto velmora = [&] {
                ::sync();
                lng.push_back(WallMs([&] { file.SaveFile(); }));
            };
            for (int r = 0; r < Reps(); ++r) {
                if (r % 2) {
                    velmora();
                    atomicFloor();
                } else {
                    atomicFloor();
                    velmora();
                }
            }
            for (int r = 0; r < Reps(); ++r) {
                ::sync();
                plain.push_back(WallMs([&] {
                    QFile out(floorTarget);
                    if (out.open(QIODevice::WriteOnly | QIODevice::Truncate))
                        out.write(bytes);
                }));
            }
            ::sync();
            const double fl = Median(floor), pl = Median(plain), lg = Median(lng);
            PrintRow({f.label, Mb(bytes.size()), Ms(fl), Ms(pl), Ms(lg), Ratio(lg, fl),
                      QString::number(double(bytes.size()) / (1 << 20) / (lg / 1000), 'f', 0)},
                     widths);
            if (bytes.size() < f.stats.bytes / 2)
                std::printf("           saved only %s of %s\n", qPrintable(Mb(bytes.size())),
                            qPrintable(Mb(f.stats.bytes)));
            FSaveRatio.push_back({f.label, lg / fl});
            FSaveMs[f.label] = lg;
            QFile::remove(target);
            QFile::remove(floorTarget);
        }
    }

    // (c) Peak memory, each reading in a fresh process, less the peak of a process that reads
    // nothing.
    void Memory()
    {
        PrintTitle("Peak memory (fresh process each; peak RSS less that of an idle run)");
        const ChildResult base = RunChild("none", QString());
        if (base.peak < 0) {
            std::printf("cannot run the measuring process\n");
            return;
        }
        std::printf("idle process: %s\n", qPrintable(Mb(base.peak)));
        std::vector<int> widths{10, 10, 10, 7, 10, 7, 12, 7};
        QStringList head{"file", "size", "floor", "ratio", "Velmora", "ratio", "+LoadSheet", "ratio"};
#ifdef VELMORA_HAVE_SIMPLEINI
        head << "SimpleIni" << "ratio";
        widths.insert(widths.end(), {10, 7});
#endif
        PrintRow(head, widths);
        for (const TestFile &f : FFiles) {
            const double size = double(f.stats.bytes);
            auto delta = [&](const ChildResult &r) {
                return r.peak < 0 ? -1.0 : std::max(0.0, double(r.peak - base.peak));
            };
            const ChildResult floor = RunChild("floor", f.path);
            const ChildResult lng = RunChild("lng", f.path);
            const ChildResult sheet = RunChild("lng-sheet", f.path);
            QStringList row{f.label, Mb(f.stats.bytes), Mb(qint64(delta(floor))),
                            Ratio(delta(floor), size), Mb(qint64(delta(lng))), Ratio(delta(lng), size),
                            Mb(qint64(delta(sheet))), Ratio(delta(sheet), size)};
#ifdef VELMORA_HAVE_SIMPLEINI
            const ChildResult simple = RunChild("simpleini", f.path);
            row << Mb(qint64(delta(simple))) << Ratio(delta(simple), size);
#endif
            PrintRow(row, widths);
            const bool complete = lng.count == f.stats.sheets;
            FGoals.push_back({QStringLiteral("memory %1: peak at most 2x the file size").arg(f.label),
                              Ratio(delta(lng), size) + (complete ? QString()
                                  : QStringLiteral(" (read %1 of %2 sheets)").arg(lng.count).arg(f.stats.sheets)),
                              complete && lng.peak >= 0 && delta(lng) <= 2 * size});
        }
        std::printf("+LoadSheet: after also loading the first sheet (for sheet* files, the whole "
                    "file) into FEntries\n");
        ToolShapes();
    }

    // (c2) velmora-lng on files of unusual shapes: peak of each command less that of an idle
    // run, over the file size.
    void ToolShapes()
    {
        PrintTitle("Peak memory of velmora-lng per file shape (peak RSS less that of --help; ratio to the file)");
        const qint64 idle = PeakOfTool({"--help"});
        if (idle < 0) {
            std::printf("cannot run %s\n", VELMORA_LNG);
            return;
        }
        std::printf("idle velmora-lng: %s\n", qPrintable(Mb(idle)));
        // The pair commands read the file as both reference and translation (a translation with
        // every key of its reference), and "untranslated" as the reference of an empty
        // translation: each ratio is to the bytes the command reads.
        const QStringList commands{"normalize", "sheets", "lines", "get", "set", "stats", "check", "untranslated"};
        const std::vector<int> widths{12, 9, 15, 15, 15, 15, 15, 15, 15, 15};
        PrintRow(QStringList{"shape", "size"} + commands, widths);
        const qint64 target = FOpt.quick ? (qint64(4) << 20) : (qint64(64) << 20);
        const QString empty = FDir + "/shape-empty.lng";
        QFile(empty).open(QIODevice::WriteOnly | QIODevice::Truncate);
        for (const LngGen::ShapeInfo &shape : LngGen::Shapes()) {
            const QString path = FDir + "/shape-" + shape.label + ".lng";
            const QString work = FDir + "/shape-work.lng";
            QString error;
            if (!LngGen::WriteShape(path, shape.shape, target, &error)) {
                std::fprintf(stderr, "velmora-bench: %s\n", qPrintable(error));
                return;
            }
            const double size = double(QFileInfo(path).size());
            QStringList row{shape.label, Mb(qint64(size))};
            double worst = 0;
            for (const QString &command : commands) {
                QFile::remove(work);
                QFile::copy(path, work);
                QStringList args{command, work};
                double read = size;
                if (command == "stats" || command == "check") {
                    args << work;
                    read = 2 * size;
                } else if (command == "untranslated") {
                    args = QStringList{"check", "--untranslated", work, empty};
                } else if (command != "normalize" && command != "sheets") {
                    args << shape.section;
                }
                if (command == "get" || command == "set")
                    args << shape.key;
                if (command == "set")
                    args << "value";
                const qint64 peak = PeakOfTool(args);
                const double delta = peak < 0 ? -1.0 : double(std::max<qint64>(0, peak - idle));
                worst = std::max(worst, delta < 0 ? 1e18 : delta / read);
                row << Mb(qint64(delta)) + " " + Ratio(delta, read);
            }
            QFile::remove(work);
            QFile::remove(path);
            PrintRow(row, widths);
            FGoals.push_back({QStringLiteral("memory of velmora-lng on %1: at most 3x the file").arg(shape.label),
                              QString::number(worst, 'f', 2) + "x", worst <= 3.0});
        }
        QFile::remove(empty);
    }

    // (d) Filling the grid: construct a project, select the sheet, read every entry's original
    // and translation.
    void Fill()
    {
        PrintTitle("Sheet fill through TLngProject (construct, SelectSheet, GetOriginal + "
                   "GetTranslation per entry)");
        std::vector<int> sizes = FOpt.quick ? std::vector<int>{1000, 10000, 20000}
                                            : std::vector<int>{1000, 10000, 100000, 200000};
        const QString prog = FDir + "/prog/";
        QDir().mkpath(prog + "Translate");
        QDir().mkpath(prog + "Anglais");
        const std::vector<int> widths{9, 7, 11, 10, 10, 12, 12};
        PrintRow({"entries", "rounds", "construct", "fill", "total", "us/entry", "fill us/e"}, widths);
        double firstPerEntry = -1, firstFillPerEntry = -1;
        for (int n : sizes) {
            const QString name = QStringLiteral("Sheet%1.lng").arg(n);
            const QString reference = prog + "Translate/" + name;
            const QString translation = prog + "Anglais/" + name;
            LngGen::Stats rs, ts;
            if (!LngGen::WriteSingleSheet(reference, "Messages", n, kSeed, false, &rs)
                || !LngGen::WriteSingleSheet(translation, "Messages", n, kSeed, true, &ts)) {
                std::printf("%d: cannot write the files\n", n);
                continue;
            }
            // Small sheets are filled several times per measurement so that each lasts long
            // enough for the clock.
            const int rounds = std::max(1, 100000 / n);
            std::vector<double> construct, fill;
            int entries = -1;
            qint64 translated = 0;
            for (int r = 0; r < Reps(); ++r) {
                double c = 0, fi = 0;
                for (int k = 0; k < rounds; ++k) {
                    std::unique_ptr<TLngProject> p;
                    c += TimeMs([&] { p = std::make_unique<TLngProject>(translation, prog); });
                    qint64 found = 0, chars = 0;
                    fi += TimeMs([&] {
                        p->SelectSheet("Messages");
                        entries = p->EntryCount();
                        for (int i = 0; i < entries; ++i) {
                            const QString original = p->GetOriginal(i);
                            const QString text = p->GetTranslation(i);
                            chars += original.size();
                            found += !text.isEmpty();
                        }
                    });
                    translated = found;
                    if (chars < 0)   // keeps the reads from being optimised away
                        std::printf("?");
                }
                construct.push_back(c / rounds);
                fill.push_back(fi / rounds);
            }
            const double c = Median(construct), fi = Median(fill);
            const double perEntry = (c + fi) * 1000 / n;
            PrintRow({QString::number(n), QString::number(rounds), Ms(c), Ms(fi), Ms(c + fi),
                      QString::number(perEntry, 'f', 3), QString::number(fi * 1000 / n, 'f', 3)},
                     widths);
            if (entries != n || translated != ts.entries)
                std::printf("          read %d entries of %d, %lld translations of %lld\n", entries,
                            n, static_cast<long long>(translated), static_cast<long long>(ts.entries));
            const double fillPerEntry = fi * 1000 / n;
            if (firstPerEntry < 0) {
                firstPerEntry = perEntry;
                firstFillPerEntry = fillPerEntry;
                FFillFirst = n;
            }
            FFillLast = n;
            FFillRatio = firstPerEntry > 0 ? perEntry / firstPerEntry : -1;
            FFillAloneRatio = firstFillPerEntry > 0 ? fillPerEntry / firstFillPerEntry : -1;
            FFillComplete = FFillComplete && entries == n && translated == ts.entries;
        }
        FGoals.push_back({QStringLiteral("sheet fill linear: time per entry at %1 within 2x of %2")
                              .arg(FFillLast).arg(FFillFirst),
                          (FFillRatio < 0 ? QStringLiteral("-") : QString::number(FFillRatio, 'f', 2) + "x")
                              + QStringLiteral(" (fill alone %1x)").arg(FFillAloneRatio, 0, 'f', 2)
                              + (FFillComplete ? QString() : QStringLiteral(" (entries missing)")),
                          FFillComplete && FFillRatio >= 0 && FFillRatio <= 2});
    }

    void PrintGoals()
    {
        PrintTitle("Goals");
        int failed = 0;
        for (const Goal &g : FGoals) {
            std::printf("  %-4s %-62s %s\n", g.pass ? "PASS" : "FAIL", qPrintable(g.what),
                        qPrintable(g.measured));
            failed += !g.pass;
        }
        for (const auto &[label, ratio] : FSaveRatio) {
            QString line = QStringLiteral("  info saving %1: %2x the floor").arg(label).arg(ratio, 0, 'f', 2);
            if (FReadMs.count(label) && FReadMs[label] > 0)
                line += QStringLiteral(", %1x Velmora's reading").arg(FSaveMs[label] / FReadMs[label], 0, 'f', 2);
            std::printf("%s\n", qPrintable(line));
        }
        std::printf("%d of %d goals met\n", int(FGoals.size()) - failed, int(FGoals.size()));
    }

    Options FOpt;
    QString FDir;
    std::vector<TestFile> FFiles;
    std::vector<Goal> FGoals;
    std::vector<std::pair<QString, double>> FSaveRatio;
    std::map<QString, double> FReadMs;   // Velmora's reading time of each file
    std::map<QString, double> FSaveMs;   // and its saving time
    int FFillFirst = 0, FFillLast = 0;
    double FFillRatio = -1, FFillAloneRatio = -1;
    bool FFillComplete = true;
};

int Usage()
{
    std::fprintf(stderr, "usage: velmora-bench [--quick] [--reps N] [--dir FOLDER] [--only PART]\n"
                         "  --quick   small files (about 1 MB, a sheet of 20,000 entries)\n"
                         "  --reps N  runs per measurement (median taken; default 5, quick 3)\n"
                         "  --dir F   generate the files into F and keep them\n"
                         "  --only P  run one part: reading, saving, memory or fill\n");
    return 2;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.value(0) == "--child-memory")
        return args.size() == 3 ? ChildMemory(args[1], args[2]) : 2;
    if (args.value(0) == "--child-tool") {
        std::printf("peak %lld\n", static_cast<long long>(SpawnPeak(args.mid(1))));
        return 0;
    }

    Options opt;
    if (!BenchSupport::ParseOptions(args, {"reading", "saving", "memory", "fill"}, opt))
        return Usage();
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    // Every large buffer comes fresh from the system, as in a program that reads a file once:
    // otherwise the allocator's moving threshold hands one reader the pages another has
    // already touched, and the order of the runs decides the result.
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);

    QTemporaryDir temp;
    const QString dir = BenchSupport::WorkFolder(temp, opt.dir, "velmora-bench");
    if (dir.isEmpty())
        return 1;
    try {
        Bench bench(opt, dir);
        return bench.Run() ? 0 : 1;
    } catch (const std::exception &e) {
        std::fprintf(stderr, "velmora-bench: %s\n", e.what());
        return 1;
    }
}
