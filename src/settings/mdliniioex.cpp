// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/mdliniioex.h"

#include "core/base/installation.h"
#include "core/settings/in4format.h"
#include "core/base/messages.h"
#include "core/io/regularfile.h"
#include "core/io/writefile.h"
#include "core/io/cp932.h"
#include "core/settings/settingsstore.h"
#include "core/settings/storabletext.h"
#include "settings/boardlooktarget.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <cerrno>
#include <cstdio>

namespace carnea {
namespace {

// The order in which the options are put back. It follows the dialog's
// pages; within the sound page the playback buttons come before the choice
// buttons they depend on.
using RestoreList = std::initializer_list<Field::Id>;
const RestoreList kRestoreOrder[] = {
    // The data folders: Text2(0), Text2(1).
    {Field::FareDataDir, Field::AnnounceDataDir},
    // Labels and panels: Check1, Command5(0..2), Combo2, Check2, Option3(0),
    // (1), (7), (6), (3), (2), (4), (5), txtSelectPanel(0..2).
    {Field::UseSeiriNumAuto, Field::SeiriNumColorOff, Field::SeiriNumColorOn1, Field::SeiriNumColorOn2,
     Field::SeiriNumStyle, Field::SeiriNumZeroPad, Field::PanelAuto, Field::PanelIndividual, Field::PanelOffBuiltIn,
     Field::PanelOffUser, Field::PanelOn1BuiltIn, Field::PanelOn1User, Field::PanelOn2BuiltIn, Field::PanelOn2User,
     Field::PanelOffFile, Field::PanelOn1File, Field::PanelOn2File},
    // Digit cells and information digits: Command8(0..2), Check3(0),
    // Combo4(0), Check3(4), Check3(1), Combo4(1), Check3(2), Combo4(2),
    // Check3(3), Combo4(4), Combo4(3).
    {Field::DegitBackColor, Field::DegitBaseForeColor, Field::DegitLitColor, Field::InfoStopOrderOn,
     Field::InfoStopOrderCell, Field::InfoStopOrderFromZero, Field::InfoSeiriNumOn, Field::InfoSeiriNumCell,
     Field::InfoRouteOn, Field::InfoRouteCell, Field::InfoColumnOn, Field::InfoColumnNo, Field::InfoColumnCell},
    // The stop-name display: Command9(0), Command9(1), Combo3, Check4,
    // Combo6, Command9(2), Combo5, Check5.
    {Field::ChimeiBackColor, Field::ChimeiForeColor, Field::ChimeiFontMode, Field::ChimeiFontBold,
     Field::ChimeiTsugiwaMode, Field::ChimeiTsugiwaColor, Field::ChimeiTsugiwaFontMode, Field::ChimeiTsugiwaBold},
    // Sounds: txtSelectSound(0), (1), Option6(0), (1), Option2(0), (1),
    // txtSelectSound(7), Combo1, txtSelectSound(8..10), Option7(0), (1),
    // Option2(2), (3), txtSelectSound(3..6).
    {Field::SndRouteSet, Field::SndReset, Field::SndStepSync, Field::SndStepAsync, Field::SndStepFixed,
     Field::SndStepByColumn, Field::SndStepFile, Field::SndStepColumn, Field::SndStepFile1, Field::SndStepFile2,
     Field::SndStepFile3, Field::SndAnnSync, Field::SndAnnAsync, Field::SndAnnFixed, Field::SndAnnByFlag,
     Field::SndAnnFile, Field::SndAnnFile1, Field::SndAnnFile2, Field::SndAnnFile3},
    // Ticket preview, plug-in and date: chkUseSeiriPrev, txtSeiriPlgDir,
    // Option4(0..2), Label10.
    {Field::UseSeiriPrev, Field::SeiriPlgPath, Field::DateOnPrint, Field::DateAtRouteSet, Field::DateFixed,
     Field::FixedDate},
};

enum RestorePhase { Folders, Labels, Digits, StopName, Sounds, Tickets };

ErrorNumber writeErrorNumber(int err)
{
    switch (err) {
    case ENOSPC:
    case EFBIG:
    case EDQUOT:
        return ErrorNumber::DiskFull;
    case EACCES:
    case EPERM:
    case EROFS:
        return ErrorNumber::PermissionDenied;
    case ENOENT:
    case ENOTDIR:
        return ErrorNumber::PathNotFound;
    default:
        return ErrorNumber::DeviceIO;
    }
}

QString withPath(ErrorNumber number, const QString &path)
{
    return AppError::standardDescription(number) + QStringLiteral(" (%1)").arg(QDir::toNativeSeparators(path));
}

} // namespace

// ---------------------------------------------------------------------------
// Where the file lies

IniFileLocation IniFileLocation::standard()
{
    // The base name the program was started by, as its title.
    const Installation program = Installation::current();
    const QString name = program.baseName() + QStringLiteral(".in4");
    IniFileLocation location;
    location.besideProgram = QDir(program.programDir()).filePath(name);
    location.besideAllowed = program.keepsSettingsBesideProgram();
    const QString config = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    if (!config.isEmpty())
        location.userConfig = QDir(config).filePath(QStringLiteral("carnea/") + name);
    return location;
}

QString IniFileLocation::pathToWrite() const
{
    if (userConfig.isEmpty())
        return besideProgram;
    if (!besideAllowed)
        return userConfig;
    const QFileInfo folder(QFileInfo(besideProgram).absolutePath());
    return folder.isDir() && folder.isWritable() ? besideProgram : userConfig;
}

QString IniFileLocation::pathToRead() const
{
    const QString first = pathToWrite();
    const QString second = first == besideProgram ? userConfig : besideProgram;
    for (const QString &path : {first, second}) {
        // Anything by that name counts: a folder or a FIFO in its place is
        // reported by the read, not passed over.
        if (!path.isEmpty() && QFileInfo(path).exists())
            return path;
    }
    return QString();
}

// ---------------------------------------------------------------------------

void showIniError(const AppError &error, const QString &note)
{
    QString text = error.codeText();
    if (!note.isEmpty())
        text += QStringLiteral("\r\n") + note;
    showMessage(text, QString(), MessageIcon::None, MessageButtons::Ok);
}

mdlIniIoEx::mdlIniIoEx(SettingsStore &store, BoardLookTarget &look, IniWindows &windows, IniFileLocation location)
    : m_store(store)
    , m_look(look)
    , m_windows(windows)
    , m_location(std::move(location))
{
}

// ---------------------------------------------------------------------------
// Saving

void mdlIniIoEx::SaveIniInfo()
{
    try {
        // The fifty cells' own settings.
        m_records.DegitSetInfo = m_look.cellSettings();
        // The options, the control panel and the display window as they
        // stand now; the colour dialog's custom colours.
        GetOptionInfo(m_records);
        m_records.CustColors = m_store.record().CustColors;
        m_records.ctrlDataInfo = m_windows.GetCtrlDataInfo();
        m_records.formInfo = m_windows.GetFormInfo();
        m_records.CellCount = kFareCellCount;
        // A file that failed to load is kept before anything replaces it.
        const QString path = m_location.pathToWrite();
        keepFailedFileAside(path);
        // The new file replaces the old one only when it is complete.
        writeFile(path, in4::write(m_records));
        reportLossyTexts(m_records);
    } catch (const AppError &error) {
        showIniError(error);
    }
}

void mdlIniIoEx::reportLossyTexts(const SettingsRecord &record)
{
    // The dialog refuses such texts where they are entered; one that came
    // another way is still not turned into "?" without a word.
    QStringList lossy;
    for (int field = 0; field < kSettingsFieldCount; ++field) {
        if (!settingsField(field).isText())
            continue;
        const QString characters = cp932::unencodableCharacters(textOf(record, field));
        if (!characters.isEmpty())
            lossy << settingsField(field).name + QStringLiteral("：") + describeCharacters(characters);
    }
    if (lossy.isEmpty())
        return;
    showMessage(QStringLiteral("設定ファイルに保存できない文字は「?」として保存されました。\r\n")
                    + lossy.join(QStringLiteral("\r\n")),
                QString(), MessageIcon::Exclamation, MessageButtons::Ok);
}

void mdlIniIoEx::GetOptionInfo(SettingsRecord &record) const
{
    const SettingsRecord &live = m_store.record();
    record.dataDirInfo = live.dataDirInfo;
    record.panelInfo = live.panelInfo;
    record.degitInfo = live.degitInfo;
    record.chimeiInfo = live.chimeiInfo;
    record.soundInfo = live.soundInfo;
    record.seirikenInfo = live.seirikenInfo;
}

void mdlIniIoEx::writeFile(const QString &path, const QByteArray &bytes)
{
    if (path.isEmpty())
        throw AppError(ErrorNumber::BadFileNameOrNumber);
    const QString folder = QFileInfo(path).absolutePath();
    if (path == m_location.userConfig && !QDir().mkpath(folder))
        throw AppError(ErrorNumber::PathNotFound, withPath(ErrorNumber::PathNotFound, folder));
    const FileWriteResult written = writeFileSafely(path, bytes);
    if (written.ok())
        return;
    const ErrorNumber n = written.error == FileWriteResult::Error::NotRegular ? ErrorNumber::PathFileAccess
                                                                              : writeErrorNumber(written.sysErrno);
    throw AppError(n, withPath(n, path));
}

QString mdlIniIoEx::failedFileName(const QString &path) { return path + QStringLiteral(".bad"); }

void mdlIniIoEx::keepFailedFileAside(const QString &target)
{
    if (m_failedFile.isEmpty())
        return;
    // The file itself, where the links lead; when the save goes elsewhere, or
    // the file is gone meanwhile, nothing needs keeping.
    const QString failed = QFileInfo(m_failedFile).canonicalFilePath();
    if (failed.isEmpty() || failed != QFileInfo(target).canonicalFilePath() || !QFileInfo(failed).isFile()) {
        m_failedFile.clear();
        return;
    }
    const QString bad = failedFileName(failed);
    // rename() replaces an older kept file; the one that failed stays whole.
    if (std::rename(QFile::encodeName(failed).constData(), QFile::encodeName(bad).constData()) != 0) {
        const ErrorNumber n = writeErrorNumber(errno);
        throw AppError(n, withPath(n, bad));
    }
    m_failedFile.clear();
}

// ---------------------------------------------------------------------------
// Loading

bool mdlIniIoEx::LoadIniInfo()
{
    // Find the file: none is no failure, the start-up state stands.
    const QString path = m_location.pathToRead();
    if (path.isEmpty())
        return false;
    try {
        // Read it whole into the records; a file short of its layout is
        // damaged and nothing of it is applied.
        const QByteArray bytes = readFile(path);
        if (bytes.isNull())
            return false;
        const in4::RawFile raw = in4::readRaw(bytes);
        if (!raw.complete)
            throw AppError(ErrorNumber::InputPastEnd, withPath(ErrorNumber::InputPastEnd, path));
        SettingsRecord records = m_store.record();
        in4::applyRawValues(raw.values, records);
        // The count of item 10 is read and not used: always fifty cells.
        records.CellCount = kFareCellCount;
        m_records = records;
        m_store.record().CustColors = m_records.CustColors;
        m_store.record().DegitSetInfo = m_records.DegitSetInfo;

        // The board: blank cells in the saved colours, the stop-name display.
        m_look.showLoadedSettings(m_records);
        // The options, the control panel, the display window.
        SetOptionInfo(m_records);
        m_windows.SetCtrlDataInfo(m_records.ctrlDataInfo);
        m_windows.SetFormInfo(m_records.formInfo);
        m_store.record().formInfo = m_records.formInfo;
        // Every option applied to the display (SetProp).
        m_look.applyOptions(m_store.record());
    } catch (const AppError &error) {
        showIniError(error, rememberFailedFile(path));
        return false;
    } catch (const std::exception &error) {
        showIniError(AppError(ErrorNumber::DeviceIO, QString::fromLocal8Bit(error.what())), rememberFailedFile(path));
        return false;
    }
    return true;
}

QString mdlIniIoEx::rememberFailedFile(const QString &path)
{
    // A folder, FIFO or device by the file's name is never replaced, and a
    // file in the other place than the one saved to is not touched: there
    // is nothing to keep.
    if (!QFileInfo(path).isFile()
        || QFileInfo(path).absoluteFilePath() != QFileInfo(m_location.pathToWrite()).absoluteFilePath())
        return QString();
    m_failedFile = path;
    return QStringLiteral("このファイルは、次に設定を保存する前に %1 として残します。")
        .arg(QFileInfo(failedFileName(QFileInfo(path).canonicalFilePath())).fileName());
}

QByteArray mdlIniIoEx::readFile(const QString &path)
{
    const FileReadResult read = readRegularFile(path, in4::kLargestFileSize);
    switch (read.error) {
    case FileReadError::None:
        return read.data.isNull() ? QByteArray("") : read.data;
    case FileReadError::NotFound:
        // Gone since it was looked for, or a name that is no file name.
        return QByteArray();
    case FileReadError::NotRegular:
        throw AppError(ErrorNumber::PathFileAccess, withPath(ErrorNumber::PathFileAccess, path));
    case FileReadError::PermissionDenied:
        throw AppError(ErrorNumber::PermissionDenied, withPath(ErrorNumber::PermissionDenied, path));
    case FileReadError::TooLarge:
        throw AppError(ErrorNumber::BadFileMode, withPath(ErrorNumber::BadFileMode, path));
    case FileReadError::ReadFailed:
        break;
    }
    throw AppError(ErrorNumber::DeviceIO, withPath(ErrorNumber::DeviceIO, path));
}

void mdlIniIoEx::SetOptionInfo(const SettingsRecord &record)
{
    const auto restore = [&](RestorePhase phase) {
        for (const int field : kRestoreOrder[phase]) {
            if (settingsField(field).isText())
                restoreText(field, textOf(record, field));
            else
                restoreField(field, numberOf(record, field));
        }
    };
    restore(Folders);
    restore(Labels);
    m_look.reapplyBacklight();
    restore(Digits);
    restore(StopName);
    restore(Sounds);
    restore(Tickets);
    m_windows.SetPlgin(m_store.record().seirikenInfo.SeiriPlgPath);
}

void mdlIniIoEx::restoreField(int field, qint64 value)
{
    const SettingsField &f = settingsField(field);
    if (f.kind == FieldKind::Option) {
        if (!isChosen(Option(value))) {
            m_store.set(field, kNotChosen);
            return;
        }
        // Choosing a button takes the choice from the others of its group.
        for (int other : settingsOptionGroup(field))
            if (other != field)
                m_store.set(other, kNotChosen);
        m_store.set(field, kChosen);
        return;
    }
    if (!f.accepts(value))
        throw AppError(ErrorNumber::InvalidPropertyValue,
                       AppError::standardDescription(ErrorNumber::InvalidPropertyValue)
                           + QStringLiteral(" (%1 = %2)").arg(f.name).arg(value));
    m_store.set(field, value);
}

void mdlIniIoEx::restoreText(int field, const QString &text) { m_store.setText(field, text); }

} // namespace carnea
