#pragma once

#include <QByteArray>

class QIODevice;

namespace base {

/// @brief Reads what @p device holds, but never more than @p limit + 1 bytes: one byte past the
/// limit tells the caller the source is too large. The buffer grows with what is read, so a
/// small file never costs the limit's worth of memory. Returns false on a read error.
[[nodiscard]] bool Read_At_Most(QIODevice& device, qint64 limit, QByteArray& bytes);

} // namespace base
