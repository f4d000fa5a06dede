// SPDX-License-Identifier: GPL-3.0-or-later
// A list of the digits 0 to 9, one under the other, of which one row is
// chosen: the control panel's route and section digit lists. Every list
// shows the rows of one model that all of them share; each keeps only its
// own selection. The rows behave as the items of a QListWidget do (chosen,
// not edited; the same flags, so assistive technology reads them the same),
// and the list draws them as a QListView does.
#pragma once

#include <QListView>

namespace carnea {

class DigitList : public QListView
{
    Q_OBJECT

public:
    explicit DigitList(QWidget *parent = nullptr);

    // The chosen row, -1 for none.
    [[nodiscard]] int selectedRow() const;
    // Makes row the current and only chosen row (-1: none current, none
    // chosen).
    void setCurrentRow(int row);

Q_SIGNALS:
    // The chosen row changed, by mouse, by keys or by a call.
    void rowSelectionChanged();

protected:
    void selectionChanged(const QItemSelection &selected, const QItemSelection &deselected) override;
};

} // namespace carnea
