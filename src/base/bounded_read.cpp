#include "base/bounded_read.h"

#include <QIODevice>

#include <algorithm>

namespace base {

bool Read_At_Most(QIODevice& device, qint64 limit, QByteArray& bytes) {
    bytes.clear();
    char chunk[64 * 1024];
    while (bytes.size() <= limit) {
        const qint64 wanted = std::min<qint64>(qint64(sizeof chunk), limit + 1 - bytes.size());
        const qint64 got = device.read(chunk, wanted);
        if (got < 0)
            return false;
        if (got == 0)
            break;
        bytes.append(chunk, qsizetype(got));
    }
    return true;
}

} // namespace base
