// SPDX-License-Identifier: GPL-3.0-or-later
// A step of the build: the built-in place names' areas and town names in the
// form carnea-gtfs reads in place (PlaceNames::areasData()).
//   carnea-make-place-areas OUT
#include "core/io/writefile.h"
#include "core/tape/placenames.h"

#include <cstdio>

int main(int argc, char *argv[])
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: carnea-make-place-areas OUT\n");
        return 2;
    }
    const QByteArray data = carnea::PlaceNames::builtIn().areasData();
    if (data.isEmpty() || !carnea::writeFileSafely(QString::fromLocal8Bit(argv[1]), data).ok()) {
        std::fprintf(stderr, "carnea-make-place-areas: %s: cannot be written\n", argv[1]);
        return 1;
    }
    return 0;
}
