// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A small catalogue folder in a temporary directory, its files in
// Windows-1250 with CR LF: two films (one lent, Polish letters and the
// characters markup and CSV treat specially), three "Muzyka" entries (two of
// them equal but for case, one lent, one with a two-level contents tree) and
// one "Programy" entry; "Gry" and "Inne" empty.

#include "model/cp1250.h"
#include "testfiles.h"

#include <QDir>
#include <QStringList>
#include <QTemporaryDir>

struct SmallCatalogue {
    QTemporaryDir dir;

    SmallCatalogue()
    {
        for (const char *d : {"Dane", "Images", "Imagesmuzyka", "Imagesprogramy", "Imagesgry", "Imagesinne", "Danemuzy",
                              "Daneprogramy", "Danegry", "Daneinne"})
            QDir(dir.path()).mkdir(d);
        // Not in title order: the grid sorts them.
        writeBytes(path("Dane/danefilm.dat"),
                   crlf({"Pierwsza linia, z przecinkiem", "Druga \"linia\"", "/", "Żółw & <Ninja>", "2.jpg",
                         "Animacja 'dla dzieci'", "dom", "2", "/", "Alfa", "1.jpg", "Dramat", "Kasia Źdźbło", "1"}));
        writeBytes(path("Dane/danemuzyka.dat"), crlf({"Muzyka filmowa",
                                                      "3.jpg",
                                                      "składanka, 2 płyty",
                                                      "dom",
                                                      "2",
                                                      "3",
                                                      "tak",
                                                      "abba",
                                                      "5.jpg",
                                                      "pop",
                                                      "Ola",
                                                      "1",
                                                      "5",
                                                      "nie",
                                                      "Abba",
                                                      "4.jpg",
                                                      "",
                                                      "dom",
                                                      "1",
                                                      "4",
                                                      "nie"}));
        writeBytes(path("Danemuzy/3"),
                   crlf({"Muzyka filmowa", "\tCD1", "\t\tŻÓŁW i ja.mp3", "\t\t<intro> & \"outro\".mp3", "\tCD2"}));
        writeBytes(path("Danemuzy/4"), crlf({"Abba"}));
        writeBytes(path("Danemuzy/5"), crlf({"abba"}));
        writeBytes(path("Dane/daneprogramy.dat"), crlf({"Edytor", "1.jpg", "narzędzia", "dom", "1", "1", "tak"}));
        writeBytes(path("Daneprogramy/1"), crlf({"Edytor", "\tbin", "\t\tedytor.exe", "\tżółw.txt"}));
    }

    QString path(const QString &relative = {}) const
    {
        return relative.isEmpty() ? dir.path() : dir.filePath(relative);
    }
};
