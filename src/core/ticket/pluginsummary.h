// SPDX-License-Identifier: GPL-3.0-or-later
// What the options dialog's ticket page tells of the plug-in in use: its
// capability lines and its notes. They are kept here rather than in the
// dialog's controls, because the plug-in is read at start-up (from the
// settings file's path) while the dialog is made only when first opened; the
// page shows what is kept here when it is made and follows every change.
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

namespace carnea {

class PluginSummary : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    // One line a capability ("日付の印字 ---> 可能"), in the page's order.
    [[nodiscard]] const QStringList &lines() const { return m_lines; }
    // The plug-in's notes, one line each, joined by line feeds.
    [[nodiscard]] const QString &notes() const { return m_notes; }

    // Both at once; changed() follows when either differs.
    void set(const QStringList &lines, const QString &notes);
    void clear() { set({}, {}); }

Q_SIGNALS:
    void changed();

private:
    QStringList m_lines;
    QString m_notes;
};

} // namespace carnea
