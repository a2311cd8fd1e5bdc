#include "form1.h"

#include "application.h"
#include "conversions.h"
#include "errormode.h"
#include "frmabout.h"
#include "loops.h"
#include "module1.h"
#include "randomgenerator.h"
#include "start.h"
#include "systemmenu.h"

using namespace runtime;

namespace {

const Form::Design kDesign = {
    .caption = QStringLiteral("Velmora"),
    .clientWidthTwips = 4530,
    .clientHeightTwips = 5475,
    .borderStyle = Form::BorderStyle::FixedSingle,
    .minButton = true,
    .maxButton = false,
    .showInTaskbar = true,
    .startUpPosition = Form::StartUpPosition::CenterOwner,
};

// Colours as the window gives them: &H00BBGGRR, or &H800000nn for an
// entry of the desktop colour scheme.
constexpr Long kWindowBackground = static_cast<Long>(0x80000005u);
constexpr Long kCyan = 0x00FFFF00;
constexpr Long kLightRed = 0x008080FF;
constexpr Long kWhite = 0x00FFFFFF;

// The number board: nine boxes a row, 420 twips apart.
constexpr int kBoardColumns = 9;
constexpr int kBoardLeft = 420;
constexpr int kBoardTop = 525;
constexpr int kBoardPitch = 420;
constexpr int kBoxWidth = 330;
constexpr int kBoxHeight = 285;
// Boxes the design paints white until the first Play or Reset.
constexpr std::array kWhiteBoxes = {1, 7, 16, 34};

constexpr int kResultPitch = 420;
constexpr int kResultTop = 3570;
constexpr Integer kColumnSize = 6;

constexpr Integer kNoDrop = 12;
const QString kBoxFont = QStringLiteral("Tahoma");
constexpr Integer kBoxFontSize = 9;
constexpr double kButtonFontSize = 9.75;

const QString kBoardCaption = QStringLiteral("Velmora");
const QString kResultCaption = QStringLiteral("Sayıların Dizilmiş Hali");
const QString kPlayCaption = QStringLiteral("&Oyna");
const QString kResetCaption = QStringLiteral("&Sıfırla");
const QString kResetToolTip = QStringLiteral("Ödenecek ücreti, kolon sayısını ve o an çıkan sayıları sıfırlar.");
const QString kAboutCaption = QStringLiteral("&Hakkında...");
const QString kExitCaption = QStringLiteral("Çı&kış");
const QString kCounterCaption = QStringLiteral("Oynanan Kolon Sayısı:");

// What a screen reader says of the boxes and the rule.
const QString kBoardBoxName = QStringLiteral("Sayı %1");
const QString kHighlightedDescription = QStringLiteral("Son kolonda çıktı");
const QString kResultBoxName = QStringLiteral("Sıralı kolonun %1. sayısı");
const QString kCounterName = QStringLiteral("Oynanan kolon sayısı");
const QString kRuleName = QStringLiteral("Ayırıcı çizgi");
// What a screen reader hears after Play (the sorted column, its numbers
// joined by this, then the counter as it now reads) and after Reset.
const QString kColumnSeparator = QStringLiteral(", ");
const QString kPlayAnnouncement = QStringLiteral("%1. Oynanan kolon sayısı: %2");
const QString kResetAnnouncement = QStringLiteral("Sayılar silindi, oynanan kolon sayısı sıfırlandı");
// What the board tells a screen reader that asks about it (in a review of
// the window, say), beyond its caption: the numbers highlighted on it.
const QString kBoardDescription = QStringLiteral("Son kolonda çıkanlar: %1");

// The system menu's Close item stands at this position.
constexpr Long kCloseItemPosition = 6;

} // namespace

Form1::Form1()
    : Form(kDesign)
{
}

void Form1::CreateControls()
{
    Frame1 = Add<Frame>("Frame1", 210, 210, 4110, 2850);
    Frame1->SetCaption(kBoardCaption);
    Frame1->SetMousePointer(kNoDrop);

    for (int n = 1; n <= static_cast<int>(m_board.size()); ++n) {
        const int row = (n - 1) / kBoardColumns;
        const int column = (n - 1) % kBoardColumns;
        TextBox *box = Add<TextBox>(QStringLiteral("T%1").arg(n).toLatin1().constData(),
                                    kBoardLeft + kBoardPitch * column, kBoardTop + kBoardPitch * row,
                                    kBoxWidth, kBoxHeight);
        box->SetText(QString::number(n));
        box->SetAccessibleName(kBoardBoxName.arg(n));
        box->DescribeBackColor(kCyan, kHighlightedDescription);
        m_board[static_cast<std::size_t>(n - 1)] = box;
    }
    for (int n : kWhiteBoxes)
        BoardBox(static_cast<Integer>(n)).SetBackColor(kWhite);

    Frame3 = Add<Frame>("Frame3", 210, 3255, 4110, 750);
    Frame3->SetCaption(kResultCaption);

    for (Integer index = 1; index <= kColumnSize; ++index) {
        TextBox *box = Add<TextBox>(QStringLiteral("Text(%1)").arg(index).toLatin1().constData(),
                                    kResultPitch * index, kResultTop, kBoxWidth, kBoxHeight);
        box->SetFontName(kBoxFont);
        box->SetFontSize(kBoxFontSize);
        box->SetBackColor(kLightRed);
        box->SetAccessibleName(kResultBoxName.arg(index));
        Text.Add(index, box);
    }

    const auto addButton = [this](const char *name, int left, int width, const QString &caption) {
        CommandButton *button = Add<CommandButton>(name, left, 4200, width, 435);
        button->SetCaption(caption);
        button->SetFontName(kBoxFont);
        button->SetFontSize(kButtonFontSize);
        return button;
    };
    Command1 = addButton("Command1", 210, 1065, kPlayCaption);
    Command4 = addButton("Command4", 1260, 960, kResetCaption);
    Command4->SetToolTipText(kResetToolTip);
    Command2 = addButton("Command2", 2310, 1170, kAboutCaption);
    Command3 = addButton("Command3", 3465, 855, kExitCaption);

    // Wider than the window on both sides: only its top and bottom edges
    // show, as a rule across the window.
    Frame2 = Add<Frame>("Frame2", -315, 4725, 5895, 120);
    Frame2->SetAccessibleName(kRuleName);
    Frame2->SetDecorative(true);

    Label4 = Add<Label>("Label4", 210, 5145, 1590, 225);
    Label4->SetCaption(kCounterCaption);

    Text3 = Add<TextBox>("Text3", 1890, 5040, 1485, 285);
    Text3->SetText(QStringLiteral("0"));
    Text3->SetAccessibleName(kCounterName);
    Label4->SetLabelFor(Text3);

    SetTabOrder({Command1, Command4, Command2, Command3});

    OnClick(Command1, [this] { Command1_Click(); });
    OnClick(Command4, [this] { Command4_Click(); });
    OnClick(Command2, [this] { Command2_Click(); });
    OnClick(Command3, [this] { Command3_Click(); });
}

TextBox &Form1::BoardBox(Integer n) const
{
    if (n < 1 || n > static_cast<Integer>(m_board.size()))
        throw RuntimeError::SubscriptOutOfRange();
    return *m_board[static_cast<std::size_t>(n - 1)];
}

void Form1::Form_Load()
{
    RemoveCloseItem(*this, True);
    const Integer bound = CInt(Controls().Count() - 1);
    For(BoxIndex, 0, bound, [this] {
        const Control item = Controls().Item(BoxIndex);
        if (item.IsTextBox()) {
            item.Let("Locked", True);
            item.Let("TabStop", False);
            item.Let("FontName", kBoxFont);
            item.Let("FontSize", kBoxFontSize);
            item.Let("MousePointer", kNoDrop);
        }
    });
}

void Form1::RemoveCloseItem(Form &TargetForm, Boolean DoRemove)
{
    // The menu is always that of this window; every caller passes it as
    // the target too.
    Q_UNUSED(TargetForm)
    const MenuHandle menu = GetSystemMenu(hWnd(), False);
    if (DoRemove)
        DeleteMenu(menu, kCloseItemPosition, MF_BYPOSITION);
}

void Form1::Command1_Click()
{
    // Play never shows an error: a statement that fails is skipped and the
    // click goes on with the next one.
    ResumeNext resume;

    Control item;
    Integer limit = 0;
    if (resume([&] { limit = CInt(Controls().Count() - 1); })) {
        resume([&] {
            For(BoxIndex, 0, limit, [&] {
                resume([&] { item = Controls().Item(BoxIndex); });
                // A test that cannot be made counts as passed, so the
                // colour is still tried (and fails on a control without it).
                bool isTextBox = true;
                resume([&] { isTextBox = item.IsTextBox(); });
                if (isTextBox)
                    resume([&] { item.Let("BackColor", kWindowBackground); });
            });
        });
    }

    RandomGenerator &random = CurrentRandom();
    resume([&] {
        For(DrawIndex, 1, kColumnSize, [&] {
            // A candidate is checked against all six slots, not only those
            // filled in this column: the slots not yet refilled still hold
            // the previous column, so its number at position j cannot
            // return before position j + 1, and its sixth never returns.
            bool retry = true;
            while (retry) {
                retry = false;
                resume([&] { random.Randomize(); });
                resume([&] {
                    Candidate = FloorToInteger(CheckFloat(static_cast<double>(random.Rnd()) * 49.0 + 1.0));
                });
                resume([&] {
                    For(CheckIndex, 1, kColumnSize, [&] {
                        bool same = true; // a comparison that fails draws again
                        resume([&] { same = Candidate == DrawnNumbers(CheckIndex); });
                        retry = same;
                        return !same;
                    });
                });
            }
            resume([&] { DrawnNumbers(DrawIndex) = Candidate; });
            resume([&] {
                const Integer drawn = DrawnNumbers(DrawIndex);
                if (drawn >= 1 && drawn <= 49)
                    BoardBox(drawn).SetBackColor(kCyan);
            });
            resume([&] { Text(DrawIndex).SetText(CStr(DrawnNumbers(DrawIndex))); });
            resume([&] { Text(DrawIndex).SetBackColor(kLightRed); });
        });
    });

    // The row is sorted through its texts, as the user sees them.
    VbArray<double> SortBuffer;
    resume([&] { SortBuffer.ReDim(1, kColumnSize); });
    resume([&] {
        For(BoxIndex, 1, kColumnSize, [&] {
            resume([&] { SortBuffer(BoxIndex) = CDbl(Text(BoxIndex).Text()); });
        });
    });
    resume([&] { Module1::SortAscending(SortBuffer, m_sortProbe); });
    resume([&] {
        For(BoxIndex, 1, kColumnSize, [&] {
            resume([&] { Text(BoxIndex).SetText(CStr(SortBuffer(BoxIndex))); });
        });
    });

    resume([&] { Text3->SetText(CStr(CheckFloat(CDbl(Text3->Text()) + 1.0))); });

    // A screen reader user hears the column and the counter without
    // leaving the button, and finds the column on the board later.
    resume([&] {
        Frame1->SetAccessibleDescription(kBoardDescription.arg(ColumnSaid()));
        Announce([this] { return kPlayAnnouncement.arg(ColumnSaid(), Text3->Text()); });
    });
}

QString Form1::ColumnSaid() const
{
    QStringList column;
    for (Integer index = 1; index <= kColumnSize; ++index)
        column.append(Text(index).Text());
    return column.join(kColumnSeparator);
}

void Form1::Command2_Click()
{
    // Returns once the dialog is unloaded; until then the main window
    // takes no input.
    runtime::Instance<frmAbout>().Show(runtime::Form::vbModal);
}

void Form1::Command3_Click()
{
    End();
}

void Form1::Command4_Click()
{
    Text3->SetText(QStringLiteral("0"));
    const Integer limit = CInt(Controls().Count() - 1);
    For(BoxIndex, 0, limit, [this] {
        const Control item = Controls().Item(BoxIndex);
        if (item.IsTextBox())
            item.Let("BackColor", kWindowBackground);
    });
    For(ResultIndex, 1, kColumnSize, [this] {
        Text(ResultIndex).SetText(QString());
        Text(ResultIndex).SetBackColor(kLightRed);
    });
    Frame1->SetAccessibleDescription(QString());
    Announce(kResetAnnouncement);
}
