// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/base/messages.h"

#include "core/base/executablename.h"

#include <cstdio>

namespace carnea {
namespace {

// Sends each message box to one process-wide service pointer, with the standard-error service
// standing in while the pointer is null. showMessage() fills in a missing title and hands the box
// to the current service; the recorder puts itself in that place when built and restores the one
// it found when destroyed. The pointer is not owned, so an installed service must outlive its
// installation.
StderrMessageService &stderrService()
{
    static StderrMessageService service;
    return service;
}

MessageService *g_service = nullptr;

MessageAnswer firstAnswer(MessageButtons buttons)
{
    switch (buttons) {
    case MessageButtons::Ok:
    case MessageButtons::OkCancel:
        return MessageAnswer::Ok;
    case MessageButtons::YesNo:
    case MessageButtons::YesNoCancel:
        return MessageAnswer::Yes;
    case MessageButtons::RetryCancel:
        return MessageAnswer::Retry;
    }
    return MessageAnswer::Ok;
}

} // namespace

MessageService &MessageService::instance() { return g_service ? *g_service : stderrService(); }

void MessageService::install(MessageService *service) { g_service = service; }

MessageAnswer showMessage(const QString &text, const QString &title, MessageIcon icon, MessageButtons buttons)
{
    Message m{text, title.isEmpty() ? executableBaseName() : title, icon, buttons};
    return MessageService::instance().show(m);
}

MessageAnswer StderrMessageService::show(const Message &message)
{
    const QByteArray text = message.text.toUtf8();
    // The title and the icon are not written.
    std::fprintf(stderr, "%s\n", text.constData());
    return firstAnswer(message.buttons);
}

RecordingMessageService::RecordingMessageService()
    : m_previous(g_service)
{
    // m_previous was read in the initialiser list, before this call replaces the pointer.
    install(this);
}

// Recorders that overlap must end in reverse order of creation, or an outdated pointer is put
// back.
RecordingMessageService::~RecordingMessageService() { install(m_previous); }

MessageAnswer RecordingMessageService::show(const Message &message)
{
    m_messages.push_back(message);
    if (m_answers.empty())
        return firstAnswer(message.buttons);
    MessageAnswer a = m_answers.front();
    m_answers.pop_front();
    return a;
}

} // namespace carnea
