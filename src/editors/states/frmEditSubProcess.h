#pragma once
// The subprocess dialog: the state dialog over the two model objects of a subprocess entity.
// The id and the extended properties are the subprocess's; the conditions and the simulation
// data are those of the subprocess's own state (StateId). OK hands both copies back together:
// when the state is refused after the subprocess was taken, the subprocess is put back.

#include "editors/states/StateDialog.h"
#include "platform/processmodel/ProcessSubprocess.h"

class frmEditSubProcess : public StateDialog {
    Q_OBJECT
public:
    frmEditSubProcess();

    ProcessSubprocesses oSubprocesses;

    qint32 SubprocessId() const { return mSubprocessId; }
    void setSubprocessId(qint32 id) { mSubprocessId = id; }

protected:
    void loadMoreCopies() override;
    qint32 shownId() override { return subprocess().GetId(); }
    ExtPropValues extPropValues() override { return subprocess().GetExtPropValues(); }
    bool handBack() override;
    void takeShownId(qint32 id) override { mSubprocessId = id; }
    ColorScheme::Getter formBackColor() const override { return &SkinColors::GetButtonBackColor; }

private:
    ProcessSubprocess& subprocess();

    qint32 mSubprocessId = 0;
    std::optional<ProcessSubprocess> mSubprocess;
};
