// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The directory scan: builds an entry's contents tree from a folder (normally
// the root of a disc) in the category's tree view and writes its tree file.
//
// Folders are native paths ending with "/"; the folder "/" alone means that
// no folder was given. Under each node stand first the subfolders, then the
// files whose names match the mask, each group in the order of their name
// bytes; hidden entries (a name beginning with ".") never appear.
//
// A symbolic link to a folder is a folder node of the link's name. What the
// folder holds is listed under it only when the folder lies outside the
// scanned folder (one inside has its contents at its own place) and has not
// been listed before in this scan: each folder, known by its device and
// inode, is listed at most once, so that links in a loop, links to a parent
// and many links to one folder end. A folder met again stands as its name
// alone, without contents.

#include "contents/contentstree.h"

#include <QByteArray>
#include <QString>
#include <atomic>
#include <functional>
#include <mutex>
#include <optional>

class listaMuzyka;

// Scans `folder` down to `depth` folder levels under a root with `rootText`,
// writes the tree file katalogDrzew + treeFileName and brings the view back to
// the entry selected in the grid, if any. True when the root got children.
// "Cannot create file %s" when the tree file cannot be written (the view is
// brought back first).
bool skanuj(listaMuzyka &lista, const QByteArray &rootText, const QString &folder, const QByteArray &treeFileName,
            const QByteArray &mask, qint32 depth);

// Lists one folder under `parent` and each of its subfolders with one level
// less; the mask (Windows-1250, "*" and "?", letters in any case) picks the
// files, the empty mask none.
void dodajKatalog(listaMuzyka &lista, const QString &folder, const QByteArray &mask, ContentsTree::Node *parent,
                  qint32 depth);

// A scan that tells how far it got and can be stopped. The folders are read
// on a thread of their own while the calling thread waits: first without
// handling events, for up to showAfterMs; when the walk goes on longer, it
// calls shown() and runs an event loop that calls refresh() every refreshMs,
// until the walk ends, and then hidden(). When that loop is ended from
// outside (the session ends), the walk is stopped and waited for: it ends
// at its next entry. The tree is built afterwards on the calling thread,
// node for node as the plain scan builds it.
class ScanWatch {
public:
    explicit ScanWatch(int showAfterMs = 500, int refreshMs = 100);
    virtual ~ScanWatch();
    ScanWatch(const ScanWatch &) = delete;
    ScanWatch &operator=(const ScanWatch &) = delete;

    // Read on the calling thread while the walk runs, and after it.
    qint64 folders() const { return m_folders.load(std::memory_order_relaxed); } // folder nodes so far
    qint64 files() const { return m_files.load(std::memory_order_relaxed); }     // file nodes so far
    // Folders that could not be read (listing refused, read error of the
    // medium); each became a node without (further) children. A folder that
    // does not exist is not counted.
    int unreadable() const { return m_unreadable.load(std::memory_order_relaxed); }
    QString folder() const; // the folder being read

    // The walk ends at its next entry; the scan then leaves no trace. The
    // end of the session stops it too.
    void stop() { m_stop.store(true, std::memory_order_relaxed); }
    bool stopped() const { return m_stop.load(std::memory_order_relaxed); }

    // Runs `walk` on a thread of its own and waits for it as told above; an
    // exception of the walk is rethrown here.
    void run(const std::function<void()> &walk);

    // Asked when the walk put nothing under the root, before anything is
    // written: false drops the scan as a stop does. None: such a tree is
    // kept.
    std::function<bool()> keepEmpty;

    // Called by the walk for every folder it is about to read.
    void enterFolder(const QByteArray &path);
    void addFolderNode() { m_folders.fetch_add(1, std::memory_order_relaxed); }
    void addFileNode() { m_files.fetch_add(1, std::memory_order_relaxed); }
    void addUnreadable() { m_unreadable.fetch_add(1, std::memory_order_relaxed); }

protected:
    virtual void shown() {}
    virtual void refresh() {}
    virtual void hidden() {}

private:
    const int m_showAfterMs;
    const int m_refreshMs;
    std::atomic<qint64> m_folders{0};
    std::atomic<qint64> m_files{0};
    std::atomic<int> m_unreadable{0};
    std::atomic<bool> m_stop{false};
    // The folder being read is copied only when the waiting side has taken
    // the last copy, not at every folder.
    mutable std::atomic<bool> m_folderWanted{true};
    mutable std::mutex m_folderMutex;
    QByteArray m_folder;
};

// The same scan, watched: nothing at all (no tree file, the view as it was)
// when the watch stopped it, else the answer of the plain scan.
std::optional<bool> skanuj(listaMuzyka &lista, const QByteArray &rootText, const QString &folder,
                           const QByteArray &treeFileName, const QByteArray &mask, qint32 depth, ScanWatch &watch);

// Called on the walking thread before each folder of a watched scan is read;
// none unless set. Lets tests make a scan slow.
extern void (*scanFolderHook)();
