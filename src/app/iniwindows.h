// SPDX-License-Identifier: GPL-3.0-or-later
// The windows' side of the settings file: the control panel's state and
// position (item 7), the display window's position (item 8), and the ticket
// plug-in of the restored path.
#pragma once

#include "settings/mdliniioex.h"

namespace carnea {

class FareOperation;
class Form1;
class frmCtl;
class PluginPage;
class SettingsStore;

class AppIniWindows : public IniWindows
{
public:
    AppIniWindows(SettingsStore &store, Form1 &board, frmCtl &ctl, FareOperation &fareOperation);

    CtrlDataInfo GetCtrlDataInfo() override;
    void SetCtrlDataInfo(const CtrlDataInfo &info) override;
    FormInfo GetFormInfo() override;
    void SetFormInfo(const FormInfo &info) override;
    void SetPlgin(const QString &path) override;

    // What SetPlgin reads the plug-in with (not owned).
    void setPluginPage(PluginPage *page) { m_pluginPage = page; }

private:
    SettingsStore &m_store;
    Form1 &m_board;
    frmCtl &m_ctl;
    FareOperation &m_fareOperation;
    PluginPage *m_pluginPage = nullptr;
};

} // namespace carnea
