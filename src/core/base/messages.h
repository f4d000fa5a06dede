// SPDX-License-Identifier: GPL-3.0-or-later
// The one message service of the program. Every modal message box goes
// through showMessage(); the application installs a service that shows a real
// box (platform/qtmessageservice.h), tests install a recorder that captures the
// box and answers it, command-line tools one that writes to standard error.
#pragma once

#include <QString>

#include <deque>
#include <vector>

namespace carnea {

enum class MessageIcon { None, Information, Exclamation, Critical, Question };
enum class MessageButtons { Ok, OkCancel, YesNo, YesNoCancel, RetryCancel };
enum class MessageAnswer { Ok, Cancel, Yes, No, Retry };

struct Message
{
    QString text;
    QString title;
    MessageIcon icon = MessageIcon::None;
    MessageButtons buttons = MessageButtons::Ok;
};

class MessageService
{
public:
    virtual ~MessageService() = default;
    virtual MessageAnswer show(const Message &message) = 0;

    // The installed service; a standard-error service until one is installed.
    static MessageService &instance();
    // Installs service (not owned) or, with nullptr, the standard-error one.
    static void install(MessageService *service);
};

// Shows a modal box through the installed service. An empty title means the
// executable's base name (core/base/executablename.h).
MessageAnswer showMessage(const QString &text, const QString &title = {}, MessageIcon icon = MessageIcon::None,
                          MessageButtons buttons = MessageButtons::Ok);

// Writes every box to standard error and answers with the first button.
class StderrMessageService : public MessageService
{
public:
    MessageAnswer show(const Message &message) override;
};

// Records every box and answers from a queue (the first button of the box
// when the queue is empty). Installs itself for its lifetime.
class RecordingMessageService : public MessageService
{
public:
    RecordingMessageService();
    ~RecordingMessageService() override;
    RecordingMessageService(const RecordingMessageService &) = delete;
    RecordingMessageService &operator=(const RecordingMessageService &) = delete;

    MessageAnswer show(const Message &message) override;

    void queueAnswer(MessageAnswer answer) { m_answers.push_back(answer); }
    const std::vector<Message> &messages() const { return m_messages; }
    void clear() { m_messages.clear(); }

private:
    MessageService *m_previous;
    std::vector<Message> m_messages;
    std::deque<MessageAnswer> m_answers;
};

} // namespace carnea
