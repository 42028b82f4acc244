#include "model/katalog.h"

#include "model/error.h"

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
            throw PlytomirError(QStringLiteral("%1 (%2)").arg(e.message(), path));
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
