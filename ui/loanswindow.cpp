// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/loanswindow.h"

#include "model/cp1250.h"
#include "ui/catalogueview.h"
#include "ui/formwindow.h"
#include "ui/shell.h"

#include <QApplication>
#include <QCheckBox>
#include <QCollator>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QShortcut>
#include <QStyle>
#include <QTableWidget>
#include <QToolTip>
#include <QTreeView>
#include <QVBoxLayout>
#include <algorithm>
#include <numeric>

namespace {

// A group's row has no loan: its id is 0; a loan under a group carries the
// group's place + 1.
constexpr quintptr kTop = 0;

QString dzien(const QDate &day)
{
    return day.isValid() ? QLocale(QLocale::Polish).toString(day, QStringLiteral("d MMMM yyyy")) : QStringLiteral("?");
}

// A row's text as shown.
QString shown(QByteArrayView text)
{
    return cp1250::toUnicode(QByteArray::fromRawData(text.data(), text.size()));
}

QString dni(qint64 n)
{
    return n == 1 ? QStringLiteral("1 dzień") : QStringLiteral("%1 dni").arg(n);
}

// Texts compared as the user reads them: letters before case, Polish
// letters in their places.
const QCollator &collator()
{
    static const QCollator c = [] {
        QCollator x(QLocale(QLocale::Polish));
        x.setCaseSensitivity(Qt::CaseInsensitive);
        x.setNumericMode(true);
        return x;
    }();
    return c;
}

} // namespace

void LoansModel::setLoans(const Katalog &katalog, const QDate &today)
{
    beginResetModel();
    katalog.wypozyczone(m_loans);
    m_today = today;
    arrange();
    endResetModel();
}

void LoansModel::setGrouped(bool grouped)
{
    if (grouped == m_grouped)
        return;
    beginResetModel();
    m_grouped = grouped;
    arrange();
    endResetModel();
}

void LoansModel::sort(int column, Qt::SortOrder order)
{
    emit layoutAboutToBeChanged();
    m_column = column;
    m_sortOrder = order;
    const QModelIndexList before = persistentIndexList();
    std::vector<std::pair<Kategoria, QByteArray>> kept;
    for (const QModelIndex &i : before)
        if (const Katalog::Wypozyczona *w = loan(i))
            kept.emplace_back(w->kategoria, w->klucz.toByteArray());
        else
            kept.emplace_back(Kategoria::Filmy, QByteArray());
    arrange();
    QModelIndexList after;
    for (qsizetype i = 0; i < before.size(); ++i) {
        const QModelIndex found = kept[size_t(i)].second.isNull()
                                      ? QModelIndex()
                                      : indexOf(kept[size_t(i)].first, kept[size_t(i)].second);
        after << (found.isValid() ? index(found.row(), before[i].column(), found.parent()) : QModelIndex());
    }
    changePersistentIndexList(before, after);
    emit layoutChanged();
}

void LoansModel::arrange()
{
    m_order.resize(m_loans.wiersze.size());
    std::iota(m_order.begin(), m_order.end(), 0);
    m_groups.clear();
    const bool up = m_sortOrder == Qt::AscendingOrder;
    const auto &c = collator();
    const auto text = [&](int i) {
        return m_column == 1 ? m_loans.wiersze[size_t(i)].plyta : m_loans.wiersze[size_t(i)].komu;
    };
    // The loans are oldest first already: the "Od" and "Dni" orders and
    // every tie keep that, days not known last either way; "Od" ascending
    // and "Dni" descending are that very order.
    const bool asGiven = (m_column == 3 && up) || (m_column == 4 && !up);
    if (!asGiven)
        std::stable_sort(m_order.begin(), m_order.end(), [&](int a, int b) {
            const Katalog::Wypozyczona &x = m_loans.wiersze[size_t(a)], &y = m_loans.wiersze[size_t(b)];
            switch (m_column) {
            case 0: return up ? x.kategoria < y.kategoria : y.kategoria < x.kategoria;
            case 1:
            case 2: {
                const int r = c.compare(shown(text(a)), shown(text(b)));
                return up ? r < 0 : r > 0;
            }
            default: {
                if (x.od.isValid() != y.od.isValid())
                    return x.od.isValid();
                // "Dni" ascending is the newest first.
                const bool oldestFirst = (m_column == 3) == up;
                return oldestFirst ? x.od < y.od : y.od < x.od;
            }
            }
        });
    if (!m_grouped)
        return;
    // A borrower's row stands where the first of its discs would.
    QHash<QByteArrayView, size_t> place;
    for (int i : m_order) {
        const QByteArrayView komu = m_loans.wiersze[size_t(i)].komu;
        auto it = place.find(komu);
        if (it == place.end()) {
            it = place.insert(komu, m_groups.size());
            m_groups.push_back({komu.toByteArray(), {}});
        }
        m_groups[*it].members.push_back(i);
    }
}

const Katalog::Wypozyczona *LoansModel::loan(const QModelIndex &index) const
{
    if (!index.isValid())
        return nullptr;
    if (!m_grouped)
        return size_t(index.row()) < m_order.size() ? &m_loans.wiersze[size_t(m_order[size_t(index.row())])] : nullptr;
    if (index.internalId() == kTop)
        return nullptr;
    const Group &g = m_groups[size_t(index.internalId() - 1)];
    return size_t(index.row()) < g.members.size() ? &m_loans.wiersze[size_t(g.members[size_t(index.row())])] : nullptr;
}

QModelIndex LoansModel::indexOf(Kategoria k, const QByteArray &klucz) const
{
    const auto is = [&](int i) {
        return m_loans.wiersze[size_t(i)].kategoria == k && m_loans.wiersze[size_t(i)].klucz == QByteArrayView(klucz);
    };
    if (!m_grouped) {
        for (size_t r = 0; r < m_order.size(); ++r)
            if (is(m_order[r]))
                return createIndex(int(r), 0, kTop);
        return {};
    }
    for (size_t g = 0; g < m_groups.size(); ++g)
        for (size_t r = 0; r < m_groups[g].members.size(); ++r)
            if (is(m_groups[g].members[r]))
                return createIndex(int(r), 0, quintptr(g + 1));
    return {};
}

QModelIndex LoansModel::index(int row, int column, const QModelIndex &parent) const
{
    if (row < 0 || column < 0 || column >= 5 || row >= rowCount(parent))
        return {};
    return createIndex(row, column, parent.isValid() ? quintptr(parent.row() + 1) : kTop);
}

QModelIndex LoansModel::parent(const QModelIndex &child) const
{
    if (!m_grouped || !child.isValid() || child.internalId() == kTop)
        return {};
    return createIndex(int(child.internalId() - 1), 0, kTop);
}

int LoansModel::rowCount(const QModelIndex &parent) const
{
    if (!parent.isValid())
        return int(m_grouped ? m_groups.size() : m_order.size());
    if (!m_grouped || parent.internalId() != kTop || parent.column() != 0)
        return 0;
    return int(m_groups[size_t(parent.row())].members.size());
}

int LoansModel::columnCount(const QModelIndex &) const
{
    return 5;
}

QVariant LoansModel::data(const QModelIndex &index, int role) const
{
    if (role != Qt::DisplayRole || !index.isValid())
        return {};
    const Katalog::Wypozyczona *w = loan(index);
    if (!w) {
        if (index.column() != 0)
            return {};
        const Group &g = m_groups[size_t(index.row())];
        return QStringLiteral("%1 (%2)").arg(cp1250::toUnicode(g.komu)).arg(g.members.size());
    }
    switch (index.column()) {
    case 0: return QString::fromLatin1(opis(w->kategoria).nazwa);
    case 1: return shown(w->plyta);
    case 2: return shown(w->komu);
    case 3: return w->od.isValid() ? w->od.toString(Qt::ISODate) : QStringLiteral("?");
    default: return w->od.isValid() ? QVariant(w->od.daysTo(m_today)) : QVariant(QStringLiteral("?"));
    }
}

QVariant LoansModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    static const char *const kColumns[] = {"Kategoria", "Płyta", "Komu", "Od", "Dni"};
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= 5)
        return {};
    return QString::fromUtf8(kColumns[section]);
}

LoansWindow::LoansWindow(CatalogueView *view) : QDialog(view->mainWindow()), m_view(view), m_katalog(view->catalogue())
{
    setObjectName(QStringLiteral("LoansWindow"));
    setWindowTitle(QStringLiteral("Wypożyczone"));
    setModal(false);
    m_group = new QCheckBox(QStringLiteral("Grupuj według osób"), this);
    m_group->setObjectName(QStringLiteral("group"));
    m_model = new LoansModel(this);
    m_list = new QTreeView(this);
    m_list->setObjectName(QStringLiteral("list"));
    m_list->setModel(m_model);
    m_list->setRootIsDecorated(false);
    m_list->setUniformRowHeights(true);
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->setItemsExpandable(true);
    m_list->header()->setSortIndicator(3, Qt::AscendingOrder);
    m_list->setSortingEnabled(true);
    m_list->header()->setSectionResizeMode(1, QHeaderView::Stretch);
    m_list->header()->setStretchLastSection(false);
    m_count = new QLabel(this);
    m_count->setObjectName(QStringLiteral("count"));
    auto *historia = new QLabel(QStringLiteral("Wcześniejsze wypożyczenia płyty:"), this);
    m_history = new QTableWidget(0, 3, this);
    m_history->setObjectName(QStringLiteral("history"));
    m_history->setHorizontalHeaderLabels({QStringLiteral("Komu"), QStringLiteral("Od"), QStringLiteral("Do")});
    m_history->verticalHeader()->hide();
    m_history->horizontalHeader()->setStretchLastSection(true);
    m_history->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_history->setFocusPolicy(Qt::NoFocus);
    m_history->setMaximumHeight(120);

    auto *top = new QHBoxLayout;
    top->addWidget(m_count, 1);
    top->addWidget(m_group);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(m_list, 1);
    layout->addWidget(historia);
    layout->addWidget(m_history);
    resize(620, 460);

    m_list->installEventFilter(this);
    connect(m_group, &QCheckBox::toggled, this, Shell::guarded([this](bool on) {
                const QModelIndex current = m_list->currentIndex();
                const Katalog::Wypozyczona *w = m_model->loan(current);
                const std::optional<std::pair<Kategoria, QByteArray>> was =
                    w ? std::optional(std::pair(w->kategoria, w->klucz.toByteArray())) : std::nullopt;
                m_model->setGrouped(on);
                m_list->setRootIsDecorated(on);
                if (on)
                    m_list->expandAll();
                if (was)
                    m_list->setCurrentIndex(m_model->indexOf(was->first, was->second));
                showHistory();
            }));
    connect(m_list, &QAbstractItemView::doubleClicked, this,
            Shell::guarded([this](const QModelIndex &index) { goTo(index); }));
    connect(m_list->selectionModel(), &QItemSelectionModel::currentChanged, this,
            Shell::guarded([this] { showHistory(); }));

    // Whatever the catalogue changes may begin, end or carry over a loan,
    // or rename a disc out: the list again, once the change is done.
    m_again.setSingleShot(true);
    m_again.setInterval(0);
    connect(&m_again, &QTimer::timeout, this, Shell::guarded([this] { refresh(); }));
    connect(&m_katalog.feed(), &ChangeFeed::changed, this, [this] {
        if (isVisible())
            m_again.start();
    });
}

void LoansWindow::install(CatalogueView *view, QWidget *tab, QWidget *after)
{
    QWidget *form = view->mainWindow();
    auto *shortcut = new QShortcut(QKeySequence(Qt::Key_F8), form);
    shortcut->setContext(Qt::WindowShortcut);
    QObject::connect(shortcut, &QShortcut::activated, form, Shell::guarded([view] { of(view)->showLoans(); }));
    // Beneath "Eksport", in the old buttons' look.
    auto *button = new QPushButton(tab);
    button->setObjectName(QStringLiteral("BitBtn4"));
    button->setText(QStringLiteral("Wypożyczone"));
    button->setToolTip(QStringLiteral("Wszystkie pożyczone płyty: komu i od kiedy (F8)"));
    button->setIcon(form->style()->standardIcon(QStyle::SP_FileDialogDetailedView));
    button->setGeometry(QRect(618, 104, 103, 25));
    QWidget::setTabOrder(after, button);
    QObject::connect(button, &QPushButton::clicked, form, Shell::guarded([view] { of(view)->showLoans(); }));

    // The date where people look: a lent entry's whereabouts cell.
    for (const OpisKategorii &o : kategorie) {
        QAbstractItemView *grid = view->gridView(o.kategoria);
        grid->viewport()->setProperty("plytomirKategoria", int(o.kategoria));
        grid->viewport()->installEventFilter(of(view));
    }
}

LoansWindow::~LoansWindow()
{
    m_list->setModel(nullptr);
}

LoansWindow *LoansWindow::of(CatalogueView *view)
{
    return formWindow<LoansWindow>(view->mainWindow(), "plytomirLoansWindow", view);
}

void LoansWindow::showLoans()
{
    show();
    raise();
    activateWindow();
    m_list->setFocus();
}

void LoansWindow::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    refresh(); // what changed while it was closed
}

void LoansWindow::refresh()
{
    const Katalog::Wypozyczona *w = m_model->loan(m_list->currentIndex());
    const std::optional<std::pair<Kategoria, QByteArray>> was = w ? std::optional(
                                                                        std::pair(w->kategoria, w->klucz.toByteArray()))
                                                                  : std::nullopt;
    const int row = m_list->currentIndex().isValid() && !m_list->currentIndex().parent().isValid()
                        ? m_list->currentIndex().row()
                        : 0;
    m_model->setLoans(m_katalog, m_katalog.dzis());
    if (m_model->grouped())
        m_list->expandAll();
    m_count->setText(QStringLiteral("Wypożyczone płyty: %1").arg(m_model->loanCount()));
    QModelIndex current = was ? m_model->indexOf(was->first, was->second) : QModelIndex();
    if (!current.isValid() && m_model->rowCount() > 0) // the one returned: its neighbour
        current = m_model->index(std::min(row, m_model->rowCount() - 1), 0);
    if (current.isValid())
        m_list->setCurrentIndex(current);
    showHistory();
}

void LoansWindow::showHistory()
{
    m_history->setRowCount(0);
    const Katalog::Wypozyczona *w = m_model->loan(m_list->currentIndex());
    if (!w)
        return;
    const std::vector<const Loan *> loans = m_katalog.wypozyczenia.history(w->kategoria, w->klucz.toByteArray());
    m_history->setRowCount(int(loans.size()));
    const QDate today = m_katalog.dzis();
    const auto day = [&](const QDate &d) {
        const QDate known = LoanBook::known(d, today);
        return known.isValid() ? known.toString(Qt::ISODate) : QStringLiteral("?");
    };
    int r = 0;
    for (auto it = loans.rbegin(); it != loans.rend(); ++it, ++r) {
        const Loan &l = **it;
        m_history->setItem(r, 0, new QTableWidgetItem(cp1250::toUnicode(l.komu)));
        m_history->setItem(r, 1, new QTableWidgetItem(day(l.od)));
        m_history->setItem(r, 2, new QTableWidgetItem(l.otwarta ? QStringLiteral("teraz") : day(l.zwrot)));
    }
}

int LoansWindow::rowOf(Kategoria k, const QByteArray &klucz) const
{
    int row = 0;
    if (k == Kategoria::Filmy) {
        for (const film *f = m_katalog.filmy.pierwszy; f; f = f->nastepny, ++row)
            if (f->zdjecie() == klucz)
                return row;
        return -1;
    }
    for (const muzyka *e = m_katalog.lista(k).pierwszy; e; e = e->nastepny, ++row)
        if (e->zdjecie() == klucz)
            return row;
    return -1;
}

void LoansWindow::goTo(const QModelIndex &index)
{
    const Katalog::Wypozyczona *w = m_model->loan(index);
    if (!w)
        return;
    const int row = rowOf(w->kategoria, w->klucz.toByteArray());
    if (row >= 0)
        m_view->showEntry(w->kategoria, row);
}

void LoansWindow::giveBack(const QModelIndex &index)
{
    const Katalog::Wypozyczona *w = m_model->loan(index);
    if (!w)
        return;
    const Kategoria k = w->kategoria;
    const int row = rowOf(k, w->klucz.toByteArray());
    if (row < 0)
        return;
    // As Backspace in its grid: the mark, the journal, the counts and this
    // list follow the change.
    m_view->returnDisc(k, row);
    refresh();
}

QString LoansWindow::day(const QDate &d)
{
    return dzien(d);
}

QString LoansWindow::lastLoan(const Katalog &katalog, Kategoria k)
{
    const QByteArray klucz = katalog.kluczWiersza(k, const_cast<Katalog &>(katalog).grid(k).selectedRow());
    const std::vector<const Loan *> loans = klucz.isNull() ? std::vector<const Loan *>()
                                                           : katalog.wypozyczenia.history(k, klucz);
    if (loans.empty())
        return {};
    const Loan &l = *loans.back();
    const QDate today = katalog.dzis();
    return QStringLiteral("Ostatnio: %1, od %2").arg(cp1250::toUnicode(l.komu), dzien(LoanBook::known(l.od, today))) +
           (l.otwarta ? QString() : QStringLiteral(" do %1").arg(dzien(LoanBook::known(l.zwrot, today))));
}

QString LoansWindow::whereaboutsTip(const QByteArray &komu, const Loan *open, const QDate &today)
{
    const QString kto = cp1250::toUnicode(komu);
    const QDate od = open ? LoanBook::known(open->od, today) : QDate();
    if (!od.isValid())
        return QStringLiteral("%1, od nieznanej daty").arg(kto);
    return QStringLiteral("%1, od %2 (%3)").arg(kto, dzien(od), dni(od.daysTo(today)));
}

bool LoansWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_list && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Backspace) {
            Shell::run([this] { giveBack(m_list->currentIndex()); });
            return true;
        }
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            Shell::run([this] { goTo(m_list->currentIndex()); });
            return true;
        }
    }
    if (event->type() == QEvent::ToolTip && watched->property("plytomirKategoria").isValid()) {
        const auto k = Kategoria(watched->property("plytomirKategoria").toInt());
        const auto *help = static_cast<QHelpEvent *>(event);
        const QAbstractItemView *grid = m_view->gridView(k);
        const QModelIndex cell = grid->indexAt(help->pos());
        const QByteArray klucz = cell.isValid() && cell.column() == 2 ? m_katalog.kluczWiersza(k, cell.row())
                                                                      : QByteArray();
        const QByteArray gdzie = klucz.isNull() ? QByteArray() : m_katalog.grid(k).cell(2, cell.row());
        if (!klucz.isNull() && gdzie != "dom") {
            QToolTip::showText(help->globalPos(),
                               whereaboutsTip(gdzie, m_katalog.wypozyczenia.open(k, klucz), m_katalog.dzis()),
                               grid->viewport());
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}
