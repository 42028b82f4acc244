// SPDX-License-Identifier: GPL-3.0-or-later
// The tree file reader: any bytes either load or fail with the program's
// error; a tree that loads is written, and the written file reads back to
// the same file.

#include "contents/contentstree.h"
#include "fuzzcommon.h"
#include "model/error.h"
#include "storage/linefile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString path = put("Danemuzy/1", data, size);
    ContentsTree tree;
    try {
        tree.load(path);
    } catch (const PlytomirError &) {
        // The nodes read before the error stay and must still be consistent.
    }
    const int nodes = tree.nodeCount();
    for (int i = 0; i < nodes; ++i)
        FUZZ_CHECK(tree.nodeAt(i) != nullptr);
    const QString out = scratch() + "/Danemuzy/2";
    tree.save(out);
    ContentsTree again;
    again.load(out);
    FUZZ_CHECK(again.nodeCount() == nodes);
    again.save(scratch() + "/Danemuzy/3");
    FUZZ_CHECK(LineFile::readAll(out) == LineFile::readAll(scratch() + "/Danemuzy/3"));
    return 0;
}
