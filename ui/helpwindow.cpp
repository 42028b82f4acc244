// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/helpwindow.h"

#include "ui/dialogs.h"

#include <QApplication>
#include <QDir>
#include <QKeyEvent>
#include <QShortcut>
#include <QTabWidget>
#include <QTextBrowser>
#include <QVBoxLayout>

// Builds the help window around one text browser that fills it. The constructor takes the whole
// page from the static content function, which puts the catalogue folder into fixed Polish HTML.
// The page is made once, at construction, so a window already open goes on naming the folder it
// was given.
HelpWindow::HelpWindow(QWidget *parent, const QString &folder) : QDialog(parent)
{
    setObjectName(QStringLiteral("HelpWindow"));
    setWindowTitle(QStringLiteral("Pomoc"));
    // Replaces the whole set of window flags, so only the listed title bar parts are asked for.
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    text = new QTextBrowser(this);
    text->setObjectName(QStringLiteral("text"));
    // A click on a link must not make the browser leave the help page, as there is no button to
    // come back.
    text->setOpenLinks(false);
    text->setHtml(content(folder));
    auto *layout = new QVBoxLayout(this);
    // Without margins the browser reaches the window's edges, and the layout keeps it so when the
    // size changes.
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(text);
    // A starting size only; nothing here fixes it.
    resize(560, 520);
    centreWhenShown(this);
}

// Needs no window, so the page can be had and checked on its own.
QString HelpWindow::content(const QString &folder)
{
    // The folder goes into HTML, so its special characters are escaped or they would be read as
    // markup. On Windows "C:/Filmy & Gry" becomes "C:\Filmy &amp; Gry", which the browser shows
    // with a plain "&".
    const QString base = QDir::toNativeSeparators(folder).toHtmlEscaped();
    // The text repeats facts kept elsewhere: the grid keys of the tabs' handlers and the import
    // list's four lines, also told by TImportDlg::formatListy. A change there has to be made here
    // too. The sample list stands in a "pre" element because ordinary HTML would join its four
    // lines into one. "%1" marks the folder's place and is filled by the single arg call at the
    // end, so a "%" in the folder's own name is not expanded again. New text must not contain "%"
    // followed by a digit unless it is meant as such a mark.
    return QString::fromUtf8("<h3>Klawisze okna</h3>"
                             "<p><b>Ctrl+Tab</b>, <b>Ctrl+PgDn</b> – następna zakładka; "
                             "<b>Ctrl+Shift+Tab</b>, <b>Ctrl+PgUp</b> – poprzednia zakładka; "
                             "<b>Ctrl+F</b> – szukanie w całym katalogu; <b>F1</b> – ta pomoc.</p>"
                             "<h3>Zakładki Filmy, Muzyka, Programy, Gry, Inne</h3>"
                             "<p>W tabeli: <b>Insert</b> – nowa pozycja; <b>Enter</b> – wypożyczenie; "
                             "<b>Backspace</b> – zwrot; <b>Delete</b> – usunięcie (bez pytania); "
                             "<b>Ctrl+Z</b> – cofnięcie ostatniego usunięcia, w tabeli lub w drzewie "
                             "(pozycja wraca ze zdjęciem i zawartością); "
                             "<b>F4</b> – zmiana; "
                             "litery wpisywane z wciśniętym <b>Ctrl</b> – skok do pozycji o takim początku nazwy.</p>"
                             "<p>W drzewie zawartości płyty (Muzyka, Programy, Gry, Inne): <b>Insert</b> – nowy "
                             "element pod zaznaczonym; <b>Delete</b> – usunięcie elementu razem z tym, co pod nim; "
                             "<b>F2</b> lub kliknięcie zaznaczonego – zmiana nazwy; <b>Ctrl+Z</b> – cofnięcie "
                             "usunięcia (element wraca na swoje miejsce, o ile drzewo nie zmieniło się od tej "
                             "pory). Przycisk „Szukaj” szuka słowa "
                             "w zawartości płyt zakładki.</p>"
                             "<h3>Okna dialogowe</h3>"
                             "<p><b>Enter</b> naciska przycisk narysowany jako domyślny: przycisk, na którym jest "
                             "fokus, a gdy fokus jest w polu – przycisk domyślny okna (zwykle OK). <b>Escape</b> "
                             "zamyka okno bez zmian. "
                             "Okno „Dodaj muzykę” otwiera się z fokusem na „Cancel”. Skanowanie płyty przerwane "
                             "przyciskiem „Anuluj” wraca do okna z wpisanymi danymi.</p>"
                             "<h3>Import filmów (Administracja → Import)</h3>"
                             "<p>Lista do importu to plik tekstowy (Windows-1250), po cztery wiersze na film: "
                             "tytuł, nazwa obrazka BMP bez „.bmp”, gdzie jest płyta, liczba płyt. Obrazki leżą "
                             "w jednym katalogu, wskazanym w drugim polu okna importu. Na przykład:</p>"
                             "<pre>Zorro\nzorro\ndom\n1</pre>"
                             "<h3>Gdzie są pliki</h3>"
                             "<p>Katalog jest w folderze <b>%1</b>: dane w podfolderze <b>Dane</b> "
                             "(danefilm.dat, danemuzyka.dat, daneprogramy.dat, danegry.dat, daneinne.dat), "
                             "zdjęcia w <b>Images</b>, <b>Imagesmuzyka</b>, <b>Imagesprogramy</b>, <b>Imagesgry</b>, "
                             "<b>Imagesinne</b>, zawartości płyt w <b>Danemuzy</b>, <b>Daneprogramy</b>, "
                             "<b>Danegry</b>, <b>Daneinne</b>. Zmiany zapisują się same po chwili i przy zamknięciu; "
                             "poprzednia wersja pliku danych zostaje obok jako plik z „~” na końcu nazwy.</p>")
        .arg(base);
}
