// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The search index's build, away from the window's thread (CatalogSearch's
// only). It promises:
// - the tree folders are read at once on threads of its own pool, which
//   touch nothing of the catalogue;
// - the categories' fields are copied on the thread it is made on, one
//   category at each pass of that thread's event loop, so that the window
//   answers between them; copied(k) is told after each;
// - the index is then built from both on its pool and handed to done() on
//   the thread it was made on; when the context goes before the fields are
//   copied, the build ends without done() (abandoned());
// - its destructor stops the build wherever it stands and waits for its
//   threads.

#include "catalogue/searchindex.h"
#include "model/hugepages.h"
#include "model/kategoria.h"

#include <QFuture>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QThreadPool>
#include <array>
#include <atomic>
#include <functional>
#include <memory>

class Katalog;

class IndexBuild {
public:
    using Copied = std::function<void(Kategoria)>;
    using Done = std::function<void(std::shared_ptr<SearchIndex>)>;

    IndexBuild(Katalog &katalog, QObject *context, Copied copied, Done done);
    ~IndexBuild();
    IndexBuild(const IndexBuild &) = delete;
    IndexBuild &operator=(const IndexBuild &) = delete;

    bool abandoned() const { return m_abandoned; }

private:
    void copyNext();

    Katalog &m_katalog;
    QPointer<QObject> m_context;
    Copied m_copied;
    Done m_done;
    std::shared_ptr<SearchIndex> m_index;
    std::array<QString, 4> m_folders;
    // Shared with the build's task, which takes them once they are complete.
    std::shared_ptr<std::array<HugeBytes, 5>> m_fields;
    size_t m_next = 0; // the next category to copy, in the tabs' order
    bool m_abandoned = false;
    std::atomic<bool> m_stop{false};
    QThreadPool m_pool;
    QFuture<bool> m_reading;
    QFuture<void> m_building;
    QObject m_here; // the copies' timers and the hand-over live on the thread of making
};
