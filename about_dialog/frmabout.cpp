#include "frmabout.h"

#include "application.h"
#include "conversions.h"
#include "errormode.h"
#include "filelookup.h"
#include "messagebox.h"
#include "registry.h"
#include "shell.h"
#include "shellexecute.h"
#include "systemmenu.h"
#include "textops.h"

#include <QScopeGuard>

using namespace runtime;

namespace {

const Form::Design kDesign = {
    .caption = QStringLiteral("Hakkında..."),
    .clientWidthTwips = 5730,
    .clientHeightTwips = 3555,
    .borderStyle = Form::BorderStyle::FixedDialog,
    .minButton = false,
    .maxButton = false,
    .showInTaskbar = false,
    .startUpPosition = Form::StartUpPosition::CenterScreen,
};

// The author's addresses. The link shows the web page address and opens
// that same address.
const QString kAuthorEmail = QStringLiteral("orvandel@example.org");
const QString kAuthorWebPage = QStringLiteral("https://www.example.org/orvandel/");

// Design captions; the title and version are filled in at load.
const QString kTitleCaption = QStringLiteral("Application Title");
const QString kVersionCaption = QStringLiteral("Version");
const QString kDescriptionCaption = QStringLiteral("Orvandel tarafından programlanmıştır.");
const QString kEmailCaption = QStringLiteral("E-mail: ") + kAuthorEmail;
const QString kWebCaption = QStringLiteral("Web Adres:");
const QString kDisclaimerCaption = QStringLiteral("Dikkat: Bu programın dağıtılması tamamen serbesttir...");
const QString kOkCaption = QStringLiteral("&Tamam");
const QString kSysInfoCaption = QStringLiteral("&Sistem Bilgisi");
const QString kIconName = QStringLiteral("Velmora simgesi");
const QString kLinkDescription = QStringLiteral("Bağlantı: yazarın web sayfasını tarayıcıda açar");

const QString kVersionPrefix = QStringLiteral("Version ");
const QString kVersionSeparator = QStringLiteral(".");

constexpr Long kBlack = 0x00000000;
constexpr Long kBlue = 0x00FF0000;
constexpr Long kGrey = 0x00808080;
constexpr Long kWhite = 0x00FFFFFF;
constexpr Integer kUpArrow = 10;
constexpr Integer kInsideSolid = 6;
constexpr Integer kWhiteLineWidth = 2;

// The system menu's Close item stands at this position.
constexpr Long kCloseItemPosition = 6;

const QString kOpenOperation = QStringLiteral("Open");

// Where the registry keeps the system information tool: first its full
// path, else the folder that holds it.
const QString kSysInfoKey = QStringLiteral("SOFTWARE\\Microsoft\\Shared Tools\\MSINFO");
const QString kSysInfoValue = QStringLiteral("PATH");
const QString kSysInfoFolderKey = QStringLiteral("SOFTWARE\\Microsoft\\Shared Tools Location");
const QString kSysInfoFolderValue = QStringLiteral("MSINFO");
const QString kSysInfoProgram = QStringLiteral("\\MSINFO32.EXE");
const QString kSysInfoUnavailable = QStringLiteral("System Information Is Unavailable At This Time");

// The value buffer, in bytes (and characters: the ANSI copy has one byte
// a character).
constexpr Long kValueCapacity = 1024;
const QString kDwordPrefix = QStringLiteral("&h");

} // namespace

frmAbout::frmAbout()
    : Form(kDesign)
{
}

void frmAbout::CreateControls()
{
    picIcon = Add<PictureBox>("picIcon", 240, 240, 540, 540);
    picIcon->SetAutoSize(true);
    picIcon->SetPicture(ProgramIcon());
    picIcon->SetAccessibleName(kIconName);

    lblTitle = Add<Label>("lblTitle", 1050, 240, 3885, 480);
    lblTitle->SetCaption(kTitleCaption);
    lblTitle->SetForeColor(kBlack);

    lblVersion = Add<Label>("lblVersion", 1050, 780, 3885, 225);
    lblVersion->SetCaption(kVersionCaption);

    lblDescription = Add<Label>("lblDescription", 1050, 1155, 3045, 225);
    lblDescription->SetCaption(kDescriptionCaption);
    lblDescription->SetForeColor(kBlack);

    Label1 = Add<Label>("Label1", 1050, 1470, 2535, 225);
    Label1->SetCaption(kEmailCaption);

    Label2 = Add<Label>("Label2", 1050, 1785, 855, 225);
    Label2->SetCaption(kWebCaption);

    Label3 = Add<Label>("Label3", 1995, 1785, 2850, 225);
    Label3->SetCaption(kAuthorWebPage);
    Label3->SetForeColor(kBlue);
    Label3->SetLink(true);
    Label3->SetLinkAddress(kAuthorWebPage);
    Label3->SetMousePointer(kUpArrow);
    Label3->SetAccessibleDescription(kLinkDescription);

    // A line is placed by its two ends rather than by a box. The white
    // line, 15 twips lower and drawn after the grey one, makes the pair
    // look cut into the window.
    Line *shadow = Add<Line>("Line1(1)", 0, 0, 0, 0);
    shadow->SetEnds(90, 2445, 5654, 2445);
    shadow->SetBorderColor(kGrey);
    shadow->SetBorderStyle(kInsideSolid);
    Line1.Add(1, shadow);

    Line *highlight = Add<Line>("Line1(0)", 0, 0, 0, 0);
    highlight->SetEnds(105, 2460, 5654, 2460);
    highlight->SetBorderColor(kWhite);
    highlight->SetBorderWidth(kWhiteLineWidth);
    Line1.Add(0, highlight);

    lblDisclaimer = Add<Label>("lblDisclaimer", 255, 2625, 3660, 510);
    lblDisclaimer->SetCaption(kDisclaimerCaption);
    lblDisclaimer->SetForeColor(kBlack);

    cmdOK = Add<CommandButton>("cmdOK", 4140, 2625, 1365, 345);
    cmdOK->SetCaption(kOkCaption);
    cmdOK->SetDefault(true);
    cmdOK->SetCancel(true);

    cmdSysInfo = Add<CommandButton>("cmdSysInfo", 4155, 3075, 1350, 345);
    cmdSysInfo->SetCaption(kSysInfoCaption);

    SetTabOrder({cmdOK, cmdSysInfo});

    OnClick(cmdOK, [this] { cmdOK_Click(); });
    OnClick(cmdSysInfo, [this] { cmdSysInfo_Click(); });
    OnClick(Label3, [this] { Label3_Click(); });
}

void frmAbout::Form_Load()
{
    RemoveCloseItem(*this, True);
    const Integer major = App::Major();
    const Integer minor = App::Minor();
    const Integer revision = App::Revision();
    lblVersion->SetCaption(kVersionPrefix + CStr(major) + kVersionSeparator + CStr(minor) + kVersionSeparator
                           + CStr(revision));
    lblTitle->SetCaption(App::Title());
}

void frmAbout::RemoveCloseItem(Form &TargetForm, Boolean DoRemove)
{
    // The menu is always that of this window; every caller passes it as
    // the target too.
    Q_UNUSED(TargetForm)
    const MenuHandle menu = GetSystemMenu(hWnd(), False);
    if (DoRemove)
        DeleteMenu(menu, kCloseItemPosition, MF_BYPOSITION);
}

void frmAbout::cmdOK_Click()
{
    Unload();
}

void frmAbout::cmdSysInfo_Click()
{
    StartSysInfo();
}

void frmAbout::Label3_Click()
{
    // The desktop opens the page in the user's browser; whether it could
    // is not looked at, and the window stays open.
    ShellExecute(hWnd(), kOpenOperation, kAuthorWebPage, QString(), QString(), SW_SHOWNORMAL);
}

void frmAbout::StartSysInfo()
{
    QString SysInfoPath;
    const auto SysInfoErr = [] { MsgBox(kSysInfoUnavailable, vbOKOnly); };

    // Whatever fails on the way, here or in the routines called, ends in
    // the one message; nothing resumes after it.
    OnErrorGoTo(
        [&] {
            if (GetKeyValue(HKEY_LOCAL_MACHINE, kSysInfoKey, kSysInfoValue, SysInfoPath)) {
                // The full path is started as read, without a look for
                // the file: a launch that fails leads to the message.
                Shell(SysInfoPath, vbNormalFocus);
                return;
            }
            if (GetKeyValue(HKEY_LOCAL_MACHINE, kSysInfoFolderKey, kSysInfoFolderValue, SysInfoPath)
                && !Dir(SysInfoPath + kSysInfoProgram, vbNormal).isEmpty()) {
                SysInfoPath = SysInfoPath + kSysInfoProgram;
                Shell(SysInfoPath, vbNormalFocus);
                return;
            }
            SysInfoErr();
        },
        [&](const RuntimeError &) { SysInfoErr(); });
}

Boolean frmAbout::GetKeyValue(Long KeyRoot, const QString &KeyName, const QString &SubKeyRef, QString &KeyVal)
{
    Long hKey = 0;
    Long KeyValType = 0;
    Long KeyValSize = 0;
    QString tmpVal;

    // The key is closed on every way out, also when a value without data
    // raises its error below and leaves for the caller's handler. Closing
    // the handle 0 of a key never opened does nothing.
    const auto closeKey = qScopeGuard([&hKey] { RegCloseKey(hKey); });
    const auto GetKeyError = [&KeyVal] {
        KeyVal = QString();
        return False;
    };

    // Read rights are all an ordinary user holds under HKEY_LOCAL_MACHINE;
    // asking for more would make the open fail for everyone else.
    if (RegOpenKeyExA(KeyRoot, KeyName, 0, KEY_READ, hKey) != ERROR_SUCCESS)
        return GetKeyError();

    tmpVal = String(kValueCapacity, QChar(0));
    KeyValSize = kValueCapacity;
    if (RegQueryValueExA(hKey, SubKeyRef, 0, KeyValType, tmpVal, KeyValSize) != ERROR_SUCCESS)
        return GetKeyError();

    // A string stored with its terminating zero loses it; one stored
    // without keeps its last character. A value of no bytes asks for the
    // character at position 0, an invalid argument.
    if (Asc(Mid(tmpVal, KeyValSize)) == 0)
        tmpVal = Left(tmpVal, KeyValSize - 1);
    else
        tmpVal = Left(tmpVal, KeyValSize);

    switch (KeyValType) {
    case REG_SZ:
        KeyVal = tmpVal;
        break;
    case REG_DWORD:
        // The number's bytes come least significant first; their codes in
        // hexadecimal, from the last to the first, give the number.
        for (Long i = static_cast<Long>(tmpVal.size()); i >= 1; --i)
            KeyVal = KeyVal + Hex(Asc(Mid(tmpVal, i)));
        KeyVal = kDwordPrefix + KeyVal;
        break;
    default:
        // Any other type leaves KeyVal as it came.
        break;
    }
    return True;
}
