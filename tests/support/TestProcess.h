#pragma once

// Runs a program of this build (or a system tool) as a process and keeps what it printed.

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace TestProcess {

struct TRun
{
    int code = -1;   // -1 when the program did not start, crashed or took longer than two minutes
    QByteArray out;
    QByteArray err;
};

// Environment: variables ("NAME=value") set for the program, replacing this process's own.
TRun Run(const QString &Program, const QStringList &Arguments,
         const QStringList &Environment = {});

} // namespace TestProcess
