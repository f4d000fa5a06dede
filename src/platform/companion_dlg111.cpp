// SPDX-License-Identifier: GPL-3.0-or-later
// The date dialog of the companion layer: Call_dlg111 offers today (the
// caller passes no date) and gives back the chosen year, month and day.
#include "platform/companion.h"
#include "platform/datedialog.h"

#include "core/ticket/ticketdate.h"

#include <QCalendarWidget>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QTextCharFormat>
#include <QVBoxLayout>

namespace carnea {

// Lets the user pick a day from a Japanese month calendar and hands it back to the caller.
// DateDialog keeps the selection in the calendar alone; the label below is only a written copy,
// refreshed by showChosen() whenever the selection changes. Call_dlg111 runs the dialog modally,
// then reads date() and overwrites the caller's date only after a confirmed, valid choice.
DateDialog::DateDialog(QWidget *owner, const QDate &date)
    : QDialog(owner ? owner->window() : nullptr)
{
    setObjectName(QStringLiteral("dlg111"));
    setWindowTitle(QStringLiteral("日付の選択"));
    setModal(true);
    const QLocale japanese(QLocale::Japanese, QLocale::Japan);
    // showChosen() takes the weekday name from this locale, so it is Japanese whatever the
    // system's language.
    setLocale(japanese);

    auto *layout = new QVBoxLayout(this);
    calendar = new QCalendarWidget(this);
    calendar->setObjectName(QStringLiteral("calendar"));
    calendar->setLocale(japanese);
    // Ticket dates have four-digit years from 1601; the year box then
    // cannot reach 0 or a negative year.
    calendar->setDateRange(QDate(kFirstTicketYear, 1, 1), QDate(kLastTicketYear, 12, 31));
    calendar->setFirstDayOfWeek(Qt::Sunday);
    calendar->setGridVisible(true);
    calendar->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    calendar->setHorizontalHeaderFormat(QCalendarWidget::ShortDayNames);
    QTextCharFormat sunday = calendar->weekdayTextFormat(Qt::Sunday);
    sunday.setForeground(QColor(0xC0, 0, 0));
    // Starts from the calendar's present format, so only the text colour changes.
    calendar->setWeekdayTextFormat(Qt::Sunday, sunday);
    QTextCharFormat saturday = calendar->weekdayTextFormat(Qt::Saturday);
    saturday.setForeground(QColor(0, 0, 0xC0));
    calendar->setWeekdayTextFormat(Qt::Saturday, saturday);
    QTextCharFormat today;
    today.setFontWeight(QFont::Bold);
    today.setFontUnderline(true);
    calendar->setDateTextFormat(QDate::currentDate(), today);
    layout->addWidget(calendar);

    chosen = new QLabel(this);
    chosen->setObjectName(QStringLiteral("chosen"));
    chosen->setAlignment(Qt::AlignCenter);
    layout->addWidget(chosen);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("OK"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("キャンセル"));
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // Activating a day, by double-click or the Enter key, confirms the dialog just as OK does.
    connect(calendar, &QCalendarWidget::activated, this, [this] { accept(); });
    connect(calendar, &QCalendarWidget::selectionChanged, this, [this] { showChosen(); });

    // Comes last because setDate() writes to both the calendar and the label. An invalid date, or
    // one whose year lies outside the ticket range, such as 1500, is replaced by today.
    setDate(date.isValid() && isTicketYear(date.year()) ? date : QDate::currentDate());
}

QDate DateDialog::date() const { return calendar->selectedDate(); }

void DateDialog::setDate(const QDate &date)
{
    calendar->setSelectedDate(date);
    // Called directly because the calendar signals only a real change: it already starts on today,
    // so selecting today would otherwise leave the label empty.
    showChosen();
}

void DateDialog::showChosen()
{
    const QDate d = calendar->selectedDate();
    // The numbers are not padded: 11 February 2024 reads 2024年2月11日（日）.
    chosen->setText(QStringLiteral("%1年%2月%3日（%4）")
                        .arg(d.year())
                        .arg(d.month())
                        .arg(d.day())
                        .arg(locale().dayName(d.dayOfWeek(), QLocale::NarrowFormat)));
}

qint32 QtCompanion::Call_dlg111(QWidget *owner, QDate &date)
{
    DateDialog dialog(owner, date);
    if (dialog.exec() != QDialog::Accepted)
        return 0;
    const QDate chosen = dialog.date();
    // The year is tested again on the way out; a result of 0 always leaves the caller's date as it
    // was.
    if (!chosen.isValid() || !isTicketYear(chosen.year()))
        return 0;
    date = chosen;
    return 1;
}

} // namespace carnea
