// SPDX-License-Identifier: GPL-3.0-or-later
// Pictures the tools write (PNG): encoded in memory, then written through the
// one write helper, so a full disk or a FIFO in the target's place never
// leaves a cut picture or a hanging tool.
#pragma once

#include "core/io/writefile.h"

#include <QString>

class QImage;

namespace carnea {

// Writes image as PNG to path. An image that cannot be encoded gives an Io
// result with EINVAL.
FileWriteResult savePng(const QImage &image, const QString &path);

} // namespace carnea
