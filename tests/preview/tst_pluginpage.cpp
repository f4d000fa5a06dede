// SPDX-License-Identifier: GPL-3.0-or-later
// The ticket plug-in and date machinery of the options page, with no options
// dialog: what it keeps (the store's path and date, the summary's lines and
// notes) and the control panel's company list and picture, with the pickers
// scripted and the boxes recorded.
#include "core/base/messages.h"
#include "core/settings/settingsfields.h"
#include "core/settings/settingsstore.h"
#include "platform/companion.h"
#include "platform/datedialog.h"
#include "platform/ticketengine.h"
#include "preview/pluginpage.h"
#include "preview/seirikenpreview.h"
#include "testsupport.h"

#include <QCalendarWidget>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace carnea;

namespace {

// Drives the plug-in page through its button handlers and SetPlgin, then checks the settings
// record, the summary, the company list and the picture. ScriptedPickers takes the place of the
// real dialogs: it answers with values set by the test and records what it was asked, while
// message boxes are collected by RecordingMessageService, so these tests wait for no user. init
// builds every object anew and installs the pickers, and cleanup uninstalls them before they are
// replaced. The last test works without the script and operates the real date dialog by timers.
class ScriptedPickers : public Companion
{
public:
    QString file; // what the file picker answers
    QDate date;   // what the date dialog answers; invalid: cancelled
    int filePicks = 0;
    int datePicks = 0;
    QList<QPair<QString, QString>> filter;
    QString title;
    // Starts as a valid date, so an invalid one seen afterwards must have come from the page's
    // call.
    QDate dateGiven{2000, 1, 1};
    QWidget *owner = nullptr;

    qint32 Call_dlg100(QWidget *, qint16, DigitDialogValues &) override { return 0; }
    void Call_dlg110(QWidget *, qint32, const QString &) override { }
    // The date is both input and output. What came in is recorded before it is overwritten, and an
    // invalid answer counts as a cancel: it returns 0 and leaves the caller's date alone.
    qint32 Call_dlg111(QWidget *o, QDate &d) override
    {
        ++datePicks;
        owner = o;
        dateGiven = d;
        if (!date.isValid())
            return 0;
        d = date;
        return 1;
    }
    // An empty file stands for a cancelled picker; there is no separate result code.
    QString Qv3FileDlg(QWidget *o, const QList<QPair<QString, QString>> &f, const QString &t) override
    {
        ++filePicks;
        owner = o;
        filter = f;
        title = t;
        return file;
    }
    QString Qv3FolderDlg(QWidget *, const QString &) override { return {}; }
    qint32 Qv3ChooseColor(QWidget *, Colour &, std::array<Colour, kCustColorCount> &) override { return 0; }
};

QByteArray plugin(int width, int height, const QByteArray &more)
{
    return "carnea-ticket-plugin 1\nPrevWidth " + QByteArray::number(width) + "\nPrevHeight "
        + QByteArray::number(height) + "\n" + more;
}

QStringList items(const QComboBox &list)
{
    QStringList out;
    for (int i = 0; i < list.count(); ++i)
        out << list.itemText(i);
    return out;
}

} // namespace

class TestPluginPage : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    std::unique_ptr<QWidget> m_owner;
    std::unique_ptr<QComboBox> m_companies;
    std::unique_ptr<SeirikenPreview> m_picture;
    std::unique_ptr<SettingsStore> m_store;
    // Built on the list, the picture and the store above it. Being declared after them, it is also
    // destroyed before them.
    std::unique_ptr<PluginPage> m_page;
    std::unique_ptr<ScriptedPickers> m_pickers;
    std::unique_ptr<RecordingMessageService> m_messages;

    QString put(const char *name, const QByteArray &text)
    {
        const QString path = m_dir.filePath(QString::fromLatin1(name));
        if (!test::writeFile(path, text))
            qFatal("cannot write a fixture");
        return path;
    }
    // Writes the same bytes to the same path on every call, so a test may call it again just to
    // compare the path.
    QString good()
    {
        return put("good.4SP",
                   plugin(200, 80,
                          "CanPrintDate 1\nCorpSwitch 1\nnotes \"見本\"\n"
                          "company \"甲バス\"\ncompany \"乙交通\"\n"));
    }

private Q_SLOTS:
    void init()
    {
        TicketEngine::instance().clear();
        m_owner = std::make_unique<QWidget>();
        m_companies = std::make_unique<QComboBox>();
        m_picture = std::make_unique<SeirikenPreview>();
        // Differs from the 200 x 80 of the good plug-in, so a test can see that the page resized
        // the picture.
        m_picture->resize(220, 93);
        m_store = std::make_unique<SettingsStore>();
        m_page = std::make_unique<PluginPage>(PluginPageControls{m_companies.get(), m_picture.get()}, *m_store);
        m_page->setOwner(m_owner.get());
        m_pickers = std::make_unique<ScriptedPickers>();
        Companion::install(m_pickers.get());
        // Constructing the recorder is enough to catch the page's boxes; it is not handed to the
        // page.
        m_messages = std::make_unique<RecordingMessageService>();
    }
    void cleanup()
    {
        // The service was given a plain pointer, and the next init destroys the pickers behind it,
        // so the pointer is withdrawn first.
        Companion::install(nullptr);
        m_messages.reset();
        // The page goes before init replaces the list, picture and store it was built on.
        m_page.reset();
        m_owner.reset();
    }

    // These three stand among the slots but are not run as tests, because Qt Test calls only slots
    // that return void. They read the page and the store afresh each time.
    QStringList lines() const { return m_page->summary().lines(); }
    QString notes() const { return m_page->summary().notes(); }
    QString storedPath() const { return m_store->record().seirikenInfo.SeiriPlgPath; }

    void setPlginShowsThePlugin()
    {
        QSignalSpy changed(&m_page->summary(), &PluginSummary::changed);
        QCOMPARE(m_page->SetPlgin(good()), 1);
        // One load changes both the lines and the notes but must announce itself once.
        QCOMPARE(changed.count(), 1);
        // The plug-in sets CanPrintDate and CorpSwitch to 1, so the first and last lines say
        // possible; the four keys it leaves out read as not possible.
        QCOMPARE(lines(),
                 (QStringList{QStringLiteral("日付の印字 ---> 可能"), QStringLiteral("時刻の印字 ---> 不可"),
                              QStringLiteral("系統番号の印字 ---> 不可"), QStringLiteral("停名の印字 ---> 不可"),
                              QStringLiteral("バーコード印字 ---> 不可"), QStringLiteral("社名切り替え:---> 可能")}));
        QCOMPARE(notes(), QStringLiteral("見本"));
        QCOMPARE(m_picture->size(), QSize(200, 80));
        QCOMPARE(m_picture->image().size(), QSize(200, 80));
        QCOMPARE(items(*m_companies), (QStringList{QStringLiteral("甲バス"), QStringLiteral("乙交通")}));
        // A combo box selects its first item when one is added to an empty list, so the page has
        // to end with no company selected.
        QCOMPARE(m_companies->currentIndex(), -1);
    }

    void setPlginWithoutSwitchingLeavesTheCompanies()
    {
        m_companies->addItem(QStringLiteral("前の社"));
        // The file does declare a company, but with CorpSwitch 0 it is not offered and the earlier
        // entry stays.
        const QString path = put("one.4SP", plugin(100, 50, "CorpSwitch 0\ncompany \"甲バス\"\n"));
        QCOMPARE(m_page->SetPlgin(path), 1);
        QCOMPARE(items(*m_companies), QStringList{QStringLiteral("前の社")});
    }

    void setPlginRejects()
    {
        QCOMPARE(m_page->SetPlgin(good()), 1);
        const QStringList before = lines();
        // An empty path, a file without the opening format line and a missing file all return 0
        // and leave the earlier plug-in on the page.
        QCOMPARE(m_page->SetPlgin(QString()), 0);
        QCOMPARE(m_page->SetPlgin(put("bad.4SP", "PrevWidth 10\n")), 0);
        QCOMPARE(m_page->SetPlgin(m_dir.filePath(QStringLiteral("none.4SP"))), 0);
        QCOMPARE(lines(), before);
        QCOMPARE(notes(), QStringLiteral("見本"));
        QCOMPARE(m_picture->size(), QSize(200, 80));
        // SetPlgin reports a failure through its result alone; the box appears when the file came
        // from the picker, as rejectedFileShowsTheBoxOnce shows.
        QVERIFY(m_messages->messages().empty());
    }

    void pickerAsksForPlugins()
    {
        m_pickers->file = good();
        m_page->Command1_Click();
        QCOMPARE(m_pickers->filePicks, 1);
        QCOMPARE(m_pickers->owner, m_owner.get());
        QCOMPARE(m_pickers->title, QStringLiteral("プラグインの選択"));
        QCOMPARE(m_pickers->filter.size(), 1);
        QCOMPARE(m_pickers->filter.first().first, QStringLiteral("整理券プラグイン(*.4SP)"));
        QCOMPARE(m_pickers->filter.first().second, QStringLiteral("*.4SP"));
        QCOMPARE(storedPath(), good());
        QCOMPARE(lines().size(), 6);
        // Chosen again: the company list is cleared first, not doubled.
        m_page->Command1_Click();
        QCOMPARE(m_companies->count(), 2);
        QVERIFY(m_messages->messages().empty());
    }

    // A plug-in in a folder whose name the settings file cannot hold is
    // refused before it is read: the path and the page stay as they were.
    void pickerRefusesAPathTheSettingsCannotHold()
    {
        QDir(m_dir.path()).mkdir(QStringLiteral("café"));
        const QString path = m_dir.filePath(QStringLiteral("café/good.4SP"));
        // The plug-in itself is valid, so the refusal can come only from its path.
        QVERIFY(test::writeFile(path, plugin(200, 80, "CanPrintDate 1\n")));
        m_store->setText(Field::SeiriPlgPath, QStringLiteral("/kept.4SP"));
        m_pickers->file = path;
        m_page->Command1_Click();
        QCOMPARE(storedPath(), QStringLiteral("/kept.4SP"));
        // No plug-in was loaded earlier in this test, so an empty summary shows that the picked
        // file was not taken over.
        QCOMPARE(lines().size(), 0);
        QCOMPARE(m_messages->messages().size(), size_t(1));
        // The message names the character and its code point, so the user can tell which part of
        // the path to change.
        QVERIFY2(m_messages->messages()[0].text.contains(QStringLiteral("é (U+00E9)")),
                 qPrintable(m_messages->messages()[0].text));
    }

    void cancelledPickerChangesNothing()
    {
        m_pickers->file = good();
        m_page->Command1_Click();
        const QStringList list = lines();
        m_pickers->file.clear();
        m_page->Command1_Click();
        QCOMPARE(m_pickers->filePicks, 2);
        QCOMPARE(storedPath(), good());
        QCOMPARE(lines(), list);
        QCOMPARE(notes(), QStringLiteral("見本"));
        // A cancel leaves the list as it was, whereas a rejected file leaves it empty. The list
        // may therefore be cleared only once a file has been picked.
        QCOMPARE(m_companies->count(), 2);
        QVERIFY(m_messages->messages().empty());
    }

    void rejectedFileShowsTheBoxOnce()
    {
        m_pickers->file = good();
        m_page->Command1_Click();
        const QStringList list = lines();
        // The size lines are valid here; the file is rejected because the picture path leads out
        // of the plug-in's folder.
        m_pickers->file = put("bad.4SP", plugin(10, 10, "picture \"../x.png\" x=0 y=0\n"));
        m_page->Command1_Click();
        QCOMPARE(m_messages->messages().size(), size_t(1));
        const Message &box = m_messages->messages().front();
        QCOMPARE(box.text, QStringLiteral("指定したファイルはプラグインでないか、内容が不正です"));
        QCOMPARE(box.title, QStringLiteral("プラグインロードエラー"));
        QCOMPARE(box.icon, MessageIcon::Critical);
        QCOMPARE(box.buttons, MessageButtons::Ok);
        // The previous plug-in stays; the company list is empty.
        QCOMPARE(storedPath(), good());
        QCOMPARE(lines(), list);
        QCOMPARE(notes(), QStringLiteral("見本"));
        QCOMPARE(m_companies->count(), 0);
        QCOMPARE(m_picture->size(), QSize(200, 80));
    }

    void clearEmptiesThePathListAndNotes()
    {
        m_pickers->file = good();
        m_page->Command1_Click();
        // Clears the stored path and the summary together, so the page does not describe a plug-in
        // that the settings no longer name.
        m_page->Command11_Click();
        QCOMPARE(storedPath(), QString());
        QCOMPARE(lines(), QStringList());
        QCOMPARE(notes(), QString());
        // The control panel's side stays.
        QCOMPARE(m_companies->count(), 2);
        QCOMPARE(m_picture->size(), QSize(200, 80));
        // An empty path is no plug-in.
        QCOMPARE(m_page->SetPlgin(m_store->record().seirikenInfo.SeiriPlgPath), 0);
    }

    void dateButton_data()
    {
        QTest::addColumn<QDate>("answer");
        QTest::addColumn<QString>("label");
        // Month and day are padded to two digits, so 5 January is stored as 01/05.
        QTest::newRow("5 January 2024") << QDate(2024, 1, 5) << QStringLiteral("2024/01/05");
        QTest::newRow("31 December 1999") << QDate(1999, 12, 31) << QStringLiteral("1999/12/31");
        QTest::newRow("1 January 1601") << QDate(1601, 1, 1) << QStringLiteral("1601/01/01");
        QTest::newRow("31 December 9999") << QDate(9999, 12, 31) << QStringLiteral("9999/12/31");
        // Only four-digit years from 1601 make a "yyyy/mm/dd" date.
        QTest::newRow("year 1600 refused") << QDate(1600, 12, 31) << QStringLiteral("2020/02/02");
        QTest::newRow("year 800 refused") << QDate(800, 3, 4) << QStringLiteral("2020/02/02");
        // QDate has no year 0, so -1 is the year directly before 1 and still a valid date. The
        // page has to refuse it by its range.
        QTest::newRow("year -1 refused") << QDate(-1, 12, 5) << QStringLiteral("2020/02/02");
        QTest::newRow("year 10000 refused") << QDate(10000, 1, 1) << QStringLiteral("2020/02/02");
        QTest::newRow("cancelled") << QDate() << QStringLiteral("2020/02/02");
    }

    void dateButton()
    {
        QFETCH(QDate, answer);
        QFETCH(QString, label);
        // A known earlier date, so that a refused year or a cancel can be recognised by its
        // staying in place.
        m_store->record().seirikenInfo.FixedDate = QStringLiteral("2020/02/02");
        m_store->record().seirikenInfo.DateOnPrint = kChosen;
        m_pickers->date = answer;
        m_page->Command7_Click();
        QCOMPARE(m_pickers->datePicks, 1);
        QCOMPARE(m_pickers->owner, m_owner.get());
        // The dialog is given no date.
        QVERIFY(!m_pickers->dateGiven.isValid());
        QCOMPARE(m_store->record().seirikenInfo.FixedDate, label);
        // Choosing a date does not choose the fixed-date rule.
        QCOMPARE(m_store->record().seirikenInfo.DateOnPrint, kChosen);
        QCOMPARE(m_store->record().seirikenInfo.DateFixed, kNotChosen);
    }

    void dateDialogIsJapanese()
    {
        // Takes the script away, so the calls further down open the real dialog.
        Companion::install(nullptr);
        QWidget owner;
        DateDialog dialog(&owner);
        QCOMPARE(dialog.windowTitle(), QStringLiteral("日付の選択"));
        QCOMPARE(dialog.date(), QDate::currentDate());
        QCOMPARE(dialog.calendar->firstDayOfWeek(), Qt::Sunday);
        QCOMPARE(dialog.calendar->locale().language(), QLocale::Japanese);
        // The year box cannot leave 1601 to 9999 (typing 0 once gave -1).
        QCOMPARE(dialog.calendar->minimumDate(), QDate(1601, 1, 1));
        QCOMPARE(dialog.calendar->maximumDate(), QDate(9999, 12, 31));
        // A date before the minimum is moved to the nearest allowed day, here 1 January 1601.
        dialog.setDate(QDate(-1, 12, 5));
        QCOMPARE(dialog.date(), QDate(1601, 1, 1));
        dialog.setDate(QDate(2024, 1, 5));
        QCOMPARE(dialog.chosen->text(), QStringLiteral("2024年1月5日（金）"));
        auto *buttons = dialog.findChild<QDialogButtonBox *>();
        QCOMPARE(buttons->button(QDialogButtonBox::Cancel)->text(), QStringLiteral("キャンセル"));

        // Through the dialog service: OK gives the shown date, cancel nothing.
        QDate date;
        // The call below blocks until the dialog closes, so the timer has to be set before it. It
        // fires from the dialog's own event loop, when the dialog is the active modal widget.
        QTimer::singleShot(0, [] {
            auto *d = qobject_cast<DateDialog *>(QApplication::activeModalWidget());
            QVERIFY(d);
            d->setDate(QDate(2023, 7, 8));
            d->accept();
        });
        QCOMPARE(Companion::instance().Call_dlg111(&owner, date), 1);
        QCOMPARE(date, QDate(2023, 7, 8));
        QTimer::singleShot(0, [] {
            auto *d = qobject_cast<DateDialog *>(QApplication::activeModalWidget());
            QVERIFY(d);
            d->reject();
        });
        // Cleared, so the date from the accepted dialog cannot be mistaken for a result of the
        // cancelled one.
        date = QDate();
        QCOMPARE(Companion::instance().Call_dlg111(&owner, date), 0);
        QVERIFY(!date.isValid());
    }
};

QTEST_MAIN(TestPluginPage)
#include "tst_pluginpage.moc"
