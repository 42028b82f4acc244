// SPDX-License-Identifier: GPL-3.0-or-later
#include "export/eksport.h"

#include "contents/treelines.h"
#include "model/cp1250.h"
#include "model/error.h"
#include "storage/linefile.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <array>
#include <cerrno>
#include <cstring>
#include <sys/stat.h>

namespace {

// Every Windows-1250 byte as UTF-8, built once.
const std::array<QByteArray, 256> &utf8Table()
{
    static const std::array<QByteArray, 256> table = [] {
        std::array<QByteArray, 256> t;
        for (int b = 0; b < 256; ++b)
            t[size_t(b)] = QString(cp1250::toUnicode(static_cast<unsigned char>(b))).toUtf8();
        return t;
    }();
    return table;
}

// A text of the catalogue in the page: UTF-8, the five characters that mean
// something in markup escaped, and the control characters a page cannot
// hold (those of the C0 range but TAB, DEL, and the bytes the code page
// leaves undefined) shown as U+FFFD.
const std::array<QByteArray, 256> &htmlTable()
{
    static const std::array<QByteArray, 256> table = [] {
        std::array<QByteArray, 256> t = utf8Table();
        for (int b = 0; b < 256; ++b) {
            const char16_t u = cp1250::toUnicode(static_cast<unsigned char>(b)).unicode();
            if ((u < 0x20 && u != '\t') || (u >= 0x7F && u <= 0x9F))
                t[size_t(b)] = "\xEF\xBF\xBD";
        }
        t['&'] = "&amp;";
        t['<'] = "&lt;";
        t['>'] = "&gt;";
        t['"'] = "&quot;";
        t['\''] = "&#39;";
        return t;
    }();
    return table;
}

void html(QByteArray &out, const char *p, qsizetype n)
{
    const auto &table = htmlTable();
    const char *run = p; // plain ASCII goes in runs
    for (const char *end = p + n; p < end; ++p) {
        const auto c = static_cast<unsigned char>(*p);
        if ((c >= 0x20 && c < 0x7F && c != '&' && c != '<' && c != '>' && c != '"' && c != '\'') || c == '\t')
            continue;
        out.append(run, p - run);
        out += table[c];
        run = p + 1;
    }
    out.append(run, p - run);
}

void html(QByteArray &out, const QByteArray &text)
{
    html(out, text.constData(), text.size());
}

// Whether a spreadsheet opening the file would take the text for a formula:
// it begins with one of the characters that start one (a TAB or CR before
// them is passed over by some).
bool jakFormula(const QByteArray &text)
{
    static const char kPoczatki[] = {'=', '+', '-', '@', '\t', '\r'};
    return !text.isEmpty() && memchr(kPoczatki, text.front(), sizeof kPoczatki);
}

// One CSV field: UTF-8, in double quotes (inner ones doubled) when it holds a
// comma, a double quote or a line end. A text that a spreadsheet would run
// as a formula gets a single quote in front, so it is shown as the text it
// is; numbers the export itself writes are left as they are.
void pole(QByteArray &out, const QByteArray &text, bool pierwsze = false, bool liczba = false)
{
    if (!pierwsze)
        out += ',';
    const auto &utf8 = utf8Table();
    const bool cytat = text.contains(',') || text.contains('"') || text.contains('\r') || text.contains('\n');
    if (cytat)
        out += '"';
    if (!liczba && jakFormula(text))
        out += '\'';
    for (const char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        if (c == '"')
            out += "\"\"";
        else if (c < 0x80)
            out += ch;
        else
            out += utf8[c];
    }
    if (cytat)
        out += '"';
}

void koniecWiersza(QByteArray &out)
{
    out += "\r\n";
}

// A contents tree as nested lists: a node with children opens a <details>
// (collapsed) with its text as the summary, a leaf is a list item. Throws
// the tree reader's errors; nothing is appended then.
void drzewo(QByteArray &out, const QByteArray &data)
{
    QByteArray lista = "<ul class=\"drzewo\">";
    TreeLines::Walker lines(data);
    bool jest = false;
    TreeLines::Node poprzedni{};
    int otwarte = 0; // levels opened by a node with children
    auto zamknij = [&](int doPoziomu) {
        for (; otwarte > doPoziomu; --otwarte)
            lista += "</ul></details></li>";
    };
    while (!lines.atEnd()) {
        const TreeLines::Node wezel = lines.next();
        if (jest) {
            if (wezel.level > poprzedni.level) {
                lista += "<li><details><summary>";
                html(lista, poprzedni.text, poprzedni.length);
                lista += "</summary><ul>";
                ++otwarte;
            } else {
                lista += "<li>";
                html(lista, poprzedni.text, poprzedni.length);
                lista += "</li>";
                zamknij(wezel.level);
            }
        }
        poprzedni = wezel;
        jest = true;
    }
    if (jest) {
        lista += "<li>";
        html(lista, poprzedni.text, poprzedni.length);
        lista += "</li>";
        zamknij(0);
    }
    lista += "</ul>";
    out += lista;
}

// Printed (or saved as PDF), the page shows every contents tree open.
const char *const kStyl = R"(<style>
body { font-family: "DejaVu Sans", Arial, sans-serif; font-size: 10pt; color: #000; background: #fff; margin: 1.5em; }
h1 { font-size: 16pt; margin: 0 0 .5em; }
h2 { font-size: 13pt; margin: 1.4em 0 .2em; break-after: avoid; }
p.ilosc { margin: 0 0 .5em; }
table { border-collapse: collapse; width: 100%; }
th, td { border: 1px solid #888; padding: 2px 5px; text-align: left; vertical-align: top; }
th { background: #e8e8e8; }
thead { display: table-header-group; }
tr { break-inside: avoid; }
tr.pozyczona td { background: #d4d4d4; color: #000; }
td.liczba { text-align: right; }
ul.drzewo, ul.drzewo ul { list-style: none; margin: 0; padding-left: 1.2em; }
ul.drzewo { padding-left: 0; }
ul.drzewo li { padding-left: 1em; }
summary { cursor: pointer; margin-left: -1em; }
.brak { font-style: italic; }
* { -webkit-print-color-adjust: exact; print-color-adjust: exact; }
@media print { body { margin: 0; } }
</style>
<script>
addEventListener("beforeprint", function () { for (const d of document.querySelectorAll("details")) d.open = true; });
</script>
)";

void liczby(QByteArray &out, qint32 ilosc, qint32 pozyczone)
{
    // The counts the "Administracja" tab shows, in correct Polish.
    out += "<p class=\"ilosc\">w bazie: " + QByteArray::number(ilosc) +
           " &#160; wypożyczone: " + QByteArray::number(pozyczone) + "</p>\n";
}

// The table's head: the grid's columns, the number of discs, then the last
// column's header.
template <class E>
void naglowki(QByteArray &out, const char *ostatnia)
{
    out += "<table>\n<thead><tr>";
    for (int c = 0; c < E::kGridColumns; ++c)
        for (const fields::Field &f : E::kFields)
            if (f.gridColumn == c)
                out += QByteArray("<th>") + f.header + "</th>";
    out += QByteArray("<th>") + E::kFields[fields::fieldOfKind(E::kFields, fields::Kind::Discs)].header + "</th>";
    out += QByteArray("<th>") + ostatnia + "</th>";
    out += "</tr></thead>\n<tbody>\n";
}

void komorka(QByteArray &out, const QByteArray &text, const char *klasa = nullptr)
{
    out += klasa ? QByteArray("<td class=\"") + klasa + "\">" : QByteArray("<td>");
    html(out, text);
    out += "</td>";
}

void poczatekWiersza(QByteArray &out, const QByteArray &gdzie)
{
    // Lent entries are set apart as the grid sets them apart.
    out += listaFilmow::wDomu(gdzie) ? "<tr>" : "<tr class=\"pozyczona\">";
}

// Since when a lent entry is out, from the loan journal: "YYYY-MM-DD", "?"
// when not known; empty for an entry at home.
QByteArray odKiedy(const LoanBook &ksiega, Kategoria k, const Tekst &zdjecie, const Tekst &gdzie)
{
    if (listaFilmow::wDomu(gdzie))
        return {};
    const Loan *l = ksiega.open(k, zdjecie.view());
    return LoanJournal::dayText(l ? l->od : QDate());
}

// The whereabouts' cell: where the entry is, and since when a lent one is out.
template <class E>
void gdzieOd(QByteArray &out, const E &e, const LoanBook &ksiega, Kategoria k)
{
    out += "<td>";
    html(out, e.gdzie().view());
    if (const QByteArray od = odKiedy(ksiega, k, e.zdjecie(), e.gdzie()); !od.isEmpty()) {
        const QDate dzien = QDate::fromString(QString::fromLatin1(od), Qt::ISODate);
        out += " <span class=\"od\">od ";
        out += dzien.isValid() ? QLocale(QLocale::Polish).toString(dzien, QStringLiteral("d MMMM yyyy")).toUtf8()
                               : QByteArrayLiteral("?");
        out += "</span>";
    }
    out += "</td>";
}

// A table row's opening and the cells every category shows: the grid's
// columns, the whereabouts with the day lent, and the number of discs.
template <class E>
void komorkiSiatki(QByteArray &out, const E &e, const LoanBook &ksiega, Kategoria k)
{
    poczatekWiersza(out, e.gdzie().view());
    constexpr int kWhereabouts = E::kFields[fields::fieldOfKind(E::kFields, fields::Kind::Whereabouts)].gridColumn;
    for (int c = 0; c < E::kGridColumns; ++c)
        if (c != kWhereabouts)
            komorka(out, e.gridColumn(c).view());
        else
            gdzieOd(out, e, ksiega, k);
    komorka(out, QByteArray::number(e.iloscCD()), "liczba");
}

void filmy(QByteArray &out, listaFilmow &lista, const LoanBook &ksiega)
{
    out += "<section id=\"filmy\">\n<h2>Filmy</h2>\n";
    liczby(out, lista.ilosc, lista.pozyczone);
    if (lista.ilosc > 0) {
        naglowki<film>(out, film::kFields[size_t(film::Field::Opis)].header);
        Eksport::inOrder(lista, [&](const film &f) {
            komorkiSiatki(out, f, ksiega, Kategoria::Filmy);
            out += "<td>";
            bool pierwsza = true;
            for (const QByteArray &linia : f.opis()) {
                if (!pierwsza)
                    out += "<br/>";
                pierwsza = false;
                html(out, linia);
            }
            out += "</td></tr>\n";
        });
        out += "</tbody>\n</table>\n";
    }
    out += "</section>\n";
}

void wpisy(QByteArray &out, Kategoria k, listaMuzyka &lista, const LoanBook &ksiega, QStringList &bledy)
{
    const QByteArray nazwa = opis(k).nazwa;
    out += "<section id=\"" + nazwa.toLower() + "\">\n<h2>" + nazwa + "</h2>\n";
    liczby(out, lista.ilosc, lista.pozyczone);
    if (lista.ilosc > 0) {
        naglowki<muzyka>(out, "Zawartość");
        QByteArray bajty;
        Eksport::inOrder(lista, [&](const muzyka &m) {
            komorkiSiatki(out, m, ksiega, k);
            out += "<td>";
            try {
                LineFile::readInto(lista.treePath(&m), bajty);
                drzewo(out, bajty);
            } catch (const PlytomirError &e) {
                bledy << e.message();
                out += "<span class=\"brak\">zawartość nieczytelna</span>";
            }
            out += "</td></tr>\n";
        });
        out += "</tbody>\n</table>\n";
    }
    out += "</section>\n";
}

const QByteArray kZnacznikUtf8 = QByteArrayLiteral("\xEF\xBB\xBF");

} // namespace

namespace Eksport {

QString plikCsv(Kategoria k)
{
    return QString::fromLatin1(opis(k).nazwa).toLower() + QLatin1String(".csv");
}

QByteArray page(Katalog &katalog, QStringList &bledy)
{
    QByteArray out;
    out += "<!DOCTYPE html>\n<html lang=\"pl\">\n<head>\n<meta charset=\"utf-8\"/>\n"
           "<title>Plytomir – katalog płyt</title>\n";
    out += kStyl;
    out += "</head>\n<body>\n<h1>Plytomir – katalog płyt</h1>\n";
    filmy(out, katalog.filmy, katalog.wypozyczenia);
    for (Kategoria k : {Kategoria::Muzyka, Kategoria::Programy, Kategoria::Gry, Kategoria::Inne})
        wpisy(out, k, katalog.lista(k), katalog.wypozyczenia, bledy);
    out += "</body>\n</html>\n";
    return out;
}

QByteArray csv(Katalog &katalog, Kategoria k)
{
    // A column for each field of the entry's table, in its order, and the
    // day since when a lent entry is out.
    QByteArray out;
    const auto rows = [&](auto &lista) {
        using E = std::remove_cvref_t<decltype(*lista.pierwszy)>;
        for (const fields::Field &f : E::kFields)
            out += QByteArray(f.header) + ',';
        out += "wypozyczone_od\r\n";
        inOrder(lista, [&](const E &e) {
            fields::forEachField<E>([&]<size_t i>() {
                pole(out, fields::valueText<i>(e), i == 0, E::kFields[i].kind == fields::Kind::Discs);
            });
            pole(out, odKiedy(katalog.wypozyczenia, k, e.zdjecie(), e.gdzie()));
            koniecWiersza(out);
        });
    };
    if (k == Kategoria::Filmy)
        rows(katalog.filmy);
    else
        rows(katalog.lista(k));
    return out;
}

namespace {

// Makes a folder and those above it that are missing: 0 once it stands,
// else the system's error number for the first that could not be made.
int makeFolder(const QString &dir)
{
    const QFileInfo info(dir);
    if (info.exists() || info.isSymLink())
        return info.isDir() ? 0 : ENOTDIR;
    if (const QString parent = info.path(); parent != dir)
        if (const int errnum = makeFolder(parent))
            return errnum;
    if (::mkdir(QFile::encodeName(dir).constData(), 0777) == 0)
        return 0;
    const int errnum = errno;
    // Made meanwhile by someone else: it stands.
    return errnum == EEXIST && QFileInfo(dir).isDir() ? 0 : errnum;
}

} // namespace

QStringList exportTo(Katalog &katalog, const QString &folder)
{
    const QString dir = QDir(folder).absolutePath();
    // A folder not there yet is made; a name that is taken by something
    // other than a folder is not.
    if (!QFileInfo(dir).isDir() && QFileInfo::exists(dir))
        throw PlytomirError(QStringLiteral("Nie ma folderu %1").arg(dir));
    if (const int errnum = makeFolder(dir))
        throw PlytomirError::aboutFile(QString::fromUtf8("Nie można utworzyć folderu %1").arg(dir), dir,
                                       PlytomirError::FileInText::Named, LineFile::systemReason(errnum));
    QStringList bledy;
    // Everything is made before anything is written: a failure part way
    // leaves the folder as it was.
    std::vector<std::pair<QString, QByteArray>> pliki;
    pliki.emplace_back(dir + u'/' + QLatin1String(kStrona), page(katalog, bledy));
    // The CSV files open with a byte-order mark, by which spreadsheet
    // programs know UTF-8.
    for (const OpisKategorii &o : kategorie)
        pliki.emplace_back(dir + u'/' + plikCsv(o.kategoria), kZnacznikUtf8 + csv(katalog, o.kategoria));
    try {
        // A link planted under one of the names is replaced, never written
        // through: the export writes nothing outside its folder.
        LineFile::Replacement zamiana(LineFile::Links::Replace);
        for (const auto &[sciezka, bajty] : pliki)
            zamiana.stage(sciezka, bajty);
        zamiana.commit();
    } catch (const PlytomirError &e) {
        throw PlytomirError(QStringLiteral("Nie można zapisać eksportu w folderze %1:\n%2").arg(dir, e.message()));
    }
    return bledy;
}

} // namespace Eksport
