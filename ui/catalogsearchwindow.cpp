// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/catalogsearchwindow.h"

#include "catalogue/katalog.h"
#include "model/cp1250.h"
#include "model/messages.h"
#include "ui/catalogueview.h"
#include "ui/formwindow.h"
#include "ui/gridview.h"
#include "ui/shell.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QShortcut>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <limits>
#include <numeric>
#include <optional>

namespace {

// How long after the event loop's first pass the search index starts.
constexpr int kIndexDelayMs = 500;

// In the order of the cases in data(); columnCount() and the limit in headerData() hold the same
// number of columns, so a new column means changing them all.
const char *const kColumns[] = {"Kategoria", "Płyta", "Ścieżka", "Gdzie"};

// A text as the sort compares it: upper-cased, Polish letters as their base
// letters, then the bytes themselves, so "Łódź" sorts beside "Lodz".
QByteArray sortKey(const QByteArray &text)
{
    const unsigned char *base = SearchQuery::baseTable();
    // Room for the text twice and a separator: the 4 bytes of "Łódź" give a 9-byte key, "LODZ", a
    // zero byte, then the 4 original bytes. The second half only decides between texts whose base
    // letters are equal.
    QByteArray key(text.size() * 2 + 1, Qt::Uninitialized);
    for (qsizetype i = 0; i < text.size(); ++i)
        key[i] = char(base[static_cast<unsigned char>(text[i])]);
    // The zero sorts below the letters, so a text comes before a longer one that begins with it:
    // "Lod" before "Lodz". Without it the original bytes would be compared with the longer text's
    // letters.
    key[text.size()] = '\0';
    std::copy(text.begin(), text.end(), key.begin() + text.size() + 1);
    return key;
}

} // namespace

CatalogSearchModel::CatalogSearchModel(CatalogSearch &engine, QObject *parent)
    : QAbstractTableModel(parent), m_engine(engine)
{
}

// A reset, since a new search may replace every row; it also drops the view's current index, which
// search() sets again. The count is capped because Qt numbers rows with int. A chosen column order
// is applied to the new hits too.
void CatalogSearchModel::showFound()
{
    beginResetModel();
    m_count = int(std::min<qsizetype>(m_engine.hitCount(), std::numeric_limits<int>::max()));
    applyOrder();
    endResetModel();
}

// Unsorted, a row is the engine's hit of that number; sorted, it is a place in m_hits. The pointer
// leads into a list that the next search or sort rebuilds, so callers that go on working keep a
// copy.
const CatalogHit *CatalogSearchModel::hit(int row) const
{
    if (!sorted())
        return row < m_count ? m_engine.hitAt(row) : nullptr;
    return row >= 0 && size_t(row) < m_hits.size() ? &m_hits[size_t(row)] : nullptr;
}

// Looks for an equal hit, one by one, in whichever list the rows come from. A hit found at or past
// m_count has no row, so it gives -1 like one that is missing.
int CatalogSearchModel::rowOf(const CatalogHit &hit) const
{
    const std::vector<CatalogHit> &hits = sorted() ? m_hits : m_engine.hitsFound();
    const auto at = std::find(hits.begin(), hits.end(), hit);
    return at == hits.end() || at - hits.begin() >= m_count ? -1 : int(at - hits.begin());
}

int CatalogSearchModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : sorted() ? int(m_hits.size()) : m_count;
}

int CatalogSearchModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : 4;
}

// Texts are made only for the cells the view asks for, so a long unsorted list costs no more than
// the rows on screen.
QVariant CatalogSearchModel::data(const QModelIndex &index, int role) const
{
    const CatalogHit *h = hit(index.row());
    if (!h || role != Qt::DisplayRole)
        return {};
    switch (index.column()) {
    case 0: return QString::fromLatin1(opis(h->kategoria).nazwa);
    case 1: return cp1250::toUnicode(m_engine.disc(*h));
    case 2: return cp1250::toUnicode(m_engine.place(*h));
    default: return cp1250::toUnicode(m_engine.whereabouts(*h));
    }
}

QVariant CatalogSearchModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < 4)
        return QString::fromUtf8(kColumns[section]);
    return QAbstractTableModel::headerData(section, orientation, role);
}

// The column and direction are kept, so that showFound() puts the hits of later searches in the
// same order.
void CatalogSearchModel::sort(int column, Qt::SortOrder order)
{
    emit layoutAboutToBeChanged();
    m_column = column;
    m_order = order;
    applyOrder();
    emit layoutChanged();
}

void CatalogSearchModel::applyOrder()
{
    m_hits.clear();
    if (!sorted()) {
        m_hits.shrink_to_fit(); // the engine's hits are shown as they are found
        return;
    }
    // A column's order needs every hit.
    const std::vector<CatalogHit> &found = m_engine.allHits();
    // One key per hit, with keys[i] belonging to found[i]; the sort of indices below depends on
    // that. Making them beforehand saves building texts in every comparison.
    std::vector<QByteArray> keys;
    if (m_column == 2) {
        keys = m_engine.places(found);
    } else {
        keys.reserve(found.size());
        // The category's key is a single character made from its enum value, so this column sorts
        // in the order of the enum and not by the name shown. That is why sortKey() is skipped for
        // column 0.
        for (const CatalogHit &h : found)
            keys.push_back(m_column == 0   ? QByteArray(1, char('0' + int(h.kategoria)))
                           : m_column == 1 ? m_engine.disc(h)
                                           : m_engine.whereabouts(h));
    }
    if (m_column != 0)
        for (QByteArray &k : keys)
            k = sortKey(k);
    // Indices are sorted instead of hits, so that keys and found stay in step while the order is
    // worked out.
    std::vector<size_t> order(found.size());
    std::iota(order.begin(), order.end(), size_t(0));
    const bool down = m_order == Qt::DescendingOrder;
    // Descending swaps the operands and does not reverse the result, so equal keys keep the
    // engine's order both ways: keys b, a, b give the indices 1, 0, 2 ascending and 0, 2, 1
    // descending.
    std::stable_sort(order.begin(), order.end(),
                     [&](size_t a, size_t b) { return down ? keys[b] < keys[a] : keys[a] < keys[b]; });
    m_hits.reserve(order.size());
    for (size_t i : order)
        m_hits.push_back(found[i]);
}

CatalogSearchWindow::CatalogSearchWindow(CatalogueView *view)
    : QDialog(view->mainWindow()), m_view(view), m_engine(view->catalogue())
{
    setObjectName(QStringLiteral("CatalogSearchWindow"));
    setWindowTitle(QStringLiteral("Szukaj w katalogu"));
    setModal(false);
    m_engine.setKeepTrees(true);
    m_text = new QLineEdit(this);
    m_text->setObjectName(QStringLiteral("text"));
    m_text->setPlaceholderText(QStringLiteral("Słowa z nazwy płyty, pliku, opisu albo imię pożyczającego"));
    m_text->setClearButtonEnabled(true);
    m_model = new CatalogSearchModel(m_engine, this);
    m_list = new QTableView(this);
    m_list->setObjectName(QStringLiteral("list"));
    m_list->setModel(m_model);
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->setWordWrap(false);
    m_list->verticalHeader()->hide();
    // Rows of one height: the view need not measure a million of them.
    m_list->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_list->verticalHeader()->setDefaultSectionSize(m_list->fontMetrics().height() + 4);
    m_list->horizontalHeader()->setStretchLastSection(false);
    m_list->horizontalHeader()->setSectionResizeMode(2, QHeaderView::Stretch);
    m_list->setColumnWidth(0, 80);
    m_list->setColumnWidth(1, 180);
    m_list->setColumnWidth(3, 100);
    // Must come before sorting is enabled, as the view then sorts at once by the section the
    // indicator names. With -1 the hits stay in the engine's order until a header is clicked.
    m_list->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    m_list->setSortingEnabled(true);
    m_count = new QLabel(this);
    m_count->setObjectName(QStringLiteral("count"));
    m_state = new QLabel(this);
    m_state->setObjectName(QStringLiteral("state"));
    m_state->setText(QStringLiteral("Indeks w budowie: szukam w plikach zawartości."));
    auto *counts = new QHBoxLayout;
    counts->addWidget(m_count, 1);
    counts->addWidget(m_state);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_text);
    layout->addWidget(m_list, 1);
    layout->addLayout(counts);
    resize(720, 420);

    m_text->installEventFilter(this);
    m_list->installEventFilter(this);
    connect(m_text, &QLineEdit::textChanged, this, Shell::guarded([this] { search(); }));
    connect(m_list, &QAbstractItemView::doubleClicked, this,
            Shell::guarded([this](const QModelIndex &index) { goTo(index.row()); }));

    // Whatever the catalogue changes changes the hits (an entry added,
    // deleted, modified, lent, returned or brought back, a tree file
    // written by a rename, a Delete or its undo): the hits again, once the
    // change is done.
    m_again.setSingleShot(true);
    // A zero interval waits for the return to the event loop, when the announced change is
    // complete. Starting a running timer only restarts it, so several changes in one go cost one
    // search.
    m_again.setInterval(0);
    connect(&m_again, &QTimer::timeout, this, Shell::guarded([this] { catalogueChanged(); }));
    // A hidden window does not search on each change; showEvent() catches up when it is next
    // shown.
    connect(&view->catalogue().feed(), &ChangeFeed::changed, this, [this] {
        if (isVisible())
            m_again.start();
    });
    search();
}

// Gives the main form its two ways into the search, the shortcut and the tab corner button, and
// schedules the index. The view must live as long as the form, because the handlers keep the
// pointer.
void CatalogSearchWindow::install(CatalogueView *view, QTabWidget *tabs, std::function<bool()> typing)
{
    QWidget *form = view->mainWindow();
    auto *shortcut = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_F), form);
    shortcut->setContext(Qt::WindowShortcut);
    QObject::connect(shortcut, &QShortcut::activated, form, Shell::guarded([view, typing] {
                         // Ctrl held while typing a name's beginning in a grid
                         // goes on typing it: F is one of its letters then.
                         auto *grid = qobject_cast<GridView *>(QApplication::focusWidget());
                         if (grid && typing()) {
                             // The shortcut has already taken the real key press, so the grid gets
                             // one made here, with the control character that Ctrl+F types as its
                             // text.
                             QKeyEvent press(QEvent::KeyPress, Qt::Key_F, Qt::ControlModifier, QStringLiteral("\x06"));
                             QApplication::sendEvent(grid, &press);
                             return;
                         }
                         of(view)->showSearch();
                     }));
    auto *button = new QToolButton(tabs);
    button->setObjectName(QStringLiteral("SzukajWKatalogu"));
    button->setText(QStringLiteral("Szukaj w katalogu"));
    button->setToolTip(QStringLiteral("Szuka słów w całym katalogu: w płytach, ich zawartości i opisach (Ctrl+F)"));
    button->setAutoRaise(true);
    button->setFocusPolicy(Qt::NoFocus);
    tabs->setCornerWidget(button, Qt::TopRightCorner);
    QObject::connect(button, &QToolButton::clicked, form, Shell::guarded([view] { of(view)->showSearch(); }));
    // After start-up: a moment after the event loop's first pass, once the
    // window is shown and drawn, the index's reading starts on another
    // thread, so that it takes nothing from the start.
    QTimer::singleShot(0, form, [form, view] {
        // The delay counts from the loop's first pass. A single 500 ms timer set during a start-up
        // of 2 s would be due as soon as the loop began, before the window is drawn. With the form
        // as context, neither timer fires once it is gone.
        QTimer::singleShot(kIndexDelayMs, form, Shell::guarded([view] {
                               CatalogSearchWindow *window = of(view);
                               // The engine belongs to the window, so the window is created here,
                               // still hidden, if nobody has opened it yet. The callback clears
                               // the label saying that the index is being built.
                               window->m_engine.buildIndex(window, [window] { window->m_state->clear(); });
                           }));
    });
}

CatalogSearchWindow::~CatalogSearchWindow()
{
    // The members, the engine among them, are destroyed before the child widgets. Without this the
    // list could still ask the model for rows, and the model would reach for an engine that is
    // gone.
    m_list->setModel(nullptr);
}

CatalogSearchWindow *CatalogSearchWindow::of(CatalogueView *view)
{
    return formWindow<CatalogSearchWindow>(view->mainWindow(), "plytomirCatalogSearchWindow", view);
}

// Showing a closed window first runs the fresh search of showEvent(); the focus is set after that.
// The old words are selected, so typing replaces them.
void CatalogSearchWindow::showSearch()
{
    show();
    raise();
    activateWindow();
    m_text->setFocus();
    m_text->selectAll();
}

void CatalogSearchWindow::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    catalogueChanged(); // what changed while it was closed
}

// The engine must have the new query before the model is reset, and the count is read from the
// model afterwards, so that it matches the rows shown. The first hit becomes current, which lets
// Enter open it straight from the text field.
void CatalogSearchWindow::search()
{
    m_engine.start(SearchQuery(m_text->text()));
    m_model->showFound();
    const int n = m_model->rowCount();
    m_count->setText(QStringLiteral("Znaleziono: %1").arg(n));
    if (n > 0)
        m_list->setCurrentIndex(m_model->index(0, 0));
}

void CatalogSearchWindow::catalogueChanged()
{
    // The hit the user stood on stays current when it is still a hit.
    const CatalogHit *current = m_model->hit(m_list->currentIndex().row());
    // Copied, because search() rebuilds the list the pointer leads into.
    const std::optional<CatalogHit> was = current ? std::optional<CatalogHit>(*current) : std::nullopt;
    const bool listFocused = m_list->hasFocus();
    search();
    if (was) {
        // When the hit is gone, the first row stays current, as search() left it.
        const int row = m_model->rowOf(*was);
        if (row >= 0)
            m_list->setCurrentIndex(m_model->index(row, 0));
    }
    if (listFocused)
        m_list->setFocus();
}

void CatalogSearchWindow::goTo(int row)
{
    const CatalogHit *h = m_model->hit(row);
    if (!h)
        return;
    const CatalogHit hit = *h;
    // Hits in an entry's own fields need only the category and row; the tree file is read just for
    // hits inside the contents.
    if (hit.field != HitField::Node) {
        m_view->showEntry(hit.kategoria, hit.row);
        return;
    }
    // The node is sought by its path in its tree file as it is now, which
    // another program may have changed since the search; the list then
    // follows the file.
    const std::optional<std::vector<QByteArray>> path = m_engine.nodeTexts(hit);
    // Taken before the file is looked at again, so that the message below names the node as the
    // list showed it.
    const QByteArray shown = m_engine.place(hit);
    listaMuzyka &lista = m_view->catalogue().lista(hit.kategoria);
    const muzyka *e = lista.element(hit.row);
    if (!path || !e)
        return;
    const QString plik = lista.treePath(e);
    QString error;
    const int node = CatalogSearch::nodeAt(plik, *path, &error);
    // The timer puts the new search off until this method is done, so the hit's row still means
    // the same entry in the calls below.
    if (m_engine.noticeChangesOnDisk())
        m_again.start();
    if (node >= 0) {
        m_view->showEntry(hit.kategoria, hit.row, node);
        return;
    }
    // The node could not be found, but its entry still exists: that is shown, and the message then
    // gives the reading error or, if there was none, says that the file has changed.
    m_view->showEntry(hit.kategoria, hit.row);
    Messages::show(!error.isEmpty() ? error
                                    : QString::fromUtf8(
                                          "Nie ma już „%1” w zawartości płyty „%2”: plik %3 zmienił się od wyszukania.")
                                          .arg(cp1250::toUnicode(shown), cp1250::toUnicode(e->nazwa().view()), plik));
}

// Lets the keyboard work across both widgets: Down goes from the text into the list, and Enter in
// either opens the current hit. Returning true keeps the key from the widget itself, so the Down
// that enters the list stays on the current row and does not move to the next.
bool CatalogSearchWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if (watched == m_text && key->key() == Qt::Key_Down && m_model->rowCount() > 0) {
            if (!m_list->currentIndex().isValid())
                m_list->setCurrentIndex(m_model->index(0, 0));
            m_list->selectRow(m_list->currentIndex().row());
            m_list->setFocus(Qt::TabFocusReason);
            return true;
        }
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && (watched == m_text || watched == m_list)) {
            // With no current row this tries row 0; on an empty list that has no hit, and goTo()
            // returns without doing anything.
            Shell::run([this] { goTo(m_list->currentIndex().isValid() ? m_list->currentIndex().row() : 0); });
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}
