// SPDX-License-Identifier: GPL-3.0-or-later
#include "catalogue/indexbuild.h"

#include "catalogue/katalog.h"

#include <QMetaObject>
#include <QTimer>
#include <QtConcurrent/QtConcurrentRun>
#include <pthread.h>

IndexBuild::IndexBuild(Katalog &katalog, QObject *context, Copied copied, Done done)
    : m_katalog(katalog), m_context(context), m_copied(std::move(copied)), m_done(std::move(done)),
      m_index(std::make_shared<SearchIndex>(katalog)), m_fields(std::make_shared<std::array<HugeBytes, 5>>())
{
    // The reading and, beside it, the other of the index's two workers.
    m_pool.setMaxThreadCount(2);
    for (Kategoria k : {Kategoria::Muzyka, Kategoria::Programy, Kategoria::Gry, Kategoria::Inne})
        m_folders[size_t(k) - 1] = katalog.lista(k).katalogDrzew;
    m_reading = QtConcurrent::run(&m_pool, [index = m_index, folders = m_folders, this] {
        // Named for the system's process lists.
        pthread_setname_np(pthread_self(), "plytomir-index");
        return index->readFolders(folders, m_stop, m_pool);
    });
    copyNext();
}

IndexBuild::~IndexBuild()
{
    m_stop = true;
    m_building.waitForFinished();
    m_reading.waitForFinished();
}

void IndexBuild::copyNext()
{
    if (!m_context) {
        // The index would have nowhere to go.
        m_abandoned = true;
        m_stop = true;
        return;
    }
    const Kategoria k = kategorie[m_next].kategoria;
    (*m_fields)[size_t(k)] = SearchIndex::fieldsOf(m_katalog, k);
    m_copied(k);
    if (++m_next < kategorie.size()) {
        // Not called once the build has gone with m_here.
        QTimer::singleShot(0, &m_here, [this] { copyNext(); });
        return;
    }
    m_building = m_reading.then(&m_pool, [this, index = m_index, fields = m_fields](bool read) {
        pthread_setname_np(pthread_self(), "plytomir-index");
        if (!read || !index->build(*fields, m_folders, m_stop, m_pool))
            return;
        for (HugeBytes &copy : *fields)
            copy = HugeBytes();
        // Handed over on the thread of making; dropped if the build goes first.
        QMetaObject::invokeMethod(
            &m_here, [this, index] { m_done(index); }, Qt::QueuedConnection);
    });
}
