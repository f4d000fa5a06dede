// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/optionlayout.h"

#include "controls/k_degit.h"
#include "controls/panelbutton.h"
#include "settings/optionwidgets.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>

#include <span>

namespace carnea {
namespace {

// The page buttons 1250 x 833 twips stacked from the top at the left, the
// pages 8000 x 5000 twips at one place.
constexpr Colour kStripColor = 0x00FFFF; // yellow

// buildControls() chooses the widget class and its set-up by this value, so a new kind needs a
// case there.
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
    // Must suit the code that later fetches the control by type, such as OptionBinder, which
    // expects a ColourButton behind each colour field.
    Kind kind;
    const char16_t *name;
    // Looked up by form name while the rows are being built, so the frame's own row has to come
    // earlier.
    const char16_t *parent;
    // The lists that stand in caption gaps have x and w of 0 here, which placeInGaps() replaces.
    // The digit cell's w and h are 0 and not used at all.
    int x, y, w, h;
    // The default lets rows for text boxes, lists and colour buttons end after their size.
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
     u"※ユーザーパネルには、現在の機種に対応の画像をご使用ください。大きいパネルの場合、はみ出た部分（右・下）が切り取"
     u"られます。"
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

// kWindow has to come first because it creates the Frame1 pages that the other tables name as
// parents. The order of rows is also the order of creation, which gives Qt's default Tab order and
// stacking. "OK" is thus created before the controls on the pages, and putOkLast() moves it to the
// end of the Tab order.
const std::span<const Place> kLayout[] = {kWindow, kPage0, kPage1, kPage2, kPage3, kPage4, kPage5};

// The last number counts the runs of two or more spaces in the host's caption from 0. Check3(3)
// has two runs: Combo4(4) takes run 0, before 列目, and Combo4(3) takes run 1, before コマ目. Label1(2)
// also has two, of which Combo1 uses only the first. Editing the spaces of a caption can therefore
// move or lose a list.
const CaptionGap kGaps[] = {
    {u"Combo4(0)", u"Check3(0)", 0}, {u"Combo4(1)", u"Check3(1)", 0}, {u"Combo4(2)", u"Check3(2)", 0},
    {u"Combo4(4)", u"Check3(3)", 0}, {u"Combo4(3)", u"Check3(3)", 1}, {u"Combo1", u"Label1(2)", 0},
};

// The fixed lists, in index order.
const std::initializer_list<const char16_t *> kCombo3 = {u"ゴシック体", u"明朝体", u"漢字はゴシック、それ以外は明朝",
                                                         u"漢字は明朝、それ以外はゴシック",
                                                         u"英数字はゴシック、それ以外は明朝"};
// OptionBinder stores the chosen position as ChimeiTsugiwaMode: 0 is no prefix, 1 the one with the
// small は, 2 the one in equal size. New entries belong at the end so that stored numbers keep
// their meaning.
const std::initializer_list<const char16_t *> kCombo6 = {u"「次は」表示なし", u"「次は」を表示（「は」が小さい）",
                                                         u"「次は」を表示（同じ大きさ）"};
// The position is the value of ChimeiTsugiwaFontMode, 0 to 3. This list is separate from kCombo3,
// whose positions belong to ChimeiFontMode and mean other fonts.
const std::initializer_list<const char16_t *> kCombo5 = {u"すべてゴシック体", u"「は」だけ明朝体", u"すべて明朝体",
                                                         u"「は」だけゴシック体"};

// The numbering styles: prefix and the number written with its sign place.
struct Style
{
    // The start of the sequence as the user reads it; it also tells the styles apart, since the
    // number alone does not.
    const char16_t *prefix;
    int number;
};
// The row index is the number stored for SeiriNumStyle through Combo2, so rows must keep their
// places. Each number equals the fiftieth member of its sequence: 1,2,3... reaches 50, 0,1,2...
// reaches 49, a word followed by 1,2... reaches 49 and a word followed by 2,3... reaches 50.
const Style kStyles[] = {
    {u"1,2,3...", 50},           {u"0,1,2...", 49},           {u"「なし」、1,2...", 49},   {u"「なし」、2,3...", 50},
    {u"「無券」、1,2...", 49},   {u"「無券」、2,3...", 50},   {u"「券なし」、1,2...", 49}, {u"「券なし」、2,3...", 50},
    {u"「券無し」、1,2...", 49}, {u"「券無し」、2,3...", 50}, {u"(無地)、1,2...", 49},     {u"(無地)、2,3...", 50},
};
// Starts with a space of its own, so it can be appended directly after the number.
const char16_t *const kStyle0Suffix = u" （既定の表示）";

QString text(const char16_t *s) { return QString::fromUtf16(s); }

// "Command5(0)" -> "Command5_0"; "label:Check1" -> "Check1_label".
QString objectNameFor(const QString &formName)
{
    // The six characters of "label:" are cut off and the rest is converted by the same rules, so
    // "label:Command5(0)" becomes "Command5_0_label". The suffix keeps the label's object name
    // apart from its control's, and buildControls() finds the label by it.
    if (formName.startsWith(QLatin1String("label:")))
        return objectNameFor(formName.mid(6)) + QStringLiteral("_label");
    QString name = formName;
    name.replace(QLatin1Char('('), QLatin1Char('_'));
    name.remove(QLatin1Char(')'));
    return name;
}

// The runs of two or more spaces (ordinary or ideographic) in text, as
// [start, end) character positions.
QList<QPair<int, int>> spaceRuns(const QString &text)
{
    // In "ab  c d" followed by two ideographic spaces the result is [2, 4) and [7, 9); the single
    // space at 5 is passed over. A caption without a run gives an empty list.
    QList<QPair<int, int>> runs;
    int i = 0;
    while (i < text.size()) {
        if (text[i] != QLatin1Char(' ') && text[i] != QChar(0x3000)) {
            ++i;
            continue;
        }
        // Starts at a character known to be a space, so end finishes at least one past i and the
        // outer loop always moves on.
        int end = i;
        while (end < text.size() && (text[end] == QLatin1Char(' ') || text[end] == QChar(0x3000)))
            ++end;
        // One space is ordinary word spacing. The limit of two has to agree with the pattern in
        // aroundGap(), because both read the same gap numbers from kGaps: one to place the list,
        // the other to name it.
        if (end - i >= 2)
            runs.append({i, end});
        i = end;
    }
    return runs;
}

// Creates the widgets in a first pass, ties the "label:" rows to their controls in a second, then
// settles the stacking of overlapping controls and numbers the page buttons. Every widget gets a
// parent, so the dialog owns them all, directly or through a frame. Nothing is chosen or filled
// with values here.
void buildControls(QWidget &dialog, OptionControls &controls)
{
    for (std::span<const Place> table : kLayout) {
        for (const Place &p : table) {
            const QString name = text(p.name);
            const QString caption = text(p.caption);
            // The test reads the first character of the parent's name, which is the terminating
            // zero when the name is empty.
            QWidget *parent = *p.parent ? controls.control(text(p.parent)) : &dialog;
            // Fails when a row stands before the row of its own frame or misspells the frame's
            // name.
            Q_ASSERT(parent);
            QWidget *w = nullptr;
            switch (p.kind) {
            case Kind::Page:
            case Kind::Frame: {
                auto *frame = new QGroupBox(caption, parent);
                // Pages share one rectangle, and so do the two sound frames. A filled background
                // keeps whatever lies beneath from showing through.
                frame->setAutoFillBackground(true);
                w = frame;
                break;
            }
            case Kind::Label: {
                auto *label = new QLabel(caption, parent);
                // Wraps only when the row leaves clearly more than one line of height. With a font
                // 12 pixels high the limit is 16: a label of height 14 stays on one line and one
                // of 28 wraps.
                label->setWordWrap(p.h > label->fontMetrics().height() + 4);
                label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
                w = label;
                break;
            }
            case Kind::Strip: {
                auto *strip = new QLabel(parent);
                // A plain label shows its parent's background, so the strip is visible only
                // through this fill.
                setBackgroundColour(strip, kStripColor);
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
                // Checkable, so the button stays down once chosen like an option button. The
                // choice is made exclusive again by the button groups at the end, which also give
                // each button its page number.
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
                // Exclusive within its group (made by the binder), which also
                // makes it an option button for the accessibility tools.
                w = new WrapRadioButton(caption, parent);
                break;
            }
            case Kind::Combo:
                // Created without entries. They have to be added before OptionBinder shows the
                // record: with a count of 0 every stored index is out of range and the box shows
                // nothing.
                w = new QComboBox(parent);
                break;
            case Kind::List:
                w = new QListWidget(parent);
                break;
            case Kind::Notes: {
                auto *notes = new QPlainTextEdit(parent);
                notes->setReadOnly(true);
                notes->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
                // A text edit paints its area with the Base colour rather than Window, so
                // setBackgroundColour() would not do here.
                QPalette pal = notes->palette();
                pal.setColor(QPalette::Base, colourFromBgr(kOptionBackColor));
                notes->setPalette(pal);
                w = notes;
                break;
            }
            case Kind::Digit:
                w = new K_Degit(parent);
                break;
            }
            // The widget carries the converted name while controls is keyed by the form name from
            // the table; lookups must use the matching one.
            w->setObjectName(objectNameFor(name));
            // The digit cell keeps the size it gives itself. Its row holds 0 by 0, and
            // setGeometry() would shrink it to nothing.
            if (p.kind == Kind::Digit)
                w->move(p.x, p.y);
            else
                w->setGeometry(p.x, p.y, p.w, p.h);
            // The "label:" rows are left out of controls, so code that looks up form names cannot
            // reach them. From here on they are found only by object name.
            if (!name.startsWith(QLatin1String("label:")))
                controls.insert(name, w);
        }
    }
    // A label that names a control is its buddy, for the accessibility tools.
    for (std::span<const Place> table : kLayout) {
        // A second pass is needed because these labels stand before their controls in the tables:
        // when "label:Command5(0)" is created, Command5(0) does not exist yet.
        for (const Place &p : table) {
            const QString name = text(p.name);
            if (!name.startsWith(QLatin1String("label:")))
                continue;
            // findChild() searches all levels, so labels inside nested frames are found from the
            // dialog. A pair with either side absent is skipped.
            auto *label = dialog.findChild<QLabel *>(objectNameFor(name));
            if (QWidget *target = controls.control(name.mid(6)); label && target)
                label->setBuddy(target);
        }
    }

    // Check1 stands on the frame's edge over its line.
    setBackgroundColour(controls.control(QStringLiteral("Check1")), kOptionBackColor);
    // raise() works among siblings, and Check1 and Frame3 are both children of Frame1(1). The
    // check box covers y 20 to 36 and the frame starts at 28, so its caption would be crossed by
    // the frame's line without the fill and this order.
    controls.control(QStringLiteral("Check1"))->raise();
    // The note stands on the yellow strip.
    controls.control(QStringLiteral("Label5(1)"))->raise();

    // The ids 0 to 5 equal the index in the button's name and in that of the page with the same
    // subject, Frame1(0) to Frame1(5), so a chosen id can serve as a page index. The dialog owns
    // the group.
    auto *pages = new QButtonGroup(&dialog);
    for (int i = 0; i < 6; ++i)
        pages->addButton(controls.control<QAbstractButton>(indexedName("Option1", i)), i);
    // A group of its own, so that choosing a sound sub-page leaves the main page button down. Ids
    // follow the names and not the order on screen: Option5(1) stands on the left, and id 0 goes
    // with Frame2(0).
    auto *soundPages = new QButtonGroup(&dialog);
    for (int i = 0; i < 2; ++i)
        soundPages->addButton(controls.control<QAbstractButton>(indexedName("Option5", i)), i);
}

// Measures each host's caption in its current font and lays the list over the blank run. It reads
// finished geometry and text, so it must run after buildControls(). The result is computed once: a
// caption, font or host position changed later would leave the list where it was.
void placeInGaps(const OptionControls &controls)
{
    for (const CaptionGap &g : kGaps) {
        QWidget *host = controls.control(text(g.host));
        QWidget *list = controls.control(text(g.list));
        QString caption;
        int left = 0;
        // A host is either a check box, whose caption starts to the right of its indicator, or a
        // label. In both cases left becomes the distance from the host's left edge to the first
        // character.
        if (auto *check = qobject_cast<QAbstractButton *>(host)) {
            caption = check->text();
            left = captionOffset(check, false);
        } else if (auto *label = qobject_cast<QLabel *>(host)) {
            caption = label->text();
            // The text starts at the contents rectangle because the label was made left-aligned.
            left = label->contentsRect().left();
        }
        const QList<QPair<int, int>> runs = spaceRuns(caption);
        // If the caption has too few runs, the list keeps its geometry from the table, which has a
        // width of 0.
        if (g.gap >= runs.size())
            continue;
        const QFontMetrics metrics = host->fontMetrics();
        // The advance of all the text before the run gives the offset within the caption. If that
        // text is 90 pixels wide, the host stands at 12 and its caption starts 20 further in, the
        // list goes to x 122.
        const int start = metrics.horizontalAdvance(caption.left(runs[g.gap].first));
        const int width =
            metrics.horizontalAdvance(caption.mid(runs[g.gap].first, runs[g.gap].second - runs[g.gap].first));
        // host->x() can be used for the list only because both have the same parent, as every pair
        // in kGaps does.
        const int x = host->x() + left + start;
        const int height = list->height();
        // Centres the list on its host even when it is the taller one. Combo1 is 22 high and
        // Label1(2) is 14 high at y 128, so y is 128 + (14 - 22) / 2 = 124.
        const int y = host->y() + (host->height() - height) / 2;
        // A run that comes out narrow in the current font still leaves a list of 40 pixels, which
        // may then cover some of the words after it.
        list->setGeometry(x, y, std::max(width, 40), height);
        // The list lies within its host's rectangle, so it must be on top to be seen and to
        // receive the mouse.
        list->raise();
    }
}

} // namespace

// The result refers to widgets that belong to the dialog, so it is of use only while the dialog
// exists. Expects a dialog without these controls: a second call would create the whole set again.
OptionControls buildOptionControls(QWidget &dialog)
{
    OptionControls controls;
    buildControls(dialog, controls);
    placeInGaps(controls);
    return controls;
}

// Gives the entries of Combo3, Combo5 or Combo6 in index order, and an empty list for any other
// name. Combo2's entries come from numberingStyleEntries() instead.
QStringList fixedListEntries(QStringView list)
{
    // Copying an initializer_list copies only the reference to its elements. The texts stay valid
    // because the lists themselves are constants at namespace scope.
    const std::pair<const char16_t *, std::initializer_list<const char16_t *>> lists[] = {
        {u"Combo3", kCombo3}, {u"Combo6", kCombo6}, {u"Combo5", kCombo5}};
    QStringList entries;
    for (const auto &[name, texts] : lists) {
        if (list != QStringView(name))
            continue;
        for (const char16_t *entry : texts)
            entries << text(entry);
    }
    return entries;
}

// Builds Combo2's entries so that an entry's position is its style number. Entry 1 reads "0,1,2...
// 49"; entry 0 reads "1,2,3... 50" and then carries the suffix that marks it as the default.
QStringList numberingStyleEntries()
{
    QStringList entries;
    for (size_t i = 0; i < std::size(kStyles); ++i) {
        // The number with the sign place of a positive number.
        QString entry = text(kStyles[i].prefix) + QLatin1Char(' ') + QString::number(kStyles[i].number);
        if (i == 0)
            entry += text(kStyle0Suffix);
        entries << entry;
    }
    return entries;
}

// Makes the form name of one member of a control array: "Option1" and 3 give "Option1(3)". The
// spelling must match the layout tables exactly, since the result is used as a lookup key.
QString indexedName(const char *base, int index)
{
    return QStringLiteral("%1(%2)").arg(QLatin1String(base)).arg(index);
}

// The colour has red in its lowest byte, so 0x00FFFF is full red and green without blue, which is
// yellow. The fill has to be switched on as well: a child widget such as a label does not paint
// its Window colour by itself. w must not be null.
void setBackgroundColour(QWidget *w, Colour colour)
{
    QPalette pal = w->palette();
    pal.setColor(QPalette::Window, colourFromBgr(colour));
    w->setPalette(pal);
    w->setAutoFillBackground(true);
}

// A view of the constant table, valid for the whole run. nameOptionControls() reads it to name
// each list by the words around the gap in which placeInGaps() put it.
std::span<const CaptionGap> captionGaps() { return kGaps; }

} // namespace carnea
