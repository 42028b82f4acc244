// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the GUI tests share: a catalogue folder in a temporary directory with
// the forms created over it, and answering modal dialogs from the event loop.

#include "testfiles.h"
#include "ui/mainform.h"
#include "ui/shell.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <functional>

namespace uitest {

using ::fileBytes;
using ::writeBytes;

inline QByteArray jpeg(Qt::GlobalColor colour, int w = 8, int h = 6)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPG");
    return bytes;
}

// The answers waiting for a dialog that has not come up.
inline QList<QPointer<QTimer>> &pendingAnswers()
{
    static QList<QPointer<QTimer>> pending;
    return pending;
}

// Drops the answers still waiting, so they cannot meet a later test's box;
// the number dropped. A test that scripts an answer to a box that may or may
// not come up drops it itself with this.
inline int cancelPendingAnswers()
{
    int n = 0;
    for (const QPointer<QTimer> &t : std::exchange(pendingAnswers(), {}))
        if (t && t->isActive()) {
            ++n;
            delete t;
        }
    return n;
}

// Answers a fixture dropped at its end because their dialog never came up.
inline int &unusedAnswers()
{
    static int n = 0;
    return n;
}

// What a fixture does at its end: the answers still waiting are dropped and
// counted against the test.
inline void dropUnusedAnswers()
{
    unusedAnswers() += cancelPendingAnswers();
}

// Every GUI test's cleanup(): a scripted answer that no dialog took fails the
// test, so a test cannot pass by a dialog silently not opening.
inline void verifyAnswersUsed()
{
    const int n = std::exchange(unusedAnswers(), 0) + cancelPendingAnswers();
    QVERIFY2(n == 0, qPrintable(QStringLiteral("%1 scripted answer(s) to a dialog that never came up").arg(n)));
}

// Runs act on the next modal widget of type T to come up, from the event
// loop, while the code under test waits in its exec().
template <class T>
void whenModal(std::function<void(T *)> act)
{
    auto *timer = new QTimer;
    pendingAnswers().append(timer);
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, [timer, act] {
        auto *w = qobject_cast<T *>(QApplication::activeModalWidget());
        if (!w || !w->isVisible())
            return;
        timer->stop();
        act(w); // may wait in a nested loop: the timer must outlive it
        timer->deleteLater();
    });
    timer->start();
}

// Answers the box that says which typed characters the code page lacks:
// "OK" stores them so, "Anuluj" goes back; the box's text goes to *text.
inline void answerReplacements(bool store, QString *text = nullptr)
{
    whenModal<QMessageBox>([store, text](QMessageBox *box) {
        if (text)
            *text = box->text();
        for (QAbstractButton *b : box->buttons())
            if (b->text() == QLatin1String(store ? "OK" : "Anuluj"))
                return b->click();
        QFAIL("no such button");
    });
}

// Answers the next "Tak"/"Nie" question with "Tak" (true) or "Nie"; the
// question's text goes to *text.
inline void answerQuestion(bool tak, QString *text = nullptr)
{
    whenModal<QMessageBox>([tak, text](QMessageBox *box) {
        if (text)
            *text = box->text();
        for (QAbstractButton *b : box->buttons())
            if (b->text() == QLatin1String(tak ? "Tak" : "Nie"))
                return b->click();
        QFAIL("no such button");
    });
}

// A film data file record: description lines, "/", title, picture, genre,
// whereabouts, discs.
struct Film {
    QByteArray tytul, zdjecie, rodzaj, gdzie;
    int iloscCD = 1;
    QList<QByteArray> opis = {};
};

inline QByteArray filmFile(const QList<Film> &films)
{
    QByteArray out;
    for (const Film &f : films) {
        for (const QByteArray &l : f.opis)
            out += l + "\r\n";
        out += "/\r\n" + f.tytul + "\r\n" + f.zdjecie + "\r\n" + f.rodzaj + "\r\n" + f.gdzie + "\r\n" +
               QByteArray::number(f.iloscCD) + "\r\n";
    }
    return out;
}

// A catalogue folder ("Dane", "Images" with its "brak.jpg" and a picture per
// film given) made current, with every form created over it.
struct Catalogue {
    QTemporaryDir dir;
    QString previous = QDir::currentPath();
    QByteArray brak = jpeg(Qt::gray);
    bool created = false;

    explicit Catalogue(const QList<Film> &films = {}, bool withDane = true)
    {
        QDir(dir.path()).mkdir("Images");
        writeBytes(path("Images/brak.jpg"), brak);
        if (withDane) {
            QDir(dir.path()).mkdir("Dane");
            if (!films.isEmpty())
                writeBytes(path("Dane/danefilm.dat"), filmFile(films));
        }
        for (const Film &f : films)
            writeBytes(path("Images/" + QString::fromLatin1(f.zdjecie)), jpeg(Qt::blue));
        QDir::setCurrent(dir.path());
    }
    ~Catalogue()
    {
        dropUnusedAnswers();
        if (created)
            Shell::destroyForms();
        QDir::setCurrent(previous);
    }
    bool create()
    {
        created = Shell::createForms();
        return created;
    }
    QString path(const QString &relative) const { return dir.filePath(relative); }
    QStringList pictures() const { return QDir(path("Images")).entryList({"*.jpg"}, QDir::Files, QDir::Name); }
};

// A key event as the window system sends it, modifiers held as given (QTest's
// key clicks press and release Ctrl around every key).
inline void sendKey(QWidget *w, QEvent::Type type, int key, Qt::KeyboardModifiers modifiers = {})
{
    QKeyEvent event(type, key, modifiers);
    QApplication::sendEvent(w, &event);
}

// The titles shown in the film grid, row by row.
inline QStringList gridColumn(const GridModel &grid, int column)
{
    QStringList out;
    for (int r = 0; r < grid.rows(); ++r)
        out << grid.data(grid.index(r, column)).toString();
    return out;
}

} // namespace uitest

// QTEST_MAIN with the program's own application object, so that errors
// escaping into the event loop are caught as in the program.
#define UITEST_MAIN(TestObject) \
    int main(int argc, char *argv[]) \
    { \
        Shell::Application app(argc, argv); \
        TestObject tc; \
        QTEST_SET_MAIN_SOURCE_PATH \
        return QTest::qExec(&tc, argc, argv); \
    }
