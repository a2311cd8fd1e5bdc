// What a user can throw at the main window beyond its four buttons: text
// typed, pasted, dropped or composed into any box, every entry of a box's
// context menu, clicks and keys while a modal dialog is open, and the Play
// access key held down with the keyboard repeating it. None of it may
// change a box, the count or the draw's memory, hang or end the program;
// a held Alt+O plays once per key event, and nothing more.

// Mouse clicks go through the window system layer, as a real click does,
// so a window blocked by a modal dialog refuses them as it would a user's.
#define QTEST_QPA_MOUSE_HANDLING

#include "application.h"
#include "form.h"
#include "form1.h"
#include "messagebox.h"

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QInputMethodEvent>
#include <QMenu>
#include <QMimeData>
#include <QTest>
#include <QTimer>

#include <memory>
#include <optional>
#include <set>

using namespace runtime;

namespace {

// Everything the user sees or the next click depends on.
struct WindowState
{
    QStringList texts;
    QList<Long> colours;
    QList<Integer> drawn;

    bool operator==(const WindowState &) const = default;
};

WindowState StateOf(const Form1 &window)
{
    WindowState state;
    for (TextBox *box : window.findChildren<TextBox *>()) {
        state.texts << box->Text();
        state.colours << box->BackColor();
    }
    for (Long i = 1; i <= 6; ++i)
        state.drawn << window.DrawnNumbers(i);
    return state;
}

// Empty when the latest column keeps the rules against the one before.
QString BrokenRule(const QList<Integer> &previous, const QList<Integer> &drawn)
{
    const std::set<Integer> distinct(drawn.begin(), drawn.end());
    if (distinct.size() != 6 || *distinct.begin() < 1 || *distinct.rbegin() > 49)
        return QStringLiteral("not six different numbers from 1 to 49");
    for (int j = 0; j < 6; ++j)
        for (int i = 0; i <= j; ++i)
            if (drawn.at(i) == previous.at(j))
                return QStringLiteral("%1 came back at position %2").arg(previous.at(j)).arg(i + 1);
    return {};
}

// A small modal dialog of the runtime's own, with an OK button that
// unloads it.
class ModalForm : public Form
{
public:
    ModalForm()
        : Form(Design{.caption = QStringLiteral("Modal"),
                      .clientWidthTwips = 3000,
                      .clientHeightTwips = 1500,
                      .borderStyle = BorderStyle::FixedDialog,
                      .minButton = false,
                      .maxButton = false,
                      .showInTaskbar = false,
                      .startUpPosition = StartUpPosition::CenterScreen})
    {
    }

    CommandButton *cmdOK = nullptr;

protected:
    void CreateControls() override
    {
        cmdOK = Add<CommandButton>("cmdOK", 900, 600, 1200, 400);
        cmdOK->SetCaption(QStringLiteral("OK"));
        OnClick(cmdOK, [this] { Unload(); });
    }
};

// Types the text a character at a time, each as its key event with the
// character it produces (letters beyond Latin-1 included).
void Type(QWidget *box, const QString &text)
{
    for (const QChar character : text) {
        QTest::sendKeyEvent(QTest::Press, box, Qt::Key_unknown, QString(character), Qt::NoModifier);
        QTest::sendKeyEvent(QTest::Release, box, Qt::Key_unknown, QString(character), Qt::NoModifier);
    }
}

// The access keys of a window's own buttons, as upper-case letters.
QString AccessKeys(const QWidget *window)
{
    QString keys;
    for (const QAbstractButton *button : window->findChildren<QAbstractButton *>()) {
        const QString text = button->text();
        for (qsizetype i = 0; i + 1 < text.size(); ++i) {
            if (text.at(i) != QLatin1Char('&'))
                continue;
            if (text.at(i + 1) != QLatin1Char('&'))
                keys += text.at(i + 1).toUpper();
            ++i;
        }
    }
    return keys;
}

enum class Dialog { MessageBox, ModalWindow, AboutWindow };

enum class Input {
    Typed,
    TypedOverSelection,
    Pasted,
    CutAll,
    DeletedAll,
    Backspaced,
    UndoneAndRedone,
    Composed,
    Dropped,
    ContextMenu,
};

} // namespace

Q_DECLARE_METATYPE(Input)
Q_DECLARE_METATYPE(Dialog)

class TestBadInput : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void boxesRefuseInput_data();
    void boxesRefuseInput();
    void clicksBehindModalDialog_data();
    void clicksBehindModalDialog();
    void heldAccessKeyPlaysOncePerKeyEvent();

private:
    void Give(Input input, TextBox *box, const QString &text);

    std::unique_ptr<Form1> m_form;
    QList<int> m_endStatuses;
    std::optional<ScopedEndHandler> m_end;
};

void TestBadInput::init()
{
    m_endStatuses.clear();
    m_end.emplace([this](int status) { m_endStatuses.append(status); });
    m_form = std::make_unique<Form1>();
    m_form->Show();
    QVERIFY(QTest::qWaitForWindowActive(m_form.get()));
    // A column on show, so the result row and the counter have text.
    QTest::mouseClick(m_form->Command1, Qt::LeftButton);
    QCOMPARE(m_form->Text3->Text(), QStringLiteral("1"));
}

void TestBadInput::cleanup()
{
    m_form.reset();
    m_end.reset();
}

void TestBadInput::Give(Input input, TextBox *box, const QString &text)
{
    switch (input) {
    case Input::Typed:
        Type(box, text);
        break;
    case Input::TypedOverSelection:
        QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
        Type(box, text);
        break;
    case Input::Pasted:
        QGuiApplication::clipboard()->setText(text);
        QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
        QTest::keyClick(box, Qt::Key_Insert, Qt::ShiftModifier);
        break;
    case Input::CutAll:
        QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(box, Qt::Key_X, Qt::ControlModifier);
        QTest::keyClick(box, Qt::Key_Delete, Qt::ShiftModifier);
        break;
    case Input::DeletedAll:
        QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(box, Qt::Key_Delete);
        QTest::keyClick(box, Qt::Key_Home);
        QTest::keyClick(box, Qt::Key_Delete);
        QTest::keyClick(box, Qt::Key_K, Qt::ControlModifier);
        break;
    case Input::Backspaced:
        QTest::keyClick(box, Qt::Key_End);
        for (int i = 0; i < 3; ++i)
            QTest::keyClick(box, Qt::Key_Backspace);
        QTest::keyClick(box, Qt::Key_Backspace, Qt::ControlModifier);
        break;
    case Input::UndoneAndRedone:
        QTest::keyClick(box, Qt::Key_Z, Qt::ControlModifier);
        QTest::keyClick(box, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        QTest::keyClick(box, Qt::Key_Y, Qt::ControlModifier);
        break;
    case Input::Composed: {
        // A dead key or an input method delivers composed text this way,
        // and only to a box that says it takes it: the platform's input
        // context asks the focused box first, as here.
        QInputMethodQueryEvent query(Qt::ImEnabled);
        QApplication::sendEvent(box, &query);
        if (!query.value(Qt::ImEnabled).toBool())
            break;
        QInputMethodEvent preedit(text, {});
        QApplication::sendEvent(box, &preedit);
        QInputMethodEvent commit;
        commit.setCommitString(text);
        QApplication::sendEvent(box, &commit);
        break;
    }
    case Input::Dropped: {
        QMimeData mime;
        mime.setText(text);
        const QPoint at = box->rect().center();
        QDragEnterEvent enter(at, Qt::CopyAction | Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(box, &enter);
        QDropEvent drop(at, Qt::CopyAction | Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(box, &drop);
        break;
    }
    case Input::ContextMenu: {
        QGuiApplication::clipboard()->setText(text);
        const QPoint at = box->rect().center();
        QContextMenuEvent request(QContextMenuEvent::Mouse, at, box->mapToGlobal(at));
        QApplication::sendEvent(box, &request);
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        QVERIFY2(menu, "the box offers no context menu");
        // Every entry the menu offers, as a user might pick them in turn.
        const QList<QAction *> actions = menu->actions();
        for (QAction *action : actions)
            if (action->isEnabled() && !action->isSeparator() && !action->menu())
                action->trigger();
        menu->close();
        break;
    }
    }
}

void TestBadInput::boxesRefuseInput_data()
{
    QTest::addColumn<Input>("input");
    QTest::addColumn<QString>("text");

    const QString huge = QString(1 << 20, QLatin1Char('7'));
    const QString control = QStringLiteral("1\t2\r\n3") + QChar(0) + QChar(0x7f) + QChar(0x202e) + QStringLiteral("😀");
    QTest::newRow("typed digits") << Input::Typed << QStringLiteral("1234567890");
    QTest::newRow("typed Turkish letters") << Input::Typed << QStringLiteral("çğıöşüÇĞİÖŞÜ");
    QTest::newRow("typed over a selection") << Input::TypedOverSelection << QStringLiteral("99");
    QTest::newRow("pasted number") << Input::Pasted << QStringLiteral("42");
    QTest::newRow("pasted megabyte") << Input::Pasted << huge;
    QTest::newRow("pasted control characters") << Input::Pasted << control;
    QTest::newRow("cut") << Input::CutAll << QString();
    QTest::newRow("deleted") << Input::DeletedAll << QString();
    QTest::newRow("backspaced") << Input::Backspaced << QString();
    QTest::newRow("undone and redone") << Input::UndoneAndRedone << QString();
    QTest::newRow("composed") << Input::Composed << QStringLiteral("ş");
    QTest::newRow("dropped") << Input::Dropped << QStringLiteral("13");
    QTest::newRow("context menu entries") << Input::ContextMenu << QStringLiteral("8");
}

// Every box of the window, the board, the result row and the counter alike.
void TestBadInput::boxesRefuseInput()
{
    QFETCH(Input, input);
    QFETCH(QString, text);
    const WindowState before = StateOf(*m_form);
    const QList<TextBox *> boxes = m_form->findChildren<TextBox *>();
    QCOMPARE(boxes.size(), 56);

    for (TextBox *box : boxes) {
        QTest::mouseClick(box, Qt::LeftButton);
        Give(input, box, text);
        if (QTest::currentTestFailed())
            return;
    }
    QApplication::processEvents();
    const WindowState after = StateOf(*m_form);
    QCOMPARE(after.texts, before.texts);
    QCOMPARE(after.colours, before.colours);
    QCOMPARE(after.drawn, before.drawn);
    QVERIFY(m_endStatuses.isEmpty());

    // The next click counts on from the count shown and keeps the rules.
    QTest::mouseClick(m_form->Command1, Qt::LeftButton);
    QCOMPARE(m_form->Text3->Text(), QStringLiteral("2"));
    const QString broken = BrokenRule(before.drawn, StateOf(*m_form).drawn);
    QVERIFY2(broken.isEmpty(), qPrintable(broken));
}

void TestBadInput::clicksBehindModalDialog_data()
{
    QTest::addColumn<Dialog>("dialog");

    QTest::newRow("message box") << Dialog::MessageBox;
    QTest::newRow("modal window") << Dialog::ModalWindow;
    QTest::newRow("About window") << Dialog::AboutWindow;
}

// While a modal dialog is open the main window takes no click and none of
// its access keys; afterwards it works as before.
void TestBadInput::clicksBehindModalDialog()
{
    QFETCH(Dialog, dialog);
    const WindowState before = StateOf(*m_form);
    ModalForm form;
    QStringList problems;
    bool sawDialog = false;

    QTimer::singleShot(0, this, [&] {
        QWidget *modal = QApplication::activeModalWidget();
        sawDialog = modal != nullptr && modal != m_form.get();
        if (sawDialog) {
            for (QWidget *target : {static_cast<QWidget *>(m_form->Command1), static_cast<QWidget *>(m_form->Command4),
                                    static_cast<QWidget *>(m_form->Command2), static_cast<QWidget *>(m_form->Command3),
                                    static_cast<QWidget *>(&m_form->BoardBox(25)), static_cast<QWidget *>(m_form->Text3)}) {
                QTest::mouseClick(target, Qt::LeftButton);
                QTest::mouseDClick(target, Qt::LeftButton);
            }
            // The keyboard belongs to the dialog now: the main window's
            // access keys typed there reach nothing behind it. (Those the
            // dialog answers itself, its own buttons' keys, are left out.)
            const QString own = AccessKeys(modal);
            for (Qt::Key key : {Qt::Key_O, Qt::Key_S, Qt::Key_K, Qt::Key_H})
                if (!own.contains(QChar(key)))
                    QTest::keyClick(modal->windowHandle(), key, Qt::AltModifier);
            QApplication::processEvents();
            if (!(StateOf(*m_form) == before))
                problems << QStringLiteral("the main window changed behind the dialog");
            if (!m_endStatuses.isEmpty())
                problems << QStringLiteral("Exit ended the program behind the dialog");
            if (QApplication::activeModalWidget() != modal)
                problems << QStringLiteral("the dialog lost its place");
        }
        // However it went, the dialog closes, so the test cannot hang.
        if (auto *window = qobject_cast<Form *>(modal))
            window->Unload();
        else if (modal)
            modal->close();
    });
    switch (dialog) {
    case Dialog::MessageBox:
        MsgBox(QStringLiteral("Bir ileti"));
        break;
    case Dialog::ModalWindow:
        form.Show(Form::vbModal);
        break;
    case Dialog::AboutWindow:
        // As the user opens it: the main window's About button.
        QTest::mouseClick(m_form->Command2, Qt::LeftButton);
        break;
    }

    QVERIFY2(sawDialog, "no modal dialog was open");
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QStringLiteral("; "))));
    QCOMPARE(StateOf(*m_form), before);
    QVERIFY(!QApplication::activeModalWidget());

    QTest::mouseClick(m_form->Command1, Qt::LeftButton);
    QCOMPARE(m_form->Text3->Text(), QStringLiteral("2"));
}

// Alt+O held for ten seconds at the usual thirty repeats a second: every
// key event plays once, at once, each column keeping the rules; when the
// key comes up nothing is left queued, and no other command ran.
void TestBadInput::heldAccessKeyPlaysOncePerKeyEvent()
{
    constexpr int kRepeats = 300;
    QWindow *window = m_form->windowHandle();
    QList<Integer> previous = StateOf(*m_form).drawn;

    QTest::simulateEvent(window, true, Qt::Key_Alt, Qt::NoModifier, QString(), false);
    for (int press = 0; press <= kRepeats; ++press) {
        QTest::simulateEvent(window, true, Qt::Key_O, Qt::AltModifier, QStringLiteral("o"), press > 0);
        QCOMPARE(m_form->Text3->Text(), QString::number(press + 2));
        const QList<Integer> drawn = StateOf(*m_form).drawn;
        const QString broken = BrokenRule(previous, drawn);
        QVERIFY2(broken.isEmpty(), qPrintable(QStringLiteral("repeat %1: %2").arg(press).arg(broken)));
        previous = drawn;
    }
    QTest::simulateEvent(window, false, Qt::Key_O, Qt::AltModifier, QStringLiteral("o"), false);
    QTest::simulateEvent(window, false, Qt::Key_Alt, Qt::AltModifier, QString(), false);

    const WindowState afterwards = StateOf(*m_form);
    QTest::qWait(200);
    QCOMPARE(StateOf(*m_form), afterwards);
    QCOMPARE(m_form->Text3->Text(), QString::number(kRepeats + 2));
    QVERIFY(m_endStatuses.isEmpty());
    QVERIFY(!QApplication::activeModalWidget());
}

QTEST_MAIN(TestBadInput)
#include "tst_badinput.moc"
