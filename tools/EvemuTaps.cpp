// Writes an evemu recording for the ELAN pad to standard output: COUNT short still taps at the
// normalised spot (X, Y), y = 1 at the top edge, the first FIRST seconds in and one every EVERY
// seconds after it.
#include "support/EvemuTap.h"

#include <QString>
#include <cstdio>
#include <cstdlib>

using namespace dabswell::test;

int main(int argc, char** argv) {
    if (argc != 6) {
        std::fprintf(stderr, "usage: %s FIRST EVERY COUNT X Y\n", argv[0]);
        return 2;
    }
    const double first = std::atof(argv[1]);
    const double every = std::atof(argv[2]);
    const int count = std::atoi(argv[3]);
    const int x = ElanPad::unitsX(std::atof(argv[4]));
    const int y = ElanPad::unitsY(std::atof(argv[5]));
    QString out = evemuStart();
    for (int i = 0; i < count; ++i)
        out += evemuTap(first + every * i, x, y, 100 + i);
    const QByteArray bytes = out.toUtf8();
    return std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stdout) ==
                   static_cast<size_t>(bytes.size())
               ? 0
               : 1;
}
