#include "PathRules.h"
#include "TLngTool.h"
#include "TToolOutput.h"

#include <QCoreApplication>

#include <unistd.h>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    TToolOutput out(STDOUT_FILENO);
    TToolOutput err(STDERR_FILENO);
    // Taken from argv as bytes, not from arguments(): file names need not be UTF-8, and each
    // keeps its own bytes (the tool refuses such bytes in a text argument).
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << PathRules::DecodeName(argv[i]);
    return TLngTool(out.Text(), err.Text()).Run(arguments);
}
