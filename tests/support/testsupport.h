// Helpers shared by the tests.
#pragma once

#include <QByteArray>
#include <QString>

namespace carnea::test {

// Writes data to path (creating folders); returns false on failure.
bool writeFile(const QString &path, const QByteArray &data);

// Reads a whole file (empty on failure).
QByteArray readFile(const QString &path);

} // namespace carnea::test
