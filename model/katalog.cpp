// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/katalog.h"

#include "model/error.h"
#include "model/messages.h"
#include "storage/linefile.h"

#include <QFile>
#include <QLockFile>
#include <exception>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

const char *const Katalog::kPlikBlokady = ".plytomir.lock";

namespace {

// A burst of changes that never pauses is still written this many delays
// after its first change.
constexpr int kLongestBurst = 5;

} // namespace

ChangedMark &ChangedMark::operator=(bool set)
{
    m_set = set;
    m_unsaved = set;
    if (set && m_katalog)
        m_katalog->changed();
    return *this;
}

Katalog::Katalog()
{
    for (const OpisKategorii &o : kategorie)
        zmienione(o.kategoria).m_katalog = this;
    m_autosave.setSingleShot(true);
    QObject::connect(&m_autosave, &QTimer::timeout, [this] { autosave(); });
    filmy.siatka = &filmGrid;
    filmGrid.setRows(0);
    for (Kategoria k : {Kategoria::Muzyka, Kategoria::Programy, Kategoria::Gry, Kategoria::Inne}) {
        lista(k).siatka = &grid(k);
        lista(k).drzewo = &tree(k);
        grid(k).setRows(0);
    }
}

Katalog::~Katalog() = default;

void Katalog::zablokuj(const QString &bazowy)
{
    const QString plik = bazowy + u'/' + QLatin1String(kPlikBlokady);
    auto blokada = std::make_unique<QLockFile>(plik);
    // Only a copy that no longer runs gives its lock up, however old it is.
    blokada->setStaleLockTime(0);
    if (!blokada->tryLock()) {
        const bool tylkoDoOdczytu = ::faccessat(AT_FDCWD, QFile::encodeName(bazowy).constData(), W_OK, AT_EACCESS) != 0;
        if (blokada->error() == QLockFile::LockFailedError && !tylkoDoOdczytu)
            throw PlytomirError(QString::fromUtf8("Katalog %1 jest już otwarty w innym oknie programu Plytomir. "
                                                  "Zamknij tamto okno i uruchom program ponownie.")
                                    .arg(bazowy));
        // Viewing a catalogue on a read-only medium needs no lock: nothing
        // there can be written, by this copy or another.
        Messages::show(tylkoDoOdczytu ? QString::fromUtf8("Katalog %1 jest tylko do odczytu: można go przeglądać, "
                                                          "ale zmiany mogą się w nim nie zapisać.")
                                            .arg(bazowy)
                                      : QString::fromUtf8("Nie można założyć blokady katalogu %1: program "
                                                          "działa bez niej, więc nie otwieraj tego katalogu "
                                                          "w drugim oknie.")
                                            .arg(bazowy));
        return;
    }
    m_blokada = std::move(blokada);
    LineFile::removeLeftovers(bazowy + QLatin1String(kDane));
    for (const OpisKategorii &o : kategorie) {
        LineFile::removeLeftovers(bazowy + QLatin1String(o.katalogZdjec));
        if (o.katalogDrzew)
            LineFile::removeLeftovers(bazowy + QLatin1String(o.katalogDrzew));
    }
}

void Katalog::otworz(const QString &bazowy)
{
    wczytaj(bazowy);
    m_autosaving = true;
}

void Katalog::wczytaj(const QString &bazowy)
{
    katalogBazowy = bazowy;
    const QString dane = katalogBazowy + QLatin1String(kDane);
    filmy.katalogZdjec = katalogBazowy + QLatin1String(opis(Kategoria::Filmy).katalogZdjec);
    filmy.katalogDanych = dane;
    filmy.wczytaj(QLatin1String(opis(Kategoria::Filmy).plikDanych));
    for (Kategoria k : {Kategoria::Muzyka, Kategoria::Programy, Kategoria::Gry, Kategoria::Inne}) {
        listaMuzyka &l = lista(k);
        l.katalogZdjec = katalogBazowy + QLatin1String(opis(k).katalogZdjec);
        l.katalogDanych = dane;
        l.katalogDrzew = katalogBazowy + QLatin1String(opis(k).katalogDrzew);
        l.katalogBazowy = katalogBazowy;
        l.wczytaj(QLatin1String(opis(k).plikDanych));
    }
}

void Katalog::zapiszZmienione(Pass pass)
{
    if (pass == Pass::Close) {
        m_autosave.stop();
        m_writeWanted = false;
        m_againAfterDialog = false;
        m_failureOwed.clear();
    }
    std::exception_ptr failure;
    for (const OpisKategorii &o : kategorie) {
        const ChangedMark &mark = zmienione(o.kategoria);
        if (!mark || (pass == Pass::Autosave && !mark.unsaved()))
            continue;
        // Whether this category may be written back is decided here, for the
        // close and the autosave alike.
        try {
            writeCategory(o.kategoria);
        } catch (const PlytomirError &) {
            if (pass == Pass::Close) {
                m_failureSaid = true; // the close's own message says it
                throw;
            }
            if (!failure)
                failure = std::current_exception();
        }
    }
    if (failure)
        std::rethrow_exception(failure);
}

void Katalog::writeCategory(Kategoria k)
{
    const QString name = QLatin1String(opis(k).plikDanych);
    const QString path = filmy.katalogDanych + name;
    const bool keep = keepsPrevious(k, path);
    try {
        if (k == Kategoria::Filmy)
            filmy.zapisz(name, keep);
        else
            lista(k).zapisz(name, keep);
    } catch (const PlytomirError &e) {
        if (e.message().contains(path))
            throw;
        // The file named on the first line, the system's reason after it.
        QString message = e.message();
        const qsizetype end = message.indexOf(u'\n');
        message.insert(end < 0 ? message.size() : end, QStringLiteral(" (%1)").arg(path));
        throw PlytomirError(message);
    }
    zmienione(k).m_unsaved = false;
}

bool Katalog::keepsPrevious(Kategoria k, const QString &path)
{
    struct stat st {};
    const bool exists = ::stat(QFile::encodeName(path).constData(), &st) == 0;
    Generation &g = m_generation[size_t(k)];
    if (!g.taken) {
        g = {true, exists, quint64(st.st_dev), quint64(st.st_ino)};
        return true;
    }
    // Once this run has put a file of its own there, "<name>~" stays as it is.
    return g.existed && exists && quint64(st.st_dev) == g.device && quint64(st.st_ino) == g.inode;
}

void Katalog::changed()
{
    if (!m_autosaving)
        return;
    if (!m_writeWanted) {
        m_writeWanted = true;
        m_burst.start();
    }
    // Each change moves the write later, up to a limit: a burst is written once.
    if (!m_autosave.isActive() || m_burst.elapsed() < qint64(kLongestBurst) * autosaveDelay)
        m_autosave.start(autosaveDelay);
}

void Katalog::autosave()
{
    if (!m_autosaving)
        return;
    const bool dialog = inDialog && inDialog();
    if (std::exchange(m_writeWanted, false) || (m_againAfterDialog && !dialog)) {
        m_againAfterDialog = false;
        std::array<bool, 5> unsaved{};
        for (const OpisKategorii &o : kategorie)
            unsaved[size_t(o.kategoria)] = zmienione(o.kategoria).unsaved();
        try {
            zapiszZmienione(Pass::Autosave);
            m_failureSaid = false;
            m_failureOwed.clear();
        } catch (const PlytomirError &e) {
            if (!m_failureSaid) {
                m_failureSaid = true;
                m_failureOwed = QString::fromUtf8("Nie udało się zapisać zmian na bieżąco:\n%1\n"
                                                  "Zmiany zostają w programie; zostaną zapisane przy następnej "
                                                  "zmianie albo przy zamknięciu.")
                                    .arg(shownErrorText(e.message()));
            }
        }
        if (dialog) {
            // The handler that opened the dialog may go on changing what was
            // just written once the dialog has closed, setting no mark
            // again: those categories are written once more after it.
            for (const OpisKategorii &o : kategorie)
                if (unsaved[size_t(o.kategoria)])
                    zmienione(o.kategoria).m_unsaved = true;
            m_againAfterDialog = true;
        }
    }
    // A failure is said from the event loop itself, never over a dialog the
    // user is answering: while one is open the timer looks again a moment
    // later, writing nothing unless something changed.
    if (dialog) {
        if (m_againAfterDialog || !m_failureOwed.isEmpty())
            m_autosave.start(autosaveDelay);
        return;
    }
    if (!m_failureOwed.isEmpty())
        Messages::show(std::exchange(m_failureOwed, QString()));
}

void Katalog::zwolnij()
{
    m_autosaving = false;
    m_autosave.stop();
    m_failureOwed.clear();
    filmy.zwolnij();
    for (Kategoria k : {Kategoria::Muzyka, Kategoria::Programy, Kategoria::Gry, Kategoria::Inne})
        lista(k).zwolnij();
}

ChangedMark &Katalog::zmienione(Kategoria k)
{
    switch (k) {
    case Kategoria::Filmy: return zmienioneFilmy;
    case Kategoria::Muzyka: return zmienioneMuzyka;
    case Kategoria::Programy: return zmienioneProgramy;
    case Kategoria::Gry: return zmienioneGry;
    case Kategoria::Inne: break;
    }
    return zmienioneInne;
}

bool &Katalog::edycja(Kategoria k)
{
    switch (k) {
    case Kategoria::Muzyka: return edycjaMuzyka;
    case Kategoria::Programy: return edycjaProgramy;
    case Kategoria::Gry: return edycjaGry;
    default: break;
    }
    return edycjaInne;
}

GridModel &Katalog::grid(Kategoria k)
{
    switch (k) {
    case Kategoria::Filmy: return filmGrid;
    case Kategoria::Muzyka: return muzykaGrid;
    case Kategoria::Programy: return programyGrid;
    case Kategoria::Gry: return gryGrid;
    case Kategoria::Inne: break;
    }
    return inneGrid;
}

ContentsTree &Katalog::tree(Kategoria k)
{
    switch (k) {
    case Kategoria::Muzyka: return muzykaTree;
    case Kategoria::Programy: return programyTree;
    case Kategoria::Gry: return gryTree;
    default: break;
    }
    return inneTree;
}

listaMuzyka &Katalog::lista(Kategoria k)
{
    switch (k) {
    case Kategoria::Muzyka: return muzyka;
    case Kategoria::Programy: return programy;
    case Kategoria::Gry: return gry;
    default: break;
    }
    return inne;
}
