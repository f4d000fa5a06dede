// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/windowdecoration.h"

#include <QGuiApplication>
#include <QWidget>

#if defined(CARNEA_HAVE_XCB) && QT_CONFIG(xcb)
#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#endif

namespace carnea {

#if defined(CARNEA_HAVE_XCB) && QT_CONFIG(xcb)
namespace {

// The Motif window manager hints: which of the fields below are given, the
// functions the window offers and the decorations it asks for.
constexpr uint32_t kHintsFunctions = 1u << 0;
constexpr uint32_t kHintsDecorations = 1u << 1;
constexpr uint32_t kFunctionMove = 1u << 2;
constexpr uint32_t kDecorationBorder = 1u << 1;
constexpr uint32_t kDecorationTitle = 1u << 3;

xcb_connection_t *x11Connection()
{
    auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

xcb_intern_atom_cookie_t askForAtom(xcb_connection_t *connection, const char *name)
{
    return xcb_intern_atom(connection, 0, uint16_t(std::strlen(name)), name);
}

xcb_atom_t answeredAtom(xcb_connection_t *connection, xcb_intern_atom_cookie_t cookie)
{
    xcb_intern_atom_reply_t *reply = xcb_intern_atom_reply(connection, cookie, nullptr);
    if (!reply)
        return XCB_ATOM_NONE;
    const xcb_atom_t result = reply->atom;
    std::free(reply);
    return result;
}

xcb_atom_t atom(xcb_connection_t *connection, const char *name)
{
    return answeredAtom(connection, askForAtom(connection, name));
}

} // namespace

void askForTitleAndBorderOnly(QWidget &window)
{
    xcb_connection_t *connection = x11Connection();
    if (!connection)
        return;
    const xcb_atom_t hintsAtom = atom(connection, "_MOTIF_WM_HINTS");
    if (hintsAtom == XCB_ATOM_NONE)
        return;
    // flags, functions, decorations, input mode, status
    const uint32_t hints[5] = {kHintsFunctions | kHintsDecorations, kFunctionMove, kDecorationBorder | kDecorationTitle,
                               0, 0};
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, xcb_window_t(window.winId()), hintsAtom, hintsAtom, 32, 5,
                        hints);
    xcb_flush(connection);
}

IconProperty::IconProperty()
{
    xcb_connection_t *connection = x11Connection();
    if (!connection)
        return;
    m_connection = connection;
    m_request = askForAtom(connection, "_NET_WM_ICON").sequence;
    // Sent now, so that the answer is there when the first icon is put.
    xcb_flush(connection);
}

IconProperty::~IconProperty()
{
    if (m_connection && !m_answered)
        xcb_discard_reply(static_cast<xcb_connection_t *>(m_connection), m_request);
}

bool IconProperty::put(QWidget &window, const quint32 *values, qsizetype count)
{
    auto *connection = static_cast<xcb_connection_t *>(m_connection);
    if (!connection || connection != x11Connection() || count <= 0)
        return false;
    if (!m_answered) {
        m_atom = answeredAtom(connection, xcb_intern_atom_cookie_t{m_request});
        m_answered = true;
    }
    // The server refuses a longer request (its limit counts 4-byte units);
    // Qt then leaves the window without an icon too.
    if (quint64(count) >= quint64(xcb_get_maximum_request_length(connection)))
        return false;
    if (m_atom == XCB_ATOM_NONE)
        return false;
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, xcb_window_t(window.winId()), m_atom,
                        XCB_ATOM_CARDINAL, 32, uint32_t(count), values);
    // Qt gives a window the application's icon when that changes unless the
    // window has an icon of its own; this one has.
    window.setAttribute(Qt::WA_SetWindowIcon);
    return true;
}

#else

void askForTitleAndBorderOnly(QWidget &window)
{
    // The window flags the dialog was made with are the whole request here.
    Q_UNUSED(window);
}

IconProperty::IconProperty() = default;

IconProperty::~IconProperty() = default;

bool IconProperty::put(QWidget &window, const quint32 *values, qsizetype count)
{
    Q_UNUSED(window);
    Q_UNUSED(values);
    Q_UNUSED(count);
    return false;
}

#endif

} // namespace carnea
