// SPDX-License-Identifier: GPL-3.0-or-later
// Ties the options dialog's controls to the fields of the settings record
// through the settings store. A change of a control goes into the store at
// once; a change of the store from anywhere else (the settings file, a test,
// a tool) is shown by the control. Showing a value never writes it back.
//
// The binder owns the table of which control shows which field (items 1 to
// 6) and makes the option buttons of each option group of the declared
// settings list exclusive. A text that CP932 cannot hold (typed, pasted or
// given by a picker) is refused at once with a message naming its
// characters; the control shows the stored text again.
#pragma once

#include <QHash>
#include <QObject>
#include <QString>

class QButtonGroup;

namespace carnea {

class OptionControls;
class SettingsStore;

class OptionBinder : public QObject
{
    Q_OBJECT

public:
    // Binds every field of the table to its control in controls (which must
    // hold them all) and shows the store's record on them.
    OptionBinder(SettingsStore &store, const OptionControls &controls, QObject *parent = nullptr);

    // The form name of the control that shows field ("Text2(0)"), empty for
    // fields no control shows (items 7 to 11).
    [[nodiscard]] static QString controlOf(int field);
    // The field a control shows, or -1.
    [[nodiscard]] static int fieldOf(QStringView control);

    // Shows every field as the store holds it.
    void showAll();

Q_SIGNALS:
    // A field is shown as the store now holds it, whoever changed it; -1
    // after every field was shown.
    void shown(int field);

private:
    void bind(int field, QWidget *w);
    void writeNumber(int field, qint64 value);
    void writeText(int field, const QString &value);
    void showField(int field);
    void refreshField(int field);

    SettingsStore &m_store;
    const OptionControls &m_controls;
    // For each bound option field its group.
    QHash<int, QButtonGroup *> m_fieldGroup;
    QHash<QButtonGroup *, QList<int>> m_groupFields;
    bool m_refreshing = false;
    bool m_writing = false;
};

} // namespace carnea
