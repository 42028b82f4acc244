// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/entrydialog.h"

#include "catalogue/katalog.h"
#include "contents/media.h"
#include "contents/scan.h"
#include "model/cp1250.h"
#include "model/messages.h"
#include "storage/integer.h"
#include "storage/picturestore.h"
#include "ui/dialogs.h"
#include "ui/scanprogress.h"
#include "ui/shell.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QToolButton>

namespace {

// What sets the four dialogs apart.
struct Wariant {
    Kategoria kategoria;
    const char *nazwa;  // the instance's name
    const char *podpis; // caption
    int szerokosc;      // client width; the height is 334 in all four
    bool fokusNaAnuluj; // every showing: on "Cancel" rather than the name
    bool tloObrazka;    // the folder picture keeps its background colour
    const char *maska;  // Edit6 as designed
    bool maskaWlaczona;
    bool tylkoKatalogi;  // CheckBox1 as designed
    bool checkBox1Click; // toggling "Tylko katalogi" switches the mask field
};

const Wariant kWarianty[] = {
    {Kategoria::Muzyka, "OKBottomDlg", "Dodaj muzykę", 314, true, true, "*.mp3", true, false, true},
    {Kategoria::Programy, "OKBottomDlg2", "Dodaj Program", 313, false, false, "*.exe", false, true, true},
    {Kategoria::Gry, "OKBottomDlg3", "Dodaj Gry", 313, false, false, "*.exe", false, true, true},
    {Kategoria::Inne, "OKBottomDlg4", "Dodaj Inne", 313, false, false, "*.exe", false, true, false},
};

const Wariant &wariant(Kategoria k)
{
    return kWarianty[size_t(k) - 1];
}

const QColor kTloObrazka(192, 192, 192);

// The 18 x 18 open blue folder of both browse buttons.
QPixmap obrazekFolderu(bool zTlem)
{
    QPixmap pixmap(18, 18);
    pixmap.fill(zTlem ? kTloObrazka : Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing, false);
    const QColor kontur(0, 0, 128);
    p.setPen(kontur);
    p.setBrush(QColor(30, 80, 200));
    const QPoint tyl[] = {{1, 3}, {6, 3}, {8, 5}, {14, 5}, {14, 15}, {1, 15}};
    p.drawPolygon(tyl, int(std::size(tyl)));
    p.setBrush(QColor(90, 150, 245));
    const QPoint przod[] = {{4, 8}, {17, 8}, {14, 15}, {1, 15}};
    p.drawPolygon(przod, int(std::size(przod)));
    return pixmap;
}

QLabel *podpis(QWidget *parent, const char *name, const char *text, QPoint at)
{
    return addLabel(parent, name, QString::fromUtf8(text), at);
}

QLineEdit *pole(QWidget *parent, const char *name, const QRect &geometry, const char *text = "")
{
    QLineEdit *edit = addLineEdit(parent, name, geometry);
    edit->setText(QLatin1String(text));
    return edit;
}

QToolButton *przyciskFolderu(QWidget *parent, const char *name, const QRect &geometry, const QPixmap &picture)
{
    auto *b = new QToolButton(parent);
    b->setObjectName(QLatin1String(name));
    b->setGeometry(geometry);
    b->setIcon(QIcon(picture));
    b->setIconSize(picture.size());
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

QCheckBox *opcja(QWidget *parent, const char *name, const char *text, const QRect &geometry, bool checked)
{
    auto *box = new QCheckBox(QLatin1String(text), parent);
    box->setObjectName(QLatin1String(name));
    box->setGeometry(geometry);
    box->setChecked(checked);
    return box;
}

} // namespace

EntryDialog::EntryDialog(Kategoria kategoria, Katalog &katalog, QFileDialog *openPicture)
    : m_kategoria(kategoria), m_maCheckBox1Click(wariant(kategoria).checkBox1Click), m_katalog(katalog),
      m_openPicture(openPicture)
{
    const Wariant &w = wariant(kategoria);
    setUpDialog(this, w.nazwa, QString::fromUtf8(w.podpis), QSize(w.szerokosc, 334));
    Bevel1 = addBevel(this, "Bevel1", {8, 8, 297, 297});

    const QPixmap folder = obrazekFolderu(w.tloObrazka);
    Label1 = podpis(this, "Label1", "Nazwa płyty", {24, 16});
    Edit1 = pole(this, "Edit1", {24, 32, 233, 21});
    Label2 = podpis(this, "Label2", "Zdjęcie format JPG/BMP", {24, 56});
    Edit2 = pole(this, "Edit2", {24, 72, 233, 21});
    SpeedButton1 = przyciskFolderu(this, "SpeedButton1", {272, 72, 23, 22}, folder);
    Label4 = podpis(this, "Label4", "Opis płyty", {24, 96});
    Edit4 = pole(this, "Edit4", {24, 112, 233, 21});
    Label5 = podpis(this, "Label5", "Scieżka do skatalogowania", {24, 136});
    Edit5 = pole(this, "Edit5", {24, 152, 233, 21});
    SpeedButton2 = przyciskFolderu(this, "SpeedButton2", {272, 152, 23, 22}, folder);
    Label6 = podpis(this, "Label6", "Jakie pliki skatalogować?", {24, 176});
    Edit6 = pole(this, "Edit6", {24, 192, 129, 21}, w.maska);
    Edit6->setEnabled(w.maskaWlaczona);
    CheckBox1 = opcja(this, "CheckBox1", "Tylko katalogi", {168, 192, 97, 17}, w.tylkoKatalogi);
    Label7 = podpis(this, "Label7", "Ilość poziomów", {24, 216});
    Edit7 = pole(this, "Edit7", {24, 232, 41, 21}, "1");
    Edit7->setEnabled(false);
    CheckBox2 = opcja(this, "CheckBox2", "Poziomy", {168, 232, 97, 17}, false);
    Label3 = podpis(this, "Label3", "Ilosc CD", {24, 256});
    Edit3 = pole(this, "Edit3", {24, 272, 25, 21}, "1");

    OKBtn = addButton(this, "OKBtn", QStringLiteral("OK"), {79, 308, 75, 25}, true);
    CancelBtn = addButton(this, "CancelBtn", QStringLiteral("Cancel"), {159, 308, 75, 25});

    QWidget *kolejnosc[] = {Edit1, Edit2, Edit4, Edit5, Edit6, CheckBox1, Edit7, CheckBox2, Edit3, OKBtn, CancelBtn};
    for (size_t i = 1; i < std::size(kolejnosc); ++i)
        setTabOrder(kolejnosc[i - 1], kolejnosc[i]);
    // The "Muzyka" dialog opens on "Cancel", so Enter at once closes it;
    // the others in the name.
    if (w.fokusNaAnuluj)
        setOpeningFocus(this, CancelBtn);

    connect(SpeedButton1, &QToolButton::clicked, this, Shell::guarded([this] { SpeedButton1Click(); }));
    connect(SpeedButton2, &QToolButton::clicked, this, Shell::guarded([this] { SpeedButton2Click(); }));
    if (m_maCheckBox1Click)
        connect(CheckBox1, &QCheckBox::clicked, this, Shell::guarded([this] { CheckBox1Click(); }));
    connect(CheckBox2, &QCheckBox::clicked, this, Shell::guarded([this] { CheckBox2Click(); }));
    connect(OKBtn, &QPushButton::clicked, this, Shell::guarded([this] { OKBtnClick(); }));
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
}

void EntryDialog::prepareNew()
{
    Edit1->clear();
    Edit2->clear();
    Edit4->clear();
    Edit5->clear();
    Edit5->setModified(false);
    trybZmiany = false;
    wybranoKatalog = false;
    gdzie = QByteArrayLiteral("dom");
    Edit3->setText(QStringLiteral("1"));
    Edit6->setText(QLatin1String(opis(m_kategoria).maska));
    uncheckFoldersOnly();
}

bool EntryDialog::prepareModify()
{
    listaMuzyka &lista = m_katalog.lista(m_kategoria);
    const muzyka *e = lista.element(lista.siatka->selectedRow());
    if (!e)
        return false;
    Edit1->setText(cp1250::toUnicode(e->nazwa().view()));
    Edit2->setText(lista.picturePathOf(e));
    Edit4->setText(cp1250::toUnicode(e->opis().view()));
    Edit5->setText(QString::fromUtf8("aby zmienić otwórz nowy"));
    Edit5->setModified(false);
    trybZmiany = true;
    wybranoKatalog = false;
    gdzie = e->gdzie().toByteArray();
    Edit3->setText(QString::number(e->iloscCD()));
    Edit6->setText(QLatin1String(opis(m_kategoria).maska));
    uncheckFoldersOnly();
    return true;
}

// Unchecking "Tylko katalogi" counts as a click where the dialog handles one:
// the mask field comes back, except in the "Inne" dialog, where the mask
// cannot be edited.
void EntryDialog::uncheckFoldersOnly()
{
    if (!CheckBox1->isChecked())
        return;
    CheckBox1->setChecked(false);
    if (m_maCheckBox1Click)
        CheckBox1Click();
}

void EntryDialog::SpeedButton1Click()
{
    if (!m_openPicture)
        return;
    const QString path = chooseFile(m_openPicture);
    if (!path.isEmpty())
        Edit2->setText(path);
}

void EntryDialog::SpeedButton2Click()
{
    // A cancelled browser empties the field: the scan then lists nothing.
    // The browser opens where the desktop mounts discs.
    const QString folder = QFileDialog::getExistingDirectory(this, QStringLiteral("Select Working Directory!"),
                                                             mediaFolder(), QFileDialog::ShowDirsOnly);
    Edit5->setText(QDir::toNativeSeparators(folder));
    wybranoKatalog = true;
    // A disc picked at its root offers its label as the name, unless one
    // was typed.
    if (Edit1->text().isEmpty() && !folder.isEmpty()) {
        const MountedVolumes system;
        Edit1->setText(volumeName(folder, volumes ? *volumes : system));
    }
}

void EntryDialog::CheckBox1Click()
{
    Edit6->setEnabled(!CheckBox1->isChecked());
}

void EntryDialog::CheckBox2Click()
{
    Edit7->setEnabled(CheckBox2->isChecked());
}

void EntryDialog::OKBtnClick()
{
    // What the code page cannot hold is said before anything is stored.
    if (!agreesToReplacements(this, {Edit1->text(), Edit4->text()}))
        return;
    // Whatever stops the step, the dialog answers Cancel: the tab's modify
    // then leaves the old entry in place.
    okStep(this, [this] { krokOK(); });
}

void EntryDialog::krokOK()
{
    Katalog &katalog = m_katalog;
    listaMuzyka &lista = katalog.lista(m_kategoria);

    qint32 glebokosc = 9999;
    if (CheckBox2->isChecked()) {
        const std::optional<qint32> podana = Integer::tryParse(cp1250::fromUnicode(Edit7->text()));
        if (!podana) {
            Messages::show(QString::fromUtf8("Nieprawidłowy format liczby"));
            reject();
            return;
        }
        glebokosc = *podana;
    }

    const qint32 n = nextNumber(lista.ostatniNumer);
    const QByteArray numer = QByteArray::number(n);

    // As typed, for a scan the user stops and retries.
    const QString folderTyped = Edit5->text();
    const QString maskTyped = Edit6->text();
    if (!Edit5->text().endsWith(u'/'))
        Edit5->setText(Edit5->text() + u'/');

    bool zdjecieZapisane = false;
    const std::optional<QByteArray> zdjecie = zapiszZdjecie(lista.katalogZdjec, Edit2->text(), n, &zdjecieZapisane);
    if (!zdjecie) {
        reject();
        return;
    }

    if (CheckBox1->isChecked())
        Edit6->clear();

    // A modify keeps the old contents unless a folder was chosen with the
    // button: a folder typed by hand is not scanned then.
    const muzyka *zastepowany = trybZmiany && !wybranoKatalog ? lista.element(lista.siatka->selectedRow()) : nullptr;
    bool zawartosc;
    if (zastepowany) {
        try {
            // A number this run never had a tree file under: another
            // program's file there is kept aside first.
            const QString cel = lista.katalogDrzew + QString::number(n);
            LineFile::Watched nowy;
            kopiujPlik(lista.treePath(zastepowany), cel, nowy.beforeReplace(cel));
            katalog.keptAside(cel, nowy.written(cel));
            katalog.announce({CatalogueChange::Kind::TreeWritten, m_kategoria, {}, cel});
        } catch (...) {
            // The contents cannot be carried over: the step stores nothing,
            // only the number stays used, and the old tree file is untouched.
            if (zdjecieZapisane)
                QFile::remove(lista.katalogZdjec + QString::fromLatin1(*zdjecie));
            throw;
        }
        zawartosc = zastepowany->maZawartosc();
    } else {
        Klepsydra klepsydra;
        ScanProgress postep(this);
        // A scan that finds nothing (an empty folder, a disc taken out) does
        // not replace a disc's contents unless the user says so.
        const muzyka *stary = trybZmiany ? lista.element(lista.siatka->selectedRow()) : nullptr;
        if (stary && stary->maZawartosc())
            postep.keepEmpty = [&] {
                const QString plyta = cp1250::toUnicode(stary->nazwa().view());
                const QString pytanie = QString::fromUtf8("Czy zastąpić zawartość płyty „%1” pustą? Dotychczasowa "
                                                          "zawartość zostanie usunięta.")
                                            .arg(plyta);
                if (folderTyped.isEmpty())
                    return Messages::ask(QString::fromUtf8("Nie wybrano katalogu do skatalogowania.\n") + pytanie);
                return Messages::ask(
                    QString::fromUtf8("W katalogu %1 nie znaleziono niczego do skatalogowania.\n").arg(folderTyped) +
                    pytanie);
            };
        const std::optional<bool> wynik = skanuj(lista, cp1250::fromTyped(Edit1->text()), Edit5->text(), numer,
                                                 cp1250::fromUnicode(Edit6->text()), glebokosc, postep);
        if (!wynik) {
            // Stopped by the user, or an empty scan declined: nothing that
            // this step wrote stays, only the number used. A file it did not
            // write is not its to remove. The dialog stays open with what was
            // typed, so the scan can be retried (with a depth, another
            // folder) or the dialog cancelled.
            if (zdjecieZapisane)
                QFile::remove(lista.katalogZdjec + QString::fromLatin1(*zdjecie));
            Edit5->setText(folderTyped);
            Edit6->setText(maskTyped);
            return;
        }
        zawartosc = *wynik;
        if (postep.unreadable() > 0)
            Messages::show(QString::fromUtf8("Nie udało się odczytać katalogów: %1").arg(postep.unreadable()));
    }

    const qint32 iloscCD = Integer::parse(Edit3->text());
    lista.dodaj(cp1250::fromTyped(Edit1->text()), *zdjecie, cp1250::fromTyped(Edit4->text()), gdzie, iloscCD, numer,
                zawartosc ? QByteArrayLiteral("tak") : QByteArrayLiteral("nie"));
    katalog.announce({CatalogueChange::Kind::EntryAdded, m_kategoria, *zdjecie, {}});
    accept();
}
