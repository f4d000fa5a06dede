// SPDX-License-Identifier: GPL-3.0-or-later
// The options dialog: its window, captions and lists, the enabling rules,
// the binding of the controls to the settings record, the pickers (scripted)
// and SetProp handing the record to a recording board look.
#include "controls/k_degit.h"
#include "core/base/apperror.h"
#include "core/base/messages.h"
#include "core/settings/settingsfields.h"
#include "core/settings/settingsstore.h"
#include "platform/companion.h"
#include "settings/frmoption.h"
#include "settings/boardlooktarget.h"
#include "settings/optionbinder.h"
#include "settings/optionwidgets.h"

#include <QAccessible>
#include <QComboBox>
#include <QDate>
#include <QDesktopServices>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <deque>

using namespace carnea;

namespace {

// Answers the pickers from queues (cancelled when a queue is empty) and
// records what they were asked.
class ScriptedPickers : public Companion
{
public:
    // Answers are taken from the front, one per call, so a test pushes them in the order the
    // dialog will ask. File and folder pickers have separate queues, and an answer in the wrong
    // one is never handed out.
    std::deque<QString> files, folders;
    // One scripted reply of the colour picker. A result of 0 means cancelled, and then colour is
    // ignored while custom0 still takes effect.
    struct ColourAnswer
    {
        qint32 result;
        Colour colour;
        Colour custom0; // what the picker leaves in the first custom colour
    };
    std::deque<ColourAnswer> colours;
    // One entry per file or folder request. The colour picker adds none, having no title to
    // record.
    QStringList titles;
    // Filled by the file picker alone, so its indexes do not run in step with titles once a folder
    // has been asked for.
    QList<QList<QPair<QString, QString>>> filters;
    // The colour the dialog passed in, noted before any answer overwrites it. It shows which
    // colour the picker would have opened on.
    QList<Colour> coloursIn;
    QList<QWidget *> owners;

    // The object makes itself the current Companion for its lifetime and leaves none installed
    // afterwards. Two of these alive at once would disturb each other, because the first to go
    // clears the installation for both.
    ScriptedPickers() { Companion::install(this); }
    ~ScriptedPickers() override { Companion::install(nullptr); }

    // The digit dialogs and the date dialog play no part in these tests: they answer 0 or do
    // nothing, leave their arguments untouched and record nothing.
    qint32 Call_dlg100(QWidget *, qint16, DigitDialogValues &) override { return 0; }
    void Call_dlg110(QWidget *, qint32, const QString &) override { }
    qint32 Call_dlg111(QWidget *, QDate &) override { return 0; }
    QString Qv3FileDlg(QWidget *owner, const QList<QPair<QString, QString>> &filter, const QString &title) override
    {
        owners << owner;
        titles << title;
        filters << filter;
        return take(files);
    }
    QString Qv3FolderDlg(QWidget *owner, const QString &title) override
    {
        owners << owner;
        titles << title;
        return take(folders);
    }
    // The colour and the custom colours are both in-out arguments. With no answer queued, neither
    // is changed and the result is 0, a plain cancel.
    qint32 Qv3ChooseColor(QWidget *owner, Colour &colour, std::array<Colour, kCustColorCount> &custom) override
    {
        owners << owner;
        coloursIn << colour;
        if (colours.empty())
            return 0;
        const ColourAnswer a = colours.front();
        colours.pop_front();
        // Written before the result is looked at, so a cancelled answer also changes the first
        // custom colour. shouldPickColoursAndKeepTheCustomColours depends on this with its answer
        // of result 0 and custom0 0x00ABCDEF.
        custom[0] = a.custom0;
        if (a.result)
            colour = a.colour;
        return a.result;
    }

private:
    // Removes and returns the front answer. An empty queue gives a null string, which the dialog
    // has to read as a cancelled picker.
    static QString take(std::deque<QString> &queue)
    {
        if (queue.empty())
            return {};
        QString s = queue.front();
        queue.pop_front();
        return s;
    }
};

// The board's look, recorded: what it was handed and how often.
class RecordingLook : public BoardLookTarget
{
public:
    // The log of calls in order, one word for each kind. Comparing the whole list proves both that
    // a call came and that no other one did.
    QStringList calls;
    // A copy of the last record accepted. It stays at its default when applyOptions throws, so it
    // cannot show a record that was refused.
    SettingsRecord applied;
    bool fail = false;

    void showLoadedSettings(const SettingsRecord &) override { calls << QStringLiteral("loaded"); }
    void reapplyBacklight() override { calls << QStringLiteral("backlight"); }
    // The call is logged before the failure is thrown, so a refused attempt counts too. One
    // failure followed by one success therefore leaves two entries in calls.
    void applyOptions(const SettingsRecord &record) override
    {
        calls << QStringLiteral("options");
        if (fail)
            throw AppError(ErrorNumber::FileNotFound);
        applied = record;
    }
    std::array<DegitSetEntry, kFareCellCount> cellSettings() const override { return {}; }
};

} // namespace

// Takes the file URLs the desktop is asked to open.
class UrlCatcher : public QObject
{
    Q_OBJECT
public:
    QList<QUrl> urls;
public Q_SLOTS:
    // QDesktopServices finds this slot by the name given to setUrlHandler, so the name and the
    // single QUrl parameter have to match the string "open" used there.
    void open(const QUrl &url) { urls << url; }
};

// QTest runs the private slots one by one, with init before and cleanup after each test, and again
// for each data row. No row therefore sees a record, a message or a queued answer left by another.
// A slot ending in _data supplies the rows for the test of the same name.
class TstFrmOption : public QObject
{
    Q_OBJECT

    std::unique_ptr<RecordingMessageService> m_messages;
    std::unique_ptr<ScriptedPickers> m_pickers;
    // The dialog is built on a reference to this store, so the store must outlive it. Tests change
    // settings here and look at the controls, or work the controls and look here.
    std::unique_ptr<SettingsStore> m_store;
    std::unique_ptr<frmOption> m_dialog;

    // Finds a control by its indexed name, such as "Option1(0)". An unknown name aborts the whole
    // run through qFatal instead of returning null, so callers use the result without a check.
    QWidget *w(const char *name) const
    {
        QWidget *c = m_dialog->control(QLatin1String(name));
        if (!c)
            qFatal("no control %s", name);
        return c;
    }
    // The cast gives null when the control is of another class, and callers dereference it
    // straight away, so T has to be the control's real class or a base of it.
    template<typename T> T *c(const char *name) const { return qobject_cast<T *>(w(name)); }
    const SettingsRecord &record() const { return m_store->record(); }
    // The page frame in front at the middle of the page area.
    QString pageInFront() const
    {
        // The point (360, 300) lies inside the page area, which spans x 95 to 627 and y 4 to 336.
        // childAt returns the innermost visible child there, possibly a label or a nested frame,
        // so the loop climbs the parents until it meets a page. Object names are spelled
        // "Frame1_0" where control() takes "Frame1(0)".
        for (QWidget *at = m_dialog->childAt(360, 300); at; at = at->parentWidget()) {
            if (at->objectName().startsWith(QLatin1String("Frame1_")))
                return at->objectName();
        }
        return {};
    }

    // Shows the panel frames and page 5's frames.
    void showEveryFrame()
    {
        // Both fields of the pair are written, because setting one option field leaves its partner
        // as it was. Tests call this first because a button in a disabled frame ignores clicks.
        m_store->set(Field::PanelAuto, kNotChosen);
        m_store->set(Field::PanelIndividual, kChosen);
        m_store->set(Field::UseSeiriPrev, 1);
    }

private Q_SLOTS:
    void init()
    {
        m_messages = std::make_unique<RecordingMessageService>();
        m_pickers = std::make_unique<ScriptedPickers>();
        m_store = std::make_unique<SettingsStore>();
        m_dialog = std::make_unique<frmOption>(*m_store);
    }
    void cleanup()
    {
        // Taken down in the reverse order of init: the dialog goes first, while the store it
        // refers to and the installed pickers are still alive.
        m_dialog.reset();
        m_store.reset();
        m_pickers.reset();
        m_messages.reset();
    }

    void shouldHaveItsWindowAndPages()
    {
        QCOMPARE(m_dialog->windowTitle(), QStringLiteral("オプション"));
        QCOMPARE(m_dialog->size(), QSize(638, 374));
        // Equal minimum and maximum sizes are what make the window impossible to resize.
        QCOMPARE(m_dialog->minimumSize(), m_dialog->maximumSize());
        const Qt::WindowFlags flags = m_dialog->windowFlags();
        QVERIFY(!(flags & Qt::WindowCloseButtonHint));
        QVERIFY(!(flags & Qt::WindowMinimizeButtonHint));
        QVERIFY(!(flags & Qt::WindowMaximizeButtonHint));
        QCOMPARE(m_dialog->palette().color(QPalette::Window), QColor(0xC0, 0xC0, 0xC0));
        // The six page buttons are stacked without gaps, 56 pixels apart: button 5 starts at y = 4
        // + 56 * 5 = 284. The six pages share one rectangle and lie on top of each other, so only
        // the stacking order or visibility decides which is seen.
        for (int i = 0; i < 6; ++i) {
            const QByteArray button = "Option1(" + QByteArray::number(i) + ')';
            const QByteArray page = "Frame1(" + QByteArray::number(i) + ')';
            QCOMPARE(w(button.constData())->geometry(), QRect(4, 4 + 56 * i, 83, 56));
            QCOMPARE(w(page.constData())->geometry(), QRect(95, 4, 533, 333));
        }
        const QRect ok = w("Command4")->geometry();
        // QRect::right() is left + width - 1, so the last column of the button is 628, one past
        // the pages' last column, 95 + 533 - 1 = 627.
        QCOMPARE(ok.right(), 628);
        // The pages end at y = 336 and the window at 373. The button has to reach below the pages
        // and still end inside the window.
        QVERIFY(ok.bottom() > 337 && ok.bottom() < 374);
        QCOMPARE(c<QAbstractButton>("Command4")->text(), QStringLiteral("OK"));
        // Page 0 and the forward/back sounds are in front at first.
        QVERIFY(c<QAbstractButton>("Option1(0)")->isChecked());
        QCOMPARE(pageInFront(), QStringLiteral("Frame1_0"));
        QVERIFY(c<QAbstractButton>("Option5(1)")->isChecked());
        QCOMPARE(m_dialog->currentSoundPage(), 1);
    }

    void shouldNotLeaveButByOk()
    {
        m_dialog->show();
        // close() returns false when the dialog ignores the close event, which covers closing
        // through the window system as well as from code.
        QVERIFY(!m_dialog->close());
        QVERIFY(m_dialog->isVisible());
        // QDialog normally turns Escape into reject(), which would hide the dialog, so this key
        // needs its own refusal.
        QTest::keyClick(m_dialog.get(), Qt::Key_Escape);
        QVERIFY(m_dialog->isVisible());
        m_dialog->setWindowState(Qt::WindowMinimized);
        // The change of window state may arrive as an event, so the queue is run before checking
        // that the dialog has undone the minimising.
        QCoreApplication::processEvents();
        QVERIFY(!(m_dialog->windowState() & Qt::WindowMinimized));
        // No board look is set in this test, and OK still has to accept and close.
        c<QAbstractButton>("Command4")->click();
        QVERIFY(!m_dialog->isVisible());
        QCOMPARE(m_dialog->result(), int(QDialog::Accepted));
    }

    void shouldBringEachPageToTheFront()
    {
        // The order is mixed and starts with a page other than the initial page 0, so each click
        // has to cause a real change of page, in both directions.
        for (int i : {3, 5, 1, 4, 0, 2}) {
            c<QAbstractButton>(("Option1(" + QByteArray::number(i) + ')').constData())->click();
            QCOMPARE(pageInFront(), QStringLiteral("Frame1_%1").arg(i));
            QCOMPARE(m_dialog->currentPage(), i);
        }
        c<QAbstractButton>("Option1(4)")->click();
        // Page 4 holds sub-pages of its own, and forward/back is the one in front at first.
        // Choosing the other one has to change what lies at the probed point.
        c<QAbstractButton>("Option5(0)")->click();
        QCOMPARE(m_dialog->childAt(360, 250)->objectName().isEmpty(), false);
        bool inFrame20 = false;
        // childAt may return a control deep inside the sub-page, so the whole chain of parents is
        // searched for Frame2_0.
        for (QWidget *at = m_dialog->childAt(360, 250); at; at = at->parentWidget())
            inFrame20 = inFrame20 || at->objectName() == QLatin1String("Frame2_0");
        QVERIFY(inFrame20);
    }

    // A screen reader reads each control with the words beside it, and each
    // frame with its own title, not the title of the page it stands on.
    void shouldNameEveryControlAsItReads_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("name");
        QTest::newRow("fare folder") << "Text2(0)" << QStringLiteral("運賃データ(*.hy3)のあるフォルダー：");
        QTest::newRow("announcement folder")
            << "Text2(1)" << QStringLiteral("放送用データ(*****Tp.csv)のあるフォルダー：");
        QTest::newRow("numbering style") << "Combo2" << QStringLiteral("整理券番号表示設定");
        QTest::newRow("sound file") << "txtSelectSound(0)" << QStringLiteral("系統設定時のサウンド：");
        QTest::newRow("always this sound") << "txtSelectSound(7)" << QStringLiteral("常に右記のサウンドを鳴らす");
        QTest::newRow("plug-in")
            << "txtSeiriPlgDir"
            << QStringLiteral("整理券プラグイン（整理券プレビューを使用しない場合は、何も入れないでください）：");
        QTest::newRow("plug-in properties") << "List1" << QStringLiteral("上記プラグインのプロパティ：");
        QTest::newRow("route number cell") << "Combo4(2)" << QStringLiteral("系統番号を、 コマ目に表示する。");
        // The caption of Check3(3) has two gaps, each filled by a list. Each list is read with the
        // words on either side of its own gap: Combo4(4) gets the text up to the second gap,
        // Combo4(3) the text from the first gap on.
        QTest::newRow("data column") << "Combo4(4)" << QStringLiteral("データの 列目の値を、");
        QTest::newRow("data column cell") << "Combo4(3)" << QStringLiteral("列目の値を、 コマ目に表示する。");
        QTest::newRow("nested frame") << "Frame4" << QStringLiteral("本体パネル");
        QTest::newRow("frame in a frame") << "Frame6(1)" << QStringLiteral("ON1の画像：");
        QTest::newRow("frame of a sub-page") << "Frame8" << QStringLiteral("再生方法");
        // Frame3 has no title, so the caption of Check1, the box that switches it on and off, is
        // expected to serve as its name.
        QTest::newRow("untitled frame") << "Frame3" << QStringLiteral("整理券番号自動表示機能を使用");
        QTest::newRow("page") << "Frame1(2)" << QStringLiteral("デジタル部品と情報用数字");
    }
    void shouldNameEveryControlAsItReads()
    {
        QFETCH(QString, control);
        QFETCH(QString, name);
        QWidget *target = w(control.toLatin1().constData());
        QAccessibleInterface *a = QAccessible::queryAccessibleInterface(target);
        // Null here would mean that the control offers nothing at all to a screen reader.
        QVERIFY(a);
        if (qobject_cast<QComboBox *>(target)) {
            // A drop-down list reads its entry as its name on Linux; its words
            // are its description.
            QCOMPARE(a->text(QAccessible::Description), name);
            return;
        }
        QCOMPARE(a->text(QAccessible::Name), name);
    }

    // Tab goes from the page button through the page in front to "OK".
    void shouldTabThroughThePageInFrontToOk()
    {
        m_dialog->show();
        m_dialog->activateWindow();
        // Tab moves the focus only in an active window, so the test waits for the window system to
        // activate it before pressing any key.
        QVERIFY(QTest::qWaitForWindowActive(m_dialog.get()));
        w("Option1(0)")->setFocus(Qt::TabFocusReason);
        QStringList seen;
        // The walk ends when the focus comes back to a control already seen or is lost. The limit
        // of 20 is only a bound, as eight stops are expected.
        for (int i = 0; i < 20; ++i) {
            QWidget *now = m_dialog->focusWidget();
            if (!now || seen.contains(now->objectName()))
                break;
            seen << now->objectName();
            // The key is sent to the widget holding the focus, as a real key press would be. The
            // next focusWidget() is then the next stop.
            QTest::keyClick(now, Qt::Key_Tab);
        }
        // After Option1_0 comes the first box of the page, not Option1_1: the page buttons form
        // one tab stop. Controls of the pages behind must not appear either.
        const QStringList page0 = {QStringLiteral("Option1_0"),   QStringLiteral("Text2_0"),
                                   QStringLiteral("Command3_0"),  QStringLiteral("Command10_0"),
                                   QStringLiteral("Text2_1"),     QStringLiteral("Command3_1"),
                                   QStringLiteral("Command10_1"), QStringLiteral("Command4")};
        QCOMPARE(seen, page0);
    }

    void shouldShowEveryCaption_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("caption");
        const auto row = [](const char *name, const char16_t *caption) {
            QTest::newRow(name) << QString::fromLatin1(name) << QString::fromUtf16(caption);
        };
        row("Option1(0)", u"運賃データと\u3000放送用データ");
        row("Option1(5)", u"\u3000\u3000整理券\u3000\u3000\u3000プレビュー");
        row("Frame1(4)", u"サウンド（鳴らさなくてもいい項目にはファイル名を入れないで下さい）");
        row("Frame1(5)", u"整理券プレビュー");
        row("Label3(1)", u"放送用データ(*****Tp.csv)のあるフォルダー：");
        row("Command10(0)", u"上記運賃データの場所をエクスプローラで開く");
        row("Check1", u"整理券番号自動表示機能を使用");
        row("Option3(1)", u"個別に設定する");
        row("Frame6(0)", u"バックライトOFF時の画像：");
        row("Option3(6)", u"ユーザーパネル");
        // The run of spaces in the middle is the gap in which a drop-down list sits. Its width
        // belongs to the layout, so shortening it would push the text after it under the list.
        // shouldPutTheListsInTheGapsOfTheirCaptions checks the positions.
        row("Check3(0)", u"停留所の順番（区間・個数）を、\u3000\u3000\u3000\u3000\u3000\u3000  コマ目に表示する。");
        row("Check3(1)", u"整理券番号を、  \u3000\u3000\u3000\u3000\u3000\u3000コマ目に表示する。");
        row("Check3(3)",
            u"データの\u3000\u3000\u3000  \u3000\u3000\u3000\u3000\u3000列目の値を、  "
            u"\u3000\u3000\u3000\u3000\u3000\u3000コマ目に表示する。");
        row("Check3(4)", u"0から数える");
        row("Frame12", u"「次は」の表示設定(データの最初は「次は」は表示されません)");
        row("Option5(1)", u"送り・戻し時のサウンド...");
        row("Frame2(0)", u"放送前のサウンド：※音声合成放送機能が有効でない場合は以下の設定は意味を持ちません。");
        row("Label1(2)",
            u"運賃データの                        \u3000\u3000\u3000\u3000\u3000\u3000\u3000\u3000\u3000"
            u"列目                     のデータが、");
        row("Option6(1)", u"非同期再生(サウンドを再生しながら運賃切り替え)");
        row("chkUseSeiriPrev", u"整理券プレビュー機能を使用する");
        row("Frame7", u"日付の設定（整理券プラグインが日付の印字をサポートしているときに有効）");
        row("Command7", u"日付選択...");
    }
    void shouldShowEveryCaption()
    {
        QFETCH(QString, name);
        QFETCH(QString, caption);
        QWidget *control = m_dialog->control(name);
        QVERIFY(control);
        // Stays null for a control that is none of the three kinds below, and the comparison then
        // fails, as no expected caption is empty.
        QString text;
        if (auto *b = qobject_cast<QAbstractButton *>(control))
            text = b->text();
        else if (auto *g = qobject_cast<QGroupBox *>(control))
            text = g->title();
        else if (auto *l = qobject_cast<QLabel *>(control))
            text = l->text();
        QCOMPARE(text, caption);
    }

    void shouldPutTheListsInTheGapsOfTheirCaptions()
    {
        // Each list starts within its caption's gap and ends before the text
        // after it.
        const QList<QPair<const char *, const char *>> pairs = {{"Combo4(0)", "Check3(0)"}, {"Combo4(1)", "Check3(1)"},
                                                                {"Combo4(2)", "Check3(2)"}, {"Combo4(4)", "Check3(3)"},
                                                                {"Combo4(3)", "Check3(3)"}, {"Combo1", "Label1(2)"}};
        // geometry() is relative to the parent widget, so comparing the two rectangles makes sense
        // only while a list and the control with its caption have the same parent.
        for (const auto &[list, host] : pairs) {
            const QRect l = w(list)->geometry();
            const QRect h = w(host)->geometry();
            // The 40 pixels leave room for the indicator or the words before the gap. The
            // right-hand check keeps the list inside its host.
            QVERIFY2(l.left() > h.left() + 40 && l.right() < h.right(), list);
            // QRect::center() rounds to whole pixels, so two rectangles of odd and even height may
            // differ by one although they are centred on the same line.
            QVERIFY2(l.center().y() == h.center().y() || qAbs(l.center().y() - h.center().y()) <= 1, list);
        }
        // Check3(3) hosts both lists, and they must not overlap or change places: the column
        // number comes first in the sentence, the cell number second.
        QVERIFY(w("Combo4(3)")->x() > w("Combo4(4)")->geometry().right());
    }

    void shouldFillTheLists()
    {
        // Entry i reads i + 1, so index 0 is "1" and index 49 is "50". These lists start disabled
        // because the check boxes that own them start cleared.
        for (const char *name : {"Combo4(0)", "Combo4(1)", "Combo4(2)", "Combo4(3)"}) {
            auto *combo = c<QComboBox>(name);
            QCOMPARE(combo->count(), 50);
            QCOMPARE(combo->itemText(0), QStringLiteral("1"));
            QCOMPARE(combo->itemText(49), QStringLiteral("50"));
            QCOMPARE(combo->currentIndex(), 0);
            QVERIFY(!combo->isEnabled());
        }
        // Data columns run to 150, stored by index: a record value of 149 shows as "150", as
        // shouldShowTheRecordWithoutWritingBack traces.
        for (const char *name : {"Combo4(4)", "Combo1"}) {
            QCOMPARE(c<QComboBox>(name)->count(), 150);
            QCOMPARE(c<QComboBox>(name)->itemText(149), QStringLiteral("150"));
            QCOMPARE(c<QComboBox>(name)->currentIndex(), 0);
        }
        QCOMPARE(c<QComboBox>("Combo3")->count(), 5);
        QCOMPARE(c<QComboBox>("Combo3")->itemText(4), QStringLiteral("英数字はゴシック、それ以外は明朝"));
        QCOMPARE(c<QComboBox>("Combo6")->itemText(1), QStringLiteral("「次は」を表示（「は」が小さい）"));
        QCOMPARE(c<QComboBox>("Combo5")->itemText(3), QStringLiteral("「は」だけゴシック体"));
        // With a new record these three lists have no entry selected, unlike the number lists
        // above, which start at index 0.
        for (const char *name : {"Combo3", "Combo5", "Combo6"})
            QCOMPARE(c<QComboBox>(name)->currentIndex(), -1);
        // With a new record the fixed date shown is today, in the same yyyy/MM/dd form in which
        // the record keeps it as text.
        QCOMPARE(m_dialog->Label10->text(), QDate::currentDate().toString(QStringLiteral("yyyy/MM/dd")));
        auto *preview = c<K_Degit>("K_Degit1");
        QCOMPARE(preview->DegitSize(), qint16(0));
        QCOMPARE(preview->Value().integer(), 123);
        QCOMPARE(c<ColourButton>("Command5(2)")->colour(), Colour(0x00C000));
        QCOMPARE(c<ColourButton>("Command8(2)")->colour(), Colour(0x72D2F8));
    }

    void shouldAddTheTwelveNumberingStyles()
    {
        // The index of the chosen entry is what goes into SeiriNumStyle, so the order is as
        // binding as the wording. Index 7, for example, is 「券なし」、2,3... 50, and moving entries
        // would change the meaning of stored settings.
        const QStringList expected = {
            QStringLiteral("1,2,3... 50 （既定の表示）"), QStringLiteral("0,1,2... 49"),
            QStringLiteral("「なし」、1,2... 49"),        QStringLiteral("「なし」、2,3... 50"),
            QStringLiteral("「無券」、1,2... 49"),        QStringLiteral("「無券」、2,3... 50"),
            QStringLiteral("「券なし」、1,2... 49"),      QStringLiteral("「券なし」、2,3... 50"),
            QStringLiteral("「券無し」、1,2... 49"),      QStringLiteral("「券無し」、2,3... 50"),
            QStringLiteral("(無地)、1,2... 49"),          QStringLiteral("(無地)、2,3... 50"),
        };
        auto *combo = c<QComboBox>("Combo2");
        // All entries are gathered first, so that one comparison covers the number of entries,
        // their order and their text.
        QStringList items;
        for (int i = 0; i < combo->count(); ++i)
            items << combo->itemText(i);
        QCOMPARE(items, expected);
        QCOMPARE(combo->currentIndex(), 0);
        // The suffix begins with an ordinary space before the full-width bracket.
        QVERIFY(items[0].endsWith(QStringLiteral(" （既定の表示）")));
    }

    void shouldKeepTheEnablingRules_data()
    {
        // An action is a list of steps parted by semicolons, each step being words parted by
        // single spaces: "click <control>", "record <field> <number>" for one field, or "replace
        // <field> <number>" for a whole record. Names must therefore contain no spaces.
        QTest::addColumn<QString>("action");
        QTest::addColumn<QStringList>("enabled");
        QTest::addColumn<QStringList>("disabled");
        // A control listed here must be both hidden and disabled. One listed as enabled must also
        // not be hidden, while for a disabled one visibility is left open.
        QTest::addColumn<QStringList>("hidden");
        const QStringList panels = {QStringLiteral("Frame6(0)"), QStringLiteral("Frame6(1)"),
                                    QStringLiteral("Frame6(2)")};
        const QStringList page5 = {QStringLiteral("Frame10"), QStringLiteral("Frame7")};
        QTest::newRow("at first") << QString() << QStringList{QStringLiteral("Frame3")}
                                  << QStringList{QStringLiteral("Combo4(0)"), QStringLiteral("Check3(4)"),
                                                 QStringLiteral("Combo4(3)"), QStringLiteral("Combo4(4)")}
                                  << panels + page5;
        // Check1 starts ticked, so a single click clears it. The next row reaches the same state
        // through the record, since the rules have to hold whichever side the change comes from.
        QTest::newRow("Check1 cleared") << QStringLiteral("click Check1") << QStringList{}
                                        << QStringList{QStringLiteral("Frame3")} << panels;
        QTest::newRow("Check1 cleared in the record") << QStringLiteral("record UseSeiriNumAuto 0") << QStringList{}
                                                      << QStringList{QStringLiteral("Frame3")} << panels;
        QTest::newRow("個別に設定する") << QStringLiteral("click Option3(1)") << panels << QStringList{}
                                        << QStringList{};
        // Option3(6) carries the same name as Option3(0) and Option3(1) but stands inside a panel
        // frame. Pressing it must not count as leaving the individual setting, or the frames would
        // vanish under the click.
        QTest::newRow("a button inside the panel frames")
            << QStringLiteral("click Option3(1);click Option3(6)") << panels << QStringList{} << QStringList{};
        QTest::newRow("back to automatic")
            << QStringLiteral("click Option3(1);click Option3(0)") << QStringList{} << QStringList{} << panels;
        // Two steps, because each writes one field and the automatic and individual choices are
        // two separate fields.
        QTest::newRow("individual in the record") << QStringLiteral("record PanelAuto 0;record PanelIndividual -1")
                                                  << panels << QStringList{} << QStringList{};
        QTest::newRow("Check3(0)") << QStringLiteral("click Check3(0)")
                                   << QStringList{QStringLiteral("Combo4(0)"), QStringLiteral("Check3(4)")}
                                   << QStringList{QStringLiteral("Combo4(1)")} << QStringList{};
        // The three clicks switch the line on, tick Check3(4) and switch the line off. Check3(4)
        // is then still ticked, yet it has to be disabled along with the list: its own state has
        // no say.
        QTest::newRow("Check3(0) cleared whatever 0から数える holds")
            << QStringLiteral("click Check3(0);click Check3(4);click Check3(0)") << QStringList{}
            << QStringList{QStringLiteral("Combo4(0)"), QStringLiteral("Check3(4)")} << QStringList{};
        QTest::newRow("Check3(1)") << QStringLiteral("click Check3(1)") << QStringList{QStringLiteral("Combo4(1)")}
                                   << QStringList{QStringLiteral("Combo4(0)"), QStringLiteral("Check3(4)")}
                                   << QStringList{};
        QTest::newRow("Check3(2)") << QStringLiteral("click Check3(2)") << QStringList{QStringLiteral("Combo4(2)")}
                                   << QStringList{QStringLiteral("Combo4(3)")} << QStringList{};
        // This box owns two lists, the column and the cell, and both follow it. Its neighbour's
        // list Combo4(2) must stay as it was.
        QTest::newRow("Check3(3)") << QStringLiteral("click Check3(3)")
                                   << QStringList{QStringLiteral("Combo4(3)"), QStringLiteral("Combo4(4)")}
                                   << QStringList{QStringLiteral("Combo4(2)")} << QStringList{};
        QTest::newRow("Check3(3) in the record")
            << QStringLiteral("record InfoColumnOn 1")
            << QStringList{QStringLiteral("Combo4(3)"), QStringLiteral("Combo4(4)")} << QStringList{} << QStringList{};
        QTest::newRow("preview on") << QStringLiteral("click chkUseSeiriPrev") << page5 << QStringList{}
                                    << QStringList{};
        QTest::newRow("preview on and off")
            << QStringLiteral("click chkUseSeiriPrev;click chkUseSeiriPrev") << QStringList{} << QStringList{} << page5;
        // Replacing the whole record sends no fieldChanged, so the rules must be applied on this
        // path as well and not only when single fields change.
        QTest::newRow("preview on by a whole record")
            << QStringLiteral("replace UseSeiriPrev 1") << page5 << QStringList{} << QStringList{};
    }
    void shouldKeepTheEnablingRules()
    {
        QFETCH(QString, action);
        QFETCH(QStringList, enabled);
        QFETCH(QStringList, disabled);
        QFETCH(QStringList, hidden);
        m_dialog->show();
        // SkipEmptyParts turns the empty action of the first row into no steps at all, which
        // leaves the dialog as it was built.
        for (const QString &step : action.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
            const QStringList words = step.split(QLatin1Char(' '));
            if (words[0] == QLatin1String("click")) {
                // Sends a real press and release instead of calling click(). The event goes
                // straight to the named widget, so its page need not be in front.
                QTest::mouseClick(qobject_cast<QAbstractButton *>(m_dialog->control(words[1])), Qt::LeftButton);
            } else if (words[0] == QLatin1String("record")) {
                m_store->set(findSettingsField(words[1]), words[2].toLongLong());
            } else {
                // Works on a copy, changes one number in it and hands the whole record back, as
                // happens when complete settings are loaded.
                SettingsRecord r = record();
                setNumber(r, findSettingsField(words[1]), words[2].toLongLong());
                m_store->replace(r);
            }
        }
        for (const QString &name : enabled) {
            QVERIFY2(m_dialog->control(name)->isEnabled(), qPrintable(name));
            // isHidden() asks about the control itself. isVisible() would also be false for a
            // control whose page is hidden, which is not what the rules are about.
            QVERIFY2(!m_dialog->control(name)->isHidden(), qPrintable(name));
        }
        for (const QString &name : disabled)
            QVERIFY2(!m_dialog->control(name)->isEnabled(), qPrintable(name));
        for (const QString &name : hidden) {
            QVERIFY2(m_dialog->control(name)->isHidden(), qPrintable(name));
            QVERIFY2(!m_dialog->control(name)->isEnabled(), qPrintable(name));
        }
    }

    void shouldWriteEveryChangeIntoTheRecordAtOnce()
    {
        showEveryFrame();
        m_dialog->show();
        c<QLineEdit>("Text2(0)")->setText(QStringLiteral("/data/fares"));
        QCOMPARE(record().dataDirInfo.FareDataDir, QStringLiteral("/data/fares"));
        c<QComboBox>("Combo2")->setCurrentIndex(7);
        // QCOMPARE needs the same type on both sides, hence the qint16 around the expected number.
        QCOMPARE(record().panelInfo.SeiriNumStyle, qint16(7));
        c<QComboBox>("Combo6")->setCurrentIndex(2);
        QCOMPARE(record().chimeiInfo.ChimeiTsugiwaMode, qint16(2));
        QTest::mouseClick(c<QAbstractButton>("Option6(0)"), Qt::LeftButton);
        // A pair of option buttons is kept as two fields, one per button. One click therefore has
        // to write both, the chosen one and the one it releases.
        QCOMPARE(record().soundInfo.SndStepSync, kChosen);
        QCOMPARE(record().soundInfo.SndStepAsync, kNotChosen);
        QVERIFY(c<QAbstractButton>("Option6(0)")->isChecked());
        QVERIFY(!c<QAbstractButton>("Option6(1)")->isChecked());
        QTest::mouseClick(c<QAbstractButton>("Option4(2)"), Qt::LeftButton);
        QCOMPARE(record().seirikenInfo.DateFixed, kChosen);
        QCOMPARE(record().seirikenInfo.DateOnPrint, kNotChosen);
        QTest::mouseClick(c<QAbstractButton>("Check5"), Qt::LeftButton);
        QCOMPARE(record().chimeiInfo.ChimeiTsugiwaBold, qint16(1));
        // Setting the colour on the button is enough to reach the record. A picker is not needed
        // for the binding to work.
        c<ColourButton>("Command9(1)")->setColour(0x123456);
        QCOMPARE(record().chimeiInfo.ChimeiForeColor, Colour(0x123456));
    }

    void shouldShowTheRecordWithoutWritingBack()
    {
        // Counts the single-field changes. A control that wrote its value back while being
        // refreshed would add to the count.
        QSignalSpy changes(m_store.get(), &SettingsStore::fieldChanged);
        QVERIFY(m_store->setText(Field::SndStepFile2, QStringLiteral("/s/two.wav")));
        QCOMPARE(c<QLineEdit>("txtSelectSound(9)")->text(), QStringLiteral("/s/two.wav"));
        QVERIFY(m_store->set(Field::ChimeiFontMode, 3));
        QCOMPARE(c<QComboBox>("Combo3")->currentIndex(), 3);
        // One option field alone: the group shows what the record holds.
        QVERIFY(m_store->set(Field::SndAnnAsync, kChosen));
        QVERIFY(c<QAbstractButton>("Option7(1)")->isChecked());
        // Both buttons are checked at once, which an exclusive group would not allow. The refresh
        // has to lift the exclusiveness while it shows the fields, so that the record is not
        // altered to suit the buttons.
        QVERIFY(c<QAbstractButton>("Option7(0)")->isChecked());
        QCOMPARE(record().soundInfo.SndAnnSync, kChosen);
        // Three fields were set and exactly three signals came, so none of the refreshed controls
        // wrote anything back.
        QCOMPARE(changes.count(), 3);

        SettingsRecord r = record();
        r.panelInfo.SeiriNumColorOn1 = 0x0000FF;
        r.degitInfo.InfoColumnNo = 149;
        r.chimeiInfo.ChimeiTsugiwaFontMode = 7; // out of the list: no entry
        r.seirikenInfo.FixedDate = QStringLiteral("2024/01/05");
        r.seirikenInfo.DateOnPrint = kNotChosen;
        r.seirikenInfo.DateAtRouteSet = kChosen;
        m_store->replace(r);
        // Still 3: replace() does not announce single fields, and the controls refreshed by it do
        // not cause any announcement either.
        QCOMPARE(changes.count(), 3);
        QCOMPARE(c<ColourButton>("Command5(1)")->colour(), Colour(0x0000FF));
        QCOMPARE(c<QComboBox>("Combo4(4)")->currentText(), QStringLiteral("150"));
        QCOMPARE(c<QComboBox>("Combo5")->currentIndex(), -1);
        // The list shows no entry (-1) for the unknown value 7, and that -1 must not find its way
        // into the record. Opening the dialog thus leaves such a value as it was.
        QCOMPARE(record().chimeiInfo.ChimeiTsugiwaFontMode, qint16(7));
        QCOMPARE(m_dialog->Label10->text(), QStringLiteral("2024/01/05"));
        QVERIFY(c<QAbstractButton>("Option4(1)")->isChecked());
        QVERIFY(!c<QAbstractButton>("Option4(0)")->isChecked());
        // Clicking after a refresh keeps the group exclusive again.
        showEveryFrame();
        m_dialog->show();
        QTest::mouseClick(c<QAbstractButton>("Option4(2)"), Qt::LeftButton);
        QVERIFY(!c<QAbstractButton>("Option4(1)")->isChecked());
        // The click on Option4(2) released Option4(1), and the released button's field is cleared
        // as well.
        QCOMPARE(record().seirikenInfo.DateAtRouteSet, kNotChosen);
    }

    void shouldKeepAPathWhenAPickerIsCancelled_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("title");
        QTest::newRow("fare data folder") << "Command3(0)"
                                          << "Text2(0)"
                                          << "フォルダーを選択してください";
        QTest::newRow("announcement folder") << "Command3(1)"
                                             << "Text2(1)"
                                             << "フォルダーを選択してください";
        QTest::newRow("route-setting sound") << "cmdSelectSound(0)"
                                             << "txtSelectSound(0)"
                                             << "サウンドの選択";
        QTest::newRow("flag 3 sound") << "cmdSelectSound(6)"
                                      << "txtSelectSound(6)"
                                      << "サウンドの選択";
        QTest::newRow("column value 3 sound") << "cmdSelectSound(10)"
                                              << "txtSelectSound(10)"
                                              << "サウンドの選択";
        QTest::newRow("ON2 panel") << "Command6(2)"
                                   << "txtSelectPanel(2)"
                                   << "パネル画像の選択";
    }
    void shouldKeepAPathWhenAPickerIsCancelled()
    {
        QFETCH(QString, button);
        QFETCH(QString, box);
        QFETCH(QString, title);
        // Maps the control's name to the settings field it is bound to. A negative result means
        // the control is not bound, which would make the rest of the test meaningless.
        const int field = OptionBinder::fieldOf(box);
        QVERIFY(field >= 0);
        // The rows include a panel picker, whose button stands in a frame that is disabled at
        // first. click() does nothing on a disabled button, so the picker would never be asked.
        showEveryFrame();
        m_store->setText(field, QStringLiteral("/kept/path"));
        // Both queues are still empty, so this first request is answered as cancelled and the path
        // has to survive it.
        qobject_cast<QAbstractButton *>(m_dialog->control(button))->click();
        // Comparing with a list of one entry also proves that the picker was asked exactly once.
        QCOMPARE(m_pickers->titles, QStringList{title});
        QCOMPARE(m_pickers->owners.value(0), m_dialog.get());
        QCOMPARE(textOf(record(), field), QStringLiteral("/kept/path"));
        // The row does not say whether its button asks for a file or a folder, so both queues get
        // the same answer. The unused one goes away with the pickers in cleanup.
        m_pickers->files.push_back(QStringLiteral("/chosen/file"));
        m_pickers->folders.push_back(QStringLiteral("/chosen/file"));
        qobject_cast<QAbstractButton *>(m_dialog->control(button))->click();
        QCOMPARE(textOf(record(), field), QStringLiteral("/chosen/file"));
        QCOMPARE(qobject_cast<QLineEdit *>(m_dialog->control(box))->text(), QStringLiteral("/chosen/file"));
    }

    // A text CP932 cannot hold is refused where it is entered, typed or
    // given by a picker: the field keeps its old text, the record too, and
    // one message names the characters.
    void shouldRefuseTextsTheSettingsCannotHold_data()
    {
        QTest::addColumn<QString>("how"); // "type", "set" or a picker button
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("named"); // what the message names
        QTest::newRow("typed folder") << "type"
                                      << "Text2(0)"
                                      << "/tmp/m\u00FAsica"
                                      << "\u00FA (U+00FA)";
        QTest::newRow("pasted sound") << "set"
                                      << "txtSelectSound(9)"
                                      << "/s/\uB370.wav"
                                      << "\uB370 (U+B370)";
        // This character lies outside the basic plane and takes two UTF-16 units in a QString. The
        // message must name it once by its full code, not as two halves.
        QTest::newRow("pasted plug-in path") << "set"
                                             << "txtSeiriPlgDir"
                                             << "/p/\U0001F68C.4SP"
                                             << "\U0001F68C (U+1F68C)";
        // Several characters are named in the order in which they occur, joined by "、". The plain
        // letters and the space between them are not listed.
        QTest::newRow("folder picker") << "Command3(1)"
                                       << "Text2(1)"
                                       << "/tmp/caf\u00E9 \uB370\uC774\uD130"
                                       << "\u00E9 (U+00E9)、\uB370 (U+B370)、\uC774 (U+C774)、\uD130 (U+D130)";
        QTest::newRow("sound picker") << "cmdSelectSound(0)"
                                      << "txtSelectSound(0)"
                                      << "/tmp/m\u00FAsica/a.wav"
                                      << "\u00FA (U+00FA)";
        QTest::newRow("panel picker") << "Command6(1)"
                                      << "txtSelectPanel(1)"
                                      << "/tmp/\u00C5.bmp"
                                      << "\u00C5 (U+00C5)";
    }
    void shouldRefuseTextsTheSettingsCannotHold()
    {
        QFETCH(QString, how);
        QFETCH(QString, box);
        QFETCH(QString, text);
        QFETCH(QString, named);
        const int field = OptionBinder::fieldOf(box);
        QVERIFY(field >= 0);
        showEveryFrame();
        m_dialog->show();
        auto *edit = qobject_cast<QLineEdit *>(m_dialog->control(box));
        QVERIFY(edit);
        edit->setText(QStringLiteral("/kept"));
        QCOMPARE(textOf(record(), field), QStringLiteral("/kept"));
        if (how == QLatin1String("type")) {
            // "m" goes in, "ú" is refused at its keystroke.
            edit->setFocus();
            // Moves the cursor to the end without selecting, so the keystrokes are added to
            // "/kept" instead of replacing it.
            edit->end(false);
            // The two characters from index 5 of "/tmp/música" are "m" and "ú". They are sent
            // singly, so the first is accepted before the second is refused.
            for (const QChar ch : text.mid(5, 2))
                QTest::sendKeyEvent(QTest::Click, edit, Qt::Key_unknown, QString(ch), Qt::NoModifier);
        } else if (how == QLatin1String("set")) {
            edit->setText(text);
        } else {
            // Filled on both sides because the row names just the button, not the kind of picker
            // behind it.
            m_pickers->files.push_back(text);
            m_pickers->folders.push_back(text);
            qobject_cast<QAbstractButton *>(m_dialog->control(how))->click();
        }
        // Typing leaves "/keptm", since only the keystroke that brought "ú" is refused. A text set
        // as a whole is refused as a whole, leaving "/kept".
        QCOMPARE(textOf(record(), field),
                 how == QLatin1String("type") ? QStringLiteral("/keptm") : QStringLiteral("/kept"));
        QCOMPARE(edit->text(), textOf(record(), field));
        // One refusal gives one message, however many characters it names and however often the
        // controls are refreshed because of it.
        QCOMPARE(m_messages->messages().size(), size_t(1));
        QVERIFY2(m_messages->messages()[0].text.contains(QStringLiteral("文字：") + named),
                 qPrintable(m_messages->messages()[0].text));
        // A text it can hold goes in as before.
        edit->setText(QStringLiteral("/データ/駅前～"));
        QCOMPARE(textOf(record(), field), QStringLiteral("/データ/駅前～"));
        // The accepted text adds no message, and the earlier refusal does not keep the box from
        // taking new text.
        QCOMPARE(m_messages->messages().size(), size_t(1));
    }

    void shouldAskForTheFileTypes()
    {
        // Command6(0) stands in a panel frame and ignores clicks until that frame is enabled.
        showEveryFrame();
        c<QAbstractButton>("cmdSelectSound(1)")->click();
        c<QAbstractButton>("Command6(0)")->click();
        QCOMPARE(m_pickers->filters.size(), 2);
        // The order counts too: the lists are compared entry by entry, each pair holding the words
        // shown and the pattern applied.
        const QList<QPair<QString, QString>> sounds = {
            {QStringLiteral("Waveサウンド(*.wav)"), QStringLiteral("*.wav")},
            {QStringLiteral("MP3サウンド(*.mp3)"), QStringLiteral("*.mp3")},
            {QStringLiteral("MIDIシーケンス(*.mid)"), QStringLiteral("*.mid")}};
        const QList<QPair<QString, QString>> pictures = {
            {QStringLiteral("ビットマップ(*.bmp)"), QStringLiteral("*.bmp")},
            {QStringLiteral("GIF画像(*.gif)"), QStringLiteral("*.gif")},
            {QStringLiteral("JPEG画像(*.jpg)"), QStringLiteral("*.jpg")}};
        QCOMPARE(m_pickers->filters[0], sounds);
        QCOMPARE(m_pickers->filters[1], pictures);
    }

    void shouldPickColoursAndKeepTheCustomColours()
    {
        // Cancelled: the colour stays, the custom colours the picker left
        // are kept.
        m_pickers->colours.push_back({0, 0x000001, 0x00ABCDEF});
        c<QAbstractButton>("Command9(0)")->click();
        // The picker is opened on the colour the button shows at that moment.
        QCOMPARE(m_pickers->coloursIn, QList<Colour>{0x808080});
        QCOMPARE(record().chimeiInfo.ChimeiBackColor, Colour(0x808080));
        QCOMPARE(record().CustColors[0], Colour(0x00ABCDEF));
        // Chosen: the button and the record take it.
        m_pickers->colours.push_back({1, 0x00112233, 0x00FEDCBA});
        c<QAbstractButton>("Command5(0)")->click();
        QCOMPARE(c<ColourButton>("Command5(0)")->colour(), Colour(0x00112233));
        QCOMPARE(record().panelInfo.SeiriNumColorOff, Colour(0x00112233));
        // The second picker replaces the custom colour kept from the first one, though another
        // button opened it: the custom colours are held once, in the record.
        QCOMPARE(record().CustColors[0], Colour(0x00FEDCBA));
    }

    void shouldRepaintThePreviewAlsoWhenCancelled()
    {
        auto *preview = c<K_Degit>("K_Degit1");
        // Result 1 means chosen, so the foreground colour of the preview is expected to follow the
        // button at once.
        m_pickers->colours.push_back({1, 0x00000080, 0});
        c<QAbstractButton>("Command8(1)")->click();
        QCOMPARE(preview->BaseForeColor(), Colour(0x00000080));
        // Cancelled over a button the record changed behind the preview's back.
        m_store->record().degitInfo.DegitLitColor = 0x00FF0000;
        c<ColourButton>("Command8(2)")->setColour(0x00FF0000);
        // Gives the preview a colour that matches neither the record nor the button, so that a
        // repaint can be told from leaving it alone.
        preview->setDegitForeColor(0x1);
        // No answer is queued, so the picker is cancelled. The preview must still be given its
        // three colours afresh: the digit colour goes from 0x1 to 0x00FF0000, and 0x00000080 from
        // the first pick stays.
        c<QAbstractButton>("Command8(2)")->click();
        QCOMPARE(preview->BackColor(), Colour(0x808080));
        QCOMPARE(preview->BaseForeColor(), Colour(0x00000080));
        QCOMPARE(preview->DegitForeColor(), Colour(0x00FF0000));
    }

    void shouldOpenOnlyAFolderThatExists()
    {
        UrlCatcher catcher;
        // Takes over the file scheme, so that the test collects the addresses and no file manager
        // opens on the desktop.
        QDesktopServices::setUrlHandler(QStringLiteral("file"), &catcher, "open");
        QTemporaryDir dir;
        c<QLineEdit>("Text2(0)")->setText(dir.path() + QStringLiteral("/missing"));
        c<QAbstractButton>("Command10(0)")->click();
        // A folder that does not exist is passed over in silence: nothing is opened and no message
        // is shown.
        QVERIFY(catcher.urls.isEmpty());
        QVERIFY(m_messages->messages().empty());
        c<QLineEdit>("Text2(1)")->setText(dir.path());
        c<QAbstractButton>("Command10(1)")->click();
        // The handler is registered for the whole process, while catcher is a local object. It has
        // to be removed before catcher goes out of scope.
        QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
        QCOMPARE(catcher.urls, QList<QUrl>{QUrl::fromLocalFile(dir.path())});
    }

    // SetProp hands the record as it stands to the board's look, once.
    void shouldHandTheRecordToTheBoardLook()
    {
        RecordingLook look;
        m_dialog->SetProp(); // no look yet: nothing happens
        m_dialog->setBoardLook(&look);
        c<QComboBox>("Combo5")->setCurrentIndex(3);
        // Written past the controls, straight into the record. Its arrival at the look proves that
        // SetProp hands over the record and does not collect values from the controls.
        m_store->record().chimeiInfo.ChimeiFontBold = 2;
        m_dialog->SetProp();
        // One entry in all: neither the call without a look nor setBoardLook itself reached the
        // look, and SetProp used no other of its methods.
        QCOMPARE(look.calls, QStringList{QStringLiteral("options")});
        QCOMPARE(look.applied.chimeiInfo.ChimeiTsugiwaFontMode, qint16(3));
        QCOMPARE(look.applied.chimeiInfo.ChimeiFontBold, qint16(2));
        QCOMPARE(look.applied.seirikenInfo.FixedDate, record().seirikenInfo.FixedDate);
    }

    void shouldReportAFailureAtOkAndStayOpen()
    {
        RecordingLook look;
        // The look will throw from applyOptions. OK has to catch this, report it and leave the
        // dialog open so that the user can try again.
        look.fail = true;
        m_dialog->setBoardLook(&look);
        m_dialog->show();
        c<QAbstractButton>("Command4")->click();
        QVERIFY(m_dialog->isVisible());
        QCOMPARE(m_messages->messages().size(), size_t(1));
        // The expected text is built from an equal error, so the test follows any change in how
        // error codes are worded.
        QCOMPARE(m_messages->messages()[0].text, AppError(ErrorNumber::FileNotFound).codeText());
        look.fail = false;
        c<QAbstractButton>("Command4")->click();
        QVERIFY(!m_dialog->isVisible());
        // The failed attempt was logged before it threw, so both presses of OK are counted.
        QCOMPARE(look.calls.size(), 2);
    }

    void shouldSayWhenPageFiveButtonsArePressed()
    {
        QSignalSpy pick(m_dialog.get(), &frmOption::plugInPickRequested);
        QSignalSpy clear(m_dialog.get(), &frmOption::plugInClearRequested);
        QSignalSpy date(m_dialog.get(), &frmOption::fixedDatePickRequested);
        // Shows and enables the frames of page 5. Without it click() would do nothing on a button
        // in a disabled frame, and its signal would never come.
        m_store->set(Field::UseSeiriPrev, 1);
        m_dialog->Command1->click();
        m_dialog->Command11->click();
        m_dialog->Command7->click();
        // Each button has its own signal and sends it once. A button wired to another's signal
        // would give one count of 2 and one of 0.
        QCOMPARE(pick.count(), 1);
        QCOMPARE(clear.count(), 1);
        QCOMPARE(date.count(), 1);
        // The widget can be found by its plain object name as well as through the dialog's member,
        // and both lead to the same object.
        QCOMPARE(m_dialog->findChild<QWidget *>(QStringLiteral("txtSeiriPlgDir")), m_dialog->txtSeiriPlgDir);
    }
};

// Supplies main() with a QApplication, which the widgets need. The moc file has to be included
// afterwards because the Q_OBJECT classes are defined in this source file and not in a header.
QTEST_MAIN(TstFrmOption)
#include "tst_frmoption.moc"
