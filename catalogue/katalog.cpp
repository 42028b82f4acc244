// SPDX-License-Identifier: GPL-3.0-or-later
#include "catalogue/katalog.h"

#include "contents/treefiles.h"
#include "model/error.h"
#include "model/messages.h"
#include "storage/linefile.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QLockFile>
#include <QRegularExpression>
#include <QSysInfo>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <exception>
#include <fcntl.h>
#ifdef __GLIBC__
#include <malloc.h>
#endif
#include <sys/stat.h>
#include <system_error>
#include <thread>
#include <unistd.h>

const char *const Katalog::kPlikBlokady = ".plytomir.lock";

namespace {

// A burst of changes that never pauses is still written this many delays
// after its first change.
constexpr int kLongestBurst = 5;

} // namespace

Katalog::Katalog()
{
    QObject::connect(&m_feed, &ChangeFeed::changed, [this](const CatalogueChange &c) { follow(c); });
    m_autosave.setSingleShot(true);
    QObject::connect(&m_autosave, &QTimer::timeout, [this] { autosave(); });
    filmy.siatka = &filmGrid;
    filmGrid.setCells(&filmy);
    filmGrid.setRows(0);
    for (Kategoria k : {Kategoria::Muzyka, Kategoria::Programy, Kategoria::Gry, Kategoria::Inne}) {
        lista(k).siatka = &grid(k);
        grid(k).setCells(&lista(k));
        lista(k).drzewo = &tree(k);
        grid(k).setRows(0);
        QObject::connect(&tree(k), &ContentsTree::outsideVersionKept,
                         [this](const QString &file, const QStringList &names) { keptAside(file, names); });
        QObject::connect(&tree(k), &ContentsTree::saved, [this, k](const QString &path) {
            announce({CatalogueChange::Kind::TreeWritten, k, {}, path});
        });
    }
}

// The reading's state: each file's result, taken by the thread that reads it.
struct Katalog::Reading {
    static constexpr std::array<Kategoria, 4> kWpisy{Kategoria::Muzyka, Kategoria::Programy, Kategoria::Gry,
                                                     Kategoria::Inne};
    Katalog &katalog;
    listaFilmow::FileReading filmy;
    std::array<listaMuzyka::FileReading, kWpisy.size()> wpisy;
    bool andJournal = false;
    std::exception_ptr journalError;      // what the journal's reading threw
    std::atomic<bool> journalRead{false}; // read without a fault: the loan book holds it
    // Each collection's lent entries looked up in the loan book, when the
    // journal was read before the collection's file was parsed.
    LentAhead lentAhead;
    std::atomic<size_t> next{0};
    std::array<std::thread, 2> threads;

    explicit Reading(Katalog &k) : katalog(k) {}
    ~Reading() { join(); }
    Reading(const Reading &) = delete;
    Reading &operator=(const Reading &) = delete;

    // Reads files not begun yet, until none is left; each reading ends in
    // its FileReading, its fault kept there, not thrown.
    void read()
    {
        const auto one = [this](auto &kolekcja, auto &odczyt, Kategoria k) {
            try {
                katalog.m_generation[size_t(k)].watched.read(kolekcja.katalogDanych +
                                                             QLatin1String(opis(k).plikDanych));
                odczyt = kolekcja.parseFile(QLatin1String(opis(k).plikDanych));
                // Looked up here, where the entries were just made, rather
                // than on the window's thread once all is read.
                if (journalRead.load(std::memory_order_acquire)) {
                    appendLentEntries(odczyt.wczytane.lent, k, lentAhead[size_t(k)].emplace(), &katalog.wypozyczenia);
                }
            } catch (...) {
                odczyt.blad = std::current_exception();
            }
        };
        // The journal first, since the collections' lent entries are looked
        // up in it as they are read; then the largest: the films, the entries.
        for (size_t i; (i = next.fetch_add(1)) <= kWpisy.size() + 1;) {
            if (i == 0) {
                if (!andJournal)
                    continue;
                try {
                    katalog.m_journalGeneration.watched.read(katalog.plikWypozyczen());
                    katalog.wypozyczenia.read(katalog.plikWypozyczen());
                    journalRead.store(true, std::memory_order_release);
                } catch (...) {
                    journalError = std::current_exception();
                }
            } else if (i == 1) {
                one(katalog.filmy, filmy, Kategoria::Filmy);
            } else {
                one(katalog.lista(kWpisy[i - 2]), wpisy[i - 2], kWpisy[i - 2]);
            }
        }
    }
    void join()
    {
        for (std::thread &t : threads)
            if (t.joinable())
                t.join();
    }
};

Katalog::~Katalog() = default;

QString Katalog::currentFolder()
{
    const QString path = QDir::currentPath();
    char *cwd = ::getcwd(nullptr, 0);
    const bool named = cwd && QFile::encodeName(path) == QByteArray(cwd);
    std::free(cwd);
    return named ? path : QStringLiteral(".");
}

namespace {

// A lock from another computer this old may be left over from a crash there:
// the user is asked whether to take it over. Younger, it is most likely held.
constexpr qint64 kStaraBlokadaMs = 5 * 60 * 1000;

QString przejmij()
{
    return QString::fromUtf8("\n\nJeśli program Plytomir nie ma tego katalogu otwartego na żadnym komputerze "
                             "(na przykład po awarii), można przejąć blokadę. Przejąć ją?");
}

} // namespace

void Katalog::openForViewing(const QString &tekst)
{
    // Without the lock another copy may open and write the catalogue as well:
    // this one writes nothing, so that neither overwrites the other.
    m_tylkoDoPrzegladania = true;
    Messages::show(tekst);
}

void Katalog::takeLock(const QString &bazowy)
{
    const QString plik = bazowy + u'/' + QLatin1String(kPlikBlokady);
    const QByteArray natywny = QFile::encodeName(plik);
    const QString nazwa = bazowy == QLatin1String(".") ? QDir::currentPath() : bazowy; // shown to the user
    const auto mozna = [](const QByteArray &path, int mode) {
        return ::faccessat(AT_FDCWD, path.constData(), mode, AT_EACCESS) == 0;
    };
    // Viewing a catalogue on a read-only medium needs no lock: nothing there
    // can be written, by this copy or another.
    if (!mozna(QFile::encodeName(bazowy), W_OK)) {
        openForViewing(QString::fromUtf8("Katalog %1 jest tylko do odczytu: można go przeglądać, "
                                         "ale zmiany nie będą w nim zapisywane.")
                           .arg(nazwa));
        return;
    }
    // What stands under the lock's name and is no lock a copy could have
    // made: said as it is, never taken for a running copy.
    struct stat st {};
    if (::lstat(natywny.constData(), &st) == 0) {
        const char *co = S_ISDIR(st.st_mode)    ? "folderem"
                         : S_ISLNK(st.st_mode)  ? "dowiązaniem symbolicznym"
                         : !S_ISREG(st.st_mode) ? "plikiem specjalnym"
                                                : nullptr;
        if (co)
            throw PlytomirError(QString::fromUtf8("Plik blokady %1 jest %2, nie zwykłym plikiem: program nie może "
                                                  "zablokować katalogu. Usuń go i uruchom program ponownie.")
                                    .arg(plik, QString::fromUtf8(co)));
        if (!mozna(natywny, R_OK))
            throw PlytomirError(QString::fromUtf8("Nie można odczytać pliku blokady %1 (%2), więc nie wiadomo, czy "
                                                  "katalog jest otwarty w innym oknie programu Plytomir. Jeśli nie "
                                                  "jest, usuń ten plik i uruchom program ponownie.")
                                    .arg(plik, LineFile::systemReason(errno)));
    }

    auto blokada = std::make_unique<QLockFile>(plik);
    // Only a copy on this computer that no longer runs gives its lock up by
    // itself, however old the lock is.
    blokada->setStaleLockTime(0);
    if (!blokada->tryLock()) {
        if (blokada->error() != QLockFile::LockFailedError) {
            openForViewing(QString::fromUtf8("Nie można założyć blokady %1: katalog jest otwarty tylko do "
                                             "przeglądania, zmiany nie będą w nim zapisywane.")
                               .arg(plik));
            return;
        }
        qint64 pid = 0;
        QString host, program;
        const bool czytelna = blokada->getLockInfo(&pid, &host, &program);
        const bool tutaj = host.isEmpty() || host == QSysInfo::machineHostName();
        if (czytelna && tutaj)
            throw PlytomirError(QString::fromUtf8("Katalog %1 jest już otwarty w innym oknie programu Plytomir. "
                                                  "Zamknij tamto okno i uruchom program ponownie.")
                                    .arg(nazwa));
        const QDateTime zalozona = QFileInfo(plik).lastModified();
        const QString kiedy = QLocale(QLocale::Polish).toString(zalozona, QStringLiteral("d.MM.yyyy HH:mm"));
        if (czytelna && std::abs(zalozona.msecsTo(QDateTime::currentDateTime())) < kStaraBlokadaMs)
            throw PlytomirError(QString::fromUtf8("Katalog %1 jest otwarty w programie Plytomir na komputerze %2 "
                                                  "(blokada %3 z %4). Zamknij go tam i uruchom program ponownie.")
                                    .arg(nazwa, host, plik, kiedy));
        const QString pytanie =
            czytelna ? QString::fromUtf8("Katalog %1 ma blokadę programu Plytomir z komputera %2, założoną %3 "
                                         "(plik %4).")
                           .arg(nazwa, host, kiedy, plik)
                     : QString::fromUtf8("Plik blokady %1 jest pusty lub uszkodzony, więc nie wiadomo, czy katalog "
                                         "jest otwarty w innym oknie programu Plytomir.")
                           .arg(plik);
        if (!Messages::ask(pytanie + przejmij()))
            throw Declined();
        if (!blokada->removeStaleLockFile() || !blokada->tryLock())
            throw PlytomirError(QString::fromUtf8("Nie można przejąć blokady %1. Usuń ten plik i uruchom program "
                                                  "ponownie.")
                                    .arg(plik));
    }
    m_blokada = std::move(blokada);
    // What the program writes in each folder: the data files and the loan
    // journal, the numbered pictures, the numbered tree files.
    QStringList dane{QRegularExpression::escape(QLatin1String(LoanJournal::kPlik))};
    for (const OpisKategorii &o : kategorie)
        dane << QRegularExpression::escape(QLatin1String(o.plikDanych));
    LineFile::removeLeftovers(bazowy + QLatin1String(kDane), dane.join(u'|'));
    for (const OpisKategorii &o : kategorie) {
        LineFile::removeLeftovers(bazowy + QLatin1String(o.katalogZdjec), QStringLiteral("[0-9]+\\.jpg"));
        if (o.katalogDrzew)
            LineFile::removeLeftovers(bazowy + QLatin1String(o.katalogDrzew), QStringLiteral("[0-9]+"));
    }
}

void Katalog::releaseLock()
{
    m_tylkoDoPrzegladania = true; // without the lock, another copy may write
    m_blokada.reset();
}

void Katalog::openCatalogue(const QString &bazowy)
{
    if (!m_reading)
        startReading(bazowy, true);
    finishReading();
    for (const OpisKategorii &o : kategorie) {
        const qsizetype cutAtLine = o.kategoria == Kategoria::Filmy ? filmy.cutAtLine : lista(o.kategoria).cutAtLine;
        if (cutAtLine == 0)
            continue;
        const QString tekst = QString::fromUtf8(
                                  "Plik %1 ma w wierszu %2 bajt NUL: wpisy zapisane za nim nie zostały wczytane, "
                                  "a zapisanie kategorii %3 usunęłoby je z pliku.")
                                  .arg(filmy.katalogDanych + QLatin1String(o.plikDanych))
                                  .arg(cutAtLine)
                                  .arg(QLatin1String(o.nazwa));
        if (m_tylkoDoPrzegladania)
            Messages::show(tekst);
        else
            m_bezZapisu[size_t(o.kategoria)] = !Messages::ask(
                tekst + QString::fromUtf8("\n\nZapisywać zmiany tej kategorii mimo to?"));
    }
    m_autosaving = true;
    wczytajWypozyczenia(!m_tylkoDoPrzegladania);
    // What the start brought into line with the data files (the journal) is
    // written a moment later, as a change is.
    if (zmienioneWypozyczenia.unsaved())
        changed();
#ifdef __GLIBC__
    // What the reading threads worked with (the names to sort, the lists of
    // entries read) is free now but still held by their heaps: given back.
    malloc_trim(0);
#endif
}

bool Katalog::mayWrite(Kategoria k) const
{
    return !m_tylkoDoPrzegladania && !m_bezZapisu[size_t(k)];
}

bool Katalog::mayChange() const
{
    if (!m_tylkoDoPrzegladania)
        return true;
    Messages::show(QString::fromUtf8("Katalog %1 jest otwarty tylko do przeglądania: nie można w nim niczego zmienić.")
                       .arg(katalogBazowy));
    return false;
}

void Katalog::wczytaj(const QString &bazowy)
{
    startReading(bazowy);
    finishReading();
}

void Katalog::startReading(const QString &bazowy, bool andJournal)
{
    katalogBazowy = bazowy;
    const QString dane = katalogBazowy + QLatin1String(kDane);
    filmy.katalogZdjec = katalogBazowy + QLatin1String(opis(Kategoria::Filmy).katalogZdjec);
    filmy.katalogDanych = dane;
    for (Kategoria k : Reading::kWpisy) {
        listaMuzyka &l = lista(k);
        l.katalogZdjec = katalogBazowy + QLatin1String(opis(k).katalogZdjec);
        l.katalogDanych = dane;
        l.katalogDrzew = katalogBazowy + QLatin1String(opis(k).katalogDrzew);
        l.katalogBazowy = katalogBazowy;
    }
    // The five files (and the journal, when asked) are read and parsed on
    // both cores, each file by one thread into its own collection's arena
    // (the journal into the loan book, which nothing else uses meanwhile);
    // nothing here touches a grid.
    m_reading = std::make_unique<Reading>(*this);
    m_reading->andJournal = andJournal;
    m_journalAhead.reset();
    for (std::thread &t : m_reading->threads) {
        try {
            t = std::thread([r = m_reading.get()] { r->read(); });
        } catch (const std::system_error &) {
            // Without more threads the one that finishes reads the rest.
        }
    }
}

void Katalog::finishReading()
{
    if (!m_reading)
        return;
    const std::unique_ptr<Reading> reading = std::move(m_reading);
    reading->read();
    reading->join();
    if (reading->andJournal)
        m_journalAhead = reading->journalError;
    m_lentAhead = std::move(reading->lentAhead);
    // Taken in on this thread, in the order they were always read: the
    // first file that fails stops the loading with its message, and those
    // after it are not taken in.
    filmy.takeIn(std::move(reading->filmy));
    for (size_t i = 0; i < Reading::kWpisy.size(); ++i)
        lista(Reading::kWpisy[i]).takeIn(std::move(reading->wpisy[i]));
}

void Katalog::writeChanged(Pass pass)
{
    if (pass == Pass::Close) {
        m_autosave.stop();
        m_writeWanted = false;
        m_againAfterDialog = false;
        m_failureOwed.clear();
    }
    std::exception_ptr failure;
    for (const OpisKategorii &o : kategorie) {
        const ChangedMark &mark = changedMark(o.kategoria);
        if (!mark || (pass == Pass::Autosave && !mark.unsaved()))
            continue;
        // Whether this category may be written back is decided here, for the
        // close and the autosave alike. The autosave passes over in silence
        // what may not be written: the close says it.
        if (!mayWrite(o.kategoria)) {
            if (pass == Pass::Autosave)
                continue;
            bool &powiedziane = m_powiedziane[size_t(o.kategoria)];
            if (!powiedziane)
                Messages::show(QString::fromUtf8("Zmiany kategorii %1 nie zostały zapisane w pliku %2.")
                                   .arg(QLatin1String(o.nazwa), filmy.katalogDanych + QLatin1String(o.plikDanych)));
            powiedziane = true;
            continue;
        }
        try {
            writeCategory(o.kategoria);
        } catch (const PlytomirError &) {
            if (pass == Pass::Close) {
                m_failureSaid = true; // the close's own message says it
                sayKept();
                throw;
            }
            if (!failure)
                failure = std::current_exception();
        }
    }
    if (zmienioneWypozyczenia && (pass == Pass::Close || zmienioneWypozyczenia.unsaved()) && !m_tylkoDoPrzegladania &&
        !m_journalNotWritten) {
        try {
            writeJournal();
        } catch (const PlytomirError &) {
            if (pass == Pass::Close) {
                m_failureSaid = true;
                sayKept();
                throw;
            }
            if (!failure)
                failure = std::current_exception();
        }
    } else if (zmienioneWypozyczenia && pass == Pass::Close && !m_tylkoDoPrzegladania) {
        journalPassedOver();
    }
    // The close says what it kept aside itself (the autosave once no dialog
    // is open), as well as what the tree files' writes kept before it.
    if (pass == Pass::Close)
        sayKept();
    if (failure)
        std::rethrow_exception(failure);
}

void Katalog::writeCategory(Kategoria k)
{
    const QString name = QLatin1String(opis(k).plikDanych);
    const QString path = filmy.katalogDanych + name;
    Generation &g = m_generation[size_t(k)];
    const bool keep = keepsPrevious(g, path);
    try {
        if (k == Kategoria::Filmy)
            filmy.zapisz(name, keep, g.watched.beforeReplace(path));
        else
            lista(k).zapisz(name, keep, g.watched.beforeReplace(path));
    } catch (const PlytomirError &e) {
        // The file named on the first line, the system's reason after it.
        throw e.naming(path);
    }
    written(g, path);
    changedMark(k).m_unsaved = false;
}

void Katalog::keptAside(const QString &file, const QStringList &names)
{
    for (const QString &name : names)
        m_keptOwed << QString::fromUtf8("Plik %1 został zmieniony przez inny program, gdy katalog był otwarty. "
                                        "Tamtą wersję zachowano jako %2, a w pliku %1 zapisano zmiany z tego okna.")
                          .arg(file, name);
    // Said from the event loop, a moment later, once no dialog is open.
    if (!names.isEmpty() && m_autosaving && !m_autosave.isActive())
        m_autosave.start(autosaveDelay);
}

void Katalog::sayKept()
{
    if (!m_keptOwed.isEmpty())
        Messages::show(std::exchange(m_keptOwed, {}).join(QStringLiteral("\n\n")));
}

bool Katalog::keepsPrevious(Generation &g, const QString &path)
{
    struct stat st {};
    const bool exists = ::stat(QFile::encodeName(path).constData(), &st) == 0;
    if (!g.taken) {
        g.taken = true;
        g.existed = exists;
        g.device = quint64(st.st_dev);
        g.inode = quint64(st.st_ino);
        return true;
    }
    // Once this run has put a file of its own there, "<name>~" stays as it is.
    return g.existed && exists && quint64(st.st_dev) == g.device && quint64(st.st_ino) == g.inode;
}

void Katalog::written(Generation &g, const QString &path)
{
    keptAside(path, g.watched.written(path));
    // Written in place (the folder took no new file): the file this run
    // found holds this run's version now, and is no longer one to keep.
    struct stat st {};
    if (g.existed && ::stat(QFile::encodeName(path).constData(), &st) == 0 && quint64(st.st_dev) == g.device &&
        quint64(st.st_ino) == g.inode)
        g.existed = false;
}

void Katalog::announce(const CatalogueChange &change)
{
    if (change.kind != CatalogueChange::Kind::TreeWritten)
        changedMark(change.kategoria) = true;
    m_feed.announce(change);
}

void Katalog::follow(const CatalogueChange &change)
{
    if (change.kind == CatalogueChange::Kind::TreeWritten)
        TreeFiles::written(change.treeFile);
    changed();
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
            unsaved[size_t(o.kategoria)] = changedMark(o.kategoria).unsaved();
        try {
            writeChanged(Pass::Autosave);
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
                    changedMark(o.kategoria).m_unsaved = true;
            m_againAfterDialog = true;
        }
    }
    // A failure is said from the event loop itself, never over a dialog the
    // user is answering: while one is open the timer looks again a moment
    // later, writing nothing unless something changed.
    if (dialog) {
        if (m_againAfterDialog || !m_failureOwed.isEmpty() || !m_keptOwed.isEmpty())
            m_autosave.start(autosaveDelay);
        return;
    }
    if (!m_failureOwed.isEmpty())
        Messages::show(std::exchange(m_failureOwed, QString()));
    sayKept();
}

void Katalog::releaseAll()
{
    dropHeldDelete();
    m_autosaving = false;
    m_autosave.stop();
    m_failureOwed.clear();
    m_keptOwed.clear();
    filmy.releaseAll();
    wypozyczenia.clear();
    for (Kategoria k : {Kategoria::Muzyka, Kategoria::Programy, Kategoria::Gry, Kategoria::Inne})
        lista(k).releaseAll();
}

namespace {

// Each category's members, by the category's number (Filmy, Muzyka,
// Programy, Gry, Inne); films have no tree and no entry collection.
constexpr std::array<ChangedMark Katalog::*, 5> kZmienione{&Katalog::zmienioneFilmy, &Katalog::zmienioneMuzyka,
                                                           &Katalog::zmienioneProgramy, &Katalog::zmienioneGry,
                                                           &Katalog::zmienioneInne};
constexpr std::array<GridModel Katalog::*, 5> kGrid{&Katalog::filmGrid, &Katalog::muzykaGrid, &Katalog::programyGrid,
                                                    &Katalog::gryGrid, &Katalog::inneGrid};
constexpr std::array<ContentsTree Katalog::*, 5> kTree{nullptr, &Katalog::muzykaTree, &Katalog::programyTree,
                                                       &Katalog::gryTree, &Katalog::inneTree};
constexpr std::array<listaMuzyka Katalog::*, 5> kLista{nullptr, &Katalog::muzyka, &Katalog::programy, &Katalog::gry,
                                                       &Katalog::inne};

// A member of the family that the category has; asked for one it has not
// (a film's tree), the caller's fault is said rather than another
// category's member given.
template <class T>
T &member(Katalog *katalog, const std::array<T Katalog::*, 5> &family, Kategoria k, const char *what)
{
    T Katalog::*m = size_t(k) < family.size() ? family[size_t(k)] : nullptr;
    if (!m)
        throw PlytomirError(
            QString::fromUtf8("Kategoria %1 nie ma %2.")
                .arg(size_t(k) < kategorie.size() ? QString::fromLatin1(opis(k).nazwa) : QString::number(int(k)),
                     QString::fromUtf8(what)));
    return katalog->*m;
}

} // namespace

ChangedMark &Katalog::changedMark(Kategoria k)
{
    return member(this, kZmienione, k, "znacznika zmian");
}
GridModel &Katalog::grid(Kategoria k)
{
    return member(this, kGrid, k, "siatki");
}
ContentsTree &Katalog::tree(Kategoria k)
{
    return member(this, kTree, k, "drzewa");
}
listaMuzyka &Katalog::lista(Kategoria k)
{
    return member(this, kLista, k, "listy wpisów");
}
