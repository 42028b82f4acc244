// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/dialogs.h"

#include "model/cp1250.h"
#include "ui/shell.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QFrame>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QTimer>
#include <QWindow>

namespace {

// The frame the window manager gave the window centred last.
QMargins lastFrame;

QMargins frameOf(const QWidget *window)
{
    const QWindow *handle = window->windowHandle();
    return handle && handle->isVisible() ? handle->frameMargins() : QMargins();
}

class FrameCentring : public QObject {
public:
    explicit FrameCentring(QWidget *window) : QObject(window), m_window(window)
    {
        // The window manager tells the frame some time after the window is
        // mapped, and no event says when: it is looked for often, and on a
        // busy machine that framing can take seconds. The moves the window
        // manager reports as it frames and places the window are watched as
        // well, until the window has stood still where it belongs a while.
        m_wait.setInterval(20);
        connect(&m_wait, &QTimer::timeout, this, [this] {
            if (!m_window->isVisible() || settle() || m_looking.hasExpired(lookLimitMs)) {
                m_wait.stop();
                m_settling = false;
            }
        });
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched != m_window)
            return false;
        switch (event->type()) {
        case QEvent::Show:
            // Not placed by the caller: centred, which also keeps a dialog's
            // own guess of the frame away.
            if (!event->spontaneous() && !m_window->testAttribute(Qt::WA_Moved)) {
                centre(m_frame.isNull() ? lastFrame : m_frame);
                m_centred = true;
                m_settling = true;
                m_still = 0;
                m_moves = 0;
                m_looking.start();
                m_wait.start();
            }
            break;
        case QEvent::Move:
            // Framed or placed by the window manager, possibly after the
            // looking ended.
            if (m_settling && m_window->isVisible() && settle())
                m_wait.stop();
            break;
        case QEvent::Resize:
            // Sized as it is shown (a message box), before its frame is known.
            if (m_wait.isActive() && frameOf(m_window).isNull())
                centre(m_used);
            break;
        case QEvent::Hide:
            // Centred again at the next showing, unless placed by then.
            m_wait.stop();
            m_settling = false;
            if (!event->spontaneous() && m_centred) {
                m_window->setAttribute(Qt::WA_Moved, false);
                m_centred = false;
            }
            break;
        default: break;
        }
        return false;
    }

private:
    // Once the frame is known: centred again by it wherever the window is
    // not where that frame puts it (a frame other than the one it was
    // centred by, or a window manager that placed it after the program did).
    // True once the window has stood there for some looks in a row; a window
    // manager that keeps moving it is followed only a few times.
    bool settle()
    {
        const QMargins frame = frameOf(m_window);
        if (frame.isNull())
            return false;
        m_frame = lastFrame = frame;
        if (m_window->isMaximized() || m_window->isFullScreen()) {
            m_settling = false;
            return true;
        }
        if (m_window->geometry().topLeft() == centredAt(frame)) {
            if (++m_still < stillLooks)
                return false;
            m_settling = false;
            return true;
        }
        m_still = 0;
        if (++m_moves > maxMoves) {
            m_settling = false;
            return true;
        }
        centre(frame);
        return false;
    }

    // Where the window's client area stands when its outer frame is centred.
    QPoint centredAt(const QMargins &frame) const
    {
        const QScreen *screen = m_window->screen() ? m_window->screen() : QGuiApplication::primaryScreen();
        if (!screen)
            return m_window->geometry().topLeft();
        const QSize outer = m_window->size().grownBy(frame);
        const QRect placed = QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, outer, screen->availableGeometry());
        return placed.topLeft() + QPoint(frame.left(), frame.top());
    }

    void centre(const QMargins &frame)
    {
        m_used = frame;
        m_window->setGeometry(QRect(centredAt(frame), m_window->size()));
    }

    QWidget *m_window;
    // Long enough for a window manager slowed by a busy machine; a desktop
    // that frames nothing is not asked for ever.
    static constexpr qint64 lookLimitMs = 30000;
    static constexpr int stillLooks = 25;
    static constexpr int maxMoves = 5;

    QTimer m_wait;
    QElapsedTimer m_looking;
    bool m_settling = false; // shown, not yet known to stand centred
    int m_still = 0;         // looks in a row that found it centred
    int m_moves = 0;         // centrings by a known frame at this showing
    QMargins m_frame;        // the window's own, once known
    QMargins m_used;         // the frame of the last centring
    bool m_centred = false;
};

} // namespace

void centreWhenShown(QWidget *window)
{
    window->installEventFilter(new FrameCentring(window));
}

namespace {

// The key habits of one dialog, watching the dialog itself: a key a focused
// control leaves unused reaches the dialog, and so does its showing.
class DialogHabits : public QObject {
public:
    explicit DialogHabits(QDialog *dialog) : QObject(dialog), m_dialog(dialog)
    {
        dialog->installEventFilter(this);
        connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *now) { followFocus(now); });
    }

    QPointer<QWidget> openingFocus;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_dialog) {
            if (event->type() == QEvent::KeyPress && pressFocusedButton(static_cast<QKeyEvent *>(event)))
                return true;
            if (event->type() == QEvent::Show && !event->spontaneous()) {
                if (!m_designedKnown) {
                    m_designed = findDefault();
                    m_designedKnown = true;
                }
                focusOpeningControl();
                followFocus(m_dialog->focusWidget());
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    // Enter that a focused push button left to the dialog (one that is not
    // its default) presses that button, as Space does, rather than the
    // default button.
    bool pressFocusedButton(QKeyEvent *key) const
    {
        if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter)
            return false;
        if (key->modifiers() & ~Qt::KeyboardModifiers(Qt::KeypadModifier))
            return false;
        auto *button = qobject_cast<QPushButton *>(m_dialog->focusWidget());
        if (!button || !button->isEnabled())
            return false;
        key->accept();
        button->click();
        return true;
    }

    // Before the window takes the focus, so the control is where it lands.
    void focusOpeningControl() const
    {
        QWidget *control = openingFocus ? openingFocus.data() : firstTextField();
        if (control)
            control->setFocus(Qt::TabFocusReason);
    }

    // The button Enter presses is the one drawn as the default: a focused
    // push button, elsewhere the dialog's own default (if it has one). The
    // focus is drawn whether the keyboard or the mouse moved it.
    void followFocus(QWidget *now)
    {
        if (!now || now->window() != m_dialog)
            return;
        m_dialog->setAttribute(Qt::WA_KeyboardFocusChange);
        auto *focused = qobject_cast<QPushButton *>(now);
        QPushButton *target = focused && focused->isEnabled() ? focused : m_designed.data();
        for (QPushButton *b : m_dialog->findChildren<QPushButton *>())
            if (b->window() == m_dialog && b != target)
                b->setDefault(false);
        if (target)
            target->setDefault(true);
        now->update();
    }

    QPushButton *findDefault() const
    {
        for (QPushButton *b : m_dialog->findChildren<QPushButton *>())
            if (b->window() == m_dialog && b->isDefault())
                return b;
        return nullptr;
    }

    QWidget *firstTextField() const
    {
        for (QWidget *w = m_dialog->nextInFocusChain(); w && w != m_dialog; w = w->nextInFocusChain()) {
            if (!(w->focusPolicy() & Qt::TabFocus) || !w->isEnabled() || !w->isVisibleTo(m_dialog))
                continue;
            auto *box = qobject_cast<QComboBox *>(w);
            const bool lineEdit = qobject_cast<QLineEdit *>(w) && !qobject_cast<QComboBox *>(w->parent());
            if ((box && box->isEditable()) || lineEdit || qobject_cast<QPlainTextEdit *>(w))
                return w;
        }
        return nullptr;
    }

    QDialog *m_dialog;
    QPointer<QPushButton> m_designed; // the default as the dialog was built
    bool m_designedKnown = false;
};

} // namespace

void showFocusAlways(QWidget *window)
{
    QObject::connect(qApp, &QApplication::focusChanged, window, [window](QWidget *, QWidget *now) {
        if (now && now->window() == window && !window->testAttribute(Qt::WA_KeyboardFocusChange)) {
            window->setAttribute(Qt::WA_KeyboardFocusChange);
            now->update();
        }
    });
}

void setUpDialog(QDialog *dialog, const char *objectName, const QString &caption, QSize clientSize)
{
    dialog->setObjectName(QLatin1String(objectName));
    dialog->setWindowTitle(caption);
    dialog->setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                           Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    dialog->setFixedSize(clientSize);
    new DialogHabits(dialog);
    centreWhenShown(dialog);
}

void setOpeningFocus(QDialog *dialog, QWidget *control)
{
    for (QObject *child : dialog->children())
        if (auto *habits = dynamic_cast<DialogHabits *>(child))
            habits->openingFocus = control;
}

QPushButton *addButton(QWidget *parent, const char *objectName, const QString &text, const QRect &geometry,
                       bool isDefault)
{
    auto *button = new QPushButton(text, parent);
    button->setObjectName(QLatin1String(objectName));
    button->setGeometry(geometry);
    button->setDefault(isDefault);
    button->setAutoDefault(isDefault);
    return button;
}

QLabel *addLabel(QWidget *parent, const char *objectName, const QString &text, QPoint at)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(objectName));
    label->move(at);
    label->adjustSize();
    return label;
}

QLineEdit *addLineEdit(QWidget *parent, const char *objectName, const QRect &geometry)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(QLatin1String(objectName));
    edit->setGeometry(geometry);
    return edit;
}

QFrame *addBevel(QWidget *parent, const char *objectName, const QRect &geometry)
{
    auto *bevel = new QFrame(parent);
    bevel->setObjectName(QLatin1String(objectName));
    bevel->setFrameStyle(QFrame::Box | QFrame::Sunken);
    bevel->setGeometry(geometry);
    return bevel;
}

QString chooseFile(QFileDialog *dialog)
{
    if (dialog->exec() != QDialog::Accepted || dialog->selectedFiles().isEmpty())
        return {};
    return QDir::toNativeSeparators(dialog->selectedFiles().constFirst());
}

void okStep(QDialog *dialog, const std::function<void()> &step)
{
    try {
        step();
    } catch (...) {
        dialog->reject();
        throw;
    }
}

bool agreesToReplacements(QWidget *parent, const QStringList &texts)
{
    QList<cp1250::Replacement> replaced;
    for (const QString &t : texts)
        cp1250::fromTyped(t, &replaced);
    QStringList pairs;
    for (const cp1250::Replacement &r : std::as_const(replaced)) {
        const QString pair = r.from + QString::fromUtf8(" → ") + r.to;
        if (!pairs.contains(pair))
            pairs << pair;
    }
    if (pairs.isEmpty())
        return true;
    QMessageBox box(QMessageBox::Question, Shell::applicationTitle(),
                    QString::fromUtf8("Znaki, których nie można zapisać, zostaną zmienione: %1").arg(pairs.join(", ")),
                    QMessageBox::NoButton, parent);
    QPushButton *ok = box.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
    QPushButton *back = box.addButton(QStringLiteral("Anuluj"), QMessageBox::RejectRole);
    box.setDefaultButton(ok);
    box.setEscapeButton(back);
    centreWhenShown(&box);
    box.exec();
    return box.clickedButton() == ok;
}

Klepsydra::Klepsydra()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
}

Klepsydra::~Klepsydra()
{
    QApplication::restoreOverrideCursor();
}
