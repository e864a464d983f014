#include "base/bounded_read.h"

#include <QIODevice>

#include <algorithm>

namespace base {

bool Read_At_Most(QIODevice& device, qint64 limit, QByteArray& bytes) {
    bytes.clear();
    // A file tells its size: the buffer is made once at that size (never past the limit) and
    // filled in place, not grown and copied chunk by chunk. A pipe, or what a file grows by
    // meanwhile, still comes a chunk at a time.
    constexpr qint64 Chunk = 64 * 1024;
    const qint64 expected =
        device.isSequential() ? 0 : std::max<qint64>(0, device.size() - device.pos());
    bytes.reserve(qsizetype(std::min(expected, limit) + 1));
    while (bytes.size() <= limit) {
        const qsizetype had = bytes.size();
        const qint64 room = bytes.capacity() - had;
        const qint64 wanted = std::min<qint64>(room > 0 ? room : Chunk, limit + 1 - had);
        bytes.resize(had + qsizetype(wanted));
        const qint64 got = device.read(bytes.data() + had, wanted);
        bytes.resize(had + qsizetype(std::max<qint64>(got, 0)));
        if (got < 0)
            return false;
        if (got == 0)
            break;
    }
    return true;
}

} // namespace base
