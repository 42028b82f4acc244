// SPDX-License-Identifier: GPL-3.0-or-later
#include "contents/scan.h"

#include "model/cp1250.h"
#include "model/listamuzyka.h"

#include <QEventLoop>
#include <QFile>
#include <QTimer>
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <set>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <vector>

namespace {

bool isAscii(const char *s, size_t n)
{
    for (size_t i = 0; i < n; ++i)
        if (static_cast<unsigned char>(s[i]) >= 0x80)
            return false;
    return true;
}

char asciiLower(char c)
{
    return c >= 'A' && c <= 'Z' ? char(c + ('a' - 'A')) : c;
}

// "*" any run, "?" one character, anything else itself; the callers fold the
// case of both sides. Greedy with a return to the last "*", linear in practice.
template <class C>
bool wildcardMatch(const C *p, size_t pn, const C *s, size_t sn)
{
    size_t pi = 0, si = 0;
    size_t starP = size_t(-1), starS = 0;
    while (si < sn) {
        if (pi < pn && p[pi] == C('*')) {
            starP = ++pi;
            starS = si;
        } else if (pi < pn && (p[pi] == C('?') || p[pi] == s[si])) {
            ++pi;
            ++si;
        } else if (starP != size_t(-1)) {
            pi = starP;
            si = ++starS;
        } else {
            return false;
        }
    }
    while (pi < pn && p[pi] == C('*'))
        ++pi;
    return pi == pn;
}

// The mask as the file services match it: one pattern (a ";" or "[" is just a
// character), letters in any case, "?" one character of the name, not one
// byte. Names and masks of plain ASCII, the usual case, are matched as bytes.
class Mask {
public:
    explicit Mask(const QByteArray &mask)
        : m_ascii(isAscii(mask.constData(), size_t(mask.size()))),
          m_wide(cp1250::toUnicode(mask).toCaseFolded().toUcs4())
    {
        for (char c : mask)
            m_bytes.push_back(asciiLower(c));
    }

    bool isEmpty() const { return m_wide.isEmpty(); }

    bool matches(const char *name, size_t n) const
    {
        if (m_ascii && isAscii(name, n)) {
            std::string lower(name, n);
            std::transform(lower.begin(), lower.end(), lower.begin(), asciiLower);
            return wildcardMatch(m_bytes.data(), m_bytes.size(), lower.data(), lower.size());
        }
        const QList<uint> wide = QFile::decodeName(QByteArray::fromRawData(name, qsizetype(n))).toCaseFolded().toUcs4();
        return wildcardMatch(m_wide.constData(), size_t(m_wide.size()), wide.constData(), size_t(wide.size()));
    }

private:
    bool m_ascii;
    std::string m_bytes;
    QList<uint> m_wide;
};

// A disk name as a node text. ASCII is the same in UTF-8 and Windows-1250;
// the tree mends CR and LF.
QByteArray nodeText(const char *name, size_t n)
{
    if (isAscii(name, n))
        return QByteArray(name, qsizetype(n));
    return cp1250::fromFileName(QFile::decodeName(QByteArray::fromRawData(name, qsizetype(n))));
}

// Where the scan puts its nodes: straight into the tree view, or, for a
// watched scan whose walk runs on a thread of its own, into a list of
// (level, text) in the order of the walk, from which the calling thread
// builds the same tree.
struct TreeSink {
    using Node = ContentsTree::Node *;
    ContentsTree &tree;
    Node add(Node parent, const QByteArray &text) { return tree.addChild(parent, text); }
};

struct ListedNode {
    int level; // 1: a child of the root
    QByteArray text;
};

struct ListSink {
    using Node = int;
    // Taken from the front while the tree is built, so the list and the
    // tree are not both whole at once.
    std::deque<ListedNode> nodes;
    Node add(Node parent, QByteArray &&text)
    {
        nodes.push_back({parent + 1, std::move(text)});
        return parent + 1;
    }
};

template <class Sink>
class Scanner {
public:
    Scanner(Sink &sink, const QByteArray &mask, ScanWatch *watch = nullptr) : m_sink(sink), m_mask(mask), m_watch(watch)
    {
    }

    // The scanned folder `path` under `parent`, down to `depth` levels.
    void scan(QByteArray &path, typename Sink::Node parent, qint32 depth);

private:
    enum class Kind { File, Folder, LinkToFolder };
    struct Entry {
        size_t offset;
        size_t length;
        Kind kind;
    };
    struct Id {
        dev_t dev;
        ino_t ino;
        auto operator<=>(const Id &) const = default;
    };

    void addFolder(QByteArray &path, typename Sink::Node parent, qint32 depth);
    bool list(const QByteArray &path, std::string &names, std::vector<Entry> &entries);
    bool insideScanned(const QByteArray &path) const;
    bool stopped() const { return m_watch && m_watch->stopped(); }

    Sink &m_sink;
    Mask m_mask;
    ScanWatch *m_watch;
    // The scanned folder with its links resolved, ending with "/".
    QByteArray m_root;
    // Every folder listed so far: one met again (through a symbolic link,
    // or a mount of a folder inside itself) is not listed a second time, so
    // that loops and fan-outs of links end.
    std::set<Id> m_listed;
};

template <class Sink>
void Scanner<Sink>::scan(QByteArray &path, typename Sink::Node parent, qint32 depth)
{
    const std::unique_ptr<char, decltype(&free)> root(realpath(path.constData(), nullptr), &free);
    m_root = root ? QByteArray(root.get()) : QByteArray();
    if (!m_root.isEmpty() && !m_root.endsWith('/'))
        m_root.append('/');
    addFolder(path, parent, depth);
}

// Whether the folder a link names lies in the scanned folder, where the walk
// finds it at its own place.
template <class Sink>
bool Scanner<Sink>::insideScanned(const QByteArray &path) const
{
    const std::unique_ptr<char, decltype(&free)> target(realpath(path.constData(), nullptr), &free);
    if (!target || m_root.isEmpty())
        return false;
    const QByteArray t = QByteArray(target.get()) + '/';
    return t.startsWith(m_root);
}

// Reads one folder: the visible subfolders and the files the mask picks, in
// the order of their name bytes. False when the folder cannot be listed or
// was listed before in this scan. A folder that exists but cannot be read,
// or whose reading fails part-way (what was read stays), counts as
// unreadable.
template <class Sink>
bool Scanner<Sink>::list(const QByteArray &path, std::string &names, std::vector<Entry> &entries)
{
    if (m_watch) {
        if (scanFolderHook)
            scanFolderHook();
        m_watch->enterFolder(path);
    }
    DIR *dir = opendir(path.constData());
    if (!dir) {
        if (m_watch && errno != ENOENT && errno != ENOTDIR)
            m_watch->addUnreadable();
        return false;
    }
    struct stat st;
    if (fstat(dirfd(dir), &st) == 0 && !m_listed.insert({st.st_dev, st.st_ino}).second) {
        closedir(dir);
        return false;
    }
    for (;;) {
        errno = 0;
        const dirent *e = readdir(dir);
        if (!e) {
            if (errno != 0 && m_watch)
                m_watch->addUnreadable();
            break;
        }
        if (stopped())
            break;
        const char *name = e->d_name;
        if (name[0] == '.')
            continue;
        Kind kind = e->d_type == DT_DIR ? Kind::Folder : Kind::File;
        bool link = e->d_type == DT_LNK;
        if (e->d_type == DT_UNKNOWN && fstatat(dirfd(dir), name, &st, AT_SYMLINK_NOFOLLOW) == 0) {
            link = S_ISLNK(st.st_mode);
            if (S_ISDIR(st.st_mode))
                kind = Kind::Folder;
        }
        if (link && fstatat(dirfd(dir), name, &st, 0) == 0 && S_ISDIR(st.st_mode))
            kind = Kind::LinkToFolder;
        const size_t n = strlen(name);
        if (kind == Kind::File && (m_mask.isEmpty() || !m_mask.matches(name, n)))
            continue;
        entries.push_back({names.size(), n, kind});
        names.append(name, n);
    }
    closedir(dir);
    std::sort(entries.begin(), entries.end(), [&](const Entry &a, const Entry &b) {
        const int c = memcmp(names.data() + a.offset, names.data() + b.offset, std::min(a.length, b.length));
        return c != 0 ? c < 0 : a.length < b.length;
    });
    return true;
}

template <class Sink>
void Scanner<Sink>::addFolder(QByteArray &path, typename Sink::Node parent, qint32 depth)
{
    if (depth <= 0 || stopped())
        return;
    std::string names;
    std::vector<Entry> entries;
    if (!list(path, names, entries))
        return;
    const qsizetype pathLength = path.size();
    for (const Entry &e : entries) {
        if (e.kind == Kind::File)
            continue;
        if (stopped())
            return;
        const char *name = names.data() + e.offset;
        typename Sink::Node node = m_sink.add(parent, nodeText(name, e.length));
        if (m_watch)
            m_watch->addFolderNode();
        path.append(name, qsizetype(e.length)).append('/');
        if (e.kind == Kind::Folder || !insideScanned(path))
            addFolder(path, node, depth - 1);
        path.truncate(pathLength);
    }
    for (const Entry &e : entries)
        if (e.kind == Kind::File) {
            m_sink.add(parent, nodeText(names.data() + e.offset, e.length));
            if (m_watch)
                m_watch->addFileNode();
        }
}

QByteArray nativeFolder(const QString &folder)
{
    QByteArray path = QFile::encodeName(folder);
    if (!path.isEmpty() && !path.endsWith('/'))
        path.append('/');
    return path;
}

// What a click on the grid row shows: the selected entry's root alone, with
// an expand button when the entry has contents.
void showSelectedRoot(listaMuzyka &lista)
{
    const int row = lista.siatka->selectedRow();
    muzyka *e = lista.element(row);
    if (!e)
        return;
    ContentsTree &tree = *lista.drzewo;
    ContentsTree::Node *root = tree.firstNode();
    tree.deleteChildren(root);
    tree.setText(root, lista.siatka->cell(0, row));
    tree.setHasChildrenMark(root, e->maZawartosc());
}

} // namespace

void dodajKatalog(listaMuzyka &lista, const QString &folder, const QByteArray &mask, ContentsTree::Node *parent,
                  qint32 depth)
{
    QByteArray path = nativeFolder(folder);
    TreeSink sink{*lista.drzewo};
    Scanner<TreeSink>(sink, mask).scan(path, parent, depth);
}

namespace {

// Steps 1 to 5 of the scan: the view cleared and filled, in one reset.
template <class Fill>
void buildTree(ContentsTree &tree, const QByteArray &rootText, Fill &&fill)
{
    // Suspended before the clearing, so that the views see one reset.
    tree.suspendRepaint();
    try {
        tree.clear();
        fill(tree.addRoot(rootText));
    } catch (...) {
        tree.resumeRepaint();
        throw;
    }
    tree.resumeRepaint();
}

// The rest: the tree file written, the answer read, the selected entry's
// root shown again.
bool finishScan(listaMuzyka &lista, const QByteArray &treeFileName)
{
    ContentsTree &tree = *lista.drzewo;
    try {
        tree.save(lista.katalogDrzew + cp1250::toFileName(treeFileName));
    } catch (...) {
        showSelectedRoot(lista);
        throw;
    }
    const bool found = tree.hasChildrenMark(tree.firstNode());
    showSelectedRoot(lista);
    return found;
}

} // namespace

bool skanuj(listaMuzyka &lista, const QByteArray &rootText, const QString &folder, const QByteArray &treeFileName,
            const QByteArray &mask, qint32 depth)
{
    buildTree(*lista.drzewo, rootText, [&](ContentsTree::Node *root) {
        if (folder != QLatin1String("/"))
            dodajKatalog(lista, folder, mask, root, depth);
    });
    return finishScan(lista, treeFileName);
}

std::optional<bool> skanuj(listaMuzyka &lista, const QByteArray &rootText, const QString &folder,
                           const QByteArray &treeFileName, const QByteArray &mask, qint32 depth, ScanWatch &watch)
{
    ListSink sink;
    if (folder != QLatin1String("/")) {
        QByteArray path = nativeFolder(folder);
        watch.run([&] { Scanner<ListSink>(sink, mask, &watch).scan(path, 0, depth); });
    }
    if (!watch.stopped() && sink.nodes.empty() && watch.keepEmpty && !watch.keepEmpty())
        watch.stop();
    if (watch.stopped())
        return std::nullopt;

    ContentsTree &tree = *lista.drzewo;
    buildTree(tree, rootText, [&](ContentsTree::Node *root) {
        // The last node made on each level: a node's parent is the last one
        // made on the level above.
        std::vector<ContentsTree::Node *> last{root};
        for (; !sink.nodes.empty(); sink.nodes.pop_front()) {
            const ListedNode &n = sink.nodes.front();
            last.resize(size_t(n.level));
            last.push_back(tree.addChild(last.back(), n.text));
        }
    });
    return finishScan(lista, treeFileName);
}

void (*scanFolderHook)() = nullptr;

ScanWatch::ScanWatch(int showAfterMs, int refreshMs) : m_showAfterMs(showAfterMs), m_refreshMs(refreshMs) {}

ScanWatch::~ScanWatch() = default;

QString ScanWatch::folder() const
{
    QByteArray path;
    {
        std::lock_guard lock(m_folderMutex);
        path = m_folder;
    }
    m_folderWanted.store(true, std::memory_order_relaxed);
    return QFile::decodeName(path);
}

void ScanWatch::enterFolder(const QByteArray &path)
{
    if (!m_folderWanted.exchange(false, std::memory_order_relaxed))
        return;
    std::lock_guard lock(m_folderMutex);
    m_folder = path;
    m_folder.detach(); // the walk goes on changing its own
}

void ScanWatch::run(const std::function<void()> &walk)
{
    std::mutex mutex;
    std::condition_variable ended;
    std::atomic<bool> done{false};
    std::exception_ptr error;
    QEventLoop loop;
    std::thread walker([&] {
        try {
            walk();
        } catch (...) {
            error = std::current_exception();
        }
        {
            std::lock_guard lock(mutex);
            done = true;
        }
        ended.notify_all();
        // Posted to the loop, so it is dropped with it when the loop was
        // never needed, and ends it wherever it has got to otherwise.
        QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
    });

    bool quick;
    {
        std::unique_lock lock(mutex);
        quick = ended.wait_for(lock, std::chrono::milliseconds(m_showAfterMs), [&] { return done.load(); });
    }
    if (!quick) {
        QTimer timer;
        QObject::connect(&timer, &QTimer::timeout, [&] {
            refresh();
            // The end posted to the loop is lost if events were handled
            // before the loop ran.
            if (done)
                loop.quit();
        });
        try {
            shown();
            refresh();
            timer.start(m_refreshMs);
            if (!done)
                loop.exec();
            // The loop ends before the walk only when the session ends: every
            // event loop is told to end then (and one started after ends at
            // once). The walk stops with it, so that the program ends as a
            // close does, and the scan leaves nothing.
            if (!done)
                stop();
            timer.stop();
            hidden();
        } catch (...) {
            stop();
            walker.join();
            throw;
        }
    }
    walker.join();
    if (error)
        std::rethrow_exception(error);
}
