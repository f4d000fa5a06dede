// SPDX-License-Identifier: GPL-3.0-or-later
// The digit cell, rendered offscreen and read pixel by pixel.
#include "controls/degitgroup.h"
#include "controls/k_degit.h"

#include <QTest>
#include <QSignalSpy>

#include <deque>
#include <memory>
#include <vector>

using namespace carnea;

namespace {

// Renders K_Degit cells offscreen and turns their pixels back into text, so that a test can
// compare a cell with a string such as "  12". readCell samples one probe pixel per segment,
// nearest decides which of the cell's colours it is, and the collected segment bits become a
// character. The tests then separate setters that redraw from those that merely store, since
// stored rules and the visible surface may differ until the next redraw. The dialog tests pass in
// a ScriptedDialog, either to ShowSetDlg for one cell or to Degit_DblClick for a group of fifty.
constexpr K_Degit::Colour kBack = 0x808080;
constexpr K_Degit::Colour kUnlit = 0x969696;
constexpr K_Degit::Colour kLit = 0x72D2F8;

// Other stands for a blended edge pixel; classify can return it, nearest cannot.
enum class Pixel { Back, Unlit, Lit, Other };

// Demands an exact colour match, unlike nearest. The lit colour is tested first, so it wins if two
// of the cell's colours are equal.
Pixel classify(QRgb p, const K_Degit &cell)
{
    // The alpha byte is forced to opaque so that red, green and blue alone decide the match.
    const QRgb rgb = p | 0xFF000000u;
    if (rgb == rgbFromColour(cell.DegitForeColor()))
        return Pixel::Lit;
    if (rgb == rgbFromColour(cell.BaseForeColor()))
        return Pixel::Unlit;
    if (rgb == rgbFromColour(cell.BackColor()))
        return Pixel::Back;
    return Pixel::Other;
}

// The nearest of the cell's three colours (thin slanted segments of the
// smallest class have no fully covered pixel).
Pixel nearest(QRgb p, const K_Degit &cell)
{
    // Squared distance is enough because the results are only compared with each other, so no root
    // is needed.
    auto dist = [p](K_Degit::Colour c) {
        const QRgb q = rgbFromColour(c);
        const int dr = qRed(p) - qRed(q), dg = qGreen(p) - qGreen(q), db = qBlue(p) - qBlue(q);
        return dr * dr + dg * dg + db * db;
    };
    const int lit = dist(cell.DegitForeColor()), unlit = dist(cell.BaseForeColor()), back = dist(cell.BackColor());
    // Ties go to lit first, then to unlit. With the default greys 128 and 150, a grey pixel of 139
    // is 3 * 11 * 11 = 363 from both and counts as unlit; 138 is nearer the back and makes
    // readCell report '!'.
    if (lit <= unlit && lit <= back)
        return Pixel::Lit;
    return unlit <= back ? Pixel::Unlit : Pixel::Back;
}

// Reads what the cell shows: for every position, the segments whose probe
// pixel is lit; a probe nearer the back colour than either gives '!'.
QString readCell(const K_Degit &cell)
{
    const DegitFont &font = cell.currentFont();
    const QImage &img = cell.surface();
    QString shown;
    for (int i = 0; i < cell.Keta(); ++i) {
        quint8 lit = 0;
        bool clean = true;
        for (int s = 0; s < SegCount; ++s) {
            // The probe is given for a single glyph, so it moves right by one pitch per position:
            // 26 pixels for position 2 at pitch 13. The -1 is there because glyph row y lies on
            // surface row y - 1.
            const QPoint probe = font.probe(s) + QPoint(i * font.pitch(), -1);
            const Pixel p = nearest(img.pixel(probe), cell);
            if (p == Pixel::Lit)
                lit |= quint8(1u << s);
            else if (p != Pixel::Unlit)
                clean = false;
        }
        // One bad probe spoils the whole position, so a badly drawn cell fails the comparison
        // instead of passing as some other digit. A position with no lit segment reads as a space.
        shown += clean ? degitCharForSegments(lit) : QChar(u'!');
    }
    return shown;
}

// A digit setting dialog that answers from a script.
class ScriptedDialog
{
public:
    // The callable keeps a pointer to this object, which must therefore outlive every use of it.
    // It copies the incoming values to given before overwriting them with answer; in the other
    // order the test would see its own answer.
    K_Degit::SettingDialog dialog()
    {
        return [this](QWidget *owner, qint16 keta, DigitDialogValues &values) {
            ++calls;
            lastOwner = owner;
            lastKeta = keta;
            given = values;
            panelEnabledDuringCall = panel ? panel->isEnabled() : true;
            values = answer;
            return result;
        };
    }

    int calls = 0;
    QWidget *lastOwner = nullptr;
    qint16 lastKeta = 0;
    DigitDialogValues given;
    DigitDialogValues answer;
    // Handed back as the dialog's return value: 1 confirms, 0 cancels.
    qint32 result = 1;
    // Optional: while it is null, panelEnabledDuringCall is simply recorded as true.
    QWidget *panel = nullptr;
    bool panelEnabledDuringCall = true;
};

} // namespace

// QTest keeps table values in a QVariant, so the type must be declared before the first DegitValue
// column, and outside any namespace.
Q_DECLARE_METATYPE(carnea::DegitValue)

class TstKDegit : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void shouldStartClearedWithDefaults();
    void shouldShowTheZeroRules_data();
    void shouldShowTheZeroRules();
    void shouldLeaveShiftedPositionsUnlit();
    void shouldShowOnlyTheLastKetaCharacters();
    void shouldCorrectKetaAndResize_data();
    void shouldCorrectKetaAndResize();
    void shouldCorrectTheSetters();
    void shouldCorrectDegitSizeAndResize_data();
    void shouldCorrectDegitSizeAndResize();
    void shouldResetToAllLitOrBlank();
    void shouldApplyRestoredRulesAfterReset();
    void shouldNotRedrawOnRuleSetters();
    void shouldRedrawOnColourAndStyle();
    void shouldDrawGlyphsInsideTheUnlitEight_data();
    void shouldDrawGlyphsInsideTheUnlitEight();
    void shouldFillTheCellWithTheOtherDrawingConfig();
    void shouldShowTheSurfaceWhenPainted();
    void shouldRaiseDblClick();
    void shouldKeepAStableHwnd();
    void shouldStoreDialogValuesUnclamped();
    void shouldSaveOnlyWhatDiffers();
    void shouldLoadKeysOrDefaults();
    void shouldIgnoreDoubleClickWithoutUserSet();
    void shouldApplyConfirmedDialogToAllFifty();
    void shouldChangeOnlyTheClickedCellOnCancel();
};

// Value already reads 0 here although nothing has been drawn; the first digits appear with a
// setter that redraws. The width of 52 is 4 positions of 13 pixels.
void TstKDegit::shouldStartClearedWithDefaults()
{
    K_Degit cell;
    QCOMPARE(cell.size(), QSize(52, 20));
    QCOMPARE(cell.BaseForeColor(), kUnlit);
    QCOMPARE(cell.DegitForeColor(), kLit);
    QCOMPARE(cell.BackColor(), kBack);
    QCOMPARE(cell.Keta(), qint16(4));
    QVERIFY(cell.Value() == DegitValue(0));
    QVERIFY(cell.UserSet());
    // No redraw yet: the surface is only the back colour.
    const QImage &img = cell.surface();
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            QCOMPARE(img.pixel(x, y), rgbFromColour(kBack));
}

// In the rows for modes 0 to 3, an odd mode shows zero and the empty text as 0 where an even one
// blanks them, and modes 2 and 3 turn -1 into 0. Text "0" follows the same rule as the number.
void TstKDegit::shouldShowTheZeroRules_data()
{
    QTest::addColumn<int>("zeroMode");
    QTest::addColumn<int>("fillZero");
    QTest::addColumn<DegitValue>("value");
    QTest::addColumn<QString>("shown");

    const QString e;
    QTest::newRow("0 zero") << 0 << 0 << DegitValue(0) << QStringLiteral("    ");
    QTest::newRow("0 empty") << 0 << 0 << DegitValue(e) << QStringLiteral("    ");
    QTest::newRow("0 minus one") << 0 << 0 << DegitValue(-1) << QStringLiteral("  -1");
    QTest::newRow("1 zero") << 1 << 0 << DegitValue(0) << QStringLiteral("   0");
    QTest::newRow("1 empty") << 1 << 0 << DegitValue(e) << QStringLiteral("   0");
    QTest::newRow("1 minus one") << 1 << 0 << DegitValue(-1) << QStringLiteral("  -1");
    QTest::newRow("2 zero") << 2 << 0 << DegitValue(0) << QStringLiteral("    ");
    QTest::newRow("2 empty") << 2 << 0 << DegitValue(e) << QStringLiteral("    ");
    QTest::newRow("2 minus one") << 2 << 0 << DegitValue(-1) << QStringLiteral("   0");
    QTest::newRow("3 zero") << 3 << 0 << DegitValue(0) << QStringLiteral("   0");
    QTest::newRow("3 empty") << 3 << 0 << DegitValue(e) << QStringLiteral("   0");
    QTest::newRow("3 minus one") << 3 << 0 << DegitValue(-1) << QStringLiteral("   0");
    QTest::newRow("text zero") << 0 << 0 << DegitValue(QStringLiteral("0")) << QStringLiteral("    ");
    QTest::newRow("other") << 0 << 0 << DegitValue(1980) << QStringLiteral("1980");
    // A fill of 3 pads to three digits and the result stays right-aligned in the four positions.
    // The minus is not counted, so -1 takes all four, and a space is not padded at all.
    QTest::newRow("fill 5") << 0 << 3 << DegitValue(5) << QStringLiteral(" 005");
    QTest::newRow("fill -1") << 0 << 3 << DegitValue(-1) << QStringLiteral("-001");
    QTest::newRow("fill space") << 0 << 3 << DegitValue(QStringLiteral(" ")) << QStringLiteral("    ");
}

void TstKDegit::shouldShowTheZeroRules()
{
    QFETCH(int, zeroMode);
    QFETCH(int, fillZero);
    QFETCH(DegitValue, value);
    QFETCH(QString, shown);
    for (qint16 style : {0, 1, 2}) {
        K_Degit cell;
        cell.setDegitStyle(style);
        cell.setZeroMode(qint16(zeroMode));
        cell.setFillZero(qint16(fillZero));
        // The value comes last because the zero mode and fill setters do not redraw; set earlier,
        // it would be drawn under the old rules.
        cell.setValue(value);
        QCOMPARE(readCell(cell), shown);
        QVERIFY(cell.Value() == value); // reading gives what was given
    }
}

void TstKDegit::shouldLeaveShiftedPositionsUnlit()
{
    K_Degit cell;
    cell.setShift(1);
    cell.setValue(120);
    QCOMPARE(readCell(cell), QStringLiteral("120 "));
    // Not one pixel of the last position has the lit colour.
    const QImage &img = cell.surface();
    // Columns 39 to 51 are the fourth position, 3 * 13 up to 4 * 13.
    for (int y = 0; y < img.height(); ++y)
        for (int x = 39; x < 52; ++x)
            QVERIFY(classify(img.pixel(x, y), cell) != Pixel::Lit);
}

// Digits that do not fit are dropped from the left without any mark: 123 in two positions reads
// 23.
void TstKDegit::shouldShowOnlyTheLastKetaCharacters()
{
    K_Degit cell;
    cell.setKeta(2);
    cell.setValue(123);
    QCOMPARE(cell.width(), 26);
    QCOMPARE(readCell(cell), QStringLiteral("23"));
}

// A count outside 1 to 15 becomes the default 4 and not the nearest bound, so 16 gives 4 rather
// than 15.
void TstKDegit::shouldCorrectKetaAndResize_data()
{
    QTest::addColumn<int>("keta");
    QTest::addColumn<int>("stored");
    QTest::newRow("0") << 0 << 4;
    QTest::newRow("16") << 16 << 4;
    QTest::newRow("-3") << -3 << 4;
    QTest::newRow("1") << 1 << 1;
    QTest::newRow("15") << 15 << 15;
}

void TstKDegit::shouldCorrectKetaAndResize()
{
    QFETCH(int, keta);
    QFETCH(int, stored);
    K_Degit cell;
    // Starting from 7 shows that a refused count falls back to 4 instead of keeping the previous
    // one.
    cell.setKeta(7);
    cell.setKeta(qint16(keta));
    QCOMPARE(cell.Keta(), qint16(stored));
    QCOMPARE(cell.size(), QSize(13 * stored, 20));
    QCOMPARE(cell.surface().size(), cell.size());
    QCOMPARE(readCell(cell), QString(stored, u' ')); // redrawn: unlit 8s everywhere
}

// The corrections are not symmetric. Shift is held between 0 and Keta - 1, while too large a zero
// mode drops to 0 and negative zero modes and fills are stored as given. Other tests rely on this,
// for example by setting zero mode -1 to switch the zero rule off.
void TstKDegit::shouldCorrectTheSetters()
{
    K_Degit cell;
    cell.setFillZero(9);
    QCOMPARE(cell.FillZero(), qint16(4));
    cell.setFillZero(-2); // below 0 is not raised
    QCOMPARE(cell.FillZero(), qint16(-2));
    cell.setShift(7);
    QCOMPARE(cell.Shift(), qint16(3));
    cell.setShift(-2);
    QCOMPARE(cell.Shift(), qint16(0));
    cell.setZeroMode(4);
    QCOMPARE(cell.ZeroMode(), qint16(0));
    cell.setZeroMode(3);
    QCOMPARE(cell.ZeroMode(), qint16(3));
    cell.setZeroMode(-1);
    QCOMPARE(cell.ZeroMode(), qint16(-1));
    cell.setDegitStyle(9); // stored unchanged, drawn as face A
    QCOMPARE(cell.DegitStyle(), qint16(9));
    QCOMPARE(cell.currentFont().face(), DegitFaceId::A);
    cell.setKeta(2);
    cell.setShift(5);
    // The upper bound follows the current Keta: 5 becomes 1 with two positions, where 7 became 3
    // with four.
    QCOMPARE(cell.Shift(), qint16(1));
}

// Widths are four positions of 13, 17, 19 and 11 pixels for classes 0 to 3. Class 3 is the
// smallest, so the size does not grow with the number.
void TstKDegit::shouldCorrectDegitSizeAndResize_data()
{
    QTest::addColumn<int>("sizeClass");
    QTest::addColumn<int>("stored");
    QTest::addColumn<QSize>("size");
    QTest::newRow("7") << 7 << 0 << QSize(52, 20);
    QTest::newRow("-1") << -1 << 0 << QSize(52, 20);
    QTest::newRow("1") << 1 << 1 << QSize(68, 26);
    QTest::newRow("2") << 2 << 2 << QSize(76, 29);
    QTest::newRow("3") << 3 << 3 << QSize(44, 15);
}

void TstKDegit::shouldCorrectDegitSizeAndResize()
{
    QFETCH(int, sizeClass);
    QFETCH(int, stored);
    QFETCH(QSize, size);
    K_Degit cell;
    // Starts from class 2 so that falling back to class 0 has to change the size.
    cell.setDegitSize(2);
    cell.setValue(4321);
    cell.setDegitSize(qint16(sizeClass));
    QCOMPARE(cell.DegitSize(), qint16(stored));
    QCOMPARE(cell.size(), size);
    constexpr int points[] = {18, 24, 27, 14};
    QCOMPARE(degitSizeClass(cell.DegitSize()).pointSize, points[stored]);
    // The value outlives the change of size and is redrawn in the new font.
    QCOMPARE(readCell(cell), QStringLiteral("4321"));
}

// A reset draws without the rules and yet keeps them. Under shift 2 the eights would have moved
// left, and under zero mode 1 the empty text would have shown a 0; instead the cell reads all
// eights, then blank, with the three rules unchanged. The value itself is replaced by what was
// drawn.
void TstKDegit::shouldResetToAllLitOrBlank()
{
    K_Degit cell;
    cell.setZeroMode(1);
    cell.setShift(2);
    cell.setFillZero(3);
    cell.ResetDegit(true);
    QCOMPARE(readCell(cell), QStringLiteral("8888"));
    QVERIFY(cell.Value() == DegitValue(QStringLiteral("8888")));
    QCOMPARE(cell.ZeroMode(), qint16(1));
    QCOMPARE(cell.Shift(), qint16(2));
    QCOMPARE(cell.FillZero(), qint16(3));

    cell.ResetDegit(false);
    QCOMPARE(readCell(cell), QStringLiteral("    "));
    QVERIFY(cell.Value() == DegitValue(QString()));
    QCOMPARE(cell.ZeroMode(), qint16(1));
}

// After a reset the surface and the stored rules disagree, and any later redraw settles it in
// favour of the rules: the empty value under zero mode 1 turns from blank into 0.
void TstKDegit::shouldApplyRestoredRulesAfterReset()
{
    K_Degit cell;
    cell.setZeroMode(1);
    cell.ResetDegit(false);
    QCOMPARE(readCell(cell), QStringLiteral("    "));
    cell.setDegitForeColor(0x0000FF); // a redraw applies the restored rule
    QCOMPARE(readCell(cell), QStringLiteral("   0"));
}

void TstKDegit::shouldNotRedrawOnRuleSetters()
{
    K_Degit cell;
    cell.setValue(5);
    // A copy, not a reference: QImage shares its pixels until one side is written, so this keeps
    // the old picture even if the cell draws again.
    const QImage before = cell.surface();
    cell.setFillZero(3);
    cell.setShift(1);
    cell.setZeroMode(3);
    cell.setUserSet(false);
    QCOMPARE(cell.surface(), before);
    QCOMPARE(readCell(cell), QStringLiteral("   5"));
    // Giving a cell the value it already has must still redraw, since this is how stored rules
    // reach the surface. Skipping equal values would leave the 5 unfilled and unshifted.
    cell.setValue(cell.Value());
    QCOMPARE(readCell(cell), QStringLiteral("005 "));
}

void TstKDegit::shouldRedrawOnColourAndStyle()
{
    K_Degit cell;
    cell.setValue(12);
    cell.setBaseForeColor(0x111111);
    QCOMPARE(readCell(cell), QStringLiteral("  12"));
    // The first position of "  12" is blank, so the probe of its segment a must show the new unlit
    // colour exactly.
    QCOMPARE(cell.surface().pixel(cell.currentFont().probe(SegA) + QPoint(0, -1)), rgbFromColour(0x111111));
    cell.setBackColor(0x000000);
    QCOMPARE(cell.surface().pixel(0, 0), rgbFromColour(0x000000));
    cell.setDegitStyle(2);
    QCOMPARE(cell.currentFont().face(), DegitFaceId::C);
    QCOMPARE(readCell(cell), QStringLiteral("  12"));
}

// Three styles, four size classes and two drawing configurations make 24 rows.
void TstKDegit::shouldDrawGlyphsInsideTheUnlitEight_data()
{
    QTest::addColumn<int>("style");
    QTest::addColumn<int>("sizeClass");
    QTest::addColumn<bool>("bold");
    for (int style = 0; style < 3; ++style)
        for (int cls = 0; cls < 4; ++cls)
            for (bool bold : {true, false})
                QTest::addRow("style %d class %d %s", style, cls, bold ? "bold" : "spaced") << style << cls << bold;
}

// Draws a blank cell once as the reference and compares every glyph with it pixel by pixel. A
// pixel that differs must be one that was not plain back colour in the reference, so lit digits
// cannot spill outside the unlit eight.
void TstKDegit::shouldDrawGlyphsInsideTheUnlitEight()
{
    QFETCH(int, style);
    QFETCH(int, sizeClass);
    QFETCH(bool, bold);
    // The bold configuration has no extra spacing, the other adds 1; both are passed in, so the
    // result does not hang on the system's own choice.
    const DegitDrawingConfig config{bold ? 0 : 1, bold};
    K_Degit cell(config);
    cell.setDegitStyle(qint16(style));
    cell.setDegitSize(qint16(sizeClass));
    cell.setKeta(3);
    cell.ResetDegit(false);
    const QImage unlit = cell.surface();
    cell.setZeroMode(-1); // no zero rule: "0" is lit too
    // With three positions, a shift of 1 moves a single character from the last one to the middle
    // one.
    cell.setShift(1);

    const QString glyphs = QStringLiteral("0123456789-");
    for (QChar c : glyphs) {
        // One character in the middle position.
        cell.setValue(QString(c));
        QCOMPARE(readCell(cell), QStringLiteral(" ") + c + u' ');
        const QImage &lit = cell.surface();
        int litPixels = 0;
        for (int y = 0; y < lit.height(); ++y) {
            for (int x = 0; x < lit.width(); ++x) {
                if (lit.pixel(x, y) == unlit.pixel(x, y))
                    continue;
                ++litPixels;
                // Every changed pixel lies on the unlit 8 of the middle position.
                QVERIFY2(classify(unlit.pixel(x, y), cell) != Pixel::Back,
                         qPrintable(QStringLiteral("%1 at %2,%3").arg(c).arg(x).arg(y)));
                // The middle position covers x from one pitch up to, but not including, two; its
                // neighbours must stay untouched.
                QVERIFY(x >= cell.currentFont().pitch() && x < 2 * cell.currentFont().pitch());
            }
        }
        // Without this a glyph that changed no pixel would pass the loop unchecked.
        QVERIFY(litPixels > 0);
    }
}

// The narrower advance of 12 plus the extra 1 gives the pitch of 13, so the cell keeps its width
// of 4 * 13 = 52.
void TstKDegit::shouldFillTheCellWithTheOtherDrawingConfig()
{
    K_Degit cell(DegitDrawingConfig{1, false});
    cell.setValue(-1);
    QCOMPARE(cell.currentFont().advance(), 12);
    QCOMPARE(cell.currentFont().pitch(), 13);
    QCOMPARE(cell.width(), 52);
    QCOMPARE(readCell(cell), QStringLiteral("  -1"));
    QVERIFY(!cell.currentFont().bold());
}

void TstKDegit::shouldShowTheSurfaceWhenPainted()
{
    K_Degit cell;
    cell.setValue(345);
    // The grab is brought to RGB32 so that the two images compare by their pixels. The sizes agree
    // only at a device pixel ratio of 1.
    const QImage shown = cell.grab().toImage().convertToFormat(QImage::Format_RGB32);
    QCOMPARE(shown.size(), cell.surface().size());
    QCOMPARE(shown, cell.surface());
}

// The double-click goes through Qt's event delivery, so the widget's own mouse handling is what
// raises the signal.
void TstKDegit::shouldRaiseDblClick()
{
    K_Degit cell;
    cell.show();
    QSignalSpy spy(&cell, &K_Degit::DblClick);
    QTest::mouseDClick(&cell, Qt::LeftButton);
    QCOMPARE(spy.count(), 1);
}

// The id must be nonzero, differ between cells and stay the same through a resize, a show and the
// creation of a native window.
void TstKDegit::shouldKeepAStableHwnd()
{
    K_Degit a;
    K_Degit b;
    QVERIFY(a.hwnd() != 0);
    QVERIFY(a.hwnd() != b.hwnd());
    const qint32 id = a.hwnd();
    a.setKeta(3);
    a.show();
    QCOMPARE(a.hwnd(), id);
    // A cell inside a window keeps its id when the window system gives it a
    // native window.
    QWidget window;
    auto *child = new K_Degit(&window);
    const qint32 childId = child->hwnd();
    window.show();
    // Asking for winId makes Qt create the native window if there is none yet.
    child->winId();
    QCOMPARE(child->hwnd(), childId);
}

// The dialog's answer bypasses the setters' corrections and is stored even though the result is 0.
// The setters would have turned zero mode 9 into 0 and, with three positions, shift 12 into 2.
void TstKDegit::shouldStoreDialogValuesUnclamped()
{
    ScriptedDialog dialog;
    dialog.answer = {9, 12, -3};
    dialog.result = 0;
    K_Degit cell;
    cell.setKeta(3);
    cell.setZeroMode(2);
    cell.setShift(1);
    cell.setFillZero(3);
    cell.setValue(7);
    QCOMPARE(cell.ShowSetDlg(dialog.dialog()), 0);
    QCOMPARE(dialog.lastOwner, &cell);
    QCOMPARE(dialog.lastKeta, qint16(3));
    QCOMPARE(dialog.given.zeroMode, qint16(2));
    QCOMPARE(dialog.given.shift, qint16(1));
    QCOMPARE(dialog.given.fillZero, qint16(3));
    QCOMPARE(cell.ZeroMode(), qint16(9));
    QCOMPARE(cell.Shift(), qint16(12));
    QCOMPARE(cell.FillZero(), qint16(-3));
    // Redrawn with the new values: a shift beyond the digits leaves all unlit.
    QCOMPARE(readCell(cell), QStringLiteral("   "));
}

// A property is saved by comparison with its default, not because its setter was called: Keta 4
// and the number 0 leave the map empty.
void TstKDegit::shouldSaveOnlyWhatDiffers()
{
    K_Degit cell;
    QVERIFY(cell.saveProperties().isEmpty());
    cell.setKeta(4);
    cell.setValue(0);
    QVERIFY(cell.saveProperties().isEmpty());

    cell.setKeta(2);
    cell.setZeroMode(3);
    // Text "0" looks like the default number 0 but is a different value, so it has to be saved and
    // must come back as text.
    cell.setValue(QStringLiteral("0"));
    cell.setUserSet(false);
    cell.setBackColor(0x123456);
    const QVariantMap saved = cell.saveProperties();
    // QVariantMap keeps its keys sorted, so the expected list is in alphabetical order, not in the
    // order of the setters.
    QCOMPARE(saved.keys(),
             (QStringList{QStringLiteral("BackColor"), QStringLiteral("Keta"), QStringLiteral("UserSet"),
                          QStringLiteral("Value"), QStringLiteral("ZeroMode")}));
    QCOMPARE(saved.value(QStringLiteral("BackColor")).toUInt(), 0x123456u);
    QCOMPARE(saved.value(QStringLiteral("Value")).toString(), QStringLiteral("0"));

    K_Degit copy;
    copy.loadProperties(saved);
    QCOMPARE(copy.saveProperties(), saved);
    QVERIFY(copy.Value() == DegitValue(QStringLiteral("0")));
}

void TstKDegit::shouldLoadKeysOrDefaults()
{
    K_Degit cell;
    // Values other than the defaults come first, so that an absent key is seen to restore its
    // default rather than leave the old value.
    cell.setKeta(6);
    cell.setDegitStyle(2);
    cell.setValue(99);
    const QSize size = cell.size();
    cell.loadProperties({{QStringLiteral("Keta"), 3},
                         {QStringLiteral("Shift"), 9},
                         {QStringLiteral("BackColor"), 0x0000FF},
                         {QStringLiteral("Value"), 2.5}});
    QCOMPARE(cell.Keta(), qint16(3));
    // 9 becomes 2, which is the loaded Keta 3 less 1. Keta must be in force before Shift is
    // corrected; under the old Keta 6 the result would be 5.
    QCOMPARE(cell.Shift(), qint16(2));      // corrected as the setter does
    QCOMPARE(cell.DegitStyle(), qint16(0)); // absent: the default
    QVERIFY(cell.Value() == DegitValue(2.5));
    QCOMPARE(cell.BaseForeColor(), kUnlit);
    // Neither resized nor redrawn: the surface shows the new back colour.
    QCOMPARE(cell.size(), size);
    const QImage &img = cell.surface();
    for (int x = 0; x < img.width(); ++x)
        QCOMPARE(img.pixel(x, 10), rgbFromColour(0x0000FF));
}

// UserSet is read from the clicked cell. When it is off, the call returns 0 without opening the
// dialog, and the zero mode of all fifty cells stays 0.
void TstKDegit::shouldIgnoreDoubleClickWithoutUserSet()
{
    ScriptedDialog dialog;
    dialog.answer = {1, 1, 1};
    QWidget panel;
    // This vector owns the cells; the plain pointers beside it are what Degit_DblClick takes, and
    // they stay valid as long as the owners do.
    std::vector<std::unique_ptr<K_Degit>> owned;
    std::vector<K_Degit *> cells;
    for (int i = 0; i < 50; ++i) {
        owned.push_back(std::make_unique<K_Degit>());
        cells.push_back(owned.back().get());
        cells.back()->setValue(i);
    }
    cells[4]->setUserSet(false);
    QCOMPARE(Degit_DblClick(*cells[4], cells, &panel, dialog.dialog()), 0);
    QCOMPARE(dialog.calls, 0);
    QVERIFY(panel.isEnabled());
    for (K_Degit *c : cells)
        QCOMPARE(c->ZeroMode(), qint16(0));
}

// A confirmed answer given on one cell spreads its three rules to all fifty, while each cell keeps
// its own value and is redrawn. The panel is disabled while the dialog runs and enabled again
// afterwards.
void TstKDegit::shouldApplyConfirmedDialogToAllFifty()
{
    ScriptedDialog dialog;
    QWidget panel;
    dialog.panel = &panel;
    dialog.answer = {1, 1, 3};
    dialog.result = 1;
    std::vector<std::unique_ptr<K_Degit>> owned;
    std::vector<K_Degit *> cells;
    for (int i = 0; i < 50; ++i) {
        owned.push_back(std::make_unique<K_Degit>());
        cells.push_back(owned.back().get());
        cells.back()->setValue(i * 10);
    }
    // It is not in the list passed in, so it must keep its rules and its picture.
    K_Degit other; // a cell outside the fifty (the hidden one, a clock)
    other.setValue(5);

    QCOMPARE(Degit_DblClick(*cells[17], cells, &panel, dialog.dialog()), 1);
    QCOMPARE(dialog.calls, 1);
    QVERIFY(!dialog.panelEnabledDuringCall);
    QVERIFY(panel.isEnabled());
    for (int i = 0; i < 50; ++i) {
        K_Degit &c = *cells[std::size_t(i)];
        QCOMPARE(c.ZeroMode(), qint16(1));
        QCOMPARE(c.Shift(), qint16(1));
        QCOMPARE(c.FillZero(), qint16(3));
        QVERIFY(c.Value() == DegitValue(i * 10));
        // Redrawn with the rules: 0 shows 000, 10 shows 010, 490 shows 490.
        const QString expected = QStringLiteral("%1 ").arg(i * 10, 3, 10, QLatin1Char('0'));
        QCOMPARE(readCell(c), expected);
    }
    QCOMPARE(other.ZeroMode(), qint16(0));
    QCOMPARE(readCell(other), QStringLiteral("   5"));
}

// Cancelling stops the spread to the other cells but does not undo the clicked one, because the
// answer is stored there whatever the result.
void TstKDegit::shouldChangeOnlyTheClickedCellOnCancel()
{
    ScriptedDialog dialog;
    QWidget panel;
    dialog.answer = {2, 0, 2};
    dialog.result = 0;
    std::vector<std::unique_ptr<K_Degit>> owned;
    std::vector<K_Degit *> cells;
    for (int i = 0; i < 50; ++i) {
        owned.push_back(std::make_unique<K_Degit>());
        cells.push_back(owned.back().get());
        cells.back()->setValue(3);
    }
    QCOMPARE(Degit_DblClick(*cells[0], cells, &panel, dialog.dialog()), 0);
    QVERIFY(panel.isEnabled());
    QCOMPARE(cells[0]->ZeroMode(), qint16(2));
    QCOMPARE(cells[0]->FillZero(), qint16(2));
    // A fill of 2 makes 3 into 03, right-aligned in four positions; the redraw happens despite the
    // cancel.
    QCOMPARE(readCell(*cells[0]), QStringLiteral("  03"));
    for (int i = 1; i < 50; ++i) {
        QCOMPARE(cells[std::size_t(i)]->ZeroMode(), qint16(0));
        QCOMPARE(readCell(*cells[std::size_t(i)]), QStringLiteral("   3"));
    }
}

QTEST_MAIN(TstKDegit)
#include "tst_k_degit.moc"
