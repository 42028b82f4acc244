// SPDX-License-Identifier: GPL-3.0-or-later
// The main window larger than its 729 x 520 (TForm1::growWithWindow). At
// 729 x 520 every control stands where the tabs' builders put it.

#include "ui/gridview.h"
#include "ui/imageview.h"
#include "ui/mainform.h"
#include "ui/treeview.h"

#include <QFrame>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <vector>

namespace {

// How much of the extra width (or height) an edge of a control follows.
enum Share { None, Half, Rest, All };

int part(Share s, int extra)
{
    switch (s) {
    case None: return 0;
    case Half: return extra / 2;
    case Rest: return extra - extra / 2;
    case All: return extra;
    }
    return 0;
}

struct Anchor {
    QPointer<QWidget> widget;
    QRect built;
    Share left, right, top, bottom; // what each edge moves by
};

// The page control's size as built, one pixel taller than the client area.
constexpr QSize kBuilt(729, 521);

class Growing : public QObject {
public:
    explicit Growing(TForm1 *form) : QObject(form), m_form(form)
    {
        const auto add = [this](QWidget *w, Share left, Share right, Share top, Share bottom) {
            m_anchors.push_back({w, w->geometry(), left, right, top, bottom});
        };
        // "Filmy": the grid takes all the room; "Nowy" runs the full height
        // beside it; the picture grows downwards over the description, which
        // keeps to the bottom.
        add(form->FilmGrid, None, All, None, All);
        add(form->Button1, All, All, None, All);
        add(form->Image2, All, All, None, All);
        add(form->Memo1, All, All, All, All);
        // The entry tabs: the grid and the tree share the width, the tree
        // takes the height; the picture follows the tree's left edge, "Szukaj"
        // the right edge.
        for (Kategoria k : {Kategoria::Muzyka, Kategoria::Programy, Kategoria::Gry, Kategoria::Inne}) {
            add(form->grid(k), None, Half, None, All);
            add(form->nowy(k), Half, Half, None, All);
            add(form->image(k), Half, All, None, None);
            add(form->szukaj(k), All, All, None, None);
            add(form->tree(k), Half, All, None, All);
        }
        // "Administracja": the panels stay at the left, the buttons go with
        // the right edge, those the other windows put there too
        // ("Wypożyczone").
        for (QPushButton *b : form->TabSheet6->findChildren<QPushButton *>(Qt::FindDirectChildrenOnly))
            add(b, All, All, None, None);
        form->installEventFilter(this);
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_form && event->type() == QEvent::Resize)
            place();
        return false;
    }

private:
    void place()
    {
        const QSize page(std::max(kBuilt.width(), m_form->width()),
                         std::max(kBuilt.height(), m_form->height() + kBuilt.height() - 520));
        m_form->PageControl1->setGeometry(QRect(QPoint(0, 0), page));
        const int dx = page.width() - kBuilt.width(), dy = page.height() - kBuilt.height();
        for (const Anchor &a : m_anchors) {
            if (!a.widget)
                continue;
            const QRect &r = a.built;
            a.widget->setGeometry(QRect(QPoint(r.left() + part(a.left, dx), r.top() + part(a.top, dy)),
                                        QPoint(r.right() + part(a.right, dx), r.bottom() + part(a.bottom, dy))));
        }
    }

    TForm1 *m_form;
    std::vector<Anchor> m_anchors;
};

} // namespace

void TForm1::growWithWindow()
{
    new Growing(this);
}
