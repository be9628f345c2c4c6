#include "PathRules.h"
#include "TLngTool.h"

#include <QCoreApplication>
#include <QTextStream>

#include <cstdio>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);
    // Taken from argv as bytes, not from arguments(): file names need not be UTF-8, and each
    // keeps its own bytes (the tool refuses such bytes in a text argument).
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << PathRules::DecodeName(argv[i]);
    return TLngTool(out, err).Run(arguments);
}
