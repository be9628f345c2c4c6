#include "TLngTool.h"

#include "EFileError.h"
#include "PathRules.h"
#include "ULngIni.h"

#include <QTextStream>

#include <functional>
#include <span>

namespace {

struct TCommand
{
    const char *name;
    qsizetype argumentCount;   // after the command word
    const char *synopsis;
    std::function<int(const QStringList &, QTextStream &, QTextStream &)> run;
};

std::span<const TCommand> Commands()
{
    static const TCommand commands[] = {
        // The commands read the document alone, not a TLngIniFile (which lists every sheet
        // at once), and print one line or piece at a time: a file of millions of sections or
        // one huge value costs little more memory than its size.
        {"normalize", 1, "normalize FILE",
         [](const QStringList &a, QTextStream &, QTextStream &) {
             TLngDocument file(a[0]);
             file.SaveFile();
             return int(TLngTool::Success);
         }},
        {"sheets", 1, "sheets FILE",
         [](const QStringList &a, QTextStream &out, QTextStream &) {
             const TLngDocument file(a[0]);
             for (qint64 i = 0; i < file.SectionCount(); ++i) {
                 const QString name = file.SectionName(i);
                 if (TLngIniFile::IsSheetName(name))
                     out << name << '\n';
             }
             return int(TLngTool::Success);
         }},
        {"lines", 2, "lines FILE SECTION",
         [](const QStringList &a, QTextStream &out, QTextStream &) {
             TLngDocument(a[0]).ForEachSectionLine(a[1], [&](QStringView piece, bool lineEnds) {
                 out << piece;
                 if (lineEnds)
                     out << '\n';
             });
             return int(TLngTool::Success);
         }},
        {"get", 3, "get FILE SECTION KEY",
         [](const QStringList &a, QTextStream &out, QTextStream &err) {
             const TLngDocument file(a[0]);
             // An empty value and a missing key read alike; a script needs to tell them apart.
             if (!file.ReadValueInPieces(a[1], a[2], [&](QStringView piece) { out << piece; })) {
                 err << "velmora-lng: no key \"" << a[2] << "\" in section \"" << a[1]
                     << "\" of " << a[0] << '\n';
                 return int(TLngTool::NotFound);
             }
             out << '\n';
             return int(TLngTool::Success);
         }},
        {"set", 4, "set FILE SECTION KEY VALUE",
         [](const QStringList &a, QTextStream &, QTextStream &) {
             TLngDocument file(a[0]);
             file.WriteValue(a[1], a[2], a[3]);
             file.SaveFile();
             return int(TLngTool::Success);
         }},
        {"author", 1, "author FILE",
         [](const QStringList &a, QTextStream &out, QTextStream &) {
             out << TLngIniFile(a[0]).ReadAuthor() << '\n';
             return int(TLngTool::Success);
         }},
        {"language", 1, "language FILE",
         [](const QStringList &a, QTextStream &out, QTextStream &) {
             out << TLngIniFile(a[0]).ReadLanguage() << '\n';
             return int(TLngTool::Success);
         }},
    };
    return commands;
}

} // namespace

TLngTool::TLngTool(QTextStream &out, QTextStream &err) : FOut(out), FErr(err) {}

QString TLngTool::Usage()
{
    QString text = "usage: velmora-lng --help\n";
    for (const TCommand &command : Commands())
        text += QString("       velmora-lng %1\n").arg(command.synopsis);
    return text;
}

QString TLngTool::Help()
{
    return QStringLiteral(
        "velmora-lng: reads and writes Velmora language files (.lng) from the command line.\n"
        "\n"
        "  velmora-lng normalize FILE\n"
        "      Reads FILE and writes it back as Velmora saves it: blank lines and comments\n"
        "      dropped, blanks around \"=\" removed, CR LF line breaks.\n"
        "      example: velmora-lng normalize Anglais/Demo.lng\n"
        "  velmora-lng sheets FILE\n"
        "      Prints the sheet names, one per line (the project info section left out).\n"
        "      example: velmora-lng sheets Translate/Demo.lng\n"
        "  velmora-lng lines FILE SECTION\n"
        "      Prints the stored lines of a section, one per line.\n"
        "      example: velmora-lng lines Translate/Demo.lng Main\n"
        "  velmora-lng get FILE SECTION KEY\n"
        "      Prints the value of a key; exits with 1 when the section or the key is missing.\n"
        "      example: velmora-lng get Anglais/Demo.lng Main Caption\n"
        "  velmora-lng set FILE SECTION KEY VALUE\n"
        "      Sets the value of a key and saves the file (created when missing).\n"
        "      example: velmora-lng set Anglais/Demo.lng Main Width -1\n"
        "  velmora-lng author FILE\n"
        "      Prints the author recorded in the file.\n"
        "      example: velmora-lng author Anglais/Demo.lng\n"
        "  velmora-lng language FILE\n"
        "      Prints the language recorded in the file.\n"
        "      example: velmora-lng language Anglais/Demo.lng\n"
        "\n"
        "Every argument after the command is taken as it stands, even when it begins with \"-\".\n"
        "A missing FILE reads as an empty file; only normalize and set write.\n"
        "Exit status: 0 done, 1 key not found (get), 2 wrong usage or an error.\n");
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
    FOut.flush();
    FErr.flush();
    return code;
}

int TLngTool::Dispatch(const QString &command, const QStringList &args)
{
    for (const TCommand &c : Commands()) {
        if (command != QLatin1String(c.name))
            continue;
        if (args.size() != c.argumentCount)
            return UsageError(QString("%1 expects %2 argument(s), %3 given")
                                  .arg(c.name).arg(c.argumentCount).arg(args.size()));
        // A file name is any byte string the system allows; a text is stored, so it must be
        // UTF-8 (else it would be stored as U+FFFD).
        const QStringList words = QString(c.synopsis).split(u' ').mid(1);
        for (qsizetype i = 0; i < args.size(); ++i) {
            if (!words.value(i).contains(QLatin1String("FILE")) && PathRules::HoldsUndecodedByte(args[i]))
                return UsageError(QString("%1 is not valid UTF-8 text").arg(words.value(i)));
        }
        return c.run(args, FOut, FErr);
    }
    return UsageError("unknown command \"" + command + "\"");
}

int TLngTool::UsageError(const QString &problem)
{
    FErr << "velmora-lng: " << problem << '\n' << Usage();
    return Failure;
}
