// carnea-gtfs: from a GTFS feed to a route of the board.
#include "gtfscli.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);
    return carnea::gtfs::runCli(app.arguments().mid(1), out, err);
}
