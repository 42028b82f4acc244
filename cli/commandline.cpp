// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/commandline.h"

#include "catalogue/catalogsearch.h"
#include "catalogue/discmatch.h"
#include "catalogue/katalog.h"
#include "export/eksport.h"
#include "model/cp1250.h"
#include "model/error.h"
#include "storage/linefile.h"

#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <cerrno>
#include <cstdio>
#include <dirent.h>
#include <exception>
#include <new>
#include <unistd.h>

namespace {

const char *const kPomoc = R"(Użycie: plytomir [OPCJE]

Bez opcji Plytomir otwiera swoje okno nad katalogiem płyt w bieżącym
folderze. Z opcjami pracuje w terminalu, bez okna i bez ekranu; katalog
płyt tylko czyta: nie zmienia w nim żadnego pliku.

Polecenia (jedno naraz):
  --szukaj TEKST       Szuka słów TEKSTU w całym katalogu, jak okno
                       "Szukaj w katalogu": w tytułach, rodzajach, opisach
                       i miejscach płyt wszystkich kategorii oraz w
                       zawartości płyt kategorii Muzyka, Programy, Gry i
                       Inne, bez względu na wielkość liter (także polskich);
                       słowo bez polskich liter znajduje też litery polskie
                       ("zolw" znajduje "Żółw"). Pole jest trafieniem, gdy
                       ma wszystkie słowa; węzeł zawartości, gdy wszystkie
                       słowa są na jego ścieżce, a choć jedno w jego nazwie.
                       Wypisuje jedno trafienie w wierszu: kategorię, nazwę
                       płyty i ścieżkę węzła od korzenia, z "/" między
                       węzłami, albo nazwę pola i jego tekst ("opis: ...");
                       pola rozdziela tabulator.
  --lista [KATEGORIA]  Wypisuje płyty jednej kategorii (Filmy, Muzyka,
                       Programy, Gry, Inne) albo wszystkich, w kolejności
                       tabeli programu: kategorię, nazwę lub tytuł, drugą
                       kolumnę tabeli (rodzaj filmu, opis płyty) i gdzie
                       płyta jest: "dom" albo imię osoby, która ją pożyczyła;
                       pola rozdziela tabulator.
  --wypozyczone        Wypisuje wszystkie pożyczone płyty, od pożyczonej
                       najdawniej: kategorię, nazwę płyty (tytuł filmu),
                       komu ją pożyczono, od kiedy (RRRR-MM-DD) i od ilu
                       dni; "?", gdy data nie jest znana (takie płyty na
                       końcu); pola rozdziela tabulator. Kod wyjścia 1,
                       gdy nic nie jest pożyczone.
  --eksport FOLDER     Zapisuje w FOLDERZE stronę plytomir.html (cały
                       katalog z zawartością płyt, do przejrzenia lub
                       wydruku) i pliki CSV filmy.csv, muzyka.csv,
                       programy.csv, gry.csv, inne.csv (UTF-8, wszystkie
                       pola plików danych). Pliki o tych nazwach zastępuje.
  --rozpoznaj FOLDER   Rozpoznaje płytę z FOLDERU (zwykle folderu, pod
                       którym system zamontował płytę): porównuje nazwę
                       FOLDERU (etykietę płyty) z nazwami płyt, a nazwy w
                       samym FOLDERZE (bez podfolderów) z pierwszym
                       poziomem zawartości płyt kategorii Muzyka, Programy,
                       Gry i Inne. Wypisuje najbardziej podobne płyty,
                       najlepszą pierwszą, jedną w wierszu: kategorię,
                       nazwę, pewność ("pewne" albo "możliwe") i gdzie
                       płyta jest; pola rozdziela tabulator. Gdy żadna nie
                       jest podobna, wypisuje "nie ma w katalogu".

Opcje:
  --katalog FOLDER     Czyta katalog płyt z FOLDERU zamiast z bieżącego.
  -h, --help           Pokazuje ten opis.
  -v, --version        Pokazuje wersję programu.

Tekst wychodzi w UTF-8; tabulator i koniec wiersza w tekście katalogu
wychodzą jako spacja, inne znaki sterujące jako "?". Kod wyjścia: 0 -
wykonano (przy --szukaj: jest trafienie, przy --rozpoznaj: płyta jest
w katalogu), 1 - --szukaj niczego nie znalazł, --rozpoznaj nie rozpoznał
płyty albo --wypozyczone nie ma nic do wypisania, 2 - błąd; opis błędu idzie na standardowe wyjście błędów (plik
zawartości, którego nie można odczytać, jest zgłaszany i pomijany).
)";

const char *const kWersja = "Plytomir 1.1\n";

// A control character (C0, DEL, C1) would drive the terminal that shows the
// output, and the catalogue's texts may hold any: each is shown as "?".
bool sterujacy(char16_t c)
{
    return c < 0x20 || (c >= 0x7F && c <= 0x9F);
}

// One line on standard error: the lines of a message of several (a file's
// error and the system's reason) are joined.
void blad(const QString &text)
{
    const QStringList lines = shownErrorText(text).split(u'\n');
    QString line;
    for (const QString &l : lines)
        line += (line.isEmpty() ? QString() : line.endsWith(u':') ? QStringLiteral(" ") : QStringLiteral(": ")) + l;
    for (QChar &c : line)
        if (sterujacy(c.unicode()))
            c = u'?';
    // Every message reads as a sentence.
    if (!line.isEmpty())
        line[0] = line[0].toUpper();
    std::fprintf(stderr, "plytomir: %s\n", line.toUtf8().constData());
}

// Arguments whose bytes are not UTF-8, by the text they were read as: a
// folder's name copied from Windows (Windows-1250) is such a one.
QHash<QString, QByteArray> &surowe()
{
    static QHash<QString, QByteArray> argumenty;
    return argumenty;
}

// An argument's bytes as they were given.
QByteArray bajtyArgumentu(const QString &argument)
{
    return surowe().value(argument, QFile::encodeName(argument));
}

QString zobacz()
{
    return QStringLiteral(" (zob. plytomir --help)");
}

// Standard output, gathered into large writes.
class Wyjscie {
public:
    ~Wyjscie() { oproznij(); }
    void wiersz(const QByteArray &line)
    {
        m_buf += line;
        m_buf += '\n';
        if (m_buf.size() >= (1 << 16))
            oproznij();
    }
    // False when standard output did not take everything; bladZapisu()
    // says why.
    bool oproznij()
    {
        errno = 0;
        if (!m_buf.isEmpty() && std::fwrite(m_buf.constData(), 1, size_t(m_buf.size()), stdout) != size_t(m_buf.size()))
            zapamietaj();
        m_buf.clear();
        if (std::fflush(stdout) != 0)
            zapamietaj();
        return m_errno == 0;
    }
    int bladZapisu() const { return m_errno; }

private:
    void zapamietaj()
    {
        if (m_errno == 0)
            m_errno = errno != 0 ? errno : EIO;
    }
    QByteArray m_buf;
    int m_errno = 0; // the first write's error
};

// Standard output that did not take everything, said with the system's reason.
int bladWyjscia(int errnum)
{
    blad(QStringLiteral("nie można pisać na standardowe wyjście\n") + LineFile::systemReason(errnum));
    return CommandLine::Blad;
}

// A text that is all the output (the help, the version).
int wypiszCaly(const char *text)
{
    Wyjscie out;
    out.wiersz(QByteArray(text).chopped(1)); // its own last line end
    return out.oproznij() ? CommandLine::Gotowe : bladWyjscia(out.bladZapisu());
}

// A catalogue text as one tab-separated field: UTF-8, a TAB or a line end in
// it becoming a blank, any other control character a "?".
void pole(QByteArray &out, const char *p, qsizetype n)
{
    QString text = cp1250::toUnicode(QByteArray::fromRawData(p, n));
    for (QChar &c : text) {
        if (c == u'\t' || c == u'\r' || c == u'\n')
            c = u' ';
        else if (sterujacy(c.unicode()))
            c = u'?';
    }
    out += text.toUtf8();
}

void pole(QByteArray &out, const QByteArray &text)
{
    pole(out, text.constData(), text.size());
}

QString nazwaPliku(Kategoria k, const muzyka &m)
{
    return QStringLiteral("%1, %2").arg(QLatin1String(opis(k).nazwa), cp1250::toUnicode(m.nazwa().view()));
}

int szukaj(Katalog &katalog, const QString &tekst, Wyjscie &out)
{
    // The window's search: the same words, rules and order.
    const SearchQuery query(tekst);
    if (query.isEmpty())
        return CommandLine::BrakTrafien;
    bool trafienie = false, bledy = false;
    QByteArray wiersz;
    CatalogSearch search(katalog);
    search.find(
        query,
        [&](const CatalogHit &hit, const CatalogSearch::NodePath *sciezka) {
        trafienie = true;
        wiersz = opis(hit.kategoria).nazwa;
        wiersz += '\t';
        pole(wiersz, search.disc(hit));
        wiersz += '\t';
        if (sciezka) {
            for (size_t i = 0; i < sciezka->size(); ++i) {
                if (i > 0)
                    wiersz += '/';
                pole(wiersz, (*sciezka)[i].first, (*sciezka)[i].second);
            }
        } else {
            pole(wiersz, search.place(hit));
        }
        out.wiersz(wiersz);
        },
        [&](Kategoria k, const muzyka &m, const QString &message) {
        // Reported, and the search goes on with the next entry.
        out.oproznij();
        blad(nazwaPliku(k, m) + QLatin1String(": ") + message);
        bledy = true;
    });
    if (bledy)
        return CommandLine::Blad;
    return trafienie ? CommandLine::Gotowe : CommandLine::BrakTrafien;
}

template <class Lista>
void wypisz(Kategoria k, Lista &lista, Wyjscie &out)
{
    QByteArray wiersz;
    Eksport::inOrder(lista, [&](const auto &e) {
        // The grid's three columns: name, the second column, whereabouts.
        wiersz = opis(k).nazwa;
        for (int c = 0; c < 3; ++c) {
            wiersz += '\t';
            pole(wiersz, e.gridColumn(c).view());
        }
        out.wiersz(wiersz);
    });
}

int lista(Katalog &katalog, const QList<Kategoria> &ktore, Wyjscie &out)
{
    for (Kategoria k : ktore) {
        if (k == Kategoria::Filmy)
            wypisz(k, katalog.filmy, out);
        else
            wypisz(k, katalog.lista(k), out);
    }
    return CommandLine::Gotowe;
}

int wypozyczone(Katalog &katalog, Wyjscie &out)
{
    // The journal as the window would find it, brought into line with the
    // data files in memory only: nothing is written.
    katalog.wczytajWypozyczenia(false);
    const QDate dzis = katalog.dzis();
    const Katalog::Wypozyczone wszystkie = katalog.wypozyczone();
    QByteArray wiersz;
    for (const Katalog::Wypozyczona &w : wszystkie.wiersze) {
        wiersz = opis(w.kategoria).nazwa;
        wiersz += '\t';
        pole(wiersz, w.plyta.data(), w.plyta.size());
        wiersz += '\t';
        pole(wiersz, w.komu.data(), w.komu.size());
        wiersz += '\t';
        wiersz += LoanJournal::dayText(w.od);
        wiersz += '\t';
        wiersz += w.od.isValid() ? QByteArray::number(w.od.daysTo(dzis)) : QByteArrayLiteral("?");
        out.wiersz(wiersz);
    }
    return wszystkie.wiersze.empty() ? CommandLine::BrakTrafien : CommandLine::Gotowe;
}

int eksport(Katalog &katalog, const QString &folder)
{
    katalog.wczytajWypozyczenia(false); // the days lent, as the window has them
    const QStringList bledy = Eksport::exportTo(katalog, folder);
    for (const QString &b : bledy)
        blad(b);
    return bledy.isEmpty() ? CommandLine::Gotowe : CommandLine::Blad;
}

int rozpoznaj(Katalog &katalog, const QString &folder, Wyjscie &out)
{
    DiscIndex index;
    index.build(katalog);
    const QList<DiscMatch> matches = index.identify(DiscListing::read(folder));
    if (matches.isEmpty()) {
        out.wiersz(DiscIndex::notInCatalogueText().toUtf8());
        return CommandLine::BrakTrafien;
    }
    QByteArray wiersz;
    for (const DiscMatch &m : matches) {
        wiersz = opis(m.kategoria).nazwa;
        wiersz += '\t';
        pole(wiersz, m.nazwa);
        wiersz += '\t';
        wiersz += DiscMatch::confidenceText(m.confidence).toUtf8();
        wiersz += '\t';
        pole(wiersz, m.gdzie);
        out.wiersz(wiersz);
    }
    return CommandLine::Gotowe;
}

// The text between the first pair of single quotes of a parser message: the
// option as it was typed.
QString cytat(const QString &message)
{
    const qsizetype a = message.indexOf(u'\'');
    const qsizetype b = message.indexOf(u'\'', a + 1);
    return a >= 0 && b > a ? message.mid(a + 1, b - a - 1) : QString();
}

QString opcja(const QString &name)
{
    return (name.size() == 1 ? QLatin1String("-") : QLatin1String("--")) + name;
}

} // namespace

namespace CommandLine {

bool wanted(const QStringList &arguments)
{
    // The options QApplication and its platforms take themselves, with one
    // dash or two; those of the first list take the next argument as their
    // value unless given as -option=value.
    static const QStringList withValue{QStringLiteral("platform"),
                                       QStringLiteral("platformpluginpath"),
                                       QStringLiteral("platformtheme"),
                                       QStringLiteral("plugin"),
                                       QStringLiteral("qwindowgeometry"),
                                       QStringLiteral("geometry"),
                                       QStringLiteral("qwindowtitle"),
                                       QStringLiteral("title"),
                                       QStringLiteral("qwindowicon"),
                                       QStringLiteral("icon"),
                                       QStringLiteral("session"),
                                       QStringLiteral("style"),
                                       QStringLiteral("stylesheet"),
                                       QStringLiteral("display"),
                                       QStringLiteral("name"),
                                       QStringLiteral("visual"),
                                       QStringLiteral("qmljsdebugger")};
    static const QStringList alone{QStringLiteral("reverse"), QStringLiteral("widgetcount"),
                                   QStringLiteral("nograb"),  QStringLiteral("dograb"),
                                   QStringLiteral("sync"),    QStringLiteral("testability")};
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        QString a = arguments[i];
        if (a.startsWith(QLatin1String("--")))
            a.remove(0, 1);
        if (a.size() < 2 || !a.startsWith(u'-'))
            return true;
        a.remove(0, 1);
        const qsizetype eq = a.indexOf(u'=');
        if (eq > 0 && withValue.contains(a.left(eq)))
            continue;
        if (withValue.contains(a))
            ++i; // its value, whatever it is
        else if (!alone.contains(a))
            return true;
    }
    return false;
}

bool wanted(int argc, char **argv)
{
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    return wanted(arguments);
}

int main(const QStringList &arguments)
{
    QCommandLineParser parser;
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    const QCommandLineOption szukajO(QStringLiteral("szukaj"), QString(), QStringLiteral("TEKST"));
    const QCommandLineOption listaO(QStringLiteral("lista"));
    const QCommandLineOption eksportO(QStringLiteral("eksport"), QString(), QStringLiteral("FOLDER"));
    const QCommandLineOption rozpoznajO(QStringLiteral("rozpoznaj"), QString(), QStringLiteral("FOLDER"));
    const QCommandLineOption wypozyczoneO(QStringLiteral("wypozyczone"));
    const QCommandLineOption katalogO(QStringLiteral("katalog"), QString(), QStringLiteral("FOLDER"));
    const QCommandLineOption pomocO(QStringList{QStringLiteral("h"), QStringLiteral("help")});
    const QCommandLineOption wersjaO(QStringList{QStringLiteral("v"), QStringLiteral("version")});
    parser.addOptions({szukajO, listaO, eksportO, rozpoznajO, wypozyczoneO, katalogO, pomocO, wersjaO});

    if (!parser.parse(QStringList{QStringLiteral("plytomir")} + arguments)) {
        const QString qt = parser.errorText();
        if (!parser.unknownOptionNames().isEmpty())
            blad(QStringLiteral("nieznana opcja %1").arg(opcja(parser.unknownOptionNames().constFirst())) + zobacz());
        else if (qt.startsWith(QLatin1String("Missing value")))
            blad(QStringLiteral("brak wartości opcji %1").arg(cytat(qt)) + zobacz());
        else if (qt.startsWith(QLatin1String("Unexpected value")))
            blad(QStringLiteral("opcja %1 nie przyjmuje wartości").arg(cytat(qt)) + zobacz());
        else
            blad(qt + zobacz());
        return Blad;
    }
    if (parser.isSet(pomocO))
        return wypiszCaly(kPomoc);
    if (parser.isSet(wersjaO))
        return wypiszCaly(kWersja);

    const int polecenia = int(parser.isSet(szukajO)) + int(parser.isSet(listaO)) + int(parser.isSet(eksportO)) +
                          int(parser.isSet(rozpoznajO)) + int(parser.isSet(wypozyczoneO));
    if (polecenia == 0) {
        blad(QStringLiteral("brak polecenia: --szukaj, --lista, --eksport, --rozpoznaj albo --wypozyczone") + zobacz());
        return Blad;
    }
    if (polecenia > 1) {
        blad(QStringLiteral(
                 "tylko jedno polecenie naraz: --szukaj, --lista, --eksport, --rozpoznaj albo --wypozyczone") +
             zobacz());
        return Blad;
    }
    const QStringList pozycyjne = parser.positionalArguments();
    const qsizetype dozwolone = parser.isSet(listaO) ? 1 : 0;
    if (pozycyjne.size() > dozwolone) {
        blad(QStringLiteral("nieoczekiwany argument „%1”").arg(pozycyjne.at(dozwolone)) + zobacz());
        return Blad;
    }
    QList<Kategoria> ktore;
    for (const OpisKategorii &o : kategorie)
        if (pozycyjne.isEmpty() || pozycyjne.constFirst().compare(QLatin1String(o.nazwa), Qt::CaseInsensitive) == 0)
            ktore << o.kategoria;
    if (ktore.isEmpty()) {
        blad(
            QStringLiteral("nieznana kategoria „%1” (Filmy, Muzyka, Programy, Gry, Inne)").arg(pozycyjne.constFirst()));
        return Blad;
    }

    // An empty folder name names no folder (QDir would take it for the
    // current one).
    for (const QCommandLineOption *o : {&eksportO, &rozpoznajO, &katalogO}) {
        if (parser.isSet(*o) && parser.value(*o).isEmpty()) {
            blad(QStringLiteral("pusta nazwa folderu w opcji --%1").arg(o->names().constFirst()) + zobacz());
            return Blad;
        }
    }
    // A folder name whose bytes are not UTF-8 has no path the export or the
    // disc's reading could take: read as text, it would name another folder.
    for (const QCommandLineOption *o : {&eksportO, &rozpoznajO}) {
        if (parser.isSet(*o) && bajtyArgumentu(parser.value(*o)) != QFile::encodeName(parser.value(*o))) {
            blad(QString::fromUtf8("nazwa folderu %1 w opcji --%2 nie jest zapisana w UTF-8")
                     .arg(parser.value(*o), o->names().constFirst()));
            return Blad;
        }
    }
    // Named before the catalogue's folder may become the current one.
    const QString doEksportu = parser.isSet(eksportO) ? QDir(parser.value(eksportO)).absolutePath() : QString();
    const QString doRozpoznania = parser.isSet(rozpoznajO) ? QDir(parser.value(rozpoznajO)).absolutePath() : QString();
    if (parser.isSet(rozpoznajO) && !QFileInfo(doRozpoznania).isDir()) {
        blad(QStringLiteral("nie ma folderu %1").arg(parser.value(rozpoznajO)));
        return Blad;
    }
    // A folder that cannot be listed would look like an empty disc.
    if (parser.isSet(rozpoznajO)) {
        DIR *listing = ::opendir(QFile::encodeName(doRozpoznania).constData());
        if (!listing) {
            const int errnum = errno;
            blad(QString::fromUtf8("nie można odczytać folderu %1\n").arg(parser.value(rozpoznajO)) +
                 LineFile::systemReason(errnum));
            return Blad;
        }
        ::closedir(listing);
    }
    QString folder = parser.isSet(katalogO) ? parser.value(katalogO) : Katalog::currentFolder();
    const QByteArray bajty = bajtyArgumentu(folder);
    if (parser.isSet(katalogO) && bajty != QFile::encodeName(folder)) {
        // A folder whose name is not UTF-8 has no QString path: it becomes
        // the current folder and is read from there.
        if (::chdir(bajty.constData()) != 0) {
            blad(QStringLiteral("nie ma folderu %1").arg(folder));
            return Blad;
        }
        folder = Katalog::currentFolder();
    }
    if (!QFileInfo(folder).isDir()) {
        blad(QStringLiteral("nie ma folderu %1").arg(folder));
        return Blad;
    }
    // A folder without the data folder holds no catalogue: an empty answer
    // would look like an empty catalogue.
    if (!QFileInfo(QDir(folder).filePath(QStringLiteral("Dane"))).isDir()) {
        blad(QString::fromUtf8("folder %1 nie zawiera katalogu płyt (brak folderu Dane)").arg(folder));
        return Blad;
    }
    try {
        Katalog katalog;
        // As at start-up: a data file that cannot be read ends the run with
        // its message.
        katalog.wczytaj(parser.isSet(katalogO) && folder != QLatin1String(".") ? QDir(folder).absolutePath() : folder);
        Wyjscie out;
        int status;
        if (parser.isSet(szukajO))
            status = szukaj(katalog, parser.value(szukajO), out);
        else if (parser.isSet(listaO))
            status = lista(katalog, ktore, out);
        else if (parser.isSet(rozpoznajO))
            status = rozpoznaj(katalog, doRozpoznania, out);
        else if (parser.isSet(wypozyczoneO))
            status = wypozyczone(katalog, out);
        else
            status = eksport(katalog, doEksportu);
        if (!out.oproznij())
            return bladWyjscia(out.bladZapisu());
        return status;
    } catch (const PlytomirError &e) {
        blad(e.message());
    } catch (const std::bad_alloc &) {
        blad(outOfMemoryText());
    } catch (const std::exception &e) {
        blad(QString::fromLocal8Bit(e.what()));
    }
    return Blad;
}

int main(int argc, char **argv)
{
    QStringList arguments;
    for (int i = 1; i < argc; ++i) {
        const QByteArray bajty(argv[i]);
        arguments << QString::fromLocal8Bit(bajty);
        if (QFile::encodeName(arguments.constLast()) == bajty)
            continue;
        // Kept for the folder options: their value as the bytes given.
        surowe().insert(arguments.constLast(), bajty);
        if (const qsizetype rowne = bajty.indexOf('='); bajty.startsWith('-') && rowne > 0)
            surowe().insert(QString::fromLocal8Bit(bajty.mid(rowne + 1)), bajty.mid(rowne + 1));
    }
    return main(arguments);
}

} // namespace CommandLine
