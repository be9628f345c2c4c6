/*
 * Starts a program, optionally with variables laid over a copy of this process's environment,
 * waits up to two minutes and gathers its exit code and both outputs; on a timeout or crash the
 * result keeps code -1 and empty outputs.
 */
#include "TestProcess.h"

#include <QProcess>

namespace TestProcess {

TRun Run(const QString &Program, const QStringList &Arguments, const QStringList &Environment)
{
    QProcess process;
    if (!Environment.isEmpty()) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        for (const QString &variable : Environment)
            environment.insert(variable.section(u'=', 0, 0), variable.section(u'=', 1));
        process.setProcessEnvironment(environment);
    }
    process.start(Program, Arguments);
    TRun result;
    if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit)
        return result;
    result.code = process.exitCode();
    result.out = process.readAllStandardOutput();
    result.err = process.readAllStandardError();
    return result;
}

} // namespace TestProcess
