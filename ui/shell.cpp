// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/shell.h"

#include "catalogue/katalog.h"
#include "model/error.h"
#include "model/messages.h"
#include "ui/DodajDlg.h"
#include "ui/dialog.h"
#include "ui/dialog2.h"
#include "ui/dialogs.h"
#include "ui/dodajGry.h"
#include "ui/dodajInne.h"
#include "ui/dodajProgram.h"
#include "ui/drivenotice.h"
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

#include <QFileDialog>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QSocketNotifier>
#include <QTabWidget>
#include <QThread>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <exception>
#include <new>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>
#if QT_CONFIG(sessionmanager)
#include <QSessionManager>
#endif

// Outside any namespace, as Qt asks: the library's pictures are linked in
// only when something names them.
static void initResources()
{
    Q_INIT_RESOURCE(resources);
}

namespace {

// The domain's plain messages as real message boxes run with exec(), so that
// tests can answer them like the user does.
class MessageBoxSink : public MessageSink {
public:
    void message(const QString &text) override
    {
        QMessageBox box(QMessageBox::NoIcon, Shell::applicationTitle(), text, QMessageBox::Ok);
        Shell::runBox(box);
    }
    void fileError(const QString &text, const QString &caption) override
    {
        QMessageBox box(QMessageBox::NoIcon, caption, text, QMessageBox::Ok | QMessageBox::Cancel);
        Shell::runBox(box);
    }
    bool question(const QString &text) override
    {
        QMessageBox box(QMessageBox::Question, Shell::applicationTitle(), text);
        QPushButton *tak = box.addButton(QStringLiteral("Tak"), QMessageBox::YesRole);
        QPushButton *nie = box.addButton(QStringLiteral("Nie"), QMessageBox::NoRole);
        box.setDefaultButton(nie);
        box.setEscapeButton(nie);
        Shell::runBox(box);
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

template <class T, class... Args>
void create(T *&instance, Args &&...args)
{
    instance = new T(std::forward<Args>(args)...);
    created.push_back({instance, [&instance] { instance = nullptr; }});
}

// The signals that end the session reach the event loop through a socket
// pair: the handler writes the signal's number to one end, the loop reads the
// other.
int signalPipe[2] = {-1, -1};

void onEndSignal(int signo)
{
    const int saved = errno;
    const char c = char(signo);
    [[maybe_unused]] const ssize_t n = ::write(signalPipe[1], &c, 1);
    errno = saved;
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

// A box shown during a long step (the import's wait cursor) gets the
// ordinary pointer.
int runBox(QMessageBox &box)
{
    centreWhenShown(&box);
    const bool busy = QApplication::overrideCursor() != nullptr;
    if (busy)
        QApplication::setOverrideCursor(Qt::ArrowCursor);
    const int answer = box.exec();
    if (busy)
        QApplication::restoreOverrideCursor();
    return answer;
}

QString describe(const std::exception &e)
{
    if (const auto *p = dynamic_cast<const PlytomirError *>(&e))
        return p->message();
    if (dynamic_cast<const std::bad_alloc *>(&e))
        return outOfMemoryText();
    return QString::fromLocal8Bit(e.what());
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
        // Each dialog gets the window's catalogue and file dialogs it works
        // with; the window gets the dialogs it opens once all are made.
        Katalog &katalog = Form1->katalog;
        QFileDialog *zdjecia = Form1->OpenPictureDialog1;
        create(OKBottomDlg, katalog, zdjecia);
        create(OKBottomDlg1, katalog);
        create(DodajDialog, katalog, zdjecia);
        create(poMuzykaDlg, katalog);
        create(poProgramyDlg, katalog);
        create(OKBottomDlg2, katalog, zdjecia);
        create(poGryDlg, katalog);
        create(OKBottomDlg3, katalog, zdjecia);
        create(szukDlg, katalog);
        create(poInneDlg, katalog);
        create(OKBottomDlg4, katalog, zdjecia);
        create(InfoDlg);
        create(ImportDlg, katalog, Form1->OpenDialog1);
        Form1->dialogs = {DodajDialog,
                          {OKBottomDlg1, poMuzykaDlg, poProgramyDlg, poGryDlg, poInneDlg},
                          {nullptr, OKBottomDlg, OKBottomDlg2, OKBottomDlg3, OKBottomDlg4},
                          szukDlg,
                          InfoDlg,
                          ImportDlg};
        // The discs the desktop mounts from now on are told in a notice.
        auto *notice = new DriveNotice(*Form1, Form1->TabSheet6);
        notice->watch(new MountWatcher(notice));
    } catch (const Katalog::Declined &) {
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
    if (Form1)
        Form1->dialogs = {};
    while (!created.empty()) {
        Created last = std::move(created.back());
        created.pop_back();
        last.forget();
        delete last.form;
    }
}

void endOnSignals()
{
    static QSocketNotifier *notifier = nullptr;
    if (notifier)
        return;
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0, signalPipe) != 0)
        return;
    notifier = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, qApp);
    QObject::connect(notifier, &QSocketNotifier::activated, qApp, [] {
        char c;
        while (::read(signalPipe[0], &c, 1) > 0) {}
        // Every event loop ends, the dialogs' too; the writing follows in
        // exec(), once the handlers have finished what they were doing.
        QCoreApplication::exit(0);
    });
    struct sigaction action {};
    action.sa_handler = onEndSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int signo : {SIGTERM, SIGHUP, SIGINT})
        sigaction(signo, &action, nullptr);
#if QT_CONFIG(sessionmanager)
    // The session manager waits for this answer before it ends the session:
    // the changes are written here, and once more from exec() what the
    // handlers did after.
    QObject::connect(qApp, &QGuiApplication::commitDataRequest, qApp, [](QSessionManager &) {
        if (Form1)
            Form1->endSession();
        QCoreApplication::exit(0);
    });
#endif
}

namespace {

QtMessageHandler qtMessages = nullptr;

// Qt's X11 platform ends the process itself, with exit(1), when its
// connection to the display breaks, after a warning that begins so (from its
// event dispatching, or Xlib's error handler, on the window's thread). That
// warning is the last moment the program has: it ends there as a logout
// would, rather than leaving the last changes unwritten and the lock behind.
void onQtMessage(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    qtMessages(type, context, text);
    static bool ending = false;
    if (type != QtWarningMsg || ending || !text.startsWith(QLatin1String("The X11 connection broke")) || !qApp ||
        QThread::currentThread() != qApp->thread())
        return;
    ending = true;
    int status = 0;
    if (Form1) {
        status = Form1->endSession();
        Form1->katalog.releaseLock();
    }
    std::fflush(nullptr);
    ::_exit(status);
}

} // namespace

void endOnDisplayLoss()
{
    if (!qtMessages)
        qtMessages = qInstallMessageHandler(onQtMessage);
}

int exec()
{
    const int status = QApplication::exec();
    const int written = Form1 ? Form1->endSession() : 0;
    return status != 0 ? status : written;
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
    endOnSignals();
    endOnDisplayLoss();
    showMainWindow();
    const int status = exec();
    destroyForms();
    return status;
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
