// The pictures of the documentation: every net of the document as a metafile, with a PNG
// beside it for word processors that read no metafiles, named by the net's id in the
// word-images folder. The net shown before is shown again, whatever happens.

#include "diagram/DocumentView.h"
#include "document/cDocument.h"

#include "base/UiServices.h"
#include "core/General.h"
#include "docwindow/frmDocument.h"
#include "platform/cCustomize.h"
#include "platform/diagram/NetManager.h"

#include <QDir>
#include <QFileInfo>

namespace {

void cancelled(const QString& text, const QString& title) {
    ui().message({text, title, MsgIcon::Critical, MsgButtons::Ok});
}

}  // namespace

bool DocumentView::SaveGraphicsByWordDocumentation() {
    const qint32 shown = doc_.CurrentNetId();
    bool written = false;
    step(
        [&] {
            const QString folder = cCustomize().GetWordImagesFolder();
            if (folder.isEmpty()) {
                cancelled(QStringLiteral("Path for Images is empty. Operation is Cancelled!"), doc_.Caption());
                return;
            }
            if (!QFileInfo(folder).isDir()) {
                cancelled(QStringLiteral("Path for Images Not Exist. Operation is Cancelled"), doc_.Caption());
                return;
            }
            const QDir dir(folder);
            for (const XmlNode& net : doc_.Nets().children(QStringLiteral("Net"))) {
                // Names from the numeric id only.
                const qint32 id = NetManager().GetNetId(net.cloneNode(true));
                doc_.LoadNet(id);
                doc_.NetId = id;
                doc_.DrawNet();
                for (const char* suffix : {".emf", ".png"}) {
                    QString file = dir.filePath(QString::number(id) + QLatin1String(suffix));
                    ExportAsPictureToDisk(file);
                }
            }
            written = true;
        },
        [](const Failure& f) { General::ReportError(f, QStringLiteral("cDocument.SaveGraphicsByWordDocumentation")); });
    // Back to the net shown before.
    quietStep([&] {
        doc_.LoadNet(shown);
        doc_.NetId = shown;
        doc_.DrawNet();
        if (ofrmDocument) ofrmDocument->RefreshNets(doc_.Nets(), doc_.CurrentNetId());
    });
    return written;
}
