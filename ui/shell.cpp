// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/shell.h"

#include "model/error.h"
#include "model/katalog.h"
#include "model/messages.h"
#include "ui/DodajDlg.h"
#include "ui/dialog.h"
#include "ui/dialog2.h"
#include "ui/dialogs.h"
#include "ui/dodajGry.h"
#include "ui/dodajInne.h"
#include "ui/dodajProgram.h"
#include "ui/gridview.h"
#include "ui/importDialog.h"
#include "ui/infoDialog.h"
#include "ui/mainform.h"
#include "ui/pictures.h"
#include "ui/poGry.h"
#include "ui/poInne.h"
#include "ui/poMuzyka.h"
#include "ui/poProgramy.h"
#include "ui/szukDialog.h"

#include <QFileInfo>
#include <QLibraryInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QTabWidget>
#include <csignal>
#include <exception>
#include <new>
#include <vector>

// Outside any namespace, as Qt asks: the library's pictures are linked in
// only when something names them.
static void initResources()
{
    Q_INIT_RESOURCE(resources);
}

namespace {

// A box shown during a long step (the import's wait cursor) gets the
// ordinary pointer.
void runBox(QMessageBox &box)
{
    centreWhenShown(&box);
    const bool busy = QApplication::overrideCursor() != nullptr;
    if (busy)
        QApplication::setOverrideCursor(Qt::ArrowCursor);
    box.exec();
    if (busy)
        QApplication::restoreOverrideCursor();
}

// The domain's plain messages as real message boxes run with exec(), so that
// tests can answer them like the user does.
class MessageBoxSink : public MessageSink {
public:
    void message(const QString &text) override
    {
        QMessageBox box(QMessageBox::NoIcon, Shell::applicationTitle(), text, QMessageBox::Ok);
        runBox(box);
    }
    void fileError(const QString &text, const QString &caption) override
    {
        QMessageBox box(QMessageBox::NoIcon, caption, text, QMessageBox::Ok | QMessageBox::Cancel);
        runBox(box);
    }
    bool question(const QString &text) override
    {
        QMessageBox box(QMessageBox::Question, Shell::applicationTitle(), text);
        QPushButton *tak = box.addButton(QStringLiteral("Tak"), QMessageBox::YesRole);
        QPushButton *nie = box.addButton(QStringLiteral("Nie"), QMessageBox::NoRole);
        box.setDefaultButton(nie);
        box.setEscapeButton(nie);
        runBox(box);
        return box.clickedButton() == tak;
    }
};

MessageBoxSink messageBoxes;

// The forms in the order they were made, each with the way to forget its
// instance pointer.
struct Created {
    QWidget *form;
    std::function<void()> forget;
};
std::vector<Created> created;

template <class T>
void create(T *&instance)
{
    instance = new T;
    created.push_back({instance, [&instance] { instance = nullptr; }});
}

QString describe(const std::exception &e)
{
    if (const auto *p = dynamic_cast<const PlytomirError *>(&e))
        return p->message();
    if (dynamic_cast<const std::bad_alloc *>(&e))
        return outOfMemoryText();
    return QString::fromLocal8Bit(e.what());
}

} // namespace

namespace Shell {

QString applicationTitle(const QString &programPath)
{
    QString name = QFileInfo(programPath).fileName();
    name.truncate(name.indexOf(u'.') < 0 ? name.size() : name.indexOf(u'.'));
    return name.left(1) + name.mid(1).toLower();
}

QString applicationTitle()
{
    return applicationTitle(QCoreApplication::applicationFilePath());
}

QString errorText(const QString &message)
{
    return shownErrorText(message);
}

void showError(const QString &message)
{
    QMessageBox box(QMessageBox::Critical, applicationTitle(), errorText(message), QMessageBox::Ok);
    runBox(box);
}

void run(const std::function<void()> &handler)
{
    try {
        handler();
    } catch (const std::exception &e) {
        showError(describe(e));
    }
}

bool createForms()
{
    initResources();
    QApplication::setWindowIcon(programIcon());
    Messages::setSink(&messageBoxes);
    try {
        create(Form1); // loads the catalogue; touches no dialog
        create(OKBottomDlg);
        create(OKBottomDlg1);
        create(DodajDialog);
        create(poMuzykaDlg);
        create(poProgramyDlg);
        create(OKBottomDlg2);
        create(poGryDlg);
        create(OKBottomDlg3);
        create(szukDlg);
        create(poInneDlg);
        create(OKBottomDlg4);
        create(InfoDlg);
        create(ImportDlg);
    } catch (const Katalog::Odmowa &) {
        // The user declined in a box of its own: nothing more to show.
        destroyForms();
        return false;
    } catch (const std::exception &e) {
        showError(describe(e));
        destroyForms();
        return false;
    }
    return true;
}

void destroyForms()
{
    while (!created.empty()) {
        Created last = std::move(created.back());
        created.pop_back();
        last.forget();
        delete last.form;
    }
}

void showMainWindow()
{
    // The user works from the keyboard: the film grid takes the keys.
    Form1->PageControl1->setCurrentIndex(0);
    Form1->FilmGrid->setFocus();
    centreWhenShown(Form1);
    Form1->show();
}

int main(int argc, char **argv)
{
    // A file size limit (ulimit -f) makes a write that passes it fail like a
    // full disk, reported and survived, instead of ending the program with
    // the session's changes.
    std::signal(SIGXFSZ, SIG_IGN);
    Application app(argc, argv);
    // A start that was refused (a data file that cannot be read, a lock not
    // taken) ends with a status that tells a script so.
    if (!createForms())
        return 1;
    showMainWindow();
    app.exec();
    destroyForms();
    return 0;
}

Application::Application(int &argc, char **argv) : QApplication(argc, argv)
{
    // Every window is laid out to the pixel for a font 11 pixels high: the
    // desktop's family at that height keeps captions inside their controls
    // whatever the desktop's font size.
    QFont font = QApplication::font();
    font.setPixelSize(11);
    QApplication::setFont(font);
    // The whole interface is Polish, whatever the user's locale: so are the
    // texts Qt brings itself (file dialogs, the message boxes' buttons).
    if (m_qtTexts.load(QStringLiteral("qtbase_pl"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        installTranslator(&m_qtTexts);
}

bool Application::notify(QObject *receiver, QEvent *event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception &e) {
        showError(describe(e));
    }
    return false;
}

} // namespace Shell
