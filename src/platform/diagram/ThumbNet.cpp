/*
 * Reads pattern files, draws them on a diagram or into an image, and shows a single one in a
 * widget. readPatternNet() checks size, XML, root, types and counts before anything is drawn;
 * drawPattern() then fills a diagram through the net manager. renderPattern() and
 * ThumbNet::LoadNet() both draw through it, the first on a temporary diagram that it scales into
 * an image, the second on the widget's own one. Failures are thrown, so callers that must carry on
 * have to catch them.
 */
#include "platform/diagram/ThumbNet.h"

#include "platform/diagram/DiagramClip.h"
#include "platform/diagram/DiagramControl.h"
#include "platform/diagram/DiagramLink.h"
#include "platform/diagram/DiagramNode.h"
#include "platform/diagram/DiagramUnits.h"
#include "platform/diagram/NetFormat.h"
#include "platform/diagram/NetManager.h"

#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QVBoxLayout>

#include <algorithm>

namespace PatternFiles {

namespace {
[[noreturn]] void refuse(const QString& path, const QString& why) {
    throw Failure(FailureNo::XmlError, QStringLiteral("The pattern file %1 cannot be read: %2").arg(path, why));
}
}  // namespace

XmlNode readPatternNet(const QString& path) {
    return traced("PatternFiles.readPatternNet", [&] {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            throw Failure(FailureNo::FileNotFound, QStringLiteral("The pattern file %1 cannot be opened").arg(path));
        if (file.size() > DiagramClip::MaxBytes) refuse(path, QStringLiteral("it is too large"));
        // Read in pieces: a single read of the limit would reserve the whole limit per file.
        QByteArray bytes;
        // Only a hint from the reported size; the loop below appends whatever is really read.
        bytes.reserve(qsizetype(file.size()) + 1);
        char piece[64 * 1024];
        qint64 got = 0;
        while ((got = file.read(piece, sizeof piece)) > 0) {
            bytes.append(piece, qsizetype(got));
            // Checked again for each piece, because the file may hold more than size() reported.
            // The buffer passes the limit by at most one piece of 64 KiB before the read is
            // refused.
            if (bytes.size() > DiagramClip::MaxBytes) refuse(path, QStringLiteral("it is too large"));
        }
        // read() returns 0 at the end of the file and a negative value on an error, so a broken
        // read is not taken for a complete file.
        if (got < 0) refuse(path, file.errorString());
        XmlDocument doc;
        if (!doc.loadBytes(bytes)) refuse(path, doc.parseError());
        XmlNode net = doc.documentElement();
        if (net.name() != QStringLiteral("Net")) refuse(path, QStringLiteral("it holds no net"));
        const QList<XmlNode> entities = net.selectNodes(QStringLiteral("Entities/Entity"));
        if (entities.size() > DiagramClip::MaxNodes) refuse(path, QStringLiteral("it holds too many entities"));
        int links = 0;
        for (const XmlNode& entity : entities) {
            if (!NetFormat::isEntityType(entity.child("Type").text()))
                refuse(path, QStringLiteral("an entity has an unknown type"));
            for (const XmlNode& link : entity.selectNodes(QStringLiteral("OutLinks/Link"))) {
                if (!NetFormat::isLinkType(link.child("Type").text()))
                    refuse(path, QStringLiteral("a link has an unknown type"));
                ++links;
            }
        }
        // The limit applies to the whole net: links are summed over all entities, not counted for
        // each one.
        if (links > DiagramClip::MaxLinks) refuse(path, QStringLiteral("it holds too many links"));
        return net;
    });
}

QString patternName(const XmlNode& net, const QString& path) {
    // A null net or a blank name gives the file name without its last suffix: "a.b.qmt" becomes
    // "a.b".
    const QString name = net.isNull() ? QString() : NetManager().GetNetName(net).trimmed();
    return name.isEmpty() ? QFileInfo(path).completeBaseName() : name;
}

void drawPattern(DiagramControl& diagram, const XmlNode& net) {
    traced("PatternFiles.drawPattern", [&] {
        qint32 flag = 0;
        NetManager().LoadDiagram(diagram, net, nullptr, flag);
        // Set after loading, so the diagram ends at 100 % whatever zoom the load left.
        diagram.setXZoom(100);
        diagram.setYZoom(100);
        diagram.setShowGrid(false);
    });
}

QImage renderPattern(const XmlNode& net, const QSize& size) {
    return traced("PatternFiles.renderPattern", [&] {
        // At least one pixel each way, since an image of zero size would be null and could not be
        // painted on.
        QImage image(size.expandedTo(QSize(1, 1)), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::white);
        DiagramControl diagram;
        drawPattern(diagram, net);
        // What the pattern inserts, not the page from the origin: a pattern keeps the places its
        // entities had in their net, far from its title at the top left, and would otherwise be a
        // speck in a corner. The title and border entities are not inserted, so not shown either.
        QRectF twips;
        for (DiagramNode* node : diagram.Nodes()) {
            // Hidden before the extent is measured, so these nodes neither widen the area nor
            // appear in the image.
            if (node->Tag() == NetFormat::TitleEntity || NetFormat::isBorderType(node->Tag())) node->setHidden(true);
            if (!node->Hidden()) twips |= node->Rect();
        }
        for (const DiagramLink* link : diagram.allLinks())
            if (!link->Org()->Hidden() && !link->Dst()->Hidden())
                for (const QPointF& bend : link->Points()) twips |= QRectF(bend, QSizeF(1, 1));
        QRectF source = DiagramUnits::toPixels(twips);
        // With nothing to show the image stays white. A flat extent goes on: 100 x 0 is padded by
        // 4 on each side to 108 x 8, so the divisions below never meet a zero.
        if (source.width() <= 0 && source.height() <= 0) return image;
        const double pad = std::max(source.width(), source.height()) * 0.04;
        source.adjust(-pad, -pad, pad, pad);
        const QSizeF room = image.size();
        // The smaller ratio makes both sides fit. An extent of 200 x 100 is padded by 8 to 216 x
        // 116; in an image of 108 x 108 the scale is 0.5, the drawing 108 x 58 and its top 25.
        const double scale = std::min(room.width() / source.width(), room.height() / source.height());
        const QSizeF drawn = source.size() * scale;
        const QRectF target(QPointF((room.width() - drawn.width()) / 2, (room.height() - drawn.height()) / 2), drawn);
        // Straight from the scene into the thumbnail: no recorded picture to write and replay.
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::TextAntialiasing);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        // The target already has the proportions of the source, so ignoring the aspect ratio
        // distorts nothing.
        diagram.scene()->render(&painter, target, source, Qt::IgnoreAspectRatio);
        return image;
    });
}

}  // namespace PatternFiles

ThumbNet::ThumbNet(QWidget* parent) : QWidget(parent), diagram_(new DiagramControl(this)) {
    setObjectName(QStringLiteral("ThumbNet"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(diagram_);
    diagram_->setCanEdit(false);
}

void ThumbNet::LoadNet(const QString& path, bool) {
    traced("ThumbNet.LoadNet", [&] {
        // The caption is set and the old net removed before the file is read, so a read that
        // throws cannot leave the previous pattern on view under the new name.
        caption_ = QFileInfo(path).completeBaseName();
        diagram_->SelectAll();
        diagram_->DeleteSelection();
        const XmlNode net = PatternFiles::readPatternNet(path);
        caption_ = PatternFiles::patternName(net, path);
        PatternFiles::drawPattern(*diagram_, net);
        diagram_->ClearSelection();
    });
}

void ThumbNet::SetZoom(int percent) {
    diagram_->setXZoom(percent);
    diagram_->setYZoom(percent);
}

// SetZoom() and drawPattern() set both axes alike, so one of them answers for both.
int ThumbNet::Zoom() const { return diagram_->XZoom(); }
