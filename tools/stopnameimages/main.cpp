// SPDX-License-Identifier: GPL-3.0-or-later
// Renders a sheet of stop names as the stop-name display shows them: names of
// 1, 2, 6, 8 and 9 full-width characters, without the prefix and with it in
// both prefix modes, in the Gothic and the Mincho face, regular and bold.
//
//   carnea-stopnameimages [output.png]     (default docs/images/stop-names.png)

#include "controls/chimeictl_c2.h"
#include "platform/savepicture.h"

#include <QApplication>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QTextStream>

#include <array>

using carnea::ChimeiCtl_C2;

namespace {

// Fills a grid in which each name takes three rows, one per prefix mode, and each look takes a
// column. A single display control is set up anew for every cell, given the name and grabbed as a
// pixmap, without being shown as a window. The tables of looks and prefix titles set the size of
// the sheet as well as the loops, so an added entry makes room for itself. The result or the
// failure is told on standard error.
struct Look
{
    const char *title;
    qint16 fontMode;
    bool bold;
};

constexpr std::array<Look, 4> kLooks{{
    {"Gothic", 0, false},
    {"Gothic bold", 0, true},
    {"Mincho", 1, false},
    {"Mincho bold", 1, true},
}};

// The position in this list is the mode number handed to setTsugiwaMode, so the order matters. The
// texts hold Japanese characters and are decoded as UTF-8, unlike the plain titles of the looks.
constexpr std::array<const char *, 3> kPrefixTitles{{"no prefix", "次は (small は)", "次は (same size)"}};

} // namespace

int main(int argc, char **argv)
{
    // Must precede the QApplication, which chooses its platform when it is built; a platform
    // already set in the environment wins.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    const QString out = args.size() > 1 ? args.at(1) : QStringLiteral("docs/images/stop-names.png");

    const QStringList names{
        QStringLiteral("港"),
        QStringLiteral("本町"),
        QStringLiteral("中央図書館前"),
        QStringLiteral("市立中央病院入口"),
        QStringLiteral("東京駅八重洲北口前"),
        QStringLiteral("高砂5丁目"),
        QStringLiteral("NHK前"),
    };

    constexpr int kLabelWidth = 250;
    constexpr int kGap = 10;
    constexpr int kHeader = 30;
    const int cellW = ChimeiCtl_C2::kWidth + kGap;
    const int cellH = ChimeiCtl_C2::kHeight + kGap;
    // Seven names in three modes give 21 rows.
    const int rows = static_cast<int>(names.size() * kPrefixTitles.size());
    QImage sheet(kLabelWidth + static_cast<int>(kLooks.size()) * cellW + kGap, kHeader + rows * cellH + kGap,
                 QImage::Format_RGB32);
    sheet.fill(QColor(40, 40, 40));

    QPainter p(&sheet);
    QFont labelFont;
    labelFont.setFamilies({QStringLiteral("IPAPGothic")});
    labelFont.setPixelSize(14);
    p.setFont(labelFont);
    p.setPen(QColor(230, 230, 230));
    for (std::size_t i = 0; i < kLooks.size(); ++i)
        p.drawText(QRect(kLabelWidth + static_cast<int>(i) * cellW, 0, cellW, kHeader),
                   Qt::AlignVCenter | Qt::AlignLeft, QString::fromLatin1(kLooks[i].title));

    // One control serves the whole sheet. The colour is set once, while everything that differs
    // between looks or modes is set again for each cell, so nothing is left from the cell before.
    ChimeiCtl_C2 display;
    display.setForeColor(0x80C0FF);
    int row = 0;
    for (const QString &name : names) {
        // row runs on across names and is not reset: the second name in mode 1 is row 4, and its
        // top lies at 30 + 4 * cellH.
        for (std::size_t mode = 0; mode < kPrefixTitles.size(); ++mode, ++row) {
            const int y = kHeader + row * cellH;
            // size() counts UTF-16 units, which for these names equals the characters: NHK前 gives
            // 4, counting Latin letters like the full-width ones.
            p.drawText(
                QRect(kGap, y, kLabelWidth - kGap, ChimeiCtl_C2::kHeight), Qt::AlignVCenter | Qt::AlignLeft,
                QStringLiteral("%1 (%2), %3").arg(name).arg(name.size()).arg(QString::fromUtf8(kPrefixTitles[mode])));
            for (std::size_t i = 0; i < kLooks.size(); ++i) {
                display.setTsugiwaMode(static_cast<qint16>(mode));
                display.setFontMode(kLooks[i].fontMode);
                display.setFontBold(kLooks[i].bold);
                // The prefix has its own font numbering: look mode 1 maps to 2 here, and mode 0
                // stays 0.
                display.setTsugiwaFontMode(kLooks[i].fontMode == 1 ? 2 : 0);
                display.setTsugiwaBold(kLooks[i].bold);
                display.SetChimei(name);
                // grab() renders the widget in its present state, so it has to follow the setters
                // and SetChimei.
                p.drawPixmap(kLabelWidth + static_cast<int>(i) * cellW, y, display.grab());
            }
        }
    }
    // Ends painting on the sheet before it is saved.
    p.end();

    QTextStream err(stderr);
    if (const carnea::FileWriteResult written = carnea::savePng(sheet, out); !written.ok()) {
        err << out << ": " << written.text() << "\n";
        return 1;
    }
    err << "wrote " << out << "\n";
    return 0;
}
