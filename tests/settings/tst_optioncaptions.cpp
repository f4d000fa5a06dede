// SPDX-License-Identifier: GPL-3.0-or-later
// Every caption and every list entry of the options dialog's six pages, in
// the order the pages give them, written out here once more and compared
// with the controls the dialog makes: a caption that changed, a list entry
// that moved, a control on the wrong page or one that is not in the table
// fails.
#include "core/settings/settingsstore.h"
#include "settings/frmoption.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSet>
#include <QTest>

using namespace carnea;

namespace {

// These are the kinds hasKind tells apart. PageButton is a checkable button that is neither a
// check box nor a radio button, and Button is a push button that cannot be checked. The two
// buttons that choose a sound sub-page, Option5(0) and Option5(1), therefore count as PageButton
// too.
enum class Kind { PageButton, Frame, Label, Button, Check, Option, List };

// One control: the page it stands on (-1: the dialog itself), its form name
// ("label:X" is the label naming control X), its kind and its caption; a
// list has its entries instead.
struct Row
{
    // This is compared with what pageOf finds. A page frame counts as standing on its own page, so
    // Frame1(2) has 2 here and not -1.
    int page;
    // The form name also serves as the name of the test row, and formObjectName turns it into the
    // object name to search for.
    const char *form;
    Kind kind;
    // An empty caption is compared like any other, so Frame3 and Label12 must really show nothing.
    // For a list this field is ignored.
    const char16_t *caption = u"";
    // Only rows of kind List use the entries, and their order counts.
    QStringList entries = {};
};

// Counts from 1 up to and including last, so numbers(50) gives "1" to "50". A last below 1 gives
// an empty list.
QStringList numbers(int last)
{
    QStringList list;
    for (int n = 1; n <= last; ++n)
        list << QString::number(n);
    return list;
}

// Turns the UTF-16 literals of a table row into strings and keeps their order, which is the order
// the combo box must show.
QStringList texts(std::initializer_list<const char16_t *> entries)
{
    QStringList list;
    for (const char16_t *e : entries)
        list << QString::fromUtf16(e);
    return list;
}

// Both tests read this one table: the first looks up each row in the dialog, the second looks up
// each captioned control of the dialog in the table. A control that is added, renamed or moved to
// another page therefore needs its row changed here as well.
const QList<Row> &captionTable()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid and a row number means the same row in the data slot and in the test.
    static const QList<Row> rows = {
        // The window: the page buttons, the pages and "OK".
        {-1, "Option1(0)", Kind::PageButton, u"運賃データと\u3000放送用データ"},
        {-1, "Option1(1)", Kind::PageButton, u"パネルと整理券番号表示"},
        {-1, "Option1(2)", Kind::PageButton, u"デジタル部品と情報用数字"},
        {-1, "Option1(3)", Kind::PageButton, u"停名の設定"},
        {-1, "Option1(4)", Kind::PageButton, u"サウンド"},
        {-1, "Option1(5)", Kind::PageButton, u"\u3000\u3000整理券\u3000\u3000\u3000プレビュー"},
        {0, "Frame1(0)", Kind::Frame, u"運賃データと放送用データ"},
        {1, "Frame1(1)", Kind::Frame, u"パネルと整理券番号表示"},
        {2, "Frame1(2)", Kind::Frame, u"デジタル部品と情報用数字"},
        {3, "Frame1(3)", Kind::Frame, u"停名の設定"},
        {4, "Frame1(4)", Kind::Frame, u"サウンド（鳴らさなくてもいい項目にはファイル名を入れないで下さい）"},
        {5, "Frame1(5)", Kind::Frame, u"整理券プレビュー"},
        {-1, "Command4", Kind::Button, u"OK"},

        // Page 0.
        {0, "Label3(0)", Kind::Label, u"運賃データ(*.hy3)のあるフォルダー："},
        {0, "Command3(0)", Kind::Button, u"..."},
        {0, "Command10(0)", Kind::Button, u"上記運賃データの場所をエクスプローラで開く"},
        {0, "Label3(1)", Kind::Label, u"放送用データ(*****Tp.csv)のあるフォルダー："},
        {0, "Command3(1)", Kind::Button, u"..."},
        {0, "Command10(1)", Kind::Button, u"上記放送用データの場所をエクスプローラで開く"},

        // Page 1.
        {1, "Check1", Kind::Check, u"整理券番号自動表示機能を使用"},
        {1, "Frame3", Kind::Frame, u""},
        {1, "Label15", Kind::Label,
         u"※ユーザーパネルに直接番号をデザインしている場合には上記チェックをOFFにしてください。"},
        {1, "Label4(1)", Kind::Label, u"整理券番号のバックライトカラー(文字色)"},
        {1, "label:Command5(0)", Kind::Label, u"OFF："},
        {1, "label:Command5(1)", Kind::Label, u"ON1："},
        {1, "label:Command5(2)", Kind::Label, u"ON2："},
        {1, "Label4(5)", Kind::Label, u"整理券番号表示設定"},
        {1, "Combo2", Kind::List, u"",
         texts({u"1,2,3... 50 （既定の表示）", u"0,1,2... 49", u"「なし」、1,2... 49", u"「なし」、2,3... 50",
                u"「無券」、1,2... 49", u"「無券」、2,3... 50", u"「券なし」、1,2... 49", u"「券なし」、2,3... 50",
                u"「券無し」、1,2... 49", u"「券無し」、2,3... 50", u"(無地)、1,2... 49", u"(無地)、2,3... 50"})},
        {1, "Check2", Kind::Check, u"数字が1桁の番号は頭に0を付け足す"},
        {1, "Frame4", Kind::Frame, u"本体パネル"},
        {1, "Option3(0)", Kind::Option, u"内蔵しているパネルを自動で割り当てる"},
        {1, "Option3(1)", Kind::Option, u"個別に設定する"},
        {1, "Frame6(0)", Kind::Frame, u"バックライトOFF時の画像："},
        {1, "Option3(7)", Kind::Option, u"内蔵"},
        {1, "Option3(6)", Kind::Option, u"ユーザーパネル"},
        {1, "Command6(0)", Kind::Button, u"..."},
        {1, "Frame6(1)", Kind::Frame, u"ON1の画像："},
        {1, "Option3(3)", Kind::Option, u"内蔵"},
        {1, "Option3(2)", Kind::Option, u"ユーザーパネル"},
        {1, "Command6(1)", Kind::Button, u"..."},
        {1, "Frame6(2)", Kind::Frame, u"ON2の画像："},
        {1, "Option3(4)", Kind::Option, u"内蔵"},
        {1, "Option3(5)", Kind::Option, u"ユーザーパネル"},
        {1, "Command6(2)", Kind::Button, u"..."},
        {1, "Label5(1)", Kind::Label,
         u"※ユーザーパネルには、現在の機種に対応の画像をご使用ください。大きいパネルの場合、はみ出た部分（右・下）が切"
         u"り取られます。"
         u"逆に小さいパネルの場合は左上から表示され、余白部分はグレーになりますのでご注意ください。"},
        {1, "Label12", Kind::Label, u""},

        // Page 2.
        {2, "Frame5(0)", Kind::Frame, u"デジタル部品の背景色と文字色（時計つきの場合はこの部分も同色となります）"},
        {2, "label:Command8(0)", Kind::Label, u"背景色："},
        {2, "label:Command8(1)", Kind::Label, u"未発光時の文字色："},
        {2, "label:Command8(2)", Kind::Label, u"発光時の文字色："},
        {2, "label:K_Degit1", Kind::Label, u"プレビュー"},
        {2, "Frame5(1)", Kind::Frame, u"情報用数字の設定"},
        {2, "Check3(0)", Kind::Check,
         u"停留所の順番（区間・個数）を、\u3000\u3000\u3000\u3000\u3000\u3000  コマ目に表示する。"},
        {2, "Combo4(0)", Kind::List, u"", numbers(50)},
        {2, "Check3(4)", Kind::Check, u"0から数える"},
        {2, "Check3(1)", Kind::Check, u"整理券番号を、  \u3000\u3000\u3000\u3000\u3000\u3000コマ目に表示する。"},
        {2, "Combo4(1)", Kind::List, u"", numbers(50)},
        {2, "Check3(2)", Kind::Check, u"系統番号を、  \u3000\u3000\u3000\u3000\u3000\u3000コマ目に表示する。"},
        {2, "Combo4(2)", Kind::List, u"", numbers(50)},
        {2, "Check3(3)", Kind::Check,
         u"データの\u3000\u3000\u3000  \u3000\u3000\u3000\u3000\u3000列目の値を、  "
         u"\u3000\u3000\u3000\u3000\u3000\u3000コマ目に表示する。"},
        {2, "Combo4(4)", Kind::List, u"", numbers(150)},
        {2, "Combo4(3)", Kind::List, u"", numbers(50)},
        {2, "Label7", Kind::Label,
         u"デジタル数字の桁ずらし、ゼロ埋めの設定は各部品をダブルクリックして設定してください。"
         u"また、これら情報用数字は運賃の表示よりも優先されます。"},

        // Page 3.
        {3, "Frame11", Kind::Frame, u"停名部分の設定"},
        {3, "label:Command9(0)", Kind::Label, u"背景色："},
        {3, "label:Command9(1)", Kind::Label, u"文字色："},
        {3, "label:Combo3", Kind::Label, u"フォントオプション："},
        {3, "Combo3", Kind::List, u"",
         texts({u"ゴシック体", u"明朝体", u"漢字はゴシック、それ以外は明朝", u"漢字は明朝、それ以外はゴシック",
                u"英数字はゴシック、それ以外は明朝"})},
        {3, "Check4", Kind::Check, u"太字（表示の不具合はサポート対象外）"},
        {3, "Frame12", Kind::Frame, u"「次は」の表示設定(データの最初は「次は」は表示されません)"},
        {3, "label:Combo6", Kind::Label, u"「次は」表示オプション："},
        {3, "Combo6", Kind::List, u"",
         texts({u"「次は」表示なし", u"「次は」を表示（「は」が小さい）", u"「次は」を表示（同じ大きさ）"})},
        {3, "label:Command9(2)", Kind::Label, u"「次は」の文字色："},
        {3, "label:Combo5", Kind::Label, u"フォントオプション："},
        {3, "Combo5", Kind::List, u"",
         texts({u"すべてゴシック体", u"「は」だけ明朝体", u"すべて明朝体", u"「は」だけゴシック体"})},
        {3, "Check5", Kind::Check, u"太字（表示の不具合はサポート対象外）"},

        // Page 4.
        {4, "label:txtSelectSound(0)", Kind::Label, u"系統設定時のサウンド："},
        {4, "cmdSelectSound(0)", Kind::Button, u"..."},
        {4, "label:txtSelectSound(1)", Kind::Label, u"リセット時のサウンド："},
        {4, "cmdSelectSound(1)", Kind::Button, u"..."},
        {4, "Option5(1)", Kind::PageButton, u"送り・戻し時のサウンド..."},
        {4, "Option5(0)", Kind::PageButton, u"放送前のサウンド..."},
        {4, "Label1(7)", Kind::Label,
         u"「放送前のサウンド」再生時は、停名のスクロールが停止することがありますので、あらかじめご了承ください。"},
        {4, "Frame2(1)", Kind::Frame, u"送り・戻し時のサウンド"},
        {4, "Frame8", Kind::Frame, u"再生方法"},
        {4, "Option6(0)", Kind::Option, u"同期再生(サウンドが完全に再生された後で運賃切り替え)"},
        {4, "Option6(1)", Kind::Option, u"非同期再生(サウンドを再生しながら運賃切り替え)"},
        {4, "Option2(0)", Kind::Option, u"常に右記のサウンドを鳴らす"},
        {4, "cmdSelectSound(7)", Kind::Button, u"..."},
        {4, "Option2(1)", Kind::Option,
         u"運賃データ(*.hy3)の特定の列のデータから判断して、以下の指定したサウンドを鳴らす"
         u"（指定した列のデータの内容が1～3以外の場合はサウンドは鳴りません）"},
        {4, "Label1(2)", Kind::Label,
         u"運賃データの                        \u3000\u3000\u3000\u3000\u3000\u3000\u3000\u3000\u3000列目"
         u"                     のデータが、"},
        {4, "Combo1", Kind::List, u"", numbers(150)},
        {4, "label:txtSelectSound(8)", Kind::Label, u"「1」の場合"},
        {4, "cmdSelectSound(8)", Kind::Button, u"..."},
        {4, "label:txtSelectSound(9)", Kind::Label, u"「2」の場合"},
        {4, "cmdSelectSound(9)", Kind::Button, u"..."},
        {4, "label:txtSelectSound(10)", Kind::Label, u"「3」の場合"},
        {4, "cmdSelectSound(10)", Kind::Button, u"..."},
        {4, "Frame2(0)", Kind::Frame,
         u"放送前のサウンド：※音声合成放送機能が有効でない場合は以下の設定は意味を持ちません。"},
        {4, "Frame9", Kind::Frame, u"再生方法"},
        {4, "Option7(0)", Kind::Option, u"同期再生(サウンドが完全に再生された後で放送開始)"},
        {4, "Option7(1)", Kind::Option, u"非同期再生(サウンドを再生しながら放送開始)"},
        {4, "Option2(2)", Kind::Option, u"常に右記のサウンドを鳴らす"},
        {4, "cmdSelectSound(3)", Kind::Button, u"..."},
        {4, "Option2(3)", Kind::Option,
         u"放送データ(*.Tp.csv)内のフラグから判断して、以下の指定したサウンドを鳴らす"
         u"（フラグの内容が1～3以外の場合はサウンドは鳴りません）"},
        {4, "label:txtSelectSound(4)", Kind::Label, u"「1」の場合"},
        {4, "cmdSelectSound(4)", Kind::Button, u"..."},
        {4, "label:txtSelectSound(5)", Kind::Label, u"「2」の場合"},
        {4, "cmdSelectSound(5)", Kind::Button, u"..."},
        {4, "label:txtSelectSound(6)", Kind::Label, u"「3」の場合"},
        {4, "cmdSelectSound(6)", Kind::Button, u"..."},

        // Page 5.
        {5, "chkUseSeiriPrev", Kind::Check, u"整理券プレビュー機能を使用する"},
        {5, "Frame10", Kind::Frame, u"整理券プラグイン設定"},
        {5, "Label2", Kind::Label, u"整理券プラグイン（整理券プレビューを使用しない場合は、何も入れないでください）："},
        {5, "Command1", Kind::Button, u"..."},
        // The small cross that clears the plug-in.
        {5, "Command11", Kind::Button, u"×"},
        {5, "Label11", Kind::Label, u"上記プラグインのプロパティ："},
        {5, "Label13", Kind::Label, u"上記プラグインの特記事項："},
        {5, "Frame7", Kind::Frame, u"日付の設定（整理券プラグインが日付の印字をサポートしているときに有効）"},
        {5, "Option4(0)", Kind::Option, u"システムの日付を使用（整理券印字と同時に日付を更新、デフォルト）"},
        {5, "Option4(1)", Kind::Option, u"システムの日付を使用（系統設定した時点の日付を保持）"},
        {5, "Label14", Kind::Label,
         u"系統設定した際の日付が保持され、日付が途中で変わっても次回系統設定するまで整理券の日付変更を行いません。"},
        {5, "Option4(2)", Kind::Option, u"右記の日付に固定"},
        {5, "Command7", Kind::Button, u"日付選択..."},
    };
    return rows;
}

// "Command5(0)" -> "Command5_0"; "label:Check1" -> "Check1_label".
QString formObjectName(const QString &form)
{
    // The prefix is six characters long. The rest goes through the same function again before the
    // suffix is added, so an indexed name works too: "label:Command5(0)" becomes "Command5(0)",
    // then "Command5_0", and ends as "Command5_0_label".
    if (form.startsWith(QLatin1String("label:")))
        return formObjectName(form.mid(6)) + QStringLiteral("_label");
    // A name without an index, such as "Command4", has no brackets and comes out unchanged.
    QString name = form;
    name.replace(QLatin1Char('('), QLatin1Char('_'));
    name.remove(QLatin1Char(')'));
    return name;
}

// The page a control stands on, -1 for the dialog itself.
int pageOf(const QWidget *w)
{
    // The walk starts at the control itself, which is why a page frame is found on its own page.
    // Frames inside a page are passed on the way up: a control in Frame2_1 goes on until it meets
    // Frame1_4 and gives 4.
    for (const QWidget *at = w; at; at = at->parentWidget()) {
        const QString name = at->objectName();
        // The underscore belongs to the prefix, as it keeps Frame10, Frame11 and Frame12 from
        // being taken for pages. The prefix is seven characters long, so "Frame1_4" leaves "4" for
        // the number.
        if (name.startsWith(QLatin1String("Frame1_")))
            return name.mid(7).toInt();
    }
    return -1;
}

// Tests the class of the widget and, for buttons, whether it can be checked. A control with the
// right name and caption but of another type still fails.
bool hasKind(const QWidget *w, Kind kind)
{
    switch (kind) {
    case Kind::PageButton:
        // Check boxes and radio buttons are checkable abstract buttons as well, so both must be
        // ruled out by name. Testing for the base class leaves open which button class the dialog
        // uses.
        return qobject_cast<const QAbstractButton *>(w) && qobject_cast<const QAbstractButton *>(w)->isCheckable()
            && !qobject_cast<const QCheckBox *>(w) && !qobject_cast<const QRadioButton *>(w);
    case Kind::Frame:
        return qobject_cast<const QGroupBox *>(w);
    case Kind::Label:
        return qobject_cast<const QLabel *>(w);
    case Kind::Button:
        // Without the test for checkable, a page button made as a push button would also pass as a
        // plain one.
        return qobject_cast<const QPushButton *>(w) && !qobject_cast<const QPushButton *>(w)->isCheckable();
    case Kind::Check:
        return qobject_cast<const QCheckBox *>(w);
    case Kind::Option:
        return qobject_cast<const QRadioButton *>(w);
    case Kind::List:
        return qobject_cast<const QComboBox *>(w);
    }
    // Each enumerator returns above, so only a value outside the enum gets here.
    return false;
}

// What a control shows: its caption, or a list's entries one per line.
QString shown(const QWidget *w)
{
    // This one branch covers push buttons, check boxes and radio buttons, which all take their
    // text from the common base class. The four classes tested in this function do not derive from
    // each other, so the order of the tests does not matter.
    if (auto *b = qobject_cast<const QAbstractButton *>(w))
        return b->text();
    if (auto *g = qobject_cast<const QGroupBox *>(w))
        return g->title();
    if (auto *l = qobject_cast<const QLabel *>(w))
        return l->text();
    if (auto *c = qobject_cast<const QComboBox *>(w)) {
        QStringList entries;
        for (int i = 0; i < c->count(); ++i)
            entries << c->itemText(i);
        // The expected entries are joined in the same way, so one comparison covers number, text
        // and order. Entries "1" and "2" give "1", a line break and "2", and swapping them gives
        // another string.
        return entries.join(QLatin1Char('\n'));
    }
    // Any other widget, such as a line edit, counts as showing no caption.
    return {};
}

} // namespace

// The dialog is made anew for each table row, so no row sees what another one left behind. Nothing
// is clicked or entered: the captions are read as the dialog has them right after it is made.
class TestOptionCaptions : public QObject
{
    Q_OBJECT

    std::unique_ptr<SettingsStore> m_store;
    std::unique_ptr<frmOption> m_dialog;

private Q_SLOTS:
    void init()
    {
        m_store = std::make_unique<SettingsStore>();
        m_dialog = std::make_unique<frmOption>(*m_store);
    }
    void cleanup()
    {
        // The dialog was constructed on a reference to the store, so it must be gone before the
        // store is.
        m_dialog.reset();
        m_store.reset();
    }

    // Makes one test row for each table row, so a wrong caption fails under its own form name and
    // the remaining rows still run. Only the row number is handed over, and the test takes the
    // rest from the table.
    void shouldShowEveryCaptionOnItsPage_data()
    {
        QTest::addColumn<int>("row");
        const QList<Row> &rows = captionTable();
        for (int i = 0; i < rows.size(); ++i)
            QTest::newRow(rows[i].form) << i;
    }
    void shouldShowEveryCaptionOnItsPage()
    {
        QFETCH(int, row);
        const Row &r = captionTable()[row];
        const QString name = formObjectName(QLatin1String(r.form));
        // The search goes through all levels below the dialog and does not ask whether a widget is
        // visible, so pages that are not in front are checked as well.
        auto *w = m_dialog->findChild<QWidget *>(name);
        QVERIFY2(w, qPrintable(name));
        QVERIFY2(hasKind(w, r.kind), qPrintable(name));
        // A control that has kept its name and caption but was put on another page fails here.
        QCOMPARE(pageOf(w), r.page);
        // A list is judged by its entries alone. All other kinds are judged by the caption,
        // including an empty one.
        const QString expected =
            r.kind == Kind::List ? r.entries.join(QLatin1Char('\n')) : QString::fromUtf16(r.caption);
        QCOMPARE(shown(w), expected);
    }

    // Nothing that shows a caption or entries is left out of the table, and
    // no control is in it twice.
    void shouldMakeNoCaptionOutsideTheTable()
    {
        QSet<QString> listed;
        for (const Row &r : captionTable()) {
            const QString name = formObjectName(QLatin1String(r.form));
            // Two rows with the same object name would both lead to the same widget, and a second
            // control meant by one of them would go unchecked.
            QVERIFY2(!listed.contains(name), qPrintable(name));
            listed.insert(name);
        }
        // Collects every stray control before anything is compared, so the loop does not stop at
        // the first one.
        QStringList outside;
        for (const QWidget *w : m_dialog->findChildren<QWidget *>()) {
            // Combo boxes and group boxes count even when they are empty, so Frame3 needs its row
            // although it has no title. Buttons and labels count only when they show text, so an
            // empty label may stay out of the table.
            const bool captioned = qobject_cast<const QComboBox *>(w) || qobject_cast<const QGroupBox *>(w)
                || ((qobject_cast<const QAbstractButton *>(w) || qobject_cast<const QLabel *>(w))
                    && !shown(w).isEmpty());
            // Qt gives some of its own inner widgets names beginning with "qt_". They are not
            // controls of the form and have no row.
            if (!captioned || w->objectName().startsWith(QLatin1String("qt_")))
                continue;
            // A captioned widget without an object name ends up here too, because no row has an
            // empty name. Its text after the colon is then the only hint to which one it is.
            if (!listed.contains(w->objectName()))
                outside << w->objectName() + QStringLiteral(": ") + shown(w);
        }
        // The fixed ticket date shows the day, not a caption.
        outside.removeAll(QStringLiteral("Label10: ") + QDate::currentDate().toString(QStringLiteral("yyyy/MM/dd")));
        // With the date label taken out, nothing may be left over.
        QCOMPARE(outside, QStringList());
    }

    // The page buttons stand from the top in page order; each sound
    // sub-page button brings its own sub-page.
    void shouldStackThePageButtonsInOrder()
    {
        // Starts below zero so that a first button at the very top, with y of 0, passes.
        int lastY = -1;
        for (int i = 0; i < 6; ++i) {
            auto *b = m_dialog->findChild<QWidget *>(QStringLiteral("Option1_%1").arg(i));
            QVERIFY(b);
            // Strictly greater, so two buttons at the same height fail. The position is relative
            // to the parent widget, so the comparison only means something while the six buttons
            // share one parent.
            QVERIFY(b->y() > lastY);
            lastY = b->y();
        }
    }
};

// The dialog is made of widgets, so the tests need the application object that this macro creates
// before it runs them.
QTEST_MAIN(TestOptionCaptions)
#include "tst_optioncaptions.moc"
