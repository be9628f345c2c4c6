// velmora-spell-bench: the spelling check of one typical 80-character text (what the window does
// at each keystroke and for each cell it draws), against a frame; and velmora-lng check
// --spelling on a large translation, against reading its pair of files.
//
//   velmora-spell-bench [--quick] [--reps N] [--dir FOLDER]
//
// Prints its tables and the goals with PASS/FAIL. The exit status says only whether the run
// itself worked: timings never fail it.

#include "BenchSupport.h"
#include "LngGen.h"
#include "SpellChecker.h"
#include "UProject.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QProcess>
#include <QSysInfo>
#include <QTemporaryDir>

#include <sys/resource.h>

#include <cstdio>
#include <memory>
#include <vector>

namespace {

using BenchSupport::FreshCpuMs;
using BenchSupport::Median;
using BenchSupport::Ms;

constexpr std::uint64_t kSeed = 20261215;
// A frame at 60 Hz; "far below" is a sixteenth of it.
constexpr double FrameMs = 1000.0 / 60.0;

double ChildrenCpuMs()
{
    rusage u{};
    getrusage(RUSAGE_CHILDREN, &u);
    auto ms = [](const timeval &t) { return double(t.tv_sec) * 1e3 + double(t.tv_usec) / 1e3; };
    return ms(u.ru_utime) + ms(u.ru_stime);
}

// CPU milliseconds of one run of velmora-lng (its start included), which must end with 0 or 1;
// -1 when it did not.
double ToolMs(const QStringList &Arguments, qint64 *Lines = nullptr)
{
    QProcess p;
    p.setStandardErrorFile(QProcess::nullDevice());
    qint64 lines = 0;
    QObject::connect(&p, &QProcess::readyReadStandardOutput, [&] { lines += p.readAllStandardOutput().count('\n'); });
    const double before = ChildrenCpuMs();
    p.start(QStringLiteral(VELMORA_LNG), Arguments);
    if (!p.waitForFinished(-1) || p.exitStatus() != QProcess::NormalExit || p.exitCode() > 1) {
        std::fprintf(stderr, "velmora-spell-bench: velmora-lng %s failed: %s\n",
                     qPrintable(Arguments.join(u' ')), p.readAllStandardError().constData());
        return -1;
    }
    lines += p.readAllStandardOutput().count('\n');
    if (Lines)
        *Lines = lines;
    return ChildrenCpuMs() - before;
}

// A French translation under way of the generated reference: its language field "Français",
// every third entry empty, the others the reference's French text with a few words more (one
// in forty with a typo), so the dictionary has real words to look up.
bool WriteTranslation(const QString &reference, const QString &path, qint64 *bytes)
{
    QFile in(reference);
    QFile out(path);
    if (!in.open(QIODevice::ReadOnly) || !out.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    const QByteArray text = in.readAll();
    QByteArray result("[::Projet Info::]\r\nAuthor=Banc\r\nLanguage=Fran\xe7" "ais\r\n\r\n");
    result.reserve(text.size() + text.size() / 4);
    qint64 n = 0;
    qsizetype pos = 0;
    bool info = false;
    while (pos < text.size()) {
        qsizetype end = text.indexOf('\n', pos);
        end = end < 0 ? text.size() : end + 1;
        const QByteArrayView line(text.constData() + pos, end - pos);
        if (line.startsWith('['))
            info = line.startsWith("[::");
        const qsizetype eq = line.indexOf('=');
        if (info) {
            // the reference's own project info is left out
        } else if (eq > 0 && line[0] != ';') {
            ++n;
            result += line.first(eq + 1);
            if (n % 3 != 0) {
                result += line.sliced(eq + 1).chopped(2);
                result += n % 40 == 1 ? " enregistrment" : " pour la fen\xeatre";
            }
            result += "\r\n";
        } else {
            result += line;
        }
        pos = end;
    }
    *bytes = result.size();
    return out.write(result) == result.size();
}

// Eighty characters of French interface text made of words not seen before (Cold) or the same
// text each time.
QString Sentence(int Seed, bool Cold)
{
    static const char *const syllables[] = {"pa", "ri", "to", "mel", "sar", "di", "que", "vo",
                                            "len", "cha", "bro", "nu", "fi", "gau", "ste", "mo"};
    QString text = QStringLiteral("Enregistrer le fichier ");
    std::uint64_t x = Cold ? std::uint64_t(Seed) * 2654435761u + 1 : 7;
    while (text.size() < 80) {
        QString word;
        for (int s = 0; s < 3; ++s) {
            x = x * 6364136223846793005ull + 1442695040888963407ull;
            word += QLatin1String(syllables[(x >> 33) % 16]);
        }
        text += word + u' ';
    }
    return text.left(80);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    BenchSupport::TOptions options;
    if (!BenchSupport::ParseOptions(app.arguments().mid(1), {}, options)) {
        std::fprintf(stderr, "usage: velmora-spell-bench [--quick] [--reps N] [--dir FOLDER]\n");
        return 2;
    }
    const bool quick = options.quick;
    const int reps = options.reps > 0 ? options.reps : (quick ? 1 : 3);

    // One text: looked up word by word (each new to the checker), then again from the cache.
    TSpellChecker checker(QStringLiteral("fr_FR"), QString());
    if (!checker.IsOpen()) {
        std::fprintf(stderr, "velmora-spell-bench: no fr_FR dictionary (hunspell-fr)\n");
        return 2;
    }
    const int texts = quick ? 200 : 2000;
    qsizetype unknown = 0;
    const double coldStart = BenchSupport::CpuNowMs();
    for (int i = 0; i < texts; ++i)
        unknown += checker.Misspelt(Sentence(i, true), u"").size();
    const double coldMs = (BenchSupport::CpuNowMs() - coldStart) / texts;
    const QString same = Sentence(0, false);
    const double warmStart = BenchSupport::CpuNowMs();
    for (int i = 0; i < texts * 10; ++i)
        unknown += checker.Misspelt(same, u"").size();
    const double warmMs = (BenchSupport::CpuNowMs() - warmStart) / (texts * 10);
    const double suggestStart = BenchSupport::CpuNowMs();
    const QStringList suggestions = checker.Suggestions(QStringLiteral("enregistrment"));
    const double suggestMs = BenchSupport::CpuNowMs() - suggestStart;

    QTemporaryDir temp;
    const QString dir = BenchSupport::WorkFolder(temp, options.dir, "velmora-spell-bench");
    if (dir.isEmpty())
        return 2;
    const QString ref = dir + QStringLiteral("/spell-ref.lng");
    const QString tr = dir + QStringLiteral("/spell-tr.lng");
    LngGen::Stats refStats;
    qint64 trBytes = 0;
    QString error;
    if (!LngGen::WriteSheets(ref, LngGen::SheetSizes(quick ? 2700 : 27000, kSeed), kSeed, false, &refStats, &error)) {
        std::fprintf(stderr, "velmora-spell-bench: %s\n", qPrintable(error));
        return 2;
    }
    if (!WriteTranslation(ref, tr, &trBytes)) {
        std::fprintf(stderr, "velmora-spell-bench: cannot write %s\n", qPrintable(tr));
        return 2;
    }
    std::vector<double> read, check, spelling;
    qint64 lines = 0;
    for (int r = 0; r < reps; ++r) {
        read.push_back(FreshCpuMs([&] { TLngProject project(TReferencePath{ref}, tr); }));
        check.push_back(ToolMs({"check", ref, tr}));
        spelling.push_back(ToolMs({"check", "--spelling", ref, tr}, &lines));
    }

    std::printf("velmora-spell-bench %s, %s, Qt %s, %d run(s), median CPU ms\n\n",
                qPrintable(QDateTime::currentDateTime().toString(Qt::ISODate)),
                qPrintable(QSysInfo::prettyProductName()), qVersion(), reps);
    std::printf("| one 80-character text (fr_FR) | ms (CPU) | goal |\n|---|---|---|\n");
    std::printf("| every word new to the checker (%d texts) | %.4f | at most 1/16 frame (%.2f): %s |\n",
                texts, coldMs, FrameMs / 16, coldMs <= FrameMs / 16 ? "PASS" : "FAIL");
    std::printf("| the same text again (cached words) | %.4f | at most 1/16 frame (%.2f): %s |\n",
                warmMs, FrameMs / 16, warmMs <= FrameMs / 16 ? "PASS" : "FAIL");
    std::printf("| suggestions for one word (the right click) | %s (%lld) | |\n",
                qPrintable(Ms(suggestMs)), (long long)suggestions.size());
    std::printf("(%lld unknown words found, %lld distinct words looked up)\n\n", (long long)unknown,
                (long long)checker.DistinctWords());

    const double readMs = Median(read);
    const double spellMs = Median(spelling);
    const bool pass = readMs > 0 && spellMs >= 0 && spellMs <= 3 * readMs;
    std::printf("pair: reference %.1f MB (%d sheets, %lld entries), translation %.1f MB; "
                "%lld lines listed\n\n",
                double(refStats.bytes) / 1e6, refStats.sheets, (long long)refStats.entries,
                double(trBytes) / 1e6, (long long)lines);
    std::printf("| step | ms (CPU) | / read | goal |\n|---|---|---|---|\n");
    std::printf("| read both files (TLngProject) | %s | 1.00x | |\n", qPrintable(Ms(readMs)));
    std::printf("| velmora-lng check (process) | %s | %.2fx | |\n", qPrintable(Ms(Median(check))),
                readMs > 0 ? Median(check) / readMs : 0.0);
    std::printf("| velmora-lng check --spelling (process) | %s | %.2fx | at most 3x: %s |\n",
                qPrintable(Ms(spellMs)), readMs > 0 ? spellMs / readMs : 0.0, pass ? "PASS" : "FAIL");
    return 0;
}
