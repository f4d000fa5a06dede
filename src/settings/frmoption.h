// SPDX-License-Identifier: GPL-3.0-or-later
// frmOption, the options dialog ("オプション"): six pages of options chosen
// by the page buttons at the left, and "OK" at the bottom right, the only way
// out (there is no close box and no cancel).
//
// The controls are made from the page tables (settings/optionlayout.h) and
// bound to the settings record by the binder (settings/optionbinder.h): a
// change of a control goes into the record at once, and a change of the
// record from anywhere else is shown by the control. The enabling rules hold
// after every change, also after values are put back from the record.
//
// Controls are named as on the form: "Command5(0)" has the object name
// "Command5_0" and is reached by control(QStringLiteral("Command5(0)")).
//
// SetProp hands the record to the board's look that the application gives
// it (settings/boardlooktarget.h).
#pragma once

#include "settings/optionlayout.h"

#include <QDialog>

#include <memory>

class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;

namespace carnea {

class BoardLookTarget;
class ColourButton;
class OptionBinder;
class PluginSummary;
class SettingsStore;

class frmOption : public QDialog
{
    Q_OBJECT

public:
    explicit frmOption(SettingsStore &store, QWidget *parent = nullptr);
    ~frmOption() override;

    // Where SetProp sends the options (not owned; none: SetProp does nothing).
    void setBoardLook(BoardLookTarget *look) { m_look = look; }
    // The plug-in whose capability lines (List1) and notes (txtPlginComment)
    // page 5 shows, now and after every change (not owned; it outlives the
    // dialog).
    void setPluginSummary(const PluginSummary *summary);

    // The control of form name ("Check1", "Command5(0)"), or nullptr.
    [[nodiscard]] QWidget *control(const QString &formName) const { return m_controls.control(formName); }
    template<typename T> [[nodiscard]] T *control(const QString &formName) const
    {
        return m_controls.control<T>(formName);
    }

    // Folder picker: the chosen folder, or empty when cancelled. The
    // argument is not used.
    QString GetPathString(const QString &defaultPath);
    // Colour picker for a colour button: the custom colours go back into the
    // record whatever the answer; the button takes the colour when one was
    // chosen. Returns non-zero when one was.
    qint32 GetBtnColor(ColourButton *button);
    // The twelve numbering styles into Combo2, entry 0 chosen.
    void AddComboItem();
    // Hands the record to the board's look: labels, colours, fonts, prefix
    // and backlight, in this order; a failure stops at its step and is
    // thrown on.
    void SetProp();

    // The page shown in front (0 .. 5) and the sound sub-page (0, 1).
    [[nodiscard]] int currentPage() const { return m_page; }
    [[nodiscard]] int currentSoundPage() const { return m_soundPage; }

    // Page 5: the ticket plug-in and the ticket date. The plug-in and date
    // handlers belong to the ticket preview; the buttons only say they were
    // pressed.
    QPushButton *Command1 = nullptr;  // "..." plug-in file
    QPushButton *Command11 = nullptr; // clears the plug-in
    QPushButton *Command7 = nullptr;  // "日付選択..."
    QLineEdit *txtSeiriPlgDir = nullptr;
    QListWidget *List1 = nullptr;
    QPlainTextEdit *txtPlginComment = nullptr;
    // The fixed ticket date; it shows FixedDate of the record.
    QLabel *Label10 = nullptr;

Q_SIGNALS:
    // Command1: choose a plug-in file.
    void plugInPickRequested();
    // Command11: clear the plug-in.
    void plugInClearRequested();
    // Command7: choose the fixed ticket date.
    void fixedDatePickRequested();

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void changeEvent(QEvent *event) override;

public Q_SLOTS:
    // Escape and the window system's close do not leave the dialog.
    void reject() override;

private:
    void takePageFiveControls();
    void showPluginSummary();
    void Form_Load();
    void connectHandlers();
    void applyEnablingRules();
    void updatePreview();
    void showPage(int index);
    void showSoundPage(int index);
    void Command4_Click();
    void pickFile(const QString &target, bool sound);

    SettingsStore &m_store;
    BoardLookTarget *m_look = nullptr;
    const PluginSummary *m_pluginSummary = nullptr;
    OptionControls m_controls;
    std::unique_ptr<OptionBinder> m_binder;
    int m_page = 0;
    int m_soundPage = 1;
};

} // namespace carnea
