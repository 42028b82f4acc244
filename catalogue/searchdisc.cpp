// SPDX-License-Identifier: GPL-3.0-or-later
#include "catalogue/searchdisc.h"

#include "catalogue/searchcut.h"
#include "contents/treelines.h"
#include "model/error.h"
#include "storage/linefile.h"

#include <algorithm>
#include <cstring>

using namespace SearchCut;

namespace {

// The error walking a tree's lines gives, for a file whose walk stopped.
QString walkError(const char *data, qsizetype size, const QString &path)
{
    try {
        for (TreeLines::Walker lines(data, size); !lines.atEnd();)
            lines.next();
    } catch (const PlytomirError &e) {
        return e.located(path).message();
    }
    return {};
}

} // namespace

void *SearchArena::take(size_t bytes)
{
    constexpr size_t kAlign = alignof(std::max_align_t);
    bytes = (bytes + kAlign - 1) & ~(kAlign - 1);
    if (m_used + bytes > m_size) {
        size_t fits = 0;
        m_blocks.push_back(hugeBuffer<char>(std::max(bytes, kHugePage), kAlign, &fits));
        m_used = 0;
        m_size = fits;
        m_total += qint64(fits);
    }
    void *at = m_blocks.back().get() + m_used;
    m_used += bytes;
    return at;
}

qint64 SearchDisc::bytes() const
{
    // Arrays in an arena are counted with the arena.
    const auto heap = [](const auto &array) {
        return array.get_allocator().arena ? 0 : SearchBytes::capacityOf(array);
    };
    return qint64(sizeof(SearchDisc)) + heap(runs) + heap(first) + heap(parent) +
           (error.capacity() + path.capacity()) * 2;
}

std::shared_ptr<SearchDisc> SearchDisc::read(SearchTokens &tokens, const QString &path)
{
    Scratch scratch;
    return read(tokens, path, scratch);
}

std::shared_ptr<SearchDisc> SearchDisc::read(SearchTokens &tokens, const QString &path, Scratch &scratch)
{
    auto disc = std::make_shared<SearchDisc>();
    if (scratch.arena) {
        const SearchAllocator<quint32> in(scratch.arena);
        disc->runs = SearchArray<quint32>(in);
        disc->first = SearchArray<quint32>(in);
        disc->parent = SearchArray<qint32>(SearchAllocator<qint32>(scratch.arena));
    }
    disc->path = path;
    disc->stamp = FileStamp::of(path);
    QByteArray &bytes = scratch.bytes;
    try {
        LineFile::readInto(path, bytes);
    } catch (const PlytomirError &e) {
        disc->unreadable = true;
        disc->error = e.located(path).message();
        return disc;
    }
    // A NUL byte ends the text, as for the walk.
    qsizetype size = bytes.size();
    if (const void *nul = memchr(bytes.constData(), '\0', size_t(size)))
        size = static_cast<const char *>(nul) - bytes.constData();
    bytes.resize(size + SearchTokens::kSlack);
    memset(bytes.data() + size, 0, size_t(SearchTokens::kSlack));
    const char *data = bytes.constData();
    // One pass over the lines, their places found from a bit for each line
    // end and each blank: a node's parent is the last node a level above it.
    classify(data, size, scratch.blank, &scratch.eol);
    const quint64 *blank = scratch.blank.data(), *eol = scratch.eol.data();
    std::vector<quint32> &runs = scratch.runs;
    std::vector<quint32> &first = scratch.first;
    std::vector<qint32> &parent = scratch.parent;
    std::vector<qint32> &lastAt = scratch.lastAt; // the last node at each level
    runs.clear();
    first.clear();
    parent.clear();
    SearchLetters::Counter letters;
    {
        SearchTokens::Sink<std::vector<quint32>> sink(tokens, runs, letters);
        qsizetype level = 0;
        for (qsizetype line = 0; line < size;) {
            const qsizetype end = nextBit<true>(eol, line, size);
            qsizetype text = line;
            while (text < end && (data[text] == '\t' || data[text] == ' '))
                ++text;
            const qint32 index = qint32(parent.size());
            // The first line is a root whatever its indentation; a later one
            // lies at most one level below the node before it.
            if (index > 0) {
                if (text - line > level + 1) {
                    disc->error = walkError(data, size, path);
                    break;
                }
                level = text - line;
            }
            parent.push_back(level > 0 ? lastAt[size_t(level - 1)] : -1);
            if (lastAt.size() <= size_t(level))
                lastAt.resize(size_t(level) + 1);
            lastAt[size_t(level)] = index;
            first.push_back(quint32(sink.count()));
            cutText(data, blank, text, end, quint32(index), sink);
            line = end + (end + 1 < size && data[end] == '\r' && data[end + 1] == '\n' ? 2 : 1);
        }
    }
    first.push_back(quint32(runs.size()));
    disc->runs.assign(runs.begin(), runs.end());
    disc->first.assign(first.begin(), first.end());
    disc->parent.assign(parent.begin(), parent.end());
    letters.countsInto(disc->letters);
    return disc;
}
