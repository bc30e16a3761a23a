#include "platform/diagram/ThumbNet.h"

#include "platform/diagram/DiagramClip.h"
#include "platform/diagram/DiagramControl.h"
#include "platform/diagram/NetFormat.h"
#include "platform/diagram/NetManager.h"

#include <QFile>
#include <QFileInfo>
#include <QVBoxLayout>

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
        const QByteArray bytes = file.read(DiagramClip::MaxBytes + 1);
        if (bytes.size() > DiagramClip::MaxBytes) refuse(path, QStringLiteral("it is too large"));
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
        if (links > DiagramClip::MaxLinks) refuse(path, QStringLiteral("it holds too many links"));
        return net;
    });
}

QString patternName(const XmlNode& net, const QString& path) {
    const QString name = net.isNull() ? QString() : NetManager().GetNetName(net).trimmed();
    return name.isEmpty() ? QFileInfo(path).completeBaseName() : name;
}

void drawPattern(DiagramControl& diagram, const XmlNode& net) {
    traced("PatternFiles.drawPattern", [&] {
        qint32 flag = 0;
        NetManager().LoadDiagram(diagram, net, nullptr, flag);
        diagram.setXZoom(100);
        diagram.setYZoom(100);
        diagram.setShowGrid(false);
    });
}

QPicture renderPattern(const XmlNode& net) {
    return traced("PatternFiles.renderPattern", [&] {
        DiagramControl diagram;
        drawPattern(diagram, net);
        return diagram.GetMetafile(0).vector();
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

int ThumbNet::Zoom() const { return diagram_->XZoom(); }
