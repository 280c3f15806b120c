// Converts one font file to WOFF as the web-font export does (read the font,
// convert, write the .woff through the export's writer) in a fresh process,
// then quits; the benchmark runs it as a whole, as it runs sfnt2woff.
// Usage: kivrel_woff_once <font> <woff>.

#include "exchange/ExportFileWriter.h"
#include "exchange/WoffConverter.h"

#include <QFile>
#include <QString>

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s <font> <woff>\n", argv[0]);
        return 2;
    }
    QFile in(QString::fromLocal8Bit(argv[1]));
    if (!in.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "cannot read %s\n", argv[1]);
        return 1;
    }
    QByteArray woff;
    if (!ConvertToWOFF(in.readAll(), woff) || !WriteExportFile(QString::fromLocal8Bit(argv[2]), woff)) {
        std::fprintf(stderr, "cannot convert %s\n", argv[1]);
        return 1;
    }
    return 0;
}
