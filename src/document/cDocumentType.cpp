// The document type: the Vertical element under BPDefinition and the list of types.

#include "document/cDocument.h"

#include "platform/XmlTemplates.h"
#include "platform/cCustomize.h"

#include <QScopeGuard>

namespace {
bool isGenericType(const QString& id) {
    return id.toUpper() == QString::fromLatin1(cDocument::GenericTypeId).toUpper();
}

[[noreturn]] void missing(const QString& what) {
    throw Failure(FailureNo::ObjectNotSet, QStringLiteral("The element %1 is missing").arg(what));
}
}  // namespace

XmlNode cDocument::DocGetTypes() {
    return traced("cDocument.DocGetTypes", [&] {
        cCustomize settings;
        return XmlTemplates().GetTemplate(settings.GetVerticalsFileName(), QString());
    });
}

void cDocument::DocSetType(XmlDocument& dom, const QString& typeXml) {
    traced("cDocument.DocSetType", [&] {
        XmlDocument parsed;
        parsed.loadText(typeXml);  // a text that is not well formed leaves it empty
        XmlNode icon16 = parsed.selectSingleNode(QStringLiteral("/Vertical/Icon16"));
        XmlNode icon32 = parsed.selectSingleNode(QStringLiteral("/Vertical/Icon32"));
        if (icon16 && icon32) {
            icon16.parent().removeChild(icon16);
            icon32.parent().removeChild(icon32);
        }
        XmlNode vertical = parsed.selectSingleNode(QStringLiteral("/Vertical"));
        if (!vertical) missing(QStringLiteral("/Vertical of the document type"));
        XmlNode root = dom.selectSingleNode(QStringLiteral("/BPDefinition"));
        if (!root) missing(QStringLiteral("/BPDefinition"));
        root.appendChild(vertical.cloneNode(true));
    });
}

QString cDocument::ObtenerTipoVertical() {
    return traced("cDocument.ObtenerTipoVertical", [&] {
        // The type stands under the root; a search of the whole tree costs every window opened
        // a walk of every element of the document.
        const XmlNode id = mDomDefinition.selectSingleNode(QStringLiteral("/BPDefinition/Vertical/Id"));
        return id ? id.text() : QString();
    });
}

bool cDocument::ValidConvertToDazuvaBPMProcess() {
    return traced("cDocument.ValidConvertToDazuvaBPMProcess", [&] {
        const QString type = ObtenerTipoVertical();
        return !type.isEmpty() && !isGenericType(type);
    });
}

bool cDocument::ConvertToDazuvaBPMProcess() {
    return traced("cDocument.ConvertToDazuvaBPMProcess", [&] {
        if (isGenericType(ObtenerTipoVertical())) return false;
        const XmlNode types = DocGetTypes();
        const XmlNode list = types.selectSingleNode(QStringLiteral("//Verticals"));
        if (!list) missing(QStringLiteral("Verticals of the document types"));
        for (const XmlNode& entry : list.elements()) {
            const XmlNode id = entry.child(QStringLiteral("Id"));
            if (!id) missing(QStringLiteral("Id of a document type"));
            if (!isGenericType(id.text())) continue;
            XmlNode old = mDomDefinition.selectSingleNode(QStringLiteral("//BPDefinition/Vertical"));
            if (!old) missing(QStringLiteral("/BPDefinition/Vertical"));
            XmlNode root = old.parent();
            root.removeChild(old);
            // A type that cannot be set leaves the document with the type it had.
            auto keepOld = qScopeGuard([&] { quietStep([&] { root.appendChild(old); }); });
            DocSetType(mDomDefinition, entry.xml());
            keepOld.dismiss();
            // The type is part of the file: the change must reach it (closing asks to save).
            mChanged = true;
            return true;
        }
        return false;
    });
}
