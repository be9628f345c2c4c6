// velmora-find-bench: what finding a text in a project costs, set against reading its files.
//
//   velmora-find-bench [--quick] [--reps N] [--dir FOLDER]
//
// A project whose reference and translation files are about 100 MB each (10 MB with --quick),
// with one entry of the last sheet holding "Zéphyr". From the first entry of the first sheet:
// the next match of "zephyr" (accents ignored, so the whole project is passed over before it is
// found), a search that finds nothing, and, for information, the first match of a word that
// stands everywhere and the count of all its matches. Prints the times and the goals with
// PASS/FAIL; the exit status says only whether the run itself worked.

#include "BenchSupport.h"
#include "LngGen.h"
#include "LngProjectFind.h"
#include "UProject.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstdio>
#include <memory>
#include <vector>

namespace {

using BenchSupport::CpuNowMs;
using BenchSupport::FreshCpuMs;
using BenchSupport::Median;
using BenchSupport::Ms;

constexpr std::uint64_t kSeed = 20261215;

// Writes the reference file with a last sheet holding the one far match, and a translation
// that holds every entry of the reference with its text followed by " (fr)".
bool WriteProject(const QString &Folder, qint64 Target, LngGen::Stats &Stats)
{
    const QString reference = Folder + QStringLiteral("Translate/Project.lng");
    QDir().mkpath(Folder + QStringLiteral("Translate"));
    QString error;
    if (!LngGen::WriteProjectFile(reference, Target, kSeed, &Stats, &error)) {
        std::fprintf(stderr, "velmora-find-bench: %s\n", qPrintable(error));
        return false;
    }
    QFile ref(reference);
    if (!ref.open(QIODevice::ReadWrite | QIODevice::Append))
        return false;
    ref.write("\r\n[Derni\xE8re fiche]\r\nVent=Le Z\xE9phyr souffle\r\n");
    ref.seek(0);
    const QByteArray bytes = ref.readAll();
    QByteArray out;
    out.reserve(bytes.size() * 11 / 10);
    qsizetype from = 0;
    while (from < bytes.size()) {
        qsizetype end = bytes.indexOf('\n', from);
        end = end < 0 ? bytes.size() : end + 1;
        QByteArray line = bytes.mid(from, end - from);
        from = end;
        if (line.indexOf('=') > 0 && !line.startsWith('[') && !line.startsWith(';'))
            line = line.trimmed() + " (fr)\r\n";
        out += line;
    }
    QFile translation(Folder + QStringLiteral("Project.lng"));
    return translation.open(QIODevice::WriteOnly) && translation.write(out) == out.size();
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    BenchSupport::TOptions options;
    if (!BenchSupport::ParseOptions(app.arguments().mid(1), {}, options)) {
        std::fprintf(stderr, "usage: velmora-find-bench [--quick] [--reps N] [--dir FOLDER]\n");
        return 2;
    }
    const int reps = options.reps > 0 ? options.reps : (options.quick ? 3 : 5);
    QTemporaryDir temp;
    const QString dir = BenchSupport::WorkFolder(temp, options.dir, "velmora-find-bench");
    if (dir.isEmpty())
        return 2;
    const QString folder = dir + QLatin1Char('/');
    LngGen::Stats stats;
    if (!WriteProject(folder, options.quick ? 10'000'000 : 100'000'000, stats))
        return 2;
    const QString translation = folder + QStringLiteral("Project.lng");
    std::printf("Project: %d sheets, %lld entries, reference %.1f MB, translation %.1f MB\n",
                stats.sheets + 1, stats.entries + 1,
                double(QFileInfo(folder + QStringLiteral("Translate/Project.lng")).size()) / 1e6,
                double(QFileInfo(translation).size()) / 1e6);

    std::vector<double> reads, far, none, near, count;
    bool right = true;
    qint64 matches = 0;
    for (int r = 0; r < reps; ++r) {
        std::unique_ptr<TLngProject> project;
        reads.push_back(FreshCpuMs([&] { project = std::make_unique<TLngProject>(translation, folder); }));
        const QStringList sheets = project->FOriginal.FSheets;
        auto timed = [&](std::vector<double> &Times, const QString &Pattern,
                         const std::function<void(const TLngProjectFind &)> &Step) {
            const TLngProjectFind find(*project, sheets, TLngFindPattern(Pattern, {}), {});
            const double start = CpuNowMs();
            Step(find);
            Times.push_back(CpuNowMs() - start);
        };
        timed(far, QStringLiteral("zephyr"), [&](const TLngProjectFind &Find) {
            const auto spot = Find.Next(TLngFindSpot{}, true);
            right = right && spot && spot->Sheet == sheets.size() - 1;
        });
        timed(none, QStringLiteral("introuvable"), [&](const TLngProjectFind &Find) {
            right = right && !Find.Next(TLngFindSpot{}, true);
        });
        timed(near, QStringLiteral("fichier"), [&](const TLngProjectFind &Find) {
            right = right && Find.Next(TLngFindSpot{}, true);
        });
        timed(count, QStringLiteral("fichier"), [&](const TLngProjectFind &Find) {
            matches = 0;
            for (int sheet = 0; sheet < sheets.size(); ++sheet)
                matches += Find.CountSheet(sheet);
        });
    }
    const double read = Median(reads);
    std::printf("  %-44s %10s ms\n", "read both files (the project)", qPrintable(Ms(read)));
    auto goal = [&](const char *Name, const std::vector<double> &Times) {
        const double ms = Median(Times);
        std::printf("  %-44s %10s ms  %.2fx the read  %s (goal 1x)\n", Name, qPrintable(Ms(ms)),
                    ms / read, ms <= read ? "PASS" : "FAIL");
    };
    goal("next match, in the last sheet", far);
    goal("a search that finds nothing", none);
    std::printf("  %-44s %10s ms  (information)\n", "next match of a frequent word",
                qPrintable(Ms(Median(near))));
    std::printf("  %-44s %10s ms  %.2fx the read  (information: %lld matches)\n",
                "counting every match of it", qPrintable(Ms(Median(count))), Median(count) / read,
                matches);
    if (!right) {
        std::fprintf(stderr, "velmora-find-bench: a search did not find what it should\n");
        return 1;
    }
    return 0;
}
