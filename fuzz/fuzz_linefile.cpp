// SPDX-License-Identifier: GPL-3.0-or-later
// The line-file rules: the splitter, the line counter and the reader agree,
// and lines without line ends or NUL survive writing and reading.

#include "fuzzcommon.h"
#include "storage/linefile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const QList<QByteArray> lines = LineFile::split(bytes);
    FUZZ_CHECK(LineFile::count(bytes) == lines.size());
    LineFile::Reader reader(bytes);
    for (const QByteArray &l : lines)
        FUZZ_CHECK(!reader.atEnd() && reader.next() == l);
    FUZZ_CHECK(reader.atEnd());
    for (const QByteArray &l : lines)
        FUZZ_CHECK(!l.contains('\r') && !l.contains('\n') && !l.contains('\0'));
    FUZZ_CHECK(LineFile::split(LineFile::join(lines)) == lines);
    return 0;
}
