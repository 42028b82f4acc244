// SPDX-License-Identifier: GPL-3.0-or-later
// The whole program: start-up with a large catalogue until the main window is
// shown and the event loop idle, and a close with nothing changed until the
// process has ended, against the same program in a folder without a
// catalogue (the same window classes and tabs) measured in the same run;
// and the resident memory once idle, and the peak, above that floor against
// the data files' size.
//
// The catalogue: 100,000 films and 100,000 entries in each of the four other
// categories, names made of Polish words and numbers, with shared prefixes,
// in random order. The program runs on Qt's offscreen platform unless
// QT_QPA_PLATFORM names another.

#include "bench.h"

#include "model/cp1250.h"
#include "model/kategoria.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <ctime>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

using Words = std::vector<QByteArray>;

// Splits a list at the bars and turns each part into Windows-1250 bytes, the encoding of the data
// files. Adjacent literals join into one string, so a bar must stand at the end of a source line
// unless a phrase continues on the next, as with "Encyklopedia multimedialna". A doubled bar would
// give an empty word.
Words words(const char *utf8)
{
    Words out;
    for (const QString &w : QString::fromUtf8(utf8).split(u'|'))
        out.push_back(cp1250::fromUnicode(w));
    return out;
}

// The word lists are already in the files' encoding, so picks can be joined with plain bytes.
// Changing the length of a list changes what later picks land on, and with it the generated
// catalogue and its size.
struct Vocabulary {
    Words nouns = words("Noc|Dzień|Miasto|Życie|Droga|Ogień|Morze|Cień|Gwiazdy|Księga|Wilk|Rzeka|Góry|Las|Dom|"
                        "Serce|Czas|Śnieg|Wiatr|Król|Królowa|Miłość|Wojna|Sekret|Ślad|Powrót|Ucieczka|Podróż|"
                        "Zamek|Ogród|Most|Wyspa|Pustynia|Burza|Światło|Sen|Lustro|Brzeg|Granica|Żołnierz|"
                        "Łowca|Człowiek|Dziewczyna|Chłopiec|Ojciec|Matka|Przyjaciel|Wróg|Anioł|Diabeł");
    Words adjectives = words("Ostatni|Zimowy|Czarny|Biały|Zielona|Złoty|Dziki|Cichy|Wielki|Mały|Stary|Nowy|"
                             "Długa|Krwawy|Śpiący|Żelazny|Szklany|Nocny|Polski|Tajemniczy|Samotny|Zakazany|"
                             "Pierwszy|Zaginiony|Ukryty|Słoneczny|Szalony|Dobry|Zły|Gorący");
    Words genitives = words("króla|miasta|nocy|morza|wiatru|ognia|czasu|lasu|gór|rzeki|smoka|wilków|bogów|"
                            "zimy|lata|jesieni|wiosny|zemsty|prawdy|marzeń|pamięci|żołnierza|wojownika|"
                            "kapitana|północy|południa|wschodu|zachodu");
    Words places = words("Warszawie|Krakowie|Gdańsku|Paryżu|Tatrach|Bieszczadach|Londynie|Nowym Jorku|"
                         "kosmosie|dżungli|szkole|więzieniu|pociągu|lesie|mieście");
    Words surnames = words("Kowalski|Nowak|Wiśniewski|Wójcik|Kowalczyk|Kamiński|Lewandowski|Zieliński|"
                           "Szymański|Woźniak|Dąbrowski|Kozłowski|Jankowski|Mazur|Kwiatkowski|Krawczyk|"
                           "Piotrowski|Grabowski|Nowakowski|Pawłowski|Michalski|Król|Wieczorek|Jabłoński");
    Words firstNames = words("Anna|Piotr|Krzysztof|Agnieszka|Tomasz|Małgorzata|Paweł|Joanna|Michał|Ewa|"
                             "Łukasz|Katarzyna|Grzegorz|Magdalena|Wojciech|Zofia|Jan|Barbara");
    Words genres = words("dramat|komedia|sensacja|animacja|dokument|horror|thriller|western|przygodowy|"
                         "obyczajowy|science fiction|wojenny|kryminał|familijny");
    Words series = words("Gwiezdna podróż|Zaginiony skarb|Wielka ucieczka|Krwawa zemsta|Tajemnica zamku|"
                         "Przygody Bolka|Kapitan Żbik|Czterej pancerni|Stawka większa|Noce i dnie|"
                         "Ojciec chrzestny|Szklana pułapka|Obcy|Terminator|Rambo|Rocky|Piła|Krzyk");
    Words musicGenres = words("rock|pop|jazz|blues|disco polo|hip-hop|metal|poezja śpiewana|muzyka klasyczna|"
                              "szanty|reggae|techno|punk|folk");
    Words programs = words("Pakiet biurowy|Antywirus|Sterowniki karty graficznej|Edytor grafiki|Kompilator|"
                           "Narzędzia systemowe|System operacyjny|Słownik polsko-angielski|Encyklopedia "
                           "multimedialna|Program do nagrywania|Odtwarzacz filmów|Atlas świata|Kurs języka "
                           "niemieckiego|Księgowość|Płatnik|Mapa samochodowa");
    Words others = words("Zdjęcia|Kopia zapasowa|Dokumenty|Filmy z wakacji|Archiwum poczty|Skany|Prace "
                         "magisterskie|Nagrania z wesela|Projekty|Faktury");
    Words descriptions = words("oryginał|kopia|składanka|2 CD|MP3 192 kbps|wersja pełna|z okładką|bez "
                               "pudełka|porysowana|od Marka|prezent|edycja specjalna");
};

// Makes the catalogue's fields from one stream of random numbers and one vocabulary. Every choice
// draws from that stream, so adding or dropping a draw in one method shifts all the values made
// after it.
class Generator {
public:
    explicit Generator(quint32 seed) : m_rng(seed) {}

    // Answers a reference into the list, so the list must outlive its use. The list must not be
    // empty, as index 0 would then be read.
    const QByteArray &pick(const Words &w) { return w[size_t(m_rng.bounded(int(w.size())))]; }
    // The result runs from 0 to below - 1; callers add their own start, as 1 + number(3) for 1 to
    // 3.
    int number(int below) { return int(m_rng.bounded(below)); }
    // number(100) gives 0 to 99, so chance(75) holds for the 75 values 0 to 74, chance(0) never
    // and chance(100) always.
    bool chance(int percent) { return number(100) < percent; }

    // Goes through Unicode because the Polish letters lie outside ASCII, where lowering byte by
    // byte would miss them: the first letter of "Śnieg" has to change too.
    static QByteArray lower(const QByteArray &t) { return cp1250::fromUnicode(cp1250::toUnicode(t).toLower()); }

    QByteArray filmTitle()
    {
        const Vocabulary &v = m_v;
        // Eight equally likely patterns. Case 4 and the default start with one of 18 series names,
        // so about 25,000 of 100,000 titles share 18 beginnings, some 1,400 to each. Case 6 is the
        // one that starts with a small letter, which mixes both cases among the first letters.
        switch (number(8)) {
        case 0: return pick(v.adjectives) + ' ' + lower(pick(v.nouns));
        case 1: return pick(v.nouns) + ' ' + pick(v.genitives);
        case 2: return pick(v.adjectives) + ' ' + lower(pick(v.nouns)) + ' ' + pick(v.genitives);
        case 3: return pick(v.nouns) + " i " + lower(pick(v.nouns));
        case 4: return pick(v.series) + ' ' + QByteArray::number(1 + number(12));
        case 5: return pick(v.nouns) + ' ' + QByteArray::number(1 + number(2020));
        case 6: return lower(pick(v.adjectives)) + ' ' + lower(pick(v.nouns)) + " w " + pick(v.places);
        default: return pick(v.series) + ": cz\xEA\x9C\xE6 " + QByteArray::number(1 + number(30));
        }
    }

    QByteArray entryName(Kategoria k)
    {
        const Vocabulary &v = m_v;
        switch (k) {
        case Kategoria::Muzyka:
            switch (number(4)) {
            case 0: return pick(v.surnames) + " - " + pick(v.nouns) + ' ' + pick(v.genitives);
            // The years run from 1960 to 2005, so this pattern has only 46 different names. With a
            // quarter of 100,000 music entries using it, each name comes up more than 500 times,
            // which gives the list long runs of equal names.
            case 1: return "Najlepsze przeboje " + QByteArray::number(1960 + number(46));
            case 2:
                // The literal is split after the escape because a hex escape takes in every hex
                // digit that follows, and the "ada" of the next part would be read as more of the
                // number.
                return "Sk\xB3"
                       "adanka " +
                       pick(v.musicGenres) + ' ' + QByteArray::number(1 + number(200));
            default: return "MP3 " + pick(v.musicGenres) + ' ' + QByteArray::number(1 + number(500));
            }
        case Kategoria::Programy:
            // Half the names end in a year from 1995 to 2006, the other half in a version from
            // v1.0 to v12.9.
            return pick(v.programs) +
                   (chance(50) ? " " + QByteArray::number(1995 + number(12))
                               : " v" + QByteArray::number(1 + number(12)) + '.' + QByteArray::number(number(10)));
        case Kategoria::Gry:
            // Seven games in ten are named by the film patterns, so they bring the same shared
            // beginnings into this category. The rest are two words and a number from 1 to 5.
            return chance(70)
                       ? filmTitle()
                       : pick(v.adjectives) + ' ' + lower(pick(v.nouns)) + ' ' + QByteArray::number(1 + number(5));
        default:
            // Ten names, twelve years and ten endings (none, or part 1 to 9) allow 1,200 different
            // results, so among 100,000 entries a name comes back about 80 times.
            return pick(v.others) + ' ' + QByteArray::number(1995 + number(12)) +
                   (chance(50) ? QByteArray() : " cz. " + QByteArray::number(1 + number(9)));
        }
    }

    QByteArray whereabouts()
    {
        // Nine discs in ten are at "dom"; the others carry a person's name made of two picks, such
        // as "Ewa Nowak".
        return chance(90) ? QByteArray("dom") : pick(m_v.firstNames) + ' ' + pick(m_v.surnames);
    }

    QByteArray filmDescriptionLine()
    {
        // The line must not be "/" alone, because filmFile writes that line to end a film's
        // description. The fixed beginning rules it out.
        return "Re\xBFyseria: " + pick(m_v.firstNames) + ' ' + pick(m_v.surnames) + ". Obsada: " + pick(m_v.surnames) +
               ", " + pick(m_v.surnames) + '.';
    }

    const Vocabulary &vocabulary() const { return m_v; }

private:
    QRandomGenerator m_rng;
    Vocabulary m_v;
};

void appendLine(QByteArray &out, const QByteArray &line)
{
    // An empty line still adds its two end bytes, which keeps an empty field in its place. The
    // text itself must hold no line break, or the fields after it would move down by one.
    out += line;
    out += "\r\n";
}

// A film is a run of description lines, a line "/", then five fixed lines: title, picture, genre,
// whereabouts and a number from 1 to 3. The description has no length of its own in the file; the
// "/" alone marks where the fixed part begins.
QByteArray filmFile(Generator &g, int count)
{
    QByteArray out;
    for (int i = 0; i < count; ++i) {
        // The second draw is made only when the first fails: 55% of the films have no description,
        // 75% of the remaining 45%, about 34%, have one line, and about 11% have two.
        const int lines = g.chance(55) ? 0 : g.chance(75) ? 1 : 2;
        for (int l = 0; l < lines; ++l)
            appendLine(out, g.filmDescriptionLine());
        appendLine(out, "/");
        appendLine(out, g.filmTitle());
        // Numbered from 1 in file order, while the titles are random, so the order of the pictures
        // says nothing about the order of the names.
        appendLine(out, QByteArray::number(i + 1) + ".jpg");
        appendLine(out, g.pick(g.vocabulary().genres));
        appendLine(out, g.whereabouts());
        appendLine(out, QByteArray::number(1 + g.number(3)));
    }
    return out;
}

// An entry is exactly seven lines with no separator between entries, so every field has to be
// written, even when empty, and the order of the calls is the file format.
QByteArray entryFile(Generator &g, Kategoria k, int count)
{
    QByteArray out;
    for (int i = 0; i < count; ++i) {
        const QByteArray n = QByteArray::number(i + 1);
        appendLine(out, g.entryName(k));
        appendLine(out, n + ".jpg");
        // Seven entries in ten have no description; the empty line stands in for it and keeps the
        // following four fields in position.
        appendLine(out, g.chance(70) ? QByteArray() : g.pick(g.vocabulary().descriptions));
        appendLine(out, g.whereabouts());
        appendLine(out, QByteArray::number(1 + g.number(3)));
        appendLine(out, n);
        appendLine(out, g.chance(75) ? "tak" : "nie");
    }
    return out;
}

// Writes the catalogue's five data files; answers their total size.
qint64 makeCatalogue(const QString &base, int perCategory)
{
    // kDane is joined to the base, and the file name to kDane, with no separator added here, so it
    // has to bring both itself.
    QDir().mkpath(base + kDane);
    // One generator with a fixed seed serves all the categories in turn, so repeated runs of the
    // same build get the same bytes. Changing what one category draws also changes the files of
    // those after it.
    Generator g(1250);
    qint64 total = 0;
    for (const OpisKategorii &o : kategorie) {
        // Films have a layout of their own with a description of varying length; the other
        // categories share the seven-line one.
        const QByteArray bytes = o.kategoria == Kategoria::Filmy ? filmFile(g, perCategory)
                                                                 : entryFile(g, o.kategoria, perCategory);
        QFile f(base + kDane + QLatin1String(o.plikDanych));
        // A short write stops the benchmark, since timings on a cut catalogue would look like good
        // ones.
        if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
            qFatal("cannot write %s", qPrintable(f.fileName()));
        total += bytes.size();
    }
    return total;
}

// Nanoseconds on the monotonic clock, which all processes of the machine share and which clock
// adjustments do not set back. The probe's "idle" and "close" times are subtracted from these
// values, so the probe has to use the same clock and unit.
long long now()
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return ts.tv_sec * 1000000000LL + ts.tv_nsec;
}

struct Run {
    // From just before the fork until the moment the probe reports as idle, so creating the
    // process and loading the program are included.
    double startupMs;
    // From the probe's "close" time until the process has been waited for, so its teardown after
    // the window has gone counts too.
    double closeMs;
    // From the probe's "peak" line, in units of 1,024 KB, the same megabyte that the data files'
    // size is divided by.
    double peakMB;
    double idleMB; // resident once idle
};

// Starts the program in a folder and waits for it to end by itself (the
// probe closes the window once idle).
Run runProgram(const QString &probe, const QString &folder)
{
    int out[2];
    if (pipe(out) != 0)
        qFatal("pipe");
    const QByteArray program = QFile::encodeName(probe);
    const QByteArray dir = QFile::encodeName(folder);
    // Taken before the fork, so both the empty folder's run and the catalogue's run carry the same
    // cost of starting a process.
    const long long started = now();
    const pid_t pid = fork();
    if (pid == 0) {
        // The probe's standard output becomes the pipe; its error output goes to /dev/null, so
        // messages do not mix with the benchmark's figures.
        dup2(out[1], STDOUT_FILENO);
        close(out[0]);
        close(out[1]);
        const int devnull = open("/dev/null", O_WRONLY);
        dup2(devnull, STDERR_FILENO);
        // The working directory is what tells the program which catalogue to use. The change comes
        // before execv, so the probe's path must be absolute.
        if (chdir(dir.constData()) != 0)
            _exit(127);
        // Set in the child alone, so the benchmark's own environment stays as it was.
        if (!getenv("QT_QPA_PLATFORM"))
            setenv("QT_QPA_PLATFORM", "offscreen", 1);
        char *argv[] = {const_cast<char *>(program.constData()), nullptr};
        execv(program.constData(), argv);
        // Reached only when execv fails. _exit leaves out the exit handlers and buffered output
        // copied from the parent, and the status 127 makes the parent stop with a message.
        _exit(127);
    }
    // The parent must give up its writing end, or the loop below would never see the end of the
    // pipe and would wait for ever.
    close(out[1]);
    QByteArray text;
    char buffer[256];
    // Reads until every writing end is closed, normally when the probe ends. An interrupted read
    // is repeated; any other error ends the loop, and the check below then judges what has
    // arrived.
    for (ssize_t n; (n = read(out[0], buffer, sizeof buffer)) != 0;) {
        if (n > 0)
            text.append(buffer, n);
        else if (errno != EINTR)
            break;
    }
    close(out[0]);
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    // Taken after wait4 has returned, so the end is that of the process and not that of its
    // output.
    const long long ended = now();
    long long idle = 0, closing = 0, rssKb = 0, peakKb = 0;
    // Each line is a word, a space and a number: "rss 20480" gives 20480 KB, reported as 20.0 MB.
    // Other lines are passed over, so the program may print more.
    for (const QByteArray &line : text.split('\n')) {
        if (line.startsWith("idle "))
            idle = line.mid(5).toLongLong();
        else if (line.startsWith("rss "))
            rssKb = line.mid(4).toLongLong();
        else if (line.startsWith("peak "))
            peakKb = line.mid(5).toLongLong();
        else if (line.startsWith("close "))
            closing = line.mid(6).toLongLong();
    }
    // A time that was not reported is still 0 and would give a senseless difference, so it counts
    // as a failed run, as do a crash and a nonzero exit status.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || !idle || !closing)
        qFatal("the program in %s did not start and close as expected", qPrintable(folder));
    // The probe's own high-water mark: the child's ru_maxrss would count the
    // pages it shared with this large process between fork and exec.
    return {(idle - started) / 1e6, (ended - closing) / 1e6, peakKb / 1024.0, rssKb / 1024.0};
}

// Takes a copy, so the caller's order is kept. Five values give the third smallest; an even number
// gives the upper of the middle two.
double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

} // namespace

BENCH_CASE(startup, "startup: the program with 100,000 films and 4 x 100,000 entries")
{
    const QString probe = QCoreApplication::applicationDirPath() + QLatin1String("/plytomir_startup_probe");
    // The probe is a separate executable beside this one. Without it the case is skipped, and the
    // remaining cases still run.
    if (!QFileInfo(probe).isExecutable()) {
        std::printf("skipped: %s is not built\n", qPrintable(probe));
        return;
    }
    const QString catalogue = workDir + QLatin1String("/katalog");
    const QString empty = workDir + QLatin1String("/pusty");
    // This folder has to exist for the child's chdir, but gets no data files: it is the floor.
    QDir().mkpath(empty);
    const qint64 dataBytes = makeCatalogue(catalogue, 100000);
    std::printf("data files: %.1f MB\n", dataBytes / 1048576.0);

    // Both once to warm the caches, then alternately; medians of five.
    runProgram(probe, empty);
    runProgram(probe, catalogue);
    std::vector<double> startup, startupFloor, closing, closingFloor, peak, peakFloor, idle, idleFloor;
    // The two folders take turns, so a slow drift of the machine, such as heat or other load,
    // touches both sets of values alike.
    for (int i = 0; i < 5; ++i) {
        const Run f = runProgram(probe, empty);
        const Run o = runProgram(probe, catalogue);
        startupFloor.push_back(f.startupMs);
        closingFloor.push_back(f.closeMs);
        peakFloor.push_back(f.peakMB);
        idleFloor.push_back(f.idleMB);
        idle.push_back(o.idleMB);
        startup.push_back(o.startupMs);
        closing.push_back(o.closeMs);
        peak.push_back(o.peakMB);
    }
    bench::report(QStringLiteral("start-up to idle window (floor: the same window, no catalogue)"), median(startup),
                  median(startupFloor));
    bench::report(QStringLiteral("close with nothing changed (floor: the same window's close)"), median(closing),
                  median(closingFloor));
    std::printf("resident memory once idle: %.1f MB, floor %.1f MB\n", median(idle), median(idleFloor));
    // The floor's memory is subtracted first, so the ratio compares what the catalogue adds with
    // its size on disk: 30 MB above the floor for 20 MB of files gives 1.50.
    bench::reportMemory(QStringLiteral("resident memory once idle above the floor"), median(idle) - median(idleFloor),
                        dataBytes / 1048576.0, QStringLiteral("data files"));
    std::printf("peak resident memory: %.1f MB, floor %.1f MB\n", median(peak), median(peakFloor));
    bench::reportMemory(QStringLiteral("start-up peak memory above the floor"), median(peak) - median(peakFloor),
                        dataBytes / 1048576.0, QStringLiteral("data files"));
}
