// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/drivenotice.h"

#include "catalogue/katalog.h"
#include "model/cp1250.h"
#include "ui/catalogueview.h"
#include "ui/loanswindow.h"
#include "ui/shell.h"

#include <QCheckBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QSettings>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

const char *const kKlucz = "napęd/powiadomienia";

QSettings ustawienia()
{
    return QSettings(QStringLiteral("plytomir"), QStringLiteral("plytomir"));
}

} // namespace

DriveNotice::DriveNotice(CatalogueView &view, QWidget *switchTab)
    : QWidget(view.mainWindow(), Qt::Tool | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus), m_view(view)
{
    setObjectName(QStringLiteral("DriveNotice"));
    // Shown beside the user's work, never taking the keyboard from it.
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFocusPolicy(Qt::NoFocus);
    setWindowTitle(QStringLiteral("Płyta w napędzie"));

    title = new QLabel(this);
    QFont f = title->font();
    f.setBold(true);
    title->setFont(f);
    matches = new QTreeWidget(this);
    matches->setHeaderLabels(
        {QStringLiteral("Kategoria"), QStringLiteral("Nazwa"), QStringLiteral("Pewność"), QStringLiteral("Gdzie")});
    matches->setRootIsDecorated(false);
    matches->setFocusPolicy(Qt::NoFocus);
    matches->header()->setStretchLastSection(true);
    matches->setMinimumWidth(420);

    pokaz = new QPushButton(QStringLiteral("Pokaż"), this);
    skanuj = new QPushButton(QStringLiteral("Skanuj ponownie"), this);
    dodaj = new QPushButton(QStringLiteral("Dodaj"), this);
    kategorie = new QMenu(this);
    for (const OpisKategorii &o : ::kategorie) {
        if (o.kategoria == Kategoria::Filmy)
            continue;
        const Kategoria k = o.kategoria;
        connect(kategorie->addAction(QString::fromLatin1(o.nazwa)), &QAction::triggered, this,
                Shell::guarded([this, k] { dodajClick(k); }));
    }
    dodaj->setMenu(kategorie);
    for (QPushButton *b : {pokaz, skanuj, dodaj}) {
        b->setFocusPolicy(Qt::NoFocus);
        b->setAutoDefault(false);
    }
    wylacz = new QCheckBox(QStringLiteral("Nie pokazuj więcej"), this);
    wylacz->setFocusPolicy(Qt::NoFocus);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(pokaz);
    buttons->addWidget(skanuj);
    buttons->addWidget(dodaj);
    buttons->addStretch();
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(title);
    layout->addWidget(matches);
    layout->addLayout(buttons);
    layout->addWidget(wylacz);

    connect(pokaz, &QPushButton::clicked, this, Shell::guarded([this] { pokazClick(); }));
    connect(skanuj, &QPushButton::clicked, this, Shell::guarded([this] { skanujClick(); }));
    connect(matches, &QTreeWidget::currentItemChanged, this, [this] { sync(); });
    connect(wylacz, &QCheckBox::toggled, this, [this](bool off) {
        setNoticesOn(!off);
        przelacznik->setChecked(!off);
        if (off)
            hide();
    });

    przelacznik = new QCheckBox(QStringLiteral("Powiadamiaj o płycie w napędzie"), switchTab);
    przelacznik->setObjectName(QStringLiteral("DriveNoticeSwitch"));
    przelacznik->setGeometry(200, 8, 300, 17);
    przelacznik->setChecked(noticesOn());
    connect(przelacznik, &QCheckBox::toggled, this, [](bool on) { setNoticesOn(on); });
    connect(&view.catalogue().feed(), &ChangeFeed::changed, this, Shell::guarded([this] {
        if (isVisible())
            identify();
    }));
}

void DriveNotice::watch(MountWatcher *watcher)
{
    connect(watcher, &MountWatcher::mounted, this, Shell::guarded([this](const MountEntry &e) {
                if (noticesOn()) {
                    announce(e.mountPoint, e.label);
                    m_mount = e.id;
                }
            }));
    // What the notice tells and offers is about the disc in the drive: with
    // the disc gone, "Skanuj ponownie" and "Dodaj" would read an empty
    // folder.
    connect(watcher, &MountWatcher::unmounted, this, [this](const MountEntry &e) {
        if (e.mountPoint == m_folder && (m_mount.isEmpty() || e.id == m_mount)) {
            hide();
            m_folder.clear();
            m_mount.clear();
            sync();
        }
    });
    watcher->start();
}

bool DriveNotice::noticesOn()
{
    return ustawienia().value(QString::fromUtf8(kKlucz), true).toBool();
}

void DriveNotice::setNoticesOn(bool on)
{
    QSettings s = ustawienia();
    s.setValue(QString::fromUtf8(kKlucz), on);
}

void DriveNotice::announce(const QString &folder, const QString &label)
{
    m_folder = folder;
    m_mount.clear();
    m_label = label;
    m_listing = DiscListing::read(folder, label);
    identify();
    wylacz->blockSignals(true);
    wylacz->setChecked(false);
    wylacz->blockSignals(false);

    adjustSize();
    if (const QScreen *screen = m_view.mainWindow()->screen() ? m_view.mainWindow()->screen()
                                                              : QGuiApplication::primaryScreen()) {
        const QRect free = screen->availableGeometry();
        move(free.right() - width() - 16, free.bottom() - height() - 48);
    }
    show();
    raise();
}

void DriveNotice::identify()
{
    // The index of the catalogue as it is now: a notice shown while the
    // catalogue changes (an entry lent, rescanned, deleted) tells it anew.
    DiscIndex index;
    index.build(katalog());
    m_found = index.identify(m_listing);

    title->setText(QStringLiteral("W napędzie: %1").arg(m_label));
    setWindowTitle(title->text());
    matches->clear();
    for (const DiscMatch &m : m_found)
        new QTreeWidgetItem(matches, {QString::fromLatin1(opis(m.kategoria).nazwa), cp1250::toUnicode(m.nazwa),
                                      DiscMatch::confidenceText(m.confidence), whereabouts(m)});
    if (m_found.isEmpty())
        new QTreeWidgetItem(matches, {DiscIndex::notInCatalogueText()});
    else
        matches->setCurrentItem(matches->topLevelItem(0));
    for (int c = 0; c < 3; ++c)
        matches->resizeColumnToContents(c);
    // As high as its rows: the notice stays small.
    const int rows = matches->topLevelItemCount();
    matches->setFixedHeight(matches->header()->sizeHint().height() + rows * matches->sizeHintForRow(0) +
                            2 * matches->frameWidth() + 2);
    sync();
}

const DiscMatch *DriveNotice::chosen() const
{
    const int i = matches->indexOfTopLevelItem(matches->currentItem());
    return i >= 0 && i < m_found.size() ? &m_found[i] : nullptr;
}

void DriveNotice::sync()
{
    pokaz->setEnabled(chosen());
    skanuj->setEnabled(chosen() && !m_folder.isEmpty());
    dodaj->setEnabled(!m_folder.isEmpty());
}

QString DriveNotice::whereabouts(const DiscMatch &m) const
{
    // A lent disc says since when, as the grid's tool tip does.
    if (m.gdzie == "dom")
        return cp1250::toUnicode(m.gdzie);
    const int r = row(m);
    const QByteArray klucz = r < 0 ? QByteArray() : katalog().kluczWiersza(m.kategoria, r);
    const Loan *open = klucz.isNull() ? nullptr : katalog().wypozyczenia.open(m.kategoria, klucz);
    return LoansWindow::whereaboutsTip(m.gdzie, open, katalog().dzis());
}

int DriveNotice::row(const DiscMatch &m) const
{
    // By the tree-file name, which no other entry of the category has: the
    // catalogue may have changed since the disc came in.
    int r = 0;
    for (const muzyka *e = katalog().lista(m.kategoria).pierwszy; e; e = e->nastepny, ++r)
        if (e->plikDrzewa().view() == m.plikDrzewa)
            return r;
    return -1;
}

void DriveNotice::pokazClick()
{
    const DiscMatch *m = chosen();
    if (!m)
        return;
    const int r = row(*m);
    if (r >= 0 && m_view.showEntry(m->kategoria, r))
        hide();
}

// As F4 on the entry, with the disc as the folder the folder button chose:
// OK scans it (with its progress and its stop) under a new number, and the
// old entry goes with its files.
void DriveNotice::skanujClick()
{
    const DiscMatch *m = chosen();
    if (!m || m_folder.isEmpty() || !katalog().mayChange())
        return;
    const int r = row(*m);
    if (r < 0)
        return;
    hide();
    m_view.rescanEntry(m->kategoria, r, m_folder);
}

void DriveNotice::dodajClick(Kategoria k)
{
    if (m_folder.isEmpty() || !katalog().mayChange())
        return;
    hide();
    m_view.addEntry(k, m_label, m_folder); // its own OK step scans the disc and stores the entry
}

Katalog &DriveNotice::katalog() const
{
    return m_view.catalogue();
}
