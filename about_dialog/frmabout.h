#pragma once

#include "commandbutton.h"
#include "controlarray.h"
#include "form.h"
#include "label.h"
#include "line.h"
#include "picturebox.h"

// The About window: the program's icon, title and version, the credits,
// a link that opens the author's web page, and a button that starts the
// desktop's system information tool. It keeps no state of its own: every
// opening loads it afresh and closing unloads it. Opening it is the main
// window's business (Form1::Command2_Click).
class frmAbout : public runtime::Form
{
    Q_OBJECT

public:
    frmAbout();
    ~frmAbout() override = default;

    // The design's controls, by their design names.
    runtime::PictureBox *picIcon = nullptr;
    runtime::Label *lblTitle = nullptr;
    runtime::Label *lblVersion = nullptr;
    runtime::Label *lblDescription = nullptr;
    runtime::Label *Label1 = nullptr;
    runtime::Label *Label2 = nullptr;
    runtime::Label *Label3 = nullptr;
    // The etched separator: Line1(1) the grey line, Line1(0) the white one
    // below it.
    runtime::ControlArray<runtime::Line> Line1;
    runtime::Label *lblDisclaimer = nullptr;
    runtime::CommandButton *cmdOK = nullptr;
    runtime::CommandButton *cmdSysInfo = nullptr;

    // Handlers, raised by the runtime.
    void cmdOK_Click();
    void cmdSysInfo_Click();
    void Label3_Click();

    // Starts the system information tool from where the registry says it
    // is, or says that it is unavailable.
    void StartSysInfo();
    // Reads one registry value as text into KeyVal; True when it was read.
    runtime::Boolean GetKeyValue(runtime::Long KeyRoot, const QString &KeyName, const QString &SubKeyRef,
                                 QString &KeyVal);

protected:
    void CreateControls() override;
    void Form_Load() override;

private:
    void RemoveCloseItem(runtime::Form &TargetForm, runtime::Boolean DoRemove);
};
