// Writes a generated process document:
//   generate-document <nets> <entities per net> <links> <file> [saved]
// Its pattern folders name the templates folder of the settings (made when missing) and its
// FileName names the file, as this program saves it. With "saved" the file is then opened in
// the program's document window (offscreen), drawn and saved once, so that it holds what a
// user's document holds: every look whole.

#include "ProcessDocumentGenerator.h"
#include "ShownDocument.h"

#include <QApplication>

#include <cstdio>
#include <memory>

namespace {
// Opens path into its window, draws it and saves it in place; false when any of it failed.
bool saveAsTheProgram(const QString& path) {
    const WindowMaker windows;
    auto doc = openAndDraw(path);
    if (!doc) return false;
    doc->MarkChanged();
    const bool saved = doc->DocSave(false);
    close(doc);
    return saved;
}
}  // namespace

int main(int argc, char** argv) {
    const bool asSaved = argc == 6 && qstrcmp(argv[5], "saved") == 0;
    // The window is made and drawn without a display, and only to be saved.
    if (asSaved) qputenv("QT_QPA_PLATFORM", "offscreen");
    std::unique_ptr<QCoreApplication> app;
    if (asSaved)
        app = std::make_unique<QApplication>(argc, argv);
    else
        app = std::make_unique<QCoreApplication>(argc, argv);
    const QStringList args = app->arguments();
    if (args.size() != 5 && !asSaved) {
        std::fprintf(stderr, "usage: %s <nets> <entities per net> <links per entity> <file> [saved]\n", argv[0]);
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
    if (asSaved && !saveAsTheProgram(args[4])) {
        std::fprintf(stderr, "cannot open, draw and save %s\n", qPrintable(args[4]));
        return 1;
    }
    return 0;
}
