// Makes a self-extracting archive the way the program does when it mails one: the files are
// packed into a zip, which then goes behind the stub.
// Usage: sfx_pack <stub> <target.exe> <file>...
#include <QCoreApplication>
#include <QStringList>
#include <QTemporaryDir>
#include <QThreadPool>
#include <cstdio>

#include "compose/ZipArchive.h"
#include "util/ShotwireError.h"

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 4) {
        std::fprintf(stderr, "usage: sfx_pack <stub> <target.exe> <file>...\n");
        return 2;
    }
    QTemporaryDir folder;
    if (!folder.isValid()) {
        std::fprintf(stderr, "no temporary folder: %s\n", qPrintable(folder.errorString()));
        return 1;
    }
    const QString zip = folder.filePath(QStringLiteral("pack.zip"));
    QThreadPool pool;
    try {
        ZipArchive archive(pool);
        archive.pack(zip, args.mid(3));
        if (!ZipArchive::makeSelfExtracting(args.at(1), zip, args.at(2))) {
            std::fprintf(stderr, "cannot read the stub %s\n", qPrintable(args.at(1)));
            return 1;
        }
    } catch (const ShotwireError& e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.message()));
        return 1;
    }
    return 0;
}
