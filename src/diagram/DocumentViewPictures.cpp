// Pictures of the net: onto the clipboard (metafile, PNG and SVG) or into a file. The grid is
// never in the picture; the diagram shows it again as soon as the picture is taken, whatever
// happens next.

#include "diagram/DocumentView.h"
#include "document/cDocument.h"

#include "base/UiServices.h"
#include "core/General.h"
#include "docwindow/frmDocument.h"
#include "platform/ThreeD.h"
#include "platform/cCustomize.h"
#include "platform/diagram/DiagramControl.h"
#include "platform/diagram/DiagramPicture.h"
#include "platform/emf/PictureFiles.h"

#include <QFileInfo>
#include <QScopeGuard>

namespace {

// The file dialog's choices: the metafile first, then the bitmap and the web forms.
const QString PictureFilter =
    QStringLiteral("Metafile (*.emf)|*.emf|PNG picture (*.png)|*.png|SVG picture (*.svg)|*.svg");
// Overwrite prompt, no read-only box, explorer style.
constexpr int PictureDialogFlags = 557058;

// Selector 1: the part of the net in view at the current zoom; 0: the whole net at full size.
DiagramPicture takePicture(DiagramControl& diagram, int selector) {
    const bool grid = diagram.ShowGrid();
    diagram.setShowGrid(false);
    const auto restore = qScopeGuard([&] {
        diagram.setShowGrid(grid);
        diagram.Refresh();
    });
    return diagram.GetMetafile(selector, true, true);
}

std::optional<int> askSelector(const QString& prompt) {
    const MsgResult answer =
        ui().message({prompt, General::ApplicationTitle(), MsgIcon::Question, MsgButtons::YesNoCancel});
    if (answer == MsgResult::Yes) return 1;
    if (answer == MsgResult::No) return 0;
    return std::nullopt;
}

}  // namespace

void DocumentView::ExportAsPictureToClipboard() {
    traced("cDocument.ExportAsPictureToClipboard", [&] {
        if (!AddFlow) return;
        const std::optional<int> selector = askSelector(doc_.msgPromptExportToClipboard);
        if (!selector) return;
        ui().clearClipboard();
        const DiagramPicture picture = takePicture(*AddFlow, *selector);
        ui().setClipboardData(PictureFiles::clipboardFlavours(picture));
    });
}

void DocumentView::ExportAsPictureToDisk(QString& fileName) {
    traced("cDocument.ExportAsPictureToDisk", [&] {
        if (!AddFlow) return;
        if (!fileName.isEmpty()) {
            // A caller's file (the documentation pictures): the whole net, no question. A file
            // that cannot be written reaches the caller, who must not count it as written.
            PictureFiles::save(takePicture(*AddFlow, 0), fileName);
            return;
        }
        const std::optional<int> selector = askSelector(doc_.msgPromptExportToDisk);
        if (!selector) return;
        const DiagramPicture picture = takePicture(*AddFlow, *selector);
        FileDialogRequest request;
        request.filter = PictureFilter;
        request.flags = PictureDialogFlags;
        if (ofrmDocument) request.fileName = ofrmDocument->PanelNet->Caption() + QStringLiteral(".emf");
        // The dialog opens where the last picture went, else in the work folder; never in the
        // program's start folder.
        cCustomize settings;
        request.initDir = settings.GetLastPictureFolder();
        if (request.initDir.trimmed().isEmpty() || !QFileInfo(request.initDir).isDir())
            request.initDir = settings.GetWorkFolder();
        const FileDialogResult chosen = ui().saveFile(request);
        if (!chosen.accepted || chosen.path.isEmpty()) return;
        PictureFiles::save(picture, chosen.path);
        // The picture is written: a folder that cannot be remembered is only logged.
        step([&] { settings.SetLastPictureFolder(QFileInfo(chosen.path).absolutePath()); },
             [](const Failure& f) {
                 General::ReportError(f, QStringLiteral("cDocument.ExportAsPictureToDisk"), QString(), false);
             });
    });
}
