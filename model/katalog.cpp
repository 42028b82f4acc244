// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/katalog.h"

#include "model/error.h"
#include "model/messages.h"
#include "storage/linefile.h"

#include <QDir>
#include <QFile>
#include <QLockFile>
#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>

const char *const Katalog::kPlikBlokady = ".plytomir.lock";

Katalog::Katalog()
{
    filmy.siatka = &filmGrid;
    filmGrid.setRows(0);
    for (Kategoria k : {Kategoria::Muzyka, Kategoria::Programy, Kategoria::Gry, Kategoria::Inne}) {
        lista(k).siatka = &grid(k);
        lista(k).drzewo = &tree(k);
        grid(k).setRows(0);
    }
}

Katalog::~Katalog() = default;

QString Katalog::currentFolder()
{
    const QString path = QDir::currentPath();
    char *cwd = ::getcwd(nullptr, 0);
    const bool named = cwd && QFile::encodeName(path) == QByteArray(cwd);
    std::free(cwd);
    return named ? path : QStringLiteral(".");
}

void Katalog::zablokuj(const QString &bazowy)
{
    const QString plik = bazowy + u'/' + QLatin1String(kPlikBlokady);
    auto blokada = std::make_unique<QLockFile>(plik);
    // Only a copy that no longer runs gives its lock up, however old it is.
    blokada->setStaleLockTime(0);
    if (!blokada->tryLock()) {
        const QString nazwa = bazowy == QLatin1String(".") ? QDir::currentPath() : bazowy; // shown to the user
        const bool tylkoDoOdczytu = ::faccessat(AT_FDCWD, QFile::encodeName(bazowy).constData(), W_OK, AT_EACCESS) != 0;
        if (blokada->error() == QLockFile::LockFailedError && !tylkoDoOdczytu)
            throw PlytomirError(QString::fromUtf8("Katalog %1 jest już otwarty w innym oknie programu Plytomir. "
                                                  "Zamknij tamto okno i uruchom program ponownie.")
                                    .arg(nazwa));
        // Viewing a catalogue on a read-only medium needs no lock: nothing
        // there can be written, by this copy or another.
        Messages::show(tylkoDoOdczytu ? QString::fromUtf8("Katalog %1 jest tylko do odczytu: można go przeglądać, "
                                                          "ale zmiany mogą się w nim nie zapisać.")
                                            .arg(nazwa)
                                      : QString::fromUtf8("Nie można założyć blokady katalogu %1: program "
                                                          "działa bez niej, więc nie otwieraj tego katalogu "
                                                          "w drugim oknie.")
                                            .arg(nazwa));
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

void Katalog::zapiszZmienione()
{
    for (const OpisKategorii &o : kategorie) {
        if (!zmienione(o.kategoria))
            continue;
        const QString name = QLatin1String(o.plikDanych);
        const QString path = filmy.katalogDanych + name;
        try {
            if (o.kategoria == Kategoria::Filmy)
                filmy.zapisz(name);
            else
                lista(o.kategoria).zapisz(name);
        } catch (const PlytomirError &e) {
            if (e.message().contains(path))
                throw;
            // The file named on the first line, the system's reason after it.
            QString message = e.message();
            const qsizetype end = message.indexOf(u'\n');
            message.insert(end < 0 ? message.size() : end, QStringLiteral(" (%1)").arg(path));
            throw PlytomirError(message);
        }
    }
}

void Katalog::zwolnij()
{
    filmy.zwolnij();
    for (Kategoria k : {Kategoria::Muzyka, Kategoria::Programy, Kategoria::Gry, Kategoria::Inne})
        lista(k).zwolnij();
}

bool &Katalog::zmienione(Kategoria k)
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
