// The program's version, as the version box shows it.
#pragma once

namespace carnea {

constexpr int kVersionMajor = 4;
constexpr int kVersionMinor = 0;
constexpr int kVersionRevision = 0;
constexpr const char16_t *kServiceRelease = u"  ServiceRelease 1";

} // namespace carnea
