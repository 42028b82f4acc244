// SPDX-License-Identifier: GPL-3.0-or-later
// The index's build: the tree folders listed and every file in them read,
// then the categories' fields taken in and the entries' trees set beside
// them, each on two threads that number their runs in tables of their own
// and are merged after. Nothing of the catalogue is touched here.
#include "catalogue/searchindex.h"

#include "catalogue/searchbytes.h"
#include "model/cp1250.h"

#include <QChar>
#include <QDir>
#include <QFuture>
#include <QtConcurrent/QtConcurrentRun>
#include <algorithm>
#include <pthread.h>
#include <unordered_set>

using namespace SearchBytes;

namespace {

// A name's hash, eight bytes at a time, never past its end.
quint32 nameHash(const char *from, qsizetype size)
{
    quint64 h = 0x9e3779b97f4a7c15ull ^ quint64(size);
    const auto mix = [&h](quint64 w) {
        h = (h ^ w) * 0xff51afd7ed558ccdull;
        h ^= h >> 32;
    };
    if (size >= 8) {
        qsizetype i = 0;
        for (; i + 8 <= size; i += 8)
            mix(load64(from + i));
        if (i < size)
            mix(load64(from + size - 8));
    } else if (size >= 4) {
        mix(load32(from) | quint64(load32(from + size - 4)) << 32);
    } else if (size > 0) {
        mix(quint64(static_cast<unsigned char>(from[0])) | quint64(static_cast<unsigned char>(from[size / 2])) << 8 |
            quint64(static_cast<unsigned char>(from[size - 1])) << 16);
    }
    h *= 0xc4ceb9fe1a85ec53ull;
    return quint32(h >> 32);
}

} // namespace

template <class Work, class Renumber>
bool SearchIndex::onTwoThreads(QThreadPool &pool, qsizetype n, const std::atomic<bool> &stop, Work &&work,
                               Renumber &&renumber, bool arenas)
{
    std::atomic<qsizetype> next{0};
    std::array<SearchArena *, 2> arena{};
    if (arenas)
        for (SearchArena *&a : arena)
            a = m_arenas.emplace_back(std::make_unique<SearchArena>()).get();
    SearchTokens own;
    std::vector<qsizetype> second; // what the second thread did
    const auto worker = [&](bool isSecond) {
        SearchDisc::Scratch scratch;
        scratch.arena = arena[isSecond];
        scratch.tokens = isSecond ? &own : &tokens;
        for (qsizetype i = next++; i < n && !stop; i = next++) {
            work(scratch, i);
            if (isSecond)
                second.push_back(i);
        }
    };
    // Waiting for the helper runs it here if the pool had no thread for it.
    QFuture<void> helper = QtConcurrent::run(&pool, [&] {
        pthread_setname_np(pthread_self(), "plytomir-index");
        worker(true);
    });
    worker(false);
    helper.waitForFinished();
    if (stop)
        return false;
    if (!second.empty()) {
        const std::vector<quint32> to = own.addTo(tokens);
        for (qsizetype i : second)
            renumber(i, to);
    }
    return true;
}

bool SearchIndex::readFolders(const std::array<QString, 4> &folders, const std::atomic<bool> &stop, QThreadPool &pool)
{
    // Each folder listed once: a name not in it is not opened (most entries
    // of a large catalogue have no tree file).
    QStringList paths;
    for (size_t i = 0; i < folders.size(); ++i) {
        Listing &listed = m_listed[i];
        listed = Listing{};
        listed.done = true;
        const bool again = std::find(folders.begin(), folders.begin() + qsizetype(i), folders[i]) !=
                           folders.begin() + qsizetype(i);
        m_folders[i] = folders[i];
        m_folderStamps[i] = FileStamp::of(folders[i]);
        for (const QString &name : QDir(folders[i]).entryList(QDir::Files | QDir::Hidden | QDir::System)) {
            listed.names.insert(name);
            bool plain = true;
            for (const QChar c : name)
                plain = plain && c.unicode() < 0x80;
            if (plain) {
                const QByteArray bytes = name.toLatin1();
                const quint32 bit = nameHash(bytes.constData(), bytes.size()) & 0xffff;
                listed.plainBits[bit / 64] |= quint64(1) << (bit % 64);
                listed.plain.insert(bytes);
            }
            if (!again)
                paths << folders[i] + name;
        }
    }
    // Two readers, each taking the next file.
    std::vector<std::shared_ptr<SearchDisc>> read(size_t(paths.size()));
    if (!onTwoThreads(
            pool, paths.size(), stop,
            [&](SearchDisc::Scratch &scratch, qsizetype i) {
        read[size_t(i)] = SearchDisc::read(*scratch.tokens, paths[i], scratch);
            },
            [&](qsizetype i, const std::vector<quint32> &to) { SearchTokens::renumber(read[size_t(i)]->runs, to); },
            true))
        return false;
    for (size_t i = 0; i < read.size(); ++i)
        discs.insert(paths[qsizetype(i)], std::move(read[i]));
    return true;
}

bool SearchIndex::build(const std::array<HugeBytes, 5> &fields, const std::array<QString, 4> &folders,
                        const std::atomic<bool> &stop, QThreadPool &pool)
{
    if (!m_listed[0].done && !readFolders(folders, stop, pool))
        return false;
    // The categories' fields taken in on two threads, their trees then.
    if (!onTwoThreads(
            pool, qsizetype(fields.size()), stop,
            [&](SearchDisc::Scratch &scratch, qsizetype k) {
        fill(Kategoria(k), fields[size_t(k)], *scratch.tokens, {}, &stop);
            },
            [&](qsizetype k, const std::vector<quint32> &to) { SearchTokens::renumber(m_tables[size_t(k)].runs, to); }))
        return false;
    // Every category's trees in one arena, taken in 2 MB pages.
    SearchArena *arena = m_arenas.emplace_back(std::make_unique<SearchArena>()).get();
    std::unordered_set<const SearchDisc *> named;
    for (size_t i = 0; i < folders.size(); ++i) {
        Listing &listed = m_listed[i];
        const QString &folder = folders[i];
        // A plain name not in the folder is passed over by its bytes, with
        // nothing made for it.
        const auto treeAt = [&](const char *bytes, qsizetype size) {
            bool plain = true;
            for (qsizetype c = 0; c < size && plain; ++c)
                plain = static_cast<unsigned char>(bytes[c]) < 0x80 && bytes[c] != '/';
            if (plain) {
                const quint32 bit = nameHash(bytes, size) & 0xffff;
                if (!(listed.plainBits[bit / 64] >> (bit % 64) & 1) ||
                    !listed.plain.contains(QByteArray::fromRawData(bytes, size)))
                    return m_missing;
            }
            const QString name = cp1250::toFileName(QByteArray(bytes, size));
            const QString path = folder + name;
            std::shared_ptr<SearchDisc> disc = discs.value(path);
            if (!disc) {
                if (!listed.names.contains(name) && !name.contains(u'/'))
                    return m_missing;
                disc = SearchDisc::read(tokens, path);
                discs.insert(path, disc);
            }
            named.insert(disc.get());
            return disc;
        };
        attachTrees(Kategoria(i + 1), fields[i + 1], treeAt, arena);
        // Files no entry named yet: read again when one does.
        for (const QString &name : std::as_const(listed.names)) {
            const QString path = folder + name;
            const auto at = discs.constFind(path);
            if (at != discs.constEnd() && named.count(at->get()))
                continue;
            if (at != discs.constEnd())
                discs.erase(at);
            present.insert(path);
        }
        listed = Listing{};
        listed.done = true;
    }
    return true;
}
