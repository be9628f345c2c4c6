#include "TLngTool.h"

#include "EFileError.h"
#include "PathRules.h"
#include "TFindCommand.h"
#include "LngCheck.h"
#include "LngCheckTable.h"
#include "SpellChecker.h"
#include "SpellLanguages.h"
#include "SpellProjectCheck.h"
#include "TLngSheetStats.h"
#include "ULngIni.h"

#include <QCoreApplication>
#include <QDir>
#include <QLocale>
#include <QTextStream>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <optional>
#include <span>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// What a command receives: its arguments in order and the options it was given.
struct TCall
{
    QStringList a;
    QStringList options;
    // The settings file of the program, beside which the personal word lists stand.
    QString settingsFile;

    bool Has(const char *option) const { return options.contains(QLatin1String(option)); }
    // The value of an option given as "--name=value" (the last one given); null when not given.
    QString Value(const char *prefix) const
    {
        QString value;
        for (const QString &o : options)
            if (o.startsWith(QLatin1String(prefix)))
                value = o.mid(qstrlen(prefix));
        return value;
    }
    // An option given as "--name" or "--name=VALUE": nullopt when absent, else its value (empty
    // without "=").
    std::optional<QString> Valued(const char *option) const
    {
        const QString name = QLatin1String(option);
        for (const QString &o : options) {
            if (o == name)
                return QString();
            if (o.startsWith(name + u'='))
                return o.mid(name.size() + 1);
        }
        return std::nullopt;
    }
};

// An option that takes a value is named "--name=WORD" in the table, and given as "--name=...";
// one whose value may be left out is named "--name[=WORD]", and given as "--name" too.
bool OptionMatches(const char *name, const QString &arg)
{
    const QLatin1String n(name);
    const qsizetype optional = n.indexOf(QLatin1String("[="));
    if (optional >= 0)
        return arg == n.first(optional) || arg.startsWith(n.first(optional + 2).toString().remove(optional, 1));
    const qsizetype eq = n.indexOf(u'=');
    return eq < 0 ? arg == n : arg.startsWith(n.first(eq + 1));
}

using TRun = int (*)(const TCall &, QTextStream &, QTextStream &);

struct TOption
{
    const char *name;
    const char *description;
};

// One row per command: help, usage, the README's table and the argument check all follow from
// it, so that a new command is one row.
struct TCommand
{
    const char *name;
    const char *arguments;     // the words after the command, "FILE SECTION KEY"
    std::vector<TOption> options;
    const char *description;   // one line
    const char *example;       // what follows "velmora-lng " in the example
    TRun run;

    // The words of the arguments; one in brackets ("[ENCODING]") may be left out, at the end.
    QStringList Words() const
    {
        return QString::fromLatin1(arguments).split(u' ', Qt::SkipEmptyParts);
    }
    qsizetype MinArguments() const
    {
        const QStringList words = Words();
        return std::count_if(words.begin(), words.end(),
                             [](const QString &w) { return !w.startsWith(u'['); });
    }
    qsizetype MaxArguments() const { return Words().size(); }

    QString Synopsis() const
    {
        QString text = QLatin1String(name);
        for (const TOption &o : options)
            text += QStringLiteral(" [%1]").arg(QLatin1String(o.name));
        return text + u' ' + QLatin1String(arguments);
    }
};

// The arguments of the table that name files.
bool IsFileWord(const QString &word)
{
    return word == QLatin1String("FILE") || word == QLatin1String("REFERENCE")
           || word == QLatin1String("TRANSLATION");
}

// stats and check compare two given files: a path that names no file is far more likely a typo
// than an empty project, and must not pass a pipeline's check as "no problem".
void RequireFile(const QString &path)
{
    // Through the name's own bytes, as the document opens it: a name need not be UTF-8.
    struct stat st;
    int code = 0;
    if (::stat(PathRules::EncodeName(path).constData(), &st) != 0)
        code = errno;
    else if (S_ISDIR(st.st_mode))
        code = EISDIR;
    if (code == 0)
        return;   // anything else that cannot be read is refused by the document itself
    throw EFileError(QStringLiteral("Cannot open file \"%1\". %2")
                         .arg(PathRules::AbsoluteName(path), QString::fromLocal8Bit(std::strerror(code))));
}

// What a command that ran out of memory says: it names the largest file it reads (what needs the
// memory), as given, and its size.
QString OutOfMemory(const QStringList &words, const QStringList &arguments)
{
    QString name;
    qint64 size = -1;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        struct stat st;
        if (!IsFileWord(words.value(i)) || ::stat(PathRules::EncodeName(arguments[i]).constData(), &st) != 0)
            continue;
        if (qint64(st.st_size) > size) {
            name = arguments[i];
            size = qint64(st.st_size);
        }
    }
    const qint64 mb = (std::max<qint64>(size, 0) + 999999) / 1000000;
    return QStringLiteral("not enough memory to read \"%1\" (%2 MB)").arg(name).arg(mb);
}

// Saves file. A save that replaced the file but could not sync its folder has done its work:
// its warning goes to stderr and the command still succeeds.
void Save(TLngDocument &file, QTextStream &err)
{
    file.SaveFile();
    if (const QString &warning = file.LastSave().Warning; !warning.isEmpty())
        err << "velmora-lng: warning: " << warning << '\n';
}

QString Number(qint64 n)
{
    static const QLocale english(QLocale::English, QLocale::UnitedStates);
    return english.toString(n);
}

// A share in tenths of a percent, rounded down: 100.0 % only when nothing is left.
QString Percent(qint64 part, qint64 whole)
{
    const qint64 tenths = whole > 0 ? part * 1000 / whole : 0;
    return QStringLiteral("%1.%2 %").arg(tenths / 10).arg(tenths % 10);
}

// The widest name the aligned table shows: a longer sheet name is cut, "…" at its end, since
// every row is padded to the widest name (a sheet name of 100 KB made rows of 100 KB).
constexpr qsizetype MaxNameWidth = 40;

QString FitName(const QString &name)
{
    if (name.size() <= MaxNameWidth)
        return name;
    qsizetype keep = MaxNameWidth - 1;
    if (name[keep - 1].isHighSurrogate())   // never half a character
        --keep;
    return name.left(keep) + QChar(0x2026);
}

// The two files of stats and check as plain documents, without a project's sheet lists: their
// sheets are walked one at a time, so a file of millions of sections is never listed whole.
struct TPairFiles
{
    explicit TPairFiles(const TCall &c) : reference(c.a[0]), translation(c.a[1])
    {
        // As a project pairs them: a translation not on disk would be written as its reference.
        if (!translation.FileRead())
            translation.SetEncoding(reference.Encoding());
    }

    TLngDocument reference;
    TLngDocument translation;
};

int RunStats(const TCall &c, QTextStream &out, QTextStream &)
{
    RequireFile(c.a[0]);
    RequireFile(c.a[1]);
    const TPairFiles files(c);
    TLngSheetStats total;

    if (c.Has("--tsv")) {
        auto row = [&](QString name, const TLngSheetStats &s) {
            // A tab inside a sheet name would shift the columns.
            name.replace(u'\t', u' ');
            out << name << '\t' << s.entries << '\t' << s.translated << '\t' << s.untranslated
                << '\t' << s.problems << '\n';
        };
        out << "sheet\tentries\ttranslated\tuntranslated\tproblems\n";
        TLngSheetStats::CountEach(files.reference, files.translation, [&](const QString &sheet, const TLngSheetStats &s) {
            row(sheet, s);
            total += s;
        });
        row(QStringLiteral("TOTAL"), total);
        return TLngTool::Success;
    }

    // The columns' widths come first, from the names and the entries (every other count is at
    // most their number), so that the rows can be printed as they are counted.
    const QStringList headers{"sheet", "entries", "translated", "untranslated", "problems"};
    qsizetype nameWidth = headers[0].size();
    qint64 entries = 0;
    const TLngDocument &reference = files.reference;
    for (qint64 k = 0; k < reference.SectionCount(); ++k) {
        const QString sheet = reference.SectionName(k);
        if (!TLngIniFile::IsSheetName(sheet))
            continue;
        nameWidth = std::max(nameWidth, FitName(sheet).size());
        // the lines of the section read (the last of that name), found without a look-up
        // where the section is that one
        entries += reference.SectionLineCount(reference.IsSectionReached(k, sheet) ? k : reference.SectionIndex(sheet));
    }
    std::vector<qsizetype> widths;
    for (qsizetype k = 1; k < headers.size(); ++k)
        widths.push_back(std::max(headers[k].size(), Number(entries).size()));
    auto line = [&](const QString &name, const QStringList &cells) {
        QString text = name.leftJustified(nameWidth);
        for (qsizetype k = 0; k < cells.size(); ++k)
            text += QStringLiteral("  ") + cells[k].rightJustified(widths[size_t(k)]);
        out << text << '\n';
    };
    auto cells = [](const TLngSheetStats &s) {
        return QStringList{Number(s.entries), Number(s.translated), Number(s.untranslated),
                           Number(s.problems)};
    };
    line(headers[0], headers.mid(1));
    TLngSheetStats::CountEach(files.reference, files.translation, [&](const QString &sheet, const TLngSheetStats &s) {
        line(FitName(sheet), cells(s));
        total += s;
    });
    line(QStringLiteral("TOTAL"), cells(total));
    out << "Translated: " << Number(total.translated) << " of " << Number(total.entries)
        << " entries (" << Percent(total.translated, total.entries) << "), "
        << Number(total.untranslated) << " untranslated, " << Number(total.problems)
        << " with problems\n";
    return TLngTool::Success;
}

// check --spelling[=TAG]: the checker of the dictionary that Tag, or when empty the
// translation's language field, names through the language table. None installed for it is an
// error (exit status 2) naming those installed, before anything is listed.
std::unique_ptr<TSpellChecker> SpellCheckerFor(const TCall &c, const TPairFiles &files, const QString &Tag)
{
    const QStringList installed = TSpellDictionary::Installed();
    const QString asked = Tag.isEmpty() ? LanguageField(files.translation) : Tag;
    const QString tag = SpellLanguages::Installed(SpellLanguages::TagFor(asked), installed);
    const QString list = installed.isEmpty() ? QStringLiteral("none") : installed.join(QStringLiteral(", "));
    if (tag.isEmpty() && !Tag.isEmpty())
        throw EFileError(QStringLiteral("no spelling dictionary for \"%1\" (installed: %2)").arg(Tag, list));
    if (tag.isEmpty())
        throw EFileError(QStringLiteral("no spelling dictionary for the language \"%1\" of %2; "
                                        "name one with --spelling=TAG (installed: %3)")
                             .arg(asked, c.a[1], list));
    auto checker = std::make_unique<TSpellChecker>(tag, c.settingsFile);
    if (!checker->IsOpen())
        throw EFileError(QStringLiteral("cannot open the spelling dictionary \"%1\"").arg(tag));
    return checker;
}

// The unknown words of the translated entries, one line each; true when any.
bool ListUnknownWords(const TCall &c, const TPairFiles &files, TSpellChecker &checker, QTextStream &out)
{
    bool found = false;
    CheckSpelling(files.reference, files.translation, checker, [&](const TSpellFinding &f) {
        out << c.a[1] << ':';
        if (f.line > 0)
            out << f.line << ':';
        out << " sheet \"" << f.sheet << "\", key \"" << f.key << "\": unknown word \"" << f.word << '"';
        if (!f.suggestions.isEmpty())
            out << " (suggestions: " << f.suggestions.join(QStringLiteral(", ")) << ')';
        out << '\n';
        found = true;
    });
    return found;
}

// The checks that check runs: every one, or those of --checks, less those of --skip. False, with
// the message written, when a name is none of the table's.
bool ChosenChecks(const TCall &c, QTextStream &err, TLngChecks *checks)
{
    *checks = LngCheckTable::All;
    for (const char *option : {"--checks=", "--skip="}) {
        const QString list = c.Value(option);
        if (list.isNull())
            continue;
        TLngChecks named = 0;
        QString unknown;
        if (!LngCheckTable::Parse(list, &named, &unknown)) {
            err << "velmora-lng: unknown check \"" << unknown << "\" in " << option << list
                << " (the checks: " << LngCheckTable::Names() << ")\n";
            return false;
        }
        *checks = qstrcmp(option, "--skip=") == 0 ? *checks & ~named : named;
    }
    return true;
}

int RunCheck(const TCall &c, QTextStream &out, QTextStream &err)
{
    TLngCheckOptions options;
    if (!ChosenChecks(c, err, &options.checks))
        return TLngTool::Failure;
    RequireFile(c.a[0]);
    RequireFile(c.a[1]);
    const TPairFiles files(c);
    std::unique_ptr<TSpellChecker> speller;
    if (const std::optional<QString> tag = c.Valued("--spelling"))
        speller = SpellCheckerFor(c, files, *tag);
    options.listUntranslated = c.Has("--untranslated");
    options.listIdentical = c.Has("--identical");
    bool problem = false;
    // Each finding is written as it is found, an untranslated text in pieces: a check holds
    // no list of them, whatever their number or size.
    CheckProject(files.reference, files.translation, options, [&](const TLngFinding &f) {
        out << (f.inReference ? c.a[0] : c.a[1]) << ':';
        if (f.line > 0)
            out << f.line << ':';
        out << " sheet \"" << f.sheet << '"';
        if (f.kind != TLngFinding::Kind::ObsoleteSheet && f.kind != TLngFinding::Kind::DuplicateSheet)
            out << ", key \"" << f.key << '"';
        out << ": ";
        f.TextInPieces([&](QStringView piece) { out << piece; });
        out << '\n';
        problem = problem || f.IsProblem();
    });
    if (speller && ListUnknownWords(c, files, *speller, out))
        problem = true;
    return problem ? TLngTool::NotFound : TLngTool::Success;
}

// The encodings as the encoding command names them, in TLngEncoding's order.
const char *const EncodingWords[] = {"windows-1252", "utf-8", "utf-16le", "utf-16be"};

int RunEncoding(const TCall &c, QTextStream &out, QTextStream &err)
{
    int target = -1;
    if (c.a.size() > 1) {
        const auto word = std::find(std::begin(EncodingWords), std::end(EncodingWords), c.a[1]);
        if (word == std::end(EncodingWords)) {
            err << "velmora-lng: unknown encoding \"" << c.a[1]
                << "\" (utf-8, windows-1252, utf-16le or utf-16be)\n";
            return TLngTool::Failure;
        }
        target = int(word - std::begin(EncodingWords));
    }
    // A name that reads as no file is a typo here: an empty file has no encoding to tell.
    RequireFile(c.a[0]);
    TLngDocument file(c.a[0]);
    if (target < 0) {
        out << EncodingWords[int(file.Encoding())] << '\n';
        return TLngTool::Success;
    }
    // Already there: the file stays as it is, comments and all.
    if (TLngEncoding(target) == file.Encoding())
        return TLngTool::Success;
    // Every text goes over; the save refuses, writing nothing, a character the target lacks.
    file.SetEncoding(TLngEncoding(target));
    Save(file, err);
    return TLngTool::Success;
}

std::span<const TCommand> Commands()
{
    static const TCommand commands[] = {
        // The commands on one file read the document alone, not a TLngIniFile (which lists every
        // sheet at once), and print one line or piece at a time: a file of millions of sections
        // or one huge value costs little more memory than its size.
        {"normalize", "FILE", {},
         "rewrites FILE as a save in Velmora writes it (no comments or blank lines, CR LF)",
         "normalize Anglais/Demo.lng",
         [](const TCall &c, QTextStream &, QTextStream &err) {
             TLngDocument file(c.a[0]);
             Save(file, err);
             return int(TLngTool::Success);
         }},
        {"sheets", "FILE", {}, "prints the sheet names, one per line", "sheets Translate/Demo.lng",
         [](const TCall &c, QTextStream &out, QTextStream &) {
             const TLngDocument file(c.a[0]);
             for (qint64 i = 0; i < file.SectionCount(); ++i) {
                 const QString name = file.SectionName(i);
                 if (TLngIniFile::IsSheetName(name))
                     out << name << '\n';
             }
             return int(TLngTool::Success);
         }},
        {"lines", "FILE SECTION", {}, "prints the stored lines of a section",
         "lines Translate/Demo.lng Main",
         [](const TCall &c, QTextStream &out, QTextStream &) {
             TLngDocument(c.a[0]).ForEachSectionLine(c.a[1], [&](QStringView piece, bool lineEnds) {
                 out << piece;
                 if (lineEnds)
                     out << '\n';
             });
             return int(TLngTool::Success);
         }},
        {"get", "FILE SECTION KEY", {},
         "prints a value; exit status 1 when the section or key is missing",
         "get Anglais/Demo.lng Main Caption",
         [](const TCall &c, QTextStream &out, QTextStream &err) {
             const TLngDocument file(c.a[0]);
             // An empty value and a missing key read alike; a script needs to tell them apart.
             if (!file.ReadValueInPieces(c.a[1], c.a[2], [&](QStringView piece) { out << piece; })) {
                 err << "velmora-lng: no key \"" << c.a[2] << "\" in section \"" << c.a[1]
                     << "\" of " << c.a[0] << '\n';
                 return int(TLngTool::NotFound);
             }
             out << '\n';
             return int(TLngTool::Success);
         }},
        {"set", "FILE SECTION KEY VALUE", {}, "sets a value and saves the file (made when missing)",
         "set Anglais/Demo.lng Main Width -1",
         [](const TCall &c, QTextStream &, QTextStream &err) {
             TLngDocument file(c.a[0]);
             file.WriteValue(c.a[1], c.a[2], c.a[3]);
             Save(file, err);
             return int(TLngTool::Success);
         }},
        {"author", "FILE", {}, "prints the author recorded in the file", "author Anglais/Demo.lng",
         [](const TCall &c, QTextStream &out, QTextStream &) {
             out << TLngIniFile(c.a[0]).ReadAuthor() << '\n';
             return int(TLngTool::Success);
         }},
        {"language", "FILE", {}, "prints the language recorded in the file",
         "language Anglais/Demo.lng",
         [](const TCall &c, QTextStream &out, QTextStream &) {
             out << TLngIniFile(c.a[0]).ReadLanguage() << '\n';
             return int(TLngTool::Success);
         }},
        {"stats", "REFERENCE TRANSLATION",
         {{"--tsv", "tab-separated lines under a header line, the total last, for scripts"}},
         "prints per sheet the entries, translated, untranslated and entries with problems (the checks of check), and a total",
         "stats Translate/Demo.lng Anglais/Demo.lng", RunStats},
        {"check", "REFERENCE TRANSLATION",
         {{"--untranslated", "also lists every untranslated entry, at its reference line"},
          {"--checks=NAMES", "runs only the checks named, comma-separated (the README lists them)"},
          {"--skip=NAMES", "runs every check but those named"},
          {"--identical", "also lists translations identical to their reference text (not a problem)"},
          {"--spelling[=TAG]", "also lists unknown words of the translations, by the dictionary "
                               "TAG (en_GB, de) or as the language field says"}},
         "lists entries failing a check (markers, punctuation, numbers, ...), obsolete keys and sheets, "
         "keys and sheets standing twice; exit status 1 when any",
         "check Translate/Demo.lng Anglais/Demo.lng", RunCheck},
        {"encoding", "FILE [ENCODING]", {},
         "prints the encoding of FILE, or rewrites FILE in ENCODING (utf-8, windows-1252, "
         "utf-16le, utf-16be); refused when ENCODING lacks one of its characters",
         "encoding Anglais/Demo.lng utf-8", RunEncoding},
        {"find", "PATTERN REFERENCE [TRANSLATION]",
         {{"--original", "searches the reference texts"},
          {"--translation", "searches the translations (with neither option: both)"},
          {"--key", "searches the keys"},
          {"--case", "letter case counts"},
          {"--word", "whole words only"},
          {"--accents", "accents count (without it, a letter finds its accented forms and oe finds the ligature)"}},
         "prints every text holding PATTERN as FILE:LINE; exit status 1 when none",
         "find fichier Translate/Demo.lng Anglais/Demo.lng",
         [](const TCall &c, QTextStream &out, QTextStream &) {
             RequireFile(c.a[1]);
             if (c.a.size() > 2)
                 RequireFile(c.a[2]);
             return RunFindCommand(c.a, c.options, out);
         }},
    };
    return commands;
}

} // namespace

TLngTool::TLngTool(QTextStream &out, QTextStream &err) : FOut(out), FErr(err)
{
    // The window's settings file, beside both programs in their folder.
    if (QCoreApplication::instance())
        FSettingsFile = PathRules::ProgramFolder(QCoreApplication::applicationFilePath())
                        + QStringLiteral("velmora.ini");
}

QString TLngTool::Usage()
{
    QString text = "usage: velmora-lng --help\n";
    for (const TCommand &command : Commands())
        text += QStringLiteral("       velmora-lng %1\n").arg(command.Synopsis());
    return text;
}

QString TLngTool::Help()
{
    QString text = QStringLiteral(
        "velmora-lng: reads, writes and checks Velmora language files (.lng) from the command line.\n"
        "\n");
    for (const TCommand &command : Commands()) {
        text += QStringLiteral("  velmora-lng %1\n").arg(command.Synopsis());
        text += QStringLiteral("      %1\n").arg(QLatin1String(command.description));
        for (const TOption &o : command.options)
            text += QStringLiteral("      %1: %2\n").arg(QLatin1String(o.name), QLatin1String(o.description));
        text += QStringLiteral("      example: velmora-lng %1\n").arg(QLatin1String(command.example));
    }
    text += QStringLiteral(
        "\n"
        "Every argument after the command is taken as it stands, even when it begins with \"-\",\n"
        "except a command's own options (\"--\" ends them).\n"
        "A missing FILE reads as an empty file; only normalize, set and encoding (converting)\n"
        "write. stats, check and encoding need their files to exist; stats and check list\n"
        "untranslated entries without failing.\n"
        "Exit status: 0 done, 1 key not found (get), a problem found (check) or nothing\n"
        "found (find), 2 wrong usage or an error.\n");
    return text;
}

int TLngTool::Run(const QStringList &arguments)
{
    int code = Failure;
    if (arguments.isEmpty()) {
        code = UsageError("no command given");
    } else if (arguments.size() == 1
               && (arguments[0] == QLatin1String("--help") || arguments[0] == QLatin1String("-h"))) {
        FOut << Help();
        code = Success;
    } else {
        try {
            code = Dispatch(arguments[0], arguments.mid(1));
        } catch (const EFileError &e) {
            FErr << "velmora-lng: " << e.message() << '\n';
            code = Failure;
        } catch (const std::exception &e) {
            FErr << "velmora-lng: " << e.what() << '\n';
            code = Failure;
        }
    }
    // A report cut short (a full disk, a closed pipe) must not pass for a whole one.
    FOut.flush();
    if (FOut.status() == QTextStream::WriteFailed) {
        FErr << "velmora-lng: write error: " << (FOut.device() ? FOut.device()->errorString() : QString())
             << '\n';
        code = Failure;
    }
    FErr.flush();
    return code;
}

int TLngTool::Dispatch(const QString &command, const QStringList &args)
{
    for (const TCommand &c : Commands()) {
        if (command != QLatin1String(c.name))
            continue;
        TCall call;
        call.settingsFile = FSettingsFile;
        bool optionsEnded = c.options.empty();
        for (const QString &arg : args) {
            if (!optionsEnded && arg == QLatin1String("--")) {
                optionsEnded = true;
            } else if (!optionsEnded && arg.startsWith(QLatin1String("--"))) {
                const bool known = std::any_of(c.options.begin(), c.options.end(),
                                               [&](const TOption &o) { return OptionMatches(o.name, arg); });
                if (!known)
                    return UsageError(QStringLiteral("%1 has no option \"%2\"").arg(c.name, arg));
                call.options.append(arg);
            } else {
                call.a.append(arg);
            }
        }
        if (call.a.size() < c.MinArguments() || call.a.size() > c.MaxArguments()) {
            const QString expected = c.MinArguments() == c.MaxArguments()
                ? QString::number(c.MinArguments())
                : QStringLiteral("%1 or %2").arg(c.MinArguments()).arg(c.MaxArguments());
            return UsageError(QString("%1 expects %2 argument(s), %3 given")
                                  .arg(c.name, expected).arg(call.a.size()));
        }
        // A file name is any byte string the system allows; a text is stored, so it must be
        // UTF-8 (else it would be stored as U+FFFD).
        const QStringList words = c.Words();
        for (qsizetype i = 0; i < call.a.size(); ++i) {
            if (!IsFileWord(words.value(i)) && PathRules::HoldsUndecodedByte(call.a[i]))
                return UsageError(QString("%1 is not valid UTF-8 text").arg(words.value(i)));
        }
        try {
            return c.run(call, FOut, FErr);
        } catch (const std::bad_alloc &) {
            // Caught once the command's memory is given back, so the message can be made.
            FErr << "velmora-lng: " << OutOfMemory(words, call.a) << '\n';
            return Failure;
        } catch (const EFileError &e) {
            if (e.error() != ENOMEM)
                throw;
            // No room for a file's bytes: the same error as no room for what is read from them.
            FErr << "velmora-lng: " << OutOfMemory(words, call.a) << '\n';
            return Failure;
        }
    }
    return UsageError("unknown command \"" + command + "\"");
}

int TLngTool::UsageError(const QString &problem)
{
    FErr << "velmora-lng: " << problem << '\n' << Usage();
    return Failure;
}
