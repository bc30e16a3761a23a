#pragma once
// The program's own message box: caption bar, icon, message and one of four button sets.
// The opener sets the members, shows it modally and reads ButtonPress(); a button hides the
// dialog, the opener destroys it.

#include "core/ColorScheme.h"
#include "core/DialogForm.h"
#include "platform/ThreeD.h"

class QLabel;

class frmMsgBox : public DialogForm {
    Q_OBJECT
public:
    // Button sets (pButtons); any other value shows no button.
    enum Buttons { OkOnly = 0, OkCancel = 2, YesNo = 5, YesNoCancel = 6 };
    // Icons (pImage); any other value shows none.
    enum Image { Information = 0, Question = 1, Critical = 2 };
    // Values of ButtonPress.
    enum Press { PressOk = 0, PressCancel = 1, PressYes = 3, PressNo = 4 };

    frmMsgBox();

    QString pPrompt;
    QString pTitle;
    int pButtons = OkOnly;
    int pImage = Information;
    int pDefault = 0;  // 1 focuses the set's first button, 2 its second; others move no focus

    // The button pressed last; 0 (OK) before any.
    int ButtonPress() const { return buttonPress_; }

    // A failure before the texts are read (no settings, no catalogue) is passed on with
    // " frmMsgBox.ChangeLanguage() " appended; a failed caption is skipped.
    void ChangeLanguage();
    ColorScheme colorScheme() override;

    QLabel* imgInformation;
    QLabel* imgQuestion;
    QLabel* imgCritical;
    SSPanel* panelMsg;
    SSCommand* cmdOk1;
    SSCommand* cmdOk2;
    SSCommand* cmdCancel2;
    SSCommand* cmdYes2;
    SSCommand* cmdNo2;
    SSCommand* cmdYes;
    SSCommand* cmdNo;
    SSCommand* cmdCancel1;

protected:
    void Form_Load() override;
    void Form_Activate() override;

private:
    void press(int value);
    QList<SSCommand*> buttonSet() const;

    int buttonPress_ = PressOk;
};
