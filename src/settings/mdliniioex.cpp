#include "settings/mdliniioex.h"

#include "controls/chimeictl_c2.h"
#include "controls/k_degit.h"
#include "core/base/executablename.h"
#include "core/settings/in4format.h"
#include "core/base/messages.h"
#include "core/io/regularfile.h"
#include "core/io/writefile.h"
#include "core/settings/settingsstore.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <cerrno>

namespace carnea {
namespace {

// The order in which the options are put back, by control. It follows the
// dialog's pages; within the sound page the playback buttons come before the
// choice buttons they depend on.
const char *const kRestoreOrder[][20] = {
    // The data folders.
    {"Text2(0)", "Text2(1)"},
    // Labels and panels.
    {"Check1", "Command5(0)", "Command5(1)", "Command5(2)", "Combo2", "Check2", "Option3(0)", "Option3(1)",
     "Option3(7)", "Option3(6)", "Option3(3)", "Option3(2)", "Option3(4)", "Option3(5)", "txtSelectPanel(0)",
     "txtSelectPanel(1)", "txtSelectPanel(2)"},
    // Digit cells and information digits.
    {"Command8(0)", "Command8(1)", "Command8(2)", "Check3(0)", "Combo4(0)", "Check3(4)", "Check3(1)",
     "Combo4(1)", "Check3(2)", "Combo4(2)", "Check3(3)", "Combo4(4)", "Combo4(3)"},
    // The stop-name display.
    {"Command9(0)", "Command9(1)", "Combo3", "Check4", "Combo6", "Command9(2)", "Combo5", "Check5"},
    // Sounds.
    {"txtSelectSound(0)", "txtSelectSound(1)", "Option6(0)", "Option6(1)", "Option2(0)", "Option2(1)",
     "txtSelectSound(7)", "Combo1", "txtSelectSound(8)", "txtSelectSound(9)", "txtSelectSound(10)",
     "Option7(0)", "Option7(1)", "Option2(2)", "Option2(3)", "txtSelectSound(3)", "txtSelectSound(4)",
     "txtSelectSound(5)", "txtSelectSound(6)"},
    // Ticket preview, plug-in and date.
    {"chkUseSeiriPrev", "txtSeiriPlgDir", "Option4(0)", "Option4(1)", "Option4(2)", "Label10"},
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
    QString base = executableBaseName();
    if (base.isEmpty())
        base = QStringLiteral("carnea");
    const QString name = base + QStringLiteral(".in4");
    IniFileLocation location;
    location.besideProgram = QDir(QCoreApplication::applicationDirPath()).filePath(name);
    const QString config = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    if (!config.isEmpty())
        location.userConfig = QDir(config).filePath(QStringLiteral("carnea/") + name);
    return location;
}

QString IniFileLocation::pathToWrite() const
{
    if (userConfig.isEmpty())
        return besideProgram;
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

void showIniError(const AppError &error)
{
    showMessage(error.codeText(), QString(), MessageIcon::None, MessageButtons::Ok);
}

mdlIniIoEx::mdlIniIoEx(SettingsStore &store, IniCells cells, IniWindows &windows, IniFileLocation location)
    : m_store(store)
    , m_cells(cells)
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
        collectCells();
        // The options, the control panel and the display window as they
        // stand now; the colour dialog's custom colours.
        GetOptionInfo(m_records);
        m_records.CustColors = m_store.record().CustColors;
        m_records.ctrlDataInfo = m_windows.GetCtrlDataInfo();
        m_records.formInfo = m_windows.GetFormInfo();
        m_records.CellCount = kFareCellCount;
        // The new file replaces the old one only when it is complete.
        writeFile(m_location.pathToWrite(), in4::write(m_records));
    } catch (const AppError &error) {
        showIniError(error);
    }
}

void mdlIniIoEx::collectCells()
{
    for (int i = 0; i < kFareCellCount; ++i) {
        const K_Degit *cell = m_cells.fare[size_t(i)];
        if (!cell)
            continue;
        m_records.DegitSetInfo[size_t(i)] = DegitSetEntry{cell->Shift(), cell->ZeroMode(), cell->FillZero()};
    }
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
        applyCells();
        applyStopNameDisplay();
        // The options, the control panel, the display window.
        SetOptionInfo(m_records);
        m_windows.SetCtrlDataInfo(m_records.ctrlDataInfo);
        m_windows.SetFormInfo(m_records.formInfo);
        m_store.record().formInfo = m_records.formInfo;
        // Every option applied to the display.
        m_windows.SetProp();
    } catch (const AppError &error) {
        showIniError(error);
        return false;
    } catch (const std::exception &error) {
        showIniError(AppError(ErrorNumber::DeviceIO, QString::fromLocal8Bit(error.what())));
        return false;
    }
    return true;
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

void mdlIniIoEx::applyCells()
{
    const DegitInfo &d = m_records.degitInfo;
    for (int i = 0; i < kFareCellCount; ++i) {
        K_Degit *cell = m_cells.fare[size_t(i)];
        if (!cell)
            continue;
        const DegitSetEntry &e = m_records.DegitSetInfo[size_t(i)];
        cell->setZeroMode(e.ZeroMode);
        cell->setShift(e.Shift);
        cell->setFillZero(e.FillZero);
        cell->setBackColor(d.DegitBackColor);
        cell->setBaseForeColor(d.DegitBaseForeColor);
        cell->setDegitForeColor(d.DegitLitColor);
        cell->setValue(DegitValue(QStringLiteral(" ")));
    }
    for (K_Degit *cell : m_cells.clock) {
        if (!cell)
            continue;
        cell->setBackColor(d.DegitBackColor);
        cell->setBaseForeColor(d.DegitBaseForeColor);
        cell->setDegitForeColor(d.DegitLitColor);
    }
}

void mdlIniIoEx::applyStopNameDisplay()
{
    ChimeiCtl_C2 *c = m_cells.chimei;
    if (!c)
        return;
    const ChimeiInfo &i = m_records.chimeiInfo;
    c->setBackColor(i.ChimeiBackColor);
    c->setForeColor(i.ChimeiForeColor);
    c->setTsugiwaMode(i.ChimeiTsugiwaMode);
    c->setTsugiwaColor(i.ChimeiTsugiwaColor);
    c->setTsugiwaBold(i.ChimeiTsugiwaBold != 0);
    c->setTsugiwaFontMode(i.ChimeiTsugiwaFontMode);
    // The face and its weight follow with the options.
}

void mdlIniIoEx::SetOptionInfo(const SettingsRecord &record)
{
    const auto restore = [&](RestorePhase phase) {
        for (const char *control : kRestoreOrder[phase]) {
            if (!control)
                break;
            const int field = findSettingsControl(QString::fromLatin1(control));
            Q_ASSERT(field >= 0);
            if (settingsField(field).isText())
                restoreText(field, textOf(record, field));
            else
                restoreField(field, numberOf(record, field));
        }
    };
    restore(Folders);
    restore(Labels);
    m_windows.reapplyBacklight();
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

void mdlIniIoEx::restoreText(int field, const QString &text)
{
    m_store.setText(field, text);
}

} // namespace carnea
