// velmora-lng-bench: the counts of every sheet of a large project (what the window computes when
// it shows a project) and velmora-lng's stats and check on it, against reading its two files.
//
//   velmora-lng-bench [--quick] [--reps N] [--dir FOLDER] [--only pair|shuffled]
//
// Prints its table and the goals with PASS/FAIL. The exit status says only whether the run
// itself worked: timings never fail it.

#include "BenchSupport.h"
#include "LngGen.h"
#include "TLngSheetStats.h"
#include "UProject.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSysInfo>
#include <QTemporaryDir>

#include <malloc.h>
#include <sys/resource.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

namespace {

using BenchSupport::FreshCpuMs;
using BenchSupport::Median;
using BenchSupport::Ms;

constexpr std::uint64_t kSeed = 20261214;

// CPU time (user and system) of the child processes that have ended so far.
double ChildrenCpuMs()
{
    rusage u{};
    getrusage(RUSAGE_CHILDREN, &u);
    auto ms = [](const timeval &t) { return double(t.tv_sec) * 1e3 + double(t.tv_usec) / 1e3; };
    return ms(u.ru_utime) + ms(u.ru_stime);
}

// CPU milliseconds of one run of velmora-lng, its start included; -1 when it did not work.
double ToolMs(const QStringList &arguments, int expectedCode)
{
    QProcess p;
    p.setStandardOutputFile(QProcess::nullDevice());
    p.setStandardErrorFile(QProcess::nullDevice());
    const double before = ChildrenCpuMs();
    p.start(QStringLiteral(VELMORA_LNG), arguments);
    if (!p.waitForFinished(-1) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != expectedCode) {
        std::fprintf(stderr, "velmora-lng-bench: velmora-lng %s did not end with %d\n",
                     qPrintable(arguments.join(u' ')), expectedCode);
        return -1;
    }
    return ChildrenCpuMs() - before;
}

// A translation under way made from the reference file: the same sheets and keys in the same
// order, every third entry left empty, one in fifty with a specifier too many (a marker problem),
// the others a little longer, their markers kept: about the reference's size.
bool WriteTranslation(const QString &reference, const QString &path, qint64 *bytes, qint64 *entries)
{
    QFile in(reference);
    QFile out(path);
    if (!in.open(QIODevice::ReadOnly) || !out.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    const QByteArray text = in.readAll();
    QByteArray result;
    result.reserve(text.size() + text.size() / 20);
    qint64 n = 0;
    qsizetype pos = 0;
    while (pos < text.size()) {
        qsizetype end = text.indexOf('\n', pos);
        end = end < 0 ? text.size() : end + 1;
        const QByteArrayView line(text.constData() + pos, end - pos);
        const qsizetype eq = line.indexOf('=');
        if (eq > 0 && line[0] != ';' && line[0] != '[' && !line.startsWith("Author") && !line.startsWith("Language")) {
            ++n;
            if (n % 3 == 0) {
                result += line.first(eq + 1);
                result += "\r\n";
            } else if (n % 50 == 1) {
                result += line.chopped(2);
                result += " %d\r\n";
            } else {
                // Translations run a little longer than their reference texts; the words go
                // first, so that the final punctuation is kept.
                result += line.first(eq + 1);
                result += "(traduit) ";
                result += line.sliced(eq + 1);
            }
        } else {
            result += line;
        }
        pos = end;
    }
    *bytes = result.size();
    *entries = n;
    return out.write(result) == result.size();
}

// One sheet of `entries` distinct keys, and its translation holding every key once in shuffled
// order (a fixed shuffle): the pairing finds each translation line through the index alone.
bool WriteShuffledPair(const QString &reference, const QString &translation, qint64 entries)
{
    std::vector<qint64> order(static_cast<size_t>(entries));
    for (qint64 i = 0; i < entries; ++i)
        order[size_t(i)] = i;
    std::uint64_t x = kSeed;
    for (qint64 i = entries - 1; i > 0; --i) {
        x = x * 6364136223846793005ull + 1442695040888963407ull;
        std::swap(order[size_t(i)], order[size_t((x >> 33) % std::uint64_t(i + 1))]);
    }
    QFile ref(reference);
    QFile tr(translation);
    if (!ref.open(QIODevice::WriteOnly | QIODevice::Truncate) || !tr.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    QByteArray a("[Main]\r\n");
    QByteArray b("[Main]\r\n");
    bool ok = true;
    for (qint64 i = 0; i < entries && ok; ++i) {
        a += "key" + QByteArray::number(i) + "=Text %d\r\n";
        b += "key" + QByteArray::number(order[size_t(i)]) + "=Texte %d\r\n";
        if (a.size() > (1 << 20) || i + 1 == entries) {
            ok = ref.write(a) == a.size() && tr.write(b) == b.size();
            a.clear();
            b.clear();
        }
    }
    return ok && ref.flush() && tr.flush();
}

QString Ratio(double a, double b)
{
    return b > 0 && a >= 0 ? QString::number(a / b, 'f', 2) + u'x' : QStringLiteral("-");
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    BenchSupport::TOptions options;
    if (!BenchSupport::ParseOptions(app.arguments().mid(1), {QStringLiteral("pair"), QStringLiteral("shuffled")},
                                    options)) {
        std::fprintf(stderr, "usage: velmora-lng-bench [--quick] [--reps N] [--dir FOLDER] [--only pair|shuffled]\n");
        return 2;
    }
    // The generated project (reading, counts, stats, check) and the shuffled pairing.
    const bool pairPart = options.only.isEmpty() || options.only == QLatin1String("pair");
    const bool shuffledPart = options.only.isEmpty() || options.only == QLatin1String("shuffled");
    const bool quick = options.quick;
    const int reps = options.reps > 0 ? options.reps : (quick ? 1 : 3);
    const QString &dirOption = options.dir;

    QTemporaryDir temp;
    const QString dir = BenchSupport::WorkFolder(temp, dirOption, "velmora-lng-bench");
    if (dir.isEmpty())
        return 2;
    const QString ref = dir + QStringLiteral("/lng-ref.lng");
    const QString tr = dir + QStringLiteral("/lng-tr.lng");
    const int sheets = quick ? 2700 : 27000;
    LngGen::Stats refStats;
    qint64 trBytes = 0;
    qint64 trEntries = 0;
    QString error;
    if (pairPart && !LngGen::WriteSheets(ref, LngGen::SheetSizes(sheets, kSeed), kSeed, false, &refStats, &error)) {
        std::fprintf(stderr, "velmora-lng-bench: %s\n", qPrintable(error));
        return 2;
    }
    if (pairPart && !WriteTranslation(ref, tr, &trBytes, &trEntries)) {
        std::fprintf(stderr, "velmora-lng-bench: cannot write %s\n", qPrintable(tr));
        return 2;
    }

    std::vector<double> read, counts, stats, check;
    qint64 translated = -1;
    for (int r = 0; pairPart && r < reps; ++r) {
        std::unique_ptr<TLngProject> project;
        read.push_back(FreshCpuMs([&] { project = std::make_unique<TLngProject>(TReferencePath{ref}, tr); }));
        // The counts run at once on the project just read, as velmora-lng runs them.
        const double start = BenchSupport::CpuNowMs();
        const QList<TLngSheetStats> all = TLngSheetStats::CountAll(*project);
        counts.push_back(BenchSupport::CpuNowMs() - start);
        TLngSheetStats total;
        for (const TLngSheetStats &s : all)
            total += s;
        translated = total.translated;
        project.reset();
        malloc_trim(0);
        stats.push_back(ToolMs({"stats", ref, tr}, 0));
        // The translation has marker problems, so check ends with 1.
        check.push_back(ToolMs({"check", ref, tr}, 1));
    }
    if (pairPart && translated <= 0)
        std::fprintf(stderr, "velmora-lng-bench: no entry counted as translated\n");

    // Pairing a shuffled translation: velmora-lng stats on one sheet of N entries and of 4N.
    const qint64 shuffled = quick ? 125000 : 1250000;
    std::vector<double> small, large;
    for (const qint64 n : {shuffled, 4 * shuffled}) {
        if (!shuffledPart)
            break;
        const QString sref = dir + QStringLiteral("/shuffled-ref.lng");
        const QString str = dir + QStringLiteral("/shuffled-tr.lng");
        if (!WriteShuffledPair(sref, str, n)) {
            std::fprintf(stderr, "velmora-lng-bench: cannot write %s\n", qPrintable(sref));
            return 2;
        }
        for (int r = 0; r < reps; ++r)
            (n == shuffled ? small : large).push_back(ToolMs({"stats", "--tsv", sref, str}, 0));
        QFile::remove(sref);
        QFile::remove(str);
    }

    const double readMs = Median(read);
    std::printf("velmora-lng-bench %s, %s, Qt %s, %d run(s), median CPU ms\n",
                qPrintable(QDateTime::currentDateTime().toString(Qt::ISODate)),
                qPrintable(QSysInfo::prettyProductName()), qVersion(), reps);
    if (pairPart) {
        std::printf("pair: reference %.1f MB (%d sheets, %lld entries), translation %.1f MB (%lld entries)\n\n",
                    double(refStats.bytes) / 1e6, refStats.sheets, (long long)refStats.entries,
                    double(trBytes) / 1e6, (long long)trEntries);
        std::printf("| step | ms (CPU) | / read | goal |\n|---|---|---|---|\n");
        std::printf("| read both files (TLngProject) | %s | 1.00x | |\n", qPrintable(Ms(readMs)));
        auto goal = [&](const char *name, double ms, double limit) {
            const bool pass = ms >= 0 && ms <= limit * readMs;
            std::printf("| %s | %s | %s | at most %.0fx: %s |\n", name, qPrintable(Ms(ms)),
                        qPrintable(Ratio(ms, readMs)), limit, pass ? "PASS" : "FAIL");
        };
        goal("counts of every sheet (TLngSheetStats::CountAll)", Median(counts), 1);
        goal("velmora-lng stats (process, start included)", Median(stats), 2);
        goal("velmora-lng check (process, start included)", Median(check), 2);
    }
    if (!shuffledPart)
        return 0;

    const double smallMs = Median(small);
    const double largeMs = Median(large);
    const bool linear = smallMs > 0 && largeMs > 0 && largeMs <= 4.4 * smallMs;
    std::printf("\n| shuffled translation, one sheet | ms (CPU) | goal |\n|---|---|---|\n");
    std::printf("| velmora-lng stats, %lld entries | %s | |\n", (long long)shuffled, qPrintable(Ms(smallMs)));
    std::printf("| velmora-lng stats, %lld entries | %s (%s) | at most 4.4x, linear: %s |\n",
                (long long)(4 * shuffled), qPrintable(Ms(largeMs)), qPrintable(Ratio(largeMs, smallMs)),
                linear ? "PASS" : "FAIL");
    return 0;
}
