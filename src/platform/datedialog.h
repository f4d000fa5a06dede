// SPDX-License-Identifier: GPL-3.0-or-later
// The date dialog of the ticket date ("日付の選択"): a Japanese month
// calendar (weeks from Sunday, Sundays red, Saturdays blue, today marked),
// year and month to step through, the chosen day written out below it, and
// "OK" / "キャンセル". Double-clicking a day chooses it.
#pragma once

#include <QDate>
#include <QDialog>

class QCalendarWidget;
class QLabel;

namespace carnea {

class DateDialog : public QDialog
{
    Q_OBJECT

public:
    // Offers date, or today when date is not a valid date.
    explicit DateDialog(QWidget *owner, const QDate &date = {});

    [[nodiscard]] QDate date() const;
    void setDate(const QDate &date);

    QCalendarWidget *calendar = nullptr;
    QLabel *chosen = nullptr; // "2024年1月5日（金）"

private:
    void showChosen();
};

} // namespace carnea
