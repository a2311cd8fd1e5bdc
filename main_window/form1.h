#pragma once

#include "commandbutton.h"
#include "controlarray.h"
#include "form.h"
#include "frame.h"
#include "label.h"
#include "module1.h"
#include "textbox.h"
#include "vbarray.h"

#include <array>
#include <utility>

// The main window: the board of the numbers 1 to 49, the result row that
// shows the latest column in ascending order, the counter of columns
// played, and the Play, Reset, About and Exit buttons. It draws the
// columns itself; the sorting belongs to Module1 and the About window to
// frmAbout.
class Form1 : public runtime::Form
{
    Q_OBJECT

public:
    Form1();
    ~Form1() override = default;

    // The design's controls, by their design names. The board boxes T1 to
    // T49 are found by name or through BoardBox.
    runtime::Frame *Frame1 = nullptr;
    runtime::Frame *Frame3 = nullptr;
    runtime::Frame *Frame2 = nullptr;
    runtime::ControlArray<runtime::TextBox> Text;
    runtime::CommandButton *Command1 = nullptr;
    runtime::CommandButton *Command4 = nullptr;
    runtime::CommandButton *Command2 = nullptr;
    runtime::CommandButton *Command3 = nullptr;
    runtime::Label *Label4 = nullptr;
    runtime::TextBox *Text3 = nullptr;

    // The board box that shows the number n; Subscript out of range for a
    // number off the board.
    runtime::TextBox &BoardBox(runtime::Integer n) const;

    // Handlers, raised by the runtime.
    void Command1_Click();
    void Command2_Click();
    void Command3_Click();
    void Command4_Click();

    // The numbers of the latest column in the order they were drawn, at
    // indexes 1 to 6 (index 0 is never used). The next column is checked
    // against all six, so it carries over from one Play to the next and
    // survives Reset.
    runtime::FixedArray<runtime::Integer, 0, 6> DrawnNumbers;

    // Lets a test watch, or fail, the sort of the result row until the
    // guard goes, when the previous probe (none, in the program) returns.
    class ScopedSortProbe
    {
    public:
        ScopedSortProbe(Form1 &form, Module1::SortProbe &replacement)
            : m_form(form)
            , m_previous(std::exchange(form.m_sortProbe, &replacement))
        {
        }
        ~ScopedSortProbe() { m_form.m_sortProbe = m_previous; }
        ScopedSortProbe(const ScopedSortProbe &) = delete;
        ScopedSortProbe &operator=(const ScopedSortProbe &) = delete;

    private:
        Form1 &m_form;
        Module1::SortProbe *m_previous;
    };

protected:
    void CreateControls() override;
    void Form_Load() override;

private:
    void RemoveCloseItem(runtime::Form &TargetForm, runtime::Boolean DoRemove);
    // The result row as a screen reader says it: its numbers, left to
    // right.
    QString ColumnSaid() const;

    std::array<runtime::TextBox *, 49> m_board{};
    Module1::SortProbe *m_sortProbe = nullptr;

    // Loop counters and the number being drawn are members of the window
    // rather than locals, shared by the handlers; they never run at the
    // same time, and every loop sets its counter before using it.
    runtime::Integer Candidate = 0;
    runtime::Integer DrawIndex = 0;
    runtime::Integer CheckIndex = 0;
    runtime::Integer BoxIndex = 0;
    runtime::Integer ResultIndex = 0;
};
