#pragma once

#include <QString>
#include <QStringList>

class QTextStream;

// The commands of velmora-lng over one language file. Every argument after the command word is
// taken as it stands, even when it begins with "-", so that a value such as "-1" can be set.
class TLngTool
{
public:
    enum TExitCode { Success = 0, NotFound = 1, Failure = 2 };

    TLngTool(QTextStream &out, QTextStream &err);

    // Arguments without the program name; returns the process's exit code.
    int Run(const QStringList &arguments);

    static QString Usage();
    static QString Help();

    // The settings file beside which the personal word lists stand (check --spelling); by
    // default "velmora.ini" in the running program's folder.
    void SetSettingsFile(const QString &File) { FSettingsFile = File; }

private:
    int Dispatch(const QString &command, const QStringList &args);
    int UsageError(const QString &problem);

    QTextStream &FOut;
    QTextStream &FErr;
    QString FSettingsFile;
};
