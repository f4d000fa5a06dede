#include "settings/frmoption.h"

#include "controls/chimeictl_c2.h"
#include "controls/k_degit.h"
#include "controls/panelbutton.h"
#include "core/base/apperror.h"
#include "core/base/messages.h"
#include "core/settings/settingsfields.h"
#include "core/settings/settingsstore.h"
#include "core/base/twips.h"
#include "platform/companion.h"
#include "settings/optiondisplay.h"
#include "settings/optionwidgets.h"

#include <QButtonGroup>
#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QStyle>

#include <span>

namespace carnea {
namespace {

// The window: 9570 x 5610 twips, the page buttons 1250 x 833 twips stacked
// from the top at the left, the pages 8000 x 5000 twips at one place.
constexpr QSize kClientSize{twipsToPx(9570), twipsToPx(5610)}; // 638 x 374
constexpr QSize kPageButtonSize{twipsToPx(1250), twipsToPx(833)}; // 83 x 56
constexpr QRect kPageRect{QPoint(95, 4), QSize(twipsToPx(8000), twipsToPx(5000))}; // 533 x 333
constexpr QRect kOkRect{548, 343, 81, 25};
constexpr Colour kDialogBackColor = 0xC0C0C0;
constexpr Colour kStripColor = 0x00FFFF; // yellow

enum class Kind {
    Page,       // a page frame of the dialog
    Frame,      // a frame with a caption (or none)
    Label,      // a caption; wraps when the text is longer than the width
    Strip,      // a coloured strip (a label without text)
    Text,       // a one-line text box
    Button,     // a push button
    PageButton, // an option button drawn as a push button
    Colour,     // a colour button
    Check,      // a check box
    Option,     // an option button
    Combo,      // a drop-down list
    List,       // a list box
    Notes,      // a read-only text box of several lines
    Digit,      // the preview digit cell
};

// One control: its kind, its form name, the form name of the frame it stands
// in (empty: the dialog), its place in pixels inside that frame and its
// caption. A label that only names the control beside it has the name
// "label:" + that control.
struct Place
{
    Kind kind;
    const char16_t *name;
    const char16_t *parent;
    int x, y, w, h;
    const char16_t *caption = u"";
};

// The page buttons and the pages.
const Place kWindow[] = {
    {Kind::PageButton, u"Option1(0)", u"", 4, 4, 83, 56, u"運賃データと　放送用データ"},
    {Kind::PageButton, u"Option1(1)", u"", 4, 60, 83, 56, u"パネルと整理券番号表示"},
    {Kind::PageButton, u"Option1(2)", u"", 4, 116, 83, 56, u"デジタル部品と情報用数字"},
    {Kind::PageButton, u"Option1(3)", u"", 4, 172, 83, 56, u"停名の設定"},
    {Kind::PageButton, u"Option1(4)", u"", 4, 228, 83, 56, u"サウンド"},
    {Kind::PageButton, u"Option1(5)", u"", 4, 284, 83, 56, u"　　整理券　　　プレビュー"},
    {Kind::Page, u"Frame1(0)", u"", 95, 4, 533, 333, u"運賃データと放送用データ"},
    {Kind::Page, u"Frame1(1)", u"", 95, 4, 533, 333, u"パネルと整理券番号表示"},
    {Kind::Page, u"Frame1(2)", u"", 95, 4, 533, 333, u"デジタル部品と情報用数字"},
    {Kind::Page, u"Frame1(3)", u"", 95, 4, 533, 333, u"停名の設定"},
    {Kind::Page, u"Frame1(4)", u"", 95, 4, 533, 333,
     u"サウンド（鳴らさなくてもいい項目にはファイル名を入れないで下さい）"},
    {Kind::Page, u"Frame1(5)", u"", 95, 4, 533, 333, u"整理券プレビュー"},
    {Kind::Button, u"Command4", u"", 548, 343, 81, 25, u"OK"},
};

// Page 0: the fare data and announcement data folders.
const Place kPage0[] = {
    {Kind::Label, u"Label3(0)", u"Frame1(0)", 16, 28, 500, 14, u"運賃データ(*.hy3)のあるフォルダー："},
    {Kind::Text, u"Text2(0)", u"Frame1(0)", 16, 44, 470, 21},
    {Kind::Button, u"Command3(0)", u"Frame1(0)", 490, 44, 28, 21, u"..."},
    {Kind::Button, u"Command10(0)", u"Frame1(0)", 238, 70, 280, 24, u"上記運賃データの場所をエクスプローラで開く"},
    {Kind::Label, u"Label3(1)", u"Frame1(0)", 16, 118, 500, 14, u"放送用データ(*****Tp.csv)のあるフォルダー："},
    {Kind::Text, u"Text2(1)", u"Frame1(0)", 16, 134, 470, 21},
    {Kind::Button, u"Command3(1)", u"Frame1(0)", 490, 134, 28, 21, u"..."},
    {Kind::Button, u"Command10(1)", u"Frame1(0)", 238, 160, 280, 24, u"上記放送用データの場所をエクスプローラで開く"},
};

// Page 1: the ticket-number labels and the panels. Check1 stands on the top
// edge of Frame3 and stays usable when the frame is not.
const Place kPage1[] = {
    {Kind::Frame, u"Frame3", u"Frame1(1)", 8, 28, 517, 112},
    {Kind::Check, u"Check1", u"Frame1(1)", 16, 20, 200, 16, u"整理券番号自動表示機能を使用"},
    {Kind::Label, u"Label15", u"Frame3", 10, 12, 500, 28,
     u"※ユーザーパネルに直接番号をデザインしている場合には上記チェックをOFFにしてください。"},
    {Kind::Label, u"Label4(1)", u"Frame3", 10, 44, 270, 14, u"整理券番号のバックライトカラー(文字色)"},
    {Kind::Label, u"label:Command5(0)", u"Frame3", 16, 66, 36, 14, u"OFF："},
    {Kind::Colour, u"Command5(0)", u"Frame3", 52, 62, 40, 22},
    {Kind::Label, u"label:Command5(1)", u"Frame3", 104, 66, 36, 14, u"ON1："},
    {Kind::Colour, u"Command5(1)", u"Frame3", 140, 62, 40, 22},
    {Kind::Label, u"label:Command5(2)", u"Frame3", 192, 66, 36, 14, u"ON2："},
    {Kind::Colour, u"Command5(2)", u"Frame3", 228, 62, 40, 22},
    {Kind::Label, u"Label4(5)", u"Frame3", 290, 44, 220, 14, u"整理券番号表示設定"},
    {Kind::Combo, u"Combo2", u"Frame3", 290, 60, 220, 22},
    {Kind::Check, u"Check2", u"Frame3", 290, 88, 222, 16, u"数字が1桁の番号は頭に0を付け足す"},
    {Kind::Frame, u"Frame4", u"Frame1(1)", 8, 144, 517, 112, u"本体パネル"},
    {Kind::Option, u"Option3(0)", u"Frame4", 10, 18, 270, 16, u"内蔵しているパネルを自動で割り当てる"},
    {Kind::Option, u"Option3(1)", u"Frame4", 290, 18, 200, 16, u"個別に設定する"},
    {Kind::Frame, u"Frame6(0)", u"Frame4", 6, 38, 165, 68, u"バックライトOFF時の画像："},
    {Kind::Option, u"Option3(7)", u"Frame6(0)", 6, 18, 52, 16, u"内蔵"},
    {Kind::Option, u"Option3(6)", u"Frame6(0)", 60, 18, 100, 16, u"ユーザーパネル"},
    {Kind::Text, u"txtSelectPanel(0)", u"Frame6(0)", 6, 40, 126, 21},
    {Kind::Button, u"Command6(0)", u"Frame6(0)", 134, 40, 25, 21, u"..."},
    {Kind::Frame, u"Frame6(1)", u"Frame4", 176, 38, 165, 68, u"ON1の画像："},
    {Kind::Option, u"Option3(3)", u"Frame6(1)", 6, 18, 52, 16, u"内蔵"},
    {Kind::Option, u"Option3(2)", u"Frame6(1)", 60, 18, 100, 16, u"ユーザーパネル"},
    {Kind::Text, u"txtSelectPanel(1)", u"Frame6(1)", 6, 40, 126, 21},
    {Kind::Button, u"Command6(1)", u"Frame6(1)", 134, 40, 25, 21, u"..."},
    {Kind::Frame, u"Frame6(2)", u"Frame4", 346, 38, 165, 68, u"ON2の画像："},
    {Kind::Option, u"Option3(4)", u"Frame6(2)", 6, 18, 52, 16, u"内蔵"},
    {Kind::Option, u"Option3(5)", u"Frame6(2)", 60, 18, 100, 16, u"ユーザーパネル"},
    {Kind::Text, u"txtSelectPanel(2)", u"Frame6(2)", 6, 40, 126, 21},
    {Kind::Button, u"Command6(2)", u"Frame6(2)", 134, 40, 25, 21, u"..."},
    {Kind::Strip, u"Label12", u"Frame1(1)", 8, 262, 517, 64},
    {Kind::Label, u"Label5(1)", u"Frame1(1)", 12, 264, 509, 60,
     u"※ユーザーパネルには、現在の機種に対応の画像をご使用ください。大きいパネルの場合、はみ出た部分（右・下）が切り取られます。"
     u"逆に小さいパネルの場合は左上から表示され、余白部分はグレーになりますのでご注意ください。"},
};

// Page 2: the digit cells' colours and the information digits. The cell
// lists of Check3 stand in the gaps of their captions (kGaps).
const Place kPage2[] = {
    {Kind::Frame, u"Frame5(0)", u"Frame1(2)", 8, 22, 517, 104,
     u"デジタル部品の背景色と文字色（時計つきの場合はこの部分も同色となります）"},
    {Kind::Label, u"label:Command8(0)", u"Frame5(0)", 12, 24, 124, 14, u"背景色："},
    {Kind::Colour, u"Command8(0)", u"Frame5(0)", 138, 20, 48, 22},
    {Kind::Label, u"label:Command8(1)", u"Frame5(0)", 12, 50, 124, 14, u"未発光時の文字色："},
    {Kind::Colour, u"Command8(1)", u"Frame5(0)", 138, 46, 48, 22},
    {Kind::Label, u"label:Command8(2)", u"Frame5(0)", 12, 76, 124, 14, u"発光時の文字色："},
    {Kind::Colour, u"Command8(2)", u"Frame5(0)", 138, 72, 48, 22},
    {Kind::Label, u"label:K_Degit1", u"Frame5(0)", 260, 24, 100, 14, u"プレビュー"},
    {Kind::Digit, u"K_Degit1", u"Frame5(0)", 260, 44, 0, 0},
    {Kind::Frame, u"Frame5(1)", u"Frame1(2)", 8, 134, 517, 190, u"情報用数字の設定"},
    {Kind::Check, u"Check3(0)", u"Frame5(1)", 12, 20, 400, 22,
     u"停留所の順番（区間・個数）を、　　　　　　  コマ目に表示する。"},
    {Kind::Combo, u"Combo4(0)", u"Frame5(1)", 0, 20, 0, 22},
    {Kind::Check, u"Check3(4)", u"Frame5(1)", 412, 20, 100, 22, u"0から数える"},
    {Kind::Check, u"Check3(1)", u"Frame5(1)", 12, 48, 400, 22, u"整理券番号を、  　　　　　　コマ目に表示する。"},
    {Kind::Combo, u"Combo4(1)", u"Frame5(1)", 0, 48, 0, 22},
    {Kind::Check, u"Check3(2)", u"Frame5(1)", 12, 76, 400, 22, u"系統番号を、  　　　　　　コマ目に表示する。"},
    {Kind::Combo, u"Combo4(2)", u"Frame5(1)", 0, 76, 0, 22},
    {Kind::Check, u"Check3(3)", u"Frame5(1)", 12, 104, 500, 22,
     u"データの　　　  　　　　　列目の値を、  　　　　　　コマ目に表示する。"},
    {Kind::Combo, u"Combo4(4)", u"Frame5(1)", 0, 104, 0, 22},
    {Kind::Combo, u"Combo4(3)", u"Frame5(1)", 0, 104, 0, 22},
    {Kind::Label, u"Label7", u"Frame5(1)", 12, 138, 496, 44,
     u"デジタル数字の桁ずらし、ゼロ埋めの設定は各部品をダブルクリックして設定してください。"
     u"また、これら情報用数字は運賃の表示よりも優先されます。"},
};

// Page 3: the stop-name display and the "次は" prefix.
const Place kPage3[] = {
    {Kind::Frame, u"Frame11", u"Frame1(3)", 8, 22, 517, 116, u"停名部分の設定"},
    {Kind::Label, u"label:Command9(0)", u"Frame11", 12, 26, 70, 14, u"背景色："},
    {Kind::Colour, u"Command9(0)", u"Frame11", 84, 22, 48, 22},
    {Kind::Label, u"label:Command9(1)", u"Frame11", 160, 26, 70, 14, u"文字色："},
    {Kind::Colour, u"Command9(1)", u"Frame11", 232, 22, 48, 22},
    {Kind::Label, u"label:Combo3", u"Frame11", 12, 58, 150, 14, u"フォントオプション："},
    {Kind::Combo, u"Combo3", u"Frame11", 164, 54, 300, 22},
    {Kind::Check, u"Check4", u"Frame11", 12, 88, 320, 18, u"太字（表示の不具合はサポート対象外）"},
    {Kind::Frame, u"Frame12", u"Frame1(3)", 8, 146, 517, 150,
     u"「次は」の表示設定(データの最初は「次は」は表示されません)"},
    {Kind::Label, u"label:Combo6", u"Frame12", 12, 26, 150, 14, u"「次は」表示オプション："},
    {Kind::Combo, u"Combo6", u"Frame12", 164, 22, 300, 22},
    {Kind::Label, u"label:Command9(2)", u"Frame12", 12, 58, 150, 14, u"「次は」の文字色："},
    {Kind::Colour, u"Command9(2)", u"Frame12", 164, 54, 48, 22},
    {Kind::Label, u"label:Combo5", u"Frame12", 12, 90, 150, 14, u"フォントオプション："},
    {Kind::Combo, u"Combo5", u"Frame12", 164, 86, 300, 22},
    {Kind::Check, u"Check5", u"Frame12", 12, 120, 320, 18, u"太字（表示の不具合はサポート対象外）"},
};

// Page 4: the sounds, with the two sub-pages at one place.
const Place kPage4[] = {
    {Kind::Label, u"label:txtSelectSound(0)", u"Frame1(4)", 12, 26, 140, 14, u"系統設定時のサウンド："},
    {Kind::Text, u"txtSelectSound(0)", u"Frame1(4)", 150, 22, 340, 21},
    {Kind::Button, u"cmdSelectSound(0)", u"Frame1(4)", 494, 22, 28, 21, u"..."},
    {Kind::Label, u"label:txtSelectSound(1)", u"Frame1(4)", 12, 50, 140, 14, u"リセット時のサウンド："},
    {Kind::Text, u"txtSelectSound(1)", u"Frame1(4)", 150, 46, 340, 21},
    {Kind::Button, u"cmdSelectSound(1)", u"Frame1(4)", 494, 46, 28, 21, u"..."},
    {Kind::PageButton, u"Option5(1)", u"Frame1(4)", 12, 72, 170, 24, u"送り・戻し時のサウンド..."},
    {Kind::PageButton, u"Option5(0)", u"Frame1(4)", 186, 72, 150, 24, u"放送前のサウンド..."},
    {Kind::Frame, u"Frame2(1)", u"Frame1(4)", 8, 98, 517, 210, u"送り・戻し時のサウンド"},
    {Kind::Frame, u"Frame8", u"Frame2(1)", 8, 18, 501, 50, u"再生方法"},
    {Kind::Option, u"Option6(0)", u"Frame8", 8, 17, 488, 16, u"同期再生(サウンドが完全に再生された後で運賃切り替え)"},
    {Kind::Option, u"Option6(1)", u"Frame8", 8, 32, 488, 16, u"非同期再生(サウンドを再生しながら運賃切り替え)"},
    {Kind::Option, u"Option2(0)", u"Frame2(1)", 8, 72, 200, 16, u"常に右記のサウンドを鳴らす"},
    {Kind::Text, u"txtSelectSound(7)", u"Frame2(1)", 210, 70, 264, 21},
    {Kind::Button, u"cmdSelectSound(7)", u"Frame2(1)", 478, 70, 28, 21, u"..."},
    {Kind::Option, u"Option2(1)", u"Frame2(1)", 8, 92, 500, 30,
     u"運賃データ(*.hy3)の特定の列のデータから判断して、以下の指定したサウンドを鳴らす"
     u"（指定した列のデータの内容が1～3以外の場合はサウンドは鳴りません）"},
    {Kind::Label, u"Label1(2)", u"Frame2(1)", 26, 128, 480, 14,
     u"運賃データの                        　　　　　　　　　列目                     のデータが、"},
    {Kind::Combo, u"Combo1", u"Frame2(1)", 0, 124, 0, 22},
    {Kind::Label, u"label:txtSelectSound(8)", u"Frame2(1)", 26, 150, 80, 14, u"「1」の場合"},
    {Kind::Text, u"txtSelectSound(8)", u"Frame2(1)", 110, 146, 364, 21},
    {Kind::Button, u"cmdSelectSound(8)", u"Frame2(1)", 478, 146, 28, 21, u"..."},
    {Kind::Label, u"label:txtSelectSound(9)", u"Frame2(1)", 26, 171, 80, 14, u"「2」の場合"},
    {Kind::Text, u"txtSelectSound(9)", u"Frame2(1)", 110, 167, 364, 21},
    {Kind::Button, u"cmdSelectSound(9)", u"Frame2(1)", 478, 167, 28, 21, u"..."},
    {Kind::Label, u"label:txtSelectSound(10)", u"Frame2(1)", 26, 192, 80, 14, u"「3」の場合"},
    {Kind::Text, u"txtSelectSound(10)", u"Frame2(1)", 110, 188, 364, 21},
    {Kind::Button, u"cmdSelectSound(10)", u"Frame2(1)", 478, 188, 28, 21, u"..."},
    {Kind::Frame, u"Frame2(0)", u"Frame1(4)", 8, 98, 517, 210,
     u"放送前のサウンド：※音声合成放送機能が有効でない場合は以下の設定は意味を持ちません。"},
    {Kind::Frame, u"Frame9", u"Frame2(0)", 8, 18, 501, 50, u"再生方法"},
    {Kind::Option, u"Option7(0)", u"Frame9", 8, 17, 488, 16, u"同期再生(サウンドが完全に再生された後で放送開始)"},
    {Kind::Option, u"Option7(1)", u"Frame9", 8, 32, 488, 16, u"非同期再生(サウンドを再生しながら放送開始)"},
    {Kind::Option, u"Option2(2)", u"Frame2(0)", 8, 72, 200, 16, u"常に右記のサウンドを鳴らす"},
    {Kind::Text, u"txtSelectSound(3)", u"Frame2(0)", 210, 70, 264, 21},
    {Kind::Button, u"cmdSelectSound(3)", u"Frame2(0)", 478, 70, 28, 21, u"..."},
    {Kind::Option, u"Option2(3)", u"Frame2(0)", 8, 92, 500, 30,
     u"放送データ(*.Tp.csv)内のフラグから判断して、以下の指定したサウンドを鳴らす"
     u"（フラグの内容が1～3以外の場合はサウンドは鳴りません）"},
    {Kind::Label, u"label:txtSelectSound(4)", u"Frame2(0)", 26, 132, 80, 14, u"「1」の場合"},
    {Kind::Text, u"txtSelectSound(4)", u"Frame2(0)", 110, 128, 364, 21},
    {Kind::Button, u"cmdSelectSound(4)", u"Frame2(0)", 478, 128, 28, 21, u"..."},
    {Kind::Label, u"label:txtSelectSound(5)", u"Frame2(0)", 26, 154, 80, 14, u"「2」の場合"},
    {Kind::Text, u"txtSelectSound(5)", u"Frame2(0)", 110, 150, 364, 21},
    {Kind::Button, u"cmdSelectSound(5)", u"Frame2(0)", 478, 150, 28, 21, u"..."},
    {Kind::Label, u"label:txtSelectSound(6)", u"Frame2(0)", 26, 176, 80, 14, u"「3」の場合"},
    {Kind::Text, u"txtSelectSound(6)", u"Frame2(0)", 110, 172, 364, 21},
    {Kind::Button, u"cmdSelectSound(6)", u"Frame2(0)", 478, 172, 28, 21, u"..."},
    {Kind::Label, u"Label1(7)", u"Frame1(4)", 12, 308, 509, 24,
     u"「放送前のサウンド」再生時は、停名のスクロールが停止することがありますので、あらかじめご了承ください。"},
};

// Page 5: the ticket preview, the plug-in and the ticket date.
const Place kPage5[] = {
    {Kind::Check, u"chkUseSeiriPrev", u"Frame1(5)", 12, 22, 300, 18, u"整理券プレビュー機能を使用する"},
    {Kind::Frame, u"Frame10", u"Frame1(5)", 8, 44, 517, 170, u"整理券プラグイン設定"},
    {Kind::Label, u"Label2", u"Frame10", 8, 18, 500, 14,
     u"整理券プラグイン（整理券プレビューを使用しない場合は、何も入れないでください）："},
    {Kind::Text, u"txtSeiriPlgDir", u"Frame10", 8, 34, 440, 21},
    {Kind::Button, u"Command1", u"Frame10", 452, 34, 28, 21, u"..."},
    {Kind::Button, u"Command11", u"Frame10", 482, 34, 24, 21, u"×"},
    {Kind::Label, u"Label11", u"Frame10", 8, 60, 240, 14, u"上記プラグインのプロパティ："},
    {Kind::List, u"List1", u"Frame10", 8, 76, 244, 88},
    {Kind::Label, u"Label13", u"Frame10", 258, 60, 250, 14, u"上記プラグインの特記事項："},
    {Kind::Notes, u"txtPlginComment", u"Frame10", 258, 76, 250, 88},
    {Kind::Frame, u"Frame7", u"Frame1(5)", 8, 218, 517, 110,
     u"日付の設定（整理券プラグインが日付の印字をサポートしているときに有効）"},
    {Kind::Option, u"Option4(0)", u"Frame7", 8, 16, 500, 16,
     u"システムの日付を使用（整理券印字と同時に日付を更新、デフォルト）"},
    {Kind::Option, u"Option4(1)", u"Frame7", 8, 34, 500, 16, u"システムの日付を使用（系統設定した時点の日付を保持）"},
    {Kind::Label, u"Label14", u"Frame7", 26, 52, 480, 28,
     u"系統設定した際の日付が保持され、日付が途中で変わっても次回系統設定するまで整理券の日付変更を行いません。"},
    {Kind::Option, u"Option4(2)", u"Frame7", 8, 84, 130, 16, u"右記の日付に固定"},
    {Kind::Label, u"Label10", u"Frame7", 140, 82, 90, 20},
    {Kind::Button, u"Command7", u"Frame7", 236, 81, 90, 22, u"日付選択..."},
};

const std::span<const Place> kLayout[] = {kWindow, kPage0, kPage1, kPage2, kPage3, kPage4, kPage5};

// The drop-down lists that stand in the gaps (runs of two or more spaces) of
// a caption: the list, the control whose caption holds the gap, which gap.
struct Gap
{
    const char16_t *list;
    const char16_t *host;
    int gap;
};
const Gap kGaps[] = {
    {u"Combo4(0)", u"Check3(0)", 0}, {u"Combo4(1)", u"Check3(1)", 0},
    {u"Combo4(2)", u"Check3(2)", 0}, {u"Combo4(4)", u"Check3(3)", 0},
    {u"Combo4(3)", u"Check3(3)", 1}, {u"Combo1", u"Label1(2)", 0},
};

// The option groups: exactly one button of a group is chosen.
const std::initializer_list<const char16_t *> kOptionGroups[] = {
    {u"Option3(0)", u"Option3(1)"}, {u"Option3(7)", u"Option3(6)"},
    {u"Option3(3)", u"Option3(2)"}, {u"Option3(4)", u"Option3(5)"},
    {u"Option6(0)", u"Option6(1)"}, {u"Option2(0)", u"Option2(1)"},
    {u"Option7(0)", u"Option7(1)"}, {u"Option2(2)", u"Option2(3)"},
    {u"Option4(0)", u"Option4(1)", u"Option4(2)"},
};

// The fixed lists, in index order.
const std::initializer_list<const char16_t *> kCombo3 = {
    u"ゴシック体", u"明朝体", u"漢字はゴシック、それ以外は明朝", u"漢字は明朝、それ以外はゴシック",
    u"英数字はゴシック、それ以外は明朝"};
const std::initializer_list<const char16_t *> kCombo6 = {
    u"「次は」表示なし", u"「次は」を表示（「は」が小さい）", u"「次は」を表示（同じ大きさ）"};
const std::initializer_list<const char16_t *> kCombo5 = {
    u"すべてゴシック体", u"「は」だけ明朝体", u"すべて明朝体", u"「は」だけゴシック体"};

// The numbering styles: prefix and the number written with its sign place.
struct Style
{
    const char16_t *prefix;
    int number;
};
const Style kStyles[] = {
    {u"1,2,3...", 50},        {u"0,1,2...", 49},        {u"「なし」、1,2...", 49},
    {u"「なし」、2,3...", 50}, {u"「無券」、1,2...", 49}, {u"「無券」、2,3...", 50},
    {u"「券なし」、1,2...", 49}, {u"「券なし」、2,3...", 50}, {u"「券無し」、1,2...", 49},
    {u"「券無し」、2,3...", 50}, {u"(無地)、1,2...", 49},   {u"(無地)、2,3...", 50},
};
const char16_t *const kStyle0Suffix = u" （既定の表示）";

const QList<QPair<QString, QString>> kSoundFilter = {
    {QStringLiteral("Waveサウンド(*.wav)"), QStringLiteral("*.wav")},
    {QStringLiteral("MP3サウンド(*.mp3)"), QStringLiteral("*.mp3")},
    {QStringLiteral("MIDIシーケンス(*.mid)"), QStringLiteral("*.mid")},
};
const QList<QPair<QString, QString>> kPictureFilter = {
    {QStringLiteral("ビットマップ(*.bmp)"), QStringLiteral("*.bmp")},
    {QStringLiteral("GIF画像(*.gif)"), QStringLiteral("*.gif")},
    {QStringLiteral("JPEG画像(*.jpg)"), QStringLiteral("*.jpg")},
};

QString text(const char16_t *s)
{
    return QString::fromUtf16(s);
}

// "Command5(0)" -> "Command5_0"; "label:Check1" -> "Check1_label".
QString objectNameFor(const QString &formName)
{
    if (formName.startsWith(QLatin1String("label:")))
        return objectNameFor(formName.mid(6)) + QStringLiteral("_label");
    QString name = formName;
    name.replace(QLatin1Char('('), QLatin1Char('_'));
    name.remove(QLatin1Char(')'));
    return name;
}

QString indexed(const char *base, int index)
{
    return QStringLiteral("%1(%2)").arg(QLatin1String(base)).arg(index);
}

void setBackground(QWidget *w, Colour colour)
{
    QPalette pal = w->palette();
    pal.setColor(QPalette::Window, colourFromBgr(colour));
    w->setPalette(pal);
    w->setAutoFillBackground(true);
}

// The runs of two or more spaces (ordinary or ideographic) in text, as
// [start, end) character positions.
QList<QPair<int, int>> spaceRuns(const QString &text)
{
    QList<QPair<int, int>> runs;
    int i = 0;
    while (i < text.size()) {
        if (text[i] != QLatin1Char(' ') && text[i] != QChar(0x3000)) {
            ++i;
            continue;
        }
        int end = i;
        while (end < text.size() && (text[end] == QLatin1Char(' ') || text[end] == QChar(0x3000)))
            ++end;
        if (end - i >= 2)
            runs.append({i, end});
        i = end;
    }
    return runs;
}

} // namespace

frmOption::frmOption(SettingsStore &store, QWidget *parent)
    : QDialog(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
    , m_store(store)
{
    setObjectName(QStringLiteral("frmOption"));
    setWindowTitle(QStringLiteral("オプション"));
    setFixedSize(kClientSize);
    setModal(true);
    setSizeGripEnabled(false);

    QFont face(QStringLiteral("IPAPGothic"));
    face.setPixelSize(12);
    setFont(face);
    setBackground(this, kDialogBackColor);
    // Disabled captions in a grey that stands out from the grey face.
    QPalette pal = palette();
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        pal.setColor(QPalette::Disabled, role, QColor(0x80, 0x80, 0x80));
    setPalette(pal);

    build();
    placeInGaps();
    Form_Load();
    connectHandlers();
    bindFields();
    refreshAll();
    showPage(0);
    showSoundPage(1);
}

frmOption::~frmOption() = default;

void frmOption::build()
{
    for (std::span<const Place> table : kLayout) {
        for (const Place &p : table) {
            const QString name = text(p.name);
            const QString caption = text(p.caption);
            QWidget *parent = *p.parent ? m_controls.value(text(p.parent)) : this;
            Q_ASSERT(parent);
            QWidget *w = nullptr;
            switch (p.kind) {
            case Kind::Page:
            case Kind::Frame: {
                auto *frame = new QGroupBox(caption, parent);
                frame->setAutoFillBackground(true);
                w = frame;
                break;
            }
            case Kind::Label: {
                auto *label = new QLabel(caption, parent);
                label->setWordWrap(p.h > label->fontMetrics().height() + 4);
                label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
                w = label;
                break;
            }
            case Kind::Strip: {
                auto *strip = new QLabel(parent);
                setBackground(strip, kStripColor);
                w = strip;
                break;
            }
            case Kind::Text:
                w = new QLineEdit(parent);
                break;
            case Kind::Button:
                w = new QPushButton(caption, parent);
                break;
            case Kind::PageButton: {
                auto *button = new PanelButton(caption, parent);
                button->setCheckable(true);
                button->setAutoExclusive(true);
                w = button;
                break;
            }
            case Kind::Colour:
                w = new ColourButton(parent);
                break;
            case Kind::Check:
                w = new WrapCheckBox(caption, parent);
                break;
            case Kind::Option: {
                // Exclusive within its group (kOptionGroups), which also
                // makes it an option button for the accessibility tools.
                w = new WrapRadioButton(caption, parent);
                break;
            }
            case Kind::Combo:
                w = new QComboBox(parent);
                break;
            case Kind::List:
                w = new QListWidget(parent);
                break;
            case Kind::Notes: {
                auto *notes = new QPlainTextEdit(parent);
                notes->setReadOnly(true);
                notes->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
                QPalette pal = notes->palette();
                pal.setColor(QPalette::Base, colourFromBgr(kDialogBackColor));
                notes->setPalette(pal);
                w = notes;
                break;
            }
            case Kind::Digit:
                w = new K_Degit(parent);
                break;
            }
            w->setObjectName(objectNameFor(name));
            if (p.kind == Kind::Digit)
                w->move(p.x, p.y);
            else
                w->setGeometry(p.x, p.y, p.w, p.h);
            if (!name.startsWith(QLatin1String("label:")))
                m_controls.insert(name, w);
        }
    }
    // A label that names a control is its buddy, for the accessibility tools.
    for (std::span<const Place> table : kLayout) {
        for (const Place &p : table) {
            const QString name = text(p.name);
            if (!name.startsWith(QLatin1String("label:")))
                continue;
            auto *label = findChild<QLabel *>(objectNameFor(name));
            if (QWidget *target = m_controls.value(name.mid(6)); label && target)
                label->setBuddy(target);
        }
    }

    // Check1 stands on the frame's edge over its line.
    setBackground(control(QStringLiteral("Check1")), kDialogBackColor);
    control(QStringLiteral("Check1"))->raise();
    // The note stands on the yellow strip.
    control(QStringLiteral("Label5(1)"))->raise();

    Label10 = control<QLabel>(QStringLiteral("Label10"));
    Label10->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    Label10->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    Label10->setWordWrap(false);

    // The clear button's small cross.
    Command11 = control<QPushButton>(QStringLiteral("Command11"));
    Command11->setAccessibleName(QStringLiteral("プラグインをクリア"));
    Command1 = control<QPushButton>(QStringLiteral("Command1"));
    Command7 = control<QPushButton>(QStringLiteral("Command7"));
    txtSeiriPlgDir = control<QLineEdit>(QStringLiteral("txtSeiriPlgDir"));
    List1 = control<QListWidget>(QStringLiteral("List1"));
    txtPlginComment = control<QPlainTextEdit>(QStringLiteral("txtPlginComment"));

    for (const auto &names : kOptionGroups) {
        auto *group = new QButtonGroup(this);
        group->setExclusive(true);
        for (const char16_t *n : names)
            group->addButton(control<QAbstractButton>(text(n)));
    }
    auto *pages = new QButtonGroup(this);
    for (int i = 0; i < 6; ++i)
        pages->addButton(control<QAbstractButton>(indexed("Option1", i)), i);
    auto *soundPages = new QButtonGroup(this);
    for (int i = 0; i < 2; ++i)
        soundPages->addButton(control<QAbstractButton>(indexed("Option5", i)), i);
}

void frmOption::placeInGaps()
{
    for (const Gap &g : kGaps) {
        QWidget *host = control(text(g.host));
        QWidget *list = control(text(g.list));
        QString caption;
        int left = 0;
        if (auto *check = qobject_cast<QAbstractButton *>(host)) {
            caption = check->text();
            left = captionOffset(check, false);
        } else if (auto *label = qobject_cast<QLabel *>(host)) {
            caption = label->text();
            left = label->contentsRect().left();
        }
        const QList<QPair<int, int>> runs = spaceRuns(caption);
        if (g.gap >= runs.size())
            continue;
        const QFontMetrics metrics = host->fontMetrics();
        const int start = metrics.horizontalAdvance(caption.left(runs[g.gap].first));
        const int width = metrics.horizontalAdvance(
            caption.mid(runs[g.gap].first, runs[g.gap].second - runs[g.gap].first));
        const int x = host->x() + left + start;
        const int height = list->height();
        const int y = host->y() + (host->height() - height) / 2;
        list->setGeometry(x, y, std::max(width, 40), height);
        list->raise();
    }
}

void frmOption::Form_Load()
{
    // The preview cell at digit size 0, showing 123.
    auto *preview = control<K_Degit>(QStringLiteral("K_Degit1"));
    preview->setDegitSize(0);
    preview->setValue(DegitValue(qint16(123)));

    // The cell and column lists.
    for (int i = 0; i < 5; ++i) {
        auto *combo = control<QComboBox>(indexed("Combo4", i));
        const int count = i == 4 ? 150 : 50;
        for (int n = 1; n <= count; ++n)
            combo->addItem(QString::number(n));
        combo->setCurrentIndex(0);
    }
    auto *columns = control<QComboBox>(QStringLiteral("Combo1"));
    for (int n = 1; n <= 150; ++n)
        columns->addItem(QString::number(n));
    columns->setCurrentIndex(0);

    // The stop-name lists, with no entry chosen.
    const std::pair<const char16_t *, std::initializer_list<const char16_t *>> lists[] = {
        {u"Combo3", kCombo3}, {u"Combo6", kCombo6}, {u"Combo5", kCombo5}};
    for (const auto &[name, entries] : lists) {
        auto *combo = control<QComboBox>(text(name));
        for (const char16_t *entry : entries)
            combo->addItem(text(entry));
        combo->setCurrentIndex(-1);
    }

    // The numbering styles.
    AddComboItem();

    // Label10 shows the record's fixed date, which starts as the day the
    // program started (the day of this load).
}

void frmOption::AddComboItem()
{
    auto *combo = control<QComboBox>(QStringLiteral("Combo2"));
    combo->clear();
    for (size_t i = 0; i < std::size(kStyles); ++i) {
        // The number with the sign place of a positive number.
        QString entry = text(kStyles[i].prefix) + QLatin1Char(' ') + QString::number(kStyles[i].number);
        if (i == 0)
            entry += text(kStyle0Suffix);
        combo->addItem(entry);
    }
    combo->setCurrentIndex(0);
}

void frmOption::connectHandlers()
{
    for (int i = 0; i < 6; ++i)
        connect(control<QAbstractButton>(indexed("Option1", i)), &QAbstractButton::clicked, this,
                [this, i] { showPage(i); });
    for (int i = 0; i < 2; ++i)
        connect(control<QAbstractButton>(indexed("Option5", i)), &QAbstractButton::clicked, this,
                [this, i] { showSoundPage(i); });

    // Folders: the picker, and the folder in the file manager.
    for (int i = 0; i < 2; ++i) {
        connect(control<QAbstractButton>(indexed("Command3", i)), &QAbstractButton::clicked, this, [this, i] {
            const QString folder = GetPathString(QString());
            if (!folder.isEmpty())
                control<QLineEdit>(indexed("Text2", i))->setText(folder);
        });
        connect(control<QAbstractButton>(indexed("Command10", i)), &QAbstractButton::clicked, this,
                [this, i] { openFolderInFileManager(control<QLineEdit>(indexed("Text2", i))->text()); });
    }

    // Colour buttons; the digit colours also repaint the preview, chosen or not.
    for (const char *base : {"Command5", "Command8", "Command9"}) {
        for (int i = 0; i < 3; ++i) {
            auto *button = control<ColourButton>(indexed(base, i));
            const bool digit = qstrcmp(base, "Command8") == 0;
            connect(button, &QAbstractButton::clicked, this, [this, button, digit] {
                GetBtnColor(button);
                if (digit)
                    updatePreview();
            });
        }
    }

    // Sound and picture files.
    for (int i = 0; i <= 10; ++i) {
        if (auto *button = control<QAbstractButton>(indexed("cmdSelectSound", i)))
            connect(button, &QAbstractButton::clicked, this,
                    [this, i] { pickFile(indexed("txtSelectSound", i), true); });
    }
    for (int i = 0; i < 3; ++i)
        connect(control<QAbstractButton>(indexed("Command6", i)), &QAbstractButton::clicked, this,
                [this, i] { pickFile(indexed("txtSelectPanel", i), false); });

    // The enabling rules follow every change of the controls they read.
    for (const char *name : {"Check1", "Check3(0)", "Check3(1)", "Check3(2)", "Check3(3)",
                             "Option3(0)", "chkUseSeiriPrev"})
        connect(control<QAbstractButton>(QLatin1String(name)), &QAbstractButton::toggled, this,
                [this] { applyEnablingRules(); });
    // A click on any Option3 button sets the panel frames again.
    for (int i = 0; i < 8; ++i)
        connect(control<QAbstractButton>(indexed("Option3", i)), &QAbstractButton::clicked, this,
                [this] { applyEnablingRules(); });

    // Page 5's plug-in and date buttons.
    connect(Command1, &QAbstractButton::clicked, this, &frmOption::plugInPickRequested);
    connect(Command11, &QAbstractButton::clicked, this, &frmOption::plugInClearRequested);
    connect(Command7, &QAbstractButton::clicked, this, &frmOption::fixedDatePickRequested);

    connect(control<QAbstractButton>(QStringLiteral("Command4")), &QAbstractButton::clicked, this,
            [this] { Command4_Click(); });
}

void frmOption::bindFields()
{
    for (int field = 0; field < kSettingsFieldCount; ++field) {
        QWidget *w = control(settingsField(field).control);
        if (!w)
            continue;
        switch (settingsField(field).kind) {
        case FieldKind::Text:
            if (auto *edit = qobject_cast<QLineEdit *>(w)) {
                connect(edit, &QLineEdit::textChanged, this, [this, field](const QString &value) {
                    writeText(field, value);
                });
            }
            break;
        case FieldKind::Check:
            connect(qobject_cast<QAbstractButton *>(w), &QAbstractButton::toggled, this,
                    [this, field](bool on) {
                        writeNumber(field, on ? 1 : 0);
                    });
            break;
        case FieldKind::Option: {
            auto *button = qobject_cast<QAbstractButton *>(w);
            connect(button, &QAbstractButton::toggled, this, [this, field](bool on) {
                writeNumber(field, on ? kChosen : kNotChosen);
            });
            if (QButtonGroup *group = button->group()) {
                m_fieldGroup.insert(field, group);
                m_groupFields[group].append(field);
            }
            break;
        }
        case FieldKind::List:
            connect(qobject_cast<QComboBox *>(w), &QComboBox::currentIndexChanged, this,
                    [this, field](int index) {
                        writeNumber(field, index);
                    });
            break;
        case FieldKind::Colour:
            connect(qobject_cast<ColourButton *>(w), &ColourButton::colourChanged, this,
                    [this, field](Colour colour) {
                        writeNumber(field, qint64(colour));
                    });
            break;
        case FieldKind::Int16:
        case FieldKind::Int32:
            break;
        }
    }
    connect(&m_store, &SettingsStore::fieldChanged, this, [this](int field) { refreshField(field); });
    connect(&m_store, &SettingsStore::replaced, this, [this] { refreshAll(); });
}

void frmOption::writeNumber(int field, qint64 value)
{
    // A refresh shows the record; it never writes back.
    if (m_refreshing)
        return;
    // The control that writes shows the value already: it is not refreshed
    // while its own change is still going on.
    m_writing = true;
    m_store.set(field, value);
    m_writing = false;
}

void frmOption::writeText(int field, const QString &value)
{
    if (m_refreshing)
        return;
    m_writing = true;
    m_store.setText(field, value);
    m_writing = false;
}

void frmOption::showField(int field)
{
    QWidget *w = control(settingsField(field).control);
    if (!w)
        return;
    const SettingsRecord &record = m_store.record();
    switch (settingsField(field).kind) {
    case FieldKind::Text:
        if (auto *edit = qobject_cast<QLineEdit *>(w)) {
            if (edit->text() != textOf(record, field))
                edit->setText(textOf(record, field));
        } else if (auto *label = qobject_cast<QLabel *>(w)) {
            label->setText(textOf(record, field));
        }
        break;
    case FieldKind::Check:
        qobject_cast<QAbstractButton *>(w)->setChecked(numberOf(record, field) != 0);
        break;
    case FieldKind::Option:
        qobject_cast<QAbstractButton *>(w)->setChecked(isChosen(Option(numberOf(record, field))));
        break;
    case FieldKind::List: {
        auto *combo = qobject_cast<QComboBox *>(w);
        const qint64 index = numberOf(record, field);
        combo->setCurrentIndex(index >= 0 && index < combo->count() ? int(index) : -1);
        break;
    }
    case FieldKind::Colour:
        qobject_cast<ColourButton *>(w)->setColour(Colour(numberOf(record, field)));
        break;
    case FieldKind::Int16:
    case FieldKind::Int32:
        break;
    }
}

void frmOption::refreshField(int field)
{
    if (m_refreshing || field < 0 || field >= kSettingsFieldCount)
        return;
    if (m_writing) {
        // Written by a control of this dialog, which shows it already.
        applyEnablingRules();
        if (field == Field::DegitBackColor || field == Field::DegitBaseForeColor
            || field == Field::DegitLitColor)
            updatePreview();
        return;
    }
    m_refreshing = true;
    if (QButtonGroup *group = m_fieldGroup.value(field)) {
        // A group shows each of its fields as the record holds them, even
        // when the record chose none or more than one.
        group->setExclusive(false);
        for (int f : m_groupFields.value(group))
            showField(f);
        group->setExclusive(true);
    } else {
        showField(field);
    }
    m_refreshing = false;
    applyEnablingRules();
    if (field == Field::DegitBackColor || field == Field::DegitBaseForeColor || field == Field::DegitLitColor)
        updatePreview();
}

void frmOption::refreshAll()
{
    m_refreshing = true;
    const QList<QButtonGroup *> groups = m_groupFields.keys();
    for (QButtonGroup *group : groups)
        group->setExclusive(false);
    for (int field = 0; field < kSettingsFieldCount; ++field)
        showField(field);
    for (QButtonGroup *group : groups)
        group->setExclusive(true);
    m_refreshing = false;
    applyEnablingRules();
    updatePreview();
}

void frmOption::applyEnablingRules()
{
    const auto checked = [this](const char *name) {
        return control<QAbstractButton>(QLatin1String(name))->isChecked();
    };
    const auto enable = [this](const char *name, bool on) { control(QLatin1String(name))->setEnabled(on); };

    enable("Frame3", checked("Check1"));

    const bool individual = !checked("Option3(0)");
    for (int i = 0; i < 3; ++i) {
        QWidget *frame = control(indexed("Frame6", i));
        frame->setVisible(individual);
        frame->setEnabled(individual);
    }

    enable("Combo4(0)", checked("Check3(0)"));
    enable("Check3(4)", checked("Check3(0)"));
    enable("Combo4(1)", checked("Check3(1)"));
    enable("Combo4(2)", checked("Check3(2)"));
    enable("Combo4(3)", checked("Check3(3)"));
    enable("Combo4(4)", checked("Check3(3)"));

    const bool preview = checked("chkUseSeiriPrev");
    for (const char *name : {"Frame10", "Frame7"}) {
        control(QLatin1String(name))->setVisible(preview);
        control(QLatin1String(name))->setEnabled(preview);
    }
}

void frmOption::updatePreview()
{
    auto *preview = control<K_Degit>(QStringLiteral("K_Degit1"));
    preview->setBackColor(control<ColourButton>(QStringLiteral("Command8(0)"))->colour());
    preview->setBaseForeColor(control<ColourButton>(QStringLiteral("Command8(1)"))->colour());
    preview->setDegitForeColor(control<ColourButton>(QStringLiteral("Command8(2)"))->colour());
}

// The page in front is the only one shown, so that the pages behind it are
// not read out by the accessibility tools either.
void frmOption::showPage(int index)
{
    m_page = index;
    control<QAbstractButton>(indexed("Option1", index))->setChecked(true);
    for (int i = 0; i < 6; ++i)
        control(indexed("Frame1", i))->setVisible(i == index);
    control(indexed("Frame1", index))->raise();
}

void frmOption::showSoundPage(int index)
{
    m_soundPage = index;
    control<QAbstractButton>(indexed("Option5", index))->setChecked(true);
    for (int i = 0; i < 2; ++i)
        control(indexed("Frame2", i))->setVisible(i == index);
    control(indexed("Frame2", index))->raise();
}

QString frmOption::GetPathString(const QString &)
{
    return Companion::instance().Qv3FolderDlg(this, QStringLiteral("フォルダーを選択してください"));
}

qint32 frmOption::GetBtnColor(ColourButton *button)
{
    Colour colour = button->colour();
    std::array<Colour, kCustColorCount> custom = m_store.record().CustColors;
    const qint32 result = Companion::instance().Qv3ChooseColor(this, colour, custom);
    for (int i = 0; i < kCustColorCount; ++i)
        m_store.set(custColorField(i), qint64(custom[size_t(i)]));
    if (result != 0)
        button->setColour(colour);
    return result;
}

void frmOption::pickFile(const QString &target, bool sound)
{
    const QString path = sound
        ? Companion::instance().Qv3FileDlg(this, kSoundFilter, QStringLiteral("サウンドの選択"))
        : Companion::instance().Qv3FileDlg(this, kPictureFilter, QStringLiteral("パネル画像の選択"));
    if (!path.isEmpty())
        control<QLineEdit>(target)->setText(path);
}

void frmOption::SetProp()
{
    if (!m_display)
        return;
    OptionDisplay &display = *m_display;
    const SettingsRecord &record = m_store.record();
    const PanelInfo &panel = record.panelInfo;
    const DegitInfo &degit = record.degitInfo;
    const ChimeiInfo &chimeiInfo = record.chimeiInfo;

    // The ticket-number labels: shown or not, style, colour of the
    // backlight chosen (the last chosen of OFF, ON1, ON2; black for none).
    display.setSeiriLabelsVisible(panel.UseSeiriNumAuto != 0);
    display.SeirikenNumSet(panel.SeiriNumStyle, panel.SeiriNumZeroPad);
    Colour labelColour = 0x000000;
    const Colour backlightColours[] = {panel.SeiriNumColorOff, panel.SeiriNumColorOn1,
                                       panel.SeiriNumColorOn2};
    for (int i = 0; i < 3; ++i) {
        if (display.backlightChosen(i))
            labelColour = backlightColours[i];
    }
    display.setSeiriLabelColour(labelColour);

    // Fare cells, then the clock cells.
    for (std::span<K_Degit *const> cells : {display.fareCells(), display.clockCells()}) {
        for (K_Degit *cell : cells) {
            cell->setBackColor(degit.DegitBackColor);
            cell->setBaseForeColor(degit.DegitBaseForeColor);
            cell->setDegitForeColor(degit.DegitLitColor);
        }
    }

    // The stop-name display.
    ChimeiCtl_C2 &chimei = display.chimei();
    chimei.setBackColor(chimeiInfo.ChimeiBackColor);
    chimei.setForeColor(chimeiInfo.ChimeiForeColor);
    chimei.setFontMode(chimeiInfo.ChimeiFontMode);
    chimei.setFontBold(chimeiInfo.ChimeiFontBold == 1);
    chimei.setTsugiwaMode(chimeiInfo.ChimeiTsugiwaMode);
    chimei.setTsugiwaColor(chimeiInfo.ChimeiTsugiwaColor);
    chimei.setTsugiwaFontMode(chimeiInfo.ChimeiTsugiwaFontMode);
    chimei.setTsugiwaBold(chimeiInfo.ChimeiTsugiwaBold == 1);

    // The backlight: OFF, else ON1, else ON2.
    const qint16 backlight = display.backlightChosen(0) ? 0 : display.backlightChosen(1) ? 1 : 2;
    display.applyBacklight(backlight);
}

void frmOption::Command4_Click()
{
    try {
        SetProp();
    } catch (const AppError &error) {
        // The dialog stays open so that the option can be put right.
        showMessage(error.codeText(), QString(), MessageIcon::Critical);
        return;
    } catch (const std::exception &error) {
        showMessage(QString::fromLocal8Bit(error.what()), QString(), MessageIcon::Critical);
        return;
    }
    done(QDialog::Accepted);
}

void frmOption::closeEvent(QCloseEvent *event)
{
    event->ignore();
}

void frmOption::changeEvent(QEvent *event)
{
    // A window manager that offers a minimise button anyway must not hide
    // the one window that can be used while the others are disabled.
    if (event->type() == QEvent::WindowStateChange && (windowState() & Qt::WindowMinimized))
        QMetaObject::invokeMethod(this, [this] { setWindowState(windowState() & ~Qt::WindowMinimized); },
                                  Qt::QueuedConnection);
    QDialog::changeEvent(event);
}

void frmOption::reject()
{
}

} // namespace carnea
