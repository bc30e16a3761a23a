/*
 * Carries one edit to a plug-in editor and brings its answer back through the same FormEngineData.
 * FillCommonRequest prepares that object, the caller adds its own fields, and Exchange turns the
 * whole into text before the editor starts, so every field must be set by then. Run wraps Exchange
 * for callers that need only a yes or no.
 */
#include "editors/extprops/PlugInCall.h"

#include "base/Failure.h"
#include "base/UiServices.h"
#include "platform/cCustomize.h"
#include "platform/plugins/cFormEngine.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace PlugInCall {

XmlNode AttributeList(const QStringList& attributeIds) {
    XmlDocument doc;
    XmlNode attributes = doc.createElement(QStringLiteral("Attributes"));
    doc.setDocumentElement(attributes);
    for (const QString& id : attributeIds) attributes.appendElementCData(QStringLiteral("AtrId"), id);
    return attributes.cloneNode(true);
}

void FillCommonRequest(FormEngineData& data, qint32 mode, const XmlNode& attributes) {
    const cCustomize settings;
    data.SetDataPath(settings.GetPlugInDataPath());
    data.SetMode(mode);
    data.SetLanguage(settings.GetCurrentLanguage());
    data.SetBasePath(settings.GetPlugInDataPath());
    // The program's base name becomes the last part of the work path: with work folder C:/Work and
    // an executable Editor.exe it is C:/Work/Editor.
    data.SetWorkPath(
        QDir(settings.GetWorkFolder()).filePath(QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName()));
    data.SetFunctionsEditorPath(settings.GetFunctionsEditorPath());
    data.SetFunctionsEditorExeName(settings.GetFunctionsEditorExeName());
    data.SetPlugInOption(settings.GetPlugInOption());
    data.SetAttributesXml(attributes);
}

Outcome Exchange(const Call& call, FormEngineData& data, const QString& documentType) {
    const QString request = data.GetRequestXml().xml();
    std::unique_ptr<cFormEngine> editor = cFormEngine::Create(call.exeName);
    editor->SetPathData(call.pathData);
    FormEngineContext context;
    const bool loaded = editor->LoadForm(context, call.languages ? call.languages.cloneNode(true) : XmlNode(),
                                         cCustomize().GetSkinColors());
    // Returning before SetData leaves data as the caller filled it; data is overwritten only once
    // an answer has arrived.
    if (!loaded) return Outcome::NotLoaded;
    editor->SetData(request);
    editor->SetActividadFinal(call.finalActivity);
    editor->SetTipoVertical(documentType);
    editor->SetOwner(call.owner);
    editor->ShowForm();
    if (editor->end() != cFormEngine::End::Answered) {
        ui().message({editor->endMessage(), call.caption, MsgIcon::Information, MsgButtons::Ok});
        return Outcome::Ended;
    }
    data.LoadXml(editor->GetData());
    return Outcome::Answered;
}

bool Run(const Call& call, FormEngineData& data) {
    const Outcome outcome = Exchange(call, data);
    if (outcome == Outcome::NotLoaded)
        ui().message({call.launchError, call.caption, MsgIcon::Critical, MsgButtons::Ok});
    // An answer alone is not acceptance: any result other than 1 gives false, although data then
    // already holds the answer.
    return outcome == Outcome::Answered && data.GetResult() == 1;
}

}  // namespace PlugInCall
