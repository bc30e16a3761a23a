#include "document/cDocument.h"

#include "platform/BackgroundFileEngine.h"

cDocument::cDocument(QObject* parent) : QObject(parent), mSnapshots(std::make_unique<SnapshotStore>()) {}

cDocument::~cDocument() {
    // The view, and with it a window left behind by a failed close, goes while the document is
    // still whole: its last events may read it.
    mSurface = nullptr;
    qDeleteAll(findChildren<QObject*>(QString(), Qt::FindDirectChildrenOnly));
}

cDocument::WindowMaker& cDocument::windowMaker() {
    static WindowMaker maker;
    return maker;
}

void cDocument::SetWindowMaker(WindowMaker maker) { windowMaker() = std::move(maker); }

QString cDocument::GetDocumentAsXML() {
    return traced("cDocument.GetDocumentAsXML", [&] {
        if (mDomDefinition.isEmpty())
            throw Failure(FailureNo::ObjectNotSet, QStringLiteral("The document holds no process document"));
        return mDomDefinition.xml();
    });
}

bool cDocument::TookOut(const XmlNode& element) const {
    if (!element) return false;
    // An element of another tree (one an undo or redo put a new tree in place of) is no longer
    // the document's own either.
    const XmlNode root = mDomDefinition.documentElement();
    if (!root || !element.sameDocument(root)) return true;
    // A taken-out element hangs in the attic, where its ancestors end before the root.
    for (pugi::xml_node n = element.raw(); n; n = n.parent())
        if (n == root.raw()) return false;
    return true;
}

BusinessProcess& cDocument::GetBusinessProcess() {
    return traced("cDocument.GetBusinessProcess", [&]() -> BusinessProcess& {
        if (!mBusinessProcess)
            throw Failure(FailureNo::ObjectNotSet, QStringLiteral("The document has no process loaded"));
        return *mBusinessProcess;
    });
}

void cDocument::RaiseAvisoNoHayActividades() {
    raise([&] { Q_EMIT AvisoNoHayActividades(QPrivateSignal()); });
}
void cDocument::RaiseRecargarPerfilesComboMenu() {
    raise([&] { Q_EMIT RecargarPerfilesComboMenu(this, QPrivateSignal()); });
}
void cDocument::RaiseActualizarShowGrid(bool State) {
    raise([&] { Q_EMIT ActualizarShowGrid(State, QPrivateSignal()); });
}
void cDocument::RaiseActualizarSnapToGrid(bool State) {
    raise([&] { Q_EMIT ActualizarSnapToGrid(State, QPrivateSignal()); });
}
void cDocument::RaiseActualizarGridSize(const QString& Valor) {
    raise([&] { Q_EMIT ActualizarGridSize(Valor, QPrivateSignal()); });
}
cDocument::ChangedFlag& cDocument::ChangedFlag::operator=(bool value) {
    if (value == value_) return *this;
    value_ = value;
    owner_.raise([&] { Q_EMIT owner_.changedStateChanged(value, QPrivateSignal()); });
    return *this;
}

void cDocument::RaiseActualizarUndo(bool Habilitar) {
    raise([&] { Q_EMIT ActualizarUndo(Habilitar, QPrivateSignal()); });
}
void cDocument::RaiseActualizarRedo(bool Habilitar) {
    raise([&] { Q_EMIT ActualizarRedo(Habilitar, QPrivateSignal()); });
}
void cDocument::RaiseActualizarRedraw(bool value) {
    raise([&] { Q_EMIT ActualizarRedraw(value, QPrivateSignal()); });
}
