// Prints the font families the windows ask for, one a line, in order, for the
// package test to hold against the fonts the package depends on.

#include "uifont.h"

#include <cstdio>

int main()
{
    for (const QString &family : ui::mingFamilies())
        std::printf("%s\n", family.toUtf8().constData());
    return 0;
}
