// Writes a generated process document: generate-document <nets> <entities per net> <links> <file>
// Its pattern folders name the templates folder of the settings (made when missing) and its
// FileName names the file, as this program saves it.

#include "ProcessDocumentGenerator.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 5) {
        std::fprintf(stderr, "usage: %s <nets> <entities per net> <links per entity> <file>\n", argv[0]);
        return 2;
    }
    GeneratedDocumentShape shape;
    bool ok1 = false, ok2 = false, ok3 = false;
    shape.nets = args[1].toInt(&ok1);
    shape.entitiesPerNet = args[2].toInt(&ok2);
    shape.linksPerEntity = args[3].toInt(&ok3);
    if (!ok1 || !ok2 || !ok3 || shape.nets < 1 || shape.entitiesPerNet < 0 || shape.entitiesPerNet > 32000 ||
        shape.linksPerEntity < 0) {
        std::fprintf(stderr, "nets >= 1, 0 <= entities per net <= 32000, links >= 0\n");
        return 2;
    }
    if (writeGeneratedDocument(shape, args[4]).isEmpty()) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(args[4]));
        return 1;
    }
    return 0;
}
