#pragma once
// One plug-in edit as the entity dialogs run it: the request fields every caller sets first,
// the attribute list, and the call sequence from creating the editor to its answer, with the
// messages the user sees when the editor does not start or ends without an answer.

#include "platform/Xml.h"
#include "platform/plugins/FormEngineData.h"

#include <QStringList>

class QWidget;

namespace PlugInCall {

// The `Attributes` element: one `AtrId` with the id as CDATA per attribute, in order.
XmlNode AttributeList(const QStringList& attributeIds);

// Sets the fields every caller sets first, in their order: data path, mode, language, base path,
// work path, functions editor path and name, plug-in option, then the attribute list.
void FillCommonRequest(FormEngineData& data, qint32 mode, const XmlNode& attributes);

struct Call {
    QString exeName;
    QString pathData;
    XmlNode languages;           // the document's content languages (copied)
    bool finalActivity = false;  // only dispatcher edits of a final activity
    QWidget* owner = nullptr;    // the dialog disabled while the editor runs
    QString caption;             // title of the messages
    QString launchError;         // shown when the editor's check fails
};

enum class Outcome {
    NotLoaded,  // the editor's check failed: nothing was shown
    Ended,      // the editor ended without an answer; the user was told why
    Answered,   // the answer is in data (its Result says whether the user accepted)
};

// Runs the editor with the request. Shows only why an editor ended without an answer; the
// caller tells a failed check its own way. An editor that cannot be created raises the failure.
// documentType is the type of the document the edit belongs to (the functions editor's).
Outcome Exchange(const Call& call, FormEngineData& data, const QString& documentType = {});

// Runs the editor with the request; true when it accepted, with its answer in data. A failed
// check shows call.launchError (critical), an editor that ended without an answer shows why
// (information); both give false. An editor that cannot be created raises the failure.
bool Run(const Call& call, FormEngineData& data);

}  // namespace PlugInCall
