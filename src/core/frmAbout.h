#pragma once
// The About box: product picture, installed version, support mailbox and web address (both
// links), and Close. A borderless pop-up with the raised edge and no caption bar.

#include "core/ColorScheme.h"
#include "core/DialogForm.h"
#include "platform/ThreeD.h"

class frmAbout : public DialogForm {
    Q_OBJECT
public:
    static const QString SupportMail;  // shown and used without a scheme prefix
    static const QString WebAddress;

    frmAbout();

    // Opens a fresh About box modally and returns when it is closed. A failure while it
    // loads passes on to the caller unchanged.
    static void Open();

    void ChangeLanguage();
    ColorScheme colorScheme() override;

    SSPanel* panelSplash;
    SSFrame* fraData;
    SSPanel* lblVersion;
    SSPanel* lblMail;
    SSPanel* lblUrl;
    SSCommand* cmdClose;

protected:
    void Form_Load() override;
    // Drawing failures of the edge are ignored, not logged.
    void reportFrameFailure(const Failure&) override {}

private:
    void lblMail_Click();
    void lblUrl_Click();
    static void underline(SSPanel* label, bool on);
};
