// SPDX-License-Identifier: GPL-3.0-or-later
// The program's message service: a real modal QMessageBox for every box.
#pragma once

#include "core/base/messages.h"

namespace carnea {

class QtMessageService : public MessageService
{
public:
    MessageAnswer show(const Message &message) override;
};

} // namespace carnea
